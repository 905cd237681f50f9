// Fixtures of the tree panel and information window tests: a tree dumped as (depth, type, label, number) rows,
// a controller that serves one scene and passes the change codes to the panels, a window that holds the
// panels, and the model files the tests open.
#pragma once

#include "FOXTestApp.h"
#include "OutputController.h"
#include "Scene.h"
#include "ViewerTestSupport.h"
#include "YOLTestScratch.h"

#include <fx.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class CTreeItem;

namespace tree_test
{
    // One item of a tree in depth-first order; depth 0 is the top level.
    struct STreeRow
    {
        int nDepth;
        int nType;
        std::string sLabel;
        int nNumber;
        bool operator==(const STreeRow &o) const
        {
            return nDepth == o.nDepth && nType == o.nType && sLabel == o.sLabel && nNumber == o.nNumber;
        }
    };
    std::ostream &operator<<(std::ostream &s, const STreeRow &r);
    // Every item of the tree (collapsed branches included); every item must be a CTreeItem.
    std::vector<STreeRow> DumpTree(const FXTreeList *pTree);
    // The direct children of an item as rows (depth 0).
    std::vector<STreeRow> DumpChildren(const FXTreeItem *pItem);
    // The first item with that label (depth first), or null.
    CTreeItem *FindItem(const FXTreeList *pTree, const std::string &sLabel);

    // A controller that serves the scene the test sets and sends every change code to the registered windows
    // as SEL_UPDATE, as the shell's controller does.
    class CSceneController : public viewer_test::CRecordingController
    {
    public:
        explicit CSceneController(FXApp *pApp) : m_pApp(pApp) {}
        CScene *GetScene() override { return m_pScene; }
        FX::FXApp *GetApp() override { return m_pApp; }
        void HandleUpdate(CScene::eUpdateType eUpdate) override;

        std::vector<FXObject *> m_vReceivers;
        CScene *m_pScene = nullptr;

    private:
        FXApp *m_pApp;
    };

    // An output controller that records its task-list lines.
    class CRecordingOutput : public COutputControllerNull
    {
    public:
        void TaskListAddItem(FX::FXString sText, TaskListType::EType eKind) override
        {
            m_vLines.push_back(std::to_string(int(eKind)) + ":" + sText.text());
        }
        std::vector<std::string> m_vLines;
    };

    // Base of the panel tests: the viewer's icons, a shown main window to put panels in, the controller, and
    // opening a model file as the shell does (the settings get the path, the scene is completed).
    class CTreeTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Opens the model file as the controller's scene (replacing any scene; no codes are sent).
        CScene *Open(const std::string &sPath);
        // Creates the window with its panels and settles.
        void Show();
        // One toolkit update pass of the window.
        void UpdatePass(FXWindow *pWindow) { pWindow->handle(pWindow, FXSEL(SEL_UPDATE, 0), nullptr); }
        // Expands the item's parents and sends a mouse event of that type on the item's label.
        void ClickItem(FXTreeList *pTree, FXSelector nType, CTreeItem *pItem, int nClicks = 1);

        yol_test::CScratchDir m_Dir;
        std::unique_ptr<CSceneController> m_pController;
        std::unique_ptr<CScene> m_pScene;
        FXMainWindow *m_pWindow = nullptr;
    };

    // The hierarchy fixture: mesh nodes "Mesh0" and "Mesh1" under the first light's node, "Mesh2" under
    // Mesh0, one light node per entry of vLights (name, type), then the camera "Camera". A cube mesh;
    // materials "Stone" (texture "rock.png") and "Glass" (effect file "water.gobo", effect "Water", custom
    // blending SRC_ALPHA / ONE_MINUS_SRC_ALPHA); Mesh0 and Mesh2 use Stone, Mesh1 Glass. Spot lights have
    // attenuations 1, 0.5, 0.25 and falloff 0.7, 2.
    struct SLightSpec
    {
        const char *pszName;
        EMEKLight eType;
    };
    void WriteHierarchyFixture(const std::string &sPath, const std::vector<SLightSpec> &vLights, int nCoordSystem = 2);
}
