// The controller's information windows (semantics, model-file summary, object data) and the connection of the
// tree panels' actions.
#include "TovanAppController.h"

#include "ContainerTreePanel.h"
#include "MekInfoDialog.h"
#include "ObjectDataViewer.h"
#include "SceneTreePanel.h"
#include "SemanticInfoDialog.h"
#include "TovanIcons.h"

namespace
{
    // Title-bar icons of the windows.
    constexpr int kMekInfoIcon = 3, kObjectDataIcon = 4;

    FXIcon *TitlebarIcon(int n)
    {
        return TovanIcons::ppIconTitlebarBack ? TovanIcons::ppIconTitlebarBack[n] : nullptr;
    }
}

void CTovanAppController::OpenSemanticInfoDialog()
{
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
    if (m_pMekInfoDialog)
    {
        static_cast<FXTopWindow *>(m_pMekInfoDialog)->setFocus();
        return;
    }
    if (!m_pScene)
        return;
    auto *pDialog = new CMekInfoDialog(m_pApp, this, ID_MEK_INFO, m_pScene, TitlebarIcon(kMekInfoIcon));
    m_pMekInfoDialog = pDialog;
    pDialog->create();
}

long CTovanAppController::onCmdObjectDataViewerCreate(FXObject *, FXSelector, void *)
{
    // A negative selection is no object: Create opens no window for it.
    const int nSelected = m_pTovanData->GetSelectedNode();
    if (nSelected >= 0)
        CObjectDataViewer::Create(m_pApp, this, ID_OBJECT_DATA_VIEWER, m_pScene, unsigned(nSelected),
                                  TitlebarIcon(kObjectDataIcon));
    return 1;
}

void CTovanAppController::SetContainterTreeCurrentItem(CTreeItem *pItem)
{
    if (auto *pTree = dynamic_cast<CContainerTreePanel *>(m_pContainerTreePanel))
        pTree->SetItemToCurrent(pItem);
}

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
    container.effectDetails = [this](unsigned nMaterial, std::vector<FXString> &vVertex,
                                     std::vector<FXString> &vFragment, std::vector<FXString> &vTextures)
    {
        if (m_pMainScenePanel)
            m_pMainScenePanel->GetShaderEffectDetails(nMaterial, &vVertex, &vFragment, &vTextures);
    };
    container.deleteMaterial = [this](CTreeItem *pItem)
    {
        if (!m_pScene)
            return;
        SetStatus("Deleting Material ... ");
        CWaitCursorScope wait(this);
        m_pScene->DeleteMaterial(unsigned(pItem->GetNumber()));
        SetStatus("Ready.");
    };
    // The context menu, the editor, the texture tool and the light, camera and material dialogs are connected
    // by their own parts of the shell.
}
