// The assign-material dialog run by messages: exact names checked mesh first, one assignment on a valid Accept
// to the first mesh of the name, and boxes left empty where the scene has no item for an index.
#include <cstring>

#include "SceneDialogTestSupport.h"

#include "AssignMaterialDialog.h"
#include "SceneDialogs.h"

using dialog_test::CSceneDialogTest;
using dialog_test::IsRed;
using dialog_test::Type;

namespace
{
    // The dialog is opened for a mesh index, but the tests act on the text of its two boxes, since
    // Accept looks up both names. OpenFixture must come before Run, which needs the scene.
    class AssignMaterial : public CSceneDialogTest
    {
    protected:
        // The scene fixture (meshes "Box" with material 0, "Box2" with material 1; materials "Stone", "Glass"),
        // its second mesh renamed when sSecondMesh is given, and the first mesh's material set to nMaterial.
        void OpenFixture(const char *pszSecondMesh = nullptr, int32_t nMaterial = 0)
        {
            CYOLTModelMEK model;
            viewer_test::BuildSceneFixture(model);
            if (pszSecondMesh)
            {
                // Freed before it is replaced, since the node owns its name and the old string
                // would otherwise leak.
                free(model.psNodes[1].pszNodeName);
                model.psNodes[1].pszNodeName = viewer_test::Text(pszSecondMesh);
            }
            // Set after the fixture is built, so it overrides the material given there; -1 leaves
            // the mesh without one.
            model.psNodes[0].nMaterial = nMaterial;
            ASSERT_TRUE(viewer_test::WriteModel(model, m_Dir / "scene.mek", 2));
            m_pScene = Open(m_Dir / "scene.mek");
        }

        // Runs the dialog for the mesh: fnSteps sees the two boxes, then the step ends the dialog with nEndId.
        bool Run(int nMesh, FXSelector nEndId,
                 const std::function<void(CAssignMaterialDialog &, FXComboBox *, FXComboBox *)> &fnSteps)
        {
            CAssignMaterialDialog dialog(m_pOwner, m_pScene.get(), nMesh);
            fox_test::CModalScript script(m_pApp);
            // The step runs inside dialog.run() below. It finds the boxes by walking the open
            // window and passes them on in layout order, mesh before material.
            script.Then(nEndId,
                        [&](FXWindow *pModal)
                        {
                            EXPECT_STREQ("Assign Material", static_cast<FXDialogBox *>(pModal)->getTitle().text());
                            std::vector<FXComboBox *> vBoxes;
                            CollectBoxes(pModal, vBoxes);
                            ASSERT_EQ(2u, vBoxes.size());
                            fnSteps(dialog, vBoxes[0], vBoxes[1]);
                        });
            const bool bAssigned = dialog.run();
            EXPECT_EQ(1, script.Ended());
            return bAssigned;
        }

        // Depth first in child order, so the result follows the layout. If the material box were
        // placed first, every test here would type into the wrong one.
        static void CollectBoxes(FXWindow *pRoot, std::vector<FXComboBox *> &vBoxes)
        {
            if (pRoot->isMemberOf(FXMETACLASS(FXComboBox)))
                vBoxes.push_back(static_cast<FXComboBox *>(pRoot));
            for (FXWindow *p = pRoot->getFirst(); p; p = p->getNext())
                CollectBoxes(p, vBoxes);
        }

        static void Accept(CAssignMaterialDialog &dialog)
        {
            dialog.handle(nullptr, FXSEL(SEL_COMMAND, CAssignMaterialDialog::ID_OK), nullptr);
        }

        std::unique_ptr<CScene> m_pScene;
    };
}

TEST_F(AssignMaterial, WrongCaseGivesTwoBoxesMeshFirstAndChangesNothing)
{
    OpenFixture();
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    // Mesh 1 opens the dialog on "Box2" and on that mesh's own material, "Glass". Both faults keep
    // the dialog open, so Cancel ends it.
    EXPECT_FALSE(Run(1, FXDialogBox::ID_CANCEL,
                     [&](CAssignMaterialDialog &dialog, FXComboBox *pMesh, FXComboBox *pMaterial)
                     {
                         EXPECT_STREQ("Box2", pMesh->getText().text());
                         EXPECT_STREQ("Glass", pMaterial->getText().text());
                         // Both names differ from existing ones in case alone, so a lookup that
                         // ignored case would accept them and the test would fail.
                         Type(pMesh, "box2");
                         Type(pMaterial, "GLASS");
                         Accept(dialog);
                         EXPECT_TRUE(IsRed(pMesh));
                         EXPECT_TRUE(IsRed(pMaterial));
                     }));
    // One Accept reports both boxes: a wrong mesh name does not stop the check of the material.
    EXPECT_EQ((std::vector<std::string>{"Mesh not found.\n", "Material not found.\n"}), dialog_test::Texts(messages));
    EXPECT_EQ("Input Not Valid", messages.Shown()[0].sCaption);
    EXPECT_EQ(EMessageKind::Error, messages.Shown()[1].eKind);
    EXPECT_EQ(0, SetterCalls());
    EXPECT_FALSE(m_pScene->GetModified());
}

