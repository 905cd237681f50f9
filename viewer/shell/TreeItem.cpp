// Typed tree items and the viewer's tree-list base.
#include "TreeItem.h"

#include "TovanController.h"

// Gives FOX tree items a type and a number, so that code can find a row by what it stands for and
// not only by its label. A row is made in two steps: AppendNewCTreeItem links in an empty one, and
// SetItemProperties then fills or refreshes it. The searches cast every item to CTreeItem without
// a check, so a plain FXTreeItem in the tree would be misread.
FXIMPLEMENT(CTreeItem, FXTreeItem, nullptr, 0)

CTreeItem::CTreeItem(eItemType eType, const FXString &sLabel, int64_t nNumber, FXIcon *pIcon, void *pData)
    : FXTreeItem(sLabel, pIcon, pIcon, pData), m_eType(eType), m_nNumber(int32_t(uint32_t(uint64_t(nNumber))))
{
}

bool CTreeItem::operator==(const CTreeItem &other) const
{
    // Icon, user data and place in the tree do not count, so items of two different trees can be
    // equal.
    return m_eType == other.m_eType && m_nNumber == other.m_nNumber && getText() == other.getText();
}

// The class adds no message map of its own; messages fall through to FXTreeList.
FXIMPLEMENT(CTovanTreeList, FXTreeList, nullptr, 0)

CTovanTreeList::CTovanTreeList(FXComposite *pParent, FXObject *, FXSelector, TovanController *pController, FXuint opts,
                               FXint x, FXint y, FXint w, FXint h)
    : FXTreeList(pParent, nullptr, 0, opts, x, y, w, h), m_pController(pController)
{
}

CScene *CTovanTreeList::GetScene() const
{
    return m_pController ? m_pController->GetScene() : nullptr;
}

void CTovanTreeList::SetItemProperties(CTreeItem *pItem, const FXString &sLabel, int32_t nNumber)
{
    if (pItem->GetNumber() != nNumber)
        pItem->SetNumber(nNumber);
    // An unchanged label costs no redraw, and a change of number alone needs none because the
    // number is not drawn.
    if (pItem->getText() != sLabel)
    {
        pItem->setText(sLabel);
        updateItem(pItem);
    }
}

CTreeItem *CTovanTreeList::AppendNewCTreeItem(CTreeItem *pParent, CTreeItem::eItemType eType, FXIcon *pIcon)
{
    auto *pItem = new CTreeItem(eType, FXString(), -1, pIcon, nullptr);
    // From here the tree owns the item and deletes it when it is removed.
    appendItem(pParent, pItem, false);
    return pItem;
}

CTreeItem *CTovanTreeList::GetFirstOfType(CTreeItem::eItemType eType) const
{
    // getBelow goes to the first child, else to the next sibling, else to the next sibling of the
    // nearest ancestor that has one.
    for (FXTreeItem *p = getFirstItem(); p; p = p->getBelow())
    {
        auto *pItem = static_cast<CTreeItem *>(p);
        if (pItem->GetType() == eType)
            return pItem;
    }
    return nullptr;
}

CTreeItem *CTovanTreeList::GetLastOfType(CTreeItem::eItemType eType) const
{
    CTreeItem *pLast = nullptr;
    for (FXTreeItem *p = getFirstItem(); p; p = p->getBelow())
    {
        auto *pItem = static_cast<CTreeItem *>(p);
        if (pItem->GetType() == eType)
            pLast = pItem;
    }
    return pLast;
}

unsigned CTovanTreeList::GetNumberOfType(CTreeItem::eItemType eType) const
{
    unsigned n = 0;
    for (FXTreeItem *p = getFirstItem(); p; p = p->getBelow())
        n += static_cast<CTreeItem *>(p)->GetType() == eType ? 1 : 0;
    return n;
}

CTreeItem *CTovanTreeList::GetFirstChildOfType(CTreeItem::eItemType eType, CTreeItem *pParent) const
{
    for (FXTreeItem *p = pParent->getFirst(); p; p = p->getNext())
    {
        auto *pItem = static_cast<CTreeItem *>(p);
        if (pItem->GetType() == eType)
            return pItem;
    }
    return nullptr;
}

unsigned CTovanTreeList::GetNumberOfChildrenOfType(CTreeItem::eItemType eType, CTreeItem *pParent) const
{
    unsigned n = 0;
    for (FXTreeItem *p = pParent->getFirst(); p; p = p->getNext())
        n += static_cast<CTreeItem *>(p)->GetType() == eType ? 1 : 0;
    return n;
}

void CTovanTreeList::SetItemExpandedAndVisible(CTreeItem *pItem)
{
    expandTree(pItem, false);
    if (pItem->getParent())
        expandTree(pItem->getParent(), false);
    // The last child comes first and the item second, so that the item wins when the branch is
    // taller than the view.
    if (pItem->getLast())
        makeItemVisible(pItem->getLast());
    makeItemVisible(pItem);
}

void CTovanTreeList::RemoveTreeItem(CTreeItem **ppItem)
{
    if (!*ppItem)
        return;
    // Other pointers to the item or its descendants dangle after this; only the caller's slot is
    // cleared.
    removeItem(*ppItem, false);
    *ppItem = nullptr;
}
