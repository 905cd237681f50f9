// Modal dialogs of the Win32 stand-in: a template's controls created in memory, the dialog procedure
// driven by the next scripted dialog, and the record of every dialog.
#include <deque>
#include <functional>
#include <sstream>

#include "YOLWin32Resources.h"
#include "YOLWin32WindowDetail.h"

namespace
{
    using yolwin32::detail::CWindow;
    using yolwin32::detail::EWindowClass;

    // Dialogs are added when they finish, so one opened from inside another comes before it;
    // nSequence, taken on opening, tells the order in which they opened.
    std::vector<yolwin32::SDialogRecord> &Record()
    {
        static std::vector<yolwin32::SDialogRecord> s_vDialogs;
        return s_vDialogs;
    }

    // Each DialogBoxParamA call takes one script from the front, whether or not its dialog can be
    // shown.
    std::deque<yolwin32::SDialogScript> &Scripts()
    {
        static std::deque<yolwin32::SDialogScript> s_Scripts;
        return s_Scripts;
    }

    std::string TemplateName(LPCSTR pszName)
    {
        // Null must be handled first, since IS_INTRESOURCE is true for it as well and would name
        // it "#0".
        if (!pszName)
            return "(none)";
        // A small integer id may be passed in place of a name pointer and must not be read as a
        // string; id 101 is recorded as "#101".
        return IS_INTRESOURCE(pszName) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(pszName)) : pszName;
    }

    // The dialog window with its template's controls; null when a control's class is unknown.
    CWindow *CreateDialogWindow(const yolwin32::SDialogResource &d, DLGPROC pfnProc, std::string &sError)
    {
        CWindow *pDialog = yolwin32::detail::CreateWindowObject(EWindowClass::Dialog, nullptr);
        pDialog->sText = d.sCaption;
        pDialog->pfnProc = pfnProc;
        for (const yolwin32::SControlResource &c : d.vControls)
        {
            EWindowClass eClass;
            // Dialog and tooltip are known class names too, but a template may not have them as
            // controls.
            if (!yolwin32::detail::ClassOfName(c.sClass, eClass) || eClass == EWindowClass::Dialog ||
                eClass == EWindowClass::Tooltip)
            {
                sError = "the template has a control of the unknown class \"" + c.sClass + "\"";
                // The dialog already exists at this point, perhaps with some controls, so it is
                // destroyed before the failure is returned.
                yolwin32::detail::DestroyWindowObject(pDialog);
                return nullptr;
            }
            CWindow *p = yolwin32::detail::CreateWindowObject(eClass, pDialog);
            p->nId = c.nId;
            p->dwStyle = c.dwStyle | WS_CHILD;
            p->sText = c.sText;
            // The enabled state is held apart from the style, so it starts from the template's
            // WS_DISABLED bit.
            p->bEnabled = (c.dwStyle & WS_DISABLED) == 0;
        }
        return pDialog;
    }

    // The id Enter sends: the enabled default push button's, else IDOK.
    int DefaultButton(const CWindow &dialog)
    {
        // The button type is a number in the low bits, not a flag: BS_DEFPUSHBUTTON is 1 and
        // BS_AUTOCHECKBOX is 3, so testing the bit without the mask would also match check boxes.
        // The first match in template order wins.
        for (const auto &p : dialog.vChildren)
            if (p->eClass == EWindowClass::Button && (p->dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON && p->bEnabled)
                return p->nId;
        return IDOK;
    }

    std::string Quoted(const std::string &s)
    {
        return "\"" + s + "\"";
    }

    // One line of text for a control: id, class and quoted text, then whatever its class adds.
    // Rows of a list view follow on lines of their own, indented below the two spaces that
    // Describe puts before a control.
    std::string DescribeControl(const CWindow &w)
    {
        std::ostringstream s;
        s << w.nId << " " << yolwin32::detail::ClassName(w.eClass) << " " << Quoted(w.sText);
        if (!w.bEnabled)
            s << " disabled";
        if (w.IsCheckBox() || w.IsRadioButton())
            s << (w.nCheck == BST_CHECKED ? " checked" : " unchecked");
        if (w.eClass == EWindowClass::ComboBox)
        {
            s << " items";
            for (const std::string &sItem : w.vItems)
                s << " " << Quoted(sItem);
            // Prints -1, the value of CB_ERR, when no item is selected.
            s << " selected " << w.nCurSel;
        }
        if (w.eClass == EWindowClass::ListView)
        {
            s << " columns";
            // Titles and widths are two lists read with the same index, so they must be of equal
            // length.
            for (size_t c = 0; c < w.vColumns.size(); ++c)
                s << " " << Quoted(w.vColumns[c]) << "/" << w.vColumnWidths[c];
            for (size_t r = 0; r < w.vRows.size(); ++r)
            {
                s << "\n    row " << r << ":";
                for (const yolwin32::SListCell &c : w.vRows[r].vCells)
                {
                    s << " " << Quoted(c.sText);
                    if (c.nImage != I_IMAGENONE)
                        s << "/image " << c.nImage;
                }
            }
        }
        return s.str();
    }
} // namespace

