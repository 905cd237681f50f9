// The image check: one walker per format over a bounded cursor, mirroring what the decoder behind it reads.
#include "ImageHeaderCheck.h"

#include <algorithm>
#include <string>

#include <zlib.h>

#include "ImageBMPRuns.h"
#include "ImageGIFLZW.h"
#include "ImagePNGInflate.h"

namespace
{
    const char *const kCutShort = "is cut short";

    // A read position inside the file's bytes; every step is checked against the end.
    class CCursor
    {
    public:
        CCursor(const unsigned char *pData, size_t nSize) : m_pData(pData), m_nSize(pData ? nSize : 0) {}

        size_t Pos() const { return m_nPos; }
        size_t Left() const { return m_nSize - m_nPos; }
        bool Has(uint64_t n) const { return n <= m_nSize - m_nPos; }
        bool Seek(uint64_t nPos)
        {
            if (nPos > m_nSize)
                return false;
            m_nPos = size_t(nPos);
            return true;
        }
        bool Skip(uint64_t n) { return Has(n) && Seek(m_nPos + n); }
        bool Byte(unsigned &n)
        {
            if (!Has(1))
                return false;
            n = m_pData[m_nPos++];
            return true;
        }
        const unsigned char *Data() const { return m_pData; }
        size_t Size() const { return m_nSize; }
        unsigned At(size_t nOffset) const { return nOffset < m_nSize ? m_pData[nOffset] : 0; }
        uint32_t LE16(size_t nOffset) const { return At(nOffset) | At(nOffset + 1) << 8; }
        uint32_t LE32(size_t nOffset) const { return LE16(nOffset) | LE16(nOffset + 2) << 16; }
        uint32_t BE16(size_t nOffset) const { return At(nOffset) << 8 | At(nOffset + 1); }
        uint32_t BE32(size_t nOffset) const { return BE16(nOffset) << 16 | BE16(nOffset + 2); }

    private:
        const unsigned char *m_pData;
        size_t m_nSize;
        size_t m_nPos = 0;
    };

    SImageCheck Refuse(const std::string &sReason)
    {
        SImageCheck check;
        check.sReason = sReason;
        return check;
    }

    SImageCheck NotA(EImageFormat eFormat)
    {
        return Refuse(std::string("is not a ") + ImageFormatName(eFormat) + " image");
    }

    std::string Number(uint64_t n)
    {
        return std::to_string(n);
    }

    // 0xC3, 0x7C00
    std::string Hex(uint32_t n, int nDigits = 0)
    {
        const char *const kDigits = "0123456789ABCDEF";
        std::string s;
        do
        {
            s.insert(s.begin(), kDigits[n & 15]);
            n >>= 4;
        } while (n || int(s.size()) < nDigits);
        return "0x" + s;
    }

    // With thousands separated: 134,217,728.
    std::string Grouped(uint64_t n)
    {
        std::string s = Number(n);
        for (size_t i = s.size(); i > 3; i -= 3)
            s.insert(i - 3, 1, ',');
        return s;
    }

    // Sides that are not zero and a product within the budget.
    bool SizeOk(uint64_t nWidth, uint64_t nHeight, uint64_t nMaxPixels, SImageCheck &check)
    {
        const std::string sSize = Number(nWidth) + " x " + Number(nHeight) + " pixels";
        if (nWidth == 0 || nHeight == 0)
        {
            check = Refuse("has a size of " + sSize);
            return false;
        }
        if (nWidth * nHeight > nMaxPixels)
        {
            check = Refuse("is larger than the " + Grouped(nMaxPixels) + " pixels read (" + sSize + ")");
            return false;
        }
        check.nWidth = uint32_t(nWidth);
        check.nHeight = uint32_t(nHeight);
        return true;
    }

    SImageCheck Accept(const SImageCheck &sized)
    {
        SImageCheck check = sized;
        check.bOk = true;
        check.sReason.clear();
        return check;
    }

    // ---- BMP: the file header, an OS/2 or Windows info header, colour masks or a palette of at most 256 entries,
    // then rows from the bottom (from the top for a negative height) from the data offset, or an RLE4/RLE8 stream.

    const uint32_t kBMPOS2Header = 12, kBMPOS22Header = 64, kBMPInfoHeader = 40;

    bool BMPHeaderSize(uint32_t nSize)
    {
        return nSize == kBMPOS2Header || nSize == kBMPInfoHeader || nSize == 52 || nSize == 56 ||
               nSize == kBMPOS22Header || nSize == 108 || nSize == 124;
    }

    // The most pixels one run-length code of two bytes gives.
    const uint64_t kBMPMaxRun = 255;

