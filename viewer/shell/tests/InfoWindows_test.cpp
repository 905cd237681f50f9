// The model-file information window (its summary, table and close reports) and the semantics window (its
// text, Return, close reports), opened directly and through the main window's commands.
#include "EffectFileUtils.h"
#include "GLTestHarness.h"
#include "MekInfoDialog.h"
#include "MekInfoSummary.h"
#include "SemanticInfoDialog.h"
#include "ShellTestSupport.h"
#include "TreeTestSupport.h"

#include <fxkeys.h>

#include <gtest/gtest.h>

namespace
{
    using StringList = std::vector<std::string>;

    // Copies the toolkit's strings into standard ones, so that a whole row or list can be compared
    // with a literal in one check and printed when it differs.
    StringList Texts(const std::vector<FXString> &v)
    {
        StringList s;
        for (const FXString &x : v)
            s.push_back(x.text());
        return s;
    }

    // Counts the close reports it receives.
    class CCloseCounter : public FXObject
    {
    public:
        // Overrides handle itself, so no message map is needed. Messages of other types are
        // accepted and dropped; the returned 1 tells the sender that its message was handled.
        long handle(FXObject *, FXSelector sel, void *) override
        {
            if (FXSELTYPE(sel) == SEL_CLOSE)
                m_vIds.push_back(int(FXSELID(sel)));
            return 1;
        }
        // The ids in order of arrival, so that a wrong id and a second report both show when the
        // list is compared.
        std::vector<int> m_vIds;
    };

    class MekInfo : public tree_test::CTreeTest
    {
    };

    TEST_F(MekInfo, SummarisesTheFixture)
    {
        viewer_test::WriteSceneFixture(m_Dir / "scene.mek", 2);
        // The summary is built from the scene alone, with no window, so its texts can be checked
        // without the table that shows them.
        const MekInfoSummary::SSummary s = MekInfoSummary::Build(*Open(m_Dir / "scene.mek"));
        // One heading row and one row for each of the two meshes.
        ASSERT_EQ(3u, s.vTable.size());
        EXPECT_EQ((StringList{"Node", "Vertices", "Faces", "Primative Type", "Indexed", "UVs", "Normals", "Tangents",
                              "Binormals", "Bone Batches"}),
                  Texts(s.vTable[0]));
        EXPECT_EQ((StringList{"Box", "8", "12", "Triangle List", "yes", "no", "no", "no", "no", "0"}),
                  Texts(s.vTable[1]));
        EXPECT_EQ((StringList{"Box2", "8", "12", "Triangle List", "yes", "no", "no", "no", "no", "0"}),
                  Texts(s.vTable[2]));
        // The total of 5 is 2 + 1 + 1 + 1: the instanced mesh has its own line but is not added to
        // the sum again.
        EXPECT_EQ((StringList{"Meshes: 2", "Instanced Meshes: 1", "Cameras: 1", "Lights: 1", "Helper Nodes: 1",
                              "Total Nodes: 5"}),
                  Texts(s.vNodes));
        EXPECT_EQ((StringList{"Materials using effect files: 1", "Total Materials: 2", "Objects without materials: 0"}),
                  Texts(s.vMaterials));
        EXPECT_EQ((StringList{"Frames: 10", "Animated Cameras: 0", "Animated Lights: 0"}), Texts(s.vAnimation));
        // The totals are the sums of the table's columns: 8 + 8 vertices and 12 + 12 faces.
        EXPECT_EQ((StringList{"Total Vertices: 16", "Total Faces: 24", "Coordinate System: OpenGL", "Interleaved: no"}),
                  Texts(s.vGeometry));
    }