namespace yolwin32
{
    // The live list, not a copy: dialogs that finish later appear in it, and ClearDialogs empties
    // it. Copy it to keep the records beyond that.
    const std::vector<SDialogRecord> &Dialogs()
    {
        return Record();
    }

    void ClearDialogs()
    {
        Record().clear();
    }

    void ScriptDialogs(std::vector<SDialogScript> vScripts)
    {
        // Replaces scripts left over from before instead of adding to them.
        Scripts().assign(vScripts.begin(), vScripts.end());
    }

    // Only the handle is kept, and each query looks the window up again. A query that finds no
    // window or no control answers with false, an empty value, 0 or CB_ERR instead of failing.
    CDialogDriver::CDialogDriver(HWND hDialog) : m_hDialog(hDialog)
    {
    }

    namespace
    {
        // The lookup behind the queries. Unlike Target, it does not ask whether the dialog has
        // ended, so a script can still read controls after a click that called EndDialog: the
        // window lives until DialogBoxParamA destroys it.
        const CWindow *Control(HWND hDialog, int nId)
        {
            return detail::Child(detail::FromHandle(hDialog), nId);
        }
    } // namespace

    bool CDialogDriver::Ended() const
    {
        const CWindow *p = detail::FromHandle(m_hDialog);
        return !p || p->bEnded;
    }

    std::string CDialogDriver::Title() const
    {
        const CWindow *p = detail::FromHandle(m_hDialog);
        return p ? p->sText : "";
    }

    bool CDialogDriver::Has(int nId) const
    {
        return Control(m_hDialog, nId) != nullptr;
    }

    // False both for a disabled control and for one that does not exist; Has tells them apart.
    bool CDialogDriver::Enabled(int nId) const
    {
        const CWindow *p = Control(m_hDialog, nId);
        return p && p->bEnabled;
    }

    bool CDialogDriver::Checked(int nId) const
    {
        const CWindow *p = Control(m_hDialog, nId);
        return p && p->nCheck == BST_CHECKED;
    }

    std::string CDialogDriver::Text(int nId) const
    {
        const CWindow *p = Control(m_hDialog, nId);
        return p ? p->sText : "";
    }

    std::vector<std::string> CDialogDriver::ComboItems(int nId) const
    {
        const CWindow *p = Control(m_hDialog, nId);
        return p ? p->vItems : std::vector<std::string>();
    }

    int CDialogDriver::ComboSelection(int nId) const
    {
        const CWindow *p = Control(m_hDialog, nId);
        return p ? p->nCurSel : CB_ERR;
    }

    std::vector<std::string> CDialogDriver::ListColumns(int nId) const
    {
        const CWindow *p = Control(m_hDialog, nId);
        return p ? p->vColumns : std::vector<std::string>();
    }

    std::vector<int> CDialogDriver::ListColumnWidths(int nId) const
    {
        const CWindow *p = Control(m_hDialog, nId);
        return p ? p->vColumnWidths : std::vector<int>();
    }

    std::vector<std::vector<SListCell>> CDialogDriver::ListRows(int nId) const
    {
        std::vector<std::vector<SListCell>> v;
        if (const CWindow *p = Control(m_hDialog, nId))
            for (const detail::SListRow &r : p->vRows)
                v.push_back(r.vCells);
        return v;
    }

    DWORD CDialogDriver::ListExtendedStyle(int nId) const
    {
        const CWindow *p = Control(m_hDialog, nId);
        return p ? p->dwListExStyle : 0;
    }

    std::vector<std::string> CDialogDriver::ListImages(int nId) const
    {
        const CWindow *p = Control(m_hDialog, nId);
        // Reads the names from the list view's small image list; a list view without one gives an
        // empty result.
        const detail::SImageList *pList = p ? detail::ImageListFromHandle(p->ahImageLists[LVSIL_SMALL]) : nullptr;
        return pList ? pList->vImages : std::vector<std::string>();
    }

