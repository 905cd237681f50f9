// The main window driven by messages: opening documents, the enable rules, closing, the surfaces bar and the
// window title, recent files, reload, about and help.
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AboutBoxKarst.h"
#include "FOXTestModal.h"
#include "MipsmithApp.h"
#include "MipsmithTestSupport.h"
#include "ToolbarButton.h"
#include "YOLException.h"
#include "YOLTexture.h"
#include "YOLTextureFile.h"
#include "YOLTextureUtilities.h"

using namespace texturetool;
using mipsmith_test::CUpdateProbe;
using mipsmith_test::MipsmithTest;
using mipsmith_test::Picture;
using mipsmith_test::savePng;
using mipsmith_test::versionOneYOL;

namespace
{

    // Sends the main window the messages its menus, buttons and update cycle send, then compares
    // documents, titles, widget states and message boxes with fixed expectations. The fixture
    // gives a test a new window, a scripted message list and a scratch folder, so the documents of
    // one test do not reach another. Inputs are mostly photograph crops saved as PNG; the refusal
    // tests build damaged files by cutting or patching bytes. Answers to a message box must be
    // queued before the command that raises it, and the surfaces bar must be updated before it is
    // read.
    const char *const kTitle = "YOLMipsmith v3.10 "; // the application name with its trailing blank

    class MipsmithWindowTest : public MipsmithTest
    {
    };

    // Every descendant of `root` of class T, in child order.
    template<typename T>
    void collect(FXWindow *root, std::vector<T *> &found)
    {
        // Goes depth first: a widget comes before its own descendants, and a hit is searched
        // further too. The tests rely on this order when they compare whole lists.
        for (FXWindow *child = root->getFirst(); child; child = child->getNext())
        {
            if (T *hit = dynamic_cast<T *>(child))
                found.push_back(hit);
            collect(child, found);
        }
    }

    // A menu entry as "label<TAB>accelerator -> message", a separator as "-".
    std::string describe(FXWindow *entry, FXObject *window)
    {
        // Beyond the separator there are three outcomes: a command gets its target and message
        // number, a caption that is no command, such as the Open Recent cascade, gives its label
        // alone, and anything else gives '?', so an unexpected widget shows up in the comparison
        // instead of being dropped.
        if (dynamic_cast<FXMenuSeparator *>(entry))
            return "-";
        FXMenuCaption *caption = dynamic_cast<FXMenuCaption *>(entry);
        if (!caption)
            return "?";
        std::string text = caption->getText().text();
        if (FXMenuCommand *command = dynamic_cast<FXMenuCommand *>(entry))
        {
            if (!command->getAccelText().empty())
                text += std::string("\t") + command->getAccelText().text();
            text += command->getTarget() == window ? " -> " : " -> other ";
            text += std::to_string(command->getSelector());
        }
        return text;
    }

    // Pins the layout of the menus and toolbars as plain text. The numbers are the message
    // identifiers themselves, so inserting an identifier before an existing one, or moving a menu
    // entry, changes the expected lines.
    TEST_F(MipsmithWindowTest, TheMenusAndToolbarsSendTheirCommands)
    {
        std::vector<FXMenuTitle *> titles;
        collect(window, titles);
        std::vector<std::string> menus;
        for (FXMenuTitle *title : titles)
        {
            menus.push_back(std::string("# ") + title->getText().text());
            // A popup is not a child of its title in the window tree, so its entries are reached
            // through getMenu().
            for (FXWindow *entry = title->getMenu()->getFirst(); entry; entry = entry->getNext())
                menus.push_back(describe(entry, window));
        }
        std::vector<std::string> expected = {
            "# &File",
            "&Open...\tCtl-O -> 60",
            "Open with &Alpha...\tCtl-A -> 61",
            "Open Recent",
            "&Compose Cube Map...\tCtl-C -> 63",
            "&Reload From File\tCtl-R -> 64",
            "&Save\tCtl-S -> 65",
            "Save As... -> 66",
            "Save All -> 67",
            "Close\tCtl-W -> other 46",
            "Close All -> 69",
            "-",
            "&Quit\tCtl-Q -> 86",
            "# &Edit",
            "Undo\tCtl-Z -> 84",
            "Redo\tCtl-Y -> 85",
            "-",
            "&Preprocess...\tCtl-P -> 71",
            "&Transform...\tCtl-T -> 72",
            "Load Alpha... -> 75",
            "Regenerate MIP-maps... -> 78",
            "Get Properties... -> 79",
            "Get Encoding Statistics... -> 80",
            "-",
            "Load MIP-level... -> 74",
            "Save MIP-level.. -> 76",
            "Save Cube Map Faces.. -> 77",
            "-",
            "&Encode...\tCtl-E -> 73",
            "# &Window",
            "Tile &Horizontally -> other 40",
            "Tile &Vertically -> other 41",
            "&Cascade -> other 42",
            "-",
            " -> other 65401",
            " -> other 65402",
            " -> other 65403",
            " -> other 65404",
            " -> other 65405",
            " -> other 65406",
            " -> other 65407",
            " -> other 65408",
            " -> other 65409",
            " -> other 65410",
            "# &Help",
            "&Help... -> 83",
            "&About... -> 81",
        };
        // The toolkit keeps a label without its '&', which marks the hot key.
        for (std::string &label : expected)
            label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
        EXPECT_EQ(menus, expected);

        // The main toolbar, then the surfaces bar's level buttons.
        std::vector<CToolbarButton *> buttons;
        collect(window, buttons);
        std::vector<std::string> tips;
        for (CToolbarButton *button : buttons)
            tips.push_back(std::string(button->getTipText().text()) + " -> " + std::to_string(button->getSelector()));
        EXPECT_EQ(tips,
                  (std::vector<std::string>{"Open a texture or image file -> 60", "Close the current texture -> 68",
                                            "Save this texture -> 65", "Save all open textures -> 67", "Undo -> 84",
                                            "Redo -> 85", "Encode current texture -> 73", "Preprocess -> 71",
                                            "Transform -> 72", "Get Properties for the current texture -> 79",
                                            "Get Encoding Statistics for the currently encoded texture -> 80",
                                            "Load MIP-MAP level -> 74", "Load Alpha for MIP-map level -> 75",
                                            "Regenerate MIP-Maps -> 78", "Save MIP-Map level -> 76"}));
    }

