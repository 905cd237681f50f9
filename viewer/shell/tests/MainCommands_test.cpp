// The main window's command handlers by their messages: Save As names, Save and Reload of a built-in object, the
// camera box, the animation slider and frame field, the background colour's preview and Cancel, and the fitting
// and render switches.
#include "AnimationControls.h"
#include "BoxText.h"
#include "ColorDialog.h"
#include "CommonIcons.h"
#include "TovanIcons.h"
#include "CommandTestSupport.h"
#include "FOXTestApp.h"
#include "FOXTestMessages.h"
#include "FOXTestModal.h"
#include "ModelFileImport.h"
#include "ShaderEditBox.h"
#include "ShaderEditor.h"
#include "ViewerTestSupport.h"
#include "YOLTGOBOParser.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <string>

namespace
{
    using W = YOLTovanWindow;

    // Drives the main window by messages sent to its handler. Update and Change build the selector
    // from the widget's own id, so that a widget and its handler are tested as they are wired
    // together; m_panel stands in as the scene panel and notes in m_vLog what reaches it.
    class MainCommands : public command_test::CCommandTest
    {
    protected:
        // Sends the window the widget's update or change, the widget as sender.
        void Update(FXWindow *pWidget)
        {
            // Lets the window refresh the widget at a moment the test chooses, where FOX would do
            // so when idle.
            m_pWindow->handle(pWidget, FXSEL(SEL_UPDATE, pWidget->getSelector()), nullptr);
        }
        void Change(FXWindow *pWidget)
        {
            // Setting a widget's value from code does not tell its target, so the tests set the
            // value first and then report the change with this.
            m_pWindow->handle(pWidget, FXSEL(SEL_CHANGED, pWidget->getSelector()), nullptr);
        }
        // Finds the widget by its message id among the main window's descendants. The result is
        // null when there is no such widget or when it is of another class, so callers check it
        // before use.
        template<class T>
        T *Widget(FXSelector nId)
        {
            FXWindow *p = command_test::FindBySelector(m_pWindow, m_pWindow, nId);
            return p ? dynamic_cast<T *>(p) : nullptr;
        }

        // Declared before the panel that writes to it: members are destroyed in reverse order, so
        // the log outlives the panel.
        std::vector<std::string> m_vLog;
        command_test::CCommandPanel m_panel{&m_vLog};
    };
}

TEST_F(MainCommands, SaveAsAppendsMekUnlessTheExtensionIsMek)
{
    ASSERT_NE(nullptr, OpenFixture());
    command_test::CScriptedChooser chooser;
    // The answers are used up in order, one for each Save As. The empty last one stands for a
    // cancelled dialog.
    chooser.Choose(m_dir / "a").Choose(m_dir / "b.MEK").Choose(m_dir / "c.obj").Choose("");
    for (int i = 0; i < 4; ++i)
        Command(W::ID_FILE_SAVE_AS);
    ASSERT_EQ(4u, chooser.Calls().size());
    EXPECT_TRUE(chooser.Calls()[0].bSave);
    EXPECT_EQ("Save Mek File", chooser.Calls()[0].sTitle);
    // The first gets the extension, the second has it already in capitals, and the third keeps its
    // foreign extension with the new one after it.
    for (const char *psz : {"a.mek", "b.MEK", "c.obj.mek"})
        EXPECT_TRUE(::access((m_dir / psz).c_str(), F_OK) == 0) << psz;
    // The names as typed must not exist beside the extended ones, and "b.MEK" must not get a
    // second extension.
    for (const char *psz : {"a", "b.MEK.mek", "c.obj"})
        EXPECT_FALSE(::access((m_dir / psz).c_str(), F_OK) == 0) << psz;
    // The cancelled fourth dialog leaves the name given by the third save.
    EXPECT_EQ(m_dir / "c.obj.mek", std::string(m_pController->GetTovanData()->GetMekFilename().text()));
}