    // Why the red, green, blue and alpha masks of a pixel of nBits bits cannot be read, or empty: each must be
    // contiguous (or 0), inside the pixel and apart from the others.
    std::string BMPMaskProblem(const uint32_t anMasks[4], unsigned nBits)
    {
        const char *const apszNames[4] = {"red", "green", "blue", "alpha"};
        uint32_t nSeen = 0;
        for (int c = 0; c < 4; ++c)
        {
            const uint32_t m = anMasks[c];
            const std::string sMask = std::string("a") + (c == 3 ? "n " : " ") + apszNames[c] + " mask of " + Hex(m);
            if (nBits < 32 && m >> nBits)
                return "has " + sMask + ", outside its " + Number(nBits) + "-bit pixels";
            const uint32_t nLow = m & (0u - m); // the mask's lowest bit
            if (m && ((m + nLow) & m) != 0)
                return "has " + sMask + ", whose bits are not contiguous";
            if (m & nSeen)
                return "has " + sMask + ", which overlaps another mask";
            nSeen |= m;
        }
        return std::string();
    }

    SImageCheck CheckBMP(CCursor &cur, uint64_t nMaxPixels)
    {
        const size_t kFileHeader = 14;
        if (!cur.Has(2) || cur.At(0) != 'B' || cur.At(1) != 'M')
            return NotA(EImageFormat::BMP);
        if (!cur.Has(kFileHeader + 4))
            return Refuse(kCutShort);
        const uint32_t nOffBits = cur.LE32(10);
        const uint32_t nInfoSize = cur.LE32(kFileHeader);
        if (!BMPHeaderSize(nInfoSize))
            return Refuse("has an info header of " + Number(nInfoSize) + " bytes, which is not read");
        if (!cur.Has(kFileHeader + nInfoSize))
            return Refuse(kCutShort);
        const bool bOS2 = nInfoSize == kBMPOS2Header;
        int64_t nWidth, nHeight;
        uint32_t nPlanes, nBits, nCompression = 0, nColoursUsed = 0;
        if (bOS2)
        {
            nWidth = cur.LE16(18);
            nHeight = cur.LE16(20);
            nPlanes = cur.LE16(22);
            nBits = cur.LE16(24);
        }
        else
        {
            nWidth = int32_t(cur.LE32(18));
            nHeight = int32_t(cur.LE32(22));
            nPlanes = cur.LE16(26);
            nBits = cur.LE16(28);
            nCompression = cur.LE32(30);
            nColoursUsed = cur.LE32(46);
        }
        if (nPlanes != 1)
            return Refuse("has " + Number(nPlanes) + " planes, which is not read");
        if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
            return Refuse("has a bit depth of " + Number(nBits) + ", which is not read");
        // Colour masks are Windows' (an OS/2 2.x header gives compression 3 another meaning).
        const uint32_t kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3;
        const bool bCompressionFits =
            nCompression == kRGB || (nCompression == kRLE8 && nBits == 8) || (nCompression == kRLE4 && nBits == 4) ||
            (nCompression == kBitFields && (nBits == 16 || nBits == 32) && nInfoSize != kBMPOS22Header);
        if (!bCompressionFits)
            return Refuse("uses BMP compression " + Number(nCompression) + " at " + Number(nBits) +
                          " bits, which is not read");
        const bool bRLE = nCompression == kRLE8 || nCompression == kRLE4;
        // Top-down rows (a negative height) are valid uncompressed only.
        const bool bTopDown = nHeight < 0;
        if (bTopDown && bRLE)
            return Refuse("is stored top-down with run-length compression, which BMP does not allow");
        SImageCheck check;
        if (nWidth < 0 || !SizeOk(uint64_t(nWidth), uint64_t(bTopDown ? -nHeight : nHeight), nMaxPixels, check))
            return nWidth < 0 ? Refuse("has a negative width") : check;
        SRasterLayout &raster = check.raster;
        raster.nBits = nBits;
        raster.bRunLength = bRLE;
        raster.bTopDown = bTopDown;

        // The colour masks of 16 and 32 bits: Windows', in the header from 52 bytes on (alpha from 56), after a
        // 40-byte one. Without masks 16 bits are 5-5-5 and 32 bits are 8-8-8, with alpha in a 40-byte header unless
        // every pixel's is 0.
        uint64_t nHeaderEnd = kFileHeader + nInfoSize;
        if (nBits != 24 && nBits > 8)
        {
            uint32_t *m = raster.anMasks;
            if (nCompression == kBitFields)
            {
                // Right after the first 40 bytes of the info header: after a 40-byte one, inside a longer one.
                const size_t nMasks = kFileHeader + kBMPInfoHeader;
                if (nInfoSize == kBMPInfoHeader)
                    nHeaderEnd += 12;
                if (!cur.Has(nMasks + 12))
                    return Refuse(kCutShort);
                m[0] = cur.LE32(nMasks), m[1] = cur.LE32(nMasks + 4), m[2] = cur.LE32(nMasks + 8);
                m[3] = nInfoSize >= 56 ? cur.LE32(nMasks + 12) : 0;
            }
            else if (nBits == 16)
                m[0] = 0x7C00, m[1] = 0x3E0, m[2] = 0x1F, m[3] = 0;
            else
            {
                m[0] = 0xFF0000, m[1] = 0xFF00, m[2] = 0xFF, m[3] = nInfoSize == kBMPInfoHeader ? 0xFF000000u : 0;
                raster.bAlphaUnlessAllZero = m[3] != 0;
            }
            const std::string sProblem = BMPMaskProblem(m, nBits);
            if (!sProblem.empty())
                return Refuse(sProblem);
        }
        // The rows start at the data offset, after the headers, whatever their size; a palette runs from the end of
        // the headers to its count of entries (every entry a depth allows, when the header gives no count), and no
        // further than the data offset.
        if (nOffBits < nHeaderEnd)
            return Refuse("has its pixel data inside its header");
        if (!cur.Seek(nOffBits))
            return Refuse(kCutShort);
        raster.nDataOffset = cur.Pos();
        if (nBits <= 8)
        {
            const uint64_t nEntries = nColoursUsed ? nColoursUsed : uint64_t(1) << nBits;
            if (nEntries > 256)
                return Refuse("has a palette of " + Number(nEntries) + " colours, more than 256");
            const unsigned nEntryBytes = bOS2 ? 3 : 4;
            raster.nPaletteOffset = size_t(nHeaderEnd);
            raster.nPaletteEntries = unsigned(std::min<uint64_t>(nEntries, (nOffBits - nHeaderEnd) / nEntryBytes));
            raster.nPaletteEntryBits = 8 * nEntryBytes;
        }

        if (bRLE)
        {
            // The data up to its end: runs that pass a row's end by more than a run refused, bytes after the end of
            // the bitmap not counted.
            SBMPRunsEnd end;
            const EBMPRuns eRuns = DecodeBMPRuns(cur.Data(), cur.Size(), cur.Pos(), nCompression == kRLE4, check.nWidth,
                                                 check.nHeight, raster.nPaletteEntries, nullptr, nullptr, end);
            if (eRuns == EBMPRuns::PastPalette)
                return Refuse(PaletteIndexReason(end.nIndex, raster.nPaletteEntries));
            if (eRuns != EBMPRuns::Complete)
                return Refuse(eRuns == EBMPRuns::CutShort ? kCutShort : "has run-length data that runs past the image");
            // Every two bytes give at most one run's pixels.
            if (uint64_t(check.nWidth) * check.nHeight > (uint64_t(end.nPos - cur.Pos()) + 1) / 2 * kBMPMaxRun)
                return Refuse(kCutShort);
            return Accept(check);
        }
        const uint64_t nRowBytes = (uint64_t(check.nWidth) * nBits + 31) / 32 * 4;
        if (!cur.Has(nRowBytes * check.nHeight))
            return Refuse(kCutShort);
        if (nBits <= 8 && raster.nPaletteEntries < (1u << nBits))
        {
            // Every index of every row, from the high bits of each byte down.
            for (uint64_t nRow = 0; nRow < check.nHeight; ++nRow)
            {
                const unsigned char *pRow = cur.Data() + raster.nDataOffset + nRow * nRowBytes;
                for (uint64_t nBit = 0; nBit < uint64_t(check.nWidth) * nBits; nBit += nBits)
                {
                    const unsigned nIndex = (pRow[nBit / 8] >> (8 - nBits - nBit % 8)) & ((1u << nBits) - 1);
                    if (nIndex >= raster.nPaletteEntries)
                        return Refuse(PaletteIndexReason(nIndex, raster.nPaletteEntries));
                }
            }
        }
        return Accept(check);
    }