    // A document is told apart by its image and its alpha file together: the same image with
    // another alpha file is a new document, while a repeat of both brings the first to the front.
    TEST_F(MipsmithWindowTest, TheSameFileTwiceActivatesTheFirstDocumentAndAnotherAlphaOpensASecond)
    {
        REQUIRE_PHOTOGRAPHS();
        const std::string a = photoCrop("a.png", "baboon.jpg", 0, 0, 32, 32);
        const std::string b = photoCrop("b.png", "fruits.jpg", 0, 0, 32, 32);
        const std::string alpha = photoCrop("alpha.png", "chicky_512.png", 0, 0, 32, 32);

        TexViewWindow *first = open(a);
        ASSERT_NE(first, nullptr);
        // Placement starts at 20 and moves on by 10 for a new document, so the next offset is 40
        // after two of them.
        EXPECT_EQ(first->getX(), 20);
        open(b);
        EXPECT_EQ(window->getDocumentOffset(), 40);
        EXPECT_EQ(open(a), first) << "activated, not opened again";
        EXPECT_EQ(documents().size(), 2u);
        EXPECT_EQ(window->getDocumentOffset(), 40) << "the offset does not advance";

        EXPECT_NE(window->openDocument(a.c_str(), alpha.c_str()), first);
        EXPECT_EQ(documents().size(), 3u);
        EXPECT_TRUE(messages.Shown().empty());
    }

    TEST_F(MipsmithWindowTest, ElevenDocumentsArePlacedAt20To100ThenAt10And20)
    {
        REQUIRE_PHOTOGRAPHS();
        std::vector<int> positions;
        for (int i = 0; i < 11; ++i)
        {
            // Eleven file names are needed because a repeated one would activate its document and
            // use no position. The offset runs from 20 to 100 in steps of 10, starts again at 10
            // for the tenth document and gives 20 to the eleventh.
            TexViewWindow *document = open(photoCrop("p" + std::to_string(i) + ".png", "baboon.jpg", 8 * i, 0, 16, 16));
            ASSERT_NE(document, nullptr);
            EXPECT_EQ(document->getX(), document->getY());
            positions.push_back(document->getX());
        }
        EXPECT_EQ(positions, (std::vector<int>{20, 30, 40, 50, 60, 70, 80, 90, 100, 10, 20}));
    }

