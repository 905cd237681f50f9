// Menus of the Win32 stand-in: menus loaded from a module's resources, their popups and check marks,
// and popup menus answered from the script.
#include <deque>
#include <memory>
#include <set>

#include "YOLWin32Resources.h"
#include "YOLWin32WindowDetail.h"

namespace
{
    // Declared ahead because an item owns its popup menu while a menu holds its items by value.
    struct SMenu;

    struct SMenuItem
    {
        std::string sText;
        UINT nCommand = 0;
        bool bChecked = false;
        std::unique_ptr<SMenu> pPopup;
    };

    struct SMenu
    {
        std::vector<SMenuItem> vItems;
        // Set by LoadMenuA alone. Popups keep it false, which makes DestroyMenu refuse them: they
        // belong to the item that holds them, and deleting one directly would free it twice.
        bool bTopLevel = false;
    };

    // The live menus, top-level ones and popups alike. A menu handle is the menu's address, and
    // membership here is what makes it valid.
    std::set<SMenu *> &Menus()
    {
        static std::set<SMenu *> s_Menus;
        return s_Menus;
    }

    std::vector<yolwin32::SPopupRecord> &Record()
    {
        static std::vector<yolwin32::SPopupRecord> s_vPopups;
        return s_vPopups;
    }

    // ScriptMenuChoice replaces the content with one command, so at most one choice is waiting for
    // the next TrackPopupMenu.
    std::deque<UINT> &Choices()
    {
        static std::deque<UINT> s_Choices;
        return s_Choices;
    }

    // The cast pointer is only compared with the registered addresses, so a stale or foreign
    // handle gives null without being dereferenced.
    SMenu *FromHandle(HMENU h)
    {
        SMenu *p = reinterpret_cast<SMenu *>(h);
        return Menus().count(p) ? p : nullptr;
    }

    // Takes a menu and the popups nested in it out of the registry. It frees nothing, and it has
    // to run while the tree still exists because it walks the items.
    void Unregister(SMenu &m)
    {
        Menus().erase(&m);
        for (SMenuItem &i : m.vItems)
            if (i.pPopup)
                Unregister(*i.pPopup);
    }

    // Builds the entries of one level from position n on; returns the position after them.
    size_t Build(SMenu &m, const std::vector<yolwin32::SMenuItemResource> &v, size_t n, int nLevel)
    {
        // With levels 0, 1, 1, 0 the first entry sees a deeper successor, the nested call consumes
        // entries 1 and 2 and returns 3, and this loop goes on with entry 3 as a sibling. A
        // shallower entry ends the loop and is left to the caller.
        while (n < v.size() && v[n].nLevel == nLevel)
        {
            SMenuItem item;
            item.sText = v[n].sText;
            item.nCommand = v[n].nCommand;
            ++n;
            if (n < v.size() && v[n].nLevel > nLevel)
            {
                item.pPopup.reset(new SMenu);
                Menus().insert(item.pPopup.get());
                n = Build(*item.pPopup, v, n, v[n].nLevel);
            }
            // Moving the item moves only the owning pointer. The popup keeps its address, so its
            // entry in Menus() stays right even when the vector grows.
            m.vItems.push_back(std::move(item));
        }
        return n;
    }

    // Searches depth first in menu order, and the first match wins. A popup entry never matches
    // itself, whatever its command number; only its contents are searched.
    SMenuItem *FindCommand(SMenu &m, UINT nCommand)
    {
        for (SMenuItem &i : m.vItems)
        {
            if (!i.pPopup && i.nCommand == nCommand)
                return &i;
            if (i.pPopup)
                if (SMenuItem *p = FindCommand(*i.pPopup, nCommand))
                    return p;
        }
        return nullptr;
    }
} // namespace

namespace yolwin32
{
    const std::vector<SPopupRecord> &PopupMenus()
    {
        return Record();
    }

    void ClearPopupMenus()
    {
        Record().clear();
    }

    namespace detail
    {
        void ScriptMenuChoice(UINT nCommand)
        {
            Choices().assign(1, nCommand);
        }

