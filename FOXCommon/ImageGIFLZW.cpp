// GIF's variable-length LZW: codes of 3 to 12 bits, least significant bit first, a clear and an end code, a table
// of prefix codes and last characters that grows by one entry per code.
#include "ImageGIFLZW.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace
{
    const unsigned kMaxCodes = 4096; // 12-bit codes

    // The bits of a sub-block chain, read across the size bytes.
    class CSubBlockBits
    {
    public:
        CSubBlockBits(const unsigned char *pData, size_t nBytes, size_t nOffset)
            : m_pData(pData), m_nBytes(nBytes), m_nPos(nOffset)
        {
        }

        // The next nBits bits (at most 12), or false when the data ends first.
        bool Read(unsigned nBits, unsigned &nCode)
        {
            while (m_nHeld < nBits)
            {
                if (m_nLeft == 0)
                {
                    if (m_bEnded || m_nPos >= m_nBytes || m_pData[m_nPos] == 0)
                    {
                        m_bEnded = true;
                        return false;
                    }
                    m_nLeft = m_pData[m_nPos++];
                }
                if (m_nPos >= m_nBytes)
                {
                    m_bEnded = true;
                    return false;
                }
                m_nAccumulator |= uint32_t(m_pData[m_nPos++]) << m_nHeld;
                m_nHeld += 8;
                --m_nLeft;
            }
            nCode = m_nAccumulator & ((1u << nBits) - 1);
            m_nAccumulator >>= nBits;
            m_nHeld -= nBits;
            return true;
        }

    private:
        const unsigned char *m_pData;
        size_t m_nBytes;
        size_t m_nPos;
        size_t m_nLeft = 0; // data bytes left in the current sub-block
        uint32_t m_nAccumulator = 0;
        unsigned m_nHeld = 0;
        bool m_bEnded = false;
    };
}

EGIFLZW DecodeGIFLZW(const unsigned char *pData, size_t nBytes, size_t nOffset, unsigned nCodeSize, unsigned nColours,
                     uint64_t nPixels, unsigned char *pIndexes, unsigned &nPastTable)
{
    assert(nCodeSize >= 2 && nCodeSize <= 8);
    const unsigned nClear = 1u << nCodeSize, nEnd = nClear + 1, nFirstFree = nClear + 2;
    // Each entry is its prefix's string and one character; the roots (below nClear) are one character each.
    std::vector<uint16_t> vPrefix(kMaxCodes), vLength(kMaxCodes);
    std::vector<unsigned char> vFirst(kMaxCodes), vLast(kMaxCodes);
    for (unsigned c = 0; c < nClear; ++c)
    {
        vLength[c] = 1;
        vFirst[c] = vLast[c] = (unsigned char)c;
    }

    CSubBlockBits bits(pData, nBytes, nOffset);
    unsigned nWidth = nCodeSize + 1, nFree = nFirstFree;
    unsigned nPrevious = 0;
    bool bFresh = true; // at the start and after a clear code: the next code is a root and adds no entry
    uint64_t nOut = 0;
    while (nOut < nPixels)
    {
        unsigned nCode;
        if (!bits.Read(nWidth, nCode) || nCode == nEnd)
            return EGIFLZW::CutShort;
        if (nCode == nClear)
        {
            nWidth = nCodeSize + 1;
            nFree = nFirstFree;
            bFresh = true;
            continue;
        }
        // Every index comes from a root code read as such (a string's characters are roots read before it): the
        // roots are checked against the table as they come.
        if (nCode < nClear && nCode >= nColours)
        {
            nPastTable = nCode;
            return EGIFLZW::PastTable;
        }
        if (bFresh)
        {
            if (nCode >= nClear)
                return EGIFLZW::Damaged;
            if (pIndexes)
                pIndexes[nOut] = (unsigned char)nCode;
            ++nOut;
            nPrevious = nCode;
            bFresh = false;
            continue;
        }
        // Past the next free code is no string. Codes are at most 12 bits, so once the table is full every code
        // names an entry.
        if (nCode > nFree)
            return EGIFLZW::Damaged;

        // The code's string, or for the next free code the previous string and its own first character.
        const bool bNew = nCode == nFree;
        const unsigned char nFirst = vFirst[bNew ? nPrevious : nCode];
        const uint64_t nLength = bNew ? uint64_t(vLength[nPrevious]) + 1 : vLength[nCode];
        const uint64_t nKept = std::min<uint64_t>(nLength, nPixels - nOut);
        if (pIndexes)
        {
            // Written from its end: characters past the image's last pixel are dropped.
            uint64_t i = nLength;
            unsigned c = nCode;
            if (bNew)
            {
                if (--i < nKept)
                    pIndexes[nOut + i] = nFirst;
                c = nPrevious;
            }
            while (i > 0)
            {
                if (--i < nKept)
                    pIndexes[nOut + i] = vLast[c];
                c = vPrefix[c];
            }
        }
        nOut += nKept;

        // A full table takes no more entries until the next clear code (a deferred clear).
        if (nFree < kMaxCodes)
        {
            vPrefix[nFree] = uint16_t(nPrevious);
            vLast[nFree] = nFirst;
            vFirst[nFree] = vFirst[nPrevious];
            vLength[nFree] = uint16_t(vLength[nPrevious] + 1);
            if (++nFree == (1u << nWidth) && nWidth < 12)
                ++nWidth;
        }
        nPrevious = nCode;
    }
    return EGIFLZW::Complete;
}
