// The document's encode road, saves, difference display and statistics window, driven by messages with the
// encoding dialog and the file choosers scripted.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>


#include <fx.h>

#include <FXPNGImage.h>

#include "DisplayLayout.h"
#include "EncodingDialog.h"
#include "ErrorsDialog.h"
#include "FOXTestModal.h"
#include "FormatButton.h"
#include "MipsmithApp.h"
#include "MipsmithTestSupport.h"
#include "SaveWaitDialog.h"
#include "TextureEncoding.h"
#include "YOLTestFullDisk.h"
#include "YOLTestHeldLock.h"
#include "YOLTexture.h"
#include "YOLTextureFile.h"
#include "YOLTextureUtilities.h"

using namespace texturetool;
using mipsmith_test::MipsmithTest;
using mipsmith_test::Picture;
using yoltexlib::CYOLTextureData;
using yoltexlib::CYOLTextureHeader;

namespace
{

    // What the scripted encoding dialog chooses: a tab, a type on it and the MIP-map list's item (-1 keeps it).
    struct Choice
    {
        // Serves twice: as the index into the dialog's button lists and flip checks, and, less
        // one, as the tab number.
        yoltexlib::E_API api;
        int type;
        int mips = -1;
    };

    // Drives a real document window by calling its methods and sending it FOX messages. A modal
    // dialog blocks its caller until it ends, so the helpers install a script first and then start
    // the action; the script fills in the dialog from inside its modal loop. Message boxes go
    // another way, through the answers queued in `messages`.
    class TexViewEncodingTest : public MipsmithTest
    {
    protected:
        // Picks `choice` in the dialog the next call runs, then accepts it (or runs `tamper` before accepting).
        static void choose(EncodingDialog &dialog, const Choice &choice)
        {
            // Tabs count from zero while the API values start at one.
            dialog.tabBook->setCurrent(choice.api - 1, TRUE);
            if (choice.api == yoltexlib::eAPI_DX10)
            {
                // One button of the DX10 grid stands for several formats, so it is first told
                // which of them was picked. Only then does the dialog get the command.
                for (DX10FormatButton *button : dialog.gridButtons)
                    if (button->hasFormat(yoltexlib::PixelType(choice.type)))
                    {
                        button->clicked(yoltexlib::PixelType(choice.type));
                        // The dialog receives the command as if the button had sent it; the sender
                        // argument is how it learns which button was meant.
                        dialog.handle(button, FXSEL(SEL_COMMAND, EncodingDialog::ID_FORMAT), nullptr);
                    }
            }
            else
            {
                for (FormatButton *button : dialog.buttons[choice.api])
                    if (button->pixelType == choice.type)
                        dialog.handle(button, FXSEL(SEL_COMMAND, EncodingDialog::ID_FORMAT), nullptr);
            }
            if (choice.mips >= 0)
                dialog.mipMapList->setCurrentItem(choice.mips);
            // If no button on the tab offers the type, the loops above send nothing. This check is
            // what reports such a mistake in a test's choice.
            EXPECT_EQ(dialog.getPixelType(), choice.type);
        }

        // Runs `action` with the encoding dialog scripted to `choice` and accepted.
        void withDialog(const Choice &choice, const std::function<void()> &action,
                        const std::function<void(EncodingDialog &)> &tamper = {})
        {
            // Has to exist before `action` starts, since `action` returns only after the dialog
            // has ended.
            fox_test::CModalScript script(m_pApp);
            script.Accept(
                [&](FXWindow *modal)
                {
                    // An ASSERT leaves only this lambda, not the test. It still has to come first,
                    // because the cast below is unchecked.
                    ASSERT_TRUE(modal->isMemberOf(FXMETACLASS(EncodingDialog)));
                    EncodingDialog &dialog = *static_cast<EncodingDialog *>(modal);
                    choose(dialog, choice);
                    // Runs after the choice is made, so it can override what choose() set and has
                    // already verified.
                    if (tamper)
                        tamper(dialog);
                });
            action();
            // An action that opens no encoding dialog would otherwise pass unnoticed.
            EXPECT_EQ(script.Ended(), 1);
        }

        // Returns the document's own verdict on the encode, while withDialog checks separately
        // that the dialog ran.
        bool encode(TexViewWindow *document, const Choice &choice)
        {
            bool encoded = false;
            withDialog(choice, [&] { encoded = document->encode(); });
            return encoded;
        }

        // Saves through the file chooser, typing `name`; the later modal boxes go by `messages`.
        bool saveAs(TexViewWindow *document, const std::string &name)
        {
            // The file chooser must be the first modal window of the save, as the callback casts
            // it without a check. Passing true asks for the chooser even when the document already
            // has a container's name.
            fox_test::CModalScript script(m_pApp);
            script.Accept([&](FXWindow *modal)
                          { static_cast<FXFileDialog *>(modal)->setFilename((scratch / name).c_str()); });
            return document->SaveTexViewTexture(true);
        }

        // Reads the 32-bit word number `index`, in the machine's byte order. memcpy avoids an
        // unaligned access. The caller makes sure that the string holds at least 4 * index + 4
        // bytes.
        static std::uint32_t word(const std::string &bytes, int index)
        {
            std::uint32_t value = 0;
            std::memcpy(&value, bytes.data() + 4 * index, 4);
            return value;
        }

        // A file that can't be opened or decoded gives back an untouched Picture, not a test
        // failure. Callers therefore assert the width before they index the pixels.
        Picture readPng(const std::string &path)
        {
            FXPNGImage image(m_pApp);
            FXFileStream stream;
            Picture picture;
            if (!stream.open(path.c_str(), FXStreamLoad) || !image.loadPixels(stream))
                return picture;
            picture.width = image.getWidth();
            picture.height = image.getHeight();
            // Rows go in from the top, so texel (x, y) ends up at index y * width + x.
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    picture.pixels.push_back(image.getPixel(x, y));
            return picture;
        }

        // Eight bits for each channel make this encode lossless for 8-bit input, so tests can
        // compare output with input exactly. The 0 picks the list's first item, which gives the
        // top level alone.
        const Choice rgba8888{yoltexlib::eAPI_OGLES1, yoltexlib::ePT_OGL_RGBA_8888, 0};
    };