    // ---- GIF: the screen descriptor and its colour table, graphic control and other extensions, then the first
    // image: its descriptor, colour table, code size and data sub-blocks, whose LZW codes must give every pixel.

    const unsigned kGIFExtension = 0x21, kGIFGraphicControl = 0xF9, kGIFImage = 0x2C;
    // The colour table of an image without one, as the toolkit's loader has it: black and white.
    const unsigned kGIFDefaultColours = 2;

    // Passes over a chain of sub-blocks up to its empty one; nTotal receives the data bytes.
    bool GIFSubBlocks(CCursor &cur, uint64_t &nTotal)
    {
        nTotal = 0;
        for (;;)
        {
            unsigned nSize;
            if (!cur.Byte(nSize) || !cur.Skip(nSize))
                return false;
            if (nSize == 0)
                return true;
            nTotal += nSize;
        }
    }

    SImageCheck CheckGIF(CCursor &cur, uint64_t nMaxPixels)
    {
        const size_t kScreenDescriptor = 13;
        if (!cur.Has(6) || cur.At(0) != 'G' || cur.At(1) != 'I' || cur.At(2) != 'F' || cur.At(3) != '8' ||
            (cur.At(4) != '7' && cur.At(4) != '9') || cur.At(5) != 'a')
            return NotA(EImageFormat::GIF);
        if (!cur.Seek(kScreenDescriptor))
            return Refuse(kCutShort);
        const unsigned nScreenFlags = cur.At(10);
        if ((nScreenFlags & 0x80) && !cur.Skip(3 * (uint64_t(2) << (nScreenFlags & 7))))
            return Refuse(kCutShort);
        for (;;)
        {
            unsigned nTag;
            if (!cur.Byte(nTag))
                return Refuse(kCutShort);
            if (nTag == kGIFExtension)
            {
                unsigned nLabel, nSize;
                if (!cur.Byte(nLabel))
                    return Refuse(kCutShort);
                if (nLabel == kGIFGraphicControl)
                {
                    // Its size byte, flags, delay, transparent index and terminator, as the toolkit reads them.
                    if (!cur.Byte(nSize))
                        return Refuse(kCutShort);
                    if (nSize != 4)
                        return Refuse("has a graphic control block of " + Number(nSize) + " bytes, not 4");
                    if (!cur.Skip(5))
                        return Refuse(kCutShort);
                    continue;
                }
                uint64_t nIgnored;
                if (!GIFSubBlocks(cur, nIgnored))
                    return Refuse(kCutShort);
                continue;
            }
            if (nTag != kGIFImage)
                return Refuse("holds no image");

            const size_t nDescriptor = cur.Pos();
            if (!cur.Skip(9))
                return Refuse(kCutShort);
            SImageCheck check;
            if (!SizeOk(cur.LE16(nDescriptor + 4), cur.LE16(nDescriptor + 6), nMaxPixels, check))
                return check;
            const unsigned nFlags = cur.At(nDescriptor + 8);
            if ((nFlags & 0x80) && !cur.Skip(3 * (uint64_t(2) << (nFlags & 7))))
                return Refuse(kCutShort);
            unsigned nCodeSize;
            if (!cur.Byte(nCodeSize))
                return Refuse(kCutShort);
            if (nCodeSize < 2 || nCodeSize > 8)
                return Refuse("has an LZW code size of " + Number(nCodeSize) + ", which is not read");
            // The data must hold every pixel: its codes are counted, not decoded, before anything is allocated.
            const size_t nData = cur.Pos();
            uint64_t nCompressed;
            if (!GIFSubBlocks(cur, nCompressed))
                return Refuse(kCutShort);
            // Every index inside the table in use: the image's own, else the screen's, else the two default
            // colours (black and white).
            const unsigned nColours = (nFlags & 0x80)         ? 2u << (nFlags & 7)
                                      : (nScreenFlags & 0x80) ? 2u << (nScreenFlags & 7)
                                                              : kGIFDefaultColours;
            const uint64_t nPixels = uint64_t(check.nWidth) * check.nHeight;
            unsigned nPastTable = 0;
            const EGIFLZW eData =
                DecodeGIFLZW(cur.Data(), cur.Pos(), nData, nCodeSize, nColours, nPixels, nullptr, nPastTable);
            if (eData == EGIFLZW::PastTable && ((nFlags | nScreenFlags) & 0x80))
                return Refuse(PaletteIndexReason(nPastTable, nColours));
            if (eData == EGIFLZW::PastTable)
                return Refuse("has colour index " + Number(nPastTable) + " and no colour table, whose default has " +
                              Number(nColours) + " colours");
            if (eData != EGIFLZW::Complete)
                return Refuse(eData == EGIFLZW::CutShort ? kCutShort : "has damaged image data");
            return Accept(check);
        }
    }

