// dlclose for the leak check of a sanitizer build: every program keeps each library it loads mapped until it ends.
//
// LeakSanitizer checks at exit. A library unloaded before then (the GL driver's, as a display closes or an EGL
// display ends) takes its globals along, so the blocks only they reached look leaked, and the frames in it lose
// their module name, which the suppressions of system libraries match. This dlclose, exported from the program,
// stands in front of the C library's for every caller, the libraries loaded at run time included: it marks the
// library never to be unloaded (RTLD_NODELETE), then hands the call on, through the sanitizer's own dlclose.
#include <dlfcn.h>
#include <link.h>

#include <string>

namespace
{
    using PFNDLCLOSE = int (*)(void *);

    // The dlclose after the program's own in the search order: the sanitizer's, which calls the C library's.
    PFNDLCLOSE NextDlclose()
    {
        static const auto s_pfn = reinterpret_cast<PFNDLCLOSE>(dlsym(RTLD_NEXT, "dlclose"));
        return s_pfn;
    }

    // The file name of the library the handle stands for, read under the loader's lock (held while dl_iterate_phdr
    // calls back); empty for the program itself and for a handle of no library loaded in the program's namespace.
    std::string LibraryName(const void *pHandle)
    {
        dl_find_object program = {};
        if (_dl_find_object(reinterpret_cast<void *>(&NextDlclose), &program) != 0)
            return {};
        struct SSearch
        {
            const link_map *pProgram;
            const void *pHandle;
            std::string sName;
        } search = {program.dlfo_link_map, pHandle, {}};
        dl_iterate_phdr(
            [](dl_phdr_info *, size_t, void *pData)
            {
                auto &s = *static_cast<SSearch *>(pData);
                for (const link_map *p = s.pProgram; p; p = p->l_next)
                    if (p == s.pHandle)
                    {
                        s.sName = p->l_name;
                        break;
                    }
                return 1; // one look at the list is enough
            },
            &search);
        return search.sName;
    }
}

extern "C" __attribute__((visibility("default"))) int dlclose(void *pHandle)
{
    const PFNDLCLOSE pfnNext = NextDlclose();
    if (!pfnNext)
        return -1;
    const std::string sName = LibraryName(pHandle);
    // Opened again by its name with RTLD_NODELETE, the library is marked to stay; that count is given back at once.
    if (void *pKept = sName.empty() ? nullptr : dlopen(sName.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
        pfnNext(pKept);
    return pfnNext(pHandle);
}