    std::vector<STooltip> CDialogDriver::Tooltips() const
    {
        std::vector<STooltip> v;
        // Tooltips are found as children of the dialog, one entry per tooltip window, each with
        // all the tools added to it.
        if (const CWindow *p = detail::FromHandle(m_hDialog))
            for (const auto &pChild : p->vChildren)
                if (pChild->eClass == detail::EWindowClass::Tooltip)
                    v.push_back(pChild->sTooltip);
        return v;
    }

    std::string CDialogDriver::Describe() const
    {
        const CWindow *p = detail::FromHandle(m_hDialog);
        if (!p)
            return "(no dialog)";
        std::string s = "dialog " + Quoted(p->sText);
        // Tooltips are left out here; Tooltips() returns them.
        for (const auto &pChild : p->vChildren)
            if (pChild->eClass != detail::EWindowClass::Tooltip)
                s += "\n  " + DescribeControl(*pChild);
        return s;
    }

    void CDialogDriver::Note(const std::string &sText)
    {
        // pRecord points at the record DialogBoxParamA is filling, so the note becomes part of
        // that dialog's entry in Dialogs(). Without a window or record the note is dropped.
        if (CWindow *p = detail::FromHandle(m_hDialog))
            if (p->pRecord)
                p->pRecord->vNotes.push_back(sText);
    }

    // Returns false in every case, so that an action can note its refusal and fail in one
    // statement.
    bool CDialogDriver::Refuse(const std::string &sReason)
    {
        Note("refused: " + sReason);
        return false;
    }

    namespace
    {
        // The control an action is for, or null after recording why it is refused.
        CWindow *Target(HWND hDialog, int nId, detail::EWindowClass eClass, const char *pszAction,
                        const std::function<bool(const std::string &)> &refuse)
        {
            CWindow *pDialog = detail::FromHandle(hDialog);
            const std::string sWhat = std::string(pszAction) + " " + std::to_string(nId);
            // An ended dialog may still have its window, so bEnded is tested as well as the
            // handle; otherwise a script could go on pressing buttons after the dialog has closed
            // for the user.
            if (!pDialog || pDialog->bEnded)
            {
                refuse(sWhat + ": the dialog has ended");
                return nullptr;
            }
            CWindow *p = detail::Child(pDialog, nId);
            // The checks run from missing to wrong class to disabled, so a disabled control of the
            // wrong class is refused for its class. A refusal changes nothing and sends no
            // message.
            if (!p)
                refuse(sWhat + ": no such control");
            else if (p->eClass != eClass)
                refuse(sWhat + ": the control is a " + detail::ClassName(p->eClass));
            else if (!p->bEnabled)
                refuse(sWhat + ": the control is disabled");
            else
                return p;
            return nullptr;
        }

        // SendMessageA returns after the message is handled, so the dialog may have ended by the
        // time this returns. The control must have a parent, which controls found by Target do.
        void Command(CWindow &w, WORD nCode)
        {
            SendMessageA(detail::Handle(w.pParent), WM_COMMAND, MAKEWPARAM(w.nId, nCode),
                         reinterpret_cast<LPARAM>(detail::Handle(&w)));
        }

        void Notify(CWindow &w, UINT nCode, int nRow, int nColumn)
        {
            // Lives on the stack: the dialog procedure may use the pointer in lParam only while it
            // handles the message. The NMHDR comes first in it, so the same address serves as
            // either type.
            NMITEMACTIVATE s = {};
            s.hdr.hwndFrom = detail::Handle(&w);
            s.hdr.idFrom = UINT_PTR(w.nId);
            s.hdr.code = nCode;
            s.iItem = nRow;
            s.iSubItem = nColumn;
            // The cursor is moved to the clicked cell before the message goes out, so a handler
            // that asks for the cursor position finds the same point as in ptAction.
            s.ptAction = detail::ListCellPoint(w, nRow, nColumn);
            detail::SetCursor(s.ptAction);
            SendMessageA(detail::Handle(w.pParent), WM_NOTIFY, WPARAM(w.nId), reinterpret_cast<LPARAM>(&s));
        }
    } // namespace

    bool CDialogDriver::Click(int nId)
    {
        CWindow *p = Target(m_hDialog, nId, detail::EWindowClass::Button, "click",
                            [this](const std::string &s) { return Refuse(s); });
        if (!p)
            return false;
        // Goes through BM_CLICK, so check boxes and radio buttons change state before the dialog
        // procedure gets BN_CLICKED. True means that the click was made, not that the dialog acted
        // on it.
        SendMessageA(detail::Handle(p), BM_CLICK, 0, 0);
        return true;
    }

