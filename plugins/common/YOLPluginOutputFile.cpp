// CPluginOutputFile: CYOLTOutputFile under a text-mode stream that writes line ends as the C runtime does.
#include "YOLPluginOutputFile.h"

#include <cerrno>
#include <cstring>

#include "YOLTPrintable.h"
#include "YOLWin32Crt.h"

namespace
{
    // Writes the buffer to the stream the cookie names, each "\n" as "\r\n".
    ssize_t TextWrite(void *pCookie, const char *pBuffer, size_t nSize)
    {
        return yolwin32::CrtTextWrite(static_cast<FILE *>(pCookie), pBuffer, nSize);
    }
} // namespace

CPluginOutputFile::~CPluginOutputFile()
{
    CloseText();
}

bool CPluginOutputFile::Open(const std::string &sPath, bool bText)
{
    m_sPath = sPath;
    if (!m_File.Open(yolwin32::CrtPath(sPath).c_str()))
        return false;
    if (!bText)
        return true;
    m_pText = fopencookie(m_File.File(), "w", {nullptr, TextWrite, nullptr, nullptr});
    if (m_pText)
        return true;
    m_nError = errno ? errno : ENOMEM;
    return false;
}

bool CPluginOutputFile::CloseText()
{
    if (!m_pText)
        return true;
    const bool bClosed = fclose(m_pText) == 0;
    m_pText = nullptr;
    if (!bClosed && m_nError == 0)
        m_nError = m_File.Error() ? m_File.Error() : (errno ? errno : EIO);
    return bClosed;
}

bool CPluginOutputFile::Finish()
{
    const bool bText = CloseText();
    return bText && m_nError == 0 && m_File.Finish();
}

bool CPluginOutputFile::Commit()
{
    const bool bText = CloseText();
    // A text layer that failed leaves the temporary file behind to be removed, never put in place.
    return bText && m_nError == 0 && m_File.Commit();
}

bool CPluginOutputFile::CommitTogether(CPluginOutputFile *const *apFiles, size_t nFiles)
{
    // A text layer that failed fails them all: every temporary is removed, no file is put in place.
    bool bText = true;
    std::vector<CYOLTOutputFile *> vFiles;
    for (size_t i = 0; i < nFiles; ++i)
    {
        bText = apFiles[i]->CloseText() && apFiles[i]->m_nError == 0 && bText;
        vFiles.push_back(&apFiles[i]->m_File);
    }
    return bText && CYOLTOutputFile::CommitTogether(vFiles.data(), vFiles.size());
}

std::string CPluginOutputFile::Failure() const
{
    return YOLTPrintableText(yolwin32::CrtPath(m_sPath)) + ": " + std::strerror(Error() ? Error() : EIO);
}
