// Loads the library named by its argument three times, each time letting it keep its blocks and unloading it, and
// prints the count of calls the library gives back each time. By default it opens the library with RTLD_NODELETE, so
// that it stays mapped as a system library does in a sanitizer build (the GL driver loads and unloads the libraries
// it draws with); with --plug-in it opens it as a plug-in host does, to be unloaded. With --leak it also loses a
// block of its own. Exit status 0, or 2 when the library did not load, keep or unload (the leak check's own is 1).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    void *volatile g_pLost = nullptr; // where the lost block's pointer was, overwritten at once

    __attribute__((noinline)) void LoseABlock()
    {
        g_pLost = std::malloc(32);
        g_pLost = nullptr;
    }
}

int main(int argc, char **argv)
{
    bool bPlugIn = false, bLeak = false, bUsage = argc < 2;
    for (int i = 2; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--plug-in") == 0)
            bPlugIn = true;
        else if (std::strcmp(argv[i], "--leak") == 0)
            bLeak = true;
        else
            bUsage = true;
    }
    if (bUsage)
    {
        std::fprintf(stderr, "usage: YOLTestKeptBlockHost LIBRARY [--plug-in] [--leak]\n");
        return 2;
    }
    for (int nLoad = 0; nLoad < 3; ++nLoad)
    {
        void *pLibrary = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL | (bPlugIn ? 0 : RTLD_NODELETE));
        auto pfnKeep = pLibrary ? reinterpret_cast<int (*)()>(dlsym(pLibrary, "YOLTestKeepBlocks")) : nullptr;
        const int nCalls = pfnKeep ? pfnKeep() : 0;
        if (!nCalls || dlclose(pLibrary) != 0)
        {
            const char *pszError = dlerror();
            std::fprintf(stderr, "YOLTestKeptBlockHost: %s: %s\n", argv[1], pszError ? pszError : "no blocks kept");
            return 2;
        }
        std::printf("%s%d", nLoad ? " " : "", nCalls);
    }
    std::printf("\n");
    std::fflush(stdout); // a leak found at exit ends the program before the C library would write it
    if (bLeak)
        LoseABlock();
    return 0;
}
