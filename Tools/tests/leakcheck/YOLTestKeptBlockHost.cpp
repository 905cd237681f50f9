// Loads the library named by its argument, lets it keep its blocks and unloads it, as a GL driver loads and unloads
// the libraries it draws with; with --leak it also loses a block of its own. Exit status 0, or 2 when the library
// did not load, keep or unload (the leak check's own is 1).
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
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--leak") != 0))
    {
        std::fprintf(stderr, "usage: YOLTestKeptBlockHost LIBRARY [--leak]\n");
        return 2;
    }
    void *pLibrary = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    auto pfnKeep = pLibrary ? reinterpret_cast<int (*)()>(dlsym(pLibrary, "YOLTestKeepBlocks")) : nullptr;
    if (!pfnKeep || !pfnKeep() || dlclose(pLibrary) != 0)
    {
        const char *pszError = dlerror();
        std::fprintf(stderr, "YOLTestKeptBlockHost: %s: %s\n", argv[1], pszError ? pszError : "no blocks kept");
        return 2;
    }
    if (argc == 3)
        LoseABlock();
    return 0;
}
