// A document's working texture from photographs and texture files: images with their MIP chain, alpha from
// brightness, cube maps from faces, and the header update of old .yol files.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FOXTestMessages.h"
#include "MipsmithTestSupport.h"
#include "TextureLoading.h"
#include "ThrownMessage.h"
#include "YOLTTornFile.h"
#include "YOLTestTornFile.h"
#include "YOLTextureFile.h"

using namespace texturetool;
using mipsmith_test::Picture;
using testutil::thrownMessage;
using yoltexlib::CYOLTextureData;
using yoltexlib::CYOLTextureHeader;

namespace
{

    // Loads real files through loadColourAndAlpha() and loadCubeMap() and compares the resulting
    // texels with the photograph crops they were made from. A test writes its crops to a scratch
    // folder, keeps the Picture as the expected result, and loads into a LoadedTexture that is
    // often reused for the next load. Failures arrive in two ways: as a thrown text, caught by
    // thrownMessage(), or as message boxes, recorded by the fixture. A scripted answer must be set
    // before the load that asks the question.
    const char *const kOldYOLText =
        "This is an old YOL file using an obsolete header.\n\nWould you like to update the "
        "header information in the file?\nNote: this will not affect the image data itself.";

    // Supplies the application object that image reading needs, together with recorded message
    // boxes and a scratch folder.
    class TextureLoadingTest : public fox_test::CAppTest
    {
    protected:
        // A crop written as a PNG in the scratch folder.
        std::string crop(const std::string &name, const char *photo, int x, int y, int width, int height,
                         Picture *picture = nullptr)
        {
            // The pixels go to the caller as well as to the file, so a test can compare against
            // the source of the image without reading the PNG back.
            const Picture p = mipsmith_test::cropOf(m_pApp, photo, x, y, width, height);
            EXPECT_TRUE(mipsmith_test::savePng(scratch / name, p));
            if (picture)
                *picture = p;
            return scratch / name;
        }

        // Texel i (R, G, B, A) of 8-bit data.
        static const std::uint8_t *texel(const CYOLTextureData &data, std::size_t i) { return data.getData() + 4 * i; }

        // Shown() keeps growing through a test, so checks after a second or third load count the
        // earlier boxes too.
        fox_test::CScriptedMessages messages;
        yol_test::CScratchDir scratch;
    };

    // Brightness here is the largest of the three channels, not a weighted grey: (10, 200, 30)
    // gives 200.
    std::uint8_t brightness(FXColor c)
    {
        return std::max({FXREDVAL(c), FXGREENVAL(c), FXBLUEVAL(c)});
    }

    TEST_F(TextureLoadingTest, APowerOfTwoImageGetsItsFullMIPChainAndAnyOtherImageNone)
    {
        REQUIRE_PHOTOGRAPHS();
        Picture picture;
        const std::string square = crop("square.png", "baboon.jpg", 100, 100, 256, 256, &picture);
        LoadedTexture loaded;
        loadColourAndAlpha(m_pApp, square.c_str(), FXString::null, loaded);
        EXPECT_EQ(loaded.inputHeader.getPixelType(), yoltexlib::ePT_DX10_R8G8B8A8_UNORM);
        // The count excludes the top level: 256 is 2^8, so eight halvings lead down to 1 x 1.
        EXPECT_EQ(loaded.inputHeader.getMipMapCount(), 8u);
        EXPECT_EQ(loaded.fileHeader.getMipMapCount(), 0u) << "the image as opened has no levels";
        EXPECT_EQ(loaded.data.getDataSize(), loaded.inputHeader.getSurfaceSize());
        // The top level comes first in the buffer, so comparing 256 * 256 * 4 bytes covers exactly
        // that level. It also fixes the byte order, since the crop's pixels are compared as raw
        // memory.
        EXPECT_EQ(0, std::memcmp(loaded.data.getData(), picture.pixels.data(), 256 * 256 * 4))
            << "top level bytes R, G, B, A as in the photograph";

        const std::string wide = crop("wide.png", "fruits.jpg", 0, 0, 200, 100);
        // The same LoadedTexture is used again, so the 8 levels of the square image must not
        // survive into this result.
        loadColourAndAlpha(m_pApp, wide.c_str(), FXString::null, loaded);
        EXPECT_EQ(loaded.inputHeader.getWidth(), 200u);
        EXPECT_EQ(loaded.inputHeader.getMipMapCount(), 0u);
        EXPECT_TRUE(messages.Shown().empty());
    }

