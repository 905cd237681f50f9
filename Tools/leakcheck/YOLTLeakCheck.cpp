// dlopen for the leak check of a sanitizer build: every program keeps the system's libraries it loads mapped until it
// ends; every other module unloads at its dlclose as in a real host.
//
// LeakSanitizer checks at exit. A system library unloaded before then (the GL driver's, as a display closes or an
// EGL display ends) takes its globals along, so the blocks only they reached look leaked, and the frames in it lose
// their module name, which the suppressions of system libraries match. This dlopen, exported from the program,
// stands in front of the C library's for every caller, the libraries loaded at run time included: it hands the call
// on, through the sanitizer's own dlopen, then marks each system library that call loaded never to be unloaded
// (RTLD_NODELETE). A module of the suite's (a plug-in, a test's own) is not marked: a block only its globals reached
// is reported once it is unloaded, and loaded again it starts afresh.
//
// The mark is given as a library is loaded, while it is sure to be initialised: given at its dlclose, it could come
// while the program ends, after the library's finalisation, and opening it again then would initialise it again.
#include <dlfcn.h>
#include <limits.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    using PFNDLOPEN = void *(*)(const char *, int);
    using PFNDLCLOSE = int (*)(void *);

    // The dlopen and dlclose after the program's own in the search order: the sanitizer's, which call the C
    // library's.
    PFNDLOPEN NextDlopen()
    {
        static const auto s_pfn = reinterpret_cast<PFNDLOPEN>(dlsym(RTLD_NEXT, "dlopen"));
        return s_pfn;
    }

    PFNDLCLOSE NextDlclose()
    {
        static const auto s_pfn = reinterpret_cast<PFNDLCLOSE>(dlsym(RTLD_NEXT, "dlclose"));
        return s_pfn;
    }

    // The real path of a file, empty when it cannot be resolved.
    std::string RealPath(const char *pszPath)
    {
        char sz[PATH_MAX];
        return realpath(pszPath, sz) ? std::string(sz) : std::string();
    }

    // The system's library folders, resolved (/lib is /usr/lib on a merged-/usr system): those the loader's default
    // search path lies in, /lib and /usr/lib with their multiarch folders (/usr/lib/x86_64-linux-gnu), or /lib64 and
    // /usr/lib64. A library in a folder beneath one of them (the GL driver's dri/) is the system's too;
    // /usr/local/lib holds what was built and installed by hand, not the system's packages.
    const std::vector<std::string> &SystemFolders()
    {
        static const std::vector<std::string> s_v = []
        {
            std::vector<std::string> v;
            for (const char *psz : {"/lib", "/usr/lib", "/lib64", "/usr/lib64"})
            {
                const std::string s = RealPath(psz);
                if (!s.empty() && std::find(v.begin(), v.end(), s + "/") == v.end())
                    v.push_back(s + "/");
            }
            return v;
        }();
        return s_v;
    }

    // Whether the library loaded from sName is the system's: its file, by its real path, lies in a system folder.
    bool IsSystemLibrary(const std::string &sName)
    {
        const std::string sReal = RealPath(sName.c_str());
        if (sReal.empty())
            return false;
        for (const std::string &sFolder : SystemFolders())
            if (sReal.compare(0, sFolder.size(), sFolder) == 0)
                return true;
        return false;
    }

    struct SLoaded
    {
        const link_map *pMap;
        std::string sName;
    };

    // The libraries loaded in the program's namespace, read under the loader's lock (held while dl_iterate_phdr
    // calls back).
    std::vector<SLoaded> LoadedLibraries()
    {
        dl_find_object program = {};
        if (_dl_find_object(reinterpret_cast<void *>(&NextDlopen), &program) != 0)
            return {};
        struct SSearch
        {
            const link_map *pProgram;
            std::vector<SLoaded> v;
        } search = {program.dlfo_link_map, {}};
        dl_iterate_phdr(
            [](dl_phdr_info *, size_t, void *pData)
            {
                auto &s = *static_cast<SSearch *>(pData);
                for (const link_map *p = s.pProgram; p; p = p->l_next)
                    if (p->l_name && *p->l_name)
                        s.v.push_back({p, p->l_name});
                return 1; // one look at the list is enough
            },
            &search);
        return search.v;
    }
}

extern "C" __attribute__((visibility("default"))) void *dlopen(const char *pszFile, int nMode)
{
    const PFNDLOPEN pfnNext = NextDlopen();
    const PFNDLCLOSE pfnClose = NextDlclose();
    if (!pfnNext || !pfnClose)
        return nullptr;
    const std::vector<SLoaded> vBefore = LoadedLibraries();
    void *pHandle = pfnNext(pszFile, nMode);
    if (!pHandle)
        return nullptr;
    // Each system library this call loaded (the one asked for and those it needs), opened again by its name with
    // RTLD_NODELETE, is marked to stay; that count is given back at once. A library is known by its place and its
    // name: another thread may unload one meanwhile and leave its place to a new one.
    for (const SLoaded &l : LoadedLibraries())
    {
        const bool bNew = std::none_of(vBefore.begin(), vBefore.end(),
                                       [&](const SLoaded &b) { return b.pMap == l.pMap && b.sName == l.sName; });
        if (bNew && IsSystemLibrary(l.sName))
            if (void *pKept = pfnNext(l.sName.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                pfnClose(pKept);
    }
    return pHandle;
}
