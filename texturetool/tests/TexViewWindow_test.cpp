// The document window driven by messages: its working texture and display copy, zoom, the texel read-out,
// loading an image into a MIP level with undo and redo, MIP-map generation, closing and its right-button menu.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DXTETC_test_images.h"
#include "DisplayLayout.h"
#include "FOXTestModal.h"
#include "MipsmithTestSupport.h"
#include "YOLTTornFile.h"
#include "YOLTestProgram.h"
#include "YOLTestTornFile.h"
#include "YOLTextureFile.h"

using namespace texturetool;
using mipsmith_test::MipsmithTest;
using mipsmith_test::Picture;

namespace
{

    // Drives the document window with FOX messages and scripted dialogs and then reads its
    // members. Pictures and textures are opened from files, and the tests follow the working
    // texture (inputHeader and inputData) and the eight-bit displayData, which are one buffer for
    // an eight-bit texture and two for a wider one. Pointer events pass through zoom, layout,
    // surface and level to the texel shown in the value boxes. Answers to dialogs, menus and
    // message boxes have to be queued before the command that opens them, because that command
    // returns only after they have closed.
    class TexViewWindowTest : public MipsmithTest
    {
    protected:
        // Texel (x, y) of level `level` of surface `surface` of a display buffer.
        static const std::uint8_t *texel(const yoltexlib::CYOLTextureHeader &header,
                                         const yoltexlib::CYOLTextureData &data, unsigned int surface,
                                         unsigned int level, unsigned int x, unsigned int y)
        {
            // The offset found is counted in texels, not bytes, so row and column are added before
            // multiplying by the texel size. In a 32-texel-wide level, texel (5, 4) lies 4 * 32 +
            // 5 = 133 texels after the level's start. The row length is that of the level, not of
            // the top level.
            DisplayLevel found;
            EXPECT_TRUE(findDisplayLevel(header, surface, level, data.getDataSize(), found));
            return data.getData() + (found.offset + std::size_t(y) * found.width + x) * kDisplayTexelBytes;
        }

        // A pointer motion over the document's input panel.
        void moveOver(TexViewWindow *document, int x, int y)
        {
            // The current and the last position are set alike, so the event describes a pointer at
            // rest there and carries no distance moved.
            FXEvent event;
            event.win_x = event.last_x = x;
            event.win_y = event.last_y = y;
            // Calling handle directly delivers the message at once, so the read-out can be checked
            // as soon as this returns.
            document->handle(document->inputPanel, FXSEL(SEL_MOTION, TexViewWindow::ID_CANVAS), &event);
        }

        // Collects the texts of one column of value boxes, input or output, in channel order, so
        // that they compare directly with bytesOf.
        std::vector<std::string> readOut(TexViewWindow *document, int side)
        {
            std::vector<std::string> values;
            for (int channel = 0; channel < TexViewWindow::kChannels; ++channel)
                values.push_back(document->valueBox[channel][side]->getText().text());
            return values;
        }

        // Runs a main-window MIP-level load that picks `image` in the file dialog.
        void loadIntoLevel(FXSelector command, const std::string &image)
        {
            // The script has to exist before the command is sent: the command runs the file dialog
            // modally and would otherwise wait for a user.
            fox_test::CModalScript script(m_pApp);
            script.Accept([&](FXWindow *dialog) { static_cast<FXFileDialog *>(dialog)->setFilename(image.c_str()); });
            window->handle(nullptr, FXSEL(SEL_COMMAND, command), nullptr);
            // Exactly one dialog was run. Message boxes are not counted here; they are recorded in
            // messages, so a load that ends in an error box still passes this check.
            EXPECT_EQ(script.Ended(), 1);
        }

        // setValue does not notify the target by itself, so the message the slider would send is
        // delivered by hand. The type is a parameter because SEL_UPDATE takes a different path
        // from SEL_COMMAND: it also snaps the slider.
        void setZoomSlider(TexViewWindow *document, int value, FXuint type = SEL_COMMAND)
        {
            document->zoomSlider->setValue(value);
            document->handle(document->zoomSlider, FXSEL(type, TexViewWindow::ID_ZOOM), nullptr);
        }
    };

