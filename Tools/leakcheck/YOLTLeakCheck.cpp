// dlopen for the leak check of a sanitizer build: every program keeps each library it loads mapped until it ends,
// wherever the library lies, except the suite's own modules, which unload at their dlclose as in a real host.
//
// LeakSanitizer checks at exit. A library unloaded before then (the GL driver, as a display closes or an EGL display
// ends) takes its globals along, so the blocks only they reached look leaked, and the frames in it lose their module
// name, which the suppressions of the system's libraries match. This dlopen, exported from the program, stands in
// front of the C library's for every caller, the libraries loaded at run time included: it hands the call on, through
// the sanitizer's own dlopen, then marks each library that call loaded never to be unloaded (RTLD_NODELETE), unless
// the library carries the note the build puts in the suite's own modules and shared libraries (YOLTOwnModuleNote.h):
// a block only such a module's globals reached is reported once it is unloaded, and loaded again it starts afresh.
// A library is known as the suite's by that note in its own program headers, not by its name or folder: a driver or
// a GL library may lie anywhere (LIBGL_DRIVERS_PATH, LD_LIBRARY_PATH, /usr/local/lib), a plug-in too.
//
// The mark is given as a library is loaded, while it is sure to be initialised: given at its dlclose, it could come
// while the program ends, after the library's finalisation, and opening it again then would initialise it again.
// Nothing here is destroyed at exit (no static object with a destructor), so a library loaded by a static object's
// destructor or an atexit handler is marked all the same.
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "YOLTOwnModuleNote.h"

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

    // Whether the loaded object described by info carries the suite's note in one of its PT_NOTE segments.
    bool CarriesOwnModuleNote(const dl_phdr_info &info)
    {
        using namespace yolt_leakcheck;
        for (size_t i = 0; i < info.dlpi_phnum; ++i)
        {
            const ElfW(Phdr) &phdr = info.dlpi_phdr[i];
            if (phdr.p_type != PT_NOTE)
                continue;
            // Notes are padded to 4 bytes, or to 8 in a segment aligned so (the GNU property note's).
            const size_t nAlign = phdr.p_align == 8 ? 8 : 4;
            const auto Padded = [nAlign](size_t n) { return (n + nAlign - 1) & ~(nAlign - 1); };
            const char *p = reinterpret_cast<const char *>(info.dlpi_addr + phdr.p_vaddr);
            const char *const pEnd = p + phdr.p_memsz;
            while (size_t(pEnd - p) >= sizeof(ElfW(Nhdr)))
            {
                const auto &note = *reinterpret_cast<const ElfW(Nhdr) *>(p);
                const char *const pName = p + sizeof(ElfW(Nhdr));
                const size_t nName = Padded(note.n_namesz), nDesc = Padded(note.n_descsz);
                if (nName > size_t(pEnd - pName) || nDesc > size_t(pEnd - pName) - nName)
                    break;
                if (note.n_type == kOwnModuleNoteType && note.n_namesz == sizeof(kOwnModuleNoteOwner) &&
                    std::memcmp(pName, kOwnModuleNoteOwner, sizeof(kOwnModuleNoteOwner)) == 0)
                    return true;
                p = pName + nName + nDesc;
            }
        }
        return false;
    }

    struct SLoaded
    {
        const link_map *pMap;
        std::string sName;
        bool bOwn; // carries the suite's note
    };

    // The libraries loaded in the program's namespace, each with whether it is the suite's, read under the loader's
    // lock (held while dl_iterate_phdr calls back for each loaded object, of every namespace).
    std::vector<SLoaded> LoadedLibraries()
    {
        dl_find_object program = {};
        if (_dl_find_object(reinterpret_cast<void *>(&NextDlopen), &program) != 0)
            return {};
        struct SSearch
        {
            const link_map *pProgram;
            bool bListed;
            std::vector<SLoaded> v;
        } search = {program.dlfo_link_map, false, {}};
        dl_iterate_phdr(
            [](dl_phdr_info *pInfo, size_t, void *pData)
            {
                auto &s = *static_cast<SSearch *>(pData);
                if (!s.bListed)
                    for (const link_map *p = s.pProgram; p; p = p->l_next)
                        if (p->l_name && *p->l_name)
                            s.v.push_back({p, p->l_name, false});
                s.bListed = true;
                // Each map is described with its own name (the same string) and load address.
                for (SLoaded &l : s.v)
                    if (l.pMap->l_name == pInfo->dlpi_name && l.pMap->l_addr == pInfo->dlpi_addr)
                    {
                        l.bOwn = CarriesOwnModuleNote(*pInfo);
                        break;
                    }
                return 0;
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
    // Each library this call loaded (the one asked for and those it needs) that is not the suite's, opened again by
    // its name with RTLD_NODELETE, is marked to stay; that count is given back at once. A library is known by its
    // place and its name: another thread may unload one meanwhile and leave its place to a new one.
    for (const SLoaded &l : LoadedLibraries())
    {
        const bool bNew = std::none_of(vBefore.begin(), vBefore.end(),
                                       [&](const SLoaded &b) { return b.pMap == l.pMap && b.sName == l.sName; });
        if (bNew && !l.bOwn)
            if (void *pKept = pfnNext(l.sName.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                pfnClose(pKept);
    }
    return pHandle;
}
