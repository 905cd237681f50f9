// Module loading of the Win32 stand-in: LoadLibraryA, FreeLibrary and GetProcAddress over the host's
// dynamic loader, with the module's entry point called as Windows calls it.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include <map>
#include <algorithm>
#include <cstring>
#include <new>

#include "YOLWin32Crt.h"
#include "YOLWin32Host.h"

namespace
{
    typedef BOOL(WINAPI *PFNENTRY)(HINSTANCE, DWORD, LPVOID);

    // One loaded module; its address is the module handle.
    struct SModule
    {
        void *pHandle = nullptr;
        PFNENTRY pfnEntry = nullptr;
        int nCount = 0;
        std::string sPath; // as the host names the file
    };

    std::map<void *, SModule *> &Loaded()
    {
        static std::map<void *, SModule *> s_Modules;
        return s_Modules;
    }

    std::string &LoadError()
    {
        static std::string s_sError;
        return s_sError;
    }

    HMODULE AsHandle(SModule *p)
    {
        return reinterpret_cast<HMODULE>(p);
    }

    // The loaded module of a handle; null for a handle that names none (never loaded or freed).
    SModule *Find(HMODULE h)
    {
        for (const auto &entry : Loaded())
            if (AsHandle(entry.second) == h)
                return entry.second;
        return nullptr;
    }
} // namespace

namespace yolwin32
{
    const std::string &LastLoadError()
    {
        return LoadError();
    }
} // namespace yolwin32

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName)
{
    LoadError().clear();
    if (!lpLibFileName || !*lpLibFileName)
    {
        LoadError() = "no module name";
        return nullptr;
    }
    void *pHandle = dlopen(yolwin32::CrtPath(lpLibFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!pHandle)
    {
        const char *pszError = dlerror();
        LoadError() = pszError ? pszError : "cannot load the module";
        return nullptr;
    }
    auto it = Loaded().find(pHandle);
    if (it != Loaded().end())
    {
        // The dynamic loader counted this load too; FreeLibrary drops both counts.
        ++it->second->nCount;
        return AsHandle(it->second);
    }
    SModule *pModule = new (std::nothrow) SModule;
    if (!pModule)
    {
        dlclose(pHandle);
        LoadError() = "out of memory";
        return nullptr;
    }
    pModule->pHandle = pHandle;
    pModule->sPath = yolwin32::CrtPath(lpLibFileName);
    pModule->pfnEntry = reinterpret_cast<PFNENTRY>(dlsym(pHandle, "DllMain"));
    pModule->nCount = 1;
    if (pModule->pfnEntry && !pModule->pfnEntry(reinterpret_cast<HINSTANCE>(pModule), DLL_PROCESS_ATTACH, nullptr))
    {
        dlclose(pHandle);
        delete pModule;
        LoadError() = "the module's entry point refused the load";
        return nullptr;
    }
    Loaded()[pHandle] = pModule;
    return AsHandle(pModule);
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule)
{
    SModule *pModule = Find(hLibModule);
    if (!pModule)
        return FALSE;
    void *pHandle = pModule->pHandle;
    if (--pModule->nCount == 0)
    {
        if (pModule->pfnEntry)
            pModule->pfnEntry(reinterpret_cast<HINSTANCE>(pModule), DLL_PROCESS_DETACH, nullptr);
        Loaded().erase(pHandle);
        delete pModule;
    }
    return dlclose(pHandle) == 0 ? TRUE : FALSE;
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    SModule *pModule = Find(hModule);
    if (!pModule || !lpProcName)
        return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(pModule->pHandle, lpProcName));
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    std::string sPath;
    if (!hModule)
    {
        char ac[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", ac, sizeof(ac));
        if (n <= 0)
            return 0;
        sPath.assign(ac, size_t(n));
    }
    else if (SModule *p = Find(hModule))
        sPath = p->sPath;
    else
        return 0;
    if (!lpFilename || nSize == 0)
        return 0;
    // A name that does not fit is cut and answers nSize, as the system does.
    const DWORD n = DWORD(std::min<size_t>(sPath.size(), nSize - 1));
    memcpy(lpFilename, sPath.data(), n);
    lpFilename[n] = '\0';
    return sPath.size() < nSize ? n : nSize;
}

namespace yolwin32
{
    std::string ModuleFolder(HMODULE hModule)
    {
        char ac[PATH_MAX];
        const DWORD n = GetModuleFileNameA(hModule, ac, sizeof(ac));
        const std::string s(ac, n > 0 && n < sizeof(ac) ? n : 0);
        const size_t nSlash = s.rfind('/');
        return nSlash == std::string::npos ? "." : s.substr(0, nSlash);
    }
} // namespace yolwin32
