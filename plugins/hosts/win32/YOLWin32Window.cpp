// The window model of the Win32 stand-in: window objects behind handles, their texts, states and data
// slots, messages sent to them, and windows created and destroyed by the plug-ins.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "YOLWin32WindowDetail.h"

namespace
{
    using yolwin32::detail::CWindow;
    using yolwin32::detail::EWindowClass;

    // FromHandle looks a handle up here before anything reads through it, so a stale handle is not
    // dereferenced. CreateWindowObject and Unregister keep the set in step with the owning lists.
    std::set<CWindow *> &Live()
    {
        static std::set<CWindow *> s_Windows;
        return s_Windows;
    }

    // Owns the windows without a parent; a child is owned by its parent's vChildren instead, so a
    // window has one owner.
    std::vector<std::unique_ptr<CWindow>> &TopLevel()
    {
        static std::vector<std::unique_ptr<CWindow>> s_vWindows;
        return s_vWindows;
    }

    POINT &Cursor()
    {
        static POINT s_pt = {0, 0};
        return s_pt;
    }

    // Read in both directions, by ClassOfName and ClassName, so a new EWindowClass value needs a
    // row here or its windows cannot be created by name.
    const struct
    {
        EWindowClass eClass;
        const char *pszName;
    } kClasses[] = {
        {EWindowClass::Dialog, "#32770"},
        {EWindowClass::Button, "Button"},
        {EWindowClass::Edit, "Edit"},
        {EWindowClass::ComboBox, "ComboBox"},
        {EWindowClass::Static, "Static"},
        {EWindowClass::ListView, WC_LISTVIEWA},
        {EWindowClass::Tooltip, TOOLTIPS_CLASSA},
    };

    // Ends the handles of a whole subtree. Only the set changes; the objects stay until their
    // owner drops them.
    void Unregister(CWindow *p)
    {
        for (auto &pChild : p->vChildren)
            Unregister(pChild.get());
        Live().erase(p);
    }

    // CWindow has no destructor that frees image lists, so they are released here, for the whole
    // subtree, before the objects go. An unset slot is passed on as null.
    void DropImageLists(CWindow &w)
    {
        for (auto &pChild : w.vChildren)
            DropImageLists(*pChild);
        for (HIMAGELIST h : w.ahImageLists)
            ImageList_Destroy(h);
    }
} // namespace

namespace yolwin32
{
    namespace detail
    {
        // The first call gives 1. One counter serves all callers, so the numbers of a popup and a
        // dialog can be compared.
        unsigned NextSequence()
        {
            static unsigned s_nNext = 0;
            return ++s_nNext;
        }

        bool ClassOfName(const std::string &sName, EWindowClass &eClass)
        {
            for (const auto &c : kClasses)
                if (strcasecmp(sName.c_str(), c.pszName) == 0)
                {
                    eClass = c.eClass;
                    return true;
                }
            return false;
        }

        const char *ClassName(EWindowClass eClass)
        {
            for (const auto &c : kClasses)
                if (c.eClass == eClass)
                    return c.pszName;
            return "";
        }

        HWND Handle(CWindow *p)
        {
            return reinterpret_cast<HWND>(p);
        }

        // The cast alone proves nothing; membership in Live() does. Null is not in the set, so it
        // needs no test of its own.
        CWindow *FromHandle(HWND h)
        {
            CWindow *p = reinterpret_cast<CWindow *>(h);
            return Live().count(p) ? p : nullptr;
        }

        // The caller fills in id, styles and text. Children stay in order of creation, which
        // decides what Child finds first. pParent must be live or null.
        CWindow *CreateWindowObject(EWindowClass eClass, CWindow *pParent)
        {
            std::unique_ptr<CWindow> p(new CWindow);
            p->eClass = eClass;
            p->pParent = pParent;
            CWindow *pWindow = p.get();
            if (pParent)
                pParent->vChildren.push_back(std::move(p));
            else
                TopLevel().push_back(std::move(p));
            Live().insert(pWindow);
            return pWindow;
        }

