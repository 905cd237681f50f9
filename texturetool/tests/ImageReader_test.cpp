// getImg: the image class by extension in any case, pixel bytes R, G, B, A, and null for what it cannot read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <FXJPGImage.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "FOXTestApp.h"
#include "ImageReader.h"
#include "YOLTestScratch.h"

using texturetool::getImg;

namespace
{

    // A 2 x 2 RGBA PNG written independently of the toolkit: red, half-transparent green; transparent blue,
    // (10, 20, 30, 40).
    const unsigned char kKnownPNG[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d,
        0x24, 0x00, 0x00, 0x00, 0x16, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
        0x1f, 0x08, 0x1b, 0x18, 0x40, 0x34, 0x97, 0x88, 0x9c, 0x06, 0x00, 0x36, 0xa9, 0x04, 0xe1, 0x66,
        0x07, 0x05, 0x49, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};


    // Writes a w x h image of class T at `path` through the toolkit, for the reader to read back.
    template<class T>
    bool writeImage(FXApp *app, const std::string &path, int width, int height)
    {
        // The cast comes before the multiplication, so the product is computed in std::size_t and
        // not in int.
        std::vector<FXColor> pixels(std::size_t(width) * height);
        // Gives neighbouring pixels different colours; the casts wrap at 256, so pixel 20 has red
        // 260 - 256 = 4. Alpha is 255 throughout.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = FXRGBA(FXuchar(i * 13), FXuchar(i * 7), FXuchar(255 - i), 255);
        T image(app); // the constructor's data would be an encoded file, not pixels
        // Options of 0 leave out IMAGE_OWNED, so the image does not try to free the vector's
        // memory. The vector is declared first and therefore outlives the image that points to it.
        image.setData(pixels.data(), 0, width, height);
        FXFileStream stream;
        // Nothing is saved if the file cannot be opened. The stream is closed by its destructor on
        // return, so the file is complete before a caller reads it.
        return stream.open(path.c_str(), FXStreamSave) && image.savePixels(stream);
    }

    class ImageReaderTest : public fox_test::CAppTest
    {
    protected:
        yol_test::CScratchDir folder;
    };

    TEST_F(ImageReaderTest, TheImageClassFollowsTheExtensionInAnyCase)
    {
        struct Case
        {
            const char *name;
            // Each row names the writer for the format its extension promises, so content and name
            // agree and the reader's choice of class is what is tested.
            bool (*write)(FXApp *, const std::string &, int, int);
        };
        const Case cases[] = {
            {"picture.JPG", writeImage<FXJPGImage>}, {"picture.jpg", writeImage<FXJPGImage>},
            {"picture.Png", writeImage<FXPNGImage>}, {"picture.gif", writeImage<FXGIFImage>},
            {"picture.BMP", writeImage<FXBMPImage>}, {"picture.tga", writeImage<FXTGAImage>},
            {"picture.pcx", writeImage<FXPCXImage>}, {"picture.jpeg", writeImage<FXJPGImage>},
            {"picture.JPE", writeImage<FXJPGImage>},
        };
        for (const Case &c : cases)
        {
            // The sides differ, so a reader that swaps width and height is caught. Only the size
            // is compared, since JPEG is lossy and GIF limited to a palette.
            ASSERT_TRUE(c.write(m_pApp, folder / c.name, 7, 5)) << c.name;
            // The caller owns the image that getImg returns, so it goes straight into a
            // unique_ptr.
            std::unique_ptr<FXImage> image(getImg((folder / c.name).c_str(), m_pApp));
            ASSERT_TRUE(image) << c.name;
            EXPECT_EQ(image->getWidth(), 7) << c.name;
            EXPECT_EQ(image->getHeight(), 5) << c.name;
            EXPECT_TRUE(image->getData()) << c.name << ": the pixels stay in memory";
            EXPECT_FALSE(image->id()) << c.name << ": not yet created on the display";
        }
    }

    TEST_F(ImageReaderTest, AKnownPNGComesOutRedGreenBlueAlpha)
    {
        // The string is built from a pair of iterators because the data holds zero bytes; as a C
        // string it would end after the first 8.
        ASSERT_TRUE(
            yol_test::WriteFileBytes(folder / "known.png", std::string(std::begin(kKnownPNG), std::end(kKnownPNG))));
        std::unique_ptr<FXImage> image(getImg((folder / "known.png").c_str(), m_pApp));
        ASSERT_TRUE(image);
        // The size is asserted before the bytes are touched: the comparison reads 2 x 2 x 4 = 16
        // bytes and would run past a smaller image.
        ASSERT_EQ(image->getWidth(), 2);
        ASSERT_EQ(image->getHeight(), 2);
        const unsigned char *bytes = reinterpret_cast<const unsigned char *>(image->getData());
        // The third pixel is fully transparent yet must keep its blue, and the fourth has four
        // different values, so a swapped channel or colours multiplied by alpha would show.
        const unsigned char expected[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 16),
                  std::vector<unsigned char>(std::begin(expected), std::end(expected)));
    }

    TEST_F(ImageReaderTest, WhatCannotBeReadGivesNull)
    {
        // A valid PNG under a foreign extension: the name decides, and the content is not used to
        // guess the format. The file without an extension below makes the same point.
        ASSERT_TRUE(writeImage<FXPNGImage>(m_pApp, folder / "picture.tif", 4, 4));
        ASSERT_TRUE(yol_test::WriteFileBytes(folder / "text.png", "This is not a picture.\n"));
        // 40 bytes hold the signature (8) and the whole header chunk (25), then 7 bytes of the
        // next chunk. The size can be read but no pixels can, and a half-read image must not come
        // back.
        ASSERT_TRUE(yol_test::WriteFileBytes(folder / "cut.png",
                                             std::string(std::begin(kKnownPNG), std::begin(kKnownPNG) + 40)));
        ASSERT_TRUE(yol_test::WriteFileBytes(folder / "empty.bmp", ""));
        ASSERT_TRUE(writeImage<FXPNGImage>(m_pApp, folder / "noextension", 4, 4));
        // missing.png is not written by this test, so it stands for a file that cannot be opened.
        for (const char *name : {"picture.tif", "text.png", "cut.png", "empty.bmp", "missing.png", "noextension"})
            EXPECT_EQ(getImg((folder / name).c_str(), m_pApp), nullptr) << name;
    }

} // namespace
