// Resources of modules for the Win32 stand-in: the table of a module handle, lookups by number or
// name, and string resources.
#include <strings.h>

#include <map>

#include "YOLWin32Resources.h"
#include "YOLWin32WindowDetail.h"

namespace
{
    std::map<HINSTANCE, const yolwin32::SResourceTable *> &Registered()
    {
        static std::map<HINSTANCE, const yolwin32::SResourceTable *> s_Tables;
        return s_Tables;
    }
} // namespace

namespace yolwin32
{
    // Only the pointer is stored, and registering a handle again replaces its table.
    void RegisterResources(HINSTANCE hInstance, const SResourceTable *pTable)
    {
        if (pTable)
            Registered()[hInstance] = pTable;
        else
            Registered().erase(hInstance);
    }

    // A registered table hides the one the module exports. For a handle that is not registered,
    // GetProcAddress answers null if no loaded module has it or the symbol is absent.
    const SResourceTable *ResourcesOf(HINSTANCE hInstance)
    {
        const auto it = Registered().find(hInstance);
        if (it != Registered().end())
            return it->second;
        return reinterpret_cast<const SResourceTable *>(GetProcAddress(hInstance, kResourceTableSymbol));
    }

    bool ResourceNamed(int nId, const std::string &sName, LPCSTR pszLookup)
    {
        if (!pszLookup)
            return false;
        // Tested before the lookup is read as text, since a value made by MAKEINTRESOURCE is a
        // small number and not an address.
        if (IS_INTRESOURCE(pszLookup))
            return nId != 0 && nId == int(reinterpret_cast<ULONG_PTR>(pszLookup));
        // A resource with a number is never found by text, even if it has a name too.
        return nId == 0 && strcasecmp(sName.c_str(), pszLookup) == 0;
    }
} // namespace yolwin32

int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax)
{
    // Done first so that the exits returning 0 do not leave the caller's old text in the buffer.
    yolwin32::detail::CopyText("", lpBuffer, cchBufferMax);
    const yolwin32::SResourceTable *pTable = yolwin32::ResourcesOf(hInstance);
    if (!pTable)
        return 0;
    // With duplicate ids the first entry wins.
    for (const yolwin32::SStringResource &s : pTable->vStrings)
        if (s.nId == uID)
            return yolwin32::detail::CopyText(s.sText, lpBuffer, cchBufferMax);
    return 0;
}
