// The document window's processing operations on crops of photographs: resizing with the MIP chain kept,
// expanding to powers of two, borders, normal maps with undo and redo, pre-multiplied alpha and coloured levels.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MipsmithTestSupport.h"
#include "YOLTextureUtilities.h"

using namespace texturetool;
using mipsmith_test::MipsmithTest;
using yoltexlib::CYOLTextureData;
using yoltexlib::CYOLTextureHeader;
using yoltexlib::YOLTextureUtilities;

namespace
{

    // Runs the document window's processing operations on small crops of photographs and checks
    // the results, in several tests against reference bytes made by calling the texture library
    // directly on copies. There the reference starts from the same texture, the window method
    // runs, and the two buffers are compared byte for byte. The tests also follow the undo
    // snapshot through undoState, undoHeader and undoData. openCrop supplies the documents,
    // sameData compares buffers and library() gives the reference calls. Several tests apply one
    // operation to the result of another, so the order of their steps matters.
    class TexViewWindowProcessingTest : public MipsmithTest
    {
    protected:
        TexViewWindow *openCrop(const char *photo, int width, int height)
        {
            // The name carries the size but neither the photograph nor the position, so two crops
            // of one size within a test would get the same file name.
            const std::string name =
                std::string("crop") + std::to_string(width) + "x" + std::to_string(height) + ".png";
            return open(photoCrop(name, photo, 10, 10, width, height));
        }

        static bool sameData(const CYOLTextureData &a, const CYOLTextureData &b)
        {
            // The sizes are compared first so that memcmp cannot run past the shorter buffer;
            // buffers of different size count as different data.
            return a.getDataSize() == b.getDataSize() && std::memcmp(a.getData(), b.getData(), a.getDataSize()) == 0;
        }

        // Static, so that the captureless lambdas in the step table further down can call it
        // without a test object.
        static YOLTextureUtilities &library() { return *YOLTextureUtilities::getPointer(); }
    };

    // MIP counts leave out the top level, so a full chain has log2 of the longer side: 64 gives 6
    // (32, 16, 8, 4, 2, 1) and 32 x 16 gives 5. Whether the old chain was full decides the result:
    // 6 levels at 64 x 64 grow to 8 at 256 x 256, while 2 levels stay 2 at 128 x 128.
    TEST_F(TexViewWindowProcessingTest, ResizedMIPCountsFollowTheChainThatWasThere)
    {
        struct Case
        {
            unsigned int width, height, mips, newWidth, newHeight, expected;
        };
        const Case cases[] = {
            {64, 64, 6, 32, 16, 5},   // a full chain becomes the new size's full chain
            {64, 64, 6, 256, 256, 8}, // also when it grows
            {64, 64, 2, 128, 128, 2}, // k levels stay k
            {64, 64, 5, 4, 4, 2},     // but no more than the new full chain
            {64, 64, 6, 100, 60, 0},  // not powers of two: none
            {100, 60, 0, 128, 64, 0}, // none stay none
        };
        for (const Case &c : cases)
        {
            const CYOLTextureHeader before(c.width, c.height, c.mips, 1, false, false, false, false, false, false,
                                           false, yoltexlib::ePT_DX10_R8G8B8A8_UNORM, 0.0f);
            EXPECT_EQ(resizedMipCount(before, c.newWidth, c.newHeight), c.expected)
                << c.width << "x" << c.height << " with " << c.mips << " to " << c.newWidth << "x" << c.newHeight;
        }
    }

    TEST_F(TexViewWindowProcessingTest, ExpandingToPowersOfTwoAndResizingRebuildTheChain)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = openCrop("fruits.jpg", 100, 60);
        ASSERT_NE(document, nullptr);
        // Each side goes up to its own next power of two: 100 to 128 and 60 to 64.
        document->doStretch(0, false);
        EXPECT_EQ(document->inputHeader.getWidth(), 128u);
        EXPECT_EQ(document->inputHeader.getHeight(), 64u);
        EXPECT_EQ(document->undoState, 1u);
        EXPECT_TRUE(document->modified);
        EXPECT_FALSE(document->surfaceListCurrent);
        // Back to 100 x 60 first, so that the second stretch starts from the same size and not
        // from 128 x 64.
        document->doUndo();
        EXPECT_EQ(document->inputHeader.getWidth(), 100u);
        // With true the result is square: both sides take 128, the power of two the longer side
        // needs.
        document->doStretch(2, true);
        EXPECT_EQ(document->inputHeader.getWidth(), 128u);
        EXPECT_EQ(document->inputHeader.getHeight(), 128u);