    TEST_F(MekInfo, UnknownCoordinateSystemAndNoMeshNodes)
    {
        // The reader gives only 0, 1 or 2; another value shows the label alone.
        const struct
        {
            int n;
            const char *psz;
        } systems[] = {{0, "Coordinate System: Max"},
                       {1, "Coordinate System: D3D"},
                       {2, "Coordinate System: OpenGL"},
                       {7, "Coordinate System: "},
                       {-1, "Coordinate System: "}};
        for (const auto &c : systems)
            EXPECT_STREQ(c.psz, MekInfoSummary::CoordinateSystemLabel(c.n).text());

        // Only a light: no mesh node to read "Interleaved" from.
        CYOLTModelMEK model;
        viewer_test::AllocateScene(model, 0, 0, 1, 0, 1);
        // AllocateScene must come first, as this line and the next write into the node and light
        // it provides.
        viewer_test::SetNode(model.psNodes[0], "Lamp", 0, -1, -1);
        model.psLights[0].eLightType = EMEKLightPoint;
        model.InitImpl();
        ASSERT_TRUE(viewer_test::WriteModel(model, m_Dir / "lamp.mek", 2));
        const MekInfoSummary::SSummary s = MekInfoSummary::Build(*Open(m_Dir / "lamp.mek"));
        // Without meshes the table is its heading row alone.
        EXPECT_EQ(1u, s.vTable.size());
        EXPECT_EQ("Meshes: 0", Texts(s.vNodes).at(0));
        // With no mesh to ask, the answer falls back to "no". The at() calls throw on a list that
        // is too short, so a missing line fails the test and reads nothing past the end.
        EXPECT_EQ("Interleaved: no", Texts(s.vGeometry).at(3));
    }

    TEST_F(MekInfo, WindowShowsTheTableAndReportsOneCloseEachWay)
    {
        viewer_test::WriteSceneFixture(m_Dir / "scene.mek", 2);
        CScene *pScene = Open(m_Dir / "scene.mek");
        CCloseCounter target;
        // Two windows one after the other, the first closed by its button and the second as the
        // window manager would; both ways must look the same to the target.
        for (bool bByButton : {true, false})
        {
            // The 1 is the id that must come back in the close report; the semantics window below
            // is given 0, so neither window can use a fixed id.
            auto *pDialog = new CMekInfoDialog(m_pApp, &target, 1, pScene);
            pDialog->create();
            fox_test::Settle(m_pApp);
            EXPECT_STREQ("Mek Info", pDialog->getTitle().text());
            FXTable *pTable = pDialog->GetTable();
            EXPECT_EQ(3, pTable->getNumRows());
            EXPECT_STREQ("Primative Type", pTable->getItemText(0, 3).text());
            EXPECT_STREQ("Box2", pTable->getItemText(2, 0).text());
            // A double click without event data. It must leave the window open and add no close
            // report, which the comparison below would show.
            pDialog->handle(pTable, FXSEL(SEL_DOUBLECLICKED, CMekInfoDialog::ID_SUMMARY_TABLE), nullptr);
            if (bByButton)
                pDialog->handle(nullptr, FXSEL(SEL_COMMAND, CMekInfoDialog::ID_CLOSE_BUTTON), nullptr);
            else
                pDialog->handle(nullptr, FXSEL(SEL_CLOSE, 0), nullptr); // the window manager's close
            fox_test::Settle(m_pApp);
            // Compares the whole list: one report with id 1. A close that reported twice would
            // give {1, 1}.
            EXPECT_EQ(std::vector<int>{1}, target.m_vIds) << (bByButton ? "button" : "window manager");
            // The target serves both passes, so the second must start from an empty list.
            target.m_vIds.clear();
        }
    }

    class Semantics : public tree_test::CTreeTest
    {
    };

