// The container tree panel: headings, per-group refresh, property lines, effect files with their shaders and
// textures, pictures, double clicks and the Delete key.
#include "ContainerTreePanel.h"

#include "CommonIcons.h"
#include "OutputController.h"
#include "Scene.h"
#include "TovanController.h"
#include "TovanData.h"
#include "TovanIcons.h"

#include <fxkeys.h>

#include <cstdio>

// Keeps a tree of a scene's lights, cameras and materials in step with the scene by changing the
// existing items instead of rebuilding them, and turns double clicks and Delete into calls of the
// hooks. A change message sets a group's flag. The next plain SEL_UPDATE makes missing headings
// and refreshes the flagged groups: DoUpdateItems matches the item count, then UpdateLight,
// UpdateCamera or UpdateMaterial fills each item, with UpdateLines handling the property lines.
// Items carry the number of their scene entry, and the double clicks use it to find that entry
// again.
FXDEFMAP(CContainerTreePanel)
CContainerTreePanelMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, CContainerTreePanel::onUpdate),
    FXMAPFUNC(SEL_UPDATE, CScene::eUpdateMaterial, CContainerTreePanel::onUpdMaterial),
    FXMAPFUNC(SEL_UPDATE, CScene::eUpdateLight, CContainerTreePanel::onUpdLight),
    FXMAPFUNC(SEL_UPDATE, CScene::eUpdateCamera, CContainerTreePanel::onUpdCamera),
    FXMAPFUNC(SEL_DOUBLECLICKED, 0, CContainerTreePanel::onDoubleClick),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, CContainerTreePanel::onRClickPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, CContainerTreePanel::onRClickRelease),
    FXMAPFUNC(SEL_KEYPRESS, 0, CContainerTreePanel::onKeyPress),
};

FXIMPLEMENT(CContainerTreePanel, CTovanTreeList, CContainerTreePanelMap, ARRAYNUMBER(CContainerTreePanelMap))

namespace
{
    // Entries of the shared 16-pixel set.
    constexpr int kVertexShaderIcon = 66, kFragmentShaderIcon = 67, kGoboEffectIcon = 68, kFxEffectIcon = 73;
    // Document types of the shader editor the double clicks open.
    constexpr int kDocGlslEsVertex = 1, kDocGlslEsFragment = 2, kDocByExtension = -1;

    // The icon set may not be loaded. An item then gets a null icon and is shown without a
    // picture.
    FXIcon *TreeIcon(TovanIcons::ETreeIcon e)
    {
        return TovanIcons::ppIcon16only ? TovanIcons::ppIcon16only[e] : nullptr;
    }

    FXIcon *CommonIcon(int n)
    {
        return CommonIcons::ppIcon16 ? CommonIcons::ppIcon16[n] : nullptr;
    }

    FXIcon *LineIcon(bool bColour)
    {
        return TreeIcon(bColour ? TovanIcons::eColorMixer : TovanIcons::eNode);
    }

    // Returns a copy of the child pointers, because the callers remove items while they loop.
    // Walking the live list would read the next pointer of an item that is already gone.
    std::vector<CTreeItem *> Children(CTreeItem *pItem)
    {
        std::vector<CTreeItem *> v;
        for (FXTreeItem *p = pItem->getFirst(); p; p = p->getNext())
            v.push_back(static_cast<CTreeItem *>(p));
        return v;
    }

    // Sets the same picture for the open and the closed state, so expanding an item does not
    // change it. Callers follow it with updateItem to have the item redrawn.
    void SetIcon(CTreeItem *pItem, FXIcon *pIcon)
    {
        pItem->setOpenIcon(pIcon);
        pItem->setClosedIcon(pIcon);
    }
}

// FXIMPLEMENT needs a default constructor, because FOX makes objects of the class through it.
CContainerTreePanel::CContainerTreePanel() = default;