TEST_F(MainCommands, SaveAsAsksBeforeReplacingAndAFailedSaveAsKeepsTheName)
{
    ASSERT_NE(nullptr, OpenFixture());
    const std::string sDoc = m_dir / "doc.mek", sOther = m_dir / "other.mek", sPipe = m_dir / "pipe.mek";
    ASSERT_TRUE(yol_test::WriteFileBytes(sOther, "other model"));
    // Opening a FIFO for writing waits until somebody reads it, so a save that tried to open this
    // one would hang the test instead of failing it.
    ASSERT_EQ(0, mkfifo(sPipe.c_str(), 0644));
    const FXString sTitle = m_pWindow->getTitle();
    // Reads the name afresh at each call, since the saves below may change it.
    auto name = [&] { return std::string(m_pController->GetTovanData()->GetMekFilename().text()); };
    command_test::CScriptedChooser chooser;
    // Answers No to each box until Answer changes it further down. The count of boxes shown runs
    // through the whole test, so each step checks it against the step before.
    fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);

    // An existing file other than the model's own: No keeps it.
    chooser.Choose(sOther);
    Command(W::ID_FILE_SAVE_AS);
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ("File Save", messages.Shown()[0].sCaption);
    EXPECT_EQ("File exists. Overwrite?", messages.Shown()[0].sText);
    EXPECT_EQ("other model", yol_test::ReadFileBytes(sOther));
    EXPECT_EQ(sDoc, name());

    // Not a regular file: refused at once, nothing waits on the FIFO.
    chooser.Choose(sPipe);
    Command(W::ID_FILE_SAVE_AS);
    ASSERT_EQ(2u, messages.Shown().size());
    EXPECT_EQ("Save File", messages.Shown()[1].sCaption);
    EXPECT_EQ("'" + sPipe + "' is not a regular file", messages.Shown()[1].sText);

    // A save that fails keeps the name and the title, and the next Save writes the old file.
    chooser.Choose(m_dir / "none/x.mek");
    Command(W::ID_FILE_SAVE_AS);
    ASSERT_EQ(3u, messages.Shown().size());
    EXPECT_EQ("Save File", messages.Shown()[2].sCaption);
    EXPECT_EQ(sDoc, name());
    EXPECT_EQ(sTitle, m_pWindow->getTitle());
    // Empties the old file, so that any bytes in it after the next Save must have been written by
    // that Save.
    ASSERT_EQ(0, truncate(sDoc.c_str(), 0));
    // Save leaves the file of an unchanged model alone, so the scene has to count as modified for
    // the file to be written.
    m_pController->GetScene()->SetModified();
    Command(W::ID_FILE_SAVE);
    EXPECT_NE(0u, yol_test::ReadFileBytes(sDoc).size());

    // The model's own file asks nothing; Yes replaces another.
    chooser.Choose(sDoc);
    Command(W::ID_FILE_SAVE_AS);
    // Still three boxes: replacing the model's own file raised no question.
    EXPECT_EQ(3u, messages.Shown().size());
    messages.Answer(MBOX_CLICKED_YES);
    chooser.Choose(sOther);
    Command(W::ID_FILE_SAVE_AS);
    EXPECT_EQ(4u, messages.Shown().size());
    // The same scene was written to both files, so equal bytes show that the old content of the
    // other file is gone completely.
    EXPECT_EQ(yol_test::ReadFileBytes(sDoc), yol_test::ReadFileBytes(sOther));
    EXPECT_EQ(sOther, name());
}

