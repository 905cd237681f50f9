// Textures saved as KTX and uploaded to OpenGL (Mesa) as the file names them, the file read from the container's
// published layout: what GL holds is the picture the texture was made from.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DXTETC_mesa_decoder.h"
#include "PackedFormatsTestUtil.h"
#include "TextureFileTestUtil.h"

using namespace yoltexlib;

namespace
{

    // The first level of a KTX 1.1 file and the GL names its header gives it.
    struct KTXLevel
    {
        std::uint32_t glType = 0, glFormat = 0, glInternalFormat = 0, width = 0, height = 0;
        std::vector<unsigned char> bytes; // rows padded to 4 bytes, as GL's default unpack alignment reads them
    };

    // Reads the header (twelve identifier bytes, then thirteen little-endian words), passes over the key/value
    // data and takes the first imageSize bytes; false for anything else.
    bool readFirstLevel(const filetest::Bytes &f, KTXLevel &level)
    {
        static const unsigned char kIdentifier[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
        if (f.size() < 64 || std::memcmp(f.data(), kIdentifier, 12) != 0 || filetest::word(f, 12) != 0x04030201u)
            return false;
        level.glType = filetest::word(f, 16);
        level.glFormat = filetest::word(f, 24);
        level.glInternalFormat = filetest::word(f, 28);
        level.width = filetest::word(f, 36);
        level.height = filetest::word(f, 40);
        const std::uint64_t uImage = 64 + std::uint64_t(filetest::word(f, 60));
        if (uImage + 4 > f.size())
            return false;
        const std::uint64_t uSize = filetest::word(f, size_t(uImage));
        if (uImage + 4 + uSize > f.size())
            return false;
        level.bytes.assign(f.begin() + long(uImage + 4), f.begin() + long(uImage + 4 + uSize));
        return true;
    }

} // namespace

TEST(KTXUpload, a8_for_opengl_holds_the_pictures_alpha_in_gl)
{
    // Red, green and blue all differ from the alpha; seven texels a row, so that the file pads its rows.
    const unsigned int w = 7, h = 3;
    std::vector<Pixel<uint8>> picture;
    for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x)
            picture.push_back({uint8(40 * x + 7), uint8(255 - 30 * y), uint8(x * y), uint8(255 - 36 * x - 13 * y)});

    const CYOLTexture a8 = packedtest::encodeImage(picture, w, h, ePT_OGL_A_8, false);
    const filetest::Bytes file =
        filetest::savedFile("alpha.ktx", [&](const std::string &path)
                            { return SaveKTX(a8.getHeader(), a8.getData(), CYOLTString(path.c_str())); });
    KTXLevel level;
    ASSERT_TRUE(readFirstLevel(file, level));
    EXPECT_EQ(level.glFormat, GLenum(GL_ALPHA));
    ASSERT_EQ(level.width, w);
    ASSERT_EQ(level.height, h);

    dxtetc_test::Upload upload;
    upload.compressed = false;
    upload.internalFormat = level.glInternalFormat;
    upload.format = level.glFormat;
    upload.type = level.glType;
    const std::vector<unsigned char> gl = dxtetc_test::mesaDecode(upload, level.bytes, int(w), int(h));
    ASSERT_EQ(gl.size(), 4u * w * h) << "Mesa did not take the file's level as the file names it";
    // The file keeps rows top down (its orientation entry); GL hands them back in the order they were given.
    for (size_t i = 0; i < picture.size(); ++i)
    {
        EXPECT_EQ(int(gl[4 * i + 3]), int(picture[i].Alpha)) << "texel " << i;
        EXPECT_EQ(int(gl[4 * i]), 0) << "an alpha texture has no colour, texel " << i;
    }
}