        void DestroyWindowObject(CWindow *p)
        {
            // Both walks need the subtree intact, so they run before the erase that frees it. p
            // dangles afterwards.
            Unregister(p);
            DropImageLists(*p);
            auto &vOwner = p->pParent ? p->pParent->vChildren : TopLevel();
            vOwner.erase(std::remove_if(vOwner.begin(), vOwner.end(),
                                        [p](const std::unique_ptr<CWindow> &q) { return q.get() == p; }),
                         vOwner.end());
        }

        // Grandchildren are not searched, and the first of several equal ids wins. Tooltips are
        // passed over: a pop-up tooltip has id 0 and would otherwise answer a search for a control
        // with id 0.
        CWindow *Child(CWindow *pParent, int nId)
        {
            if (!pParent)
                return nullptr;
            for (auto &p : pParent->vChildren)
                if (p->nId == nId && p->eClass != EWindowClass::Tooltip)
                    return p.get();
            return nullptr;
        }

        // The text is cut to leave room for the NUL: "typed" into 5 characters stores "type" and
        // returns 4. Without a buffer or room nothing is written and the count is 0.
        int CopyText(const std::string &s, char *pBuffer, int nMax)
        {
            if (!pBuffer || nMax <= 0)
                return 0;
            const int n = std::min(int(s.size()), nMax - 1);
            memcpy(pBuffer, s.data(), size_t(n));
            pBuffer[n] = '\0';
            return n;
        }

        void SetCursor(POINT pt)
        {
            Cursor() = pt;
        }
    } // namespace detail
} // namespace yolwin32

using yolwin32::detail::FromHandle;

// Text messages are answered first and alike for every class, so a dialog's procedure does not see
// them when sent this way. A dead or null handle gives 0, which the dialog item functions rely on
// for missing controls.
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    CWindow *p = FromHandle(hWnd);
    if (!p)
        return 0;
    switch (Msg)
    {
        // A null text empties the window. The store is silent: no notification is sent.
        case WM_SETTEXT: p->sText = lParam ? reinterpret_cast<const char *>(lParam) : ""; return TRUE;
        case WM_GETTEXT: return yolwin32::detail::CopyText(p->sText, reinterpret_cast<char *>(lParam), int(wParam));
        case WM_GETTEXTLENGTH: return LRESULT(p->sText.size());
        default: break;
    }
    switch (p->eClass)
    {
        case EWindowClass::Dialog: return p->pfnProc ? p->pfnProc(hWnd, Msg, wParam, lParam) : 0;
        case EWindowClass::ListView: return yolwin32::detail::ListViewMessage(*p, Msg, wParam, lParam);
        default: return yolwin32::detail::ControlMessage(*p, Msg, wParam, lParam);
    }
}

LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(GetDlgItem(hDlg, nIDDlgItem), Msg, wParam, lParam);
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    return yolwin32::detail::Handle(yolwin32::detail::Child(FromHandle(hDlg), nIDDlgItem));
}

int WINAPI GetDlgCtrlID(HWND hWnd)
{
    CWindow *p = FromHandle(hWnd);
    return p ? p->nId : 0;
}

HWND WINAPI GetParent(HWND hWnd)
{
    CWindow *p = FromHandle(hWnd);
    return p ? yolwin32::detail::Handle(p->pParent) : nullptr;
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString)
{
    return FromHandle(hWnd) ? BOOL(SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString))) : FALSE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    CWindow *p = FromHandle(hWnd);
    if (!p)
    {
        // The caller's buffer becomes an empty string, so it can be read even though the window is
        // gone.
        yolwin32::detail::CopyText("", lpString, nMaxCount);
        return 0;
    }
    return yolwin32::detail::CopyText(p->sText, lpString, nMaxCount);
}