// Saved into another folder, the model finds there only what is there: the files it names beside itself, and the
// texture and shader files its effect files name, that stay behind are named once; those already there and a save
// into the same folder say nothing. What is named, copied beside the model, is all its effect file reads.
TEST_F(MainCommands, SaveAsIntoAnotherFolderNamesTheFilesThatStayBehind)
{
    CScene *pScene = OpenFixture();
    ASSERT_NE(nullptr, pScene);
    // Materials 0 and 1 are both given files below.
    ASSERT_GE(pScene->NumberOfMaterials(), 2u);
    // The effect names wood.png, which material 0 names as well, and one texture by an absolute
    // path. Its vertex shader is in a file, while the fragment shader's code is inline and so
    // names none.
    const std::string sEffect = "[TEXTURES]\n"
                                "FILE brick brick.png\n"
                                "FILE normal tex/normal.png\n"
                                "FILE wood wood.png\n"
                                "FILE sky /absolute/sky.png\n"
                                "[/TEXTURES]\n"
                                "[VERTEXSHADER]\nNAME V\nFILE shiny.vert\n[/VERTEXSHADER]\n"
                                "[FRAGMENTSHADER]\nNAME F\n[GLSL_CODE]\nvoid main() {}\n[/GLSL_CODE]\n"
                                "[/FRAGMENTSHADER]\n"
                                "[EFFECT]\nNAME Shiny\nVERTEXSHADER V\nFRAGMENTSHADER F\nTEXTURE 0 brick\n[/EFFECT]\n";
    // The second wood.png, in "sub", is there for the third save, whose folder must already have
    // that texture.
    for (const char *pszName : {"wood.png", "sub/wood.png", "brick.png", "tex/normal.png", "shiny.vert"})
    {
        std::filesystem::create_directories(std::filesystem::path(m_dir / pszName).parent_path());
        ASSERT_TRUE(yol_test::WriteFileBytes(m_dir / pszName, "x"));
    }
    ASSERT_TRUE(yol_test::WriteFileBytes(m_dir / "shiny.gobo", sEffect));
    // One material uses a texture directly and the other an effect file, so both ways of naming a
    // file are covered.
    pScene->SetMaterialToUseNoEffectFileEffect(0, "wood.png");
    pScene->SetMaterialToUseEffectFile(1, "shiny.gobo", "Shiny");
    command_test::CScriptedChooser chooser;
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);

    chooser.Choose(m_dir / "same.mek");
    Command(W::ID_FILE_SAVE_AS);
    // Saved beside the original, the model still finds its files, so there is nothing to tell.
    EXPECT_TRUE(messages.Shown().empty());

    chooser.Choose(m_dir / "away/copy.mek");
    std::filesystem::create_directories(m_dir / "away");
    Command(W::ID_FILE_SAVE_AS);
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ("Save File", messages.Shown()[0].sCaption);
    // The order is that of the materials: the texture of material 0, then the effect file of
    // material 1 followed by the files it names. The texture named by both is listed once, and
    // sky.png is left out because an absolute path means the same from any folder.
    EXPECT_EQ("The model was saved in " + (m_dir / "away") + ", and these files it names stay in " + m_dir.Path() +
                  ":\n    wood.png\n    shiny.gobo\n    brick.png\n    tex/normal.png\n    shiny.vert\n\n"
                  "Copy them beside the model to see it with them.",
              messages.Shown()[0].sText);
    EXPECT_NE(0u, yol_test::ReadFileBytes(m_dir / "away/copy.mek").size());
    // Copied as named, the effect file finds every file it names.
    for (const char *pszName : {"wood.png", "shiny.gobo", "brick.png", "tex/normal.png", "shiny.vert"})
    {
        const std::filesystem::path copy = std::filesystem::path(m_dir / "away") / pszName;
        // copy_file makes no folders, so "tex" must exist before normal.png is copied into it.
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(m_dir / pszName, copy);
    }
    CYOLTGOBOParser copied;
    CYOLTString sError;
    // Parsing gives 0 on success; the parser's message is shown if it fails.
    EXPECT_EQ(0, copied.ParseFromFile((m_dir / "away/shiny.gobo").c_str(), &sError)) << sError.c_str();
    // Asks the parser itself which files are named, so a name the box left out would be caught
    // here. Absolute names are accepted without looking, since sky.png does not exist.
    for (const std::string &sNamed : YOLTGOBOFilesNamed(copied))
        EXPECT_TRUE(sNamed[0] == '/' ||
                    std::filesystem::is_regular_file(std::filesystem::path(m_dir / "away") / sNamed))
            << sNamed;

    // From there into a folder that has the texture and the effect file, whose copy there names a file of its
    // own: what stays behind is what that copy names and the folder lacks, from the folder it is in.
    ASSERT_TRUE(yol_test::WriteFileBytes(m_dir / "sub/shiny.gobo", "[TEXTURES]\nFILE b other.png\n[/TEXTURES]\n" +
                                                                       sEffect.substr(sEffect.find("[VERTEX"))));
    // Placed in the folder the model now leaves and not in "sub", so it must be reported as
    // staying behind.
    ASSERT_TRUE(yol_test::WriteFileBytes(m_dir / "away/other.png", "x"));
    chooser.Choose(m_dir / "sub/copy.mek");
    Command(W::ID_FILE_SAVE_AS);
    ASSERT_EQ(2u, messages.Shown().size());
    // wood.png and shiny.gobo are in "sub" already. brick.png and tex/normal.png are gone from the
    // list because the copy of the effect file in "sub" has a different texture block. The folder
    // named is "away", where the previous save put the model.
    EXPECT_EQ("The model was saved in " + (m_dir / "sub") + ", and these files it names stay in " + (m_dir / "away") +
                  ":\n    other.png\n    shiny.vert\n\nCopy them beside the model to see it with them.",
              messages.Shown()[1].sText);
}

