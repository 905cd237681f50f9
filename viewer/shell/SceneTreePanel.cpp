// The scene tree panel: refresh from the scene on every update pass, selection mirroring and clicks.
#include "SceneTreePanel.h"

#include "Scene.h"
#include "SceneTreeParents.h"
#include "TovanController.h"
#include "TovanData.h"
#include "TovanIcons.h"

// The tree follows the scene by polling. The four update messages with an id only raise flags,
// while the plain update pass reads them, brings the items in line with the scene and then mirrors
// the selection. Clicks go the other way: they store the selected node in the settings, where the
// next pass finds it. The tables hold plain pointers to items that the tree owns, so they must be
// emptied whenever the items are deleted.
FXDEFMAP(CSceneTreePanel)
CSceneTreePanelMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, CSceneTreePanel::onUpdate),
    FXMAPFUNC(SEL_UPDATE, CScene::eUpdateMaterial, CSceneTreePanel::onUpdMaterial),
    FXMAPFUNC(SEL_UPDATE, CScene::eUpdateLight, CSceneTreePanel::onUpdLight),
    FXMAPFUNC(SEL_UPDATE, CScene::eUpdateCamera, CSceneTreePanel::onUpdCamera),
    FXMAPFUNC(SEL_UPDATE, CScene::eUpdateReload, CSceneTreePanel::onUpdLoad),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, CSceneTreePanel::onLClickPress),
    FXMAPFUNC(SEL_CLICKED, 0, CSceneTreePanel::onClicked),
    FXMAPFUNC(SEL_DOUBLECLICKED, 0, CSceneTreePanel::onDoubleClick),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, CSceneTreePanel::onRClickPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, CSceneTreePanel::onRClickRelease),
};

FXIMPLEMENT(CSceneTreePanel, CTovanTreeList, CSceneTreePanelMap, ARRAYNUMBER(CSceneTreePanelMap))

namespace
{
    // Null while the icon set does not exist; the items are then created without an icon.
    FXIcon *TreeIcon(TovanIcons::ETreeIcon e)
    {
        return TovanIcons::ppIcon16only ? TovanIcons::ppIcon16only[e] : nullptr;
    }
}

// FXIMPLEMENT creates objects through the default constructor, so the class needs one.
CSceneTreePanel::CSceneTreePanel() = default;

