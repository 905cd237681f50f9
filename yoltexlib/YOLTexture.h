// CYOLTexture: a texture header with its data buffer.
#pragma once

#include "YOLTextureData.h"
#include "YOLTextureHeader.h"

namespace yoltexlib
{

    class CYOLTexture
    {
    public:
        CYOLTexture() = default;
        CYOLTexture(const CYOLTextureHeader &header, const CYOLTextureData &data) : m_Header(header), m_Data(data) {}
        // Loads the file by its extension (YOLTextureFileByExtension.cpp). A refusal throws YOLException whose
        // text is the reader's message, then a line naming the file and the reason ("'<path>' declares 0 x 0
        // texels.").
        explicit CYOLTexture(const char *pszPath);

        CYOLTextureHeader &getHeader() { return m_Header; }
        const CYOLTextureHeader &getHeader() const { return m_Header; }
        CYOLTextureData &getData() { return m_Data; }
        const CYOLTextureData &getData() const { return m_Data; }
        unsigned int getWidth() const { return m_Header.getWidth(); }
        unsigned int getHeight() const { return m_Header.getHeight(); }
        // Saves by the path's extension; returns the bytes written, or 0 for an extension without a writer and
        // for a ".yol" file that cannot be written (the other writers throw). SaveTextureFile reports every
        // failure.
        unsigned int writeToFile(const char *pszPath, unsigned int uUnused) const;

    private:
        CYOLTextureHeader m_Header;
        CYOLTextureData m_Data;
    };

} // namespace yoltexlib
