// The controller's commands by their effects: saving and closing editor tabs with their prompts and errors,
// opening files in the editor, the texture tool through a stand-in that records its argument vector, the mesh
// context menu, deleting a material, and the task list's double click.
#include "CommandTestSupport.h"
#include "FOXTestMessages.h"
#include "FOXTestModal.h"
#include "FOXTestSuitePrograms.h"
#include "ShaderEditBox.h"
#include "ShaderEditor.h"
#include "TaskListItem.h"
#include "TextureTool.h"
#include "TreeItem.h"
#include "ViewerTestSupport.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <sstream>

namespace
{
    using W = YOLTovanWindow;

    // A newline at the end adds no empty last element, so "a\nb\n" gives two strings and an empty
    // text gives an empty list. An argument that itself held a newline would show up as two.
    std::vector<std::string> Lines(const std::string &sText)
    {
        std::vector<std::string> v;
        std::istringstream in(sText);
        for (std::string s; std::getline(in, s);)
            v.push_back(s);
        return v;
    }

    // Each test calls Make() first, since the controller and window that the helpers use are taken
    // to exist after it. m_dir holds the files a test edits.
    class ControllerCommands : public command_test::CCommandTest
    {
    protected:
        // A tab with text added: read from a new file sName, or untitled for an empty name.
        CShaderTabPage *ModifiedTab(const std::string &sName)
        {
            CShaderEditor *pEditor = m_pController->GetShaderEditor();
            if (sName.empty())
                pEditor->AddNew(CShaderTabPage::eText);
            else
            {
                // The file keeps "old" until something saves the tab, so reading it back later
                // tells whether a save took place.
                EXPECT_TRUE(yol_test::WriteFileBytes(m_dir / sName, "old\n"));
                pEditor->Open((m_dir / sName).c_str(), -1);
            }
            CShaderTabPage *pTab = pEditor->GetCurrentTab();
            // The second argument asks the FOX text widget to notify its target of the insertion,
            // as it does for typed text.
            pTab->GetTextBox()->appendText(FXString("new\n"), true);
            return pTab;
        }

        // The texture tool stand-in: writes its arguments, one a line, to "args" beside itself.
        std::string ToolStandIn()
        {
            // The script needs its execute bit set below, or the controller could not start it.
            const std::string sPath = m_tools / "tool";
            std::ostringstream s;
            // "$0" is written ahead of the arguments, so the first recorded line is the path the
            // tool was started by. printf with '%s\n' writes each argument unchanged, whatever
            // characters it holds. The redirection truncates, so "args" describes the latest run
            // only. Its absolute path is fixed in the script, which may therefore be renamed
            // without the record moving.
            s << "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > '" << m_tools.Path()
              << "/args'\n";
            EXPECT_TRUE(yol_test::WriteFileBytes(sPath, s.str()));
            ::chmod(sPath.c_str(), 0755);
            return sPath;
        }

        // Kept apart from m_dir, so the tool and its record do not mix with the edited files or a
        // model's folder.
        yol_test::CScratchDir m_tools;
    };
}

// The tabs are saved in the order they were opened, and the cancelled dialog ends the loop: the
// first is already on disk, the untitled one stays modified and the third is never reached. One
// recorded dialog shows that tabs with a file are saved without asking.
TEST_F(ControllerCommands, SaveAllStopsAtTheUntitledTabWhoseDialogIsCancelled)
{
    Make();
    CShaderTabPage *pFirst = ModifiedTab("first.glsl");
    CShaderTabPage *pUntitled = ModifiedTab("");
    CShaderTabPage *pThird = ModifiedTab("third.glsl");
    command_test::CScriptedChooser chooser; // cancels
    EXPECT_FALSE(m_pController->SaveAllShaderTabs());
    ASSERT_EQ(1u, chooser.Calls().size());
    EXPECT_TRUE(chooser.Calls()[0].bSave);
    EXPECT_EQ("Save " + std::string(pUntitled->GetLabel(false).text()) + " as...", chooser.Calls()[0].sTitle);
    EXPECT_FALSE(pFirst->IsModified());
    EXPECT_NE(std::string::npos, yol_test::ReadFileBytes(m_dir / "first.glsl").find("new"));
    EXPECT_TRUE(pUntitled->IsModified());
    EXPECT_TRUE(pThird->IsModified());
    // The exact old content shows that the third file was not written at all, which the modified
    // flag alone would not prove.
    EXPECT_EQ("old\n", yol_test::ReadFileBytes(m_dir / "third.glsl"));

    // An unchanged tab with a file needs no dialog; Save As always asks.
    EXPECT_TRUE(m_pController->SaveShaderTab(pFirst, false));
    // This cancelled dialog is the second recorded one, so the count of 2 below also shows that
    // the plain save just before opened none.
    EXPECT_FALSE(m_pController->SaveShaderTab(pFirst, true));
    EXPECT_EQ(2u, chooser.Calls().size());
}

