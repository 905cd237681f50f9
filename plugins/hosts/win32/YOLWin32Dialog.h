// The dialog model of the Win32 stand-in, for hosts and tests. DialogBoxParamA creates the template's
// controls in memory, sends WM_INITDIALOG to the plug-in's dialog procedure and then runs the next
// scripted dialog: a function that reads the controls and acts as a user would (clicks, typing, combo
// choices, list view clicks, popup menu choices), each action sent to the procedure as Windows sends
// it. When the script returns with the dialog still open, the user presses Enter (the default push
// button's id, IDOK when there is none), then Escape (IDCANCEL). Every dialog, popup menu and refused
// action is recorded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commctrl.h"
#include "windows.h"

namespace yolwin32
{
    struct SListCell
    {
        std::string sText;
        int nImage = I_IMAGENONE; // index into the list's small image list
    };

    struct STool
    {
        int nControlId; // the dialog control the tool is (TTF_IDISHWND), else 0
        UINT uFlags;
        std::string sText;
    };

    // A tooltip window and the tools registered with it.
    struct STooltip
    {
        DWORD dwStyle = 0;
        DWORD dwExStyle = 0;
        int nAutoPop = -1;     // TTDT_AUTOPOP delay in ms; -1 not set
        int nMaxTipWidth = -1; // -1 not set
        std::vector<STool> vTools;
    };

    // An open dialog as the script sees it. The readers answer for a control id; a control that does
    // not exist reads as empty, unchecked and disabled. The actions return false, doing nothing, when
    // the dialog has ended, the control does not exist, is disabled or is not of the kind the action
    // needs, or the index is out of range; the reason is recorded with the dialog.
    class CDialogDriver
    {
    public:
        explicit CDialogDriver(HWND hDialog);

        HWND Dialog() const { return m_hDialog; }
        bool Ended() const;
        std::string Title() const;
        bool Has(int nId) const;
        bool Enabled(int nId) const;
        bool Checked(int nId) const;
        std::string Text(int nId) const;
        std::vector<std::string> ComboItems(int nId) const;
        int ComboSelection(int nId) const; // -1 none
        std::vector<std::string> ListColumns(int nId) const;
        std::vector<int> ListColumnWidths(int nId) const;
        std::vector<std::vector<SListCell>> ListRows(int nId) const;
        DWORD ListExtendedStyle(int nId) const;
        // The bitmap names of the list's small image list, in image order.
        std::vector<std::string> ListImages(int nId) const;
        // The tooltip windows the dialog owns.
        std::vector<STooltip> Tooltips() const;
        // Every control, one line each, for people reading a harness's output.
        std::string Describe() const;

        // A click on a button; a check box toggles first. BN_CLICKED follows.
        bool Click(int nId);
        // The edit control's whole text replaced; EN_CHANGE follows. In a combo box with an edit field
        // (CBS_DROPDOWN) the typed text replaces the field's and clears the selection; CBN_EDITCHANGE
        // follows.
        bool Type(int nId, const std::string &sText);
        // A combo box item chosen (its text shown in the field); CBN_SELCHANGE follows.
        bool Select(int nId, int nItem);
        // A left click on a list view cell; NM_CLICK follows.
        bool ListClick(int nId, int nRow, int nColumn);
        // A right click on a list view cell; NM_RCLICK follows. A popup menu the procedure opens
        // meanwhile answers nMenuChoice (0: dismissed).
        bool ListRightClick(int nId, int nRow, int nColumn, UINT nMenuChoice);

        // Adds a line to the dialog's record.
        void Note(const std::string &sText);

    private:
        bool Refuse(const std::string &sReason);

        HWND m_hDialog;
    };

    struct SDialogScript
    {
        bool bCannotShow = false; // DialogBoxParamA fails with -1, showing nothing
        std::function<void(CDialogDriver &)> fnRun;
    };

    // Scripts for the next dialogs, in order, replacing any left over. A dialog without one gets Enter.
    void ScriptDialogs(std::vector<SDialogScript> vScripts);

    // Reads a dialog script, one action a line (a line starting with '#' is a comment; "type" takes the
    // rest of its line as the text):
    //   click ID | type ID TEXT... | select ID ITEM | listclick ID ROW COLUMN |
    //   listmenu ID ROW COLUMN COMMAND | show | cannot-show
    // "show" records the controls (CDialogDriver::Describe) in the dialog's record. False, with the
    // line and the fault in sError, for anything else.
    bool ReadDialogScript(const std::string &sText, SDialogScript &sScript, std::string &sError);

    struct SDialogRecord
    {
        std::string sTemplate; // "#101" or the template's name
        std::string sTitle;    // when the dialog ended
        INT_PTR nResult = 0;
        std::vector<std::string> vNotes; // refused actions and "show" outputs, in order
        unsigned nSequence = 0;
    };

    const std::vector<SDialogRecord> &Dialogs();
    void ClearDialogs();

    struct SPopupItem
    {
        UINT nCommand;
        std::string sText;
        bool bChecked;
    };

    // A popup menu as it was shown and the command chosen (0 dismissed).
    struct SPopupRecord
    {
        std::vector<SPopupItem> vItems;
        UINT nChoice = 0;
        unsigned nSequence = 0;
    };

    const std::vector<SPopupRecord> &PopupMenus();
    void ClearPopupMenus();
} // namespace yolwin32
