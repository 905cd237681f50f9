// Loads the library LOAD and unloads it (dlclose), then says whether the library CHECK (a path or a soname) is still
// mapped: prints "mapped" or "unloaded". Exit status 0, or 2 when LOAD did not load or unload.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: YOLTestUnloadProbe LOAD CHECK\n");
        return 2;
    }
    void *pLoaded = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!pLoaded || dlclose(pLoaded) != 0)
    {
        const char *pszError = dlerror();
        std::fprintf(stderr, "YOLTestUnloadProbe: %s: %s\n", argv[1], pszError ? pszError : "not unloaded");
        return 2;
    }
    void *pChecked = dlopen(argv[2], RTLD_LAZY | RTLD_NOLOAD);
    std::printf("%s\n", pChecked ? "mapped" : "unloaded");
    if (pChecked)
        dlclose(pChecked);
    return 0;
}
