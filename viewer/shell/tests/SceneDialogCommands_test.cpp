// The main window's scene-dialog commands: "Current View Properties" leaves any model camera and opens the camera
// dialog on the free view; "Assign Material" opens its dialog on the scene tree's current mesh, else the first;
// "Add Material" opens the added material's effect file in the editor.
#include "AddMaterialDialog.h"
#include "CommandTestSupport.h"
#include "FOXTestModal.h"
#include "ShaderEditor.h"
#include "ShaderTabPage.h"
#include "TreeItem.h"

#include <gtest/gtest.h>

namespace
{
    using W = YOLTovanWindow;

    class SceneDialogCommands : public command_test::CCommandTest
    {
    protected:
        CScene *Open() { return OpenFixture(); }

        // Sends the command; the dialog it opens is checked by fnCheck and cancelled. Returns the dialog's title.
        std::string RunAndCancel(FXSelector nId, const std::function<void(FXWindow *)> &fnCheck)
        {
            std::string sTitle;
            fox_test::CModalScript script(m_pApp);
            script.Cancel(
                [&](FXWindow *pModal)
                {
                    sTitle = static_cast<FXDialogBox *>(pModal)->getTitle().text();
                    fnCheck(pModal);
                });
            Command(nId);
            EXPECT_EQ(1, script.Ended());
            return sTitle;
        }

        // In the add-material dialog: chooses the option, fills its file field (the fields are the name, then one
        // per option) and accepts.
        void AddMaterialWith(FXWindow *pModal, int nOption, const char *pszFile)
        {
            std::vector<FXWindow *> vOptions, vFields;
            command_test::FindWindow(pModal,
                                     [&](FXWindow *p)
                                     {
                                         if (p->isMemberOf(FXMETACLASS(FXRadioButton)))
                                             vOptions.push_back(p);
                                         if (p->isMemberOf(FXMETACLASS(FXTextField)))
                                             vFields.push_back(p);
                                         return false;
                                     });
            ASSERT_EQ(4u, vOptions.size());
            ASSERT_EQ(5u, vFields.size());
            auto *pOption = static_cast<FXRadioButton *>(vOptions[size_t(nOption)]);
            pOption->setCheck(TRUE);
            pOption->getTarget()->handle(pOption, FXSEL(SEL_COMMAND, CAddMaterialDialog::ID_MATERIAL_OPTION), nullptr);
            static_cast<FXTextField *>(vFields[size_t(nOption) + 1])->setText(pszFile);
            Send(pOption->getTarget(), SEL_COMMAND, CAddMaterialDialog::ID_OK);
        }

        std::vector<std::string> m_vLog;
        command_test::CCommandPanel m_panel{&m_vLog};
    };

    // The text of the first combo box under pRoot.
    std::string FirstComboText(FXWindow *pRoot)
    {
        auto *pCombo = command_test::FindOfClass<FXComboBox>(pRoot);
        return pCombo ? pCombo->getText().text() : "(none)";
    }
}

TEST_F(SceneDialogCommands, CurrentViewPropertiesEditsTheFreeView)
{
    ASSERT_NE(nullptr, Open());
    m_pController->SetMainScenePanel(&m_panel);
    m_panel.m_nCamera = 0;
    EXPECT_EQ("Current View Properties", RunAndCancel(W::ID_CAMERA_PROPERTIES, [](FXWindow *) {}));
    EXPECT_EQ(-1, m_panel.m_nCamera);
}

TEST_F(SceneDialogCommands, AssignMaterialPreselectsTheSceneTreesMesh)
{
    ASSERT_NE(nullptr, Open());
    std::string sMesh;
    EXPECT_EQ("Assign Material",
              RunAndCancel(W::ID_ASSIGN_MATERIAL, [&](FXWindow *pModal) { sMesh = FirstComboText(pModal); }));
    EXPECT_EQ("Box", sMesh);

    CTovanTreeList *pTree = m_pController->GetSceneTreePanel();
    CTreeItem *pItem = pTree->AppendNewCTreeItem(nullptr, CTreeItem::eMesh, nullptr);
    pTree->SetItemProperties(pItem, "mesh", 1);
    pTree->setCurrentItem(pItem);
    RunAndCancel(W::ID_ASSIGN_MATERIAL, [&](FXWindow *pModal) { sMesh = FirstComboText(pModal); });
    EXPECT_EQ("Box2", sMesh);
}

TEST_F(SceneDialogCommands, AddMaterialOpensTheNewEffectFileInTheEditor)
{
    CScene *pScene = Open();
    ASSERT_NE(nullptr, pScene);
    const unsigned nBefore = pScene->NumberOfMaterials();
    const auto add = [&](int nOption, const char *pszFile)
    {
        EXPECT_EQ("Add Material", RunAndCancel(W::ID_ADD_MATERIAL,
                                               [&](FXWindow *pModal) { AddMaterialWith(pModal, nOption, pszFile); }));
    };

    add(CAddMaterialDialog::eNoEffectFile, "");
    EXPECT_EQ(nBefore + 1, pScene->NumberOfMaterials());
    EXPECT_EQ(0, m_pController->GetShaderEditor()->NumTabs());

    add(CAddMaterialDialog::eEmptyEffectFile, "fresh");
    ASSERT_EQ(nBefore + 2, pScene->NumberOfMaterials());
    ASSERT_EQ(1, m_pController->GetShaderEditor()->NumTabs());
    EXPECT_EQ(pScene->GetMaterialEffectFileName(nBefore + 1), m_pController->GetShaderEditor()->GetTab(0)->GetPath());
    EXPECT_EQ(FXString((m_dir / "fresh.gobo").c_str()), m_pController->GetShaderEditor()->GetTab(0)->GetPath());
}
