// The scene tree panel on the hierarchy fixture: the listing, light and material changes, the selection
// mirror, the clicks, and parent links that are no tree.
#include "SceneTreePanel.h"
#include "SceneTreeParents.h"
#include "TovanData.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

namespace
{
    using tree_test::STreeRow;
    // Drives the scene tree panel with FOX messages and compares its items, as rows of depth,
    // type, label and number, with hand-written lists. A test writes a hierarchy file, opens it
    // and changes the scene or the settings; an UpdatePass then brings the panel up to date before
    // its rows are compared. Clicks run the other way: a message goes to the panel, and its effect
    // is read from the settings or from m_vCalls, the log that the panel's hooks write.
    // FindParentChain, which places one node in the tree, is also tested alone on plain tables,
    // without a window.
    constexpr int eGroup = CTreeItem::eGroup, eMesh = CTreeItem::eMesh, eLight = CTreeItem::eLight,
                  eCamera = CTreeItem::eCamera, eMaterial = CTreeItem::eMaterial, eNode = CTreeItem::eNode;

    class SceneTree : public tree_test::CTreeTest
    {
    protected:
        // A skip in the base SetUp returns from that function only, so the flag is tested here
        // before a panel is built in a setup that was broken off.
        void SetUp() override
        {
            tree_test::CTreeTest::SetUp();
            if (IsSkipped())
                return;
            // The parent window owns the panel, as with other FOX children, so the fixture keeps a
            // plain pointer and does not delete it.
            m_pTree = new CSceneTreePanel(m_pWindow, nullptr, 0, m_pController.get(),
                                          LAYOUT_FILL | TREELIST_BROWSESELECT | TREELIST_SHOWS_LINES |
                                              TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES);
            // Registered so that codes raised through HandleUpdate can reach the panel, which
            // FewerLightsRelabelTheSurvivor needs.
            m_pController->m_vReceivers.push_back(m_pTree);
            // Bound by reference: with a copy the lambdas below would be stored outside the panel
            // and m_vCalls would stay empty. They capture the fixture, so it has to outlive their
            // last call.
            STreePanelHooks &h = m_pTree->Hooks();
            h.showInContainerTree = [this](CTreeItem *p)
            { m_vCalls.push_back("show " + std::string(p->getText().text())); };
            h.zoomSelected = [this]() { m_vCalls.push_back("zoom"); };
            h.openObjectDataViewer = [this]() { m_vCalls.push_back("data"); };
            // The hook is handed the object the menu opens over. Anything but the tree is logged
            // as "menu ?", which then fails the comparison of the whole log.
            h.rightClickMenu = [this](FXObject *p) { m_vCalls.push_back(p == m_pTree ? "menu tree" : "menu ?"); };
        }

        // Writes the file into the test's directory and opens it. A test that needs two scenes
        // passes two names, so that the second file does not overwrite the first.
        CScene *OpenFixture(const std::vector<tree_test::SLightSpec> &vLights, const char *pszName = "h.mek")
        {
            tree_test::WriteHierarchyFixture(m_Dir / pszName, vLights);
            return Open(m_Dir / pszName);
        }

        CSceneTreePanel *m_pTree = nullptr;
        std::vector<std::string> m_vCalls;
    };

    const std::vector<tree_test::SLightSpec> kTwoLights = {{"Lamp", EMEKLightPoint}, {"Lamp2", EMEKLightSpot}};

    TEST_F(SceneTree, ListsHierarchyMaterialsLightsAndCameras)
    {
        Show();
        UpdatePass(m_pTree);
        EXPECT_TRUE(tree_test::DumpTree(m_pTree).empty()) << "no scene, no items";

        OpenFixture(kTwoLights);
        UpdatePass(m_pTree);
        // Mesh0 and Mesh1 have the light node Lamp as parent. That node is no mesh, so it stands
        // in the hierarchy as an eNode row numbered -1, once for each of the two, while the light
        // itself is listed at depth 1. Mesh2 hangs directly under Mesh0, ahead of Mesh0's own
        // material: the Stone at depth 4 is Mesh2's, the one at depth 3 is Mesh0's.
        const std::vector<STreeRow> expected = {
            {0, eGroup, "Scene", 0},    {1, eNode, "Lamp", -1},     {2, eMesh, "Mesh0", 0},  {3, eMesh, "Mesh2", 2},
            {4, eMaterial, "Stone", 0}, {3, eMaterial, "Stone", 0}, {1, eNode, "Lamp", -1},  {2, eMesh, "Mesh1", 1},
            {3, eMaterial, "Glass", 1}, {1, eLight, "Lamp", 0},     {1, eLight, "Lamp2", 1}, {1, eCamera, "Camera", 0},
        };
        EXPECT_EQ(expected, tree_test::DumpTree(m_pTree));
        EXPECT_EQ("Mesh2", std::string(m_pTree->GetItemForObject(2)->getText().text()));
        // Node 3 is Lamp. Its placeholder rows are not found by node number; the lookup answers
        // null for a node that is no mesh.
        EXPECT_EQ(nullptr, m_pTree->GetItemForObject(3));

        // Further passes change nothing.
        UpdatePass(m_pTree);
        EXPECT_EQ(expected, tree_test::DumpTree(m_pTree));

        // Closed: empty; the next pass rebuilds the same tree.
        m_pTree->ClearAll();
        EXPECT_TRUE(tree_test::DumpTree(m_pTree).empty());
        UpdatePass(m_pTree);
        EXPECT_EQ(expected, tree_test::DumpTree(m_pTree));
    }

