// CContainerTreePanel: the tree that lists the open model file's lights, cameras and materials under three
// headings with each one's properties, a material's texture or effect file with the effect's shaders and
// textures, and small pictures of the textures; double clicks open the dialogs, the editor or the texture
// tool, and the Delete key deletes a material.
#pragma once

#include "ContainerTreeLines.h"
#include "TextureThumbnail.h"
#include "TreeItem.h"
#include "TreePanelHooks.h"

#include <memory>
#include <vector>

class COutputController;

// Made by the main window. A group is rebuilt on the first pass with a scene and after a change code raised its
// flag. The picture cache lives as long as the panel (ClearAll keeps it). The output controller is not owned.
// GUI thread only.
class CContainerTreePanel : public CTovanTreeList
{
    FXDECLARE(CContainerTreePanel)

protected:
    CContainerTreePanel();

public:
    CContainerTreePanel(FXComposite *pParent, FXObject *pTarget, FXSelector sel, TovanController *pController,
                        COutputController *pOutputController, FXuint opts = TREELIST_NORMAL, FXint x = 0, FXint y = 0,
                        FXint w = 0, FXint h = 0);
    ~CContainerTreePanel() override;

    // Removes every item without notification and forgets the headings; the pictures stay cached.
    void ClearAll() override;
    // Makes current the first item (depth first) whose label equals pItem's, when it also has pItem's type and
    // number; a material is expanded and scrolled into view with its last line. Otherwise nothing.
    void SetItemToCurrent(CTreeItem *pItem);
    // The 16x16 picture of an image or texture file (relative paths in the model's folder), or the default icon.
    FXIcon *GetImageIcon(const FXString &sPath);
    CThumbnailCache &GetThumbnails() { return *m_pThumbnails; }
    STreePanelHooks &Hooks() { return m_Hooks; }

    long onUpdate(FXObject *, FXSelector, void *);
    long onUpdMaterial(FXObject *, FXSelector, void *);
    long onUpdLight(FXObject *, FXSelector, void *);
    long onUpdCamera(FXObject *, FXSelector, void *);
    long onDoubleClick(FXObject *, FXSelector, void *);
    long onRClickPress(FXObject *, FXSelector, void *);
    long onRClickRelease(FXObject *, FXSelector, void *);
    long onKeyPress(FXObject *, FXSelector, void *);

private:
    CContainerTreePanel(const CContainerTreePanel &) = delete;
    CContainerTreePanel &operator=(const CContainerTreePanel &) = delete;

    void AddCategory(CTreeItem *&pSlot, const char *pszLabel, FXIcon *pIcon);
    // Brings the category's children to nCount items of the type, labelled fName(k), then calls fDetail on each.
    template<typename FName, typename FDetail>
    void DoUpdateItems(CTreeItem::eItemType eType, CTreeItem *pCategory, unsigned nCount, FXIcon *pIcon, FName fName,
                       FDetail fDetail);
    // Sorts the item's lines by their words (removing lines of no word and second lines of a word), removes the
    // words not wanted when bRemoveOthers, appends the missing lines in order and labels them.
    void UpdateLines(CTreeItem *pItem, CTreeItem::eItemType eLineType, const std::vector<const char *> &vWords,
                     const std::vector<ContainerTreeLines::SLine> &vLines, bool bRemoveOthers,
                     std::vector<CTreeItem *> *pSlots = nullptr);
    void UpdateLight(CTreeItem *pItem);
    void UpdateCamera(CTreeItem *pItem);
    void UpdateMaterial(CTreeItem *pItem);
    void UpdateEffectItem(CTreeItem *pEffect, unsigned nMaterial);
    // The path a label or a stored file name names: a relative one is taken in the model's folder.
    FXString Resolve(const FXString &sPath) const;
    // Opens a shader or effect file in the editor, or reports that it cannot be opened.
    void OpenFile(const FXString &sPath, int nDocType);

    COutputController *m_pOutputController = nullptr;
    std::unique_ptr<CThumbnailCache> m_pThumbnails;
    CTreeItem *m_pLights = nullptr;
    CTreeItem *m_pCameras = nullptr;
    CTreeItem *m_pMaterials = nullptr;
    bool m_bLights = true, m_bCameras = true, m_bMaterials = true;
    STreePanelHooks m_Hooks;
};