        void ClearMenuChoice()
        {
            Choices().clear();
        }
    } // namespace detail
} // namespace yolwin32

HMENU WINAPI LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName)
{
    const yolwin32::SMenuResource *pResource =
        yolwin32::FindModuleResource(hInstance, &yolwin32::SResourceTable::vMenus, lpMenuName);
    if (!pResource)
        return nullptr;
    SMenu *p = new SMenu;
    p->bTopLevel = true;
    Menus().insert(p);
    const std::vector<yolwin32::SMenuItemResource> &v = pResource->vItems;
    // The first entry's level counts as the outermost one. An empty resource gives a valid menu
    // without items.
    Build(*p, v, 0, v.empty() ? 0 : v[0].nLevel);
    return reinterpret_cast<HMENU>(p);
}

HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos)
{
    SMenu *p = FromHandle(hMenu);
    if (!p || nPos < 0 || size_t(nPos) >= p->vItems.size())
        return nullptr;
    // An item without a popup holds an empty pointer, so asking for its submenu gives null, like a
    // position out of range.
    return reinterpret_cast<HMENU>(p->vItems[size_t(nPos)].pPopup.get());
}

DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    SMenu *p = FromHandle(hMenu);
    if (!p)
        return DWORD(-1);
    SMenuItem *pItem = nullptr;
    // A position counts within this menu only, while a command is also looked for in nested
    // popups.
    if (uCheck & MF_BYPOSITION)
        pItem = uIDCheckItem < p->vItems.size() ? &p->vItems[uIDCheckItem] : nullptr;
    else
        pItem = FindCommand(*p, uIDCheckItem);
    if (!pItem)
        return DWORD(-1);
    // The previous state has to be read before it is overwritten, since it is the return value;
    // DWORD(-1) is kept for an item that was not found.
    const DWORD dwOld = pItem->bChecked ? MF_CHECKED : MF_UNCHECKED;
    pItem->bChecked = (uCheck & MF_CHECKED) != 0;
    return dwOld;
}

BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int, int, int, HWND hWnd, const RECT *)
{
    SMenu *p = FromHandle(hMenu);
    // Checked before the script is touched: a call that fails here uses up no choice and leaves no
    // record.
    if (!p || !yolwin32::detail::FromHandle(hWnd))
        return FALSE;
    yolwin32::SPopupRecord r;
    for (const SMenuItem &i : p->vItems)
        r.vItems.push_back(yolwin32::SPopupItem{i.nCommand, i.sText, i.bChecked});
    UINT nChoice = 0;
    if (!Choices().empty())
    {
        // The choice is used up even if this popup turns out not to offer it.
        nChoice = Choices().front();
        Choices().pop_front();
    }
    // Only a command item of this popup can be chosen.
    bool bItem = false;
    // Looks at this level only, unlike FindCommand: a command inside a nested popup counts as no
    // choice and is recorded as 0.
    for (const SMenuItem &i : p->vItems)
        bItem = bItem || (!i.pPopup && i.nCommand == nChoice);
    r.nChoice = bItem ? nChoice : 0;
    r.nSequence = yolwin32::detail::NextSequence();
    // Recorded before WM_COMMAND is sent, so the window procedure already finds this popup in
    // PopupMenus(), ahead of whatever popups it opens itself.
    Record().push_back(r);
    // With TPM_RETURNCMD the command is the return value and no message is sent.
    if (uFlags & TPM_RETURNCMD)
        return BOOL(r.nChoice);
    if (r.nChoice)
        SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(r.nChoice, 0), 0);
    return r.nChoice ? TRUE : FALSE;
}

BOOL WINAPI DestroyMenu(HMENU hMenu)
{
    SMenu *p = FromHandle(hMenu);
    if (!p || !p->bTopLevel)
        return FALSE;
    // The registry is cleared first, as it needs the tree; deleting the top menu then frees the
    // nested popups through their owners.
    Unregister(*p);
    delete p;
    return TRUE;
}
