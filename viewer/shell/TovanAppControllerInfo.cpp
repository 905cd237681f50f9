// The controller's information windows (semantics, model-file summary, object data) and the connection of the
// tree panels' actions.
#include "TovanAppController.h"

#include "ContainerTreePanel.h"
#include "MekInfoDialog.h"
#include "ObjectDataViewer.h"
#include "SceneDialogs.h"
#include "SceneTreePanel.h"
#include "TovanWindow.h"
#include "SemanticInfoDialog.h"
#include "TovanIcons.h"

namespace
{
    // Title-bar icons of the windows.
    constexpr int kMekInfoIcon = 3, kObjectDataIcon = 4;

    // Gives null while the icon table is not loaded, so the windows are then built without an icon
    // instead of indexing a null table.
    FXIcon *TitlebarIcon(int n)
    {
        return TovanIcons::ppIconTitlebarBack ? TovanIcons::ppIconTitlebarBack[n] : nullptr;
    }
}

void CTovanAppController::OpenSemanticInfoDialog()
{
    // One window at a time: a set field means it is already open, so it only gets the focus.
    if (m_pSemanticInfoDialog)
    {
        static_cast<FXTopWindow *>(m_pSemanticInfoDialog)->setFocus();
        return;
    }
    auto *pDialog = new CSemanticInfoDialog(m_pApp, this, ID_SEMANTIC_INFO);
    m_pSemanticInfoDialog = pDialog;
    pDialog->create();
}

void CTovanAppController::OpenMekInfoDialog()
{
    // Checked before the scene, so a window that is already open is brought forward whether or not
    // a scene is loaded.
    if (m_pMekInfoDialog)
    {
        static_cast<FXTopWindow *>(m_pMekInfoDialog)->setFocus();
        return;
    }
    // The dialog is built on the scene, so without one no window opens and the field stays null.
    if (!m_pScene)
        return;
    auto *pDialog = new CMekInfoDialog(m_pApp, this, ID_MEK_INFO, m_pScene, TitlebarIcon(kMekInfoIcon));
    m_pMekInfoDialog = pDialog;
    pDialog->create();
}

// Ignores its three arguments, which lets the scene tree's hook call it directly with null values
// as well as through a message.
long CTovanAppController::onCmdObjectDataViewerCreate(FXObject *, FXSelector, void *)
{
    // A negative selection is no object: Create opens no window for it.
    const int nSelected = m_pTovanData->GetSelectedNode();
    // Tested before the cast: as a 32-bit unsigned value, -1 would become 4294967295 and pass for
    // a huge object number.
    if (nSelected >= 0)
        CObjectDataViewer::Create(m_pApp, this, ID_OBJECT_DATA_VIEWER, m_pScene, unsigned(nSelected),
                                  TitlebarIcon(kObjectDataIcon));
    return 1;
}

void CTovanAppController::SetContainterTreeCurrentItem(CTreeItem *pItem)
{
    // The field may be null or hold another kind of panel; the cast then gives null and the
    // request is dropped.
    if (auto *pTree = dynamic_cast<CContainerTreePanel *>(m_pContainerTreePanel))
        pTree->SetItemToCurrent(pItem);
}

// Both panels must exist. The hooks capture the controller itself, so it has to outlive their use.
// They read the scene and the main panel when they are called, not now, so they keep working after
// another model replaces both.
void CTovanAppController::ConnectTreePanels(CSceneTreePanel *pSceneTree, CContainerTreePanel *pContainerTree)
{
    STreePanelHooks &scene = pSceneTree->Hooks();
    scene.showInContainerTree = [this](CTreeItem *pItem) { SetContainterTreeCurrentItem(pItem); };
    scene.openObjectDataViewer = [this]() { onCmdObjectDataViewerCreate(nullptr, 0, nullptr); };
    scene.zoomSelected = [this]()
    {
        if (m_pMainScenePanel)
            m_pMainScenePanel->ZoomSelected();
    };

    STreePanelHooks &container = pContainerTree->Hooks();
    // The three lists are filled in place through the references; without a main panel they stay
    // as the caller passed them.
    container.effectDetails = [this](unsigned nMaterial, std::vector<FXString> &vVertex,
                                     std::vector<FXString> &vFragment, std::vector<FXString> &vTextures)
    {
        if (m_pMainScenePanel)
            m_pMainScenePanel->GetShaderEffectDetails(nMaterial, &vVertex, &vFragment, &vTextures);
    };
    container.deleteMaterial = [this](CTreeItem *pItem) { DeleteMaterial(pItem); };
    container.openInEditor = [this](const FXString &sPath, int nType) { OpenInEditor(sPath, nType); };
    container.openInTextureTool = [this](const FXString &sPath) { OpenInYOLMipsmith(sPath); };
    // The scene test in this and the next two hooks covers the time between closing one model and
    // opening the next, when m_pScene is null.
    container.lightDialog = [this](int n)
    {
        if (m_pScene)
            SceneDialogs::EditLight(m_pMainWindow, m_pScene, m_pOutputController, n);
    };
    container.cameraDialog = [this](int n)
    {
        if (m_pScene)
            SceneDialogs::EditCamera(m_pMainWindow, m_pScene, m_pOutputController, n);
    };
    container.materialDialog = [this](int n)
    {
        if (m_pScene)
            SceneDialogs::EditMaterial(m_pMainWindow, m_pScene, m_pOutputController, n);
    };
    scene.rightClickMenu = [this](FXObject *pOwner)
    {
        // An owner that is null or no window leaves the cast null, and the main window then stands
        // in for it.
        auto *pWindow = dynamic_cast<FXWindow *>(pOwner);
        RightClickMenu(pWindow ? pWindow : static_cast<FXWindow *>(m_pMainWindow));
    };
}