    // A colour and an alpha file that killed saves left torn (a small image written over a larger one, the old tail
    // not yet cut): each is said in a warning box before it is read, naming where its old bytes are, whatever the
    // read then makes of it; the files and the copies stay as they were.
    TEST_F(TextureLoadingTest, TornColourAndAlphaFilesAreSaidBeforeTheyAreRead)
    {
        REQUIRE_PHOTOGRAPHS();
        const std::string sOld = yol_test::ReadFileBytes(crop("old.png", "baboon.jpg", 0, 0, 64, 64));
        const std::string sNew = yol_test::ReadFileBytes(crop("new.png", "fruits.jpg", 0, 0, 16, 16));
        // A tear needs the new image to be the shorter one; otherwise no tail of the old file
        // would remain behind it.
        ASSERT_LT(sNew.size(), sOld.size());
        const std::string sColour = scratch / "colour.png", sAlpha = scratch / "alpha.png";
        std::vector<std::string> vExpected;
        for (const std::string &sPath : {sColour, sAlpha})
        {
            const std::string sCopy = yol_test::TearBySave(sPath, sOld, sNew);
            ASSERT_NE("", sCopy);
            // The expected notice is made while the file is torn and before any load, so the later
            // comparison covers the complete text.
            vExpected.push_back(YOLTTornFileNotice(sPath.c_str()));
            // The notice must hold a ready command that copies the saved old bytes back over the
            // torn file.
            EXPECT_NE(std::string::npos, vExpected.back().find("cp '" + sCopy + "' '" + sPath + "'"));
        }
        const std::string sTorn = yol_test::ReadFileBytes(sColour);
        LoadedTexture loaded;
        // Whether the torn image can be decoded is left open: thrownMessage() absorbs a possible
        // exception and its text is ignored, so the test goes on to the messages.
        thrownMessage([&] { loadColourAndAlpha(m_pApp, sColour.c_str(), FXString::null, loaded); });
        ASSERT_FALSE(messages.Shown().empty());
        // Index 0 matters: a box raised by the read itself could only come after the notice.
        EXPECT_EQ("Torn file", messages.Shown()[0].sCaption) << "said before the file is read";
        thrownMessage([&] { loadColourAndAlpha(m_pApp, FXString::null, sAlpha.c_str(), loaded); });
        std::vector<std::string> vTold;
        // Boxes with other captions are passed over, as the read may add its own. What remains
        // must be one notice per file, colour first and then alpha; a repeated notice would break
        // the comparison.
        for (const fox_test::SShownMessage &m : messages.Shown())
            if (m.sCaption == "Torn file")
            {
                EXPECT_EQ(EMessageKind::Warning, m.eKind);
                vTold.push_back(m.sText);
            }
        EXPECT_EQ(vExpected, vTold);
        // Both files were torn from the same old and new bytes, so one saved content serves for
        // both.
        EXPECT_TRUE(yol_test::ReadFileBytes(sColour) == sTorn && yol_test::ReadFileBytes(sAlpha) == sTorn)
            << "the files as they were";
    }

    TEST_F(TextureLoadingTest, AnAlphaFileAloneGivesWhiteWithItsBrightnessAsAlpha)
    {
        REQUIRE_PHOTOGRAPHS();
        Picture picture;
        const std::string alpha = crop("alpha.png", "chicky_512.png", 50, 60, 64, 32, &picture);
        LoadedTexture loaded;
        loadColourAndAlpha(m_pApp, FXString::null, alpha.c_str(), loaded);
        // fileHeader describes the colour file as opened, so without one it keeps a width of 0,
        // while inputHeader describes the white texture that was built.
        EXPECT_EQ(loaded.fileHeader.getWidth(), 0u) << "nothing was opened as colour";
        ASSERT_EQ(loaded.inputHeader.getMipMapCount(), 6u);
        // Every level: the top level's texels checked against the photograph, the levels below are white.
        const std::size_t texels = loaded.data.getDataSize() / 4;
        for (std::size_t i = 0; i < texels; ++i)
        {
            const std::uint8_t *t = texel(loaded.data, i);
            ASSERT_TRUE(t[0] == 255 && t[1] == 255 && t[2] == 255) << "texel " << i;
            // The crop has 64 * 32 = 2048 pixels, so only the first 2048 texels have a known
            // alpha. Those after them belong to smaller levels and are checked for white alone.
            if (i < picture.pixels.size())
            {
                ASSERT_EQ(t[3], brightness(picture.pixels[i])) << "texel " << i;
            }
        }

        // With neither a colour nor an alpha name there is nothing to take a size from, and the
        // call throws instead of returning an empty texture.
        EXPECT_EQ(thrownMessage([&] { loadColourAndAlpha(m_pApp, FXString::null, FXString::null, loaded); }),
                  "Unable to open texture without valid original filenames");
    }