CContainerTreePanel::CContainerTreePanel(FXComposite *pParent, FXObject *pTarget, FXSelector sel,
                                         TovanController *pController, COutputController *pOutputController,
                                         FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : CTovanTreeList(pParent, pTarget, sel, pController, opts, x, y, w, h), m_pOutputController(pOutputController),
      m_pThumbnails(new CThumbnailCache(pParent->getApp()))
{
}

CContainerTreePanel::~CContainerTreePanel()
{
    // The items go before the pictures they show.
    clearItems(false);
}

// The headings are freed with the other items, so their pointers are cleared, or AddCategory would
// take them for existing ones. The flags are raised so that the next update with a scene fills all
// three groups again.
void CContainerTreePanel::ClearAll()
{
    clearItems(false);
    m_pLights = m_pCameras = m_pMaterials = nullptr;
    m_bLights = m_bCameras = m_bMaterials = true;
}

FXIcon *CContainerTreePanel::GetImageIcon(const FXString &sPath)
{
    if (!m_pThumbnails)
        return TreeIcon(TovanIcons::eBlur);
    // Without a controller the directory stays empty and the path is looked up without one. The
    // blur icon passed along is the picture to fall back on.
    const CTovanData *pSettings = GetController() ? GetController()->GetTovanData() : nullptr;
    const FXString sDirectory = pSettings ? pSettings->GetMekDirectory() : FXString();
    return m_pThumbnails->GetImageIcon(sPath, sDirectory, TreeIcon(TovanIcons::eBlur));
}

// An absolute path is returned as it is, and "a.vert" with the directory "/m" becomes "/m/a.vert".
// An empty path stays empty, so callers can still tell that there is no file. A relative path
// needs the controller and its settings to exist.
FXString CContainerTreePanel::Resolve(const FXString &sPath) const
{
    if (sPath.empty() || FXPath::isAbsolute(sPath))
        return sPath;
    const CTovanData *pSettings = GetController()->GetTovanData();
    return pSettings->GetMekDirectory() + "/" + sPath;
}

long CContainerTreePanel::onUpdate(FXObject *pSender, FXSelector sel, void *pData)
{
    FXTreeList::onUpdate(pSender, sel, pData);
    CScene *pScene = GetScene();
    // With no scene the tree is emptied at each update pass, so items of a closed scene do not
    // stay behind.
    if (!pScene)
    {
        ClearAll();
        return 1;
    }
    // Emptied from outside (clearItems): the headings went with the items.
    if (!getFirstItem() && m_pLights)
        ClearAll();
    // The headings come before the groups are filled, because DoUpdateItems needs its parent item.
    // The order of these calls is also the order in the tree.
    AddCategory(m_pLights, "Lights", TreeIcon(TovanIcons::eBright));
    AddCategory(m_pCameras, "Cameras", TreeIcon(TovanIcons::eVideocam));
    AddCategory(m_pMaterials, "Materials", TreeIcon(TovanIcons::eMask));
    // The flag is lowered after the refresh, so passes without a change skip the work.
    if (m_bLights)
    {
        DoUpdateItems(
            CTreeItem::eLight, m_pLights, pScene->NumberOfLights(), TreeIcon(TovanIcons::eBright),
            [pScene](unsigned k) { return pScene->GetLightName(k); }, [this](CTreeItem *p) { UpdateLight(p); });
        m_bLights = false;
    }
    if (m_bCameras)
    {
        DoUpdateItems(
            CTreeItem::eCamera, m_pCameras, pScene->NumberOfCameras(), TreeIcon(TovanIcons::eVideocam),
            [pScene](unsigned k) { return pScene->GetCameraName(k); }, [this](CTreeItem *p) { UpdateCamera(p); });
        m_bCameras = false;
    }
    if (m_bMaterials)
    {
        DoUpdateItems(
            CTreeItem::eMaterial, m_pMaterials, pScene->NumberOfMaterials(), TreeIcon(TovanIcons::eMask),
            [pScene](unsigned k) { return pScene->GetMaterialName(k); }, [this](CTreeItem *p) { UpdateMaterial(p); });
        m_bMaterials = false;
    }
    return 1;
}

// Just raises the flag. Several changes between two update passes then cost one refresh, and no
// item is removed while the sender is still at work.
long CContainerTreePanel::onUpdMaterial(FXObject *, FXSelector, void *)
{
    m_bMaterials = true;
    return 1;
}

long CContainerTreePanel::onUpdLight(FXObject *, FXSelector, void *)
{
    m_bLights = true;
    return 1;
}

long CContainerTreePanel::onUpdCamera(FXObject *, FXSelector, void *)
{
    m_bCameras = true;
    return 1;
}

// The slot is taken by reference and doubles as the test for an existing heading, so calling this
// at each update adds nothing twice. The number -1 marks an item that stands for no scene entry.
void CContainerTreePanel::AddCategory(CTreeItem *&pSlot, const char *pszLabel, FXIcon *pIcon)
{
    if (pSlot)
        return;
    pSlot = AppendNewCTreeItem(nullptr, CTreeItem::eGroup, pIcon);
    SetItemProperties(pSlot, pszLabel, -1);
    expandTree(pSlot, false);
}

// Brings the number of children to nCount first, then renames and renumbers them in order. If B is
// deleted from A, B, C, the scene's name 1 is now C. The item B still has number 1 and no longer
// matches, so it goes, and the item C keeps its place and expansion and becomes number 1.
template<typename FName, typename FDetail>
void CContainerTreePanel::DoUpdateItems(CTreeItem::eItemType eType, CTreeItem *pCategory, unsigned nCount,
                                        FXIcon *pIcon, FName fName, FDetail fDetail)
{
    while (GetNumberOfChildrenOfType(eType, pCategory) < nCount)
        AppendNewCTreeItem(pCategory, eType, pIcon);
    while (GetNumberOfChildrenOfType(eType, pCategory) > nCount)
    {
        // The first child that no longer matches its number's name goes, else the last.
        CTreeItem *pGone = static_cast<CTreeItem *>(pCategory->getLast());
        for (CTreeItem *pChild : Children(pCategory))
        {
            // The range is tested before the name is asked for, so fName never gets an index past
            // the scene's end. A number of -1 turns into a huge unsigned value and counts as out
            // of range too.
            const unsigned n = unsigned(pChild->GetNumber());
            if (n >= nCount || pChild->getText() != fName(n))
            {
                pGone = pChild;
                break;
            }
        }
        RemoveTreeItem(&pGone);
    }
    unsigned k = 0;
    for (CTreeItem *pChild : Children(pCategory))
    {
        // The number is set before fDetail runs, because the detail functions read it back to find
        // their scene entry.
        SetItemProperties(pChild, fName(k), int32_t(k));
        fDetail(pChild);
        ++k;
    }
}

// Gives each word of the table one slot for the item that shows it, then removes, adds and
// relabels items by slot. Callers that have already sorted the children pass their slots in.
// Otherwise the children are sorted here by the words in their labels.
void CContainerTreePanel::UpdateLines(CTreeItem *pItem, CTreeItem::eItemType eLineType,
                                      const std::vector<const char *> &vWords,
                                      const std::vector<ContainerTreeLines::SLine> &vLines, bool bRemoveOthers,
                                      std::vector<CTreeItem *> *pSlots)
{
    std::vector<CTreeItem *> vOwnSlots;
    std::vector<CTreeItem *> &vSlots = pSlots ? *pSlots : vOwnSlots;
    if (!pSlots)
    {
        vSlots.assign(vWords.size(), nullptr);
        for (CTreeItem *pChild : Children(pItem))
        {
            const int n = ContainerTreeLines::MatchWord(pChild->getText(), vWords);
            // A child without a known word, or a second one for the same word, is removed, so each
            // slot has at most one item. The test for a negative index has to come first, as it
            // guards the access after it.
            if (n < 0 || vSlots[size_t(n)])
                RemoveTreeItem(&pChild);
            else
                vSlots[size_t(n)] = pChild;
        }
    }
    if (bRemoveOthers)
    {
        // When a light changes from spot to point, Colour, Type and Position are marked as wanted,
        // and the Direction, Attenuation and Falloff items are removed.
        std::vector<bool> vWanted(vWords.size(), false);
        for (const auto &line : vLines)
            vWanted[size_t(line.nWord)] = true;
        // The slot itself is passed by address. The next loop tests it for null, so a removed item
        // must not leave its old pointer there.
        for (size_t i = 0; i < vSlots.size(); ++i)
            if (!vWanted[i])
                RemoveTreeItem(&vSlots[i]);
    }
    // Missing lines are appended after the existing ones, and lines already present keep their
    // place.
    for (const auto &line : vLines)
        if (!vSlots[size_t(line.nWord)])
            vSlots[size_t(line.nWord)] = AppendNewCTreeItem(pItem, eLineType, LineIcon(line.bColour));
    // A line carries its parent's number, so a double click on it leads to the same light, camera
    // or material.
    for (const auto &line : vLines)
        SetItemProperties(vSlots[size_t(line.nWord)], line.sLabel, pItem->GetNumber());
}

void CContainerTreePanel::UpdateLight(CTreeItem *pItem)
{
    const SLight sLight = GetScene()->GetLight(unsigned(pItem->GetNumber()));
    // For an unknown light type the last argument is false, and lines left from an earlier type
    // stay as they are.
    UpdateLines(pItem, CTreeItem::eLightProperty, ContainerTreeLines::kLightWords,
                ContainerTreeLines::LightLines(sLight), ContainerTreeLines::LightTypeKnown(sLight.eType));
}

void CContainerTreePanel::UpdateCamera(CTreeItem *pItem)
{
    const SCamera sCamera = GetScene()->GetCamera(unsigned(pItem->GetNumber()));
    UpdateLines(pItem, CTreeItem::eCameraProperty, ContainerTreeLines::kCameraWords,
                ContainerTreeLines::CameraLines(sCamera), true);
}

// Sorts the existing children, settles whether the material shows an effect or a texture, and then
// updates the lines and labels. An effect file and a texture exclude each other, and the one shown
// is kept as the first child.
void CContainerTreePanel::UpdateMaterial(CTreeItem *pItem)
{
    CScene *pScene = GetScene();
    const unsigned m = unsigned(pItem->GetNumber());
    const FXString sExt = pScene->GetEffectFileExt();
    // The two kinds of effect file have different item types. If the scene's extension changes,
    // the old effect item no longer has the wanted type and is removed in the loop below.
    const CTreeItem::eItemType eEffectType = sExt == "fx" ? CTreeItem::eFXEffectFile : CTreeItem::eEffectFile;
    FXIcon *pEffectIcon = sExt == "gobo" ? CommonIcon(kGoboEffectIcon)
                          : sExt == "fx" ? CommonIcon(kFxEffectIcon)
                                         : nullptr;

    // Sort the children: the effect or texture item, and the lines by their words.
    const auto &vWords = ContainerTreeLines::kMaterialWords;
    std::vector<CTreeItem *> vSlots(vWords.size(), nullptr);
    CTreeItem *pEffect = nullptr, *pTexture = nullptr;
    for (CTreeItem *pChild : Children(pItem))
    {
        if (pChild->GetType() == eEffectType && !pEffect)
        {
            pEffect = pChild;
            continue;
        }
        if (pChild->GetType() == CTreeItem::eTexture && !pTexture)
        {
            pTexture = pChild;
            continue;
        }
        // The words are looked for in property lines alone, because a file name such as
        // "Diffuse.gobo" would otherwise be taken for the diffuse line. A second effect or texture
        // item also ends up here with -1 and is removed.
        const int n = pChild->GetType() == CTreeItem::eMaterialProperty
                          ? ContainerTreeLines::MatchWord(pChild->getText(), vWords)
                          : -1;
        if (n < 0 || vSlots[size_t(n)])
            RemoveTreeItem(&pChild);
        else
            vSlots[size_t(n)] = pChild;
    }

    // The effect item or the texture item, first child.
    const bool bEffectFile = pScene->IsMaterialEffectFileEffect(m);
    // One of the two is removed on each path. The code below tests both pointers, so the removal
    // must leave the pointer null.
    if (!bEffectFile)
        RemoveTreeItem(&pEffect);
    else
        RemoveTreeItem(&pTexture);
    if (bEffectFile && !pEffect)
    {
        // The label is empty for now. The real text and number are set further down, in the same
        // place as for an item that was already there.
        pEffect = new CTreeItem(eEffectType, FXString(), -1, pEffectIcon);
        prependItem(pItem, pEffect, false);
    }
    if (!bEffectFile && !pTexture)
    {
        pTexture = new CTreeItem(CTreeItem::eTexture, FXString(), -1, TreeIcon(TovanIcons::eBlur));
        prependItem(pItem, pTexture, false);
    }

    // The lines.
    UpdateLines(pItem, CTreeItem::eMaterialProperty, vWords, ContainerTreeLines::MaterialLines(*pScene, m), true,
                &vSlots);

    if (pEffect)
    {
        // The file "/fx/basic.gobo" with the effect "Plain" is shown as "basic.gobo (Plain)". Such
        // a label is not a path, which is why a double click asks the scene for the file instead.
        SetItemProperties(
            pEffect, FXPath::name(pScene->GetMaterialEffectFileName(m)) + " (" + pScene->GetMaterialEffectName(m) + ")",
            int32_t(m));
        UpdateEffectItem(pEffect, m);
    }
    if (pTexture)
    {
        const FXString sFile = pScene->GetMaterialTextureFileName(m);
        const FXString sLabel = FXPath::name(sFile);
        // The comparison has to come before SetItemProperties, which overwrites the old label. The
        // picture is looked up when the label changes and not at each refresh. A new item has an
        // empty label, so it gets its picture the first time a named file is set.
        if (pTexture->getText() != sLabel)
        {
            SetIcon(pTexture, GetImageIcon(sFile));
            updateItem(pTexture);
        }
        SetItemProperties(pTexture, sLabel, int32_t(m));
    }
}

// Matches the number of vertex shaders, fragment shaders and textures to the three lists, then
// labels them. Without the effectDetails hook the lists stay empty, and the item loses these
// children.
void CContainerTreePanel::UpdateEffectItem(CTreeItem *pEffect, unsigned m)
{
    std::vector<FXString> vVertex, vFragment, vTextures;
    if (m_Hooks.effectDetails)
        m_Hooks.effectDetails(m, vVertex, vFragment, vTextures);

    // Vertex shaders at the front, fragment shaders before the first texture, textures at the end.
    const auto firstOf = [this, pEffect](CTreeItem::eItemType e) { return GetFirstChildOfType(e, pEffect); };
    const auto count = [this, pEffect](CTreeItem::eItemType e) { return GetNumberOfChildrenOfType(e, pEffect); };
    while (count(CTreeItem::eVertexShader) < vVertex.size())
        prependItem(pEffect, new CTreeItem(CTreeItem::eVertexShader, FXString(), -1, CommonIcon(kVertexShaderIcon)),
                    false);
    // The first item of the kind can go whichever name it shows, because the ones that remain are
    // all labelled again below.
    while (count(CTreeItem::eVertexShader) > vVertex.size())
    {
        CTreeItem *p = firstOf(CTreeItem::eVertexShader);
        RemoveTreeItem(&p);
    }
    while (count(CTreeItem::eFragmentShader) < vFragment.size())
    {
        auto *pNew = new CTreeItem(CTreeItem::eFragmentShader, FXString(), -1, CommonIcon(kFragmentShaderIcon));
        // New fragment shaders go just before the first texture, which keeps them behind the
        // vertex shaders. With no texture yet, the end of the list is the same place.
        if (CTreeItem *pFirstTexture = firstOf(CTreeItem::eTexture))
            insertItem(pFirstTexture, pEffect, pNew, false);
        else
            appendItem(pEffect, pNew, false);
    }
    while (count(CTreeItem::eFragmentShader) > vFragment.size())
    {
        CTreeItem *p = firstOf(CTreeItem::eFragmentShader);
        RemoveTreeItem(&p);
    }
    while (count(CTreeItem::eTexture) < vTextures.size())
        AppendNewCTreeItem(pEffect, CTreeItem::eTexture, TreeIcon(TovanIcons::eBlur));
    while (count(CTreeItem::eTexture) > vTextures.size())
    {
        CTreeItem *p = firstOf(CTreeItem::eTexture);
        RemoveTreeItem(&p);
    }

    // Each kind has its own counter, so the second texture gets the second texture name whatever
    // stands before it. The loops above made the counts equal, which keeps the indices inside the
    // lists. The number set is the material's, not the position in the list.
    size_t nVertex = 0, nFragment = 0, nTexture = 0;
    for (CTreeItem *pChild : Children(pEffect))
    {
        switch (pChild->GetType())
        {
            case CTreeItem::eVertexShader: SetItemProperties(pChild, vVertex[nVertex++], int32_t(m)); break;
            case CTreeItem::eFragmentShader: SetItemProperties(pChild, vFragment[nFragment++], int32_t(m)); break;
            case CTreeItem::eTexture:
            {
                const FXString &sName = vTextures[nTexture++];
                if (pChild->getText() != sName)
                {
                    SetIcon(pChild, GetImageIcon(sName));
                    updateItem(pChild);
                }
                SetItemProperties(pChild, sName, int32_t(m));
                break;
            }
            default: break;
        }
    }
}

// Takes an item that need not belong to this tree and looks for its counterpart by label, children
// of collapsed items included. Just the first item with that label is considered. If it differs
// from pItem, the current item stays as it was.
void CContainerTreePanel::SetItemToCurrent(CTreeItem *pItem)
{
    if (!pItem)
        return;
    CTreeItem *pFound = nullptr;
    for (FXTreeItem *p = getFirstItem(); p && !pFound; p = p->getBelow())
        if (p->getText() == pItem->getText())
            pFound = static_cast<CTreeItem *>(p);
    if (!pFound || *pFound != *pItem)
        return;
    setCurrentItem(pFound, false);
    // A material is expanded as well, so its properties can be seen at once. Other items are just
    // scrolled into view.
    if (pFound->GetType() == CTreeItem::eMaterial)
        SetItemExpandedAndVisible(pFound);
    else
        makeItemVisible(pFound);
}

// Checks the file before the editor is asked to open it. A file that is missing or unreadable
// gives an error in the task list, if there is an output controller. A readable file with no
// editor hook does nothing and reports nothing.
void CContainerTreePanel::OpenFile(const FXString &sPath, int nDocType)
{
    if (FXStat::isFile(sPath) && FXStat::isReadable(sPath))
    {
        if (m_Hooks.openInEditor)
            m_Hooks.openInEditor(sPath, nDocType);
        return;
    }
    if (m_pOutputController)
        m_pOutputController->TaskListAddItem("Can't open file: " + sPath + ".", TaskListType::eError);
}

long CContainerTreePanel::onDoubleClick(FXObject *, FXSelector, void *pData)
{
    auto *pItem = static_cast<CTreeItem *>(pData);
    CScene *pScene = GetScene();
    if (!pItem || !pScene)
        return 1;
    const int n = pItem->GetNumber();
    // Calling an empty std::function throws, so a hook that was not set is skipped.
    const auto run = [n](const std::function<void(int)> &f)
    {
        if (f)
            f(n);
    };
    switch (pItem->GetType())
    {
        case CTreeItem::eLight:
        case CTreeItem::eLightProperty: run(m_Hooks.lightDialog); break;
        case CTreeItem::eCamera:
            // The camera becomes the current one before its dialog opens. A double click on one of
            // its property lines opens the dialog without changing the current camera.
            GetController()->GetTovanData()->SetCurrentCameraNumber(n);
            run(m_Hooks.cameraDialog);
            break;
        case CTreeItem::eCameraProperty: run(m_Hooks.cameraDialog); break;
        case CTreeItem::eMaterial:
        case CTreeItem::eMaterialProperty: run(m_Hooks.materialDialog); break;
        // A shader's label is its path as the effect gives it, so it can be resolved directly.
        case CTreeItem::eFragmentShader: OpenFile(Resolve(pItem->getText()), kDocGlslEsFragment); break;
        case CTreeItem::eVertexShader: OpenFile(Resolve(pItem->getText()), kDocGlslEsVertex); break;
        case CTreeItem::eEffectFile:
        case CTreeItem::eFXEffectFile:
            OpenFile(Resolve(pScene->GetMaterialEffectFileName(unsigned(n))), kDocByExtension);
            break;
        case CTreeItem::eTexture:
        {
            // A material's own texture is its stored file; an effect's is the label the renderer resolved.
            auto *pParent = static_cast<CTreeItem *>(pItem->getParent());
            const bool bMaterialTexture = pParent && pParent->GetType() == CTreeItem::eMaterial;
            const FXString sPath =
                Resolve(bMaterialTexture ? pScene->GetMaterialTextureFileName(unsigned(n)) : pItem->getText());
            // Unlike the shaders, a texture is not checked for being readable here. An empty path,
            // from a material without a texture, opens nothing.
            if (m_Hooks.openInTextureTool && !sPath.empty())
                m_Hooks.openInTextureTool(sPath);
            break;
        }
        default: break;
    }
    return 1;
}

long CContainerTreePanel::onRClickPress(FXObject *, FXSelector, void *pData)
{
    const auto *pEvent = static_cast<const FXEvent *>(pData);
    // Makes the item under the pointer current without notifying the target. Over empty space no
    // item is found and the current one stays.
    if (FXTreeItem *pItem = pEvent ? getItemAt(pEvent->win_x, pEvent->win_y) : nullptr)
        setCurrentItem(pItem, false);
    return 1;
}

// Returning 1 marks the message as handled, so the base class does nothing of its own on release.
long CContainerTreePanel::onRClickRelease(FXObject *, FXSelector, void *)
{
    return 1;
}

long CContainerTreePanel::onKeyPress(FXObject *, FXSelector, void *pData)
{
    const auto *pEvent = static_cast<const FXEvent *>(pData);
    auto *pCurrent = static_cast<CTreeItem *>(getCurrentItem());
    // Delete acts on materials alone, and the hook decides what happens. The hook may remove the
    // item, so pCurrent must not be used after the call.
    if (pEvent && GetScene() && pEvent->code == KEY_Delete && pCurrent && pCurrent->GetType() == CTreeItem::eMaterial &&
        m_Hooks.deleteMaterial)
        m_Hooks.deleteMaterial(pCurrent);
    // The list's own keyboard navigation never runs; keys held with Control or Alt and the function keys go on to
    // the window's shortcuts, which would otherwise be dead while the tree has the focus.
    const bool bShortcut = pEvent && ((pEvent->state & (CONTROLMASK | ALTMASK)) != 0 ||
                                      (pEvent->code >= KEY_F1 && pEvent->code <= KEY_F35));
    // 0 tells FOX that the key was not handled, which lets the window try its shortcuts. Other
    // keys, Delete included, end here.
    return bShortcut ? 0 : 1;
}
