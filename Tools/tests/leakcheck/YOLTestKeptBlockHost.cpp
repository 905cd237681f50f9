// Loads the library LIBRARY three times, each time letting it keep its blocks and unloading it, and prints the count
// of calls the library gives back each time. By default the program opens and closes the library itself, as a
// plug-in host does; with --through LOADER the library LOADER does it for the program, as libGL loads the GL driver.
// With --leak the program also loses a block of its own; with --at-exit it loads the library as it ends, from the
// destructor of a static object, after those constructed later (by its first dlopen, say) are destroyed. Exit status
// 0, or 2 when a library did not load, keep or unload (the leak check's own is 1).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    using PFNOPEN = void *(*)(const char *, int);
    using PFNCLOSE = int (*)(void *);

    PFNOPEN g_pfnOpen = dlopen;
    PFNCLOSE g_pfnClose = dlclose;
    const char *g_pszLibrary = nullptr;
    void *volatile g_pLost = nullptr; // where the lost block's pointer was, overwritten at once

    __attribute__((noinline)) void LoseABlock()
    {
        g_pLost = std::malloc(32);
        g_pLost = nullptr;
    }

    // Loads the library three times, each time letting it keep its blocks and unloading it, and prints the counts.
    bool KeepBlocks()
    {
        for (int nLoad = 0; nLoad < 3; ++nLoad)
        {
            void *pLibrary = g_pfnOpen(g_pszLibrary, RTLD_NOW | RTLD_LOCAL);
            auto pfnKeep = pLibrary ? reinterpret_cast<int (*)()>(dlsym(pLibrary, "YOLTestKeepBlocks")) : nullptr;
            const int nCalls = pfnKeep ? pfnKeep() : 0;
            if (!nCalls || g_pfnClose(pLibrary) != 0)
            {
                const char *pszError = dlerror();
                std::fprintf(stderr, "YOLTestKeptBlockHost: %s: %s\n", g_pszLibrary,
                             pszError ? pszError : "no blocks kept");
                return false;
            }
            std::printf("%s%d", nLoad ? " " : "", nCalls);
        }
        std::printf("\n");
        std::fflush(stdout); // a leak found at exit ends the program before the C library would write it
        return true;
    }

    struct SAtExit
    {
        bool bLoad = false;
        ~SAtExit()
        {
            if (bLoad && !KeepBlocks())
                std::_Exit(2);
        }
    } g_atExit;
}

int main(int argc, char **argv)
{
    bool bLeak = false, bUsage = argc < 2;
    const char *pszLoader = nullptr;
    for (int i = 2; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--through") == 0 && i + 1 < argc)
            pszLoader = argv[++i];
        else if (std::strcmp(argv[i], "--leak") == 0)
            bLeak = true;
        else if (std::strcmp(argv[i], "--at-exit") == 0)
            g_atExit.bLoad = true;
        else
            bUsage = true;
    }
    if (bUsage)
    {
        std::fprintf(stderr, "usage: YOLTestKeptBlockHost LIBRARY [--through LOADER] [--leak] [--at-exit]\n");
        return 2;
    }
    g_pszLibrary = argv[1];
    if (pszLoader)
    {
        void *pLoader = dlopen(pszLoader, RTLD_NOW | RTLD_LOCAL);
        g_pfnOpen = pLoader ? reinterpret_cast<PFNOPEN>(dlsym(pLoader, "YOLTestLoaderOpen")) : nullptr;
        g_pfnClose = pLoader ? reinterpret_cast<PFNCLOSE>(dlsym(pLoader, "YOLTestLoaderClose")) : nullptr;
        if (!g_pfnOpen || !g_pfnClose)
        {
            const char *pszError = dlerror();
            std::fprintf(stderr, "YOLTestKeptBlockHost: %s: %s\n", pszLoader, pszError ? pszError : "not a loader");
            g_atExit.bLoad = false;
            return 2;
        }
    }
    if (!g_atExit.bLoad && !KeepBlocks())
        return 2;
    if (bLeak)
        LoseABlock();
    return 0;
}
