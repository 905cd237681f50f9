// The viewer's message pane: one table row per loader, effect or compiler message (kind icon, description, file,
// line), a plain transcript of the same messages in a second tab, and compiler logs split into rows.
#pragma once

#include "EnhancedText.h"
#include "FOXNumbers.h"
#include "TaskListItem.h"

#include <fx.h>

#include <vector>

// Rows and records stay in step: every add appends one of each, ClearAllItems removes all of both; the transcript
// only grows. A double click on a row sends the target SEL_DOUBLECLICKED under the task list's selector with a
// pointer to the row's record (valid until the next add or clear); a change of tab sends SEL_CHANGED with the tab
// index. The column widths come from section "Program" of the given registry (not owned) and go back to it, at
// least 30 pixels each, when the task list is destroyed. GUI thread only.
class CTaskList : public FXPacker
{
    FXDECLARE(CTaskList)

protected:
    CTaskList() = default;

public:
    enum
    {
        ID_TAB_BOOK = FXPacker::ID_LAST,
        ID_TABLE,
        ID_LAST
    };
    // Settings keys and their defaults, in pixels.
    static constexpr const char *kDescriptionKey = "TaskListDescription";
    static constexpr const char *kFileKey = "TaskListFilename";
    static constexpr const char *kLineKey = "TaskListLineNumber";
    static constexpr int kDescriptionWidth = 600;
    static constexpr int kFileWidth = 150;
    static constexpr int kLineWidth = 30;
    static constexpr int kMinStoredWidth = 30;

    CTaskList(FXComposite *pParent, FXObject *pTarget, FXSelector sel, FXRegistry *pRegistry, FXuint opts);
    ~CTaskList() override;

    void create() override;

    // The record's text into the transcript, then its record and row.
    void AddItem(const TaskListItem &item);
    void AddItem(const FXString &sText, const FXString &sFile, CShaderTabPage::eTypes eTabType, int nLine,
                 TaskListType::EType eKind);
    void AddItem(const FXString &sText, TaskListType::EType eKind);
    // A GLSL-style compiler log about sFile, one row per line (see ParseGOBOLog).
    void AddItemParseGOBOString(const FXString &sLog, const FXString &sFile, CShaderTabPage::eTypes eTabType);
    // A log whose lines start with the file name (see ParseMSFXLog).
    void AddItemParseMSFXString(const FXString &sLog, const FXString &sFile, CShaderTabPage::eTypes eTabType);
    // A line into the transcript only (output that is no message, such as a converter's progress).
    void AppendOutput(const FXString &sLine);
    // The record and its row only, for a message whose line the transcript holds already.
    void AddRow(const TaskListItem &item);
    void ClearAllItems();
    // Every File cell shortened again to the File column's width.
    void UpdateFileNames();

    FXTable *GetTable() const { return m_pTable; }
    FXTabBook *GetTabBook() const { return m_pTabBook; }
    CEnhancedText *GetTranscript() const { return m_pTranscript; }
    const std::vector<TaskListItem> &GetItems() const { return m_vItems; }

    long onCmdTabSelected(FXObject *, FXSelector, void *);
    long onCmdTableSelected(FXObject *, FXSelector, void *);
    long onCmdTableDoubleClick(FXObject *, FXSelector, void *);
    long onUpdTable(FXObject *, FXSelector, void *);

private:
    CTaskList(const CTaskList &) = delete;
    CTaskList &operator=(const CTaskList &) = delete;

    // The row's File cell: its record's path fitted to the column.
    void ShortenFileName(int nRow);

    FXRegistry *m_pRegistry = nullptr;
    FXTabBook *m_pTabBook = nullptr;
    FXTable *m_pTable = nullptr;
    FXTabItem *m_pListTab = nullptr;
    FXTabItem *m_pOutputTab = nullptr;
    CEnhancedText *m_pTranscript = nullptr;
    std::vector<TaskListItem> m_vItems;
    int m_nFileWidthSeen = -1;
};

FOX_NUMBER(CTaskList::ID_TAB_BOOK, 54);
FOX_NUMBER(CTaskList::ID_TABLE, 55);
