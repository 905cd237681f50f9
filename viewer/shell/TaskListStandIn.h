// A plain message list in the place of the viewer's task list: one row per message, with the operations the
// output controller calls. The shell reaches it only through the alias CShellTaskList (ShellTaskList.h).
#pragma once

#include "OutputController.h"
#include "ShaderTabPage.h"

#include <fx.h>

#include <vector>

// One row's record.
struct STaskListRecord
{
    FXString sText;
    FXString sFile;
    int nLine = -1;
    CShaderTabPage::eTypes eTabType = CShaderTabPage::eText;
    TaskListType::EType eKind = TaskListType::eError;
};

// Logs are listed one row per non-empty line, about their file. The registry is not used. GUI thread only.
class CTaskListStandIn : public FXList
{
    FXDECLARE(CTaskListStandIn)

protected:
    CTaskListStandIn() = default;

public:
    CTaskListStandIn(FXComposite *pParent, FXObject *pTarget, FXSelector sel, FXRegistry *pRegistry, FXuint opts);

    void AddItem(const FXString &sText, const FXString &sFile, CShaderTabPage::eTypes eTabType, int nLine,
                 TaskListType::EType eKind);
    void AddItem(const FXString &sText, TaskListType::EType eKind);
    void AddItemParseGOBOString(const FXString &sLog, const FXString &sFile, CShaderTabPage::eTypes eTabType);
    void AddItemParseMSFXString(const FXString &sLog, const FXString &sFile, CShaderTabPage::eTypes eTabType);
    void ClearAllItems();

    const std::vector<STaskListRecord> &GetItems() const { return m_vItems; }

private:
    CTaskListStandIn(const CTaskListStandIn &) = delete;
    CTaskListStandIn &operator=(const CTaskListStandIn &) = delete;

    void AddLines(const FXString &sLog, const FXString &sFile, CShaderTabPage::eTypes eTabType);

    std::vector<STaskListRecord> m_vItems;
};