    // ---- TGA: an 18-byte header, the image ID, a colour map of at most 256 entries (when the colour-map type says
    // there is one) and the pixels, raw or in run-length packets that may run across rows, stored from the bottom or
    // the top row, each row from the left or the right.

    SImageCheck CheckTGA(CCursor &cur, uint64_t nMaxPixels)
    {
        const size_t kHeader = 18;
        if (!cur.Has(kHeader))
            return cur.Has(3) ? Refuse(kCutShort) : NotA(EImageFormat::TGA);
        const unsigned nIDLength = cur.At(0), nMapType = cur.At(1), nType = cur.At(2);
        const unsigned nDepth = cur.At(16), nDescriptor = cur.At(17);
        if (nType != 1 && nType != 2 && nType != 3 && nType != 9 && nType != 10 && nType != 11)
            return Refuse("uses TGA image type " + Number(nType) + ", which is not read");
        // Colour-map type 0: no map, whatever its fields say; 1: a map, used by colour-mapped images and passed
        // over by the others.
        if (nMapType > 1)
            return Refuse("has TGA colour-map type " + Number(nMapType) + ", which is not read");
        const unsigned nMapFirst = nMapType ? cur.LE16(3) : 0, nMapLength = nMapType ? cur.LE16(5) : 0;
        const unsigned nEntryBits = nMapType ? cur.At(7) : 0;
        const bool bMapped = nType == 1 || nType == 9, bGrey = nType == 3 || nType == 11;
        const bool bDepthFits =
            bMapped || bGrey ? nDepth == 8 : nDepth == 15 || nDepth == 16 || nDepth == 24 || nDepth == 32;
        if (!bDepthFits)
            return Refuse("has a bit depth of " + Number(nDepth) + " for TGA image type " + Number(nType) +
                          ", which is not read");
        if (nMapLength > 256)
            return Refuse("has a palette of " + Number(nMapLength) + " colours, more than 256");
        if (bMapped && nMapLength == 0)
            return Refuse("has no palette");
        if (nDescriptor & 0xC0)
            return Refuse("stores its rows interleaved, which is not read");
        SImageCheck check;
        if (!SizeOk(cur.LE16(12), cur.LE16(14), nMaxPixels, check))
            return check;
        if (!cur.Seek(kHeader) || !cur.Skip(nIDLength))
            return Refuse(kCutShort);
        SRasterLayout &raster = check.raster;
        raster.nBits = nDepth;
        raster.bRunLength = nType >= 9;
        raster.bTopDown = (nDescriptor & 0x20) != 0;
        raster.bRightToLeft = (nDescriptor & 0x10) != 0;
        raster.bGrey = bGrey;
        // The alpha bits the descriptor says: the top bit of 16, the fourth byte of 32 (when it says none, as
        // BMP's matching case: the alpha unless every pixel's is 0).
        const unsigned nAlphaBits = nDescriptor & 0x0F;
        raster.bAlphaBit = nDepth == 16 && nAlphaBits != 0;
        raster.bAlphaUnlessAllZero = nDepth == 32 && nAlphaBits == 0;
        if (nMapLength > 0)
        {
            const unsigned nEntryBytes = nEntryBits == 15 || nEntryBits == 16 ? 2 : nEntryBits / 8;
            if (nEntryBits != 15 && nEntryBits != 16 && nEntryBits != 24 && nEntryBits != 32)
                return Refuse("has palette entries of " + Number(nEntryBits) + " bits, which are not read");
            raster.nPaletteOffset = cur.Pos();
            raster.nPaletteEntries = bMapped ? nMapLength : 0;
            raster.nPaletteEntryBits = nEntryBits;
            raster.nPaletteFirst = nMapFirst;
            if (!cur.Skip(uint64_t(nMapLength) * nEntryBytes))
                return Refuse(kCutShort);
        }

        // The pixels: every byte there, every index inside the colour map.
        const unsigned nPixelBytes = (nDepth + 7) / 8;
        raster.nDataOffset = cur.Pos();
        const uint64_t nPixels = uint64_t(check.nWidth) * check.nHeight;
        // The first of nCount indexes at nAt outside the colour map, or -1.
        auto indexOutside = [&](size_t nAt, uint64_t nCount)
        {
            for (uint64_t i = 0; bMapped && i < nCount; ++i)
            {
                const unsigned nIndex = cur.At(nAt + size_t(i));
                if (nIndex < nMapFirst || nIndex - nMapFirst >= nMapLength)
                    return int(nIndex);
            }
            return -1;
        };
        if (!raster.bRunLength)
        {
            if (!cur.Has(nPixels * nPixelBytes))
                return Refuse(kCutShort);
            const int nOutside = indexOutside(cur.Pos(), nPixels);
            if (nOutside >= 0)
                return Refuse(PaletteIndexReason(unsigned(nOutside), nMapLength, nMapFirst));
            return Accept(check);
        }
        for (uint64_t n = 0; n < nPixels;)
        {
            unsigned nPacket;
            if (!cur.Byte(nPacket))
                return Refuse(kCutShort);
            const unsigned nRun = nPacket > 127 ? nPacket - 127 : nPacket + 1;
            if (n + nRun > nPixels)
                return Refuse("has a run-length packet that runs past the end of the image");
            const size_t nAt = cur.Pos();
            const unsigned nStored = nPacket > 127 ? 1 : nRun;
            if (!cur.Skip(uint64_t(nStored) * nPixelBytes))
                return Refuse(kCutShort);
            const int nOutside = indexOutside(nAt, nStored);
            if (nOutside >= 0)
                return Refuse(PaletteIndexReason(unsigned(nOutside), nMapLength, nMapFirst));
            n += nRun;
        }
        return Accept(check);
    }