    TEST_F(Semantics, ListsTheSemanticsAndReturnCloses)
    {
        CCloseCounter target;
        auto *pDialog = new CSemanticInfoDialog(m_pApp, &target, 0);
        pDialog->create();
        fox_test::Settle(m_pApp);
        EXPECT_STREQ("Corvane Effect File - Uniform Semantics", pDialog->getTitle().text());
        // The window shows the list exactly as GetSemanticsList gives it, so a semantic added
        // there needs no change here.
        EXPECT_EQ(GetSemanticsList(), pDialog->GetText()->getText());
        EXPECT_TRUE(pDialog->GetText()->isEditable() == false);

        // One event serves for both halves of the key stroke; the braces zero the fields that are
        // not set.
        FXEvent ev{};
        ev.type = SEL_KEYPRESS;
        ev.code = KEY_Return;
        // A real stroke of Return sends a press and a release. Both are delivered, and together
        // they must close the window once, not twice.
        pDialog->handle(pDialog, FXSEL(SEL_KEYPRESS, 0), &ev);
        ev.type = SEL_KEYRELEASE;
        pDialog->handle(pDialog, FXSEL(SEL_KEYRELEASE, 0), &ev);
        fox_test::Settle(m_pApp);
        EXPECT_EQ(std::vector<int>{0}, target.m_vIds);
    }

    // Through the main window's commands: one window of each kind, focused again on a second command, forgotten
    // when closed.
    class MekInfoSemanticsCommands : public shell_test::CShellTest
    {
    };

    TEST_F(MekInfoSemanticsCommands, OneWindowOfEachKind)
    {
        yol_test::CScratchDir dir;
        viewer_test::WriteSceneFixture(dir / "scene.mek", 2);
        // The files the materials name, so that opening asks nothing.
        for (const char *psz : {"rock.png", "detail.png", "water.gobo"})
            ASSERT_TRUE(yol_test::WriteFileBytes(dir / psz, "x"));
        Make();
        // Sent before a model is opened, when there is nothing to describe.
        Command(YOLTovanWindow::ID_SHOW_MEK_INFO);
        EXPECT_EQ(nullptr, m_pController->GetMekInfoDialog()) << "no model file, no window";
        m_pController->OpenMek((dir / "scene.mek").c_str());
        ASSERT_NE(nullptr, m_pController->GetScene());

        for (FXSelector nId : {YOLTovanWindow::ID_SHOW_MEK_INFO, YOLTovanWindow::ID_SHOW_SEMANTICS})
        {
            Command(nId);
            FXObject *pFirst = nId == YOLTovanWindow::ID_SHOW_MEK_INFO ? m_pController->GetMekInfoDialog()
                                                                       : m_pController->GetSemanticInfoDialog();
            ASSERT_NE(nullptr, pFirst);
            // The second command must find the first window again. A new one would change the
            // pointer compared below.
            Command(nId);
            fox_test::Settle(m_pApp);
            EXPECT_EQ(pFirst, nId == YOLTovanWindow::ID_SHOW_MEK_INFO ? m_pController->GetMekInfoDialog()
                                                                      : m_pController->GetSemanticInfoDialog());
            // The true asks for the target to be notified, and Settle then lets the pending work
            // run before the next pass. From here on pFirst must not be used.
            static_cast<FXTopWindow *>(pFirst)->close(true);
            fox_test::Settle(m_pApp);
        }
        EXPECT_EQ(nullptr, m_pController->GetMekInfoDialog());
        EXPECT_EQ(nullptr, m_pController->GetSemanticInfoDialog());

        // The data viewer needs a selected mesh node: none selected, no window.
        const FXint nWindows = m_pApp->getRootWindow()->numChildren();
        m_pController->GetTovanData()->SetSelectedNode(-1);
        m_pController->handle(nullptr, FXSEL(SEL_COMMAND, CTovanAppController::ID_OBJECT_DATA_VIEWER), nullptr);
        EXPECT_EQ(nWindows, m_pApp->getRootWindow()->numChildren());
        // Node 0 gives the viewer something to show, and the same message now adds exactly one
        // window.
        m_pController->GetTovanData()->SetSelectedNode(0);
        m_pController->handle(nullptr, FXSEL(SEL_COMMAND, CTovanAppController::ID_OBJECT_DATA_VIEWER), nullptr);
        EXPECT_EQ(nWindows + 1, m_pApp->getRootWindow()->numChildren());
        // FOX appends a new child at the end of its parent's list, so the root's last child is the
        // window just opened.
        static_cast<FXTopWindow *>(m_pApp->getRootWindow()->getLast())->close(true);
        fox_test::Settle(m_pApp);
    }
}