int WINAPI GetWindowTextLengthA(HWND hWnd)
{
    CWindow *p = FromHandle(hWnd);
    return p ? int(p->sText.size()) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString)
{
    return SetWindowTextA(GetDlgItem(hDlg, nIDDlgItem), lpString);
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax)
{
    return UINT(GetWindowTextA(GetDlgItem(hDlg, nIDDlgItem), lpString, cchMax));
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
{
    HWND h = GetDlgItem(hDlg, nIDButton);
    if (!h)
        return FALSE;
    SendMessageA(h, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton)
{
    return UINT(SendMessageA(GetDlgItem(hDlg, nIDButton), BM_GETCHECK, 0, 0));
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable)
{
    CWindow *p = FromHandle(hWnd);
    if (!p)
        return FALSE;
    const BOOL bWasDisabled = p->bEnabled ? FALSE : TRUE;
    p->bEnabled = bEnable != FALSE;
    return bWasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd)
{
    CWindow *p = FromHandle(hWnd);
    return p && p->bEnabled ? TRUE : FALSE;
}

BOOL WINAPI IsWindow(HWND hWnd)
{
    return FromHandle(hWnd) ? TRUE : FALSE;
}

// GWLP_USERDATA fits every window; the two DWLP slots belong to dialogs. A slot first used here
// starts at 0, so the first call returns 0, as does a refused one.
LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    CWindow *p = FromHandle(hWnd);
    const bool bDialogSlot = nIndex == DWLP_USER || nIndex == DWLP_MSGRESULT;
    if (!p || (bDialogSlot && p->eClass != EWindowClass::Dialog) || (!bDialogSlot && nIndex != GWLP_USERDATA))
        return 0;
    const LONG_PTR nOld = p->Longs[nIndex];
    p->Longs[nIndex] = dwNewLong;
    return nOld;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex)
{
    CWindow *p = FromHandle(hWnd);
    if (!p)
        return 0;
    // A lookup with find rather than [], so reading an unset slot gives 0 without adding it.
    const auto it = p->Longs.find(nIndex);
    return it == p->Longs.end() ? 0 : it->second;
}

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int, int, int, int,
                            HWND hWndParent, HMENU hMenu, HINSTANCE, LPVOID)
{
    EWindowClass eClass;
    // The order matters: null must not reach the std::string conversion, and eClass has no value
    // until ClassOfName succeeds. Dialogs are not made this way.
    if (!lpClassName || !yolwin32::detail::ClassOfName(lpClassName, eClass) || eClass == EWindowClass::Dialog)
        return nullptr;
    // No parent asked for gives a top-level window, but a parent that is not live is a failure
    // rather than a silent top-level window.
    CWindow *pParent = nullptr;
    if (hWndParent)
    {
        pParent = FromHandle(hWndParent);
        if (!pParent)
            return nullptr;
    }
    CWindow *p = yolwin32::detail::CreateWindowObject(eClass, pParent);
    p->dwStyle = dwStyle;
    p->dwExStyle = dwExStyle;
    p->sText = lpWindowName ? lpWindowName : "";
    p->bEnabled = (dwStyle & WS_DISABLED) == 0;
    // A child window's menu handle is its id.
    p->nId = (dwStyle & WS_CHILD) ? int(reinterpret_cast<intptr_t>(hMenu)) : 0;
    if (eClass == EWindowClass::Tooltip)
    {
        p->sTooltip.dwStyle = dwStyle;
        p->sTooltip.dwExStyle = dwExStyle;
    }
    return yolwin32::detail::Handle(p);
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    CWindow *p = FromHandle(hWnd);
    if (!p)
        return FALSE;
    yolwin32::detail::DestroyWindowObject(p);
    return TRUE;
}

BOOL WINAPI GetCursorPos(POINT *lpPoint)
{
    if (!lpPoint)
        return FALSE;
    *lpPoint = Cursor();
    return TRUE;
}

// The point stays as it is: the model keeps no window positions, so screen and client coordinates
// coincide. Only the handle and the pointer are checked.
BOOL WINAPI ScreenToClient(HWND hWnd, POINT *lpPoint)
{
    return FromHandle(hWnd) && lpPoint ? TRUE : FALSE;
}