    bool CDialogDriver::Type(int nId, const std::string &sText)
    {
        const CWindow *pControl = Control(m_hDialog, nId);
        const bool bCombo = pControl && pControl->eClass == detail::EWindowClass::ComboBox;
        // Tested ahead of Target, so a combo box of another style gets this reason even when it is
        // disabled. A missing control is not a combo box here and is left for Target to refuse.
        if (bCombo && (pControl->dwStyle & CBS_TYPEMASK) != CBS_DROPDOWN)
            return Refuse("type " + std::to_string(nId) + ": the combo box has no edit field");
        CWindow *p = Target(m_hDialog, nId, bCombo ? detail::EWindowClass::ComboBox : detail::EWindowClass::Edit,
                            "type", [this](const std::string &s) { return Refuse(s); });
        if (!p)
            return false;
        // Replaces the whole text at once and sends one change notification, not one for each
        // character.
        p->sText = sText;
        // Typed text selects no item, even when it equals one, so a dialog that asks for
        // CB_GETCURSEL gets CB_ERR and must read the text.
        if (bCombo)
            p->nCurSel = CB_ERR;
        Command(*p, bCombo ? CBN_EDITCHANGE : EN_CHANGE);
        return true;
    }

    bool CDialogDriver::Select(int nId, int nItem)
    {
        CWindow *p = Target(m_hDialog, nId, detail::EWindowClass::ComboBox, "select",
                            [this](const std::string &s) { return Refuse(s); });
        if (!p)
            return false;
        // The sign is tested before the cast, which would turn -1 into a huge index. With three
        // items, 0 to 2 are accepted.
        if (nItem < 0 || size_t(nItem) >= p->vItems.size())
            return Refuse("select " + std::to_string(nId) + ": no item " + std::to_string(nItem));
        // Selection and text are both set before CBN_SELCHANGE, so the handler sees the new
        // choice. CB_SETCURSEL sets the same two but sends no notification.
        p->nCurSel = nItem;
        p->sText = p->vItems[size_t(nItem)];
        Command(*p, CBN_SELCHANGE);
        return true;
    }

    bool CDialogDriver::ListClick(int nId, int nRow, int nColumn)
    {
        CWindow *p = Target(m_hDialog, nId, detail::EWindowClass::ListView, "listclick",
                            [this](const std::string &s) { return Refuse(s); });
        if (!p)
            return false;
        // The column is checked against the list's columns, not the row's cells, so a cell that
        // was never filled can be clicked. In a list of 3 rows and 2 columns the last cell is 2,
        // 1.
        if (nRow < 0 || size_t(nRow) >= p->vRows.size() || nColumn < 0 || size_t(nColumn) >= p->vColumns.size())
            return Refuse("listclick " + std::to_string(nId) + ": no cell " + std::to_string(nRow) + ", " +
                          std::to_string(nColumn));
        Notify(*p, NM_CLICK, nRow, nColumn);
        return true;
    }

    bool CDialogDriver::ListRightClick(int nId, int nRow, int nColumn, UINT nMenuChoice)
    {
        CWindow *p = Target(m_hDialog, nId, detail::EWindowClass::ListView, "listmenu",
                            [this](const std::string &s) { return Refuse(s); });
        if (!p)
            return false;
        if (nRow < 0 || size_t(nRow) >= p->vRows.size() || nColumn < 0 || size_t(nColumn) >= p->vColumns.size())
            return Refuse("listmenu " + std::to_string(nId) + ": no cell " + std::to_string(nRow) + ", " +
                          std::to_string(nColumn));
        // The choice must be in place before the notification, because the handler opens its menu
        // while Notify is still running. It is cleared afterwards so that a choice no menu took
        // cannot answer a later one.
        detail::ScriptMenuChoice(nMenuChoice);
        Notify(*p, NM_RCLICK, nRow, nColumn);
        detail::ClearMenuChoice();
        return true;
    }
} // namespace yolwin32