// One untitled tab goes through four closing or saving attempts. Each block has its own chooser
// and messages, so their counts start from zero, and the tab must survive every block for the next
// one to mean anything.
TEST_F(ControllerCommands, SaveFailuresAndTheClosePrompt)
{
    Make();
    CShaderTabPage *pTab = ModifiedTab("");
    {
        command_test::CScriptedChooser chooser;
        // The folder does not exist, so the dialog is answered but the write then fails. That is
        // the way to reach the error message rather than a cancel.
        chooser.Choose(m_dir / "missing-folder/x.glsl");
        fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
        Command(W::ID_EDITOR_SAVE_AS);
        ASSERT_EQ(1u, messages.Shown().size());
        EXPECT_EQ("Error while saving file", messages.Shown()[0].sCaption);
        EXPECT_FALSE(messages.Shown()[0].sText.empty());
        EXPECT_TRUE(pTab->IsModified());
    }
    {
        // Save in the prompt, then the dialog cancelled: the tab stays.
        command_test::CScriptedChooser chooser;
        fox_test::CScriptedMessages messages(MBOX_CLICKED_SAVE);
        Command(W::ID_EDITOR_CLOSE);
        // Only the prompt is shown: cancelling the file dialog is no error and gives no message of
        // its own, yet it still has to stop the close.
        ASSERT_EQ(1u, messages.Shown().size());
        EXPECT_EQ("Save Changes", messages.Shown()[0].sCaption);
        EXPECT_EQ("Changes to " + std::string(pTab->GetLabel(false).text()) + " have not yet been saved. Save now?",
                  messages.Shown()[0].sText);
        EXPECT_EQ(1u, chooser.Calls().size());
        EXPECT_EQ(1, m_pController->GetShaderEditor()->NumTabs());
    }
    {
        // Close All: the first prompt's failing save is shown and the tabs stay.
        command_test::CScriptedChooser chooser;
        chooser.Choose(m_dir / "missing-folder/y.glsl");
        fox_test::CScriptedMessages messages(MBOX_CLICKED_SAVE);
        Command(W::ID_EDITOR_CLOSE_ALL);
        // Message 0 is the prompt and message 1 the error from the save that it led to.
        ASSERT_EQ(2u, messages.Shown().size());
        EXPECT_EQ("Error while saving file", messages.Shown()[1].sCaption);
        EXPECT_EQ(1, m_pController->GetShaderEditor()->NumTabs());
    }
    // Answering No discards the text, so the tab closes although it is still modified. No chooser
    // is scripted here because this path asks for no file name.
    fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
    Command(W::ID_EDITOR_CLOSE_ALL);
    EXPECT_EQ(0, m_pController->GetShaderEditor()->NumTabs());
}

TEST_F(ControllerCommands, OpenInEditorShowsTheEditorOrTheError)
{
    Make();
    ASSERT_TRUE(yol_test::WriteFileBytes(m_dir / "a.vert", "void main() {}\n"));
    m_pController->OpenInEditor((m_dir / "a.vert").c_str(), CShaderTabPage::eGLSLVertex);
    ASSERT_EQ(1, m_pController->GetShaderEditor()->NumTabs());
    EXPECT_EQ(CShaderTabPage::eGLSLVertex, m_pController->GetShaderEditor()->GetCurrentTab()->GetType());
    EXPECT_EQ(eViewModeEditor, m_pController->GetViewMode());

    // The view is moved away from the editor first. If a failing open switched the view before it
    // noticed the error, the mode checked below would be eViewModeEditor instead of the split
    // view.
    Command(W::ID_VIEW_SPLIT);
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    m_pController->OpenInEditor((m_dir / "none.vert").c_str(), -1);
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ("Error while opening file", messages.Shown()[0].sCaption);
    EXPECT_EQ(eViewModeSceneAndEditor, m_pController->GetViewMode());
    // A failed open must not leave an empty tab behind, so the count is still that of the first
    // file.
    EXPECT_EQ(1, m_pController->GetShaderEditor()->NumTabs());
}

