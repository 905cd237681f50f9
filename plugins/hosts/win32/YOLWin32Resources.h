// Resources of a module for the Win32 stand-in, as a resource script gives them: strings, bitmaps, menus
// and dialog templates. A module exports its table as the data symbol YOLWin32Resources (see
// kResourceTableSymbol); the stand-in finds it through the module handle. A process may also register a
// table for a handle of its own (RegisterResources), as tests do for code linked into them.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace yolwin32
{
    // A resource is named by a number (nId, as MAKEINTRESOURCE gives it) or, with nId 0, by a text
    // compared without regard to case.
    struct SStringResource
    {
        UINT nId;
        std::string sText;
    };

    // A bitmap: its size only; the stand-in draws nothing.
    struct SBitmapResource
    {
        int nId;
        std::string sName;
        int nWidth;
        int nHeight;
    };

    // One menu entry. Entries of level 0 form the menu (a menu bar holds popups); an entry whose
    // successor has a deeper level is a popup holding the entries that follow one level deeper.
    struct SMenuItemResource
    {
        int nLevel;
        std::string sText;
        UINT nCommand; // 0 for a popup
    };

    struct SMenuResource
    {
        int nId;
        std::string sName;
        std::vector<SMenuItemResource> vItems;
    };

    // A control of a dialog template: its window class ("Button", "Edit", "ComboBox", "Static",
    // "SysListView32"), text, id, style (WS_DISABLED starts it disabled) and place in dialog units.
    struct SControlResource
    {
        std::string sClass;
        std::string sText;
        int nId;
        DWORD dwStyle;
        int x, y, cx, cy;
    };

    struct SDialogResource
    {
        int nId;
        std::string sName;
        std::string sCaption;
        std::string sFont;
        int nPointSize;
        int cx, cy;
        std::vector<SControlResource> vControls;
    };

    struct SResourceTable
    {
        std::vector<SStringResource> vStrings;
        std::vector<SBitmapResource> vBitmaps;
        std::vector<SMenuResource> vMenus;
        std::vector<SDialogResource> vDialogs;
    };

    // The name under which a module exports its table.
    const char kResourceTableSymbol[] = "YOLWin32Resources";

    // Makes pTable the resources of hInstance (null removes them); the table must outlive its use.
    void RegisterResources(HINSTANCE hInstance, const SResourceTable *pTable);

    // The table of a module handle: registered, else exported by the loaded module; null otherwise.
    const SResourceTable *ResourcesOf(HINSTANCE hInstance);

    // Whether a resource named by nId/sName is the one a lookup names (MAKEINTRESOURCE or a text).
    bool ResourceNamed(int nId, const std::string &sName, LPCSTR pszLookup);

    // The resource of a module's list (vBitmaps, vMenus, vDialogs) that a lookup names, or null.
    template<typename T>
    const T *FindModuleResource(HINSTANCE hInstance, const std::vector<T> SResourceTable::*pList, LPCSTR pszLookup)
    {
        if (const SResourceTable *pTable = ResourcesOf(hInstance))
            for (const T &r : pTable->*pList)
                if (ResourceNamed(r.nId, r.sName, pszLookup))
                    return &r;
        return nullptr;
    }
} // namespace yolwin32