// A model whose two effect files name ten textures and two shader files each leaves 26 files behind: the box names
// the first of them and how many more stay in which folder, so it stays short enough for the screen with its head
// and its last line; the task list names each.
TEST_F(MainCommands, SaveAsLeavingManyFilesBehindNamesTheFirstInTheBoxAndEachInTheTaskList)
{
    CScene *pScene = OpenFixture();
    ASSERT_NE(nullptr, pScene);
    ASSERT_GE(pScene->NumberOfMaterials(), 2u);
    // Filled in the order the report must follow: an effect file, its ten textures, then its
    // vertex and fragment shaders. That makes 13 names for one effect and 26 for two.
    std::vector<std::string> vLeft;
    for (int nEffect = 0; nEffect < 2; ++nEffect)
    {
        const std::string sEffect = "effect_" + std::to_string(nEffect) + ".gobo";
        const std::string sVert = "shaders/e" + std::to_string(nEffect) + ".vert";
        const std::string sFrag = "shaders/e" + std::to_string(nEffect) + ".frag";
        std::string sText = "[TEXTURES]\n";
        vLeft.push_back(sEffect);
        for (int i = 0; i < 10; ++i)
        {
            // The second effect's textures are numbered 10 to 19, so no name occurs twice; a
            // shared name would be reported once and upset the count of 26.
            const std::string sName = "textures/wall_" + std::to_string(nEffect * 10 + i) + ".png";
            sText += "FILE t" + std::to_string(i) + " " + sName + "\n";
            vLeft.push_back(sName);
        }
        sText +=
            "[/TEXTURES]\n[VERTEXSHADER]\nNAME V\nFILE " + sVert +
            "\n[/VERTEXSHADER]\n[FRAGMENTSHADER]\nNAME F\nFILE " + sFrag +
            "\n[/FRAGMENTSHADER]\n[EFFECT]\nNAME Many\nVERTEXSHADER V\nFRAGMENTSHADER F\nTEXTURE 0 t0\n[/EFFECT]\n";
        vLeft.push_back(sVert);
        vLeft.push_back(sFrag);
        ASSERT_TRUE(yol_test::WriteFileBytes(m_dir / sEffect, sText));
        pScene->SetMaterialToUseEffectFile(unsigned(nEffect), sEffect.c_str(), "Many");
    }
    for (const std::string &sName : vLeft)
        if (sName.find(".gobo") == std::string::npos)
        {
            std::filesystem::create_directories(std::filesystem::path(m_dir / sName).parent_path());
            ASSERT_TRUE(yol_test::WriteFileBytes(m_dir / sName, "x"));
        }
    ASSERT_EQ(26u, vLeft.size());
    command_test::CScriptedChooser chooser;
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    std::filesystem::create_directories(m_dir / "away");
    chooser.Choose(m_dir / "away/copy.mek");
    Command(W::ID_FILE_SAVE_AS);

    ASSERT_EQ(1u, messages.Shown().size());
    std::string sNames;
    // The box has room for 20 lines of files. With 26 files that is 19 names and one line for the
    // rest, 26 - 19 = 7.
    for (size_t i = 0; i < 19; ++i)
        sNames += "\n    " + vLeft[i];
    EXPECT_EQ("The model was saved in " + (m_dir / "away") + ", and these files it names stay in " + m_dir.Path() +
                  ":" + sNames + "\n    and 7 more in " + m_dir.Path() +
                  ", each named in the task list\n\nCopy them beside the model to see it with them.",
              messages.Shown()[0].sText);
    std::vector<std::string> vRows;
    for (const TaskListItem &item : m_pController->GetTaskList()->GetItems())
        if (item.sDescription.find("Stays in ") == 0)
        {
            EXPECT_EQ(TaskListType::eWarning, item.eKind);
            vRows.push_back(item.sDescription.text());
        }
    ASSERT_EQ(vLeft.size(), vRows.size());
    // The task list has the same order as the box but goes on to the end, so the seven names
    // missing from the box can be read there.
    for (size_t i = 0; i < vLeft.size(); ++i)
        EXPECT_EQ("Stays in " + m_dir.Path() + ": " + vLeft[i], vRows[i]);
}

// The box of what stays behind, as the toolkit shows it on a 1280 x 1024 screen: a short list whole, a long one
// by its first names and a count; either way the whole box is on the screen, its head and its last line too.
TEST(LeftBehindBox, ShowsItsFirstAndLastLinesOnTheScreen)
{
    // The box needs an X display to be laid out, so without one the test is skipped, not failed.
    FXApp *pApp = fox_test::TestApp();
    if (!pApp)
        GTEST_SKIP() << "no X display";
    // Long folder names, so that the head of the box has lines to wrap and takes more height than
    // short test paths would need.
    const std::string sFrom = "/home/artist/projects/harbour-scene/models/exported/characters/textures and shaders";
    const std::string sTo = "/home/artist/projects/harbour-scene/delivery/2026-12-16/models";
    // 20 is the longest list shown whole and 21 the first to be shortened; 600 shows that the box
    // stops growing with the list.
    for (size_t nFiles : {size_t(5), size_t(20), size_t(21), size_t(90), size_t(600)})
    {
        SCOPED_TRACE(nFiles);
        std::vector<std::string> vLeft;
        for (size_t i = 0; i < nFiles; ++i)
            vLeft.push_back("textures/stone_wall_" + std::to_string(i) + "_diffuse.png");
        const std::string sText = ModelFileImport::LeftBehindText(sTo, sFrom, vLeft);
        size_t nNamed = 0;
        // Counts the lines that begin with a file name. The search goes on one character after the
        // last match, so it moves forward and ends.
        for (size_t n = sText.find("\n    textures/"); n != std::string::npos; n = sText.find("\n    textures/", n + 1))
            ++nNamed;
        // For 21 files this gives 19 names and "and 2 more". A line saying "and 1 more" cannot
        // occur, as 20 files still fit whole.
        EXPECT_EQ(nFiles <= 20 ? nFiles : 19, nNamed);
        // For fewer than 19 files the subtraction wraps round to a huge number. That does no harm:
        // the text has no such line, and none is expected for a short list.
        EXPECT_EQ(nFiles > 20, sText.find("\n    and " + std::to_string(nFiles - 19) + " more in " + sFrom + ",") !=
                                   std::string::npos)
            << sText;
        fox_test::CToolkitMessageBoxes toolkit;
        fox_test::CModalScript script(pApp);
        // The script must be in place before ReportMessage is called, because a modal box does not
        // return until something ends it.
        script.Then(FXMessageBox::ID_CLICKED_OK,
                    [&](FXWindow *pModal)
                    {
                        EXPECT_GE(pModal->getY(), 0);
                        // The lower edge in the root window's coordinates; together with the check
                        // above it keeps the whole height of the box on the screen.
                        EXPECT_LE(pModal->getY() + pModal->getHeight(), pApp->getRootWindow()->getHeight());
                        // The label of the text: shown, no picture, no button.
                        FXLabel *pText = static_cast<FXLabel *>(command_test::FindWindow(
                            pModal,
                            [](FXWindow *p)
                            {
                                // FXButton derives from FXLabel, so the buttons must be ruled out
                                // by name, and the label that carries the box's picture by its
                                // icon.
                                FXLabel *pLabel = dynamic_cast<FXLabel *>(p);
                                return pLabel && pLabel->shown() && !pLabel->getIcon() && !dynamic_cast<FXButton *>(p);
                            }));
                        ASSERT_NE(nullptr, pText);
                        // Compares with the same wrapping that the box applies, so a line lost on
                        // the way to the label would show.
                        EXPECT_EQ(FXString(WrapBoxText(sText).c_str()), pText->getText());
                        // A label lower than its default height would cut lines off, even with the
                        // box itself on the screen.
                        EXPECT_GE(pText->getHeight(), pText->getDefaultHeight()) << "first line to last";
                    });
        ReportMessage(pApp, EMessageKind::Warning, MBOX_OK, "Save File", sText.c_str());
        // Shows that the box really opened and was ended once; otherwise the checks in the
        // callback might not have run at all.
        EXPECT_EQ(1, script.Ended());
    }
}