TEST_F(ControllerCommands, TaskListDoubleClickOpensTheFileWithItsType)
{
    Make();
    ASSERT_TRUE(yol_test::WriteFileBytes(m_dir / "fx.gobo", "technique {}\n"));
    TaskListItem item;
    item.sText = "error";
    item.sFile = (m_dir / "fx.gobo").c_str();
    item.eTabType = CShaderTabPage::eGOBOGLES;
    // The item travels as the message's data pointer. handle() runs the handler before it returns,
    // so an item on the stack lives long enough.
    m_pWindow->handle(nullptr, FXSEL(SEL_DOUBLECLICKED, W::ID_TASK_LIST), &item);
    ASSERT_EQ(1, m_pController->GetShaderEditor()->NumTabs());
    EXPECT_EQ(CShaderTabPage::eGOBOGLES, m_pController->GetShaderEditor()->GetCurrentTab()->GetType());

    // This row has text but no file, so a double click has nothing to open and the tab from above
    // stays the only one.
    TaskListItem plain;
    plain.sText = "Ready.";
    m_pWindow->handle(nullptr, FXSEL(SEL_DOUBLECLICKED, W::ID_TASK_LIST), &plain);
    EXPECT_EQ(1, m_pController->GetShaderEditor()->NumTabs());

    // A texture's row names its file, which the editor does not open.
    for (const char *pszTexture : {"t.yol", "t.PNG"})
    {
        // The file really exists, so a tab count that stays at 1 comes from its kind and not from
        // a failed read. "t.PNG" covers an extension in capitals.
        ASSERT_TRUE(yol_test::WriteFileBytes(m_dir / pszTexture, "YOL!"));
        TaskListItem texture;
        texture.sText = "Could not load YOL texture.";
        texture.sFile = (m_dir / pszTexture).c_str();
        m_pWindow->handle(nullptr, FXSEL(SEL_DOUBLECLICKED, W::ID_TASK_LIST), &texture);
        EXPECT_EQ(1, m_pController->GetShaderEditor()->NumTabs()) << pszTexture;
    }
}

TEST_F(ControllerCommands, TextureToolGetsExactlyToolAndAbsolutePath)
{
    Make();
    const std::string sTool = ToolStandIn();
    m_pController->GetTovanData()->SetPathMipsmithGUI(sTool.c_str());
    const std::string sHostile = "/abs/q'u ote $(x).png";
    m_pController->OpenInYOLMipsmith(sHostile.c_str());
    EXPECT_EQ((std::vector<std::string>{sTool, sHostile}), Lines(yol_test::ReadFileBytes(m_tools / "args")));

    // A name without a folder is taken in the model's folder.
    ASSERT_NE(nullptr, OpenFixture());
    m_pController->OpenInYOLMipsmith("rock.png");
    const std::string sFolder = m_pController->GetTovanData()->GetMekDirectory().text();
    EXPECT_EQ((std::vector<std::string>{sTool, TextureTool::TexturePath("rock.png", sFolder)}),
              Lines(yol_test::ReadFileBytes(m_tools / "args")));
    // The two cases pin down the joining: a slash is added when the folder lacks one, and "/d/"
    // does not become "/d//rock.png".
    EXPECT_EQ(sFolder + "/rock.png", TextureTool::TexturePath("rock.png", sFolder));
    EXPECT_EQ("/d/rock.png", TextureTool::TexturePath("rock.png", "/d/"));
}

