// The main window's scene-dialog commands: "Current View Properties" leaves any model camera and opens the camera
// dialog on the free view; "Assign Material" opens its dialog on the scene tree's current mesh, else the first.
#include "CommandTestSupport.h"
#include "FOXTestModal.h"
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
