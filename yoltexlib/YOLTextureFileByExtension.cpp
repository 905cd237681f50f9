// Loading a texture from a file, and saving it, by the extension of the path.
#include <cstdio>

#include "YOLFileBytes.h"
#include "YOLTextureFile.h"
#include "yol_utils.h"

namespace yoltexlib
{

    namespace
    {

        CYOLTString lowerExtension(const char *pszPath)
        {
            CYOLTString extension = YOLTStringGetFileExtension(CYOLTString(pszPath));
            extension.toLower();
            return extension;
        }

    } // namespace

    CYOLTexture::CYOLTexture(const char *pszPath)
    {
        const CYOLTString extension = lowerExtension(pszPath);
        typedef void (*Loader)(CYOLTexture &, SafeArray<std::uint8_t> &);
        Loader load = nullptr;
        if (extension == ".yol")
            load = [](CYOLTexture &t, SafeArray<std::uint8_t> &file) { LoadYOL(t.m_Header, t.m_Data, file); };
        else if (extension == ".ngt")
            load = [](CYOLTexture &t, SafeArray<std::uint8_t> &file) { LoadNGT(t.m_Header, t.m_Data, file); };
        else if (extension == ".dds")
            load = [](CYOLTexture &t, SafeArray<std::uint8_t> &file) { LoadDDS(t.m_Header, t.m_Data, file); };
        else if (extension == ".ktx")
            load = [](CYOLTexture &t, SafeArray<std::uint8_t> &file) { LoadKTX(t.m_Header, t.m_Data, file); };
        else if (extension == ".h")
            load = [](CYOLTexture &t, SafeArray<std::uint8_t> &file) { LoadYOLHeader(t.m_Header, t.m_Data, file); };
        else
            throw YOLException("Unrecognized file extension.");

        SafeArray<std::uint8_t> file;
        readFile(CYOLTString(pszPath), file);
        load(*this, file);
    }

    unsigned int CYOLTexture::writeToFile(const char *pszPath, unsigned int /*uUnused*/) const
    {
        const CYOLTString extension = lowerExtension(pszPath);
        if (extension == ".yol")
        {
            // An unopenable path is reported by the result 0, not by an exception.
            FilePtr file(std::fopen(pszPath, "wb"));
            if (!file)
                return 0;
            const unsigned int uHeader = m_Header.writeToFile(file.get());
            return uHeader + m_Data.writeToFile(file.get());
        }
        if (extension == ".ktx")
            return SaveKTX(m_Header, m_Data, CYOLTString(pszPath));
        if (extension == ".dds")
            return SaveDDS(m_Header, m_Data, pszPath);
        if (extension == ".ngt")
            return SaveNGT(m_Header, m_Data, CYOLTString(pszPath));
        return 0;
    }

} // namespace yoltexlib