TEST_F(ControllerCommands, ATextureToolBesideTheViewerIsFoundAndStored)
{
    Make();
    // The stored path and the default name nothing; a YOLMipsmith beside the viewer (a folder standing for it).
    m_pController->GetTovanData()->SetPathMipsmithGUI((m_tools / "absent").c_str());
    const std::string sTool = ToolStandIn();
    const std::string sBeside = m_tools / "YOLMipsmith";
    ASSERT_EQ(0, ::rename(sTool.c_str(), sBeside.c_str()));
    PathUtilsDetail::SProgramPlaces places;
    // Only the viewer's own folder is filled in, so the tool can be found through that place
    // alone.
    places.sOwnFolder = m_tools.Path().c_str();
    fox_test::CSuiteProgramPlaces beside(places);
    // No prompt is expected. Should one come up, it is answered with Cancel and recorded, so the
    // test fails at the empty check and does not hang.
    fox_test::CScriptedMessages messages(MBOX_CLICKED_CANCEL);
    m_pController->OpenInYOLMipsmith("/abs/t.png");
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_EQ((std::vector<std::string>{sBeside, "/abs/t.png"}), Lines(yol_test::ReadFileBytes(m_tools / "args")));
    // The path found replaces the stored one that named nothing.
    EXPECT_EQ(sBeside, m_pController->GetTovanData()->GetPathMipsmithGUI().text());
}

TEST_F(ControllerCommands, MissingTextureToolAsksAndCancelRunsNothing)
{
    Make();
    // Takes effect for the whole test. Without it, a tool found beside the program would be run
    // and the prompt under test would not appear.
    fox_test::CSuiteProgramPlaces nowhere;
    m_pController->GetTovanData()->SetPathMipsmithGUI((m_tools / "absent").c_str());
    {
        fox_test::CScriptedMessages messages(MBOX_CLICKED_CANCEL);
        m_pController->OpenInYOLMipsmith("/abs/t.png");
        ASSERT_EQ(1u, messages.Shown().size());
        EXPECT_EQ("Image viewer not found!", messages.Shown()[0].sCaption);
        EXPECT_EQ("Cannot find image viewer to display the texture.\n\nPlease select the location of your image "
                  "viwer, e.g. YOLMipsmith.",
                  messages.Shown()[0].sText);
        EXPECT_EQ(FXuint(MBOX_OK_CANCEL), messages.Shown()[0].uButtons);
    }
    // OK, then a chosen tool: it runs and its path is stored.
    const std::string sTool = ToolStandIn();
    // The stored path still names nothing after the cancel, so the second call asks again; this
    // time OK leads to the file dialog.
    command_test::CScriptedChooser chooser;
    chooser.Choose(sTool);
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    m_pController->OpenInYOLMipsmith("/abs/t.png");
    ASSERT_EQ(1u, chooser.Calls().size());
    EXPECT_EQ("Select location of YOLMipsmith", chooser.Calls()[0].sTitle);
    EXPECT_EQ(sTool, std::string(m_pController->GetTovanData()->GetPathMipsmithGUI().text()));
    EXPECT_EQ((std::vector<std::string>{sTool, "/abs/t.png"}), Lines(yol_test::ReadFileBytes(m_tools / "args")));
}

