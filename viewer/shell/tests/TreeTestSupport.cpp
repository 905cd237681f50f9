// Fixtures of the tree panel and information window tests.
#include "TreeTestSupport.h"

#include "TovanIcons.h"
#include "TreeItem.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tree_test
{
    // GoogleTest finds this operator through the namespace of STreeRow and prints rows with it
    // when a comparison fails, for example {1, 4, "Stone", 0}.
    std::ostream &operator<<(std::ostream &s, const STreeRow &r)
    {
        return s << "{" << r.nDepth << ", " << r.nType << ", \"" << r.sLabel << "\", " << r.nNumber << "}";
    }

    std::vector<STreeRow> DumpTree(const FXTreeList *pTree)
    {
        std::vector<STreeRow> v;
        // getBelow goes to the first child, else to the next sibling, else to the next sibling of
        // the nearest parent that has one. It ignores the expanded state, which is why collapsed
        // branches are included.
        for (const FXTreeItem *p = pTree->getFirstItem(); p; p = p->getBelow())
        {
            int nDepth = 0;
            // Depth is counted by climbing to the top, so an item without a parent gets 0 and its
            // grandchild gets 2.
            for (const FXTreeItem *q = p->getParent(); q; q = q->getParent())
                ++nDepth;
            // The cast is unchecked, so a plain FXTreeItem in the tree would be undefined
            // behaviour here.
            const auto *pItem = static_cast<const CTreeItem *>(p);
            v.push_back({nDepth, int(pItem->GetType()), p->getText().text(), pItem->GetNumber()});
        }
        return v;
    }

    std::vector<STreeRow> DumpChildren(const FXTreeItem *pItem)
    {
        std::vector<STreeRow> v;
        // getNext stays among siblings, so grandchildren are left out.
        for (const FXTreeItem *p = pItem->getFirst(); p; p = p->getNext())
        {
            const auto *pChild = static_cast<const CTreeItem *>(p);
            v.push_back({0, int(pChild->GetType()), p->getText().text(), pChild->GetNumber()});
        }
        return v;
    }

    CTreeItem *FindItem(const FXTreeList *pTree, const std::string &sLabel)
    {
        for (FXTreeItem *p = pTree->getFirstItem(); p; p = p->getBelow())
            if (sLabel == p->getText().text())
                return static_cast<CTreeItem *>(p);
        return nullptr;
    }

    void CSceneController::HandleUpdate(CScene::eUpdateType eUpdate)
    {
        // The base class handles the code before the windows do. Each receiver then gets the code
        // as the id half of the selector, with null sender and data, so its handler must not rely
        // on either.
        CRecordingController::HandleUpdate(eUpdate);
        for (FXObject *p : m_vReceivers)
            p->handle(nullptr, FXSEL(SEL_UPDATE, FXSelector(eUpdate)), nullptr);
    }

    void CTreeTest::SetUp()
    {
        fox_test::CAppTest::SetUp();
        if (IsSkipped())
            return;
        TovanIcons::Init(m_pApp);
        m_pController.reset(new CSceneController(m_pApp));
        m_pWindow = new FXMainWindow(m_pApp, "trees", nullptr, nullptr, DECOR_ALL, 0, 0, 400, 700);
    }

    void CTreeTest::TearDown()
    {
        // Without an application SetUp built nothing, and Settle below would have nothing to run
        // on.
        if (!m_pApp)
            return;
        // The window goes first because it owns the panels, which may still reach the controller,
        // the scene and the icons while they are destroyed.
        delete m_pWindow;
        m_pWindow = nullptr;
        if (m_pController)
            m_pController->m_pScene = nullptr;
        m_pScene.reset();
        m_pController.reset();
        // Destroy leaves this pointer null, so a test that has already freed the icons does not
        // free them twice.
        if (TovanIcons::ppIcon16only)
            TovanIcons::Destroy();
        fox_test::Settle(m_pApp);
    }

    CScene *CTreeTest::Open(const std::string &sPath)
    {
        // The controller holds a raw pointer, so it is cleared before the old scene is freed.
        // reset() builds the new scene first and deletes the old one after, and GetScene returns
        // null during both.
        m_pController->m_pScene = nullptr;
        m_pScene.reset(new CScene(m_pController.get(), sPath.c_str()));
        m_pController->GetTovanData()->SetMekFilename(sPath.c_str(), false);
        m_pScene->Load();
        // Codes recorded while loading are dropped, so a test sees only those its own actions
        // cause. The scene is handed to the controller last, when it is fully loaded.
        m_pController->TakeCodes();
        m_pController->m_pScene = m_pScene.get();
        return m_pScene.get();
    }

    void CTreeTest::Show()
    {
        m_pWindow->create();
        m_pWindow->show(PLACEMENT_SCREEN);
        fox_test::Settle(m_pApp);
    }

    void CTreeTest::ClickItem(FXTreeList *pTree, FXSelector nType, CTreeItem *pItem, int nClicks)
    {
        for (FXTreeItem *p = pItem->getParent(); p; p = p->getParent())
            pTree->expandTree(p, false);
        // Expanding only marks the layout as stale. Running it now gives the items their final
        // positions before the scan.
        pTree->layout();
        FXEvent ev{};
        ev.type = nType;
        ev.code = nType == SEL_RIGHTBUTTONPRESS ? RIGHTBUTTON : LEFTBUTTON;
        ev.click_count = nClicks;
        // A negative x means that the label has not been found yet, and the outer loop and the
        // final check both test it.
        ev.win_x = -1;
        // The scan tries each row at every fourth column. A hit code of 2 means the item's text,
        // as opposed to its icon or its expand box. The break leaves only the inner loop; the
        // outer one then stops because win_x is no longer negative.
        for (FXint y = 0; y < pTree->getHeight() && ev.win_x < 0; ++y)
            for (FXint x = 0; x < pTree->getWidth(); x += 4)
                if (pTree->getItemAt(x, y) == pItem && pTree->hitItem(pItem, x, y) == 2)
                {
                    ev.win_x = x;
                    ev.win_y = y;
                    break;
                }
        // A failed ASSERT returns from this function before the event is sent, but the calling
        // test goes on.
        ASSERT_GE(ev.win_x, 0) << "the item is not on screen";
        pTree->handle(pTree, FXSEL(nType, 0), &ev);
    }

    void WriteHierarchyFixture(const std::string &sPath, const std::vector<SLightSpec> &vLights, int nCoordSystem)
    {
        using namespace viewer_test;
        CYOLTModelMEK model;
        const uint32_t nLights = uint32_t(vLights.size());
        // Nodes are laid out as three meshes, then the lights, then the camera. With two lights
        // these are nodes 3 and 4, the camera is node 5 and the total is 6.
        const uint32_t nFirstLight = 3, nCamera = nFirstLight + nLights;
        AllocateScene(model, 1, 3, nLights, 1, nCamera + 1);
        SetMesh(model.psMeshes[0], kCubePositions, kCubeFaces);
        // Without lights there is no node to hang from, so Mesh0 and Mesh1 become top-level nodes
        // with parent -1.
        const int32_t nLampNode = nLights > 0 ? int32_t(nFirstLight) : -1;
        SetNode(model.psNodes[0], "Mesh0", 0, 0, nLampNode);
        SetNode(model.psNodes[1], "Mesh1", 0, 1, nLampNode);
        SetNode(model.psNodes[2], "Mesh2", 0, 0, 0);
        for (uint32_t i = 0; i < nLights; ++i)
        {
            SetNode(model.psNodes[nFirstLight + i], vLights[i].pszName, int32_t(i), -1, -1, {0, 100, 0});
            SMEKLight &l = model.psLights[i];
            l.afColour[0] = l.afColour[1] = l.afColour[2] = 1.0f;
            // The type is the only light setting that varies between entries. The falloff values
            // are written for each light, whatever its type.
            l.eLightType = vLights[i].eType;
            l.fConstantAttenuation = 1.0f;
            l.fLinearAttenuation = 0.5f;
            l.fQuadraticAttenuation = 0.25f;
            l.fFalloffAngle = 0.7f;
            l.fFalloffExponent = 2.0f;
        }
        SetNode(model.psNodes[nCamera], "Camera", 0, -1, -1, {0, 0, 50});
        SMEKCamera &camera = model.psCameras[0];
        camera.fFov = 0.8f;
        camera.fNearPlane = 1.0f;
        camera.fFarPlane = 1000.0f;

        model.nTextures = 1;
        SafeAlloc(model.psTextures, 1);
        model.psTextures[0].pszFile = Text("rock.png");
        SetStoneAndGlassMaterials(model);
        // InitImpl runs after the meshes, nodes, texture and materials are filled in, and before
        // the model is written.
        model.InitImpl();
        ASSERT_TRUE(WriteModel(model, sPath, nCoordSystem));
    }
}
