// Typed tree items of the viewer's scene and container trees, and the tree-list base both trees share with
// its searches and maintenance.
#pragma once

#include <fx.h>

#include <cstdint>

class TovanController;
class CScene;

// An item that stands for one object of the scene: its type and the index of that object (-1 for none). The
// same icon serves open and closed and is never owned; the user data is always null.
class CTreeItem : public FXTreeItem
{
    FXDECLARE(CTreeItem)

protected:
    CTreeItem() = default;

public:
    enum eItemType
    {
        eGroup = 0, // "Scene" (number 0), "Lights", "Cameras", "Materials" (-1)
        eMesh = 1,  // a mesh node: object index
        eLight = 2, // light index
        eLightProperty = 3,
        eCamera = 4, // camera index
        eCameraProperty = 5,
        eMaterial = 6, // material index
        eMaterialProperty = 7,
        eFragmentShader = 8, // material index
        eVertexShader = 9,
        eEffectFile = 10,
        eFXEffectFile = 11,
        eTexture = 12,
        eNode = 13 // a parent of a mesh node that is no mesh node: -1
    };

    // The number keeps the low 32 bits of nNumber (4294967295 reads back as -1).
    CTreeItem(eItemType eType, const FXString &sLabel, int64_t nNumber, FXIcon *pIcon, void *pData = nullptr);
    ~CTreeItem() override = default;

    eItemType GetType() const { return m_eType; }
    bool IsMesh() const { return m_eType == eMesh; }
    int32_t GetNumber() const { return m_nNumber; }
    void SetNumber(int32_t nNumber) { m_nNumber = nNumber; }

    // Same type, number and label (exact).
    bool operator==(const CTreeItem &other) const;
    bool operator!=(const CTreeItem &other) const { return !(*this == other); }

private:
    eItemType m_eType = eGroup;
    int32_t m_nNumber = -1;
};

// A tree list of CTreeItems bound to the viewer's controller (not owned). The target and selector given to the
// constructor are ignored: subclasses handle the tree's own messages. Every item of the tree must be a
// CTreeItem. Searches walk the whole tree depth first, collapsed branches included.
class CTovanTreeList : public FXTreeList
{
    FXDECLARE(CTovanTreeList)

protected:
    CTovanTreeList() = default;

public:
    CTovanTreeList(FXComposite *pParent, FXObject *pTarget, FXSelector sel, TovanController *pController,
                   FXuint opts = TREELIST_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    ~CTovanTreeList() override = default;

    // Removes every item without notification; the panels also forget what they built.
    virtual void ClearAll() { clearItems(false); }

    // The controller's scene; null while no model file is open.
    CScene *GetScene() const;
    TovanController *GetController() const { return m_pController; }

    // Sets the number when it differs; sets the label and redraws the item only when the label differs.
    void SetItemProperties(CTreeItem *pItem, const FXString &sLabel, int32_t nNumber);
    // A new item (empty label, number -1, no data) appended as the last child of pParent (top level for null),
    // without notification.
    CTreeItem *AppendNewCTreeItem(CTreeItem *pParent, CTreeItem::eItemType eType, FXIcon *pIcon);

    CTreeItem *GetFirstOfType(CTreeItem::eItemType eType) const;
    CTreeItem *GetLastOfType(CTreeItem::eItemType eType) const;
    unsigned GetNumberOfType(CTreeItem::eItemType eType) const;
    // The same over the direct children of pParent only.
    CTreeItem *GetFirstChildOfType(CTreeItem::eItemType eType, CTreeItem *pParent) const;
    unsigned GetNumberOfChildrenOfType(CTreeItem::eItemType eType, CTreeItem *pParent) const;

    // Expands the item and its parent, then scrolls its last child and the item itself into view.
    void SetItemExpandedAndVisible(CTreeItem *pItem);
    // Removes *ppItem with its branch (deleted, no notification) and clears the slot; a null slot content does
    // nothing.
    void RemoveTreeItem(CTreeItem **ppItem);

private:
    CTovanTreeList(const CTovanTreeList &) = delete;
    CTovanTreeList &operator=(const CTovanTreeList &) = delete;

    TovanController *m_pController = nullptr;
};
