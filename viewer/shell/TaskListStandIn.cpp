// A plain message list in the place of the viewer's task list.
#include "TaskListStandIn.h"

// Shows messages as list rows and keeps a record of each beside them. Every adding method ends in
// the five-argument AddItem, which appends one record and one row, and ClearAllItems empties both,
// so row i belongs to record i as long as rows change only through these methods.
FXIMPLEMENT(CTaskListStandIn, FXList, nullptr, 0)

CTaskListStandIn::CTaskListStandIn(FXComposite *pParent, FXObject *pTarget, FXSelector sel, FXRegistry *, FXuint opts)
    : FXList(pParent, pTarget, sel, opts | LIST_BROWSESELECT)
{
}

void CTaskListStandIn::AddItem(const FXString &sText, const FXString &sFile, CShaderTabPage::eTypes eTabType, int nLine,
                               TaskListType::EType eKind)
{
    m_vItems.push_back({sText, sFile, nLine, eTabType, eKind});
    FXString sRow = sText;
    if (!sFile.empty())
        sRow += "  (" + sFile + (nLine >= 0 ? ":" + FXStringVal(nLine) : FXString()) + ")";
    appendItem(sRow);
    makeItemVisible(getNumItems() - 1);
}

void CTaskListStandIn::AddItem(const FXString &sText, TaskListType::EType eKind)
{
    AddItem(sText, FXString(), CShaderTabPage::eText, -1, eKind);
}

void CTaskListStandIn::AddLines(const FXString &sLog, const FXString &sFile, CShaderTabPage::eTypes eTabType)
{
    // One section more than there are newlines: "a\n\nb" has three, and the empty middle one is
    // skipped.
    for (FXint i = 0; i < sLog.contains('\n') + 1; ++i)
    {
        const FXString sLine = sLog.section('\n', i).trim();
        if (!sLine.empty())
            AddItem(sLine, sFile, eTabType, -1, TaskListType::eInformation);
    }
}

void CTaskListStandIn::AddItemParseGOBOString(const FXString &sLog, const FXString &sFile,
                                              CShaderTabPage::eTypes eTabType)
{
    AddLines(sLog, sFile, eTabType);
}

void CTaskListStandIn::AddItemParseMSFXString(const FXString &sLog, const FXString &sFile,
                                              CShaderTabPage::eTypes eTabType)
{
    AddLines(sLog, sFile, eTabType);
}

void CTaskListStandIn::ClearAllItems()
{
    m_vItems.clear();
    clearItems();
}
