// DDS texture file: 2D textures and cube maps with MIP chains, uncompressed 16/24/32-bit layouts and
// the DXT, ETC and YOLTC FourCC formats.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "PixelFormat.h"
#include "YOLFileBytes.h"
#include "YOLTextureFile.h"
#include "YOLTextureFileOutput.h"
#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    namespace
    {

        const char *const kTooSmall = "DDS file is too small - it may be corrupt or not a real DDS.";
        const char *const kSizeMismatch = "Data size from DDS header doesn't match the amount of data in the file.";
        const char *const kCannotWriteFormat = "Cannot write textures of this format to a DDS file";
        const char *const kCannotWrite = "Cannot write file";
        const char *const kNoMagic = "does not begin with \"DDS \"";

        const unsigned int kHeaderBytes = 128; // "DDS " and the 124-byte header

        // Header flags.
        const std::uint32_t kDDSD_CAPS = 0x1;
        const std::uint32_t kDDSD_HEIGHT = 0x2;
        const std::uint32_t kDDSD_WIDTH = 0x4;
        const std::uint32_t kDDSD_PITCH = 0x8;
        const std::uint32_t kDDSD_PIXELFORMAT = 0x1000;
        const std::uint32_t kDDSD_MIPMAPCOUNT = 0x20000;
        const std::uint32_t kDDSD_DEPTH = 0x800000;
        // Pixel-format flags.
        const std::uint32_t kDDPF_ALPHAPIXELS = 0x1;
        const std::uint32_t kDDPF_FOURCC = 0x4;
        const std::uint32_t kDDPF_RGB = 0x40;
        // Capabilities.
        const std::uint32_t kDDSCAPS_COMPLEX = 0x8;
        const std::uint32_t kDDSCAPS_TEXTURE = 0x1000;
        const std::uint32_t kDDSCAPS_MIPMAP = 0x400000;
        const std::uint32_t kDDSCAPS2_CUBEMAP = 0x200;
        const std::uint32_t kDDSCAPS2_ALLFACES = 0xFC00;

        // Cube faces in file order +X, -X, +Y, -Y, +Z, -Z: their capability bits and library surfaces.
        const std::uint32_t kFaceBits[6] = {0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000};
        // Indexed by the same f as kFaceBits: the first face of the file, +X, belongs to library
        // surface 2, and +Z at f = 4 to surface 0. LoadDDS and SaveDDS both go through this table,
        // so a cube map that is saved and loaded again keeps its faces in place.
        const unsigned int kFaceSurfaces[6] = {2, 3, 4, 5, 0, 1};

        // One pixel format of the file, and the pixel type it stands for.
        struct DDSFormat
        {
            PixelType eType;
            // Written unchanged to the file at byte 80, and compared as a whole with kDDPF_FOURCC
            // in rgbType to pass over the FourCC rows.
            std::uint32_t uFlags;
            // Four characters and the NUL of the literal; SaveDDS copies the first four.
            char fourCC[5];
            // The masks are those of a texel read as a little-endian number. They are zero in the
            // FourCC rows, where the code alone names the format.
            std::uint32_t uBits, uRed, uGreen, uBlue, uAlpha;
        };

        // The uncompressed rows are matched in this order; all rows are read, all but DXT2 and DXT4 written.
        const DDSFormat kFormats[] = {
            {ePT_B4G4R4A4, 0x41, "", 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
            {ePT_A8R3G3B2, 0x41, "", 16, 0xE0, 0x1C, 0x03, 0xFF00},
            {ePT_A1R5G5B5, 0x41, "", 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
            {ePT_R5G6B5, 0x40, "", 16, 0xF800, 0x07E0, 0x001F, 0},
            {ePT_R5G5B5, 0x40, "", 16, 0x7C00, 0x03E0, 0x001F, 0},
            {ePT_R8G8B8, 0x40, "", 24, 0xFF0000, 0xFF00, 0xFF, 0},
            {ePT_A8R8G8B8, 0x41, "", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
            {ePT_YOLTC2, 0x4, "QTC2", 0, 0, 0, 0, 0},
            {ePT_YOLTC4, 0x4, "QTC4", 0, 0, 0, 0, 0},
            {ePT_DXT1, 0x4, "DXT1", 0, 0, 0, 0, 0},
            {ePT_DXT3, 0x4, "DXT3", 0, 0, 0, 0, 0},
            {ePT_DXT5, 0x4, "DXT5", 0, 0, 0, 0, 0},
            {ePT_ETC_RGB_4BPP, 0x4, "ETC0", 0, 0, 0, 0, 0},
        };

        // Gives the row to write for a pixel type, or null when the table has none. DXT2 and DXT4
        // give null, so a texture loaded with one of those types cannot be saved here.
        const DDSFormat *writtenFormat(PixelType eType)
        {
            for (const DDSFormat &f : kFormats)
                if (f.eType == eType)
                    return &f;
            return nullptr;
        }

        // The four characters of a FourCC code in quotes, a byte that is not printable as \xNN.
        std::string quotedFourCC(const std::uint8_t *p)
        {
            std::string text = "\"";
            for (int i = 0; i < 4; ++i)
            {
                // The quote and the backslash are escaped too, so the quoted text cannot be
                // mistaken for its own end or for an escape.
                if (p[i] >= 0x20 && p[i] < 0x7F && p[i] != '"' && p[i] != '\\')
                {
                    text += static_cast<char>(p[i]);
                }
                else
                {
                    // Four characters and a NUL are needed for one escape such as \x0A.
                    char acByte[8];
                    std::snprintf(acByte, sizeof(acByte), "\\x%02X", p[i]);
                    text += acByte;
                }
            }
            return text + "\"";
        }

        // Maps the code at p to a pixel type without using kFormats, because DXT2 and DXT4 are
        // read but have no row there. Two failures are told apart: an unknown prefix throws in the
        // last branch, a known prefix with an unread fourth character leaves ePT_NONE and throws
        // below.
        PixelType fourCCType(const std::uint8_t *p)
        {
            PixelType eType = ePT_NONE;
            // The fourth character is turned into a distance from ePT_DXT1, so the five DXT
            // enumerators must stay consecutive: "DXT3" gives ePT_DXT1 + 2. For the ETC prefix the
            // fourth character is not looked at.
            if (std::memcmp(p, "DXT", 3) == 0)
                eType = p[3] >= '1' && p[3] <= '5' ? static_cast<PixelType>(ePT_DXT1 + (p[3] - '1')) : ePT_NONE;
            else if (std::memcmp(p, "ETC", 3) == 0)
                eType = ePT_ETC_RGB_4BPP;
            else if (std::memcmp(p, "QTC", 3) == 0)
                eType = p[3] == '4' ? ePT_YOLTC4 : p[3] == '2' ? ePT_YOLTC2 : ePT_NONE;
            else
                throw YOLFileException("Unknown FourCC code discovered for format",
                                       "names the FourCC code " + quotedFourCC(p));
            // Reached with codes such as "DXT6" or "QTC3".
            if (eType == ePT_NONE)
                throw YOLFileException("Could not retrieve PixelFormat object.",
                                       "names the FourCC code " + quotedFourCC(p) + ", which is not read");
            return eType;
        }

        // Finds the uncompressed row whose bit count, alpha flag and masks agree with the file;
        // masks holds red, green, blue and alpha in that order. Throws with the layout spelled out
        // when no row fits.
        PixelType rgbType(std::uint32_t uFlags, std::uint32_t uBits, const std::uint32_t masks[4])
        {
            // The alpha flag is what separates A1R5G5B5 from R5G5B5, whose colour masks are the
            // same. When it is clear, the alpha mask of the file is ignored.
            const bool bAlpha = (uFlags & kDDPF_ALPHAPIXELS) != 0;
            for (const DDSFormat &f : kFormats)
            {
                if (f.uFlags == kDDPF_FOURCC || f.uBits != uBits)
                    continue;
                const bool bColours = masks[0] == f.uRed && masks[1] == f.uGreen && masks[2] == f.uBlue;
                // 24-bit texels have no room for alpha beside three 8-bit colours, so the colour
                // masks decide alone.
                if (uBits == 24)
                {
                    if (bColours) // alpha flag and mask not looked at
                        return f.eType;
                }
                else if (bAlpha == ((f.uFlags & kDDPF_ALPHAPIXELS) != 0) && (!bAlpha || masks[3] == f.uAlpha) &&
                         bColours)
                {
                    return f.eType;
                }
            }
            std::string reason = "has " + std::to_string(uBits) + "-bit texels with the masks " + hexText(masks[0]) +
                                 ", " + hexText(masks[1]) + ", " + hexText(masks[2]);
            // The reason names the part that ruled the layout out: the sole 32-bit row needs the
            // alpha flag, so 32-bit texels without it end up here even when their colour masks
            // fit.
            if (bAlpha)
                reason += " and alpha " + hexText(masks[3]);
            else if (uBits == 32)
                reason += " and no alpha flag";
            throw YOLFileException("Unsupported pixel format", reason + ": a layout that is not read");
        }

        // Bytes of one row of the top level, in whole minimum blocks.
        std::uint64_t packedRowBytes(const PixelFormat &format, unsigned int uWidth)
        {
            // Widened to 64 bits so that neither the rounding up nor the product can wrap for a
            // huge width taken from the header.
            const std::uint64_t uBlockW = format.getMinBlockWidth();
            // Rounds up to whole blocks. With blocks of 4x4 at 4 bits per texel, a width of 10
            // makes 3 blocks, and the row takes 3 * 4 * 4 * 4 / 8 = 24 bytes.
            const std::uint64_t uBlocks = (std::uint64_t(uWidth) + uBlockW - 1) / uBlockW;
            return uBlocks * uBlockW * format.getMinBlockHeight() * format.getBitsPerPixel() / 8;
        }

        // RGB 888 is stored blue first in the file; the library holds red first.
        void swapRedBlue(std::uint8_t *p, std::size_t uBytes)
        {
            // Expects texels packed without row padding. The swap undoes itself, so loading and
            // saving share it; a remainder of fewer than three bytes is left alone.
            for (std::size_t i = 0; i + 3 <= uBytes; i += 3)
                std::swap(p[i], p[i + 2]);
        }

    } // namespace

    // Checks the header field by field, then the exact file size, and copies the texels last.
    // Returns the bytes of the texture in memory, which for a cube map cover six faces even if the
    // file has fewer. On an exception from a check, header is left at its defaults and data is
    // untouched.
    unsigned int LoadDDS(CYOLTextureHeader &header, CYOLTextureData &data, SafeArray<std::uint8_t> &file)
    {
        header = CYOLTextureHeader();
        const CFileBytes bytes(file.data, file.count, kTooSmall);
        // The length is tested first, so the comparison never looks at bytes that a tiny file does
        // not have.
        const bool bMagic = bytes.holds(0, 4) && std::memcmp(bytes.bytes(0, 4), "DDS ", 4) == 0;
        // A file of 4 to 127 bytes that starts with something else is reported as lacking the
        // magic, which says more than its size does. A short file with the right magic goes on to
        // the range request below.
        if (!bytes.holds(0, kHeaderBytes) && bytes.holds(0, 4) && !bMagic)
            throw YOLFileException(kTooSmall, kNoMagic);
        // The whole header is requested before its fields are read; p also serves to reach the
        // FourCC bytes later.
        const std::uint8_t *p = bytes.bytes(0, kHeaderBytes);
        if (!bMagic)
            throw YOLFileException("Could not find \"DDS \" string at start of file", kNoMagic);
        // The declared size leaves out the four magic bytes: 4 + 124 = 128 = kHeaderBytes.
        if (bytes.word(4) != 124)
            throw YOLFileException("Header size is wrong", "declares a header of " + std::to_string(bytes.word(4)) +
                                                               " bytes where 124 are read");
        const std::uint32_t uFlags = bytes.word(8);
        // One of the four flags is enough to pass; the file is refused when all of them are clear.
        if ((uFlags & (kDDSD_CAPS | kDDSD_HEIGHT | kDDSD_WIDTH | kDDSD_PIXELFORMAT)) == 0)
            throw YOLFileException("Pixel format missing vital flags",
                                   "has the header flags " + hexText(uFlags) + ", none of 0x1, 0x2, 0x4 and 0x1000");
        if (uFlags & kDDSD_DEPTH)
            throw YOLFileException("Volume textures currently not supported",
                                   "is a volume texture (header flag 0x800000)");

        // Filled in place of the caller's header, which is replaced once the texels have been
        // copied.
        CYOLTextureHeader loaded;
        // A MIP count of 0 under the MIP-count flag reads as a single level.
        const std::uint32_t uLevels = bytes.word(28);
        // The file counts all levels, the library those below the top: 5 in the file becomes 4.
        // The test for 0 also keeps the unsigned subtraction from wrapping.
        loaded.setMipMapCount((uFlags & kDDSD_MIPMAPCOUNT) && uLevels > 0 ? uLevels - 1 : 0);

        if ((bytes.word(108) & kDDSCAPS_TEXTURE) == 0)
            throw YOLFileException("Invalid file header", "has the capabilities " + hexText(bytes.word(108)) +
                                                              ", without the texture capability 0x1000");
        const std::uint32_t uCaps2 = bytes.word(112);
        const bool bCube = (uCaps2 & kDDSCAPS2_CUBEMAP) != 0;
        loaded.setCubeMap(bCube);
        // Memory gets six surfaces for any cube map; how many of them the file holds is counted
        // further down.
        loaded.setNumSurfaces(bCube ? 6 : 1);

        const std::uint32_t uPFFlags = bytes.word(80);
        PixelType eType;
        // FourCC is tested first, so when both flags are set the code wins and the masks are not
        // read.
        if (uPFFlags & kDDPF_FOURCC)
        {
            eType = fourCCType(p + 84);
        }
        else
        {
            if ((uPFFlags & kDDPF_RGB) == 0)
                throw YOLFileException("Invalid pixel format: not RGB", "has the pixel-format flags " +
                                                                            hexText(uPFFlags) +
                                                                            ", neither a FourCC code nor RGB texels");
            // Red, green, blue, alpha: the order rgbType expects and SaveDDS writes.
            const std::uint32_t masks[4] = {bytes.word(92), bytes.word(96), bytes.word(100), bytes.word(104)};
            eType = rgbType(uPFFlags, bytes.word(88), masks);
        }
        loaded.setPixelType(eType);
        // Height comes before width in the file, at bytes 12 and 16.
        loaded.setWidth(bytes.word(16));
        loaded.setHeight(bytes.word(12));

        // Writers set the pitch flag on uncompressed data; only a stride other than the packed row is refused.
        if (uFlags & kDDSD_PITCH)
        {
            const PixelFormat *pFormat = YOLTextureUtilities::getPointer()->findPixelFormat(eType);
            // With single-texel blocks at 24 bits, a width of 5 packs to 15 bytes, so a declared
            // pitch of 16 is refused. The check is passed over when no format object is found.
            const std::uint64_t uPacked = pFormat ? packedRowBytes(*pFormat, loaded.getWidth()) : 0;
            if (pFormat && bytes.word(20) != uPacked)
                throw YOLFileException("Strided textures not supported",
                                       "declares rows of " + std::to_string(bytes.word(20)) + " bytes where its " +
                                           std::to_string(loaded.getWidth()) + " texels take " +
                                           std::to_string(uPacked));
        }

        const unsigned int uTotal = checkFileTexture(loaded);
        // The total covers all surfaces, so the quotient is one face with its MIP chain. The
        // surface count was set to 1 or 6 above and cannot be zero.
        const unsigned int uSurface = uTotal / loaded.getNumSurfaces();
        unsigned int uFaces = 1;
        if (bCube)
        {
            uFaces = 0;
            // Counts the faces that the file declares as present.
            for (std::uint32_t uBit : kFaceBits)
                uFaces += (uCaps2 & uBit) ? 1 : 0;
        }
        // Worked out in 64 bits. A cube map with five faces is expected to hold 128 + 5 * uSurface
        // bytes, although uTotal covers six.
        const std::uint64_t uExpected = kHeaderBytes + std::uint64_t(uSurface) * uFaces;
        if (bytes.size() < uExpected)
            throw YOLFileException::cutShort(kSizeMismatch, bytes.size(), uExpected);
        // Surplus bytes are refused as well, because they mean that the header does not describe
        // the file.
        if (bytes.size() > uExpected)
            throw YOLFileException(kSizeMismatch, "holds " + std::to_string(bytes.size()) +
                                                      " bytes where its header describes " + std::to_string(uExpected));

        CYOLTextureData texels(uTotal);
        if (!bCube)
        {
            std::memcpy(texels.getData(), bytes.bytes(kHeaderBytes, uTotal), uTotal);
        }
        else
        {
            // A face missing from the file stays all zero bytes.
            std::memset(texels.getData(), 0, uTotal);
            std::uint64_t uOffset = kHeaderBytes;
            // The offset moves on for present faces only, as the file leaves no gap for a missing
            // one. With just +X and +Z, +X is read at 128 into surface 2 and +Z at 128 + uSurface
            // into surface 0.
            for (unsigned int f = 0; f < 6; ++f)
            {
                if ((uCaps2 & kFaceBits[f]) == 0)
                    continue;
                std::memcpy(texels.getData() + std::size_t(kFaceSurfaces[f]) * uSurface, bytes.bytes(uOffset, uSurface),
                            uSurface);
                uOffset += uSurface;
            }
        }
        if (eType == ePT_R8G8B8)
            swapRedBlue(texels.getData(), uTotal);

        // Both results are handed over here, after the last check that can throw.
        header = loaded;
        data = texels;
        return uTotal;
    }

    // Throws unless SaveDDS can write a texture with this header; needs no texel data, so it can
    // be asked before any file is opened.
    void CheckSaveDDS(const CYOLTextureHeader &header)
    {
        // A texture of several surfaces is written only as a whole cube map, never cut to its first surface.
        if (!writtenFormat(header.getPixelType()) || header.getNumSurfaces() != (header.isCubeMap() ? 6u : 1u))
            throw YOLException(kCannotWriteFormat);
    }

    // Writes the header, then the surfaces in file order, and returns the size of the file in
    // bytes. The checks on format, surfaces and data size come before the file is opened.
    unsigned int SaveDDS(const CYOLTextureHeader &header, const CYOLTextureData &data, const char *pszPath)
    {
        // Also guarantees that the row looked up next is not null.
        CheckSaveDDS(header);
        const DDSFormat *pFormat = writtenFormat(header.getPixelType());
        const bool bCube = header.isCubeMap();
        const unsigned int uSurface = header.getSurfaceSize();
        const unsigned int uSurfaces = bCube ? 6 : 1;
        // The loop below reads uSurface bytes for each surface, so the data must hold them all;
        // the product is 64-bit so that it cannot wrap past this test.
        if (std::uint64_t(uSurface) * uSurfaces > data.getDataSize())
            throw YOLException(kCannotWrite);

        const bool bMips = header.hasMips();
        // Fields not set below stay zero. Among them is the pitch at byte 20, whose flag is not
        // set either, so LoadDDS skips its stride check.
        std::uint8_t head[kHeaderBytes] = {};
        std::memcpy(head, "DDS ", 4);
        putLE32(head + 4, 124);
        putLE32(head + 8,
                kDDSD_CAPS | kDDSD_HEIGHT | kDDSD_WIDTH | kDDSD_PIXELFORMAT | (bMips ? kDDSD_MIPMAPCOUNT : 0));
        putLE32(head + 12, header.getHeight());
        putLE32(head + 16, header.getWidth());
        // The reverse of the loader's subtraction: 4 levels below the top are written as 5.
        putLE32(head + 28, bMips ? header.getMipMapCount() + 1 : 0);
        // The size of the pixel-format block, which starts here and ends at byte 108, where the
        // capabilities begin.
        putLE32(head + 76, 32);
        putLE32(head + 80, pFormat->uFlags);
        std::memcpy(head + 84, pFormat->fourCC, 4);
        putLE32(head + 88, pFormat->uBits);
        putLE32(head + 92, pFormat->uRed);
        putLE32(head + 96, pFormat->uGreen);
        putLE32(head + 100, pFormat->uBlue);
        putLE32(head + 104, pFormat->uAlpha);
        putLE32(head + 108, kDDSCAPS_TEXTURE | (bMips ? kDDSCAPS_MIPMAP : 0) | (bMips || bCube ? kDDSCAPS_COMPLEX : 0));
        // All six face bits are set because CheckSaveDDS has required six surfaces; LoadDDS
        // derives the expected file size from these bits.
        putLE32(head + 112, bCube ? kDDSCAPS2_CUBEMAP | kDDSCAPS2_ALLFACES : 0);

        CTextureFileOutput file(pszPath, "Cannot open file", kCannotWrite);
        file.write(head, kHeaderBytes);

        // Kept outside the loop so that its storage is reused from face to face.
        std::vector<std::uint8_t> swapped;
        std::uint64_t uWritten = 0;
        for (unsigned int f = 0; f < uSurfaces; ++f)
        {
            const std::uint8_t *pSurface = data.getData() + std::size_t(bCube ? kFaceSurfaces[f] : 0) * uSurface;
            if (header.getPixelType() == ePT_R8G8B8)
            {
                // The texels belong to the caller and are const, so red and blue are exchanged in
                // a copy.
                swapped.assign(pSurface, pSurface + uSurface);
                swapRedBlue(swapped.data(), swapped.size());
                pSurface = swapped.data();
            }
            file.write(pSurface, uSurface);
            uWritten += uSurface;
        }
        // Comes after the last write, so an exception on the way leaves the output uncommitted.
        file.commit();
        return static_cast<unsigned int>(kHeaderBytes + uWritten);
    }

} // namespace yoltexlib