    TEST_F(TextureLoadingTest, AnAlphaFileOfTheColoursSizeSetsAlphaAndOfAnotherSizeIsIgnored)
    {
        REQUIRE_PHOTOGRAPHS();
        Picture alphaPicture;
        const std::string colour = crop("colour.png", "baboon.jpg", 0, 0, 64, 64);
        const std::string alpha = crop("alpha.png", "fruits.jpg", 10, 10, 64, 64, &alphaPicture);
        // Only the width differs, 32 against 64, so comparing heights alone would wrongly accept
        // this file.
        const std::string other = crop("other.png", "fruits.jpg", 10, 10, 32, 64);

        LoadedTexture loaded;
        loadColourAndAlpha(m_pApp, colour.c_str(), alpha.c_str(), loaded);
        for (std::size_t i = 0; i < alphaPicture.pixels.size(); ++i)
            ASSERT_EQ(texel(loaded.data, i)[3], brightness(alphaPicture.pixels[i])) << "texel " << i;

        // The previous load left brightness values in the alpha channel of this same object;
        // finding 255 shows that the data was replaced and not merely kept.
        loadColourAndAlpha(m_pApp, colour.c_str(), other.c_str(), loaded);
        for (std::size_t i = 0; i < 64 * 64; ++i)
            ASSERT_EQ(texel(loaded.data, i)[3], 255) << "the photograph's own opaque alpha";
        EXPECT_TRUE(messages.Shown().empty()) << "ignored without a message";
    }

    TEST_F(TextureLoadingTest, ASixteenBitAlphaTextureIsMadeEightBitFirst)
    {
        REQUIRE_PHOTOGRAPHS();
        const Picture picture = mipsmith_test::cropOf(m_pApp, "baboon.jpg", 0, 0, 16, 16);
        CYOLTextureHeader header;
        CYOLTextureData data;
        mipsmith_test::textureOf(picture, header, data);
        data.convertToPrecMode(yoltexlib::ePREC_INT16, header);
        // Without this check a conversion that did nothing would leave an 8-bit file, and the test
        // would pass without touching the 16-bit path.
        ASSERT_EQ(header.getPixelType(), yoltexlib::ePT_A16B16G16R16);
        ASSERT_GT(yoltexlib::SaveYOL(header, data, CYOLTString((scratch / "alpha16.yol").c_str())), 0u);

        LoadedTexture loaded;
        loadColourAndAlpha(m_pApp, FXString::null, (scratch / "alpha16.yol").c_str(), loaded);
        EXPECT_EQ(loaded.inputHeader.getPixelType(), yoltexlib::ePT_DX10_R8G8B8A8_UNORM);
        // The values went from 8 bits to 16 and back, and each must return exactly, with no
        // rounding tolerance.
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            ASSERT_EQ(texel(loaded.data, i)[3], brightness(picture.pixels[i])) << "texel " << i;
    }

