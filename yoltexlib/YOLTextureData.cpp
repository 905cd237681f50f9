// CYOLTextureData: the owned texel buffer.
#include "YOLTextureData.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "YOLException.h"

namespace yoltexlib
{

    namespace
    {

        // Allocates n bytes (null for 0); throws the given message on failure.
        std::unique_ptr<std::uint8_t[]> allocateBytes(unsigned int n, const char *pszFailure)
        {
            // A zero size gives a null pointer, so an empty buffer is a null m_pData with m_uSize
            // 0.
            if (n == 0)
                return nullptr;
            // The nothrow form yields null instead of std::bad_alloc, so running out of memory
            // reaches callers as a YOLException. The bytes are not initialised.
            std::unique_ptr<std::uint8_t[]> p(new (std::nothrow) std::uint8_t[n]);
            if (!p)
                throw YOLException(pszFailure);
            return p;
        }

    } // namespace

    CYOLTextureData::CYOLTextureData() : m_uSize(0)
    {
    }

    CYOLTextureData::CYOLTextureData(unsigned int uSize)
        : m_pData(allocateBytes(uSize, "Couldn't allocate memory for texture")), m_uSize(uSize)
    {
    }

    CYOLTextureData::CYOLTextureData(const void *pSource, unsigned int uSize)
        : m_pData(allocateBytes(uSize, "Couldn't allocate memory for texture")), m_uSize(uSize)
    {
        // The guard keeps memcpy from being called with the null pointer of an empty buffer.
        if (uSize)
            std::memcpy(m_pData.get(), pSource, uSize);
    }

    CYOLTextureData::CYOLTextureData(const CYOLTextureData &other)
        : m_pData(allocateBytes(other.m_uSize, "Couldn't allocate memory for texture data")), m_uSize(other.m_uSize)
    {
        if (m_uSize)
            std::memcpy(m_pData.get(), other.m_pData.get(), m_uSize);
    }

    CYOLTextureData &CYOLTextureData::operator=(const CYOLTextureData &other)
    {
        if (this == &other)
            return *this;
        // Allocate before releasing, so a failed assignment keeps the old contents.
        std::unique_ptr<std::uint8_t[]> p = allocateBytes(other.m_uSize, "Couldn't allocate memory for texture data");
        if (other.m_uSize)
            std::memcpy(p.get(), other.m_pData.get(), other.m_uSize);
        // Nothing from here on throws, so pointer and size change together.
        m_pData = std::move(p);
        m_uSize = other.m_uSize;
        return *this;
    }

    CYOLTextureData::~CYOLTextureData() = default;

    void CYOLTextureData::clear()
    {
        m_pData.reset();
        m_uSize = 0;
    }

    // Pointers from getData() are stale after a real size change. Growing from 16 to 24 bytes
    // keeps the first 16 and leaves the last 8 uninitialised, for the caller to fill as append
    // does.
    void CYOLTextureData::resizeBuffer(unsigned int uNewSize)
    {
        if (uNewSize == m_uSize)
            return;
        // This throws before any member changes, so a failed resize leaves the buffer intact.
        std::unique_ptr<std::uint8_t[]> p = allocateBytes(uNewSize, "Couldn't allocate memory for resizing of texture");
        const unsigned int uKeep = std::min(m_uSize, uNewSize);
        if (uKeep)
            std::memcpy(p.get(), m_pData.get(), uKeep);
        m_pData = std::move(p);
        m_uSize = uNewSize;
    }

    void CYOLTextureData::append(const CYOLTextureData &other)
    {
        if (other.m_uSize == 0)
            return;
        // The sum is taken in 64 bits because 32 bits would wrap: 0xFFFFFFF0 + 0x20 would come out
        // as 0x10 and pass for a tiny buffer.
        if (std::uint64_t(m_uSize) + other.m_uSize > 0xFFFFFFFFu)
            throw YOLException("Couldn't allocate memory for resizing of texture");
        // Appending a buffer to itself: copy the source before the resize releases it.
        const CYOLTextureData *pSource = &other;
        CYOLTextureData selfCopy;
        if (this == &other)
        {
            // The copy also fixes the source size: appending 100 bytes to themselves makes m_uSize
            // 200, and other is this same object.
            selfCopy = other;
            pSource = &selfCopy;
        }
        // Saved before resizeBuffer changes m_uSize, as the offset where the new bytes start.
        const unsigned int uOldSize = m_uSize;
        resizeBuffer(m_uSize + pSource->m_uSize);
        std::memcpy(m_pData.get() + uOldSize, pSource->m_pData.get(), pSource->m_uSize);
    }

    unsigned int CYOLTextureData::writeToFile(FILE *pFile) const
    {
        if (m_uSize == 0)
            return 0;
        // The element size is 1, so a short write returns the number of bytes that got out; a
        // result below getDataSize() means failure.
        return static_cast<unsigned int>(std::fwrite(m_pData.get(), 1, m_uSize, pFile));
    }

} // namespace yoltexlib