TEST_F(MainCommands, AnEditorTabAsksBeforeSavingOverAFileChangedOnDisk)
{
    ASSERT_NE(nullptr, OpenFixture());
    const std::string sShader = m_dir / "x.glsl";
    ASSERT_TRUE(yol_test::WriteFileBytes(sShader, "void main() {}\n"));
    m_pController->OpenInEditor(sShader.c_str(), -1);
    CShaderTabPage *pTab = m_pController->GetShaderEditor()->GetCurrentTab();
    ASSERT_NE(nullptr, pTab);
    // The true sends the change notification, as typing would, so that the tab learns of the edit.
    pTab->GetTextBox()->appendText(FXString("// mine\n"), true);
    // Changes the file behind the tab's back, after the tab has read it and while it holds an edit
    // of its own.
    ASSERT_TRUE(yol_test::WriteFileBytes(sShader, "// written by another program\n"));

    fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
    // A refused save reports false, leaves the other program's text on disk and keeps the tab
    // modified, so neither version is lost.
    EXPECT_FALSE(m_pController->SaveShaderTab(pTab, false));
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ(sShader + " has changed on disk since it was opened. Overwrite it?", messages.Shown()[0].sText);
    EXPECT_EQ("// written by another program\n", yol_test::ReadFileBytes(sShader));
    EXPECT_TRUE(pTab->IsModified());

    messages.Answer(MBOX_CLICKED_YES);
    EXPECT_TRUE(m_pController->SaveShaderTab(pTab, false));
    EXPECT_EQ("void main() {}\n// mine\n", yol_test::ReadFileBytes(sShader)); // the line ends it was opened with
    // Saved here: the next save asks nothing.
    pTab->GetTextBox()->appendText(FXString("// more\n"), true);
    // A save must also renew what the tab remembers of the file. Otherwise the tab would take its
    // own write for a foreign change and ask again.
    EXPECT_TRUE(m_pController->SaveShaderTab(pTab, false));
    EXPECT_EQ(2u, messages.Shown().size());
}

TEST_F(MainCommands, SaveOfABuiltInObjectAsksForANameAndReloadReopensIt)
{
    Make();
    m_pController->OpenBuiltInMek("__teapot.mek");
    CScene *pTeapot = m_pController->GetScene();
    ASSERT_NE(nullptr, pTeapot);
    // Noted before the reload, since the old scene may not be read after it.
    const unsigned nObjects = pTeapot->NumberOfObjects();
    // An edited tab that has no file name yet. Saving it would need a chooser of its own, which
    // the count of calls below would show.
    CShaderTabPage *pTab = m_pController->GetShaderEditor()->AddNew(CShaderTabPage::eText);
    pTab->GetTextBox()->appendText(FXString("unsaved"), true);
    {
        // Given no answer, the chooser cancels. It lives in this block alone, so it is gone before
        // the reload.
        command_test::CScriptedChooser chooser; // cancels
        Command(W::ID_FILE_SAVE);
        ASSERT_EQ(1u, chooser.Calls().size()) << "only the model's name is asked for, no editor tab is saved";
        EXPECT_EQ("Save Mek File", chooser.Calls()[0].sTitle);
    }
    EXPECT_TRUE(pTab->IsModified());

    fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
    Command(W::ID_FILE_RELOAD);
    ASSERT_NE(nullptr, m_pController->GetScene());
    // Compares the addresses alone; the old scene is not touched through its pointer.
    EXPECT_NE(pTeapot, m_pController->GetScene()) << "a new scene";
    EXPECT_EQ(nObjects, m_pController->GetScene()->NumberOfObjects());
    // Other boxes are allowed here and get No for an answer; a failed open is the one that would
    // mean the object was not reopened.
    for (const fox_test::SShownMessage &m : messages.Shown())
        EXPECT_NE("File Open Error", m.sCaption) << m.sText;
}