TEST_F(ControllerCommands, ContextMenuChecksTheAssignedMaterialAndAssignsByIndex)
{
    CScene *pScene = OpenFixture();
    ASSERT_NE(nullptr, pScene);
    // Two materials of one name; object 1 uses the second.
    pScene->SetMaterialName(0, "Glass");
    // Object 1 starts with material 1, so the later change to 0 is visible.
    ASSERT_EQ(1, pScene->GetObjectMaterial(1));
    CTreeItem *pMesh = SelectInSceneTree(1);
    ASSERT_TRUE(pMesh && pMesh->IsMesh() && pMesh->GetNumber() == 1);
    std::vector<std::string> vLabels;
    std::vector<bool> vChecks;
    fox_test::CModalScript script(m_pApp);
    // This step runs inside the menu's modal loop, that is, during RightClickMenu() below, and
    // ID_UNPOST then ends that loop. The locals captured by reference are still alive at that
    // time. An ASSERT that fails in here leaves only the lambda, and the test carries on after
    // RightClickMenu().
    script.Then(FXWindow::ID_UNPOST,
                [&](FXWindow *pModal)
                {
                    auto *pCascade = command_test::FindOfClass<FXMenuCascade>(pModal);
                    ASSERT_NE(nullptr, pCascade);
                    EXPECT_STREQ("Select Material", pCascade->getText().text());
                    FXMenuRadio *pFirst = nullptr;
                    for (FXWindow *p = pCascade->getMenu()->getFirst(); p; p = p->getNext())
                    {
                        // The submenu may hold nothing but radio entries: a separator or a plain
                        // command would stop the step here.
                        auto *pRadio = dynamic_cast<FXMenuRadio *>(p);
                        ASSERT_NE(nullptr, pRadio);
                        EXPECT_EQ(m_pWindow, pRadio->getTarget());
                        EXPECT_EQ(FXSelector(W::ID_ASSIGN_MATERIAL_TO_OBJECT), pRadio->getSelector());
                        vLabels.push_back(pRadio->getText().text());
                        vChecks.push_back(pRadio->getCheck() == TRUE);
                        if (!pFirst)
                            pFirst = pRadio;
                    }
                    std::vector<std::string> vCommands;
                    // The entries after the submenu are cast without a check, so each must be an
                    // FXMenuCaption or derive from it, as FXMenuCommand does. A separator added
                    // among them would break this.
                    for (FXWindow *p = pCascade->getNext(); p; p = p->getNext())
                        vCommands.push_back(static_cast<FXMenuCaption *>(p)->getText().text());
                    EXPECT_EQ(
                        (std::vector<std::string>{"Open in Object Viewer", "Open Object Data Viewer", "Fit to screen"}),
                        vCommands);
                    // Choosing the first "Glass" gives the object material 0, though the second has the same name.
                    ASSERT_NE(nullptr, pFirst);
                    // The radio itself is the sender, as with a real click. Its label cannot tell
                    // the handler which material is meant, because both read "Glass".
                    pFirst->getTarget()->handle(pFirst, FXSEL(SEL_COMMAND, pFirst->getSelector()), nullptr);
                });
    m_pController->RightClickMenu(m_pController->GetSceneTreePanel());
    // Without this, a menu that never opened would skip every check in the step unnoticed.
    ASSERT_EQ(1, script.Ended());
    EXPECT_EQ((std::vector<std::string>{"Glass", "Glass"}), vLabels);
    // Just the second is checked although the names are equal, so the check mark follows the index
    // and not the name.
    EXPECT_EQ((std::vector<bool>{false, true}), vChecks);
    EXPECT_EQ(0, pScene->GetObjectMaterial(1));

    // No mesh current: no menu, and assigning says why.
    m_pController->GetSceneTreePanel()->clearItems();
    // The script has no step left, so nothing here would close a menu if one were posted.
    m_pController->RightClickMenu(m_pController->GetSceneTreePanel());
    FXMenuPane pane(m_pWindow);
    // The pane owns its child and deletes it, so there is no delete here.
    auto &entry = *new FXMenuCommand(&pane, "Glass");
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    m_pWindow->handle(&entry, FXSEL(SEL_COMMAND, W::ID_ASSIGN_MATERIAL_TO_OBJECT), nullptr);
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ("Error", messages.Shown()[0].sCaption);
    EXPECT_EQ("Can't add material to non-mesh node.", messages.Shown()[0].sText);
}

TEST_F(ControllerCommands, DeleteMaterialOfTheContainerTreesCurrentItem)
{
    CScene *pScene = OpenFixture();
    ASSERT_NE(nullptr, pScene);
    CTovanTreeList *pTree = m_pController->GetContainerTreePanel();
    FXMenuPane pane(m_pWindow);
    auto &entry = *new FXMenuCommand(&pane, "&Delete Material");
    // SEL_UPDATE is the message by which FOX lets a handler enable or disable its sender. With no
    // material item current the entry has to be greyed out.
    m_pWindow->handle(&entry, FXSEL(SEL_UPDATE, W::ID_DELETE_MATERIAL), nullptr);
    EXPECT_FALSE(entry.isEnabled());

    // The tree's item is made by hand and stands for material 0, which is the one the command must
    // remove.
    CTreeItem *pItem = pTree->AppendNewCTreeItem(nullptr, CTreeItem::eMaterial, nullptr);
    pTree->SetItemProperties(pItem, "Stone", 0);
    pTree->setCurrentItem(pItem);
    m_pWindow->handle(&entry, FXSEL(SEL_UPDATE, W::ID_DELETE_MATERIAL), nullptr);
    EXPECT_TRUE(entry.isEnabled());
    Command(W::ID_DELETE_MATERIAL);
    // Of the fixture's two materials one is left, and "Glass", which was at index 1, has moved
    // down to 0.
    ASSERT_EQ(1u, pScene->NumberOfMaterials());
    EXPECT_STREQ("Glass", pScene->GetMaterialName(0).text());
    // A depth of 0 means that each wait cursor begun by the command was also ended.
    EXPECT_EQ(0, m_pController->GetWaitCursorDepth());
}