    // Runs seven refusals in one window and matches the message boxes to the cases by position, so
    // the open calls and the table must keep the same order. With no document open before, open()
    // can report a failure as null.
    TEST_F(MipsmithWindowTest, AFileThatCannotBeOpenedIsReportedWithItsNameAndReasonAndLeavesNoDocument)
    {
        // The first four bytes are Y, O, L and !, read as a little-endian word: 0x59, 0x4F, 0x4C
        // and 0x21 give the 0x214C4F59 in the expected text.
        ASSERT_TRUE(yol_test::WriteFileBytes(scratch / "broken.yol", "YOL! but not really"));
        Picture picture;
        picture.width = picture.height = 8;
        picture.pixels.assign(64, FXRGB(10, 200, 30));
        ASSERT_TRUE(savePng(scratch / "whole.png", picture));
        const std::string png = yol_test::ReadFileBytes(scratch / "whole.png");
        ASSERT_TRUE(yol_test::WriteFileBytes(scratch / "half.png", png.substr(0, png.size() / 2)));
        // An 8 x 8 picture makes 44 + 64 x 4 = 300 bytes, of which 100 are kept. The header is
        // therefore whole and the pixel data is what runs short.
        ASSERT_TRUE(yol_test::WriteFileBytes(scratch / "cut.yol", versionOneYOL(picture).substr(0, 100)));
        ASSERT_EQ(::mkdir((scratch / "textures").c_str(), 0700), 0);
        // Nothing writes to these pipes, so an ordinary blocking open for reading would wait for
        // ever. The expected refusal has to come before such an open.
        ASSERT_EQ(::mkfifo((scratch / "pipe.png").c_str(), 0600), 0);
        ASSERT_EQ(::mkfifo((scratch / "pipe.yol").c_str(), 0600), 0);
        const struct
        {
            const char *name;
            std::string text;
        } cases[] = {
            {"missing.png", "Couldn't load image\n'" + scratch / "missing.png" + "' does not exist."},
            {"textures", "Couldn't load image\n'" + scratch / "textures" + "' is a folder, not a file."},
            {"half.png", "Couldn't load image\n'" + scratch / "half.png" + "' is cut short."},
            {"pipe.png", "Couldn't load image\n'" + scratch / "pipe.png" + "' is not a regular file."},
            {"pipe.yol", "Couldn't open file to load.\n'" + scratch / "pipe.yol" + "' is not a regular file."},
            {"broken.yol", "Could not read YOL header.\n'" + scratch / "broken.yol" +
                               "' does not begin with a YOL header: its first word is 0x214C4F59."},
            {"cut.yol", "Texture data is smaller than its header describes.\n'" + scratch / "cut.yol" +
                            "' is cut short: it ends at byte 100 where 300 were needed."},
        };
        for (const auto &c : cases)
            EXPECT_EQ(open(scratch / c.name), nullptr) << c.name;
        ASSERT_EQ(messages.Shown().size(), std::size(cases));
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            EXPECT_EQ(messages.Shown()[i].sCaption, "File Open");
            EXPECT_EQ(messages.Shown()[i].sText, "File open failed:\n" + cases[i].text) << cases[i].name;
            EXPECT_EQ(messages.Shown()[i].eKind, EMessageKind::Error);
        }
        EXPECT_TRUE(documents().empty());
        // Seven attempts from 20 in steps of 10 give 20 + 70 = 90.
        EXPECT_EQ(window->getDocumentOffset(), 90) << "a failed open still moves the next document on";
    }

    // Covers two things about JPEG input: other spellings of the extension, including upper case,
    // lead to the same decoded pixels, and the size limit is applied to a frame header that a
    // simple walk over the segments would step past.
    TEST_F(MipsmithWindowTest, APhotographNamedJpegOrJpeOpensAsItsJpgDoesAndAHiddenFrameIsRefused)
    {
        REQUIRE_PHOTOGRAPHS();
        const std::string photo = yol_test::ReadFileBytes(mipsmith_test::photograph("fruits.jpg"));
        TexViewWindow *original = open(mipsmith_test::photograph("fruits.jpg"));
        ASSERT_NE(original, nullptr);
        for (const char *name : {"fruits.jpeg", "fruits.JPE"})
        {
            ASSERT_TRUE(yol_test::WriteFileBytes(scratch / name, photo));
            TexViewWindow *renamed = open(scratch / name);
            ASSERT_NE(renamed, nullptr) << name;
            EXPECT_EQ(renamed->inputHeader.getWidth(), original->inputHeader.getWidth()) << name;
            EXPECT_EQ(renamed->inputHeader.getHeight(), original->inputHeader.getHeight()) << name;
            EXPECT_TRUE(renamed->displayData.getDataSize() == original->displayData.getDataSize() &&
                        std::equal(renamed->displayData.getData(),
                                   renamed->displayData.getData() + renamed->displayData.getDataSize(),
                                   original->displayData.getData()))
                << name << ": the same pixels";
        }
        EXPECT_TRUE(messages.Shown().empty());

        // The photograph with a frame header of 20000 x 20000 after its start, behind a stuffed zero FF 00 and the
        // length a segment there would have: the frame libjpeg would read is the one checked.
        const std::string hidden = scratch / "hidden.jpeg";
        // The 21 after FF 00 covers its own 2 bytes and the 19 of the frame segment behind it, so
        // a walk that took FF 00 for a marker would jump over the frame. In the frame, 17 is the
        // segment length, 8 the sample precision, and 4E 20 twice gives a height and width of
        // 20000. That is 400,000,000 pixels against the limit of 134,217,728.
        const unsigned char frame[] = {0xFF, 0x00, 0, 21,   0xFF, 0xC0, 0,    17, 8, 0x4E, 0x20, 0x4E,
                                       0x20, 3,    1, 0x22, 0,    2,    0x11, 1,  3, 0x11, 1};
        // The bytes go in behind the first two, the start-of-image marker FF D8, so this frame
        // comes before the photograph's own one.
        ASSERT_TRUE(yol_test::WriteFileBytes(
            hidden, photo.substr(0, 2) + std::string(std::begin(frame), std::end(frame)) + photo.substr(2)));
        // Other documents are open here, so open() would return one of them after a refusal; the
        // count shows that none was added.
        const size_t opened = documents().size();
        open(hidden);
        EXPECT_EQ(documents().size(), opened);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].sText,
                  "File open failed:\nCouldn't load image\n'" + hidden +
                      "' is larger than the 134,217,728 pixels read (20000 x 20000 pixels).");
    }

    // A texture file as the library writes it, then each {byte offset, word} of `patches` written over it.
    std::string patchedTexture(const std::string &path, yoltexlib::PixelType type, unsigned width, unsigned height,
                               const std::vector<std::pair<size_t, std::uint32_t>> &patches)
    {
        // The library writes the whole file first, so apart from the patched words the file is
        // consistent and the refusal can be traced to one field. SaveTextureFile gets no format
        // besides the path, so the extension decides the container.
        const yoltexlib::CYOLTextureHeader header(width, height, 0, 1, false, false, false, false, false, false, false,
                                                  type, 0.0f);
        const yoltexlib::CYOLTextureData data(header.getTotalTextureSize());
        yoltexlib::SaveTextureFile(yoltexlib::CYOLTexture(header, data), path.c_str());
        std::string bytes = yol_test::ReadFileBytes(path);
        // Words are stored lowest byte first: {4, 15} writes 0F 00 00 00 at bytes 4 to 7. at()
        // throws when a patch lies past the end, which fails the test instead of writing outside
        // the string.
        for (const auto &patch : patches)
            for (int i = 0; i < 4; ++i)
                bytes.at(patch.first + i) = char(patch.second >> (8 * i));
        EXPECT_TRUE(yol_test::WriteFileBytes(path, bytes));
        return path;
    }

    // Four files carry one changed word each, and the fifth is left as written. The table is built
    // before the first open, so the files all exist by then; message boxes are matched to cases by
    // position.
    TEST_F(MipsmithWindowTest, TexturesWhoseSizesLieAreRefusedNamingTheFileAndTheReason)
    {
        using namespace yoltexlib;
        // The refusals follow from the numbers: 15 no longer equals the other side of 16; a 1 x 1
        // texture has no smaller level, so 4 is too many; 4 x 4 texels of 4 bytes take 64 bytes,
        // not 16; 12 is no power of two; and 4096 is past the 2048 the decoder handles.
        const struct
        {
            std::string path;
            std::string text;
        } cases[] = {
            {patchedTexture(scratch / "lying.ngt", ePT_OGL_YOLTC4, 16, 16, {{4, 15}}),
             "Texture must be square for NGT format.\n'" + scratch / "lying.ngt" + "' declares 15 x 16 texels."},
            {patchedTexture(scratch / "chain.yol", ePT_A8R8G8B8, 1, 1, {{12, 4}}),
             "MIP-map count exceeds the levels the texture's sides allow.\n'" + scratch / "chain.yol" +
                 "' declares 4 MIP levels; 1 x 1 texels have at most 0."},
            {patchedTexture(scratch / "sizes.ktx", ePT_OGL_RGBA_8888, 4, 4, {{92, 16}}),
             "KTX imageSize does not match its level.\n'" + scratch / "sizes.ktx" +
                 "' declares 16 bytes for level 0 where its rows take 64."},
            {patchedTexture(scratch / "odd.ktx", ePT_OGL_YOLTC4, 16, 16, {{36, 12}}),
             "Power of two dimensions are required when TWIDDLE is enabled.\n'" + scratch / "odd.ktx" +
                 "' declares 12 x 16 texels, but YOLTC 4BPP is twiddled and needs sides that are powers of two."},
            // Read whole, but wider than the YOLTC 2 bpp decoder goes: the decoder's line, with its limit, comes last.
            {patchedTexture(scratch / "wide.yol", ePT_YOLTC2, 4096, 8, {}),
             "'" + scratch / "wide.yol" + "' holds 4096 x 8 texels of YOLTC 2BPP that cannot be decoded.\n" +
                 "Cannot decode data: YOLTC 2BPP is decoded up to 2048 texels a side, and this texture is 4096 x 8."},
        };
        for (const auto &c : cases)
            EXPECT_EQ(open(c.path), nullptr) << c.path;
        ASSERT_EQ(messages.Shown().size(), std::size(cases));
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            EXPECT_EQ(messages.Shown()[i].sCaption, "File Open");
            EXPECT_EQ(messages.Shown()[i].sText, "File open failed:\n" + cases[i].text) << cases[i].path;
        }
        EXPECT_TRUE(documents().empty());
    }

    // Shows two failures at different stages. A face with neither image nor alpha file is refused
    // before a document is begun, which leaves the offset at 20. A face of 16 x 16 among 32 x 32
    // ones is found after the attempt has begun, so the offset moves to 30.
    TEST_F(MipsmithWindowTest, ACubeMapWithAFaceWithoutFilesOrOfAnotherSizeIsReported)
    {
        REQUIRE_PHOTOGRAPHS();
        std::vector<FXString> faces(6, photoCrop("face.png", "baboon.jpg", 0, 0, 32, 32).c_str());
        std::vector<FXString> alphas(6);
        faces[2] = FXString::null;
        EXPECT_EQ(window->openCubeMap(faces, alphas), nullptr);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].sCaption, "file load");
        EXPECT_EQ(messages.Shown()[0].sText, "No file name supplied.");
        EXPECT_EQ(window->getDocumentOffset(), 20) << "nothing was built";

        // A face given only its transparency image takes it as image too; one of another size is refused.
        alphas[2] = photoCrop("small.png", "fruits.jpg", 0, 0, 16, 16).c_str();
        EXPECT_EQ(window->openCubeMap(faces, alphas), nullptr);
        ASSERT_EQ(messages.Shown().size(), 2u);
        EXPECT_EQ(messages.Shown()[1].sCaption, "File Open");
        EXPECT_EQ(messages.Shown()[1].sText, "File open failed:\nImages incompatible.");
        EXPECT_TRUE(documents().empty());
        EXPECT_EQ(window->getDocumentOffset(), 30);
    }

    // Probes the update handlers directly, without waiting for the toolkit's idle updates, and
    // sets the document's fields by hand so that one row differs from the next by known
    // conditions.
    TEST_F(MipsmithWindowTest, TheEnableRulesFollowTheActiveDocument)
    {
        REQUIRE_PHOTOGRAPHS();
        using State = CUpdateProbe::EState;
        const State on = CUpdateProbe::Enabled, off = CUpdateProbe::Disabled, untouched = CUpdateProbe::Untouched;
        const FXSelector ids[] = {
            MipsmithWindow::ID_RELOAD,         MipsmithWindow::ID_PREPROCESS, MipsmithWindow::ID_TRANSFORM,
            MipsmithWindow::ID_PROPERTIES,     MipsmithWindow::ID_ENCODE,     MipsmithWindow::ID_MIP_LOAD,
            MipsmithWindow::ID_MIP_LOAD_ALPHA, MipsmithWindow::ID_MIP_SAVE,   MipsmithWindow::ID_SAVE_AS,
            MipsmithWindow::ID_CLOSE,          MipsmithWindow::ID_CLOSE_ALL,  MipsmithWindow::ID_SAVE,
            MipsmithWindow::ID_SAVE_ALL,       MipsmithWindow::ID_CUBE_SAVE,  MipsmithWindow::ID_MIP_GENERATE,
            MipsmithWindow::ID_STATISTICS,     MipsmithWindow::ID_UNDO,       MipsmithWindow::ID_REDO};
        struct Row
        {
            const char *situation;
            std::vector<State> expected; // in the order of ids
        };
        auto check = [&](const Row &row)
        {
            for (std::size_t i = 0; i < std::size(ids); ++i)
                EXPECT_EQ(probe(ids[i]), row.expected[i]) << row.situation << ", id " << ids[i];
        };

        const Row none{"no document", std::vector<State>(std::size(ids), off)};
        check(none);

        TexViewWindow *square = open(photoCrop("square.png", "baboon.jpg", 0, 0, 64, 64));
        ASSERT_NE(square, nullptr);
        // A new document is unmodified, is no cube map and has neither an encoded output nor an
        // undo step, which accounts for the six entries that are off. Both sides of 64 are powers
        // of two, so MIP generation is on.
        check({"a fresh 64 x 64 document",
               {on, on, on, on, on, on, on, on, on, on, on, off, off, off, on, off, off, off}});

        square->modified = true;
        square->undoState = 1;
        check({"modified, undo", {on, on, on, on, on, on, on, on, on, on, on, on, on, off, on, off, on, off}});
        square->undoState = 2;
        square->outputPreview = yoltexlib::CYOLTextureData(16);
        check({"redo, an output", {on, on, on, on, on, on, on, on, on, on, on, on, on, off, on, on, off, on}});
        square->undoState = 7;
        EXPECT_EQ(probe(MipsmithWindow::ID_UNDO), untouched) << "an unknown undo state leaves the widget";
        EXPECT_EQ(probe(MipsmithWindow::ID_REDO), untouched);

        // Save All looks at every document; Save at the active one only.
        TexViewWindow *wide = open(photoCrop("wide.png", "fruits.jpg", 0, 0, 100, 64));
        ASSERT_NE(wide, nullptr);
        // The new document is active and unmodified while square is still modified, so Save goes
        // off and Save All stays on.
        EXPECT_EQ(probe(MipsmithWindow::ID_SAVE), off);
        EXPECT_EQ(probe(MipsmithWindow::ID_SAVE_ALL), on);
        EXPECT_EQ(probe(MipsmithWindow::ID_MIP_GENERATE), off) << "100 is no power of two";

        std::vector<FXString> faces(6, photoCrop("face.png", "chicky_512.png", 0, 0, 32, 32).c_str());
        ASSERT_NE(window->openCubeMap(faces, std::vector<FXString>(6)), nullptr);
        EXPECT_EQ(probe(MipsmithWindow::ID_CUBE_SAVE), on);
    }

    // Close All works from the last document back: the third, unchanged, closes without a
    // question, the second asks, and Cancel ends the run with the first untouched.
    TEST_F(MipsmithWindowTest, CloseAllStopsAtTheFirstDocumentThatRefuses)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *first = open(photoCrop("1.png", "baboon.jpg", 0, 0, 16, 16));
        TexViewWindow *second = open(photoCrop("2.png", "baboon.jpg", 16, 0, 16, 16));
        open(photoCrop("3.png", "baboon.jpg", 32, 0, 16, 16));
        ASSERT_EQ(documents().size(), 3u);
        second->modified = true;

        messages.Answer(MBOX_CLICKED_CANCEL);
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_CLOSE_ALL), nullptr);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].sCaption, "File Save");
        EXPECT_EQ(messages.Shown()[0].sText, "2.png has been changed.\nSave modified file?");
        EXPECT_EQ(documents(), (std::vector<TexViewWindow *>{first, second}));

        // Quitting closes from the first document on and stays open when the changed one answers Cancel.
        messages.Answer(MBOX_CLICKED_CANCEL);
        // A false result tells that the window stayed. The first document has been closed by now,
        // so its pointer must not be used after this line.
        EXPECT_FALSE(window->close(true));
        EXPECT_EQ(messages.Shown().size(), 2u);
        EXPECT_EQ(documents(), std::vector<TexViewWindow *>{second});
    }

    // The surfaces bar and the title are refreshed by the update message, so updateSurfaces() has
    // to run after an open, a close or a change of the active child before either is read.
    TEST_F(MipsmithWindowTest, WithoutADocumentTheTitleIsTheProgramAndTheSurfacesBarIsEmptyAndGreyed)
    {
        REQUIRE_PHOTOGRAPHS();
        updateSurfaces();
        EXPECT_STREQ(window->getTitle().text(), kTitle);
        EXPECT_EQ(window->getSurfacesTree()->getNumItems(), 0);
        EXPECT_FALSE(window->getSurfacesFrame()->isEnabled());

        TexViewWindow *a = open(photoCrop("a.png", "baboon.jpg", 0, 0, 32, 32));
        open(photoCrop("b.png", "fruits.jpg", 0, 0, 32, 32));
        updateSurfaces();
        EXPECT_STREQ(window->getTitle().text(), "YOLMipsmith v3.10 : b.png");
        EXPECT_TRUE(window->getSurfacesFrame()->isEnabled());
        window->getDocumentArea()->setActiveChild(a);
        updateSurfaces();
        EXPECT_STREQ(window->getTitle().text(), "YOLMipsmith v3.10 : a.png");

        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_CLOSE_ALL), nullptr);
        updateSurfaces();
        EXPECT_STREQ(window->getTitle().text(), kTitle);
        EXPECT_EQ(window->getSurfacesTree()->getNumItems(), 0);
        EXPECT_FALSE(window->getSurfacesFrame()->isEnabled());
    }

    // A y inside the item's row of the tree as it is drawn now (the tree's own walk of the shown items).
    int rowOf(FXTreeList *tree, const FXTreeItem *target)
    {
        // Adds up the heights of the rows above the target, entering the children of an item when
        // it is expanded, and then climbs until a parent has a next sibling. The extra 1 puts the
        // point inside the row instead of on its upper edge: with rows 18 high, the third shown
        // item gives 18 + 18 + 1 = 37.
        int y = 0;
        for (FXTreeItem *item = tree->getFirstItem(); item;)
        {
            if (item == target)
                return y + 1;
            y += tree->getItemHeight(item);
            if (item->getFirst() && item->isExpanded())
            {
                item = item->getFirst();
                continue;
            }
            while (!item->getNext() && item->getParent())
                item = item->getParent();
            item = item->getNext();
        }
        // Reached when the target sits under a collapsed item: the failure is recorded and -1
        // returned, which lies above the first row.
        ADD_FAILURE() << "the item is not shown";
        return -1;
    }

    std::vector<std::string> childLabels(FXTreeItem *item)
    {
        std::vector<std::string> labels;
        for (FXTreeItem *child = item->getFirst(); child; child = child->getNext())
            labels.push_back(child->getText().text());
        return labels;
    }

    // Follows a level choice in both directions: the tree is filled from the document, then an
    // item sent back through the window sets the document's level, and a refreshed list must
    // select the item for that level.
    TEST_F(MipsmithWindowTest, TheSurfacesBarListsTheLevelsAndChoosesTheDocumentsLevel)
    {
        REQUIRE_PHOTOGRAPHS();
        // The sides halve from level to level and stop at 1: 64 reaches 1 at level 6, while 256
        // needs level 8. That makes nine items for levels 0 to 8.
        TexViewWindow *document = open(photoCrop("strip.png", "baboon.jpg", 0, 0, 256, 64));
        ASSERT_NE(document, nullptr);
        updateSurfaces();
        FXTreeList *tree = window->getSurfacesTree();
        FXTreeItem *top = tree->getFirstItem();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->getNext(), nullptr);
        EXPECT_STREQ(top->getText().text(), "Texture: 256 X 64");
        EXPECT_EQ(childLabels(top),
                  (std::vector<std::string>{"MIP-map 0: 256 X 64", "MIP-map 1: 128 X 32", "MIP-map 2: 64 X 16",
                                            "MIP-map 3: 32 X 8", "MIP-map 4: 16 X 4", "MIP-map 5: 8 X 2",
                                            "MIP-map 6: 4 X 1", "MIP-map 7: 2 X 1", "MIP-map 8: 1 X 1"}));
        EXPECT_TRUE(document->surfaceListCurrent);
        EXPECT_EQ(tree->getCurrentItem(), top) << "level 0: the surface's own item";
        fox_test::Settle(m_pApp);
        EXPECT_LE(tree->getContentWidth(), tree->getViewportWidth()) << "every size shows whole";

        FXTreeItem *level3 = top->getFirst()->getNext()->getNext()->getNext();
        window->handle(tree, FXSEL(SEL_COMMAND, MipsmithWindow::ID_SURFACES), level3);
        EXPECT_EQ(document->mipLevel, 3);
        window->updateSurfList();
        // The tree is asked again because the refresh may have replaced its items, and level3
        // could then point to a deleted one.
        EXPECT_EQ(window->getSurfacesTree()->getCurrentItem()->getText(), "MIP-map 3: 32 X 8");
    }

    // Uses right clicks at computed tree positions. A face's own item selects the face at level 0,
    // and a level item selects face and level and then opens a menu.
    TEST_F(MipsmithWindowTest, ACubeMapListsSixFacesAndAFaceItemsRightClickShowsNoMenu)
    {
        REQUIRE_PHOTOGRAPHS();
        std::vector<FXString> faces;
        for (int face = 0; face < 6; ++face)
            faces.push_back(photoCrop("f" + std::to_string(face) + ".png", "fruits.jpg", 40 * face, 0, 32, 32).c_str());
        TexViewWindow *document = window->openCubeMap(faces, std::vector<FXString>(6));
        ASSERT_NE(document, nullptr);
        updateSurfaces();
        FXTreeList *tree = window->getSurfacesTree();
        std::vector<FXTreeItem *> tops;
        for (FXTreeItem *item = tree->getFirstItem(); item; item = item->getNext())
        {
            tops.push_back(item);
            // 32 halves five times to reach 1, so there are 5 levels below the base and 6 items
            // with it.
            EXPECT_EQ(childLabels(item).size(), 6u) << "count + 1 levels under " << item->getText().text();
        }
        ASSERT_EQ(tops.size(), 6u);
        EXPECT_STREQ(tops[3]->getText().text(), "LEFT Face: 32 X 32");

        // A right click on the LEFT face: that face at level 0, no menu.
        document->mipLevel = 2;
        FXEvent event;
        event.win_x = event.root_x = 20;
        event.win_y = event.root_y = rowOf(tree, tops[3]);
        {
            fox_test::CModalScript script(m_pApp);
            // An unpost answer is queued although no menu is expected, so a menu that did open
            // would be closed instead of blocking the test.
            script.Then(FXWindow::ID_UNPOST);
            window->handle(tree, FXSEL(SEL_RIGHTBUTTONPRESS, MipsmithWindow::ID_SURFACES), &event);
            EXPECT_EQ(script.Ended(), 0) << "no menu ran";
        }
        EXPECT_EQ(document->surface, 3);
        EXPECT_EQ(document->mipLevel, 0);

        // On the level-2 item of that face: level 2 and the four level commands.
        tree->expandTree(tops[3]);
        FXTreeItem *level2 = tops[3]->getFirst()->getNext()->getNext();
        std::vector<std::string> entries;
        fox_test::CModalScript menuScript(m_pApp);
        // The callback reads the entries while the menu is still posted, since the popup may be
        // gone when handle returns.
        menuScript.Then(FXWindow::ID_UNPOST,
                        [&](FXWindow *menu)
                        {
                            for (FXWindow *entry = menu->getFirst(); entry; entry = entry->getNext())
                                if (entry->isMemberOf(FXMETACLASS(FXMenuCommand)))
                                    entries.push_back(static_cast<FXMenuCommand *>(entry)->getText().text());
                        });
        // The event is used again with a new y: the level-2 row has a position only after
        // expandTree.
        event.win_y = event.root_y = rowOf(tree, level2);
        window->handle(tree, FXSEL(SEL_RIGHTBUTTONPRESS, MipsmithWindow::ID_SURFACES), &event);
        EXPECT_EQ(menuScript.Ended(), 1);
        EXPECT_EQ(document->mipLevel, 2);
        EXPECT_EQ(document->surface, 3);
        EXPECT_EQ(entries, (std::vector<std::string>{"Load MIP-Level...", "Load Alpha...", "Save Level...",
                                                     "Generate MIP-map Levels from here..."}));
    }

    // The newest file is listed first, so b is FILE1 and a is FILE2. Picking a, which is still
    // open, activates its document, and the count stays at 2.
    TEST_F(MipsmithWindowTest, OpenedFilesGoIntoTheRecentFilesWithTheirFullPaths)
    {
        REQUIRE_PHOTOGRAPHS();
        const std::string a = photoCrop("a.png", "baboon.jpg", 0, 0, 16, 16);
        const std::string b = photoCrop("b.png", "baboon.jpg", 0, 0, 16, 16);
        open(a);
        open(b);
        FXRegistry &registry = m_pApp->reg();
        EXPECT_STREQ(registry.readStringEntry("Recent Files", "FILE1", ""), b.c_str());
        EXPECT_STREQ(registry.readStringEntry("Recent Files", "FILE2", ""), a.c_str());

        // The recent-file list hands its path as a C string.
        window->getRecentFiles().handle(nullptr, FXSEL(SEL_COMMAND, FXRecentFiles::ID_FILE_2), nullptr);
        ASSERT_NE(window->activeDocument(), nullptr);
        EXPECT_EQ(std::string(window->activeDocument()->fileName.text()), a);
        EXPECT_EQ(documents().size(), 2u);
    }

    // Checks that a reload rebuilds a document from the same set of inputs it was made from, once
    // for an alpha file alone and once for six faces of which one has an alpha file.
    TEST_F(MipsmithWindowTest, ReloadOpensTheDocumentsOwnInputsAgain)
    {
        REQUIRE_PHOTOGRAPHS();
        const std::string alpha = photoCrop("alpha.png", "chicky_512.png", 0, 0, 32, 32);
        // With no image file the document takes the alpha file's name, which is why the question
        // below speaks of alpha.png.
        TexViewWindow *alphaOnly = window->openDocument(FXString::null, alpha.c_str());
        ASSERT_NE(alphaOnly, nullptr);
        alphaOnly->modified = true;

        // Answered No: the document stays as it is.
        messages.Answer(MBOX_CLICKED_NO);
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_RELOAD), nullptr);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].sText, "alpha.png has been changed.\nAre you sure you want to reload it?");
        EXPECT_EQ(documents(), std::vector<TexViewWindow *>{alphaOnly});

        messages.Answer(MBOX_CLICKED_YES);
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_RELOAD), nullptr);
        ASSERT_EQ(documents().size(), 1u);
        // A Yes may replace the document object, so it is fetched again and alphaOnly is not used
        // any more.
        TexViewWindow *reloaded = documents()[0];
        EXPECT_FALSE(reloaded->modified);
        EXPECT_EQ(std::string(reloaded->fileName.text()), alpha);
        EXPECT_TRUE(reloaded->sources.colour.empty()) << "still built from the alpha file alone";
        // With no colour source the colour channels are filled with white, so the first byte is
        // 255.
        EXPECT_EQ(reloaded->displayData.getData()[0], 255) << "white";

        std::vector<FXString> faces;
        for (int face = 0; face < 6; ++face)
            faces.push_back(photoCrop("f" + std::to_string(face) + ".png", "baboon.jpg", 40 * face, 0, 32, 32).c_str());
        std::vector<FXString> alphas(6);
        alphas[1] = alpha.c_str();
        ASSERT_NE(window->openCubeMap(faces, alphas), nullptr);
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_RELOAD), nullptr);
        ASSERT_EQ(documents().size(), 2u);
        TexViewWindow *cube = window->activeDocument();
        ASSERT_NE(cube, nullptr);
        EXPECT_TRUE(cube->inputHeader.isCubeMap());
        EXPECT_EQ(cube->sources.faces.size(), 6u);
        EXPECT_EQ(cube->sources.faceAlphas[1], alpha.c_str());
    }

    // The menu command is sent as a message and must run the dialog; the startup route calls
    // onCmdAbout directly with its own mode, and a ShowSplash of 0 must keep the dialog from
    // running.
    TEST_F(MipsmithWindowTest, TheAboutBoxShowsFromTheMenuAndAtStartOnlyWhileTheSplashIsOn)
    {
        fox_test::CModalScript script(m_pApp);
        script.Accept();
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_ABOUT), nullptr);
        EXPECT_EQ(script.Ended(), 1);
        EXPECT_EQ(m_pApp->reg().readIntEntry("Program", "ShowSplash", -1), 1);

        m_pApp->reg().writeIntEntry("Program", "ShowSplash", 0);
        fox_test::CModalScript none(m_pApp);
        none.Accept();
        window->onCmdAbout(nullptr, AboutBoxKarst::kStartupMode, nullptr);
        EXPECT_EQ(none.Ended(), 0) << "no splash";
    }

    // No answer is queued, so the question gets the default Cancel and no file dialog follows. The
    // test needs a place where the manual is not installed.
    TEST_F(MipsmithWindowTest, HelpLooksForTheManualAndAsksWhenItIsMissing)
    {
        window->handle(nullptr, FXSEL(SEL_COMMAND, MipsmithWindow::ID_HELP), nullptr);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].sCaption, "Documentation File Not Found");
        EXPECT_EQ(messages.Shown()[0].sText, "Please locate the file:\nYOLMipsmith.Reference Manual.*.External.pdf");
    }

    // A settings store whose writes all fail.
    class FailingPreferences : public Preferences
    {
    public:
        using Preferences::Preferences;

    protected:
        // Only integer writes are overridden; that is enough to make storing the API entry fail,
        // as the test below expects.
        bool writeInt(const char *, int) override { return false; }
    };

    TEST_F(MipsmithWindowTest, DefaultsThatCannotBeStoredAreReportedAndTheProgramGoesOn)
    {
        FailingPreferences failing(&m_pApp->reg(), yoltexlib::YOLTextureUtilities::getPointer());
        storeFirstRunDefaults(m_pApp, failing);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].sCaption, "Settings");
        EXPECT_EQ(messages.Shown()[0].sText, "YOLMipsmith could not store its default settings:\nCouldn't store API.");
        EXPECT_EQ(messages.Shown()[0].eKind, EMessageKind::Error);

        // A fresh registry gets the defaults with the window.
        EXPECT_EQ(m_pApp->reg().readIntEntry("Program", "eCurrentAPI", 0), 1);
        EXPECT_EQ(m_pApp->reg().readIntEntry("Program", "DirectX 10PixelType", 0), 132);
    }

} // namespace