    // Gives the four bytes of a texel as decimal text, the form in which the value boxes show
    // them.
    std::vector<std::string> bytesOf(const std::uint8_t *t)
    {
        return {std::to_string(t[0]), std::to_string(t[1]), std::to_string(t[2]), std::to_string(t[3])};
    }

    TEST_F(TexViewWindowTest, AnImagesWorkingTextureIsEightBitAndItsOwnDisplayCopy)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *square = open(photoCrop("square.png", "baboon.jpg", 0, 0, 256, 256));
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->inputHeader.getPixelType(), yoltexlib::ePT_DX10_R8G8B8A8_UNORM);
        // 256 is 2 to the 8th, so the full chain below the top level has 8 levels.
        EXPECT_EQ(square->inputHeader.getMipMapCount(), 8u);
        // The same address, not merely equal content: an eight-bit texture is edited and drawn
        // from one buffer, so no second copy has to be kept in step.
        EXPECT_EQ(square->inputData, &square->displayData);
        EXPECT_STREQ(square->getTitle().text(), "square.png");
        EXPECT_EQ(square->displayCombo->getNumItems(), 2);
        EXPECT_STREQ(square->displayCombo->getItem(1).text(), "Tiled");
        EXPECT_TRUE(square->displayCombo->getComboStyle() & COMBOBOX_STATIC) << "no typed text";
        EXPECT_FALSE(square->outputTab->shown());
        EXPECT_FALSE(square->bothTab->shown());
        // A wrong hot spot would shift the point the pointer marks, so it is checked along with
        // the size for both cursors.
        for (FXCursor *cursor : {square->defaultCursor, square->dragCursor})
        {
            ASSERT_NE(cursor, nullptr);
            EXPECT_EQ(cursor->getWidth(), 30);
            EXPECT_EQ(cursor->getHeight(), 30);
            EXPECT_EQ(cursor->getHotX(), 7);
            EXPECT_EQ(cursor->getHotY(), 7);
        }
        EXPECT_EQ(square->inputPanel->getDefaultCursor(), square->defaultCursor);
        EXPECT_EQ(square->outputPanel->getDragCursor(), square->dragCursor);

        // 200 and 100 are not powers of two, so the image opens without a chain.
        TexViewWindow *wide = open(photoCrop("wide.png", "fruits.jpg", 0, 0, 200, 100));
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(wide->inputHeader.getMipMapCount(), 0u);
    }

    // An image a killed save left torn, opened as the command line opens one: a warning box names where its old
    // bytes are before the image is read; the file stays as it was.
    TEST_F(TexViewWindowTest, OpeningATornImageSaysWhereItsOldBytesAre)
    {
        REQUIRE_PHOTOGRAPHS();
        // Two different pictures stand for the file before and after the save, so that old and new
        // bytes can be told apart.
        const std::string sOld = yol_test::ReadFileBytes(photoCrop("old.png", "baboon.jpg", 0, 0, 64, 64));
        const std::string sNew = yol_test::ReadFileBytes(photoCrop("new.png", "fruits.jpg", 0, 0, 16, 16));
        const std::string sPath = scratch / "torn.png";
        // Leaves a torn file at sPath and returns the path of the copy that holds the old bytes;
        // an empty result means the setup failed.
        const std::string sCopy = yol_test::TearBySave(sPath, sOld, sNew);
        ASSERT_NE("", sCopy);
        // Read after the tear and before opening, as the state the file must still have at the
        // end.
        const std::string sTorn = yol_test::ReadFileBytes(sPath);
        // The returned document is not looked at: the test is about the first message box, and
        // whether the torn bytes still decode as a picture does not matter.
        open(sPath);
        ASSERT_FALSE(messages.Shown().empty());
        EXPECT_EQ("Torn file", messages.Shown()[0].sCaption);
        EXPECT_EQ(YOLTTornFileNotice(sPath.c_str()), messages.Shown()[0].sText);
        // The notice has to contain the complete shell command that puts the old bytes back, with
        // both paths in quotes.
        EXPECT_NE(std::string::npos, messages.Shown()[0].sText.find("cp '" + sCopy + "' '" + sPath + "'"));
        EXPECT_TRUE(yol_test::ReadFileBytes(sPath) == sTorn) << "the file as it was";
    }

    TEST_F(TexViewWindowTest, ADXT1FileFromImageMagickOpensDecodedWithItsLevels)
    {
        REQUIRE_PHOTOGRAPHS();
        // An uncompressed version of the same picture at the same size; without it there is
        // nothing to measure the decoded file against, so the test is skipped.
        const dxtetc_test::RgbaImage reference = dxtetc_test::photo("fruits.jpg", 128, 128);
        if (reference.texels.empty())
            GTEST_SKIP() << "ImageMagick's convert is not installed";
        const std::string dds = scratch / "fruits.dds";
        // The exclamation mark makes ImageMagick scale to exactly 128 x 128 and ignore the aspect
        // ratio. Seven MIP levels are the full chain for 128 (2 to the 7th).
        const yol_test::SRun made = yol_test::RunProgram(
            "/usr/bin/convert", {mipsmith_test::photograph("fruits.jpg"), "-resize", "128x128!", "-define",
                                 "dds:compression=dxt1", "-define", "dds:mipmaps=7", dds});
        ASSERT_EQ(made.nStatus, 0) << made.sErr;

        TexViewWindow *document = open(dds);
        ASSERT_NE(document, nullptr) << (messages.Shown().empty() ? "" : messages.Shown()[0].sText);
        // fileHeader keeps the format of the file while inputHeader describes the decoded texels
        // the window works on. Since those are eight-bit, the working texture is again the display
        // copy itself.
        EXPECT_EQ(document->fileHeader.getPixelType(), yoltexlib::ePT_DXT1);
        EXPECT_EQ(document->inputHeader.getPixelType(), yoltexlib::ePT_DX10_R8G8B8A8_UNORM);
        EXPECT_EQ(document->inputHeader.getMipMapCount(), 7u);
        EXPECT_EQ(document->inputData, &document->displayData);
        // DXT1 is lossy, so the bytes cannot be expected to match; the signal-to-noise ratio
        // against the reference has to exceed 28 dB instead. The count of 128 * 128 limits the
        // comparison to the top level.
        EXPECT_GT(dxtetc_test::psnr(document->displayData.getData(), reference.texels.data(), 128 * 128, 0, 2), 28.0);
    }

    TEST_F(TexViewWindowTest, AFloatTexturesDisplayCopyShowsValuesOutsideZeroToOneAsZeroOr255)
    {
        // Two texels of four channels. The values lie below, inside and above the range from 0 to
        // 1, and the huge ones would overflow an integer if they were converted before being
        // clamped.
        const float values[] = {-0.5f, 0.0f, 0.5f, 1.0f, 1.5f, 1e30f, -1e30f, 0.25f};
        yoltexlib::CYOLTextureHeader header(2, 1, 0, 1, false, false, false, false, false, false, false,
                                            yoltexlib::ePT_A32B32G32R32F, 0.0f);
        const std::string path = scratch / "float.yol";
        ASSERT_GT(
            yoltexlib::SaveYOL(header, yoltexlib::CYOLTextureData(values, sizeof(values)), CYOLTString(path.c_str())),
            0u);
        TexViewWindow *document = open(path);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->inputHeader.getPixelType(), yoltexlib::ePT_A32B32G32R32F);
        // Eight floats become eight bytes, one per channel.
        ASSERT_EQ(document->displayData.getDataSize(), 8u);
        const std::uint8_t *display = document->displayData.getData();
        // Values are clamped first, then scaled by 255 and cut off, not rounded: 0.5 gives 127.5
        // and so 127, 0.25 gives 63.75 and so 63.
        EXPECT_EQ(std::vector<int>(display, display + 8), (std::vector<int>{0, 0, 127, 255, 255, 255, 0, 63}));
    }

    // Ten slider units double the zoom, starting from 1/8: value 30 is 1/8 * 2 * 2 * 2 = 1, and
    // 100 is 1/8 * 1024 = 128. The label has two decimals, so 0.125 appears as 0.12.
    TEST_F(TexViewWindowTest, TheZoomSliderStepsFromAnEighthTo128AndTheWheelByOneStep)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("square.png", "baboon.jpg", 0, 0, 64, 64));
        ASSERT_NE(document, nullptr);
        struct Case
        {
            int value;
            float zoom;
            const char *label;
        };
        for (const Case &c : {Case{0, 0.125f, "Zoom: 0.12 : 1"}, Case{30, 1.0f, "Zoom: 1.00 : 1"},
                              Case{100, 128.0f, "Zoom: 128.00 : 1"}})
        {
            setZoomSlider(document, c.value);
            // Both panels have to follow the one slider, so that input and output are seen at the
            // same scale.
            EXPECT_EQ(document->inputPanel->zoom, c.zoom) << c.value;
            EXPECT_EQ(document->outputPanel->zoom, c.zoom) << c.value;
            EXPECT_STREQ(document->zoomLabel->getText().text(), c.label);
        }

        // A value between steps is snapped down on the next update.
        setZoomSlider(document, 57, SEL_UPDATE);
        // 57 drops to 50, five doublings from 1/8, which is the zoom of 4 checked next.
        EXPECT_EQ(document->zoomSlider->getValue(), 50);
        EXPECT_EQ(document->inputPanel->zoom, 4.0f);

        FXEvent wheel;
        // 120 is one notch of the wheel, and the sign gives the direction. One notch moves the
        // slider ten units, so the zoom goes from 4 to 8 and back.
        wheel.code = 120;
        document->handle(document->inputPanel, FXSEL(SEL_MOUSEWHEEL, TexViewWindow::ID_CANVAS), &wheel);
        EXPECT_EQ(document->zoomSlider->getValue(), 60);
        EXPECT_EQ(document->inputPanel->zoom, 8.0f);
        wheel.code = -120;
        document->handle(document->inputPanel, FXSEL(SEL_MOUSEWHEEL, TexViewWindow::ID_CANVAS), &wheel);
        EXPECT_EQ(document->zoomSlider->getValue(), 50);
    }

    TEST_F(TexViewWindowTest, TheReadOutShowsTheTexelUnderThePointerInEachLayout)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("strip.png", "chicky_512.png", 100, 100, 64, 32));
        ASSERT_NE(document, nullptr);
        fox_test::Settle(m_pApp);
        // References, not copies, so the expected texels are looked up in the document's present
        // state.
        const auto &header = document->inputHeader;
        const auto &display = document->displayData;
        const std::vector<std::string> empty(4, "");

        moveOver(document, 5, 3);
        EXPECT_EQ(readOut(document, TexViewWindow::kInputValue), bytesOf(texel(header, display, 0, 0, 5, 3)));
        EXPECT_EQ(readOut(document, TexViewWindow::kOutputValue), empty) << "no output on the Input tab";
        EXPECT_TRUE(document->posLabel->shown());
        EXPECT_STREQ(document->posLabel->getText().text(), "Pos: (5,3)");

        // Single: outside the level the read-out is cleared.
        moveOver(document, 70, 3);
        // x = 70 lies beyond the width of 64. The boxes must be emptied, or the values of the last
        // texel would stay on show as if they belonged to this position.
        EXPECT_EQ(readOut(document, TexViewWindow::kInputValue), empty);
        EXPECT_FALSE(document->posLabel->shown());

        // At level 1 (32 x 16) and 2:1, pointer (10, 8) is texel (5, 4).
        document->mipLevel = 1;
        setZoomSlider(document, 40);
        moveOver(document, 10, 8);
        EXPECT_EQ(readOut(document, TexViewWindow::kInputValue), bytesOf(texel(header, display, 0, 1, 5, 4)));

        // Tiled wraps.
        document->displayCombo->setCurrentItem(1);
        // Pointer (74, 40) at 2:1 is (37, 20) in level 1; wrapped at 32 and 16 that is texel (5,
        // 4), the same one as before. The position label shows the wrapped coordinates.
        moveOver(document, 2 * 32 + 10, 2 * 16 + 8);
        EXPECT_STREQ(document->posLabel->getText().text(), "Pos: (5,4)");
        EXPECT_EQ(readOut(document, TexViewWindow::kInputValue), bytesOf(texel(header, display, 0, 1, 5, 4)));

        // The cube view never reads out.
        std::vector<FXString> faces(6, photoCrop("face.png", "baboon.jpg", 0, 0, 32, 32).c_str());
        TexViewWindow *cube = window->openCubeMap(faces, std::vector<FXString>(6));
        ASSERT_NE(cube, nullptr);
        EXPECT_STREQ(cube->displayCombo->getItem(1).text(), "3D Preview");
        // In the 3D preview a pointer position does not correspond to a texel of a flat level, so
        // both the boxes and the position label have to stay empty.
        cube->displayCombo->setCurrentItem(1);
        moveOver(cube, 5, 5);
        EXPECT_EQ(readOut(cube, TexViewWindow::kInputValue), empty);
        EXPECT_FALSE(cube->posLabel->shown());
    }

    TEST_F(TexViewWindowTest, TheOutputTexelIsFoundThroughTheOutputsOwnLayout)
    {
        REQUIRE_PHOTOGRAPHS();
        std::vector<FXString> faces(6, photoCrop("face.png", "baboon.jpg", 0, 0, 32, 32).c_str());
        TexViewWindow *cube = window->openCubeMap(faces, std::vector<FXString>(6));
        ASSERT_NE(cube, nullptr);
        ASSERT_EQ(cube->inputHeader.getMipMapCount(), 5u);
        // An output without MIP levels whose face k holds the value 10 k.
        cube->outputHeader = cube->inputHeader;
        // The header has to agree with the buffer made next, which holds six top levels of 32 x 32
        // and nothing below them, while the input has five further levels per face.
        cube->outputHeader.setMipMapCount(0);
        cube->outputPreview = yoltexlib::CYOLTextureData(6 * 32 * 32 * 4);
        for (unsigned int face = 0; face < 6; ++face)
            std::memset(cube->outputPreview.getData() + face * 32 * 32 * 4, int(10 * face), 32 * 32 * 4);
        // The output is read out while a tab that shows it is current, so the tab is made visible
        // and selected before the pointer moves.
        cube->bothTab->show();
        cube->tabBook->setCurrent(TexViewWindow::kBothTab);
        // Face 2 starts 2 * 32 * 32 texels into the output buffer and was filled with 20, which is
        // the value expected in the four output boxes.
        cube->surface = 2;

        moveOver(cube, 4, 4);
        EXPECT_EQ(readOut(cube, TexViewWindow::kOutputValue), std::vector<std::string>(4, "20"));
        EXPECT_EQ(readOut(cube, TexViewWindow::kInputValue),
                  bytesOf(texel(cube->inputHeader, cube->displayData, 2, 0, 4, 4)));
        // The input has a level 1 and the output has none. The lookup has to fail for the output
        // and clear its boxes, not read from another face.
        cube->mipLevel = 1;
        moveOver(cube, 4, 4);
        EXPECT_EQ(readOut(cube, TexViewWindow::kOutputValue), std::vector<std::string>(4, ""))
            << "a level the output lacks shows nothing";
    }

    TEST_F(TexViewWindowTest, LoadingALevelMakesASixteenBitTextureEightBitAndUndoBringsTheSixteenBitsBack)
    {
        REQUIRE_PHOTOGRAPHS();
        const Picture original = mipsmith_test::cropOf(m_pApp, "baboon.jpg", 200, 200, 32, 32);
        yoltexlib::CYOLTextureHeader header;
        yoltexlib::CYOLTextureData data;
        mipsmith_test::textureOf(original, header, data);
        // Widens the texels to 16 bits and updates the header with them, so that the saved file
        // and its header agree.
        data.convertToPrecMode(yoltexlib::ePREC_INT16, header);
        const std::string wide = scratch / "wide.yol";
        ASSERT_GT(yoltexlib::SaveYOL(header, data, CYOLTString(wide.c_str())), 0u);
        const std::string wrongSize = photoCrop("wrong.png", "fruits.jpg", 0, 0, 16, 32);
        Picture image = mipsmith_test::cropOf(m_pApp, "fruits.jpg", 64, 64, 32, 32);
        const std::string level = scratch / "level.png";
        ASSERT_TRUE(mipsmith_test::savePng(level, image));

        TexViewWindow *document = open(wide);
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->inputHeader.getPixelType(), yoltexlib::ePT_A16B16G16R16);
        // Sixteen-bit texels cannot be drawn from the eight-bit display buffer, so the working
        // texture has its own buffer here, and the load below has to merge the two.
        ASSERT_NE(document->inputData, &document->displayData);

        // 16 x 32 does not fit the 32 x 32 level. One box in all shows that the size is checked
        // before the question about precision is asked.
        loadIntoLevel(MipsmithWindow::ID_MIP_LOAD, wrongSize);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].sCaption, "Load MIP-map");
        EXPECT_EQ(messages.Shown()[0].sText, "Image dimensions must match MIP-map dimensions (32,32)");

        // The answer is queued ahead because the box is answered as it opens. messages keeps its
        // list, so the second box has index 1.
        messages.Answer(MBOX_CLICKED_CANCEL);
        loadIntoLevel(MipsmithWindow::ID_MIP_LOAD, level);
        ASSERT_EQ(messages.Shown().size(), 2u);
        EXPECT_EQ(messages.Shown()[1].sText,
                  "Image precision will be reduced to 8 bits per channel.\n Would you still like to continue?");
        EXPECT_EQ(document->inputHeader.getPixelType(), yoltexlib::ePT_A16B16G16R16) << "Cancel changes nothing";
        EXPECT_FALSE(document->modified);

        messages.Answer(MBOX_CLICKED_OK);
        loadIntoLevel(MipsmithWindow::ID_MIP_LOAD, level);
        EXPECT_EQ(document->inputHeader.getPixelType(), yoltexlib::ePT_DX10_R8G8B8A8_UNORM);
        EXPECT_EQ(document->inputData, &document->displayData);
        // The document has no smaller crop or offset to allow for: the current level is level 0,
        // at the start of the buffer, and must equal the loaded picture byte for byte.
        EXPECT_EQ(0, std::memcmp(document->displayData.getData(), image.pixels.data(), 32 * 32 * 4));
        EXPECT_TRUE(document->modified);
        EXPECT_EQ(document->undoState, 1u);

        // Undo: the 16-bit texture in a buffer of its own, its display copy made again.
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_UNDO), nullptr);
        // 1 means that a change can be undone, 2 that it has been undone and can be redone.
        EXPECT_EQ(document->undoState, 2u);
        EXPECT_EQ(document->inputHeader.getPixelType(), yoltexlib::ePT_A16B16G16R16);
        ASSERT_NE(document->inputData, &document->displayData);
        // Checked first because memcmp below reads that many bytes from both buffers.
        ASSERT_EQ(document->inputData->getDataSize(), data.getDataSize());
        // Compared with the 16-bit data made above: the snapshot has to keep the full precision,
        // since widening the eight-bit texels again could not bring lost bits back.
        EXPECT_EQ(0, std::memcmp(document->inputData->getData(), data.getData(), data.getDataSize()));
        EXPECT_EQ(0, std::memcmp(document->displayData.getData(), original.pixels.data(), 32 * 32 * 4))
            << "the high bytes of the 16-bit texels";

        // Redo: the 8-bit texture with the loaded level.
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_REDO), nullptr);
        // Redo swaps the states once more, so inputData has to point at displayData again and not
        // at the 16-bit buffer.
        EXPECT_EQ(document->undoState, 1u);
        EXPECT_EQ(document->inputHeader.getPixelType(), yoltexlib::ePT_DX10_R8G8B8A8_UNORM);
        EXPECT_EQ(document->inputData, &document->displayData);
        EXPECT_EQ(0, std::memcmp(document->displayData.getData(), image.pixels.data(), 32 * 32 * 4));
    }

    TEST_F(TexViewWindowTest, LoadingAlphaWritesTheImagesBrightnessIntoTheCurrentLevelOnly)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("square.png", "baboon.jpg", 0, 0, 64, 64));
        ASSERT_NE(document, nullptr);
        const yoltexlib::CYOLTextureData before = document->displayData;
        const Picture image = mipsmith_test::cropOf(m_pApp, "fruits.jpg", 300, 100, 32, 32);
        ASSERT_TRUE(mipsmith_test::savePng(scratch / "alpha.png", image));
        // Level 1 of a 64 x 64 texture is 32 x 32, the size of the picture to load; at level 0 the
        // size check would refuse it.
        document->mipLevel = 1;

        loadIntoLevel(MipsmithWindow::ID_MIP_LOAD_ALPHA, scratch / "alpha.png");
        // The texture is already eight-bit and the size fits, so the load has nothing to ask or
        // report.
        EXPECT_TRUE(messages.Shown().empty());
        const auto &header = document->inputHeader;
        for (unsigned int y = 0; y < 32; ++y)
            for (unsigned int x = 0; x < 32; ++x)
            {
                const std::uint8_t *after = texel(header, document->displayData, 0, 1, x, y);
                const std::uint8_t *old = texel(header, before, 0, 1, x, y);
                const FXColor c = image.at(int(x), int(y));
                // Brightness here is the largest of the three colour channels, not an average: a
                // pixel of (10, 200, 30) gives alpha 200.
                ASSERT_EQ(after[3], std::max({FXREDVAL(c), FXGREENVAL(c), FXBLUEVAL(c)}));
                ASSERT_EQ(0, std::memcmp(after, old, 3)) << "colour unchanged";
            }
        // The first 64 * 64 * 4 bytes are the top level, which a load into level 1 must leave
        // alone.
        EXPECT_EQ(0, std::memcmp(document->displayData.getData(), before.getData(), 64 * 64 * 4)) << "level 0 kept";
    }

    TEST_F(TexViewWindowTest, RegeneratingMIPMapsRebuildsTheLevelsBelowTheCurrentOne)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("square.png", "chicky_512.png", 0, 0, 64, 64));
        ASSERT_NE(document, nullptr);
        const yoltexlib::CYOLTextureData original = document->displayData;
        const auto &header = document->inputHeader;
        // Damage levels 1 and 3.
        std::memset(const_cast<std::uint8_t *>(texel(header, document->displayData, 0, 1, 0, 0)), 7, 32 * 32 * 4);
        std::memset(const_cast<std::uint8_t *>(texel(header, document->displayData, 0, 3, 0, 0)), 7, 8 * 8 * 4);

        // Levels 0 to 2 are kept and those from 3 down are made again from level 2. That is why
        // one damaged level lies above the current one and one below it: level 1 must stay damaged
        // and level 3 must be repaired.
        document->mipLevel = 2;
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_MIP_GENERATE), nullptr);
        EXPECT_EQ(document->undoState, 1u);
        EXPECT_TRUE(document->modified);
        EXPECT_EQ(texel(header, document->displayData, 0, 1, 0, 0)[0], 7) << "levels down to the current one kept";
        // Equality with the opened texture also means that regenerating gives the same result as
        // building the chain on opening did.
        EXPECT_EQ(0, std::memcmp(texel(header, document->displayData, 0, 3, 0, 0), texel(header, original, 0, 3, 0, 0),
                                 8 * 8 * 4))
            << "level 3 rebuilt from the intact level 2";

        document->mipLevel = 0;
        // From level 0 the damaged level 1 is replaced too, so the comparison can cover the whole
        // buffer.
        document->GenerateMipMaps(false);
        EXPECT_EQ(0, std::memcmp(document->displayData.getData(), original.getData(), original.getDataSize()))
            << "the whole chain rebuilt from the top";
    }

    TEST_F(TexViewWindowTest, ClosingAChangedDocumentAsksAndCancelOrAFailedSaveKeepsIt)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *unchanged = open(photoCrop("a.png", "baboon.jpg", 0, 0, 16, 16));
        TexViewWindow *changed = open(photoCrop("b.png", "baboon.jpg", 16, 0, 16, 16));
        // Set by hand, which is enough to make close ask, without an edit that might bring up
        // boxes of its own.
        changed->modified = true;

        // Used in this order by the three calls of close on the changed document, so neither the
        // answers nor the calls can be rearranged alone.
        messages.Answer(MBOX_CLICKED_CANCEL).Answer(MBOX_CLICKED_YES).Answer(MBOX_CLICKED_NO);
        EXPECT_FALSE(changed->close(true));
        EXPECT_EQ(messages.Shown()[0].sText, "b.png has been changed.\nSave modified file?");
        EXPECT_EQ(messages.Shown()[0].uButtons, FXuint(MBOX_YES_NO_CANCEL));
        {
            // Yes saves: a document opened from an image asks for a name, and the name is not given.
            fox_test::CModalScript script(m_pApp);
            // Yes leads on to the Save As dialog, which is cancelled. The save has then not
            // happened, so close must report false and keep the document with its changes.
            script.Cancel();
            EXPECT_FALSE(changed->close(true)) << "Yes closes only after a save";
            EXPECT_EQ(script.Ended(), 1);
        }
        EXPECT_EQ(documents().size(), 2u);
        EXPECT_TRUE(changed->close(true)) << "No closes without saving";
        // The closed document has left the list, and its pointer is not used after this point.
        EXPECT_EQ(documents(), std::vector<TexViewWindow *>{unchanged});
        EXPECT_EQ(messages.Shown().size(), 3u);

        EXPECT_TRUE(unchanged->close(true)) << "an unchanged document closes without a question";
        // Still three boxes: closing the unchanged document added none.
        EXPECT_EQ(messages.Shown().size(), 3u);
    }

    TEST_F(TexViewWindowTest, ARightClickOffersTheDocumentsCommandsAndARightDragNothing)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("a.png", "baboon.jpg", 0, 0, 32, 32));
        ASSERT_NE(document, nullptr);
        FXEvent event;
        event.root_x = event.root_y = 100;
        // Marks the release as the end of a drag, which must not open the menu.
        event.moved = true;
        {
            // The script lives in its own block so that it is gone before the one for the real
            // click is set up. No modal loop may end here, since the menu never opens.
            fox_test::CModalScript script(m_pApp);
            script.Then(FXWindow::ID_UNPOST);
            document->handle(document->inputPanel, FXSEL(SEL_RIGHTBUTTONRELEASE, TexViewWindow::ID_CANVAS), &event);
            EXPECT_EQ(script.Ended(), 0);
        }

        event.moved = false;
        std::vector<std::string> entries;
        fox_test::CModalScript script(m_pApp);
        // ID_UNPOST closes the menu again. The callback runs while it is open, which is the time
        // to read its entries.
        script.Then(FXWindow::ID_UNPOST,
                    [&](FXWindow *menu)
                    {
                        // Anything that is not a menu command, such as a separator, is noted as a
                        // dash, so the comparison below fixes the grouping as well as the order of
                        // the commands.
                        for (FXWindow *entry = menu->getFirst(); entry; entry = entry->getNext())
                            entries.push_back(entry->isMemberOf(FXMETACLASS(FXMenuCommand))
                                                  ? static_cast<FXMenuCommand *>(entry)->getText().text()
                                                  : "-");
                    });
        document->handle(document->inputPanel, FXSEL(SEL_RIGHTBUTTONRELEASE, TexViewWindow::ID_CANVAS), &event);
        EXPECT_EQ(script.Ended(), 1);
        EXPECT_EQ(entries,
                  (std::vector<std::string>{"Encode...", "Preprocess...", "Transform...", "Load Alpha...",
                                            "Regenerate MIP-Maps from here", "Get Properties...",
                                            "Get Encoding Statistics...", "-", "Load MIP-level...", "Save MIP-level...",
                                            "Save Cube Map Faces...", "Save", "Save As...", "Reload", "Close"}));
    }

    TEST_F(TexViewWindowTest, TheRightButtonMenusCloseEndsTheDocumentWhileItsMenuRuns)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *kept = open(photoCrop("a.png", "baboon.jpg", 0, 0, 32, 32));
        TexViewWindow *document = open(photoCrop("b.png", "baboon.jpg", 32, 0, 32, 32));
        ASSERT_NE(document, nullptr);
        FXEvent event;
        event.root_x = event.root_y = 100;
        event.moved = false;
        fox_test::CModalScript script(m_pApp);
        // The callback carries out Close from inside the menu's modal loop, while the document's
        // own handler for the right button is still waiting for the menu. What that handler does
        // after the menu returns must therefore not rely on the document still being there.
        script.Then(FXWindow::ID_UNPOST,
                    [&](FXWindow *menu)
                    {
                        for (FXWindow *entry = menu->getFirst(); entry; entry = entry->getNext())
                        {
                            // Gives null for separators, which the test below then passes over.
                            FXMenuCommand *command = dynamic_cast<FXMenuCommand *>(entry);
                            // Sends the command to the entry's own target with its own selector,
                            // as a click would, so the wiring of the menu is tested too.
                            if (command && command->getText() == "Close")
                                command->getTarget()->handle(command, FXSEL(SEL_COMMAND, command->getSelector()),
                                                             nullptr);
                        }
                    });
        document->handle(document->inputPanel, FXSEL(SEL_RIGHTBUTTONRELEASE, TexViewWindow::ID_CANVAS), &event);
        EXPECT_EQ(script.Ended(), 1);
        // Only the other document remains, and `document` is not used again after the event above.
        EXPECT_EQ(documents(), std::vector<TexViewWindow *>{kept});
        // The document was not changed, so it closes without the question about saving.
        EXPECT_TRUE(messages.Shown().empty());
    }

} // namespace