    TEST_F(SceneTree, FewerLightsRelabelTheSurvivor)
    {
        Show();
        OpenFixture({{"A", EMEKLightPoint}, {"B", EMEKLightPoint}, {"C", EMEKLightPoint}}, "three.mek");
        UpdatePass(m_pTree);
        // Without three items at the start, the single light found at the end would not show that
        // two were removed.
        ASSERT_EQ(3u, m_pTree->GetNumberOfType(CTreeItem::eLight));

        // Another scene with one light under the same items: the change code raises the lights.
        OpenFixture({{"Solo", EMEKLightPoint}}, "one.mek");
        m_pController->HandleUpdate(CScene::eUpdateLight);
        UpdatePass(m_pTree);
        // The camera is kept in the filter to show that removing two lights leaves the row behind
        // them in place. Rows 0 to 2 for A, B and C shrink to row 0, now labelled Solo.
        std::vector<STreeRow> lights;
        for (const STreeRow &r : tree_test::DumpTree(m_pTree))
            if (r.nType == eLight || r.nType == eCamera)
                lights.push_back(r);
        EXPECT_EQ((std::vector<STreeRow>{{1, eLight, "Solo", 0}, {1, eCamera, "Camera", 0}}), lights);
    }

    TEST_F(SceneTree, MaterialChildFollowsTheAssignment)
    {
        Show();
        CScene *pScene = OpenFixture(kTwoLights);
        UpdatePass(m_pTree);
        // This pointer is used after two kinds of material change, so a pass has to keep the mesh
        // item and alter only its child. Rebuilding the tree would leave the pointer dangling.
        CTreeItem *pMesh1 = m_pTree->GetItemForObject(1);

        // Material -1 means none: the child item goes away instead of staying with an old or empty
        // label.
        pScene->SetObjectMaterial(1, -1);
        UpdatePass(m_pTree);
        EXPECT_TRUE(tree_test::DumpChildren(pMesh1).empty());

        pScene->SetObjectMaterial(1, 0);
        UpdatePass(m_pTree);
        // DumpChildren counts depth from the given item, so Stone has depth 0 here, where the full
        // listing shows Mesh1's material at depth 3.
        EXPECT_EQ((std::vector<STreeRow>{{0, eMaterial, "Stone", 0}}), tree_test::DumpChildren(pMesh1));

        // A renamed material relabels its items.
        pScene->SetMaterialName(0, "Granite");
        UpdatePass(m_pTree);
        EXPECT_EQ((std::vector<STreeRow>{{0, eMaterial, "Granite", 0}}), tree_test::DumpChildren(pMesh1));
    }

    TEST_F(SceneTree, CurrentItemFollowsTheSelectedNode)
    {
        Show();
        OpenFixture(kTwoLights);
        CTovanData *pSettings = m_pController->GetTovanData();
        // The selection is set in the settings, not by a click, so the pass has to carry it to the
        // tree.
        pSettings->SetSelectedNode(2);
        UpdatePass(m_pTree);
        EXPECT_EQ(m_pTree->GetItemForObject(2), m_pTree->getCurrentItem());
        EXPECT_TRUE(m_pTree->GetItemForObject(2)->isSelected());

        pSettings->SetSelectedNode(-1);
        UpdatePass(m_pTree);
        // With no node selected the root becomes current, so the current item is not null and its
        // text can be read.
        EXPECT_EQ(std::string("Scene"), m_pTree->getCurrentItem()->getText().text());
    }

