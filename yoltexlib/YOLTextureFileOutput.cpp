// CTextureFileOutput: CYOLTOutputFile's failures as YOLWriteException.
#include "YOLTextureFileOutput.h"

#include "YOLException.h"

namespace yoltexlib
{

    // Turns each false result of CYOLTOutputFile's Open, Write and Commit into an exception
    // carrying the path and the writer's error. A caller constructs, writes in file order, then
    // commits.
    const char *const kYOLCannotOpenToWrite = "Couldn't open file to write to.";
    const char *const kYOLCannotWrite = "Couldn't write to file.";

    // A null path is kept as an empty string, since std::string cannot be built from null. The
    // write message is kept as a pointer and must outlive the object.
    CTextureFileOutput::CTextureFileOutput(const char *pszPath, const char *pszCannotOpen, const char *pszCannotWrite)
        : m_sPath(pszPath ? pszPath : ""), m_pszCannotWrite(pszCannotWrite)
    {
        if (!m_File.Open(pszPath))
            fail(pszCannotOpen);
    }

    void CTextureFileOutput::write(const void *pData, std::size_t uBytes)
    {
        if (!m_File.Write(pData, uBytes))
            fail(m_pszCannotWrite);
    }

    void CTextureFileOutput::commit()
    {
        if (!m_File.Commit())
            fail(m_pszCannotWrite);
    }

    void CTextureFileOutput::fail(const char *pszMessage) const
    {
        throw YOLWriteException(pszMessage, m_sPath, m_File.Error());
    }

} // namespace yoltexlib
