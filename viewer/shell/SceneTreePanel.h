// CSceneTreePanel: the tree beside the scene that shows the open model file as a hierarchy: "Scene", the mesh
// nodes nested as their parents nest them with each one's material, then the lights and the cameras. It keeps
// in step with the scene on every update pass, mirrors the selected node and turns clicks into selection,
// camera choice, zoom, the data viewer and the context menu.
#pragma once

#include "TreeItem.h"
#include "TreePanelHooks.h"

#include <vector>

// Made by the main window. Items are created and removed only by the panel (and ClearAll); it keeps the items
// of objects, their material children, lights and cameras by number, so a refresh pass costs one step per
// item. GUI thread only.
class CSceneTreePanel : public CTovanTreeList
{
    FXDECLARE(CSceneTreePanel)

protected:
    CSceneTreePanel();

public:
    CSceneTreePanel(FXComposite *pParent, FXObject *pTarget, FXSelector sel, TovanController *pController,
                    FXuint opts = TREELIST_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    // Removes every item without notification; the next pass rebuilds the tree.
    void ClearAll() override;
    // The item of object nObject, or null.
    CTreeItem *GetItemForObject(unsigned nObject) const;
    STreePanelHooks &Hooks() { return m_Hooks; }

    long onUpdate(FXObject *, FXSelector, void *);
    long onUpdMaterial(FXObject *, FXSelector, void *);
    long onUpdLight(FXObject *, FXSelector, void *);
    long onUpdCamera(FXObject *, FXSelector, void *);
    long onUpdLoad(FXObject *, FXSelector, void *);
    long onLClickPress(FXObject *, FXSelector, void *);
    long onClicked(FXObject *, FXSelector, void *);
    long onDoubleClick(FXObject *, FXSelector, void *);
    long onRClickPress(FXObject *, FXSelector, void *);
    long onRClickRelease(FXObject *, FXSelector, void *);

private:
    CSceneTreePanel(const CSceneTreePanel &) = delete;
    CSceneTreePanel &operator=(const CSceneTreePanel &) = delete;

    // Drops the item tables and raises the four flags (the tree itself is already empty).
    void Forget();
    void UpdateObjects();
    void UpdateLights();
    void UpdateCameras();
    void UpdateMaterials();
    void SetSelected();
    // The item under which node nNode's item goes; creates the placeholder items on the way.
    CTreeItem *ParentItem(unsigned nNode);
    // Brings the items of one kind (lights or cameras, all children of the root in order) to nCount, labelled by
    // fName(k); new ones go before pBefore (at the root's end for null).
    template<typename FName>
    void DoUpdateItems(std::vector<CTreeItem *> &vItems, CTreeItem::eItemType eType, CTreeItem *pBefore,
                       unsigned nCount, FXIcon *pIcon, FName fName);
    // The item under the pointer of a mouse event, or null.
    CTreeItem *ItemUnder(void *pEvent) const;

    bool m_bObjects = true, m_bLights = true, m_bCameras = true, m_bMaterials = true;
    CTreeItem *m_pRoot = nullptr;
    std::vector<CTreeItem *> m_vObjectItems;   // by object number; null where none exists
    std::vector<CTreeItem *> m_vMaterialItems; // the material child of each object item; null where none
    std::vector<CTreeItem *> m_vLights, m_vCameras;
    STreePanelHooks m_Hooks;
};
