// Bounded little-endian access to a texture file image, shared by every texture-file reader and writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "YOLException.h"
#include "YOLTBytes.h"

namespace yoltexlib
{

    class CYOLTextureHeader;

    struct FileCloser
    {
        void operator()(FILE *pFile) const { std::fclose(pFile); }
    };
    // A stdio file closed when it goes out of scope.
    typedef std::unique_ptr<FILE, FileCloser> FilePtr;

    // Total bytes of a texture described by a file header, which a reader checks before it looks for the texels.
    // Throws YOLFileException, its message naming the problem and its reason the header's values: an unregistered
    // pixel type with the registry's message ("names pixel type 200, which is not known"); kTextureEmpty for a side
    // of 0 ("declares 0 x 64 texels"), no surface ("declares 0 faces", pszSurfaces naming them as the file does) or
    // no bytes; "Texture side exceeds 2147483647 texels." for a side of 2^31 or more; kTextureTooManyLevels for a
    // MIP chain longer than the sides allow ("declares 4 MIP levels; 1 x 2 texels have at most 1"); kTextureTooLarge
    // for a size beyond 32 bits ("... more than the 4 GB a texture can hold"); and what the decoder cannot read
    // with undecodableReason's message and reason.
    unsigned int checkFileTexture(const CYOLTextureHeader &header, const char *pszSurfaces = "surfaces");

    // A hexadecimal number for a reason: "0x8C00".
    std::string hexText(std::uint32_t uValue);

    inline std::uint32_t getLE32(const std::uint8_t *p)
    {
        return YOLTLoadLE32(p);
    }

    inline void putLE32(std::uint8_t *p, std::uint32_t v)
    {
        YOLTStoreLE32(p, v);
    }

    // A file image of known length. Every access is checked against that length in 64-bit arithmetic;
    // an access past the end throws YOLFileException::cutShort with the reader's own message.
    class CFileBytes
    {
    public:
        CFileBytes(const std::uint8_t *pData, std::uint64_t uSize, const char *pszShortMessage)
            : m_pData(pData), m_uSize(pData ? uSize : 0), m_pszShortMessage(pszShortMessage)
        {
        }

        std::uint64_t size() const { return m_uSize; }
        bool holds(std::uint64_t uOffset, std::uint64_t uCount) const
        {
            return uOffset <= m_uSize && uCount <= m_uSize - uOffset;
        }

        // The uCount bytes at uOffset; throws when any of them lies past the end, with pszShortMessage when given.
        const std::uint8_t *bytes(std::uint64_t uOffset, std::uint64_t uCount,
                                  const char *pszShortMessage = nullptr) const
        {
            if (!holds(uOffset, uCount))
                throw YOLFileException::cutShort(pszShortMessage ? pszShortMessage : m_pszShortMessage, m_uSize,
                                                 uOffset + uCount);
            return m_pData + uOffset;
        }

        std::uint32_t word(std::uint64_t uOffset) const { return getLE32(bytes(uOffset, 4)); }

    private:
        const std::uint8_t *m_pData;
        std::uint64_t m_uSize;
        const char *m_pszShortMessage;
    };

} // namespace yoltexlib