TEST_F(AssignMaterial, ValidPairAssignsOnceWithTheIndices)
{
    OpenFixture();
    EXPECT_TRUE(Run(1, FXWindow::ID_NONE,
                    [&](CAssignMaterialDialog &dialog, FXComboBox *pMesh, FXComboBox *pMaterial)
                    {
                        // The mesh box is left as it opened, so the preselected "Box2" has to be
                        // accepted without being typed.
                        Type(pMaterial, "Stone");
                        Accept(dialog);
                        EXPECT_FALSE(IsRed(pMesh));
                    }));
    // Box2 goes from material 1 to 0. Box had 0 already, so the next check guards against a stray
    // change and does not show an assignment.
    EXPECT_EQ(0, m_pScene->GetObjectMaterial(1));
    EXPECT_EQ(0, m_pScene->GetObjectMaterial(0));
    // One redraw and one material update, in this order; a second assignment would leave further
    // codes in the list.
    EXPECT_EQ((std::vector<int>{CScene::eUpdateRedraw, CScene::eUpdateMaterial}), m_Controller.TakeCodes());
}

TEST_F(AssignMaterial, DuplicateNamesGiveTheMaterialToTheFirstMesh)
{
    // Both meshes are now called "Box", and the first has no material, so an assignment to it can
    // be told from its earlier state.
    OpenFixture("Box", -1);
    EXPECT_TRUE(Run(1, FXWindow::ID_NONE,
                    [&](CAssignMaterialDialog &dialog, FXComboBox *pMesh, FXComboBox *pMaterial)
                    {
                        // The dialog opens on the second "Box" by index, yet Accept searches by
                        // name and stops at the first. Glass, material 1, therefore lands on mesh
                        // 0.
                        EXPECT_EQ(1, pMesh->getCurrentItem());
                        EXPECT_STREQ("Glass", pMaterial->getText().text());
                        Accept(dialog);
                    }));
    EXPECT_EQ(1, m_pScene->GetObjectMaterial(0));
}

TEST_F(AssignMaterial, IndicesWithoutAnItemLeaveTheBoxEmpty)
{
    // A mesh without material, and a mesh index past the meshes (the reader refuses material indices past the
    // materials, so the same guard never meets one from a file).
    OpenFixture(nullptr, -1);
    // The material box shows no text but still lists both materials, so -1 affects the selection
    // and not the contents.
    Run(0, FXDialogBox::ID_CANCEL,
        [&](CAssignMaterialDialog &, FXComboBox *pMesh, FXComboBox *pMaterial)
        {
            EXPECT_STREQ("Box", pMesh->getText().text());
            EXPECT_STREQ("", pMaterial->getText().text());
            EXPECT_EQ(2, pMaterial->getNumItems());
        });
    // Index 9 lies past the two meshes. Without a mesh there is no material to preselect either,
    // so both boxes stay empty.
    Run(9, FXDialogBox::ID_CANCEL,
        [&](CAssignMaterialDialog &, FXComboBox *pMesh, FXComboBox *pMaterial)
        {
            EXPECT_STREQ("", pMesh->getText().text());
            EXPECT_STREQ("", pMaterial->getText().text());
            EXPECT_EQ(2, pMesh->getNumItems());
        });
}

TEST_F(AssignMaterial, SceneWithoutMeshesOpensAndReportsTheMesh)
{
    // The model is built by hand because the scene fixture has meshes; its one node is a light.
    CYOLTModelMEK model;
    viewer_test::AllocateScene(model, 0, 0, 1, 0, 1);
    viewer_test::SetNode(model.psNodes[0], "Lamp", 0, -1, -1, {0, 10, 0});
    model.psLights[0].eLightType = EMEKLightPoint;
    model.nMaterials = 1;
    model.psMaterials = static_cast<SMEKMaterial *>(calloc(1, sizeof(SMEKMaterial)));
    model.psMaterials[0].pszMaterialName = viewer_test::Text("Stone");
    // calloc leaves these indices at 0, which would point at a first texture; -1 marks them as
    // unused.
    for (int32_t &n : model.psMaterials[0].anTextures)
        n = -1;
    SMEKMaterial &m = model.psMaterials[0];
    // The zeros from calloc would mean a fully transparent material. Opacity 1 with blend factors
    // one and zero gives source * 1 + destination * 0, an opaque one.
    m.fOpacity = 1.0f;
    m.eSrcColourBlend = m.eSrcAlphaBlend = EMEKBlendFuncOne;
    m.eDstColourBlend = m.eDstAlphaBlend = EMEKBlendFuncZero;
    m.eColourBlendOp = m.eAlphaBlendOp = EMEKBlendOpAdd;
    model.InitImpl();
    ASSERT_TRUE(viewer_test::WriteModel(model, m_Dir / "empty.mek", 2));
    m_pScene = Open(m_Dir / "empty.mek");

    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    EXPECT_FALSE(Run(0, FXDialogBox::ID_CANCEL,
                     [&](CAssignMaterialDialog &dialog, FXComboBox *pMesh, FXComboBox *pMaterial)
                     {
                         EXPECT_EQ(0, pMesh->getNumItems());
                         EXPECT_STREQ("", pMesh->getText().text());
                         EXPECT_EQ(1, pMaterial->getNumItems());
                         // A valid material leaves the mesh as the sole fault, so exactly one
                         // message is expected.
                         Type(pMaterial, "Stone");
                         Accept(dialog);
                     }));
    EXPECT_EQ((std::vector<std::string>{"Mesh not found.\n"}), dialog_test::Texts(messages));
}
