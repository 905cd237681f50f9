// YOL texture file: header versions 1 to 3 read, version 2 written, followed by the raw texel data.
#include <cstdio>
#include <cstring>

#include "TextureCheck.h"
#include "YOLFileBytes.h"
#include "YOLTextureFile.h"
#include "YOLTextureFileOutput.h"
#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    namespace
    {

        // Translates YOL headers between bytes and CYOLTextureHeader, and loads and saves whole
        // files around that. The first word gives the version, which decides the header's length
        // and the place of each field. LoadYOL secures the header's bytes before the parser reads
        // them through a bare pointer, then sizes the texel data from the parsed result. Saving
        // goes through writeToPointer, which produces version 2 whatever version was loaded.
        const char *const kCannotRead = "Could not read YOL header.";

        // The marks sit in different places: this one is word 11 of a version 2 header, the other
        // is word 0 of version 3. Stored little-endian, the low byte 0x59 comes first.
        const std::uint32_t kMagicV2 = 0x214C4F59u; // "YOL!"
        const std::uint32_t kMagicV3 = 0x034C4F59u; // "YOL" then 3

        // Flag word: pixel type in bits 0-7 (versions 1 and 2), flags above.
        const std::uint32_t kFlagHasMips = 0x100;
        const std::uint32_t kFlagTwiddled = 0x200;
        const std::uint32_t kFlagNormalMap = 0x400;
        const std::uint32_t kFlagBordered = 0x800;
        const std::uint32_t kFlagCubeMap = 0x1000;
        const std::uint32_t kFlagFalseMips = 0x2000;
        const std::uint32_t kFlagVolume = 0x4000;
        const std::uint32_t kFlagAlpha = 0x8000;
        // Read back from version 2 alone; a header parsed from version 1 or 3 keeps the flag
        // false.
        const std::uint32_t kFlagFlipped = 0x10000;

        // File version told by the first word; throws for anything else.
        int versionOfFirstWord(std::uint32_t uWord0)
        {
            // Versions 1 and 2 begin with their own header size in bytes, version 3 with its mark.
            switch (uWord0)
            {
                case 44: return 1;
                case 52: return 2;
                case kMagicV3: return 3;
                default: throw YOLException(kCannotRead);
            }
        }

        // The same for a file, with the reason.
        int versionOfFile(const CFileBytes &bytes)
        {
            const std::uint32_t uWord0 = bytes.word(0);
            // InitFromPointer shares the switch but knows of no file, so the plain exception is
            // replaced here by one that also reports the word found.
            try
            {
                return versionOfFirstWord(uWord0);
            }
            catch (const YOLException &)
            {
                throw YOLFileException(kCannotRead,
                                       "does not begin with a YOL header: its first word is " + hexText(uWord0));
            }
        }

    } // namespace

    CYOLTextureHeader::CYOLTextureHeader(const unsigned char *pFileImage) : CYOLTextureHeader()
    {
        InitFromPointer(pFileImage);
    }

    // No length is passed, so the caller must make sure that the version's full header can be
    // read. A throw leaves this object unchanged, as parsing fills a separate one.
    void CYOLTextureHeader::InitFromPointer(const unsigned char *pFileImage)
    {
        const auto word = [pFileImage](unsigned int uIndex) { return getLE32(pFileImage + 4 * uIndex); };
        const int iVersion = versionOfFirstWord(word(0));
        // Word 11 starts at byte 44, just past the end of a version 1 header, so it may be read
        // only once the version is known to be 2.
        if (iVersion == 2 && word(11) != kMagicV2)
            throw YOLException("Not a YOL texture.");

        // Fields that a version does not carry keep the blank header's values.
        CYOLTextureHeader parsed;
        std::uint32_t uFlags;
        if (iVersion == 3)
        {
            // The step through a signed type lets 0xFFFFFFFF arrive as -1, the pixel type of a
            // blank header.
            parsed.m_ePixelType = static_cast<PixelType>(static_cast<std::int32_t>(word(1)));
            parsed.m_uHeight = word(2);
            parsed.m_uWidth = word(3);
            parsed.m_uMipMapCount = word(4);
            parsed.m_uNumSurfaces = word(5);
            uFlags = word(6);
            const std::uint32_t uScaleBits = word(7);
            // The word holds the float's bit pattern, so it is copied and not converted:
            // 0x3F800000 becomes 1.0.
            std::memcpy(&parsed.m_fNormalMap, &uScaleBits, sizeof(float));
            parsed.m_bAlpha = (uFlags & kFlagAlpha) != 0;
        }
        else
        {
            parsed.m_uHeight = word(1);
            parsed.m_uWidth = word(2);
            parsed.m_uMipMapCount = word(3);
            uFlags = word(4);
            parsed.m_ePixelType = static_cast<PixelType>(uFlags & 0xFF);
            // These versions have one bit for the normal map and no room for its scale. A scale of
            // 2.5 saved by writeToPointer therefore comes back as 1.0.
            parsed.m_fNormalMap = (uFlags & kFlagNormalMap) ? 1.0f : 0.0f;
            parsed.m_uNumSurfaces = 1;
            if (iVersion == 2)
            {
                parsed.m_bAlpha = (uFlags & kFlagAlpha) != 0;
                parsed.m_bFlipped = (uFlags & kFlagFlipped) != 0;
                parsed.m_uNumSurfaces = word(12);
                // A version 2 count of 0 is filled in from the cube map flag, giving 6 surfaces or
                // 1.
                if (parsed.m_uNumSurfaces == 0)
                    parsed.m_uNumSurfaces = (uFlags & kFlagCubeMap) ? 6 : 1;
            }
        }
        parsed.m_bTwiddled = (uFlags & kFlagTwiddled) != 0;
        // The border flag counts only for YOLTC pixel types, so this must come after the pixel
        // type is set in either branch.
        parsed.m_bBordered = (uFlags & kFlagBordered) != 0 && YOLTextureUtilities::isYOLTC(parsed.m_ePixelType);
        parsed.m_bCubeMap = (uFlags & kFlagCubeMap) != 0;
        parsed.m_bFalseMips = (uFlags & kFlagFalseMips) != 0;
        parsed.m_bVolume = (uFlags & kFlagVolume) != 0;
        parsed.m_uFileVersion = static_cast<unsigned int>(iVersion);
        *this = parsed;
    }

    // Chooses the channel masks by pixel type; type 2, for example, has 5, 6 and 5 bits and no
    // alpha. InitFromPointer does not read the masks back.
    void CYOLTextureHeader::DoBitMasks(YOL_Texture_Header &record, bool bAlpha) const
    {
        struct Masks
        {
            std::uint32_t r, g, b, a;
        };
        // Types without a usable alpha mask store a plain 1 or 0 here to tell whether alpha is
        // present.
        const std::uint32_t uAlpha = bAlpha ? 1 : 0;
        Masks m;
        switch (m_ePixelType)
        {
            case 0: m = {0x0F00, 0x00F0, 0x000F, 0xF000}; break;
            case 1: m = {0x7C00, 0x03E0, 0x001F, 0x8000}; break;
            case 2:
            case 19: m = {0xF800, 0x07E0, 0x001F, 0}; break;
            case 3:
            case 20: m = {0x7C00, 0x03E0, 0x001F, 0}; break;
            case 4:
            case 21: m = {0xFF0000, 0xFF00, 0xFF, 0}; break;
            case 5: m = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}; break;
            case 6: m = {0xE0, 0x1C, 0x03, 0xFF00}; break;
            case 7:
            case 22: m = {0xFF, 0xFF, 0xFF, 0}; break;
            case 8:
            case 23: m = {0xFF, 0xFF, 0xFF, 0xFF00}; break;
            case 9: m = {0xFF, 0xFF, 0xFF, 0xFF}; break;
            case 10:
            case 16: m = {0xF000, 0x0F00, 0x00F0, 0x000F}; break;
            case 11: m = {0x0F00, 0xF000, 0x000F, 0x00F0}; break;
            case 12:
            case 13:
            case 24:
            case 25: m = {0, 0, 0, uAlpha}; break;
            case 17: m = {0xF800, 0x07C0, 0x003E, 0x0001}; break;
            case 18: m = {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}; break;
            case 26: m = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}; break;
            default: m = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, uAlpha}; break;
        }
        record.dwRBitMask = m.r;
        record.dwGBitMask = m.g;
        record.dwBBitMask = m.b;
        record.dwAlphaBitMask = m.a;
    }

    // Needs room for 52 bytes at pOut. The size and bit count queries can throw, and they run
    // before the first byte is stored.
    unsigned int CYOLTextureHeader::writeToPointer(unsigned char *pOut) const
    {
        YOL_Texture_Header record;
        record.dwHeaderSize = 52;
        record.dwHeight = m_uHeight;
        record.dwWidth = m_uWidth;
        record.dwMipMapCount = m_uMipMapCount;
        // The mask keeps the pixel type out of the flag bits: -1 would otherwise set every one of
        // them.
        std::uint32_t uFlags = static_cast<std::uint32_t>(m_ePixelType) & 0xFF;
        // The bit follows from the count. InitFromPointer ignores it and goes by the count word.
        if (m_uMipMapCount != 0)
            uFlags |= kFlagHasMips;
        if (m_bTwiddled)
            uFlags |= kFlagTwiddled;
        if (m_fNormalMap != 0.0f)
            uFlags |= kFlagNormalMap;
        if (m_bBordered)
            uFlags |= kFlagBordered;
        if (m_bCubeMap)
            uFlags |= kFlagCubeMap;
        if (m_bFalseMips)
            uFlags |= kFlagFalseMips;
        if (m_bVolume)
            uFlags |= kFlagVolume;
        if (m_bAlpha)
            uFlags |= kFlagAlpha;
        if (m_bFlipped)
            uFlags |= kFlagFlipped;
        record.dwpfFlags = uFlags;
        DoBitMasks(record, m_bAlpha);
        record.dwYOL = kMagicV2;
        record.dwNumSurfs = m_uNumSurfaces;
        // This is the size of one surface with its MIP levels, not of the whole texture: six
        // surfaces of 2048 bytes store 2048.
        record.dwDataSize = getSurfaceSize();
        record.dwBitCount = getBitsPerPixel();

        // The array fixes the order in the file, so the record's own layout and the machine's byte
        // order have no effect. The mark, element 11, lands at byte 44.
        const std::uint32_t words[13] = {
            record.dwHeaderSize,   record.dwHeight,   record.dwWidth,    record.dwMipMapCount, record.dwpfFlags,
            record.dwDataSize,     record.dwBitCount, record.dwRBitMask, record.dwGBitMask,    record.dwBBitMask,
            record.dwAlphaBitMask, record.dwYOL,      record.dwNumSurfs};
        for (unsigned int i = 0; i < 13; ++i)
            putLE32(pOut + 4 * i, words[i]);
        return 52;
    }

    // A failed write is not thrown but shows as a result below 52.
    unsigned int CYOLTextureHeader::writeToFile(FILE *pFile) const
    {
        unsigned char bytes[52];
        writeToPointer(bytes);
        return static_cast<unsigned int>(std::fwrite(bytes, 1, sizeof(bytes), pFile));
    }

    int LoadYOL(CYOLTextureHeader &header, CYOLTextureData &data, SafeArray<std::uint8_t> &file)
    {
        const CFileBytes bytes(file.data, file.count, kCannotRead);
        const int iVersion = versionOfFile(bytes);
        const unsigned int uHeaderSize = CYOLTextureHeader::getFileHeaderSize(iVersion);
        const std::uint8_t *pHeader = bytes.bytes(0, uHeaderSize);
        // InitFromPointer makes the same test; making it first gives the caller a YOLFileException
        // with the reason.
        if (iVersion == 2 && getLE32(pHeader + 44) != kMagicV2)
            throw YOLFileException("Not a YOL texture.", "lacks the mark \"YOL!\" at byte 44");
        CYOLTextureHeader parsed(pHeader);
        const unsigned int uDataSize = checkFileTexture(parsed);
        // Texels begin right after the header, at byte 44, 52 or 32 by version. They are taken
        // before header and data are assigned, so a refused file changes neither.
        CYOLTextureData loaded(bytes.bytes(uHeaderSize, uDataSize, kTextureDataTooSmall), uDataSize);
        header = parsed;
        data = loaded;
        return iVersion;
    }

    unsigned int SaveYOL(const CYOLTextureHeader &header, const CYOLTextureData &data, const CYOLTString &path)
    {
        unsigned char bytes[52];
        // Filling the header before the file is opened means that a header which cannot be sized
        // throws before any output is begun.
        const unsigned int uHeader = header.writeToPointer(bytes);
        CTextureFileOutput file(path.c_str(), kYOLCannotOpenToWrite, kYOLCannotWrite);
        file.write(bytes, uHeader);
        file.write(data.getData(), data.getDataSize());
        file.commit();
        return uHeader + data.getDataSize();
    }

    unsigned int SaveYOL(const CYOLTexture &texture, const CYOLTString &path)
    {
        return SaveYOL(texture.getHeader(), texture.getData(), path);
    }

} // namespace yoltexlib