TEST_F(MainCommands, SaveOfAnUnchangedFileSavesOnlyTheEditorTabs)
{
    ASSERT_NE(nullptr, OpenFixture());
    // Kept to show that the command leaves the unmodified model's file byte for byte as it was,
    // while the same command writes the edited tab.
    const std::string sBefore = yol_test::ReadFileBytes(m_dir / "doc.mek");
    ASSERT_TRUE(yol_test::WriteFileBytes(m_dir / "x.glsl", "void main() {}\n"));
    m_pController->OpenInEditor((m_dir / "x.glsl").c_str(), -1);
    CShaderTabPage *pTab = m_pController->GetShaderEditor()->GetCurrentTab();
    ASSERT_NE(nullptr, pTab);
    pTab->GetTextBox()->appendText(FXString("// more\n"), true);
    Command(W::ID_FILE_SAVE);
    EXPECT_FALSE(pTab->IsModified());
    EXPECT_NE(std::string::npos, yol_test::ReadFileBytes(m_dir / "x.glsl").find("// more"));
    EXPECT_EQ(sBefore, yol_test::ReadFileBytes(m_dir / "doc.mek"));
}

TEST_F(MainCommands, CameraBoxRowsRenamesAndSelection)
{
    CScene *pScene = OpenFixture();
    ASSERT_NE(nullptr, pScene);
    m_pController->SetMainScenePanel(&m_panel);
    // Twelve new cameras and the fixture's one make the 13 checked below.
    for (int i = 0; i < 12; ++i)
        pScene->SaveCurrentViewAsNewCamera();
    ASSERT_EQ(13u, pScene->NumberOfCameras());

    auto *pBox = Widget<FXListBox>(W::ID_CAMERA_BOX);
    ASSERT_NE(nullptr, pBox);
    m_panel.m_nCamera = 3;
    Update(pBox);
    // Two fixed rows and 13 cameras. Camera n is in row n + 2, so the panel's camera 3 must select
    // row 5.
    ASSERT_EQ(15, pBox->getNumItems());
    // As many rows visible as there are items, so the open list needs no scrolling.
    EXPECT_EQ(15, pBox->getNumVisible());
    EXPECT_STREQ("Follow Selected", pBox->getItemText(0).text());
    EXPECT_STREQ("No Camera", pBox->getItemText(1).text());
    EXPECT_EQ(nullptr, pBox->getItemIcon(1));
    EXPECT_STREQ("Camera", pBox->getItemText(2).text());
    EXPECT_NE(nullptr, pBox->getItemIcon(2));
    EXPECT_EQ(5, pBox->getCurrentItem());

    // A rename changes its row only: the list is not built again.
    int nMarker = 0;
    // A list built again would lose this pointer, so finding it after the update shows that the
    // rows were kept and one text was changed.
    pBox->setItemData(0, &nMarker);
    // Camera 4 is in row 4 + 2 = 6.
    pScene->SetCameraName(4, "Renamed");
    Update(pBox);
    EXPECT_STREQ("Renamed", pBox->getItemText(6).text());
    EXPECT_EQ(&nMarker, pBox->getItemData(0));
    EXPECT_NE(nullptr, pBox->getItemIcon(6));

    // Choosing a row sets the panel's camera and repaints.
    pBox->setCurrentItem(1);
    // Drops what was logged so far, so that the comparison below sees the messages of this choice
    // alone.
    m_vLog.clear();
    m_pWindow->handle(pBox, FXSEL(SEL_COMMAND, W::ID_CAMERA_BOX), nullptr);
    // Row 1 is "No Camera", and 1 - 2 gives the -1 that the panel takes for it.
    EXPECT_EQ(-1, m_panel.m_nCamera);
    EXPECT_EQ(std::vector<std::string>{"panel:3003"}, m_vLog);

    // Without a scene the box empties.
    fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
    m_pController->SetMainScenePanel(nullptr);
    ASSERT_TRUE(m_pController->CloseCurrentMek());
    Update(pBox);
    EXPECT_EQ(0, pBox->getNumItems());
}