    // ---- PCX: the toolkit reads a 128-byte header and scan lines of planes, raw or run-length encoded into a
    // buffer of bytes-per-line times planes; 8-bit images end with a 256-colour palette.

    SImageCheck CheckPCX(CCursor &cur, uint64_t nMaxPixels)
    {
        const size_t kHeader = 128;
        if (!cur.Has(1) || cur.At(0) != 10)
            return NotA(EImageFormat::PCX);
        if (!cur.Seek(kHeader))
            return Refuse(kCutShort);
        const unsigned nEncoding = cur.At(2), nBits = cur.At(3), nPlanes = cur.At(65);
        const uint32_t nXMin = cur.LE16(4), nYMin = cur.LE16(6), nXMax = cur.LE16(8), nYMax = cur.LE16(10);
        const uint64_t nBytesPerLine = cur.LE16(66);
        // The plane layouts the decoder turns into colours, and the bytes of one decoded scan line.
        uint64_t nLine = 0, nPixelsPerLine = 0;
        if (nBits == 1 && nPlanes == 1)
            nLine = nBytesPerLine, nPixelsPerLine = 8 * nBytesPerLine;
        else if (nBits == 8 && (nPlanes == 1 || nPlanes == 3))
            nLine = nBytesPerLine * nPlanes, nPixelsPerLine = nBytesPerLine;
        else if ((nBits == 1 || nBits == 4) && nPlanes == 4)
            nLine = 4 * nBytesPerLine, nPixelsPerLine = 8 * nBytesPerLine;
        else
            return Refuse("has " + Number(nBits) + " bits per pixel in " + Number(nPlanes) +
                          " planes, which is not read");
        if (nXMax < nXMin || nYMax < nYMin)
            return Refuse("has a size of " + Number(nXMax) + " - " + Number(nXMin) + " + 1 by " + Number(nYMax) +
                          " - " + Number(nYMin) + " + 1 pixels");
        SImageCheck check;
        if (!SizeOk(nXMax - nXMin + 1, nYMax - nYMin + 1, nMaxPixels, check))
            return check;
        if (nPixelsPerLine < check.nWidth)
            return Refuse("has scan lines of " + Number(nBytesPerLine) + " bytes, too short for its width of " +
                          Number(check.nWidth) + " pixels");

        for (uint32_t y = 0; y < check.nHeight; ++y)
        {
            if (nEncoding != 1)
            {
                if (!cur.Skip(nLine))
                    return Refuse(kCutShort);
                continue;
            }
            for (uint64_t i = 0; i < nLine;)
            {
                unsigned nByte;
                if (!cur.Byte(nByte))
                    return Refuse(kCutShort);
                uint64_t nCount = 1;
                if (nByte > 0xC0)
                {
                    nCount = nByte - 0xC0;
                    if (!cur.Skip(1))
                        return Refuse(kCutShort);
                }
                i += nCount;
            }
        }
        if (nBits == 8 && nPlanes == 1)
        {
            unsigned nMarker;
            if (!cur.Byte(nMarker) || !cur.Has(768))
                return Refuse(kCutShort);
            if (nMarker != 12)
                return Refuse("lacks its 256-colour palette");
        }
        return Accept(check);
    }

