// File-type pattern lists, extension replacement and the file dialog's start folder.
#include "FileDialogs.h"
#include "FileDialogsDetail.h"
#include "PathUtils.h"

#include "FOXTestApp.h"
#include "FOXTestModal.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    // The texture tool's image table.
    const char *g_apszImages[] = {"*.bmp",       "Bitmap files", "*.gif",     "GIF files", "*.tga",
                                  "TARGA files", "*.pcx",        "PCX files", "*.jpg",     "JPEG files",
                                  "*.png",       "PNG files",    "",          nullptr};
    // The empty pattern comes first and ends the table, so the "*.x" pair behind it must not show
    // up: the filter expected from it has empty parentheses after "Supported Formats" and no line
    // for X files.
    const char *g_apszEmptyFirst[] = {"", "Nothing", "*.x", "X files", nullptr};
    // One entry may hold several patterns separated by semicolons; in the filter text they appear
    // separated by commas, "*.a;*.b" becoming "(*.a,*.b)".
    const char *g_apszTwoPatterns[] = {"*.a;*.b", "A or B files", "*.c", "C files", nullptr, nullptr};
    // Here a null pointer in the pattern's place ends the table, with no empty string before it.
    const char *g_apszNullEnded[] = {"*.x", "X files", nullptr};

    struct SFilterCase
    {
        // Pairs of pattern and description, ended by an empty or null pattern. The table itself
        // may be null, which leaves just the entries asked for by the flags.
        const char **ppszTable;
        bool bAllFiles, bSupported;
        const char *pszExpected;
    };

    TEST(CreateFileFilter, BuildsOneLinePerPairWithOptionalSupportedAndAllFilesEntries)
    {
        // Each line but "All Files (*)" ends in a newline, so the text ends in one exactly when
        // bAllFiles is false. The supported entry joins the patterns of the whole table and comes
        // first; the all-files entry comes last.
        const SFilterCase cases[] = {
            {g_apszImages, true, true,
             "Supported Formats (*.bmp,*.gif,*.tga,*.pcx,*.jpg,*.png)\n"
             "Bitmap files (*.bmp)\nGIF files (*.gif)\nTARGA files (*.tga)\nPCX files (*.pcx)\n"
             "JPEG files (*.jpg)\nPNG files (*.png)\nAll Files (*)"},
            {g_apszImages, false, false,
             "Bitmap files (*.bmp)\nGIF files (*.gif)\nTARGA files (*.tga)\nPCX files (*.pcx)\n"
             "JPEG files (*.jpg)\nPNG files (*.png)\n"},
            {g_apszEmptyFirst, true, true, "Supported Formats ()\nAll Files (*)"},
            {g_apszTwoPatterns, false, true,
             "Supported Formats (*.a,*.b,*.c)\nA or B files (*.a,*.b)\nC files (*.c)\n"},
            {g_apszNullEnded, true, false, "X files (*.x)\nAll Files (*)"},
            {nullptr, true, false, "All Files (*)"},
        };
        for (const SFilterCase &c : cases)
            EXPECT_STREQ(c.pszExpected, CreateFileFilter(c.ppszTable, c.bAllFiles, c.bSupported).text());
    }

    TEST(ChangeExtensionOnFile, ReplacesTheNamesExtensionOrAddsOne)
    {
        const struct
        {
            // Just the part after the last dot of the name is replaced, so archive.tar.gz becomes
            // archive.tar.yol. A dot in a folder name does not count: folder.d/name has no
            // extension and gets one added. A name ending in a dot does not get a second dot.
            const char *pszFile, *pszExtension, *pszExpected;
        } cases[] = {
            {"picture.png", "yol", "picture.yol"},
            {"/data/tex/picture.png", "yol", "/data/tex/picture.yol"},
            {"archive.tar.gz", "yol", "archive.tar.yol"},
            {"picture", "yol", "picture.yol"},
            {"picture.", "yol", "picture.yol"},
            {"folder.d/name", "yol", "folder.d/name.yol"},
            {"a.b/c", "h", "a.b/c.h"},
            {"picture.PNG", "bmp", "picture.bmp"},
        };
        for (const auto &c : cases)
        {
            // The function changes its argument in place, so each case works on a fresh string.
            FXString s = c.pszFile;
            ChangeExtensionOnFile(s, c.pszExtension);
            EXPECT_STREQ(c.pszExpected, s.text()) << c.pszFile;
        }
    }

    TEST(GetOpenFilename, ChoiceSetsTheFileAndItsFolderWithSlashCancelChangesNothing)
    {
        FXApp *pApp = fox_test::TestApp();
        if (!pApp)
            GTEST_SKIP() << "no X display";
        yol_test::CScratchDir dir;
        const std::string sChosen = dir / "a.png";
        ASSERT_TRUE(yol_test::WriteFileBytes(sChosen, "x"));

        FXString sFile = "untouched", sStart = (dir.Path() + "/").c_str();
        {
            // The block ends this script's life before the second one is created for the cancelled
            // dialog below.
            fox_test::CModalScript script(pApp);
            // The callback stands in for the user's choice: it puts the file into the dialog
            // before the dialog is accepted.
            script.Accept([&](FXWindow *pModal) { static_cast<FXFileDialog *>(pModal)->setFilename(sChosen.c_str()); });
            EXPECT_TRUE(GetOpenFilename("Open", pApp, g_apszImages, sFile, sStart, true, true));
            EXPECT_EQ(1, script.Ended());
        }
        EXPECT_STREQ(sChosen.c_str(), sFile.text());
        // The start folder is written back with its trailing slash, ready to be passed to the next
        // dialog.
        EXPECT_STREQ((dir.Path() + "/").c_str(), sStart.text());

        fox_test::CModalScript script(pApp);
        script.Cancel();
        // Both strings start with recognisable values, so a cancelled dialog that cleared or
        // rewrote either of them would be noticed.
        FXString sFile2 = "kept", sStart2 = "/nowhere/";
        EXPECT_FALSE(GetOpenFilename("Open", pApp, g_apszImages, sFile2, sStart2, true, true));
        EXPECT_EQ(1, script.Ended());
        EXPECT_STREQ("kept", sFile2.text());
        EXPECT_STREQ("/nowhere/", sStart2.text());
    }

    // A dialog that names a folder without its trailing "/" opens in that folder with an empty name field (it
    // used to open in the parent with the folder's name in the field, so OK chose "<parent>/<folder>").
    TEST(FileDialogs, AFolderAsStartOpensInItWithAnEmptyName)
    {
        FXApp *pApp = fox_test::TestApp();
        if (!pApp)
            GTEST_SKIP() << "no X display";
        yol_test::CScratchDir dir;
        for (const bool bSave : {false, true})
        {
            // sShownFile starts as "unset" so that the empty name expected below can come only
            // from the dialog; had the callback not run, the comparison would fail. sStart is the
            // folder without a trailing slash, which is the case under test.
            FXString sShownDir, sShownFile = "unset", sFile, sStart = dir.Path().c_str();
            fox_test::CModalScript script(pApp);
            // The dialog's state is copied out while it is still open, since the dialog is not
            // available once the call below has returned.
            script.Cancel(
                [&](FXWindow *pModal)
                {
                    FXFileDialog *pDialog = static_cast<FXFileDialog *>(pModal);
                    sShownDir = pDialog->getDirectory();
                    sShownFile = pDialog->getFilename();
                });
            if (bSave)
                EXPECT_FALSE(GetSaveFilename("Save", pApp, g_apszImages, sFile, sStart, true));
            else
                EXPECT_FALSE(GetOpenFilename("Open", pApp, g_apszImages, sFile, sStart, true, true));
            EXPECT_STREQ(dir.Path().c_str(), sShownDir.text()) << bSave;
            EXPECT_STREQ("", sShownFile.text()) << bSave;
        }
    }

    // The names the dialog's file list shows (folders too), sorted.
    std::vector<std::string> ListedNames(FXWindow *pWindow)
    {
        // Walks the window tree depth first, because the file list sits somewhere below the dialog
        // and not necessarily as its direct child. Each level adds the names found in its
        // children's subtrees.
        std::vector<std::string> vNames;
        for (FXWindow *pChild = pWindow->getFirst(); pChild; pChild = pChild->getNext())
        {
            if (FXFileList *pList = dynamic_cast<FXFileList *>(pChild))
            {
                // Forces the list to read the folder now, so its items do not depend on whether a
                // scan has already taken place.
                pList->scan(true);
                for (FXint i = 0; i < pList->getNumItems(); ++i)
                    vNames.push_back(pList->getItemFilename(i).text());
            }
            const std::vector<std::string> vMore = ListedNames(pChild);
            vNames.insert(vNames.end(), vMore.begin(), vMore.end());
        }
        // Sorting makes the result independent of the order in which the list shows its items. The
        // comparison is by byte, which puts ".." before names that start with a letter.
        std::sort(vNames.begin(), vNames.end());
        return vNames;
    }

    // "*.dae" lists COLLADA documents whatever the case of their extension, in both open dialogs.
    TEST(FileDialogs, OpenDialogsMatchPatternsWithoutRegardToCase)
    {
        FXApp *pApp = fox_test::TestApp();
        if (!pApp)
            GTEST_SKIP() << "no X display";
        yol_test::CScratchDir dir;
        for (const char *pszName : {"a.DAE", "b.dae", "c.Dae", "d.png", "e.daex"})
            ASSERT_TRUE(yol_test::WriteFileBytes(dir / pszName, "x"));
        const char *apszCollada[] = {"*.dae", "COLLADA 3D Interchange format", "", nullptr};
        // The entry for the parent folder is listed whatever the pattern. d.png has another
        // extension, and e.daex shows that the pattern must match the whole extension, not just
        // its beginning.
        const std::vector<std::string> vExpected = {"..", "a.DAE", "b.dae", "c.Dae"};
        for (const bool bMultiple : {false, true})
        {
            std::vector<std::string> vListed;
            fox_test::CModalScript script(pApp);
            script.Cancel([&](FXWindow *pModal) { vListed = ListedNames(pModal); });
            FXString sFile, sStart = (dir.Path() + "/").c_str();
            // The returned array belongs to the caller. The dialog is cancelled here, and delete[]
            // accepts the null pointer that stands for no choice.
            if (bMultiple)
                delete[] GetOpenFilenames("Import", pApp, apszCollada, sStart, true, true);
            else
                GetOpenFilename("Import", pApp, apszCollada, sFile, sStart, true, true);
            EXPECT_EQ(1, script.Ended());
            EXPECT_EQ(vExpected, vListed) << bMultiple;
        }
    }

    // What the user does in the multiple-file dialog: text into the name field, then Enter or OK.
    struct STyping
    {
        std::string sText;
        bool bEnter; // else OK
    };

    // Runs GetOpenFilenames starting in sStart with one typing step per modal poll; returns the chosen files
    // ("<cancelled>" when the dialog was still open after the steps and was cancelled) and the start folder after.
    std::vector<std::string> TypeIntoOpenFiles(FXApp *pApp, const std::vector<STyping> &vSteps, FXString &sStart)
    {
        // The steps are queued before the dialog exists, because GetOpenFilenames returns only
        // after the dialog has closed; the script plays them while that call is running.
        fox_test::CModalScript script(pApp);
        for (const STyping &step : vSteps)
            script.Then(0,
                        [step](FXWindow *pModal)
                        {
                            // A failed ASSERT in here leaves just this callback, not the test, so
                            // the remaining steps and the final cancel still run and the dialog
                            // gets closed.
                            CMultipleFileDialog *pDialog = dynamic_cast<CMultipleFileDialog *>(pModal);
                            ASSERT_NE(nullptr, pDialog);
                            FXTextField *pField = pDialog->GetNameField();
                            ASSERT_NE(nullptr, pField);
                            pField->setText(step.sText.c_str());
                            if (step.bEnter) // the field's own message, as Enter sends it
                                pField->getTarget()->handle(pField, FXSEL(SEL_COMMAND, pField->getSelector()),
                                                            (void *)pField->getText().text());
                            else // what the OK button sends
                                pDialog->handle(pDialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
                        });
        // Queued last as a way out: without it, a dialog that refuses the typed names would stay
        // open and the call below would never return.
        script.Cancel();
        std::vector<std::string> vChosen;
        FXString *psChosen = GetOpenFilenames("Open", pApp, g_apszImages, sStart, true, true);
        // The array has no count; an empty string marks its end. A null pointer means that nothing
        // was chosen, which is kept apart from an empty list by the "<cancelled>" entry.
        for (int i = 0; psChosen && !psChosen[i].empty(); ++i)
            vChosen.push_back(psChosen[i].text());
        if (!psChosen)
            vChosen.push_back("<cancelled>");
        delete[] psChosen;
        return vChosen;
    }

    TEST(FileDialogs, OpenFilesTakesATypedPathOnEnterAndOnOK)
    {
        FXApp *pApp = fox_test::TestApp();
        if (!pApp)
            GTEST_SKIP() << "no X display";
        yol_test::CScratchDir dir;
        std::filesystem::create_directories(dir / "sub");
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "sub/a.png", "x"));
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "b.png", "x"));
        const std::string sDir = dir.Path();
        const struct
        {
            // Steps are played in order in one dialog. In {"sub", Enter}, {"a.png", OK} the first
            // moves the dialog into sub without closing it, and the second then yields sub/a.png.
            // The name " b.png " shows that surrounding blanks are dropped.
            std::vector<STyping> vSteps;
            std::vector<std::string> vChosen;
            // After a choice this is the chosen file's folder with a trailing slash, even where
            // the dialog started in its parent. After a cancel it is the string passed in, still
            // without the slash.
            std::string sStartAfter;
        } cases[] = {
            {{{"sub/a.png", true}}, {sDir + "/sub/a.png"}, sDir + "/sub/"},
            {{{" b.png ", false}}, {sDir + "/b.png"}, sDir + "/"},
            {{{sDir + "/sub/a.png", false}}, {sDir + "/sub/a.png"}, sDir + "/sub/"},
            // A folder is entered; a name typed next is relative to it.
            {{{"sub", true}, {"a.png", false}}, {sDir + "/sub/a.png"}, sDir + "/sub/"},
            {{{sDir + "/sub", false}, {"a.png", true}}, {sDir + "/sub/a.png"}, sDir + "/sub/"},
            // A file that does not exist is not taken: the dialog stays until cancelled.
            {{{"missing.png", true}, {"sub/missing.png", false}}, {"<cancelled>"}, sDir},
        };
        for (const auto &c : cases)
        {
            // Set anew for each case, since a successful choice overwrites it and would move the
            // next case's start folder into sub.
            FXString sStart = sDir.c_str();
            EXPECT_EQ(c.vChosen, TypeIntoOpenFiles(pApp, c.vSteps, sStart)) << c.vSteps.front().sText;
            EXPECT_EQ(c.sStartAfter, sStart.text()) << c.vSteps.front().sText;
        }
    }
}
