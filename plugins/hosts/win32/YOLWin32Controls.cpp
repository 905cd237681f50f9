// Control classes of the Win32 stand-in's window model: buttons and check boxes, edit fields, combo
// boxes, static texts and tooltips.
#include <cstring>

#include "YOLWin32WindowDetail.h"

namespace
{
    using yolwin32::detail::CWindow;
    using yolwin32::detail::EWindowClass;

    // Checks a radio button and clears the other radio buttons of its group.
    void CheckRadio(CWindow &w)
    {
        // Set before the parent test, so a radio button without a parent is still checked; it just
        // has no group to clear.
        w.nCheck = BST_CHECKED;
        if (!w.pParent)
            return;
        const auto &v = w.pParent->vChildren;
        // The search has no bound: it relies on w being among its parent's children.
        size_t nSelf = 0;
        while (v[nSelf].get() != &w)
            ++nSelf;
        // A group starts at the nearest control at or before this one that has WS_GROUP, or at the
        // first child when none has.
        size_t nFirst = nSelf;
        while (nFirst > 0 && !(v[nFirst]->dwStyle & WS_GROUP))
            --nFirst;
        // The first control may carry WS_GROUP itself, so only a later one ends the group. With
        // WS_GROUP on children 0 and 3 of six, checking child 4 gives nFirst 3 and clears the
        // radio buttons among 3 and 5; children 0 to 2 keep their state.
        for (size_t i = nFirst; i < v.size() && (i == nFirst || !(v[i]->dwStyle & WS_GROUP)); ++i)
            if (i != nSelf && v[i]->IsRadioButton())
                v[i]->nCheck = BST_UNCHECKED;
    }

    LRESULT ButtonMessage(CWindow &w, UINT uMsg, WPARAM wParam)
    {
        switch (uMsg)
        {
            case BM_GETCHECK: return w.nCheck;
            // Any value but BST_CHECKED clears the button, so there is no third state. Unlike
            // BM_CLICK, this neither clears the group nor tells the parent.
            case BM_SETCHECK: w.nCheck = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED; return 0;
            case BM_CLICK:
                // The state changes before the parent hears of the click, so a dialog procedure
                // that asks for BM_GETCHECK while handling BN_CLICKED gets the new one.
                if (w.IsCheckBox())
                    w.nCheck = w.nCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
                else if (w.IsRadioButton())
                    CheckRadio(w);
                if (w.pParent)
                    SendMessageA(yolwin32::detail::Handle(w.pParent), WM_COMMAND, MAKEWPARAM(w.nId, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(yolwin32::detail::Handle(&w)));
                return 0;
            default: return 0;
        }
    }

    LRESULT ComboMessage(CWindow &w, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        const int nCount = int(w.vItems.size());
        // Use nItem only after wParam itself has been compared with the count: an index of -1
        // arrives as a huge unsigned wParam and fails that test, while the int would be negative.
        const int nItem = int(wParam);
        switch (uMsg)
        {
            // Items keep the order they are added in, and the answer is the new item's index. A
            // null text adds an empty item.
            case CB_ADDSTRING:
                w.vItems.push_back(lParam ? reinterpret_cast<const char *>(lParam) : "");
                return LRESULT(w.vItems.size() - 1);
            case CB_RESETCONTENT:
                w.vItems.clear();
                w.nCurSel = CB_ERR;
                w.sText.clear();
                return TRUE;
            case CB_GETCOUNT: return nCount;
            case CB_GETCURSEL: return w.nCurSel;
            case CB_SETCURSEL:
                // An index outside the items clears the selection and answers CB_ERR; the field shows
                // the selected item.
                w.nCurSel = wParam < WPARAM(nCount) ? nItem : CB_ERR;
                // The items are indexed only when the selection is valid; with three items, wParam
                // 3 leaves CB_ERR and an empty field.
                w.sText = w.nCurSel == CB_ERR ? "" : w.vItems[size_t(nItem)];
                return w.nCurSel;
            case CB_GETLBTEXTLEN:
                return wParam < WPARAM(nCount) ? LRESULT(w.vItems[size_t(nItem)].size()) : LRESULT(CB_ERR);
            case CB_GETLBTEXT:
                if (wParam >= WPARAM(nCount) || !lParam)
                    return CB_ERR;
                // The caller's buffer holds the item's length and a NUL, as CB_GETLBTEXTLEN tells.
                memcpy(reinterpret_cast<char *>(lParam), w.vItems[size_t(nItem)].c_str(),
                       w.vItems[size_t(nItem)].size() + 1);
                return LRESULT(w.vItems[size_t(nItem)].size());
            default: return 0;
        }
    }

    // Keeps what a plug-in sets on a tooltip as plain data in w.sTooltip, which
    // CDialogDriver::Tooltips hands to scripts.
    LRESULT TooltipMessage(CWindow &w, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        yolwin32::STooltip &t = w.sTooltip;
        switch (uMsg)
        {
            case TTM_ADDTOOLA:
            {
                const TOOLINFOA *p = reinterpret_cast<const TOOLINFOA *>(lParam);
                if (!p)
                    return FALSE;
                yolwin32::STool tool;
                tool.uFlags = p->uFlags;
                tool.nControlId = 0;
                // With TTF_IDISHWND, uId is a window handle, not a number. It is turned into the
                // control's id here; an unknown handle returns before anything is added to the
                // list.
                if (p->uFlags & TTF_IDISHWND)
                {
                    CWindow *pTool = yolwin32::detail::FromHandle(reinterpret_cast<HWND>(p->uId));
                    if (!pTool)
                        return FALSE;
                    tool.nControlId = pTool->nId;
                }
                tool.sText = p->lpszText ? p->lpszText : "";
                t.vTools.push_back(tool);
                return TRUE;
            }
            case TTM_SETDELAYTIME:
                // Only the auto-pop delay is kept; other delay kinds are accepted and ignored. The
                // time is the low word of lParam.
                if (wParam == TTDT_AUTOPOP)
                    t.nAutoPop = int(LOWORD(lParam));
                return 0;
            case TTM_SETMAXTIPWIDTH:
            {
                const int nOld = t.nMaxTipWidth;
                t.nMaxTipWidth = int(lParam);
                return nOld;
            }
            case TTM_GETTOOLCOUNT: return LRESULT(t.vTools.size());
            default: return 0;
        }
    }
} // namespace

namespace yolwin32
{
    namespace detail
    {
        // Handles a message by the control's class. Classes without a case here, such as edit
        // fields, answer 0 to everything.
        LRESULT ControlMessage(CWindow &w, UINT uMsg, WPARAM wParam, LPARAM lParam)
        {
            switch (w.eClass)
            {
                case EWindowClass::Button: return ButtonMessage(w, uMsg, wParam);
                case EWindowClass::ComboBox: return ComboMessage(w, uMsg, wParam, lParam);
                case EWindowClass::Tooltip: return TooltipMessage(w, uMsg, wParam, lParam);
                default: return 0;
            }
        }
    } // namespace detail
} // namespace yolwin32