    // ---- PNG: the signature, the IHDR chunk, the length of every chunk and the size of the image data; libpng
    // checks the rest as it decodes.

    SImageCheck CheckPNG(CCursor &cur, uint64_t nMaxPixels)
    {
        static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        for (size_t i = 0; i < sizeof(kSignature); ++i)
            if (!cur.Has(i + 1) || cur.At(i) != kSignature[i])
                return cur.Has(i + 1) || i == 0 ? NotA(EImageFormat::PNG) : Refuse(kCutShort);
        const size_t kIHDR = 8, kIHDREnd = kIHDR + 8 + 13 + 4;
        if (!cur.Has(kIHDREnd))
            return Refuse(kCutShort);
        if (cur.BE32(kIHDR) != 13 || cur.BE32(kIHDR + 4) != 0x49484452u) // "IHDR"
            return Refuse("has a damaged header");
        const uint32_t nWidth = cur.BE32(16), nHeight = cur.BE32(20);
        const unsigned nDepth = cur.At(24), nColour = cur.At(25);
        const bool bDepthFits =
            (nColour == 0 && (nDepth == 1 || nDepth == 2 || nDepth == 4 || nDepth == 8 || nDepth == 16)) ||
            (nColour == 3 && (nDepth == 1 || nDepth == 2 || nDepth == 4 || nDepth == 8)) ||
            ((nColour == 2 || nColour == 4 || nColour == 6) && (nDepth == 8 || nDepth == 16));
        if (!bDepthFits)
            return Refuse("has a bit depth of " + Number(nDepth) + " for PNG colour type " + Number(nColour) +
                          ", which is not read");
        SImageCheck check;
        if (!SizeOk(nWidth, nHeight, nMaxPixels, check))
            return check;
        // Every chunk up to IEND lies inside the file: a length past the end would have libpng allocate it. The
        // chunks counted on below, IHDR and IDAT, are whole, as libpng checks them.
        const uint32_t kMaxChunkLength = 0x7FFFFFFFu, kIEND = 0x49454E44u, kIDAT = 0x49444154u, kIHDRType = 0x49484452u;
        uint64_t nImageData = 0;
        cur.Seek(kIHDR);
        for (;;)
        {
            const size_t nChunk = cur.Pos();
            if (!cur.Has(8))
                return Refuse(kCutShort);
            const uint32_t nLength = cur.BE32(nChunk), nType = cur.BE32(nChunk + 4);
            if (nLength > kMaxChunkLength)
                return Refuse("has a damaged chunk");
            if (!cur.Skip(8 + uint64_t(nLength) + 4))
                return Refuse(kCutShort);
            if ((nType == kIHDRType || nType == kIDAT) &&
                crc32(0, cur.Data() + nChunk + 4, uInt(4 + nLength)) != cur.BE32(nChunk + 8 + nLength))
                return Refuse(std::string("cannot be decoded: ") + (nType == kIDAT ? "IDAT" : "IHDR") + ": CRC error");
            if (nType == kIDAT)
                nImageData += nLength;
            if (nType == kIEND)
                break;
        }
        // The image data inflates to the filtered rows, a filter byte each, of the whole image or of each of the
        // seven passes of an interlaced one that holds pixels: at most deflate's largest expansion, a 258-byte
        // match in two bits, and then as counted.
        const uint64_t kMaxInflation = 4 * 258;
        const unsigned nChannels = nColour == 2 ? 3 : nColour == 4 ? 2 : nColour == 6 ? 4 : 1;
        const unsigned nPixelBits = nChannels * nDepth;
        auto filteredRows = [&](uint64_t nPassWidth, uint64_t nPassHeight)
        { return nPassWidth && nPassHeight ? nPassHeight * (1 + (nPassWidth * nPixelBits + 7) / 8) : 0; };
        uint64_t nFiltered = 0;
        if (cur.At(28) != 0)
        {
            const unsigned anX[7] = {0, 4, 0, 2, 0, 1, 0}, anY[7] = {0, 0, 4, 0, 2, 0, 1};
            const unsigned anStepX[7] = {8, 8, 4, 4, 2, 2, 1}, anStepY[7] = {8, 8, 8, 4, 4, 2, 2};
            for (int nPass = 0; nPass < 7; ++nPass)
                nFiltered += filteredRows((uint64_t(nWidth) + anStepX[nPass] - 1 - anX[nPass]) / anStepX[nPass],
                                          (uint64_t(nHeight) + anStepY[nPass] - 1 - anY[nPass]) / anStepY[nPass]);
        }
        else
            nFiltered = filteredRows(nWidth, nHeight);
        if (nFiltered > kMaxInflation * nImageData)
            return Refuse(kCutShort);
        std::string sDamage;
        switch (CountPNGImageData(cur.Data(), cur.Size(), kIHDREnd, nFiltered, sDamage))
        {
            case EPNGInflate::Complete: return Accept(check);
            case EPNGInflate::CutShort: return Refuse(kCutShort);
            case EPNGInflate::Damaged: break;
        }
        return Refuse("cannot be decoded: IDAT: " + sDamage);
    }