    TEST_F(SceneTree, ClicksSelectShowZoomAndOpen)
    {
        OpenFixture(kTwoLights);
        Show();
        UpdatePass(m_pTree);
        CTovanData *pSettings = m_pController->GetTovanData();

        // Left press: a mesh selects its node, the root deselects.
        ClickItem(m_pTree, SEL_LEFTBUTTONPRESS, m_pTree->GetItemForObject(1));
        EXPECT_EQ(1, pSettings->GetSelectedNode());
        ClickItem(m_pTree, SEL_LEFTBUTTONPRESS, tree_test::FindItem(m_pTree, "Scene"));
        EXPECT_EQ(-1, pSettings->GetSelectedNode());
        // Empty space below the items changes nothing.
        pSettings->SetSelectedNode(2);
        // Node 2 was set just before because the click on the root left -1: only with another
        // value can "changes nothing" be told from "deselects".
        FXEvent ev{};
        ev.win_x = 5;
        // Two pixels above the lower edge. This is empty space only while the rows end higher up,
        // so a longer fixture or a smaller window would turn it into a click on an item.
        ev.win_y = m_pTree->getHeight() - 2;
        m_pTree->handle(m_pTree, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
        EXPECT_EQ(2, pSettings->GetSelectedNode());

        // Right press on a mesh: selection and the menu over the tree; on another item: deselect, no menu.
        ClickItem(m_pTree, SEL_RIGHTBUTTONPRESS, m_pTree->GetItemForObject(0));
        EXPECT_EQ(0, pSettings->GetSelectedNode());
        EXPECT_EQ(m_pTree->GetItemForObject(0), m_pTree->getCurrentItem());
        // Lamp2 labels one item, whereas Lamp labels three: two placeholders and the light.
        CTreeItem *pLight = tree_test::FindItem(m_pTree, "Lamp2");
        ClickItem(m_pTree, SEL_RIGHTBUTTONPRESS, pLight);
        EXPECT_EQ(-1, pSettings->GetSelectedNode());
        // Current item and selected node part ways here: the light becomes current although the
        // selected node is -1.
        EXPECT_EQ(pLight, m_pTree->getCurrentItem());

        // Clicks on a light, a camera, a material show it in the container tree; a mesh does not.
        for (const char *psz : {"Lamp2", "Camera", "Glass", "Mesh1"})
            m_pTree->handle(m_pTree, FXSEL(SEL_CLICKED, 0), tree_test::FindItem(m_pTree, psz));

        // Double clicks: a mesh zooms and opens the data viewer; a camera becomes current; the root only
        // collapses.
        m_pTree->handle(m_pTree, FXSEL(SEL_DOUBLECLICKED, 0), m_pTree->GetItemForObject(1));
        m_pTree->handle(m_pTree, FXSEL(SEL_DOUBLECLICKED, 0), tree_test::FindItem(m_pTree, "Camera"));
        // The number is the camera's index among the cameras, 0, and not its node number, 5.
        EXPECT_EQ(0, m_pController->m_Panel.m_sCamera.nIndex);
        CTreeItem *pRoot = tree_test::FindItem(m_pTree, "Scene");
        m_pTree->handle(m_pTree, FXSEL(SEL_DOUBLECLICKED, 0), pRoot);
        EXPECT_FALSE(pRoot->isExpanded());

        // One comparison at the end also proves what did not happen: no second menu for the light,
        // no "show Mesh1", and no call from the left presses or from the double clicks on the
        // camera and the root.
        EXPECT_EQ((std::vector<std::string>{"menu tree", "show Lamp2", "show Camera", "show Glass", "zoom", "data"}),
                  m_vCalls);
    }

    TEST(SceneTreeParents, ChainsStopAtInvalidIndicesAndCycles)
    {
        struct Case
        {
            const char *pszName;
            std::vector<int> vParents; // by node
            // A parent with an item ends the walk, and the node is attached to it. A parent
            // without one becomes a placeholder and the walk goes on.
            std::vector<bool> vHasItem;
            unsigned nNode;
            // -1 stands for the root, which is also the answer for a parent number past the node
            // count and for a loop.
            int nAttach;
            // Listed from the top of the tree down, the reverse of the walk: with parents {2, -1,
            // 1} node 0 reaches 2 and then 1, and the result is {1, 2}. A loop such as 0, 1, 2, 1
            // gives up the helpers already met and leaves the list empty.
            std::vector<unsigned> vPlaceholders;
        } cases[] = {
            {"root", {-1, -1}, {true, true}, 1, -1, {}},
            {"object parent", {-1, 0}, {true, true}, 1, 0, {}},
            {"two helpers", {2, -1, 1}, {true, false, false}, 0, -1, {1, 2}},
            {"helpers up to an object", {2, 3, 1, -1}, {true, false, false, true}, 0, 3, {1, 2}},
            {"past the node count", {5, -1}, {true, true}, 0, -1, {}},
            {"helper past the count", {1, 9}, {true, false}, 0, -1, {1}},
            {"cycle", {1, 2, 1}, {true, false, false}, 0, -1, {}},
            {"self", {0}, {false}, 0, -1, {}},
        };
        for (const Case &c : cases)
        {
            // Both callbacks index their vectors unchecked, so a number has to be tested against
            // the count before they are asked: parent 5 of two nodes must not be looked up. The
            // second one denies an item to the node being placed, so a chain that returns to it
            // cannot attach it to itself.
            const SParentChain chain = FindParentChain(
                c.nNode, unsigned(c.vParents.size()), [&c](unsigned n) { return c.vParents[n]; },
                [&c](unsigned n) { return n != c.nNode && c.vHasItem[n]; });
            EXPECT_EQ(c.nAttach, chain.nAttachObject) << c.pszName;
            EXPECT_EQ(c.vPlaceholders, chain.vPlaceholders) << c.pszName;
        }
    }

    TEST_F(SceneTree, ParentLinksThatAreNoTreeNeverRecurse)
    {
        // The reader refuses such links, so they are set on the open scene's model (nodes: 0 Mesh0, 1 Mesh1,
        // 2 Mesh2, 3 Lamp, 4 Lamp2, 5 Camera). A node whose chain of parents loops hangs under the root, with no
        // placeholders; the others keep their places.
        const STreeRow kLights[] = {{1, eLight, "Lamp", 0}, {1, eLight, "Lamp2", 1}, {1, eCamera, "Camera", 0}};
        const struct
        {
            const char *pszName;
            std::vector<std::pair<unsigned, int>> vParents; // node, new parent
            std::vector<STreeRow> vObjects;                 // the rows before the lights
        } cases[] = {
            {"light nodes that parent each other",
             {{3, 4}, {4, 3}},
             {{0, eGroup, "Scene", 0},
              {1, eMesh, "Mesh0", 0},
              {2, eMesh, "Mesh2", 2},
              {3, eMaterial, "Stone", 0},
              {2, eMaterial, "Stone", 0},
              {1, eMesh, "Mesh1", 1},
              {2, eMaterial, "Glass", 1}}},
            {"mesh nodes that parent each other",
             {{0, 2}},
             {{0, eGroup, "Scene", 0},
              {1, eMesh, "Mesh0", 0},
              {2, eMesh, "Mesh2", 2},
              {3, eMaterial, "Stone", 0},
              {2, eMaterial, "Stone", 0},
              {1, eNode, "Lamp", -1},
              {2, eMesh, "Mesh1", 1},
              {3, eMaterial, "Glass", 1}}},
            {"a node its own parent",
             {{1, 1}},
             {{0, eGroup, "Scene", 0},
              {1, eNode, "Lamp", -1},
              {2, eMesh, "Mesh0", 0},
              {3, eMesh, "Mesh2", 2},
              {4, eMaterial, "Stone", 0},
              {3, eMaterial, "Stone", 0},
              {1, eMesh, "Mesh1", 1},
              {2, eMaterial, "Glass", 1}}},
        };
        Show();
        for (const auto &c : cases)
        {
            SCOPED_TRACE(c.pszName);
            // The cases share one panel, so the items of the case before are dropped before its
            // scene is replaced.
            m_pTree->ClearAll();
            CScene *pScene = OpenFixture(kTwoLights);
            CYOLTModelMEK &model = CSceneTestAccess::Model(*pScene);
            // The loop below writes to psNodes by fixed node numbers without a check, so a smaller
            // fixture has to stop the test here.
            ASSERT_EQ(6u, model.nNodes);
            // The links have to change before the pass that builds the items. With 3 and 4 as each
            // other's parents, Mesh0 runs from 3 to 4 and back to 3, and so lands at depth 1
            // without a Lamp row; Mesh2 still finds Mesh0 as its parent.
            for (const auto &link : c.vParents)
                model.psNodes[link.first].nParent = link.second;
            UpdatePass(m_pTree);
            std::vector<STreeRow> expected = c.vObjects;
            expected.insert(expected.end(), std::begin(kLights), std::end(kLights));
            EXPECT_EQ(expected, tree_test::DumpTree(m_pTree));
        }
    }
}
