// Bounded little-endian access to a texture file image, shared by every texture-file reader and writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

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

    // Total bytes of a texture described by a file header. An unregistered pixel type fails with the
    // registry's message; a size of 0 or one beyond 32 bits fails with the reader's pszMessage.
    unsigned int checkedTextureSize(const CYOLTextureHeader &header, const char *pszMessage);

    inline std::uint32_t getLE32(const std::uint8_t *p)
    {
        return YOLTLoadLE32(p);
    }

    inline void putLE32(std::uint8_t *p, std::uint32_t v)
    {
        YOLTStoreLE32(p, v);
    }

    // A file image of known length. Every access is checked against that length in 64-bit arithmetic;
    // an access past the end throws the reader's own "file too short" message.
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

        // The uCount bytes at uOffset; throws when any of them lies past the end.
        const std::uint8_t *bytes(std::uint64_t uOffset, std::uint64_t uCount) const
        {
            if (!holds(uOffset, uCount))
                throw YOLException(m_pszShortMessage);
            return m_pData + uOffset;
        }

        std::uint32_t word(std::uint64_t uOffset) const { return getLE32(bytes(uOffset, 4)); }

    private:
        const std::uint8_t *m_pData;
        std::uint64_t m_uSize;
        const char *m_pszShortMessage;
    };

} // namespace yoltexlib