    // ---- JPEG: the markers from the start of image up to the frame header, found as libjpeg finds them, and the
    // frame's size against the bytes after it; libjpeg checks the rest as it decodes.

    // The frame header of marker nMarker whose length field is at nSegment: its size, and bytes enough after it
    // for the fewest bits every block of every component takes (Huffman coding: a DC and an end-of-block code of
    // one bit each in a sequential scan, a DC code in a progressive file's first scans).
    SImageCheck CheckJPEGFrame(CCursor &cur, size_t nSegment, unsigned nMarker, uint64_t nMaxPixels)
    {
        const uint32_t nLength = cur.BE16(nSegment);
        if (nLength < 8 || !cur.Has(8))
            return Refuse(kCutShort);
        const unsigned nPrecision = cur.At(nSegment + 2);
        if (nPrecision != 8)
            return Refuse("has samples of " + Number(nPrecision) + " bits, which are not read");
        SImageCheck check;
        if (!SizeOk(cur.BE16(nSegment + 5), cur.BE16(nSegment + 3), nMaxPixels, check))
            return check;
        const unsigned nComponents = cur.At(nSegment + 7);
        if (nComponents == 0 || nLength < 8 + 3 * nComponents)
            return Refuse("has a damaged frame header");
        if (!cur.Skip(nLength))
            return Refuse(kCutShort);
        unsigned nMaxH = 1, nMaxV = 1;
        for (unsigned c = 0; c < nComponents; ++c)
        {
            const unsigned nSampling = cur.At(nSegment + 9 + 3 * c), h = nSampling >> 4, v = nSampling & 15;
            if (h < 1 || h > 4 || v < 1 || v > 4)
                return Refuse("has a damaged frame header");
            nMaxH = std::max(nMaxH, h);
            nMaxV = std::max(nMaxV, v);
        }
        // Each component's blocks of 8 x 8 samples, at its share of the sampling.
        uint64_t nBlocks = 0;
        for (unsigned c = 0; c < nComponents; ++c)
        {
            const unsigned nSampling = cur.At(nSegment + 9 + 3 * c), h = nSampling >> 4, v = nSampling & 15;
            const uint64_t nSamplesX = (uint64_t(check.nWidth) * h + nMaxH - 1) / nMaxH;
            const uint64_t nSamplesY = (uint64_t(check.nHeight) * v + nMaxV - 1) / nMaxV;
            nBlocks += (nSamplesX + 7) / 8 * ((nSamplesY + 7) / 8);
        }
        const uint64_t nBitsPerBlock = nMarker == 0xC2 ? 1 : 2;
        if (cur.Left() < (nBlocks * nBitsPerBlock + 7) / 8)
            return Refuse(kCutShort);
        return Accept(check);
    }