// Runs a dialog from creation to destruction within this call: WM_INITDIALOG, the script, Enter
// and Escape if it is still open, then WM_DESTROY. Returns the value given to EndDialog, or -1
// when the dialog could not be shown or did not end. The owner window is ignored. Whatever the
// outcome, one record is added to Dialogs().
INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam)
{
    yolwin32::SDialogRecord sRecord;
    sRecord.sTemplate = TemplateName(lpTemplateName);
    sRecord.nSequence = yolwin32::detail::NextSequence();
    yolwin32::SDialogScript sScript;
    // The script is taken off the queue before the dialog runs, so a dialog opened from inside
    // this one gets the next script. Without a script the default one is used, and the dialog gets
    // Enter and Escape only.
    if (!Scripts().empty())
    {
        sScript = Scripts().front();
        Scripts().pop_front();
    }

    const yolwin32::SDialogResource *pTemplate =
        yolwin32::FindModuleResource(hInstance, &yolwin32::SResourceTable::vDialogs, lpTemplateName);
    std::string sError;
    CWindow *pDialog = nullptr;
    if (!pTemplate)
        sError = "no such dialog template";
    else if (!lpDialogFunc)
        sError = "no dialog procedure";
    else if (sScript.bCannotShow)
        sError = "the script keeps the dialog from being shown";
    else
        pDialog = CreateDialogWindow(*pTemplate, lpDialogFunc, sError);
    // The dialog procedure has not been called at this point, so there is no WM_DESTROY to send;
    // the reason is kept as a note in the record.
    if (!pDialog)
    {
        sRecord.nResult = -1;
        sRecord.vNotes.push_back("not shown: " + sError);
        Record().push_back(sRecord);
        return -1;
    }

    // Points at a local variable, which is valid because the dialog is destroyed before this
    // function returns or throws.
    pDialog->pRecord = &sRecord;
    HWND hDialog = yolwin32::detail::Handle(pDialog);
    // The dialog is destroyed however its run ends, also when the run of the whole host ends inside it (a message
    // box asked again), as Windows destroys the windows of a process that ends.
    const auto destroy = [&]
    {
        // Title and result are read while the window exists. The record is stored last, so notes
        // added during WM_DESTROY are in it.
        sRecord.sTitle = pDialog->sText;
        sRecord.nResult = pDialog->nResult;
        lpDialogFunc(hDialog, WM_DESTROY, 0, 0);
        yolwin32::detail::DestroyWindowObject(pDialog);
        Record().push_back(sRecord);
    };
    try
    {
        HWND hFirst = pDialog->vChildren.empty() ? nullptr : yolwin32::detail::Handle(pDialog->vChildren[0].get());
        // wParam is the first control, as the one that would get the focus. The procedure's answer
        // is not used.
        lpDialogFunc(hDialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(hFirst), dwInitParam);
        // The procedure may call EndDialog while handling WM_INITDIALOG; the script is then
        // skipped and no key is pressed.
        if (sScript.fnRun && !pDialog->bEnded)
        {
            yolwin32::CDialogDriver sDriver(hDialog);
            sScript.fnRun(sDriver);
        }
        // The user presses Enter (the default push button), then Escape, when the script leaves the dialog
        // open.
        for (int nButton : {DefaultButton(*pDialog), int(IDCANCEL)})
            if (!pDialog->bEnded)
            {
                // Each key is pressed only while the dialog is open: if Enter is rejected, for
                // example by a failed check of the input, Escape follows.
                sRecord.vNotes.push_back(nButton == IDCANCEL ? "Escape pressed" : "Enter pressed");
                lpDialogFunc(hDialog, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(hDialog, nButton)));
            }
    }
    catch (...)
    {
        sRecord.vNotes.push_back("the run ended inside the dialog");
        // Overrides a result EndDialog may already have set, so the record shows that the run was
        // cut short.
        pDialog->nResult = -1;
        destroy();
        // Passes the same exception on, so that the code which ends the host's run still receives
        // it.
        throw;
    }
    // A procedure that ignores both keys would keep its dialog open forever; here the call ends
    // with -1 and a note instead.
    if (!pDialog->bEnded)
    {
        sRecord.vNotes.push_back("the dialog did not end");
        pDialog->nResult = -1;
    }
    // Must come before the return, since it copies the result into the record.
    destroy();
    return sRecord.nResult;
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult)
{
    CWindow *p = yolwin32::detail::FromHandle(hDlg);
    // Only a dialog can be ended; the handle of a control answers FALSE and changes nothing.
    if (!p || p->eClass != EWindowClass::Dialog)
        return FALSE;
    // Only marks the dialog: its window and controls stay until DialogBoxParamA destroys them, so
    // the procedure can still read them after this call. Calling it again replaces the result.
    p->bEnded = true;
    p->nResult = nResult;
    return TRUE;
}