        // A full chain stays full and its levels are made from the new top level.
        TexViewWindow *square = openCrop("baboon.jpg", 64, 64);
        ASSERT_NE(square, nullptr);
        ASSERT_EQ(square->inputHeader.getMipMapCount(), 6u);
        // Level 6 is the 1 x 1 end of the 64 x 64 chain. At 32 x 16 the last level is 5, so resize
        // has to lower the current level or it would point past the chain.
        square->mipLevel = 6;
        square->resize(32, 16, 1);
        EXPECT_EQ(square->inputHeader.getMipMapCount(), 5u);
        EXPECT_LE(square->mipLevel, 5);
        // The library rebuilds in place, hence the copies. If resize already made the five lower
        // levels from the new top level, rebuilding them changes no byte.
        CYOLTextureHeader header = square->inputHeader;
        CYOLTextureData rebuilt = *square->inputData;
        library().RegenerateMIPMaps(header, rebuilt, 5, 0);
        EXPECT_TRUE(sameData(rebuilt, *square->inputData));
        EXPECT_EQ(square->inputData->getDataSize(), square->inputHeader.getSurfaceSize());
        EXPECT_TRUE(messages.Shown().empty());
    }

    // doStretch and resize each have to refuse a cube map, with one message box per call, and
    // before a snapshot is taken or the document is marked as changed.
    TEST_F(TexViewWindowProcessingTest, ACubeMapIsNotResized)
    {
        REQUIRE_PHOTOGRAPHS();
        std::vector<FXString> faces;
        // Six 32-pixel squares side by side, from x = 0 to x = 160, so the faces come from
        // different parts of the photograph.
        for (int face = 0; face < 6; ++face)
            faces.push_back(
                photoCrop("face" + std::to_string(face) + ".png", "baboon.jpg", face * 32, 0, 32, 32).c_str());
        TexViewWindow *cube = window->openCubeMap(faces, std::vector<FXString>(6));
        ASSERT_NE(cube, nullptr);
        ASSERT_TRUE(cube->inputHeader.isCubeMap());
        cube->doStretch(0, true);
        cube->resize(64, 64, 0);
        ASSERT_EQ(messages.Shown().size(), 2u);
        EXPECT_EQ(messages.Shown()[0].sCaption, "Resize");
        EXPECT_EQ(messages.Shown()[0].sText, "YOLMipsmith cannot resize cube maps.");
        EXPECT_EQ(cube->inputHeader.getWidth(), 32u);
        EXPECT_EQ(cube->undoState, 0u);
        EXPECT_FALSE(cube->modified);
    }

    TEST_F(TexViewWindowProcessingTest, ANormalMapIsMadeInFloatAndUndoRestoresTheEightBitTexture)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = openCrop("baboon.jpg", 64, 64);
        ASSERT_NE(document, nullptr);
        // Copied now because an eight-bit document works directly in displayData, which
        // doNormalMap rewrites.
        const CYOLTextureData original = document->displayData;

        document->doNormalMap(2.0f);
        EXPECT_EQ(document->inputHeader.getPixelType(), yoltexlib::ePT_A32B32G32R32F);
        // Float texels need a buffer of their own; sharing displayData works for the eight-bit
        // format alone.
        EXPECT_NE(document->inputData, &document->displayData);
        EXPECT_TRUE(document->inputHeader.isNormalMap());
        EXPECT_EQ(document->inputHeader.getMipMapCount(), 6u);

        // The same normal map made by the library from the float texture.
        CYOLTextureHeader header = document->undoHeader;
        // The header taken from the undo snapshot still describes eight-bit texels, which is what
        // these bytes are; inputHeader already says float. Conversion comes first so that the
        // normals are computed in float, and the levels come last because they are made from the
        // finished top level.
        CYOLTextureData expected = original;
        expected.convertToPrecMode(yoltexlib::ePREC_FLOAT32, header);
        library().NormalMap(header, expected, 2.0f);
        library().RegenerateMIPMaps(header, expected, 6, 0);
        EXPECT_TRUE(sameData(expected, *document->inputData));
        EXPECT_FALSE(sameData(original, document->displayData)) << "the display copy shows the normal map";

        document->doUndo();
        EXPECT_EQ(document->inputHeader.getPixelType(), yoltexlib::ePT_DX10_R8G8B8A8_UNORM);
        EXPECT_EQ(document->inputData, &document->displayData);
        EXPECT_TRUE(sameData(original, document->displayData));
        EXPECT_FALSE(document->inputHeader.isNormalMap());

        // After an undo the snapshot holds the state that was undone, so a second call brings the
        // float texture back and acts as a redo.
        document->doUndo();
        EXPECT_EQ(document->inputHeader.getPixelType(), yoltexlib::ePT_A32B32G32R32F);
        EXPECT_TRUE(sameData(expected, *document->inputData));
    }

    TEST_F(TexViewWindowProcessingTest, BordersAlphaAndColouredLevelsAreTheLibrarysWithAnUndoSnapshot)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = openCrop("chicky_512.png", 64, 64);
        ASSERT_NE(document, nullptr);
        // A ramp of alpha over the top level, so pre-multiplying changes it.
        for (unsigned int texel = 0; texel < 64 * 64; ++texel)
            document->displayData.getData()[texel * 4 + 3] = std::uint8_t(texel);

        // Pairs a window operation with the library calls that must give the same bytes.
        struct Step
        {
            const char *name;
            void (*run)(TexViewWindow *);
            void (*library)(CYOLTextureHeader &, CYOLTextureData &);
        };
        // The steps run in this order on one document, so the 8-texel border is drawn over a
        // texture that already has the 4-texel one. doBorder takes a choice, not a width: 0 means
        // 4 and 1 means 8. The reference rebuilds the chain after a border because the lower
        // levels must show the new top level.
        const Step steps[] = {
            {"border 4", [](TexViewWindow *d) { d->doBorder(0); },
             [](CYOLTextureHeader &h, CYOLTextureData &d)
             {
                 library().Border(h, d, 4);
                 library().RegenerateMIPMaps(h, d, h.getMipMapCount(), 0);
             }},
            {"border 8", [](TexViewWindow *d) { d->doBorder(1); },
             [](CYOLTextureHeader &h, CYOLTextureData &d)
             {
                 library().Border(h, d, 8);
                 library().RegenerateMIPMaps(h, d, h.getMipMapCount(), 0);
             }},
            {"pre-multiplied alpha", [](TexViewWindow *d) { d->preMultiplyAlpha(); },
             [](CYOLTextureHeader &h, CYOLTextureData &d) { library().preMultiplyAlpha(h, d); }},
            {"coloured levels", [](TexViewWindow *d) { d->doColourMipMaps(); },
             [](CYOLTextureHeader &h, CYOLTextureData &d) { library().ColourMipmaps(h, d, 0); }},
        };
        for (const Step &step : steps)
        {
            SCOPED_TRACE(step.name);
            // Cleared so that the check for 1 below proves this step took a snapshot; the value
            // left by the step before would pass it too.
            document->undoState = 0;
            CYOLTextureHeader header = document->inputHeader;
            CYOLTextureData expected = *document->inputData;
            step.library(header, expected);
            // Taken before the run, which overwrites the working texture; it serves both to show
            // that the step had an effect and to check the snapshot.
            const CYOLTextureData before = *document->inputData;
            step.run(document);
            EXPECT_TRUE(sameData(expected, *document->inputData));
            EXPECT_FALSE(sameData(before, *document->inputData)) << "the step changes the texture";
            EXPECT_EQ(document->undoState, 1u);
            ASSERT_TRUE(document->undoData);
            EXPECT_TRUE(sameData(before, *document->undoData));
        }
        // These flags were set by earlier steps as well as the last one: the bordered flag has to
        // survive pre-multiplying and colouring.
        EXPECT_TRUE(document->inputHeader.isBordered());
        EXPECT_TRUE(document->inputHeader.hasFalseMips());
        EXPECT_TRUE(messages.Shown().empty());
    }

} // namespace