    TEST_F(TexViewEncodingTest, AnEncodeToRGBA8888SavesAsTheLibrarysYOLFile)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("in.png", "baboon.jpg", 100, 100, 64, 64));
        ASSERT_NE(document, nullptr);
        // A freshly opened picture has no output yet; the encode below is what moves the view to
        // both sides.
        EXPECT_EQ(document->tabBook->getCurrent(), TexViewWindow::kInputTab);
        ASSERT_TRUE(encode(document, rgba8888));
        EXPECT_TRUE(document->modified);
        EXPECT_EQ(document->tabBook->getCurrent(), TexViewWindow::kBothTab);
        EXPECT_TRUE(document->outputTab->shown());
        EXPECT_EQ(document->comparisonSwitcher->getCurrent(), 1);
        EXPECT_EQ(document->outputHeader.getPixelType(), yoltexlib::ePT_OGL_RGBA_8888);
        // One level of 64 by 64 texels at four bytes each, 16384 bytes. A preview that also held
        // smaller levels would be larger.
        EXPECT_EQ(document->outputPreview.getDataSize(), 64u * 64u * 4u);
        EXPECT_EQ(0, std::memcmp(document->outputPreview.getData(), document->displayData.getData(), 64 * 64 * 4));

        ASSERT_TRUE(saveAs(document, "x.yol"));
        EXPECT_FALSE(document->modified);
        // A successful save clears the undo state along with the modified flag.
        EXPECT_EQ(document->undoState, 0u);
        EXPECT_EQ(document->getTitle(), "x.yol");
        const std::string bytes = yol_test::ReadFileBytes(scratch / "x.yol");
        // The file is the 52-byte header and the texture data, with nothing between or after them.
        ASSERT_EQ(bytes.size(), 52u + document->outputData.getDataSize());
        EXPECT_EQ(word(bytes, 0), 52u);
        // Offset 44 is the twelfth 32-bit word of the header.
        EXPECT_EQ(bytes.substr(44, 4), "YOL!");
        // Only the low byte is compared; the mask drops the other 24 bits of this word.
        EXPECT_EQ(word(bytes, 4) & 0xFF, 18u);
        EXPECT_EQ(0, std::memcmp(bytes.data() + 52, document->outputData.getData(), bytes.size() - 52));

        // Saving again goes without the dialog to the same file.
        document->modified = true;
        // False does not mean failure here: the save without the dialog succeeds and still returns
        // false. The cleared modified flag is the sign that it was written.
        EXPECT_FALSE(document->SaveTexViewTexture(false));
        EXPECT_FALSE(document->modified);
    }

    // A save that finds another save of its file under way waits in the dialog that main sets up; Cancel there
    // gives it up: the error names the file and says so, the file is as it was and the document stays modified.
    TEST_F(TexViewEncodingTest, ASaveThatWaitsForAnotherCanBeCancelled)
    {
        // Sixteen equal texels made in memory, so this test runs without the photographs.
        const Picture picture{4, 4, std::vector<FXColor>(16, FXRGB(10, 200, 30))};
        ASSERT_TRUE(mipsmith_test::savePng(scratch / "in.png", picture));
        TexViewWindow *document = open(scratch / "in.png");
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(encode(document, rgba8888));
        ASSERT_TRUE(saveAs(document, "x.yol"));
        // A second hard link makes both names refer to one file. Replacing x.yol by a renamed
        // temporary would split them, so the save has to write in place and take the lock.
        ASSERT_EQ(0, link((scratch / "x.yol").c_str(), (scratch / "y.yol").c_str())); // written in place, locked
        const std::string before = yol_test::ReadFileBytes(scratch / "x.yol");
        // Must live until the save is over: while it exists, a save that has to wait shows this
        // dialog, where the script can press Cancel.
        const CSaveWaitDialog wait(m_pApp);
        // Set by hand, as the first save cleared it and the cancelled one has to be seen to leave
        // it set.
        document->modified = true;
        // Counted beforehand, so that the check below proves exactly one new box whatever was
        // shown earlier.
        const size_t shown = messages.Shown().size();
        {
            // The block ends the lock's life before the files are compared. Held() is asserted
            // because without the lock the save would go straight through and the script would
            // find nothing to cancel.
            yol_test::CHeldLock lock(scratch / "x.yol");
            ASSERT_TRUE(lock.Held());
            fox_test::CModalScript script(m_pApp);
            script.Cancel();
            EXPECT_FALSE(document->SaveTexViewTexture(false));
            EXPECT_EQ(script.Ended(), 1);
        }
        EXPECT_TRUE(document->modified);
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().sCaption, "File Save");
        const std::string text = messages.Shown().back().sText;
        EXPECT_NE(text.find("x.yol: the save was cancelled"), std::string::npos) << text;
        // Read through the other link: both names share their contents, so a write in place would
        // show here too.
        EXPECT_EQ(yol_test::ReadFileBytes(scratch / "y.yol"), before);
    }

    TEST_F(TexViewEncodingTest, TheWorkingChainFollowsTheOutputAndKeepsItsPrecision)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *full = open(photoCrop("full.png", "fruits.jpg", 0, 0, 256, 256));
        ASSERT_NE(full, nullptr);
        // 256 halves eight times down to 1, hence the count of 8 below the top level.
        full->GenerateMipMaps(false);
        ASSERT_EQ(full->inputHeader.getMipMapCount(), 8u);
        ASSERT_TRUE(encode(full, {yoltexlib::eAPI_OGLES1, yoltexlib::ePT_OGL_RGB_565, 3}));
        // The encode asked for three levels of a chain of eight, and the working input is cut to
        // the same three, so both sides have matching levels to show.
        EXPECT_EQ(full->inputHeader.getMipMapCount(), 3u);
        EXPECT_EQ(full->outputHeader.getMipMapCount(), 3u);
        // Level 7 lies beyond the present chain of three. The next encode asks for eight and
        // rebuilds the input chain, so the level exists again and the view must stay on it instead
        // of falling back.
        full->mipLevel = 7;
        ASSERT_TRUE(encode(full, {yoltexlib::eAPI_OGLES1, yoltexlib::ePT_OGL_RGB_565, 8}));
        EXPECT_EQ(full->inputHeader.getMipMapCount(), 8u);
        EXPECT_EQ(full->mipLevel, 7);

        const Picture original = mipsmith_test::cropOf(m_pApp, "baboon.jpg", 0, 0, 32, 32);
        CYOLTextureHeader header;
        CYOLTextureData data;
        mipsmith_test::textureOf(original, header, data);
        // From here each channel takes two bytes, so a texel takes eight instead of four.
        data.convertToPrecMode(yoltexlib::ePREC_INT16, header);
        const std::string wide = scratch / "wide.yol";
        ASSERT_GT(yoltexlib::SaveYOL(header, data, CYOLTString(wide.c_str())), 0u);
        TexViewWindow *sixteen = open(wide);
        ASSERT_NE(sixteen, nullptr);
        ASSERT_TRUE(encode(sixteen, rgba8888));
        EXPECT_EQ(sixteen->inputHeader.getPrecMode(), yoltexlib::ePREC_INT16);
        // The working data stay at 16 bits for each channel, 32 * 32 * 8 = 8192 bytes, although
        // the output has 8. The preview is half that size, since it is decoded to four bytes a
        // texel.
        EXPECT_EQ(sixteen->inputData->getDataSize(), 32u * 32u * 8u);
        EXPECT_EQ(sixteen->outputPreview.getDataSize(), 32u * 32u * 4u);
    }

    TEST_F(TexViewEncodingTest, AFailedOrCancelledEncodeLeavesTheOutputAndTabsAsTheyWere)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("in.png", "baboon.jpg", 0, 0, 64, 64));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(encode(document, rgba8888));
        // Away from the tab that a successful encode selects, so that a failed one which switched
        // tabs would be noticed.
        document->tabBook->setCurrent(TexViewWindow::kOutputTab);
        // Kept from before the failure, as the reference for the checks below.
        const CYOLTextureData data = document->outputData, preview = document->outputPreview;

        // The library refuses a type it does not know.
        bool encoded = true;
        // The choice itself is a valid one, because choose() checks it. The unknown type is put in
        // afterwards, just before the dialog is accepted.
        withDialog(
            rgba8888, [&] { encoded = document->encode(); },
            [](EncodingDialog &dialog) { dialog.chosenType = yoltexlib::PixelType(250); });
        EXPECT_FALSE(encoded);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].sCaption, "Texture Processing");
        EXPECT_EQ(messages.Shown()[0].sText, "Could not encode image:\n Could not retrieve PixelFormat object.");
        // The header still names the old type: a failed encode must not leave a new header beside
        // old data.
        EXPECT_EQ(document->outputHeader.getPixelType(), yoltexlib::ePT_OGL_RGBA_8888);
        EXPECT_EQ(document->outputData.getDataSize(), data.getDataSize());
        EXPECT_EQ(0, std::memcmp(document->outputPreview.getData(), preview.getData(), preview.getDataSize()));
        EXPECT_EQ(document->tabBook->getCurrent(), TexViewWindow::kOutputTab);
        // The library object is reached through one shared pointer, so parameters left set by the
        // failed encode would still be there for the next one.
        EXPECT_EQ(yoltexlib::YOLTextureUtilities::getPointer()->getPFParams(), nullptr);

        // Cleared first, so that a cancelled encode which marked the document as changed would
        // show.
        document->modified = false;
        fox_test::CModalScript script(m_pApp);
        script.Cancel();
        EXPECT_FALSE(document->encode());
        EXPECT_FALSE(document->modified);
        EXPECT_EQ(document->outputHeader.getPixelType(), yoltexlib::ePT_OGL_RGBA_8888);
    }

    TEST_F(TexViewEncodingTest, EveryPixelTypeOfEveryTabEncodesAndDecodesBack)
    {
        REQUIRE_PHOTOGRAPHS();
        const Picture crop = mipsmith_test::cropOf(m_pApp, "fruits.jpg", 120, 80, 64, 64);
        CYOLTextureHeader working;
        CYOLTextureData pixels;
        mipsmith_test::textureOf(crop, working, pixels);
        preferencesOf(m_pApp).setDefaults();
        // Built but never run; the test only reads from its buttons which types the tabs offer.
        EncodingDialog dialog(m_pApp->getRootWindow(), working, yoltexlib::ePT_NONE);
        std::vector<int> types;
        for (int api = 1; api <= 7; ++api)
            for (FormatButton *button : dialog.buttons[api])
                types.push_back(button->pixelType);
        // A grid button carries a record for each of its formats, so the records are counted here,
        // not the buttons.
        for (DX10FormatButton *button : dialog.gridButtons)
            for (const DX10ButtonInfo &record : button->records())
                types.push_back(record.pixelType);
        // 174 entries, tab by tab with the DX10 grid's 50 last. Types are not made unique: one
        // offered on two tabs counts twice and is encoded twice. Adding or removing a format means
        // changing this sum.
        ASSERT_EQ(types.size(), 11u + 11u + 18u + 10u + 36u + 38u + 50u);

        yoltexlib::YOLTextureUtilities &library = *yoltexlib::YOLTextureUtilities::getPointer();
        for (int type : types)
        {
            // A new choice for each type, so apart from the pixel type everything stays at its
            // defaults.
            EncodeChoice choice;
            choice.pixelType = yoltexlib::PixelType(type);
            // The output header comes from the working one and the choice, and the same header
            // then has to serve both the encode and the decode.
            CYOLTextureHeader header = outputHeaderFor(working, choice);
            CYOLTextureData data, preview;
            try
            {
                encodeTexture(library, working, pixels, header, data, choice);
                decodePreview(library, header, data, preview);
            }
            catch (const yoltexlib::YOLException &e)
            {
                // Recorded without leaving the loop, so one bad type does not hide the results of
                // the rest.
                ADD_FAILURE() << type << ": " << e.what();
                continue;
            }
            // Whatever the encoded size, the preview comes back as four bytes a texel: 64 * 64 * 4
            // = 16384.
            EXPECT_EQ(preview.getDataSize(), 64u * 64u * 4u) << type;
            EXPECT_EQ(library.getPFParams(), nullptr);
        }
    }

    TEST_F(TexViewEncodingTest, SaveNamesAreCheckedBeforeAnythingIsWritten)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("in.png", "baboon.jpg", 0, 0, 32, 32));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(encode(document, rgba8888));

        // Queued before the save, because the box about the added extension appears in the middle
        // of it.
        messages.Answer(MBOX_CLICKED_OK);
        EXPECT_TRUE(saveAs(document, "tex"));
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].sCaption, "File Save");
        EXPECT_EQ(messages.Shown()[0].sText,
                  "No file extension was specified. The extension .yol will be added to the filename.");
        // The extension goes onto the name before writing, so the bare name must not exist as
        // well.
        EXPECT_TRUE(FXStat::exists((scratch / "tex.yol").c_str()));
        EXPECT_FALSE(FXStat::exists((scratch / "tex").c_str()));

        document->modified = true;
        EXPECT_FALSE(saveAs(document, "x.tif"));
        // This caption is in lower case, unlike the "File Save" of the other boxes, and the
        // comparison is exact.
        EXPECT_EQ(messages.Shown().back().sCaption, "file save");
        EXPECT_EQ(messages.Shown().back().sText, "Cannot save files of type .tif");
        EXPECT_FALSE(FXStat::exists((scratch / "x.tif").c_str()));
        // A refused type must not clear the flag, or the change could be lost without a question.
        EXPECT_TRUE(document->modified);

        // An existing file is kept when the user says No: asked as the viewer and the shader editor ask.
        yol_test::WriteFileBytes(scratch / "kept.yol", "old");
        // With No as the answer, the save returns false and leaves the three bytes already in the
        // file.
        messages.Answer(MBOX_CLICKED_NO);
        EXPECT_FALSE(saveAs(document, "kept.yol"));
        EXPECT_EQ(messages.Shown().back().eKind, EMessageKind::Warning);
        EXPECT_EQ(messages.Shown().back().uButtons, FXuint(MBOX_YES_NO));
        EXPECT_EQ(messages.Shown().back().sCaption, "File Save");
        EXPECT_EQ(messages.Shown().back().sText, "File exists. Overwrite?");
        EXPECT_EQ(yol_test::ReadFileBytes(scratch / "kept.yol"), "old");
        // Save As asks about any existing file, the document's own included.
        const size_t asked = messages.Shown().size();
        document->modified = true;
        messages.Answer(MBOX_CLICKED_YES);
        // tex.yol became the document's own name with the first save of this test, and the
        // question comes all the same.
        EXPECT_TRUE(saveAs(document, "tex.yol"));
        EXPECT_EQ(messages.Shown().size(), asked + 1);
        EXPECT_EQ(messages.Shown().back().sText, "File exists. Overwrite?");

        // A FIFO is no file to save into: refused before anything waits on it.
        ASSERT_EQ(mkfifo((scratch / "pipe.yol").c_str(), 0644), 0);
        const size_t shown = messages.Shown().size();
        EXPECT_FALSE(saveAs(document, "pipe.yol"));
        // One box and no more: the pipe exists, yet the refusal comes without the overwrite
        // question.
        ASSERT_EQ(messages.Shown().size(), shown + 1);
        EXPECT_EQ(messages.Shown().back().sCaption, "File Save");
        // The slash binds tighter than the plus, so the path is joined before the quotes are
        // added.
        EXPECT_EQ(messages.Shown().back().sText, "'" + scratch / "pipe.yol" + "' is not a regular file");
    }

    TEST_F(TexViewEncodingTest, AFailingWriteKeepsTheDocumentModifiedAndTheOldFile)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("in.png", "baboon.jpg", 0, 0, 32, 32));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(encode(document, rgba8888));
        // Raises the undo state to 1, so the test can tell that a failed save leaves it alone,
        // where a successful one resets it to 0.
        ASSERT_TRUE(document->saveUndo());
        // NGT takes YOLTC only: the library refuses RGBA 8888.
        yol_test::WriteFileBytes(scratch / "old.ngt", "old");
        const FXString name = document->fileName, title = document->getTitle();
        // Yes to overwriting old.ngt, so that the save gets as far as the library's refusal.
        messages.Answer(MBOX_CLICKED_YES);
        EXPECT_FALSE(saveAs(document, "old.ngt"));
        // The document keeps its name and title: the next save and the quit question refer to what is shown.
        EXPECT_EQ(document->fileName, name);
        EXPECT_EQ(document->getTitle(), title);
        EXPECT_EQ(messages.Shown().back().sCaption, "File Save");
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        // The library's reason after it is left open.
        EXPECT_EQ(messages.Shown().back().sText.rfind("Could not save " + scratch / "old.ngt" + ":\n ", 0), 0u);
        EXPECT_TRUE(document->modified);
        EXPECT_EQ(document->undoState, 1u);
        EXPECT_EQ(yol_test::ReadFileBytes(scratch / "old.ngt"), "old");
        // The two entries are the cropped picture and old.ngt. A third would be a leftover of the
        // failed write.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 2) << "no temporary left";
    }

    TEST_F(TexViewEncodingTest, ASaveIntoAFullFileSystemNamesTheFileAndTheReason)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("in.png", "baboon.jpg", 0, 0, 64, 64));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(encode(document, rgba8888));
        // The document's own name: saved without the file dialog, so the child process draws nothing.
        const std::string path = scratch / "old.yol";
        // A container's name that the document takes as its own, so the save below needs neither
        // the chooser nor a script for it.
        document->fileName = path.c_str();
        messages.Answer(MBOX_CLICKED_OK);
        // The action runs in a child process, whose document and message list the parent can't
        // see. It therefore hands back what it found as one string, which the parent compares.
        const std::string shown = yol_test::ExpectFullDiskKeepsTheOldFile(
            {path, 4096,
             [&]
             {
                 const bool saved = document->SaveTexViewTexture(false);
                 const auto &boxes = messages.Shown();
                 const std::string text = boxes.empty() ? "no box" : boxes.back().sCaption + " | " + boxes.back().sText;
                 // Adds a suffix when the failed save returned true or cleared the modified flag,
                 // and either then breaks the exact comparison below.
                 return text + (saved || !document->modified ? " | counted as saved" : "");
             }});
        EXPECT_EQ(shown, "File Save | Could not save " + path + ": " + yol_test::FileTooLarge());
    }

    TEST_F(TexViewEncodingTest, HeadersAndContainersReadBackThroughTheLibrary)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("in.png", "baboon.jpg", 0, 0, 32, 32));
        ASSERT_NE(document, nullptr);
        // YOLTC is the family an .ngt file accepts, so one encode can serve the four file types in
        // the loop. Five levels below 32 by 32 complete the chain: 16, 8, 4, 2, 1.
        ASSERT_TRUE(encode(document, {yoltexlib::eAPI_OGLES1, yoltexlib::ePT_OGL_YOLTC4, 5}));
        // Flipped for the API, as the tab's default has it: the NGT save asks first.
        ASSERT_TRUE(document->outputHeader.isFlipped());
        for (const char *name : {"my-tex.h", "t.ktx", "t.ngt", "t.yol"})
        {
            // Answered for .ngt alone; the other three must save without a question, which the
            // count after the loop confirms.
            if (std::string(name) == "t.ngt")
                messages.Answer(MBOX_CLICKED_YES);
            // Each save clears the flag, so it is set again for the next one to clear.
            document->modified = true;
            EXPECT_TRUE(saveAs(document, name)) << name;
            EXPECT_FALSE(document->modified) << name;
            // Read by the library directly, not through a document window, so the check covers the
            // file's contents alone. The C header can be read back as well.
            const yoltexlib::CYOLTexture back((scratch / name).c_str());
            EXPECT_EQ(back.getHeader().getMipMapCount(), 5u) << name;
            // Equal sizes come first, because memcmp below reads that many bytes from both sides.
            ASSERT_EQ(back.getData().getDataSize(), document->outputData.getDataSize()) << name;
            EXPECT_EQ(0, std::memcmp(back.getData().getData(), document->outputData.getData(),
                                     document->outputData.getDataSize()))
                << name;
        }
        // The hyphen of the file name becomes an underscore in the array's name, as C requires.
        EXPECT_NE(yol_test::ReadFileBytes(scratch / "my-tex.h").find("my_tex[] = {"), std::string::npos);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_NE(messages.Shown()[0].sText.find("a .ngt file has no field"), std::string::npos);

        ASSERT_TRUE(encode(document, {yoltexlib::eAPI_DX9, yoltexlib::ePT_DXT5, 0}));
        // The flip follows the DX9 tab's default here, so an answer is queued only if the question
        // will come.
        if (document->outputHeader.isFlipped())
            messages.Answer(MBOX_CLICKED_YES);
        EXPECT_TRUE(saveAs(document, "t.dds"));
        EXPECT_EQ(yoltexlib::CYOLTexture((scratch / "t.dds").c_str()).getHeader().getPixelType(), yoltexlib::ePT_DXT5);
    }

    // A texture flipped for its API, saved as KTX and opened again, shows as the YOL saved from the same document
    // does: upright, the decoded output pixel for pixel; plain and cube map alike.
    TEST_F(TexViewEncodingTest, AFlippedTextureSavedAsKTXReopensUprightAsItsYOLDoes)
    {
        REQUIRE_PHOTOGRAPHS();
        std::vector<FXString> faces, alphas(6);
        // Each face is cut 40 texels further to the right, so the six differ and a swapped pair of
        // faces would show.
        for (int face = 0; face < 6; ++face)
            faces.push_back(
                photoCrop("f" + std::to_string(face) + ".png", "fruits.jpg", 40 * face, 30, 32, 32).c_str());
        struct Case
        {
            const char *name;
            TexViewWindow *document;
            Choice choice;
        };
        const Case cases[] = {
            {"etc",
             open(photoCrop("in.png", "baboon.jpg", 100, 60, 64, 64)),
             {yoltexlib::eAPI_OGLES2, yoltexlib::ePT_ETC_RGB_4BPP, 0}},
            {"cube", window->openCubeMap(faces, alphas), {yoltexlib::eAPI_OGLES2, yoltexlib::ePT_OGL_RGBA_8888, 0}},
        };
        for (const Case &c : cases)
        {
            ASSERT_NE(c.document, nullptr) << c.name;
            bool encoded = false;
            // The flip is set explicitly on the tab of the chosen API, so the test does not depend
            // on that tab's default.
            withDialog(
                c.choice, [&] { encoded = c.document->encode(); },
                [&](EncodingDialog &dialog) { dialog.flipChecks[c.choice.api]->setCheck(TRUE); });
            ASSERT_TRUE(encoded) << c.name;
            ASSERT_TRUE(c.document->outputHeader.isFlipped()) << c.name;
            const std::string yol = std::string(c.name) + ".yol", ktx = std::string(c.name) + ".ktx";
            // Both files come from the same encoded output with no encode in between, so any
            // difference after reopening lies in the container or its reading.
            ASSERT_TRUE(saveAs(c.document, yol)) << c.name;
            ASSERT_TRUE(saveAs(c.document, ktx)) << c.name;
            // Opened under names of their own: the document itself is now named after the KTX.
            std::filesystem::copy_file(scratch / yol, scratch / ("again-" + yol));
            std::filesystem::copy_file(scratch / ktx, scratch / ("again-" + ktx));
            TexViewWindow *fromYOL = open(scratch / ("again-" + yol));
            TexViewWindow *fromKTX = open(scratch / ("again-" + ktx));
            ASSERT_NE(fromYOL, nullptr) << c.name;
            ASSERT_NE(fromKTX, nullptr) << c.name;
            // The reference is the decoded output, not the input: ETC is lossy, so the input would
            // not match pixel for pixel.
            const CYOLTextureData &shown = c.document->outputPreview;
            for (TexViewWindow *reopened : {fromYOL, fromKTX})
            {
                // displayData is what a reopened document shows as its input, so this compares the
                // picture after the flip has been undone on loading.
                ASSERT_EQ(reopened->displayData.getDataSize(), shown.getDataSize()) << c.name;
                EXPECT_EQ(0, std::memcmp(reopened->displayData.getData(), shown.getData(), shown.getDataSize()))
                    << c.name << ": " << reopened->fileName.text();
            }
        }
        // Both containers record the flip, so none of the four saves had anything to ask.
        EXPECT_TRUE(messages.Shown().empty());
    }

    // DDS and NGT have no field for the flip: saving a flipped texture asks first, and only "Save" writes it.
    TEST_F(TexViewEncodingTest, AFlippedTextureAsksBeforeItIsSavedAsDDSOrNGT)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("in.png", "baboon.jpg", 0, 0, 32, 32));
        ASSERT_NE(document, nullptr);
        // Sets the check either way, never leaving it to the tab's default, and confirms that the
        // flip reached the output header.
        const auto encodeFlipped = [&](const Choice &choice, bool flipped)
        {
            bool encoded = false;
            withDialog(
                choice, [&] { encoded = document->encode(); },
                [&](EncodingDialog &dialog) { dialog.flipChecks[choice.api]->setCheck(flipped); });
            EXPECT_TRUE(encoded);
            EXPECT_EQ(document->outputHeader.isFlipped(), flipped);
        };
        // Looks at the fixture's own `messages` and expects a single box there, so it holds only
        // while other questions go to message scripts of their own.
        const auto expectQuestion = [&](const char *extension)
        {
            ASSERT_EQ(messages.Shown().size(), 1u) << extension;
            const fox_test::SShownMessage &box = messages.Shown()[0];
            EXPECT_EQ(box.sCaption, "File Save");
            EXPECT_EQ(box.uButtons, FXuint(MBOX_YES_NO));
            EXPECT_EQ(box.sText, std::string("This texture is vertically flipped for its API, and a .") + extension +
                                     " file has no field that says so:\nthe file will hold the texture flipped, and "
                                     "it will open upside down in this tool.\n\nSave it flipped?");
        };

        encodeFlipped({yoltexlib::eAPI_OGLES2, yoltexlib::ePT_ETC_RGB_4BPP, 0}, true);
        // Closing the box counts as a No: in both cases nothing is written and the document stays
        // modified.
        for (FXuint answer : {FXuint(MBOX_CLICKED_CANCEL), FXuint(MBOX_CLICKED_NO)})
        {
            // Takes over the message boxes while it lives. The fixture's list stays empty through
            // both rounds, which expectQuestion relies on afterwards.
            fox_test::CScriptedMessages asked;
            asked.Answer(answer);
            EXPECT_FALSE(saveAs(document, "t.dds"));
            ASSERT_EQ(asked.Shown().size(), 1u);
            EXPECT_EQ(asked.Shown()[0].uButtons, FXuint(MBOX_YES_NO));
            EXPECT_FALSE(FXStat::exists((scratch / "t.dds").c_str()));
            EXPECT_TRUE(document->modified);
        }
        messages.Answer(MBOX_CLICKED_YES);
        EXPECT_TRUE(saveAs(document, "t.dds"));
        expectQuestion("dds");
        EXPECT_FALSE(document->modified);
        // What was written is the flipped texture: the DDS opens upside down.
        std::filesystem::copy_file(scratch / "t.dds", scratch / "again.dds");
        TexViewWindow *fromDDS = open(scratch / "again.dds");
        ASSERT_NE(fromDDS, nullptr);
        // Bytes in one row: 32 texels of four bytes, 128.
        const std::size_t row = 32 * 4;
        const CYOLTextureData &shown = document->outputPreview;
        // Row y of the reopened file must equal row 31 - y of the upright preview, so row 0 is
        // compared with row 31 and row 31 with row 0.
        for (std::size_t y = 0; y < 32; ++y)
            ASSERT_EQ(0, std::memcmp(fromDDS->displayData.getData() + y * row, shown.getData() + (31 - y) * row, row))
                << "row " << y;

        // A YOLTC type again, since .ngt would refuse the ETC one used until now.
        encodeFlipped({yoltexlib::eAPI_OGLES2, yoltexlib::ePT_OGL_YOLTC4, 0}, true);
        fox_test::CScriptedMessages asked;
        asked.Answer(MBOX_CLICKED_YES);
        EXPECT_TRUE(saveAs(document, "t.ngt"));
        ASSERT_EQ(asked.Shown().size(), 1u);
        EXPECT_NE(asked.Shown()[0].sText.find("a .ngt file has no field"), std::string::npos);

        // Unflipped, and flipped into a container that records it, nothing is asked.
        encodeFlipped({yoltexlib::eAPI_OGLES2, yoltexlib::ePT_ETC_RGB_4BPP, 0}, false);
        // Has no answers queued and replaces `asked` for the rest of the test, so its empty list
        // covers exactly the three saves that follow.
        fox_test::CScriptedMessages none;
        EXPECT_TRUE(saveAs(document, "plain.dds"));
        encodeFlipped({yoltexlib::eAPI_OGLES2, yoltexlib::ePT_ETC_RGB_4BPP, 0}, true);
        EXPECT_TRUE(saveAs(document, "flipped.ktx"));
        EXPECT_TRUE(saveAs(document, "flipped.yol"));
        EXPECT_TRUE(none.Shown().empty());
    }

    TEST_F(TexViewEncodingTest, ImageSavesApplyTheChannelTogglesToTheDecodedOutput)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("in.png", "chicky_512.png", 200, 200, 32, 32));
        ASSERT_NE(document, nullptr);
        // One level below the top: it brings up the warning about lost MIP-map levels and gives
        // MipSave a second level to write.
        ASSERT_TRUE(encode(document, {yoltexlib::eAPI_OGLES1, yoltexlib::ePT_OGL_RGBA_8888, 1}));
        // The difference shows, yet the document save writes the output.
        document->diffCheck->setCheck(TRUE);
        // setCheck changes the box without sending anything, so the command a click would send is
        // sent by hand.
        document->handle(document->diffCheck, FXSEL(SEL_COMMAND, TexViewWindow::ID_DIFF), nullptr);
        // Channel 0 is red. No command goes with it, so the save has to take the toggle from the
        // check box.
        document->channelCheck[0]->setCheck(FALSE);
        messages.Answer(MBOX_CLICKED_OK);
        EXPECT_TRUE(saveAs(document, "red-off.png"));
        EXPECT_EQ(messages.Shown().back().sText, "Saving as .png will not retain MIP-map levels.");
        EXPECT_FALSE(document->modified);
        const Picture redOff = readPng(scratch / "red-off.png");
        ASSERT_EQ(redOff.width, 32);
        for (int i = 0; i < 32 * 32; ++i)
        {
            // The input can stand for the output because RGBA 8888 loses nothing. Red must be 0,
            // while green, blue and alpha pass through unchanged.
            const std::uint8_t *source = document->displayData.getData() + 4 * i;
            ASSERT_EQ(redOff.pixels[std::size_t(i)], FXRGBA(0, source[1], source[2], source[3])) << i;
        }

        // "Save MIP-level.." writes what is shown: here alpha alone, as grey.
        for (int channel = 0; channel < 3; ++channel)
            document->channelCheck[channel]->setCheck(FALSE);
        document->handle(document->diffCheck, FXSEL(SEL_COMMAND, TexViewWindow::ID_DIFF), nullptr);
        // Switched off before the level is written, since MipSave saves what is shown and that
        // would still be the difference.
        document->diffCheck->setCheck(FALSE);
        document->handle(document->diffCheck, FXSEL(SEL_COMMAND, TexViewWindow::ID_DIFF), nullptr);
        FXString name((scratch / "alpha.png").c_str());
        // With a name passed in, no file chooser opens. Level 1 of a picture 32 texels wide is 16
        // wide, as checked below.
        EXPECT_TRUE(document->MipSave(1, 0, 1, &name));
        const Picture alpha = readPng(scratch / "alpha.png");
        ASSERT_EQ(alpha.width, 16);
        DisplayLevel level;
        // The preview keeps its levels in one buffer, so the wanted level's offset has to be
        // looked up before its bytes can be compared.
        ASSERT_TRUE(findDisplayLevel(document->outputHeader, 0, 1, document->outputPreview.getDataSize(), level));
        for (std::size_t i = 0; i < level.texels(); ++i)
        {
            // The fourth byte of the texel, its alpha. The saved file repeats it in red, green and
            // blue and is itself opaque.
            const std::uint8_t a = document->outputPreview.getData()[level.byteOffset() + 4 * i + 3];
            ASSERT_EQ(alpha.pixels[i], FXRGBA(a, a, a, 255)) << i;
        }

        FXString tif((scratch / "x.tif").c_str());
        EXPECT_FALSE(document->MipSave(0, 0, 1, &tif));
        // The type appears here without the dot, unlike the text of the document save, which says
        // .tif.
        EXPECT_EQ(messages.Shown().back().sText, "Cannot save files of type tif");
    }

    TEST_F(TexViewEncodingTest, CubeFacesAskForEachFaceAndStopAtACancel)
    {
        REQUIRE_PHOTOGRAPHS();
        std::vector<FXString> faces, alphas(6);
        // Each crop starts where the one before it ends, so no two faces are the same picture.
        for (int face = 0; face < 6; ++face)
            faces.push_back(photoCrop("f" + std::to_string(face) + ".png", "baboon.jpg", 32 * face, 0, 32, 32).c_str());
        TexViewWindow *cube = window->openCubeMap(faces, alphas);
        ASSERT_NE(cube, nullptr);
        // Kept for comparison, because saving a single face must not rename the cube map's
        // document.
        const FXString kept = cube->fileName;
        // Accepts the chooser for the first face and cancels the one for the second.
        fox_test::CModalScript script(m_pApp);
        script
            .Accept([&](FXWindow *modal)
                    { static_cast<FXFileDialog *>(modal)->setFilename((scratch / "front.bmp").c_str()); })
            .Cancel();
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_CUBE_SAVE), nullptr);
        // Two choosers and not six: the cancel ends the whole series. The face saved before it
        // stays on disk.
        EXPECT_EQ(script.Ended(), 2);
        EXPECT_TRUE(FXStat::exists((scratch / "front.bmp").c_str()));
        EXPECT_EQ(cube->fileName, kept);
    }

    TEST_F(TexViewEncodingTest, TheDifferenceShowsAtEachSidesOffsetsAndTheMultiplierFollowsTheSlider)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("in.png", "fruits.jpg", 0, 0, 64, 64));
        ASSERT_NE(document, nullptr);
        // RGB 565 drops low bits, so there are real differences to show. Two levels below the top
        // make three to compare.
        ASSERT_TRUE(encode(document, {yoltexlib::eAPI_OGLES1, yoltexlib::ePT_OGL_RGB_565, 2}));
        // Has to be copied now: switching the difference on puts the difference into
        // outputPreview, over the decoded output.
        const CYOLTextureData decoded = document->outputPreview;

        // Stands in for the slider as the sender of the update message and records whether the
        // document answers with enable or disable.
        mipsmith_test::CUpdateProbe probe;
        document->handle(&probe, FXSEL(SEL_UPDATE, TexViewWindow::ID_DIFF_MULT), nullptr);
        EXPECT_EQ(probe.state, mipsmith_test::CUpdateProbe::Disabled);
        document->diffCheck->setCheck(TRUE);
        document->handle(document->diffCheck, FXSEL(SEL_COMMAND, TexViewWindow::ID_DIFF), nullptr);
        document->handle(&probe, FXSEL(SEL_UPDATE, TexViewWindow::ID_DIFF_MULT), nullptr);
        EXPECT_EQ(probe.state, mipsmith_test::CUpdateProbe::Enabled);
        EXPECT_TRUE(document->outputPanel->diffMode);
        // Covers levels 0, 1 and 2, because the chain's count leaves out the top level.
        for (unsigned int level = 0; level <= 2; ++level)
        {
            DisplayLevel in, out;
            // Input and output each have a header and buffer of their own, so the level is looked
            // up once for each side and neither offset is used for the other.
            ASSERT_TRUE(findDisplayLevel(document->inputHeader, 0, level, document->displayData.getDataSize(), in));
            ASSERT_TRUE(findDisplayLevel(document->outputHeader, 0, level, decoded.getDataSize(), out));
            // Compares all four channels, alpha included. The slider has not been moved yet, so
            // the plain absolute difference is expected, without a factor.
            for (std::size_t b = 0; b < out.texels() * 4; ++b)
                ASSERT_EQ(document->outputPreview.getData()[out.byteOffset() + b],
                          std::abs(int(decoded.getData()[out.byteOffset() + b]) -
                                   int(document->displayData.getData()[in.byteOffset() + b])))
                    << level << " " << b;
        }

        // The slider counts in tenths: 50 stands for a factor of 5.0.
        document->diffSlider->setValue(50);
        document->handle(document->diffSlider, FXSEL(SEL_CHANGED, TexViewWindow::ID_DIFF_MULT), nullptr);
        EXPECT_EQ(document->diffCheck->getText(), "Difference x 5.0");

        // A re-encode keeps the difference; switching it off then shows the new output.
        ASSERT_TRUE(encode(document, {yoltexlib::eAPI_OGLES1, yoltexlib::ePT_OGL_RGBA_4444, 2}));
        // The encode replaces the output while the box is on, and must neither clear the box nor
        // leave the old output behind it.
        EXPECT_TRUE(document->diffCheck->getCheck());
        document->diffCheck->setCheck(FALSE);
        document->handle(document->diffCheck, FXSEL(SEL_COMMAND, TexViewWindow::ID_DIFF), nullptr);
        // Decoded anew from the encoded data as the reference: with the box off, the preview must
        // hold the 4444 output and no trace of the difference or its factor.
        CYOLTextureData fresh;
        decodePreview(*yoltexlib::YOLTextureUtilities::getPointer(), document->outputHeader, document->outputData,
                      fresh);
        ASSERT_EQ(fresh.getDataSize(), document->outputPreview.getDataSize());
        EXPECT_EQ(0, std::memcmp(fresh.getData(), document->outputPreview.getData(), fresh.getDataSize()));
        document->handle(&probe, FXSEL(SEL_UPDATE, TexViewWindow::ID_DIFF_MULT), nullptr);
        EXPECT_EQ(probe.state, mipsmith_test::CUpdateProbe::Disabled);
    }

    // The statistics window's labels in order.
    std::vector<std::string> labelsOf(FXWindow *window)
    {
        // Walks the window tree depth first, with a label's own text ahead of its children's, so
        // tests can address the table by index.
        std::vector<std::string> texts;
        for (FXWindow *child = window->getFirst(); child; child = child->getNext())
        {
            // isMemberOf also accepts classes derived from FXLabel, FOX's buttons among them, so a
            // button added to the window would shift the indices.
            if (child->isMemberOf(FXMETACLASS(FXLabel)))
                texts.push_back(static_cast<FXLabel *>(child)->getText().text());
            for (const std::string &text : labelsOf(child))
                texts.push_back(text);
        }
        return texts;
    }

    TEST_F(TexViewEncodingTest, TheStatisticsWindowShowsTheErrorMetrics)
    {
        // Four texels whose RGB 565 round trip (keep the top bits, widen by repeating them) is worked out by hand:
        // white and black come back whole, (7, 3, 7) comes back black, and (96, 50, 202) comes back as
        // (99, 48, 206). Input minus output per texel: red 0, 7, -3, 0; green 0, 3, 2, 0; blue 0, 7, -4, 0;
        // alpha 0 everywhere.
        Picture picture;
        picture.width = picture.height = 2;
        // The third texel worked out: red 96 keeps 12 of 31 and widens to 96 + 3 = 99; green 50
        // keeps 12 of 63 and widens to 48; blue 202 keeps 25 of 31 and widens to 200 + 6 = 206. In
        // the second texel the values 7 and 3 lie entirely in the dropped bits.
        picture.pixels = {FXRGBA(255, 255, 255, 255), FXRGBA(7, 3, 7, 255), FXRGBA(96, 50, 202, 255),
                          FXRGBA(0, 0, 0, 255)};
        const std::string path = scratch / "stats.png";
        ASSERT_TRUE(mipsmith_test::savePng(path, picture));
        TexViewWindow *document = open(path);
        ASSERT_NE(document, nullptr);
        // The lossless encode comes first, so the window opens on a table without errors.
        ASSERT_TRUE(encode(document, rgba8888));
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_STATISTICS), nullptr);
        ASSERT_NE(document->statisticsDialog, nullptr);
        EXPECT_EQ(document->statisticsDialog->getTitle(), "Encoding Statistics: stats.png");
        std::vector<std::string> labels = labelsOf(document->statisticsDialog);
        // Two captions, then six rows of six: a name and five columns, 38 labels. Row r starts at
        // index 2 + 6 * r, and row 0 is the heading.
        ASSERT_EQ(labels.size(), 2u + 6u * 6u);
        EXPECT_EQ(labels[0], "MIP-map level: 0");
        EXPECT_EQ(labels[1], "Face: 0");
        EXPECT_EQ(labels[2], "Encoding Error Metrics");
        EXPECT_EQ(labels[8], "Mean Error");
        for (int column = 1; column <= 5; ++column)
        {
            EXPECT_EQ(labels[8 + column], "0.000000");
            // With no error at all the root mean square is 0, and the ratio in decibels would
            // divide by it, so the table shows n/a.
            EXPECT_EQ(labels[2 + 6 * 4 + column], "n/a");
            EXPECT_EQ(labels[2 + 6 * 5 + column], "0");
        }

        // Columns red, green, blue, alpha, all. Means: the sums over four texels; deviations around them; root
        // mean squares (red sqrt(58 / 4)); 20 log10(255 / rms); the largest difference. The "all" column is the
        // mean of the 16 differences, the average of the four deviations and root mean squares, the decibels of
        // that average, and the largest of the four.
        ASSERT_TRUE(encode(document, {yoltexlib::eAPI_OGLES1, yoltexlib::ePT_OGL_RGB_565, 0}));
        // Read again from the window that is already open: a new encode has to bring its figures
        // up to date.
        labels = labelsOf(document->statisticsDialog);
        ASSERT_EQ(labels.size(), 2u + 6u * 6u);
        // For red the mean is (0 + 7 - 3 + 0) / 4 = 1, and the squared deviations 1, 36, 16 and 1
        // give sqrt(54 / 4) = 3.674235. The last mean is (4 + 5 + 3 + 0) / 16 = 0.75. The row
        // labelled Mean Square Error holds the roots: (3.807887 + 1.802776 + 4.031129 + 0) / 4 =
        // 2.410448.
        const std::vector<std::vector<std::string>> expected = {
            {"Mean Error", "1.000000", "1.250000", "0.750000", "0.000000", "0.750000"},
            {"Standard Deviation", "3.674235", "1.299038", "3.960745", "0.000000", "2.233504"},
            {"Mean Square Error", "3.807887", "1.802776", "4.031129", "0.000000", "2.410448"},
            {"PSNR db", "36.517124", "43.011971", "36.022270", "n/a", "40.488850"},
            {"Maximum Difference", "7", "3", "7", "0", "7"},
        };
        // Row 0 of `expected` is the first below the heading, so its slice starts at label 8 and
        // ends before label 14.
        for (std::size_t row = 0; row < expected.size(); ++row)
            EXPECT_EQ(std::vector<std::string>(labels.begin() + long(8 + 6 * row), labels.begin() + long(14 + 6 * row)),
                      expected[row]);

        // With 16 bits in each channel the table gives way to one message, so the window must hold
        // exactly one label.
        ASSERT_TRUE(encode(document, {yoltexlib::eAPI_DX9, yoltexlib::ePT_A16B16G16R16, 0}));
        labels = labelsOf(document->statisticsDialog);
        EXPECT_EQ(labels, std::vector<std::string>{"Encoding statistics are only available for output\n pixel types "
                                                   "of 8 bits per pixel or smaller."});
    }

    TEST_F(TexViewEncodingTest, TheStatisticsWindowTakesTheNameOfASaveAs)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("first.png", "baboon.jpg", 0, 0, 16, 16));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(encode(document, rgba8888));
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_STATISTICS), nullptr);
        ASSERT_NE(document->statisticsDialog, nullptr);
        // The window is already open when the document changes its name, so its title has to
        // follow the save.
        ASSERT_TRUE(saveAs(document, "second.yol"));
        // Checked again before use, because the pointer is read anew after the save.
        ASSERT_NE(document->statisticsDialog, nullptr);
        EXPECT_EQ(document->statisticsDialog->getTitle(), "Encoding Statistics: second.yol");
        EXPECT_EQ(document->getTitle(), "second.yol");
    }

    TEST_F(TexViewEncodingTest, ClosesYesClosesOnlyAfterASave)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("c.png", "baboon.jpg", 0, 0, 16, 16));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(encode(document, rgba8888));
        // Yes to the question whether to save. The document still has the picture's .png name, so
        // the save then opens the file chooser scripted below.
        messages.Answer(MBOX_CLICKED_YES);
        fox_test::CModalScript script(m_pApp);
        script.Accept([&](FXWindow *modal)
                      { static_cast<FXFileDialog *>(modal)->setFilename((scratch / "closed.yol").c_str()); });
        // True only because the save succeeded.
        EXPECT_TRUE(document->close(true));
        // Asked through the list of open documents, as the pointer must not be used once the
        // window has closed.
        EXPECT_TRUE(documents().empty());
        EXPECT_TRUE(FXStat::exists((scratch / "closed.yol").c_str()));
    }

} // namespace