    TEST_F(TextureLoadingTest, CubeFacesMustBeSingleSurfacesOfOneSize)
    {
        REQUIRE_PHOTOGRAPHS();
        // The six alpha names start out empty and only the one for face 4 is filled in below, so
        // faces with and without an alpha file are mixed in one cube map.
        std::vector<FXString> faces, alphas(6);
        const char *const photos[] = {"baboon.jpg", "fruits.jpg", "chicky_512.png"};
        std::vector<Picture> pictures(6);
        // Three photographs serve six faces, and the shift of 32 pixels per face keeps the repeats
        // apart: faces 0 and 3 both use the first photograph, at x = 0 and x = 96. Faces stored in
        // the wrong order would therefore differ.
        for (int face = 0; face < 6; ++face)
            faces.push_back(
                crop("face" + std::to_string(face) + ".png", photos[face % 3], 32 * face, 16, 64, 64, &pictures[face])
                    .c_str());
        const std::string alpha = crop("alpha.png", "fruits.jpg", 0, 0, 64, 64);
        alphas[4] = alpha.c_str();

        LoadedTexture loaded;
        loadCubeMap(m_pApp, faces, alphas, loaded);
        EXPECT_TRUE(loaded.inputHeader.isCubeMap());
        EXPECT_EQ(loaded.inputHeader.getNumSurfaces(), 6u);
        EXPECT_EQ(loaded.inputHeader.getMipMapCount(), 6u);
        const unsigned int surfaceTexels = loaded.inputHeader.getSurfaceSize() / 4;
        EXPECT_EQ(loaded.data.getDataSize(), 6 * surfaceTexels * 4);
        for (int face = 0; face < 6; ++face)
        {
            // One surface size is the step from face to face. Texel 65 of a 64-wide level is x =
            // 1, y = 1, which lies off the first row and column, so a wrong row length would show
            // as well.
            const std::uint8_t *t = texel(loaded.data, face * surfaceTexels + 65);
            EXPECT_EQ(t[0], FXREDVAL(pictures[face].pixels[65])) << "face " << face;
            // Face 4 takes its alpha from the brightness of the alpha image, while the others keep
            // the opaque 255 of their photographs.
            EXPECT_EQ(t[3], face == 4 ? brightness(mipsmith_test::cropOf(m_pApp, "fruits.jpg", 0, 0, 64, 64).pixels[65])
                                      : 255)
                << "face " << face;
        }

        std::vector<FXString> mixed = faces;
        // Face 3 is 32 x 32 among faces of 64 x 64, so the size check has to reach beyond the
        // first pair.
        mixed[3] = crop("small.png", "baboon.jpg", 0, 0, 32, 32).c_str();
        EXPECT_EQ(thrownMessage([&] { loadCubeMap(m_pApp, mixed, alphas, loaded); }), "Images incompatible.");

        // A face that is itself a cube map.
        CYOLTextureHeader cube(64, 64, 0, 6, false, false, true, false, false, false, false,
                               yoltexlib::ePT_DX10_R8G8B8A8_UNORM, 0.0f);
        ASSERT_GT(yoltexlib::SaveYOL(cube, CYOLTextureData(cube.getSurfaceSize() * 6),
                                     CYOLTString((scratch / "cube.yol").c_str())),
                  0u);
        // The first position and a later one are both tried, because the first face has no earlier
        // one to be compared with.
        for (int face : {0, 2})
        {
            mixed = faces;
            mixed[face] = (scratch / "cube.yol").c_str();
            EXPECT_EQ(thrownMessage([&] { loadCubeMap(m_pApp, mixed, alphas, loaded); }), "Images incompatible.")
                << "cube map as face " << face;
        }
    }

    TEST_F(TextureLoadingTest, FilesThatAreNoImagesFailWithTheLibrarysOrTheReadersText)
    {
        ASSERT_TRUE(yol_test::WriteFileBytes(scratch / "text.png", "not a picture"));
        LoadedTexture loaded;
        // The name promises a PNG but the content is plain text; the reader's own explanation must
        // follow the general first line.
        EXPECT_EQ(thrownMessage([&] { loadColourAndAlpha(m_pApp, (scratch / "text.png").c_str(), "", loaded); }),
                  "Couldn't load image\n'" + scratch / "text.png" + "' is not a PNG image.");
        // For a file that does not exist only some text is required; its wording is left open.
        EXPECT_NE(thrownMessage([&] { loadColourAndAlpha(m_pApp, (scratch / "none.yol").c_str(), "", loaded); }), "");
    }

    // A version-1 .yol file of a photograph crop, with its bytes as written.
    struct OldFile
    {
        // The original bytes are kept so that a test can tell an untouched file from a rewritten
        // one.
        std::string path, original;
    };

    // Writes the file directly from memory, with no PNG in between, so old.yol is the only file it
    // leaves in the scratch folder.
    OldFile writeOldFile(FXApp *app, const yol_test::CScratchDir &scratch, Picture &picture)
    {
        picture = mipsmith_test::cropOf(app, "chicky_512.png", 200, 200, 8, 4);
        OldFile file{scratch / "old.yol", mipsmith_test::versionOneYOL(picture)};
        EXPECT_TRUE(yol_test::WriteFileBytes(file.path, file.original));
        return file;
    }

