// NGT texture file: a square, single-surface YOLTC 4 bpp texture without alpha behind a 32-byte header.
#include <cstdio>
#include <string>

#include "TextureCheck.h"
#include "YOLFileBytes.h"
#include "YOLTextureFile.h"
#include "YOLTextureFileOutput.h"

namespace yoltexlib
{

    namespace
    {

        // Converts between a file image of 32 header bytes plus texels and the pair
        // CYOLTextureHeader and CYOLTextureData. Loading tests the header fields one after
        // another, builds a header from them, has checkFileTexture work out the data size, and
        // hands over both results at the end. Saving puts CheckSaveNGT in front, then sends eight
        // little-endian words and the texels through CTextureFileOutput. Both directions must
        // agree on the byte positions: sides at 4 and 8, levels at 12, format at 20, data size at
        // 24, target at 28.
        const char *const kSizeIncorrect = "NGT data size incorrect.";
        const char *const kTooSmall = "NGT file too small, may be corrupt.";
        const char *const kTypeUnrecognised = "NGT type unrecognised.";
        const char *const kMustBeSquare = "Texture must be square for NGT format.";
        const unsigned int kHeaderBytes = 32;
        const std::uint32_t kGL_RGB_YOLTC4 = 0x8C00;
        const std::uint32_t kGL_RGBA_YOLTC4 = 0x8C02;
        const std::uint32_t kGL_TEXTURE_2D = 0x0DE1;

    } // namespace

    // A file refused by one of the checks leaves header and data as they were, because both are
    // assigned after the last check.
    int LoadNGT(CYOLTextureHeader &header, CYOLTextureData &data, SafeArray<std::uint8_t> &file)
    {
        const CFileBytes bytes(file.data, file.count, kTooSmall);
        if (bytes.word(0) != 1)
            throw YOLFileException("Unrecognised version of NGT.",
                                   "declares version " + std::to_string(bytes.word(0)) + " where 1 is read");
        // The result is not used: the call asks for the whole header as one range before the later
        // words are read.
        bytes.bytes(0, kHeaderBytes);
        const std::uint32_t uFormat = bytes.word(20);
        if (uFormat != kGL_RGB_YOLTC4 && uFormat != kGL_RGBA_YOLTC4)
            throw YOLFileException("Format of NGT unrecognised.",
                                   "names the format " + hexText(uFormat) + " where 0x8C00 or 0x8C02 is read");
        if (bytes.word(16) != 0)
            throw YOLFileException(kTypeUnrecognised, "has " + hexText(bytes.word(16)) + " at byte 16 where 0 is read");
        if (bytes.word(28) != kGL_TEXTURE_2D)
            throw YOLFileException(kTypeUnrecognised,
                                   "names the texture target " + hexText(bytes.word(28)) + " where 0xDE1 (2D) is read");

        // Word 3 counts the levels with the top one.
        if (bytes.word(12) == 0)
            throw YOLFileException(kTextureEmpty, "declares 0 levels");
        // The file counts all levels, the header only those below the top one, so 8 levels become
        // a MIP count of 7. A count of 0 would wrap to 0xFFFFFFFF here, hence the test above.
        const CYOLTextureHeader loaded(bytes.word(4), bytes.word(8), bytes.word(12) - 1, 1, false, false, false, false,
                                       false, false, false, ePT_OGL_YOLTC4, 0.0f);
        const std::uint32_t uDataSize = bytes.word(24);
        // A side of 0 passes over this test and is left to checkFileTexture.
        if (loaded.getWidth() != loaded.getHeight() && loaded.getWidth() != 0 && loaded.getHeight() != 0)
            throw YOLFileException(kMustBeSquare, "declares " + std::to_string(loaded.getWidth()) + " x " +
                                                      std::to_string(loaded.getHeight()) + " texels");
        // The size is worked out from sides, levels and pixel type, then held against the declared
        // one. At 4 bits a texel, 64 x 64 in one level takes 2048 bytes.
        const unsigned int uSize = checkFileTexture(loaded);
        if (uSize != uDataSize)
            throw YOLFileException(
                kSizeIncorrect, "declares " + std::to_string(uDataSize) + " data bytes where its " +
                                    std::to_string(loaded.getWidth()) + " x " + std::to_string(loaded.getHeight()) +
                                    " texels in " + std::to_string(bytes.word(12)) +
                                    (bytes.word(12) == 1 ? " level take " : " levels take ") + std::to_string(uSize));
        CYOLTextureData texels(bytes.bytes(kHeaderBytes, uDataSize), uDataSize);
        header = loaded;
        data = texels;
        // This is the version the header constructor sets, 2, and not the 1 found in the file's
        // first word.
        return static_cast<int>(header.getOriginalVersionNumber());
    }

    // Throws at the first property the format cannot hold and converts nothing. Either YOLTC 4 bpp
    // pixel type passes, but the file does not record which one it was: LoadNGT gives back
    // ePT_OGL_YOLTC4.
    void CheckSaveNGT(const CYOLTextureHeader &header)
    {
        if (header.getPixelType() != ePT_OGL_YOLTC4 && header.getPixelType() != ePT_YOLTC4)
            throw YOLException("Format needs to be YOLTC 4bpp for NOKIA .NGT format.");
        if (header.getNumSurfaces() != 1)
            throw YOLException("Surface count needs to be 1 for NOKIA .NGT format.");
        if (header.getWidth() != header.getHeight())
            throw YOLException(kMustBeSquare);
        if (header.hasAlpha())
            throw YOLException("Only textures without an alpha channel may be used as NOKIA .ngt textures.");
    }

    // The declared size comes from the header and the texels from data, so the two must match for
    // LoadNGT to accept the result. Returns the bytes written, header included.
    unsigned int SaveNGT(const CYOLTextureHeader &header, const CYOLTextureData &data, const CYOLTString &path)
    {
        CheckSaveNGT(header);
        // The width stands for both sides because CheckSaveNGT has refused unequal ones. A MIP
        // count of 0 is stored as 1 level.
        const std::uint32_t words[8] = {1, header.getWidth(), header.getWidth(),       header.getMipMapCount() + 1,
                                        0, kGL_RGB_YOLTC4,    header.getSurfaceSize(), kGL_TEXTURE_2D};
        std::uint8_t head[kHeaderBytes];
        // Word i lands at byte 4 * i, so the surface size, word 6, is at byte 24 where LoadNGT
        // looks for it.
        for (unsigned int i = 0; i < 8; ++i)
            putLE32(head + 4 * i, words[i]);

        CTextureFileOutput file(path.c_str(), "Couldn't open file for writing.", "No data was written to the file.");
        file.write(head, kHeaderBytes);
        file.write(data.getData(), data.getDataSize());
        file.commit();
        return kHeaderBytes + data.getDataSize();
    }

} // namespace yoltexlib