TEST(MainCommandsAnimation, SliderAndFrameTable)
{
    struct SCase
    {
        float fTotal, fFrame;
        int nPosition;
        bool bEnabled;
    };
    // The slider runs from 0 to 100 over the frames 0 to total - 1, so frame 4.5 of 10 is at 4.5 /
    // 9 * 100 = 50. Frames beyond the last, such as 9.99 and 1e30, stop at 100, and NaN gives 0. A
    // total of 1 has 0 as its last frame and must give 0, not divide by it.
    for (const SCase &c : {SCase{0, 0, 0, false}, SCase{1, 0, 0, true}, SCase{1, 5, 0, true}, SCase{101, 50, 50, true},
                           SCase{101, 100, 100, true}, SCase{10, 4.5f, 50, true}, SCase{10, 9.99f, 100, true},
                           SCase{10, 1e30f, 100, true}, SCase{10, NAN, 0, true}})
    {
        EXPECT_EQ(c.nPosition, AnimationControls::SliderPosition(c.fFrame, c.fTotal)) << c.fTotal << " " << c.fFrame;
        EXPECT_EQ(c.bEnabled, AnimationControls::SliderEnabled(c.fTotal)) << c.fTotal;
    }
    // The way back is position / 100 * (total - 1): position 50 of 101 frames is frame 50, and
    // position 100 of 10 frames is frame 9. Totals of 1 and 0 give frame 0, so the result does not
    // go negative.
    EXPECT_EQ(0.0f, AnimationControls::FrameOfSliderPosition(100, 1));
    EXPECT_EQ(0.0f, AnimationControls::FrameOfSliderPosition(60, 0));
    EXPECT_EQ(50.0f, AnimationControls::FrameOfSliderPosition(50, 101));
    EXPECT_EQ(9.0f, AnimationControls::FrameOfSliderPosition(100, 10));

    struct SText
    {
        const char *psz;
        bool bTaken;
        float fFrame;
    };
    // With 10 frames the last one is 9, so "10" is already refused. A leading blank and a fraction
    // are taken, while "nan" is refused although C's number parsing accepts it.
    for (const SText &t : {SText{"7", true, 7}, SText{" 9.5", true, 9.5f}, SText{"12", false, 0}, SText{"10", false, 0},
                           SText{"-1", false, 0}, SText{"abc", false, 0}, SText{"", false, 0}, SText{"nan", false, 0},
                           SText{"0", true, 0}})
    {
        // The -3 is a value no case can produce, so finding it afterwards shows that a refused
        // text leaves the caller's frame untouched.
        float fFrame = -3.0f;
        EXPECT_EQ(t.bTaken, AnimationControls::ParseTypedFrame(t.psz, 10, fFrame)) << t.psz;
        EXPECT_EQ(t.bTaken ? t.fFrame : -3.0f, fFrame) << t.psz;
    }
    EXPECT_STREQ("12.5", AnimationControls::FrameText(12.5f).text());
    // Six significant digits are shown, so a large frame number is rounded and changes to the
    // exponent form.
    EXPECT_STREQ("1.23457E+06", AnimationControls::FrameText(1234567.0f).text());
}

TEST_F(MainCommands, SliderFrameFieldAndPlayFollowTheScene)
{
    Make();
    auto *pSlider = Widget<FXSlider>(W::ID_ANIMATION_SLIDER);
    auto *pField = Widget<FXTextField>(W::ID_ANIMATION_TIME_BOX);
    auto *pPlay = Widget<FXButton>(W::ID_PLAY_PAUSE);
    // The lookups give null for a missing widget or one of another class, and the lines below use
    // all three.
    ASSERT_TRUE(pSlider && pField && pPlay);
    Update(pSlider);
    Update(pField);
    Update(pPlay);
    EXPECT_FALSE(pSlider->isEnabled());
    EXPECT_FALSE(pPlay->isEnabled());
    // Without a scene the field holds six blanks, not an empty text and not a 0 that would look
    // like a frame.
    EXPECT_STREQ("      ", pField->getText().text());

    CScene *pScene = OpenFixture();
    ASSERT_NE(nullptr, pScene);
    pScene->SetCurrentFrame(4.5f);
    Update(pSlider);
    Update(pField);
    Update(pPlay);
    EXPECT_TRUE(pSlider->isEnabled());
    EXPECT_TRUE(pPlay->isEnabled());
    // The fixture has 10 frames, so 4.5 is half of the way to the last frame, 9.
    EXPECT_EQ(50, pSlider->getValue());
    EXPECT_STREQ("4.5", pField->getText().text());

    // Typed frames: beyond the frames nothing happens; a frame within them is taken.
    pField->setText("12");
    Change(pField);
    // The refused 12 leaves the scene at the frame it had, with no jump to the last one.
    EXPECT_EQ(4.5f, pScene->GetCurrentFrame());
    pField->setText("7");
    Change(pField);
    EXPECT_EQ(7.0f, pScene->GetCurrentFrame());

    // Moving the slider stops playing and sets the frame.
    m_pController->GetTovanData()->SetPlay(true);
    pSlider->setValue(20);
    Change(pSlider);
    // Playing would move the frame on from where the user put it, so the slider has to stop it.
    EXPECT_FALSE(m_pController->GetTovanData()->GetPlay());
    // Position 20 of 100 is 0.2 * 9 = 1.8; the comparison allows for float rounding.
    EXPECT_FLOAT_EQ(1.8f, pScene->GetCurrentFrame());
    Command(W::ID_PLAY_PAUSE);
    EXPECT_TRUE(m_pController->GetTovanData()->GetPlay());
    Update(pPlay);
    // The icon shows what a press would do next, so while playing it is the pause icon. It follows
    // the state at the button's update, which is why Update comes first.
    EXPECT_EQ(CommonIcons::ppIcon16[TovanIcons::ePause], pPlay->getIcon());
    Command(W::ID_PLAY_PAUSE);
    Update(pPlay);
    EXPECT_EQ(CommonIcons::ppIcon16[TovanIcons::ePlay], pPlay->getIcon());
}