    TEST_F(TextureLoadingTest, AnOldYOLFileIsUpdatedOnlyOnYesAndLoadsEitherWay)
    {
        REQUIRE_PHOTOGRAPHS();
        Picture picture;
        const OldFile file = writeOldFile(m_pApp, scratch, picture);

        LoadedTexture loaded;
        // The answer has to be in place before the load, since the question appears while the file
        // is being read.
        messages.Answer(MBOX_CLICKED_NO);
        loadColourAndAlpha(m_pApp, file.path.c_str(), "", loaded);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].sCaption, "Old YOL");
        EXPECT_EQ(messages.Shown()[0].sText, kOldYOLText);
        EXPECT_EQ(yol_test::ReadFileBytes(file.path), file.original);
        EXPECT_EQ(0, std::memcmp(loaded.data.getData(), picture.pixels.data(), 8 * 4 * 4));

        messages.Answer(MBOX_CLICKED_YES);
        loadColourAndAlpha(m_pApp, file.path.c_str(), "", loaded);
        // The count is cumulative: one question answered No, one answered Yes, and the
        // confirmation that follows it at index 2.
        ASSERT_EQ(messages.Shown().size(), 3u);
        EXPECT_EQ(messages.Shown()[2].sCaption, "File Updated");
        EXPECT_EQ(messages.Shown()[2].sText, "YOLMipsmith has updated the YOL file.");
        const std::string updated = yol_test::ReadFileBytes(file.path);
        // The new file is 52 + 128 = 180 bytes, the 128 being 8 * 4 texels of 4 bytes.
        ASSERT_EQ(updated.size(), 52 + 8 * 4 * 4u);
        // The header's first field is its own size, 52 or 0x34, lowest byte first. The explicit
        // length of 4 is needed because a string built from the literal alone would stop at the
        // first zero byte.
        EXPECT_EQ(updated.substr(0, 4), std::string("\x34\0\0\0", 4)) << "a 52-byte header";
        EXPECT_EQ(updated.substr(44, 4), "YOL!");
        // The old header was 44 bytes long and the new one is 52, so the texels move back by 8
        // bytes and must otherwise be identical.
        EXPECT_EQ(updated.substr(52), file.original.substr(44)) << "the texels are untouched";

        // Now current: no question.
        loadColourAndAlpha(m_pApp, file.path.c_str(), "", loaded);
        EXPECT_EQ(messages.Shown().size(), 3u);
    }

    TEST_F(TextureLoadingTest, AFailedUpdateIsReportedLeavesTheFileAndStillLoads)
    {
        REQUIRE_PHOTOGRAPHS();
        Picture picture;
        // The old file must be written before the limit is lowered, or this write would fail too.
        const OldFile file = writeOldFile(m_pApp, scratch, picture);

        // Writes past 16 bytes fail (also for root), so the update cannot be written.
        struct rlimit saved;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write returns an error that the loader can report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Only the soft limit is lowered; the hard limit stays, so the old value can be restored
        // without privileges. 16 bytes is less than even the header.
        small.rlim_cur = 16;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

        LoadedTexture loaded;
        messages.Answer(MBOX_CLICKED_YES);
        // Any exception is caught here and no assertion stands before the restore below: the limit
        // and the signal handling hold for the whole process, and leaving early would carry them
        // into later tests.
        const std::string thrown = thrownMessage([&] { loadColourAndAlpha(m_pApp, file.path.c_str(), "", loaded); });

        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        // A failed update is reported in a box and does not throw, so the load carries on with the
        // old file.
        EXPECT_EQ(thrown, "");
        ASSERT_EQ(messages.Shown().size(), 2u);
        EXPECT_EQ(messages.Shown()[1].sCaption, "File Error");
        EXPECT_EQ(messages.Shown()[1].sText, "YOLMipsmith could not update the YOL file.");
        EXPECT_EQ(yol_test::ReadFileBytes(file.path), file.original) << "the old file is intact";
        // The scratch folder held only old.yol, so a count of 1 means that the failed update left
        // nothing beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 1) << "no temporary left";
        EXPECT_EQ(0, std::memcmp(loaded.data.getData(), picture.pixels.data(), 8 * 4 * 4)) << "decoded all the same";
    }

} // namespace