    // The next marker as libjpeg finds it between segments: bytes up to an FF are passed over, so are FF fill
    // bytes, and FF 00 (a stuffed zero) is no marker. False when the bytes end first.
    bool NextJPEGMarker(CCursor &cur, unsigned &nMarker)
    {
        for (;;)
        {
            unsigned n;
            do
                if (!cur.Byte(n))
                    return false;
            while (n != 0xFF);
            do
                if (!cur.Byte(n))
                    return false;
            while (n == 0xFF);
            if (n != 0)
            {
                nMarker = n;
                return true;
            }
        }
    }

    SImageCheck CheckJPEG(CCursor &cur, uint64_t nMaxPixels)
    {
        if (!cur.Has(2) || cur.At(0) != 0xFF || cur.At(1) != 0xD8)
            return cur.Has(1) && cur.At(0) == 0xFF && !cur.Has(2) ? Refuse(kCutShort) : NotA(EImageFormat::JPEG);
        cur.Seek(2);
        for (;;)
        {
            unsigned nMarker;
            if (!NextJPEGMarker(cur, nMarker))
                return Refuse(kCutShort);
            if (nMarker == 0x01 || (nMarker >= 0xD0 && nMarker <= 0xD7)) // markers without a segment
                continue;
            if (nMarker == 0xD8)
                return Refuse("has a second start of image");
            if (nMarker == 0xD9 || nMarker == 0xDA) // end of image or start of scan before any frame
                return Refuse("holds no frame header");
            // The frames libjpeg reads and those it refuses; the segments it reads or passes over.
            const bool bFrame = nMarker >= 0xC0 && nMarker <= 0xCF && nMarker != 0xC4 && nMarker != 0xCC;
            if (bFrame && nMarker >= 0xC9)
                return Refuse("uses arithmetic coding, which is not read");
            if (bFrame && nMarker > 0xC2)
                return Refuse("uses lossless or hierarchical coding, which is not read");
            const bool bSegment = nMarker == 0xC4 || nMarker == 0xCC || (nMarker >= 0xDB && nMarker <= 0xDD) ||
                                  (nMarker >= 0xE0 && nMarker <= 0xEF) || nMarker == 0xFE;
            if (!bFrame && !bSegment)
                return Refuse("has an unknown marker " + Hex(nMarker, 2));
            const size_t nSegment = cur.Pos();
            if (!cur.Has(2))
                return Refuse(kCutShort);
            const uint32_t nLength = cur.BE16(nSegment);
            if (nLength < 2)
                return Refuse("has a damaged marker");
            if (bFrame)
                return CheckJPEGFrame(cur, nSegment, nMarker, nMaxPixels);
            if (!cur.Skip(nLength))
                return Refuse(kCutShort);
        }
    }
}

std::string PaletteIndexReason(unsigned nIndex, unsigned nEntries, unsigned nFirst)
{
    std::string sReason = "has colour index " + Number(nIndex) + (nIndex < nFirst ? ", below" : ", past") +
                          " its palette of " + Number(nEntries) + (nEntries == 1 ? " colour" : " colours");
    return nFirst ? sReason + " from index " + Number(nFirst) : sReason;
}

const char *ImageFormatName(EImageFormat eFormat)
{
    switch (eFormat)
    {
        case EImageFormat::BMP: return "BMP";
        case EImageFormat::GIF: return "GIF";
        case EImageFormat::TGA: return "TGA";
        case EImageFormat::PCX: return "PCX";
        case EImageFormat::PNG: return "PNG";
        case EImageFormat::JPEG: return "JPEG";
    }
    return "";
}

SImageCheck CheckImageHeader(const unsigned char *pData, size_t nBytes, EImageFormat eFormat, uint64_t nMaxPixels)
{
    if (!pData || nBytes == 0)
        return Refuse("is empty");
    CCursor cur(pData, nBytes);
    switch (eFormat)
    {
        case EImageFormat::BMP: return CheckBMP(cur, nMaxPixels);
        case EImageFormat::GIF: return CheckGIF(cur, nMaxPixels);
        case EImageFormat::TGA: return CheckTGA(cur, nMaxPixels);
        case EImageFormat::PCX: return CheckPCX(cur, nMaxPixels);
        case EImageFormat::PNG: return CheckPNG(cur, nMaxPixels);
        case EImageFormat::JPEG: return CheckJPEG(cur, nMaxPixels);
    }
    return Refuse("is not an image");
}
