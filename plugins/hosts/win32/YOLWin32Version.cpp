// File version information of the Win32 stand-in: version resources of files the host names, read
// with GetFileVersionInfoSizeA, GetFileVersionInfoA and VerQueryValueA.
#include <strings.h>

#include <cstring>
#include <map>

#include "YOLWin32Host.h"

namespace
{
    // A version block as GetFileVersionInfoA copies it: a marker, then the root block.
    struct SVersionBlock
    {
        // Has to stay the first member: VerQueryValueA compares the start of a block with kMarker
        // to recognise it.
        char acMarker[8];
        VS_FIXEDFILEINFO sFixed;
    };

    // As long as acMarker, terminator included, so copying sizeof(kMarker) bytes fills that field
    // exactly.
    const char kMarker[8] = {'Y', 'O', 'L', 'V', 'E', 'R', '1', '\0'};

    // Names differing only in case are one key, so "Game.EXE" and "game.exe" share an entry. The
    // rest of the name must agree as written, folder included.
    struct SCaseless
    {
        bool operator()(const std::string &a, const std::string &b) const
        {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        }
    };

    std::map<std::string, VS_FIXEDFILEINFO, SCaseless> &Versions()
    {
        static std::map<std::string, VS_FIXEDFILEINFO, SCaseless> s_Versions;
        return s_Versions;
    }

    // The result points into the map and stays valid until that entry is erased.
    const VS_FIXEDFILEINFO *Find(LPCSTR psz)
    {
        if (!psz)
            return nullptr;
        const auto it = Versions().find(psz);
        return it == Versions().end() ? nullptr : &it->second;
    }
} // namespace

namespace yolwin32
{
    void SetFileVersion(const std::string &sFile, DWORD dwVersionMS, DWORD dwVersionLS)
    {
        // Fields not set below, such as flags and file date, stay zero.
        VS_FIXEDFILEINFO s = {};
        s.dwSignature = VS_FFI_SIGNATURE;
        s.dwStrucVersion = 0x00010000;
        s.dwFileVersionMS = s.dwProductVersionMS = dwVersionMS;
        s.dwFileVersionLS = s.dwProductVersionLS = dwVersionLS;
        Versions()[sFile] = s;
    }

    void ClearFileVersion(const std::string &sFile)
    {
        Versions().erase(sFile);
    }
} // namespace yolwin32

DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle)
{
    if (lpdwHandle)
        *lpdwHandle = 0;
    // The size is also the least that GetFileVersionInfoA accepts as dwLen; 0 means the file has
    // no version set.
    return Find(lptstrFilename) ? DWORD(sizeof(SVersionBlock)) : 0;
}

BOOL WINAPI GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData)
{
    const VS_FIXEDFILEINFO *p = Find(lptstrFilename);
    if (!p || !lpData || dwLen < sizeof(SVersionBlock))
        return FALSE;
    SVersionBlock s;
    memcpy(s.acMarker, kMarker, sizeof(kMarker));
    s.sFixed = *p;
    // Built in a local block and copied as bytes, so the caller's buffer needs no particular
    // alignment for this write.
    memcpy(lpData, &s, sizeof(s));
    return TRUE;
}

// Answers only the root block, named by a single backslash. The pointer handed out leads into
// pBlock itself, so it is good only as long as the caller keeps that buffer.
BOOL WINAPI VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID *lplpBuffer, PUINT puLen)
{
    // The null tests come first, as strcmp and memcmp read through these pointers.
    if (!pBlock || !lpSubBlock || !lplpBuffer || strcmp(lpSubBlock, "\\") != 0 ||
        memcmp(pBlock, kMarker, sizeof(kMarker)) != 0)
        return FALSE;
    *lplpBuffer = const_cast<void *>(static_cast<const void *>(&static_cast<const SVersionBlock *>(pBlock)->sFixed));
    // The length is optional; when asked for, it is that of the fixed block without the marker.
    if (puLen)
        *puLen = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
}
