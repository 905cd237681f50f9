// KTX 1.1 texture file (little-endian) for the OpenGL pixel types, YOLTC and ETC: levels outermost,
// faces within, rows of minimum blocks padded to 4 bytes; the orientation of the rows in the KTXorientation entry.
#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "YOLFileBytes.h"
#include "YOLTextureFile.h"
#include "YOLTextureFileOutput.h"
#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    namespace
    {

        const char *const kTooSmall = "KTX file too small, may be corrupt.";
        const char *const kNotSupported = "Format not supported for KTX format.";
        const char *const kNothingWritten = "No data was written to the file.";
        const char *const kNoIdentifier = "does not begin with the KTX identifier";
        const char *const kImageSizeWrong = "KTX imageSize does not match its level.";
        const char *const kLevelNotHeld = "KTX levels of this size are not read.";

        const std::uint8_t kIdentifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
        // putLE32 stores this as the bytes 01 02 03 04. A file written in the opposite byte order
        // reads back as 0x01020304 and is refused.
        const std::uint32_t kEndianness = 0x04030201u;
        const unsigned int kHeaderBytes = 64;
        const std::uint32_t kGL_RGBA4 = 0x8056;
        const std::uint32_t kGL_RGB5_A1 = 0x8057;

        struct KTXFormat
        {
            PixelType eType;
            // Declared in the order of the header words at bytes 16 to 32. The table rows, the gl
            // array of LoadKTX and the words of SaveKTX all depend on this order.
            std::uint32_t glType, glTypeSize, glFormat, glInternalFormat, glBaseInternalFormat;
        };

        // RGBA 5551 is written with its own internal format RGB5_A1; files that name RGBA4 for it still load.
        const KTXFormat kKTXFormats[] = {
            {ePT_OGL_RGBA_4444, 0x8033, 2, 0x1908, kGL_RGBA4, 0x1908},
            {ePT_OGL_RGBA_5551, 0x8034, 2, 0x1908, kGL_RGB5_A1, 0x1908},
            {ePT_OGL_RGBA_8888, 0x1401, 1, 0x1908, 0x8058, 0x1908},
            {ePT_OGL_RGB_565, 0x8363, 2, 0x1907, 0x8D62, 0x1907},
            {ePT_OGL_RGB_888, 0x1401, 1, 0x1907, 0x8051, 0x1907},
            {ePT_OGL_I_8, 0x1401, 1, 0x1909, 0x8040, 0x1909},
            {ePT_OGL_AI_88, 0x1401, 1, 0x190A, 0x8045, 0x190A},
            {ePT_OGL_YOLTC2, 0, 1, 0, 0x8C03, 0x1908},
            {ePT_OGL_YOLTC4, 0, 1, 0, 0x8C02, 0x1908},
            {ePT_OGL_BGRA_8888, 0x1401, 1, 0x80E1, 0x8058, 0x1908},
            {ePT_OGL_A_8, 0x1401, 1, 0x1906, 0x803C, 0x1906},
            {ePT_ETC_RGB_4BPP, 0, 1, 0, 0x8D64, 0x1907},
        };

        // The orientation entry of the key/value data: rows top down ("T=d"), or bottom up ("T=u") as a texture
        // flipped for its API holds them.
        const char kOrientationKey[] = "KTXorientation";
        const char kTopDown[] = "S=r,T=d";
        const char kBottomUp[] = "S=r,T=u";

        // One key/value entry: its size word, the key and value with their NULs, padding to 4 bytes.
        std::vector<std::uint8_t> orientationEntry(bool bFlipped)
        {
            const char *pszValue = bFlipped ? kBottomUp : kTopDown;
            // Four bytes are kept free for the size word, which is known once key and value are
            // in.
            std::vector<std::uint8_t> entry(4);
            // The sizeof of the array counts its NUL, which must separate the key from the value:
            // 14 characters and 1.
            entry.insert(entry.end(), kOrientationKey, kOrientationKey + sizeof(kOrientationKey));
            entry.insert(entry.end(), pszValue, pszValue + std::strlen(pszValue) + 1); // with its NUL
            // The size leaves out both itself and the padding: 15 bytes of key and 8 of value give
            // 23.
            putLE32(entry.data(), static_cast<std::uint32_t>(entry.size() - 4));
            // 27 bytes become 28, so the image data that follows starts on a multiple of 4.
            entry.resize((entry.size() + 3) / 4 * 4, 0);
            return entry;
        }

        // True when the key/value data at [uStart, uEnd) holds an orientation entry whose T is "u". An entry
        // that runs past the data ends the walk; other keys, and values other than u and d, are passed over.
        bool storedBottomUp(const CFileBytes &bytes, std::uint64_t uStart, std::uint64_t uEnd)
        {
            std::uint64_t uOffset = uStart;
            // Goes on while a whole size word still fits in front of uEnd.
            while (uOffset + 4 <= uEnd)
            {
                const std::uint64_t uSize = bytes.word(uOffset);
                uOffset += 4;
                // Compared by subtraction, which cannot wrap because the loop condition keeps
                // uOffset at or below uEnd.
                if (uSize > uEnd - uOffset)
                    return false;
                const char *pEntry = reinterpret_cast<const char *>(bytes.bytes(uOffset, uSize));
                // Built from a pointer pair, so the NUL between key and value stays inside the
                // string.
                const std::string entry(pEntry, pEntry + uSize);
                const std::size_t uKeyEnd = entry.find('\0');
                // An entry without a NUL has no key that could be compared and is passed over. The
                // first orientation entry found decides the result.
                if (uKeyEnd != std::string::npos && entry.compare(0, uKeyEnd, kOrientationKey) == 0)
                {
                    // "S=r,T=u" and its other spellings: the T component decides.
                    std::string value = entry.substr(uKeyEnd + 1);
                    // Drops the closing NUL and what follows it; a value without one is kept
                    // whole.
                    value = value.substr(0, value.find('\0'));
                    // The added commas let one search find T at the start, in the middle or at the
                    // end, and as a complete component: ",S=r,T=u," matches, while a value of
                    // "T=up" does not.
                    return ("," + value + ",").find(",T=u,") != std::string::npos;
                }
                // The size word excludes the padding, so a size of 23 moves on by 24. The step may
                // land beyond uEnd, which ends the loop.
                uOffset += (uSize + 3) / 4 * 4;
            }
            return false;
        }

        // Compares the five format words of the file, in header order, with one row. RGBA 8888 and
        // BGRA 8888 share their internal format and differ in glFormat, so no single word is
        // enough.
        bool matches(const KTXFormat &f, const std::uint32_t gl[5])
        {
            // Accepting RGBA4 for 5551 cannot confuse it with RGBA 4444, since glType still has to
            // be 0x8034 rather than 0x8033.
            const bool bInternal = gl[3] == f.glInternalFormat || (f.eType == ePT_OGL_RGBA_5551 && gl[3] == kGL_RGBA4);
            return gl[0] == f.glType && gl[1] == f.glTypeSize && gl[2] == f.glFormat && bInternal &&
                   gl[4] == f.glBaseInternalFormat;
        }

        // Null means that the type cannot be written; CheckSaveKTX turns that into an exception.
        const KTXFormat *formatOfType(PixelType eType)
        {
            for (const KTXFormat &f : kKTXFormats)
                if (f.eType == eType)
                    return &f;
            return nullptr;
        }

        // Rows of minimum blocks of one MIP level.
        struct KTXLevel
        {
            std::uint64_t uRows;
            // Bytes of texels in one row, as held in memory.
            std::uint64_t uRowBytes;
            // Bytes of the same row in the file, rounded up to a multiple of 4.
            std::uint64_t uPaddedRow;

            // LoadKTX and SaveKTX both take their row sizes from here, which keeps the two layouts
            // the same.
            KTXLevel(PixelType eType, unsigned int uBitsPerPixel, unsigned int uWidth, unsigned int uHeight,
                     unsigned int uLevel)
            {
                unsigned int uBlockW, uBlockH;
                YOLTextureUtilities::getFormatMinDims(eType, uBlockW, uBlockH);
                // A level never gets narrower than one texel: a width of 5 gives 5, 2, 1 and then
                // 1 again. The test against 32 comes first because shifting a 32-bit number by 32
                // or more is undefined.
                const std::uint64_t uLevelW = uLevel < 32 && (uWidth >> uLevel) ? uWidth >> uLevel : 1;
                const std::uint64_t uLevelH = uLevel < 32 && (uHeight >> uLevel) ? uHeight >> uLevel : 1;
                // At 4 bits per texel, a 4x4 block takes 4 * 4 * 4 / 8 = 8 bytes.
                const std::uint64_t uBlockBytes = std::uint64_t(uBitsPerPixel) * uBlockW * uBlockH / 8;
                // Blocks that are partly covered count as whole ones, in height here and in width
                // below.
                uRows = (uLevelH + uBlockH - 1) / uBlockH;
                uRowBytes = uBlockBytes * ((uLevelW + uBlockW - 1) / uBlockW);
                // RGB 888 at a width of 5 has rows of 15 bytes, padded to 16.
                uPaddedRow = (uRowBytes + 3) / 4 * 4;
            }
        };

    } // namespace

    // Fills header while it reads, so an exception can leave it partly updated; data is replaced
    // at the very end. Returns the bytes of the texels in memory, without row padding and size
    // words.
    unsigned int LoadKTX(CYOLTextureHeader &header, CYOLTextureData &data, SafeArray<std::uint8_t> file)
    {
        const CFileBytes bytes(file.data, file.count, kTooSmall);
        const bool bIdentifier =
            bytes.holds(0, sizeof(kIdentifier)) &&
            std::memcmp(bytes.bytes(0, sizeof(kIdentifier)), kIdentifier, sizeof(kIdentifier)) == 0;
        // A short file that does not start with the identifier is reported for that; one too short
        // even for the identifier, or with the right one, goes on to the range request below.
        if (!bytes.holds(0, kHeaderBytes) && bytes.holds(0, sizeof(kIdentifier)) && !bIdentifier)
            throw YOLFileException(kTooSmall, kNoIdentifier);
        // Called for its range check alone, ahead of the reads of header fields; the returned
        // pointer is not needed.
        bytes.bytes(0, kHeaderBytes);
        if (!bIdentifier)
            throw YOLFileException("KTX identifier string not found or incorrect.", kNoIdentifier);
        if (bytes.word(12) != kEndianness)
            throw YOLFileException("KTX is big endian. Endian conversion currently unsupported.",
                                   "has the endianness word " + hexText(bytes.word(12)) + " where " +
                                       hexText(kEndianness) + " is read");

        header.setWidth(bytes.word(36));
        header.setHeight(bytes.word(40));
        const std::uint32_t uFaces = bytes.word(52);
        // numberOfMipmapLevels 0 asks the reader to build the chain; the file holds the top level only.
        const std::uint32_t uLevels = bytes.word(56) ? bytes.word(56) : 1;
        // The library counts the levels below the top one, so 4 levels in the file become 3.
        // uLevels is at least 1 here, which keeps the subtraction from wrapping.
        header.setMipMapCount(uLevels - 1);
        // Six faces make a cube map; the count itself is passed on as the number of surfaces.
        header.setCubeMap(uFaces == 6);
        header.setNumSurfaces(uFaces);

        // Bytes 16 to 32 in the field order of KTXFormat, as matches expects.
        const std::uint32_t gl[5] = {bytes.word(16), bytes.word(20), bytes.word(24), bytes.word(28), bytes.word(32)};
        const KTXFormat *pFormat = nullptr;
        for (const KTXFormat &f : kKTXFormats)
        {
            if (matches(f, gl))
            {
                pFormat = &f;
                break;
            }
        }
        if (!pFormat)
            throw YOLFileException("This KTX describes a format unknown to YOLTexLib.",
                                   "names glType " + hexText(gl[0]) + ", glFormat " + hexText(gl[2]) +
                                       " and glInternalFormat " + hexText(gl[3]));
        header.setPixelType(pFormat->eType);

        const std::uint32_t uKeyValueBytes = bytes.word(60);
        // Must come before the walk over the key/value data, which takes uDataStart as the end of
        // what it may read.
        if (!bytes.holds(kHeaderBytes, uKeyValueBytes))
            throw YOLFileException(kTooSmall, "declares " + std::to_string(uKeyValueBytes) +
                                                  " bytes of key/value data but ends at byte " +
                                                  std::to_string(bytes.size()));
        // Added in 64 bits, since the size is a full 32-bit value from the file and could wrap the
        // sum.
        const std::uint64_t uDataStart = std::uint64_t(kHeaderBytes) + uKeyValueBytes;
        header.setFlipped(storedBottomUp(bytes, kHeaderBytes, uDataStart));
        // Needs the size, levels, surfaces and pixel type set above, because the byte count
        // follows from them.
        const unsigned int uTotal = checkFileTexture(header, "faces");
        // Every level takes its 4-byte imageSize, and padded rows hold at least the texels.
        bytes.bytes(uDataStart, std::uint64_t(uLevels) * 4 + uTotal);
        // Allocated after the check above, so a file too short for its declared size fails before
        // the memory is taken.
        CYOLTextureData texels(uTotal);

        const YOLTextureUtilities *pUtil = YOLTextureUtilities::getPointer();
        const unsigned int uBits = header.getBitsPerPixel();
        std::uint64_t uOffset = uDataStart;
        for (unsigned int uLevel = 0; uLevel < uLevels; ++uLevel)
        {
            const KTXLevel level(pFormat->eType, uBits, header.getWidth(), header.getHeight(), uLevel);
            const unsigned int uLength = pUtil->GetMipDataLength(header, nullptr, uLevel, 0);
            // The rows copied below must fill the library's slot for this level exactly; if they
            // took more bytes than that, the copy would run into the texels behind it.
            if (level.uRows * level.uRowBytes != uLength)
                throw YOLFileException(kLevelNotHeld, "has level " + std::to_string(uLevel) + " of " +
                                                          std::to_string(level.uRows * level.uRowBytes) +
                                                          " bytes where the library holds " + std::to_string(uLength));
            // imageSize: the padded rows of one face of the level.
            const std::uint32_t uImageSize = bytes.word(uOffset);
            // The size covers one face even in a cube map. RGB 888 at 5x3 must declare 3 * 16 = 48
            // bytes, although its texels take 45.
            if (uImageSize != level.uRows * level.uPaddedRow)
                throw YOLFileException(kImageSizeWrong, "declares " + std::to_string(uImageSize) + " bytes for level " +
                                                            std::to_string(uLevel) + " where its rows take " +
                                                            std::to_string(level.uRows * level.uPaddedRow));
            uOffset += 4;
            for (unsigned int uFace = 0; uFace < uFaces; ++uFace)
            {
                // The place in memory is looked up for each level and face, so the order of the
                // file need not be the order in memory.
                std::uint8_t *pDst = texels.getData() + pUtil->findStartMipDataOffset(header, uLevel, uFace);
                for (std::uint64_t r = 0; r < level.uRows; ++r)
                {
                    // The padded row is requested but just its texels are copied, so the padding
                    // has to be present in the file too. With 15-byte rows the destination then
                    // moves by 15 and the file offset by 16.
                    std::memcpy(pDst, bytes.bytes(uOffset, level.uPaddedRow), level.uRowBytes);
                    pDst += level.uRowBytes;
                    uOffset += level.uPaddedRow;
                }
            }
        }
        data = texels;
        return uTotal;
    }

    // Throws unless SaveKTX can write a texture with this header; looks at no texel data and
    // touches no file.
    void CheckSaveKTX(const CYOLTextureHeader &header)
    {
        if (!formatOfType(header.getPixelType()))
            throw YOLException(kNotSupported);
        if (header.isVolume())
            throw YOLException("Volume textures not yet supported for KTX format.");
        // Several surfaces are written only as a whole cube map, never cut to the first surface.
        if (header.getNumSurfaces() != (header.isCubeMap() ? 6u : 1u))
            throw YOLException(kNotSupported);
    }

    // Writes header, orientation entry and levels, in an order and with row sizes that LoadKTX
    // reads back. Returns the size of the file in bytes.
    unsigned int SaveKTX(const CYOLTextureHeader &header, const CYOLTextureData &data, const CYOLTString &path)
    {
        // Ensures that the row looked up next is not null.
        CheckSaveKTX(header);
        const KTXFormat *pFormat = formatOfType(header.getPixelType());
        const unsigned int uFaces = header.isCubeMap() ? 6 : 1;
        // Refuses data shorter than the header describes, before the file is opened.
        if (std::uint64_t(header.getSurfaceSize()) * uFaces > data.getDataSize())
            throw YOLException(kNothingWritten);

        const unsigned int uLevels = header.getMipMapCount() + 1;
        // Built ahead of the header, whose last word is the size of this entry.
        const std::vector<std::uint8_t> keyValues = orientationEntry(header.isFlipped());
        std::uint8_t head[kHeaderBytes] = {};
        std::memcpy(head, kIdentifier, sizeof(kIdentifier));
        // Thirteen words after the 12-byte identifier fill the header exactly: 12 + 13 * 4 = 64.
        // Their order gives the offsets at which LoadKTX reads them, from the endianness at 12 to
        // the key/value size at 60.
        const std::uint32_t words[13] = {kEndianness,
                                         pFormat->glType,
                                         pFormat->glTypeSize,
                                         pFormat->glFormat,
                                         pFormat->glInternalFormat,
                                         pFormat->glBaseInternalFormat,
                                         header.getWidth(),
                                         header.getHeight(),
                                         0,
                                         0,
                                         uFaces,
                                         uLevels,
                                         static_cast<std::uint32_t>(keyValues.size())};
        for (unsigned int i = 0; i < 13; ++i)
            putLE32(head + 12 + 4 * i, words[i]);

        CTextureFileOutput file(path.c_str(), "Couldn't open file for writing.", kNothingWritten);
        file.write(head, kHeaderBytes);
        file.write(keyValues.data(), keyValues.size());
        // 64 + 28 = 92 bytes stand before the first level.
        std::uint64_t uWritten = kHeaderBytes + keyValues.size();

        const YOLTextureUtilities *pUtil = YOLTextureUtilities::getPointer();
        const unsigned int uBits = header.getBitsPerPixel();
        const std::uint8_t kPadding[3] = {0, 0, 0};
        for (unsigned int uLevel = 0; uLevel < uLevels; ++uLevel)
        {
            const KTXLevel level(pFormat->eType, uBits, header.getWidth(), header.getHeight(), uLevel);
            // Checks in debug builds that the rows read below are exactly the library's level;
            // with NDEBUG defined it is gone.
            assert(level.uRows * level.uRowBytes == pUtil->GetMipDataLength(header, nullptr, uLevel, 0));
            std::uint8_t imageSize[4];
            // Size of one face with its padding, the value that LoadKTX recomputes and compares.
            putLE32(imageSize, static_cast<std::uint32_t>(level.uPaddedRow * level.uRows));
            file.write(imageSize, 4);
            uWritten += 4;
            for (unsigned int uFace = 0; uFace < uFaces; ++uFace)
            {
                const std::uint8_t *pSrc = data.getData() + pUtil->findStartMipDataOffset(header, uLevel, uFace);
                for (std::uint64_t r = 0; r < level.uRows; ++r)
                {
                    file.write(pSrc, level.uRowBytes);
                    // Rounding up to 4 adds at most 3 bytes, so kPadding is long enough; the
                    // length is 0 when the row already ends on a multiple of 4.
                    file.write(kPadding, level.uPaddedRow - level.uRowBytes);
                    uWritten += level.uPaddedRow;
                    // Moves by the unpadded row, since the texels in memory have no padding.
                    pSrc += level.uRowBytes;
                }
            }
        }
        // Reached once the last row is written; an exception before that skips the commit.
        file.commit();
        return static_cast<unsigned int>(uWritten);
    }

} // namespace yoltexlib