TEST_F(MainCommands, BackgroundPreviewsEachPickAndCancelRestoresTheExactColour)
{
    CScene *pScene = OpenFixture();
    ASSERT_NE(nullptr, pScene);
    m_pController->SetMainScenePanel(&m_panel);
    // None of these is a whole number of 255ths: 0.123 * 255 is 31.365. A colour restored from the
    // dialog's 8-bit value would therefore differ and be caught.
    const YOLTVec3 vKept = {0.123f, 0.456f, 0.789f};
    pScene->SetBackgroundColour(vKept);
    const FXColor aPicks[] = {FXRGB(255, 0, 0), FXRGB(0, 128, 0), FXRGB(10, 20, 30)};
    std::vector<YOLTVec3> vSeen;
    // Set up before the command is sent, because the command stays inside the modal dialog until
    // the script ends it.
    fox_test::CModalScript script(m_pApp);
    script.Cancel(
        [&](FXWindow *pModal)
        {
            auto *pDialog = dynamic_cast<CColorDialog *>(pModal);
            ASSERT_NE(nullptr, pDialog);
            EXPECT_STREQ("Background Colour", pDialog->getTitle().text());
            for (FXColor colour : aPicks)
            {
                pDialog->setRGBA(colour);
                // Runs the update pass between the pick and the read, so that the colour read is
                // the one previewed for this pick.
                m_pApp->forceRefresh();
                vSeen.push_back(pScene->GetBackgroundColour());
            }
        });
    m_vLog.clear();
    Command(W::ID_BACKGROUND_COLOUR);
    ASSERT_EQ(1, script.Ended());
    ASSERT_EQ(3u, vSeen.size());
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(float(FXREDVAL(aPicks[i])) / 255.0f, vSeen[i].x);
        EXPECT_FLOAT_EQ(float(FXGREENVAL(aPicks[i])) / 255.0f, vSeen[i].y);
        EXPECT_FLOAT_EQ(float(FXBLUEVAL(aPicks[i])) / 255.0f, vSeen[i].z);
    }
    // At least one repaint for each of the three picks; more are allowed.
    EXPECT_LE(3, std::count(m_vLog.begin(), m_vLog.end(), "panel:3003"));
    const YOLTVec3 vAfter = pScene->GetBackgroundColour();
    // Compared exactly, not with a float tolerance, since Cancel must put back the kept value
    // itself.
    EXPECT_EQ(vKept.x, vAfter.x);
    EXPECT_EQ(vKept.y, vAfter.y);
    EXPECT_EQ(vKept.z, vAfter.z);

    // Accepted: the chosen bytes.
    fox_test::CModalScript accept(m_pApp);
    accept.Accept([&](FXWindow *pModal) { static_cast<CColorDialog *>(pModal)->setRGBA(FXRGB(51, 102, 204)); });
    Command(W::ID_BACKGROUND_COLOUR);
    // The chosen bytes become fractions of 255: 51 / 255 = 0.2 and 204 / 255 = 0.8.
    EXPECT_FLOAT_EQ(0.2f, pScene->GetBackgroundColour().x);
    EXPECT_FLOAT_EQ(0.8f, pScene->GetBackgroundColour().z);
}

TEST_F(MainCommands, FittingScreenshotsAndRenderChecksReachPanelAndSettings)
{
    CScene *pScene = OpenFixture();
    ASSERT_NE(nullptr, pScene);
    m_pController->SetMainScenePanel(&m_panel);
    Command(W::ID_FIT_ALL);
    Command(W::ID_FIT_SELECTED);
    Command(W::ID_SCREENSHOT);
    // One command, one call: each handler must reach the panel exactly once.
    EXPECT_EQ(1, m_panel.m_nZoomAll);
    EXPECT_EQ(1, m_panel.m_nZoomSelected);
    EXPECT_EQ(1, m_panel.m_nScreenshots);

    // A menu check sends its new state; the settings follow it (culling one side clears the other).
    CTovanData *pData = m_pController->GetTovanData();
    FXMenuPane pane(m_pWindow);
    // Made with new and not deleted here, because a FOX window deletes its children and the pane
    // is a local.
    auto *pCullFront = new FXMenuCheck(&pane, "Frontface Culling", m_pWindow, W::ID_CULL_FRONT);
    pCullFront->setCheck(TRUE);
    // The handler reads the new state from the sender, so the check is set first and then passed
    // as the sender.
    m_pWindow->handle(pCullFront, FXSEL(SEL_COMMAND, W::ID_CULL_FRONT), nullptr);
    EXPECT_TRUE(pData->GetCullFront());
    EXPECT_FALSE(pData->GetCullBack());
    // The opposite direction: the update copies the setting to the check, which keeps the menu
    // right when the setting is changed elsewhere.
    m_pWindow->handle(pCullFront, FXSEL(SEL_UPDATE, W::ID_CULL_FRONT), nullptr);
    EXPECT_TRUE(pCullFront->getCheck());
    pCullFront->setCheck(FALSE);
    m_pWindow->handle(pCullFront, FXSEL(SEL_COMMAND, W::ID_CULL_FRONT), nullptr);
    EXPECT_FALSE(pData->GetCullFront());
    // Compared with the value it had, so the test does not depend on the default of the setting.
    const bool bDepth = pData->GetDepthTest();
    Command(W::ID_DEPTH_TEST);
    EXPECT_NE(bDepth, pData->GetDepthTest());
}