CSceneTreePanel::CSceneTreePanel(FXComposite *pParent, FXObject *pTarget, FXSelector sel, TovanController *pController,
                                 FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : CTovanTreeList(pParent, pTarget, sel, pController, opts, x, y, w, h)
{
}

void CSceneTreePanel::ClearAll()
{
    clearItems(false);
    Forget();
}

// Drops the pointers without deleting any item, so call it only when the tree's items are already
// gone. Raising all flags makes the next pass with a scene fill the tree from scratch.
void CSceneTreePanel::Forget()
{
    m_pRoot = nullptr;
    m_vObjectItems.clear();
    m_vMaterialItems.clear();
    m_vLights.clear();
    m_vCameras.clear();
    m_bObjects = m_bLights = m_bCameras = m_bMaterials = true;
}

CTreeItem *CSceneTreePanel::GetItemForObject(unsigned nObject) const
{
    // Null means that the object has no item yet, whether its number lies beyond the table or its
    // slot is empty. UpdateObjects and ParentItem rely on this.
    return nObject < m_vObjectItems.size() ? m_vObjectItems[nObject] : nullptr;
}

long CSceneTreePanel::onUpdate(FXObject *pSender, FXSelector sel, void *pData)
{
    FXTreeList::onUpdate(pSender, sel, pData);
    CScene *pScene = GetScene();
    if (!pScene)
    {
        ClearAll();
        return 1;
    }
    // Emptied from outside (clearItems): the tables went with the items.
    if (!getFirstItem() && m_pRoot)
        Forget();
    if (!m_pRoot)
    {
        m_pRoot = new CTreeItem(CTreeItem::eGroup, "Scene", 0, TreeIcon(TovanIcons::eInternet));
        appendItem(nullptr, m_pRoot, false);
        expandTree(m_pRoot, false);
    }
    // Objects come before materials, because a material item hangs below its object's item. Lights
    // come before cameras, so that on a first fill the lights are appended above them.
    if (m_bObjects)
        UpdateObjects();
    if (m_bLights)
        UpdateLights();
    if (m_bCameras)
        UpdateCameras();
    if (m_bMaterials)
        UpdateMaterials();
    // Runs last, so that a selected object whose item was made in this very pass is found.
    SetSelected();
    return 1;
}

long CSceneTreePanel::onUpdMaterial(FXObject *, FXSelector, void *)
{
    m_bMaterials = true;
    return 1;
}

long CSceneTreePanel::onUpdLight(FXObject *, FXSelector, void *)
{
    m_bLights = true;
    return 1;
}

long CSceneTreePanel::onUpdCamera(FXObject *, FXSelector, void *)
{
    m_bCameras = true;
    return 1;
}

long CSceneTreePanel::onUpdLoad(FXObject *, FXSelector, void *)
{
    m_bObjects = true;
    return 1;
}

void CSceneTreePanel::UpdateObjects()
{
    CScene *pScene = GetScene();
    for (unsigned i = 0; i < pScene->NumberOfObjects(); ++i)
    {
        // An object that already has an item keeps it, so repeated passes only add items for new
        // objects.
        if (GetItemForObject(i))
            continue;
        auto *pItem = new CTreeItem(CTreeItem::eMesh, pScene->GetNodeName(i), i, TreeIcon(TovanIcons::eTrojan));
        appendItem(ParentItem(i), pItem, false);
        // Both tables grow together, so UpdateMaterials can use the number of any object that has
        // an item as an index into m_vMaterialItems.
        if (m_vObjectItems.size() <= i)
        {
            m_vObjectItems.resize(i + 1, nullptr);
            m_vMaterialItems.resize(i + 1, nullptr);
        }
        m_vObjectItems[i] = pItem;
    }
}

CTreeItem *CSceneTreePanel::ParentItem(unsigned nNode)
{
    CScene *pScene = GetScene();
    const SParentChain chain = FindParentChain(
        nNode, pScene->InternalData_GetTotalNumberOfNodes(),
        [pScene](unsigned n) { return pScene->GetNodeParentIdx(n); },
        [this](unsigned n) { return GetItemForObject(n) != nullptr; });
    // A negative attach object means that no ancestor has an item, so the branch starts at the
    // root.
    CTreeItem *pParent = chain.nAttachObject >= 0 ? GetItemForObject(unsigned(chain.nAttachObject)) : m_pRoot;
    for (unsigned nPlaceholder : chain.vPlaceholders)
    {
        // Each placeholder goes below the one before it. With attach object 2 and placeholders 7
        // and 4, node 7 is put under object 2, node 4 under node 7, and the caller's object under
        // node 4. Placeholders carry the number -1 and are not entered in the object table.
        auto *pItem =
            new CTreeItem(CTreeItem::eNode, pScene->GetNodeName(nPlaceholder), -1, TreeIcon(TovanIcons::eTrojanNext));
        appendItem(pParent, pItem, false);
        pParent = pItem;
    }
    return pParent;
}

// First brings the number of items to nCount at the end of the list, then renames and renumbers
// all of them. Items are matched by position: when the first of three lights goes, the last item
// is removed and the other two take over the remaining names. FName returns the name for an index.
template<typename FName>
void CSceneTreePanel::DoUpdateItems(std::vector<CTreeItem *> &vItems, CTreeItem::eItemType eType, CTreeItem *pBefore,
                                    unsigned nCount, FXIcon *pIcon, FName fName)
{
    while (vItems.size() < nCount)
    {
        auto *pItem = new CTreeItem(eType, FXString(), -1, pIcon);
        // Inserting before pBefore keeps one group above another under the root; without it the
        // item becomes the root's last child.
        if (pBefore)
            insertItem(pBefore, m_pRoot, pItem, false);
        else
            appendItem(m_pRoot, pItem, false);
        vItems.push_back(pItem);
    }
    while (vItems.size() > nCount)
    {
        // removeItem deletes the item, so its pointer leaves the list right after.
        removeItem(vItems.back(), false);
        vItems.pop_back();
    }
    for (unsigned k = 0; k < nCount; ++k)
        SetItemProperties(vItems[k], fName(k), int32_t(k));
}

void CSceneTreePanel::UpdateLights()
{
    CScene *pScene = GetScene();
    // New lights go in front of the first camera item, so the lights stay above the cameras even
    // when a light is added later.
    DoUpdateItems(m_vLights, CTreeItem::eLight, m_vCameras.empty() ? nullptr : m_vCameras.front(),
                  pScene->NumberOfLights(), TreeIcon(TovanIcons::eBright),
                  [pScene](unsigned k) { return pScene->GetLightName(k); });
}

void CSceneTreePanel::UpdateCameras()
{
    CScene *pScene = GetScene();
    DoUpdateItems(m_vCameras, CTreeItem::eCamera, nullptr, pScene->NumberOfCameras(), TreeIcon(TovanIcons::eVideocam),
                  [pScene](unsigned k) { return pScene->GetCameraName(k); });
}

void CSceneTreePanel::UpdateMaterials()
{
    CScene *pScene = GetScene();
    for (unsigned i = 0; i < pScene->NumberOfObjects(); ++i)
    {
        CTreeItem *pObject = GetItemForObject(i);
        if (!pObject)
            continue;
        // A reference to the table slot, so that an item made below is stored in the table at
        // once.
        CTreeItem *&pMaterial = m_vMaterialItems[i];
        const int m = pScene->GetObjectMaterial(i);
        // A negative number means that the object has no material, and its item goes. A number
        // beyond the scene's materials matches neither branch and leaves the item as it was.
        if (m < 0)
        {
            RemoveTreeItem(&pMaterial);
        }
        else if (unsigned(m) < pScene->NumberOfMaterials())
        {
            if (!pMaterial)
                pMaterial = AppendNewCTreeItem(pObject, CTreeItem::eMaterial, TreeIcon(TovanIcons::eMask));
            // Set on every pass, because the object may have been given another material or the
            // material another name; the item itself is reused.
            SetItemProperties(pMaterial, pScene->GetMaterialName(unsigned(m)), m);
        }
    }
}

void CSceneTreePanel::SetSelected()
{
    const int s = GetController()->GetTovanData()->GetSelectedNode();
    auto *pCurrent = static_cast<CTreeItem *>(getCurrentItem());
    if (s < 0)
    {
        // Only a current mesh gives way to the root. Clicking a light, camera or material also
        // sets the selected node to -1, and moving the current item here would take it away from
        // the one just clicked.
        if (pCurrent && pCurrent->IsMesh())
            setCurrentItem(m_pRoot, false);
        return;
    }
    CTreeItem *pItem = GetItemForObject(unsigned(s));
    // Nothing happens when the item is already selected; otherwise every update pass would scroll
    // the tree back to it while the user looks elsewhere.
    if (pItem && !pItem->isSelected())
    {
        setCurrentItem(pItem, false);
        makeItemVisible(pItem);
    }
}

CTreeItem *CSceneTreePanel::ItemUnder(void *pEvent) const
{
    // Null both for a missing event and for a position with no item under it.
    const auto *pEv = static_cast<const FXEvent *>(pEvent);
    return pEv ? static_cast<CTreeItem *>(getItemAt(pEv->win_x, pEv->win_y)) : nullptr;
}

long CSceneTreePanel::onLClickPress(FXObject *pSender, FXSelector sel, void *pData)
{
    // The base class handles the press first, so the tree's own handling is done before the
    // settings change.
    CTovanTreeList::onLeftBtnPress(pSender, sel, pData);
    CTreeItem *pItem = ItemUnder(pData);
    if (!pItem || !GetScene())
        return 1;
    // Only a mesh's number is an object number. A light's number counts lights, so passing on that
    // of light 2 would select object 2.
    GetController()->GetTovanData()->SetSelectedNode(pItem->IsMesh() ? pItem->GetNumber() : -1);
    return 1;
}

long CSceneTreePanel::onClicked(FXObject *, FXSelector, void *pData)
{
    // The message carries the clicked item itself, which is null for a click on empty space.
    auto *pItem = static_cast<CTreeItem *>(pData);
    if (!pItem || !m_Hooks.showInContainerTree)
        return 1;
    switch (pItem->GetType())
    {
        case CTreeItem::eLight:
        case CTreeItem::eCamera:
        case CTreeItem::eMaterial: m_Hooks.showInContainerTree(pItem); break;
        default: break;
    }
    return 1;
}

long CSceneTreePanel::onDoubleClick(FXObject *, FXSelector, void *pData)
{
    auto *pItem = static_cast<CTreeItem *>(pData);
    if (!pItem)
        return 1;
    // Only an item with children can be opened or closed; the layout is then recalculated, since
    // the number of visible rows has changed.
    if (pItem->getFirst())
    {
        if (pItem->isExpanded())
            collapseTree(pItem, false);
        else
            expandTree(pItem, false);
        recalc();
    }
    if (pItem->IsMesh())
    {
        // Each hook is optional and is tested before its call. The zoom comes before the data
        // viewer opens.
        if (m_Hooks.zoomSelected)
            m_Hooks.zoomSelected();
        if (m_Hooks.openObjectDataViewer)
            m_Hooks.openObjectDataViewer();
    }
    else if (pItem->GetType() == CTreeItem::eCamera && GetScene())
    {
        // DoUpdateItems gave the camera item its index in the scene as its number, so it can be
        // used directly as the camera number.
        GetController()->GetTovanData()->SetCurrentCameraNumber(pItem->GetNumber());
    }
    update();
    return 1;
}

long CSceneTreePanel::onRClickPress(FXObject *, FXSelector, void *pData)
{
    CTreeItem *pItem = ItemUnder(pData);
    if (!pItem || !GetScene())
        return 1;
    CTovanData *pSettings = GetController()->GetTovanData();
    if (pItem->IsMesh())
    {
        // The menu acts on the current item: the pressed mesh becomes current first.
        pSettings->SetSelectedNode(pItem->GetNumber());
        setCurrentItem(pItem, false);
        if (m_Hooks.rightClickMenu)
            m_Hooks.rightClickMenu(this);
        return 1;
    }
    // Other items open no menu. They clear the selected object and become current, here with
    // notification, unlike in the mesh branch.
    pSettings->SetSelectedNode(-1);
    setCurrentItem(pItem, true);
    return 1;
}

long CSceneTreePanel::onRClickRelease(FXObject *, FXSelector, void *)
{
    // Reporting the release as handled keeps the base class's own handler from running.
    return 1;
}
