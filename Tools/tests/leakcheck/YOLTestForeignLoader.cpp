// A library that opens and closes other libraries for its caller, as libGL opens the GL driver: a stand-in for a
// library not the suite's, whose calls reach the dlopen of the program by the loader's search for the symbol, as
// the real one's do.
#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) void *YOLTestLoaderOpen(const char *pszFile, int nMode)
{
    return dlopen(pszFile, nMode);
}

extern "C" __attribute__((visibility("default"))) int YOLTestLoaderClose(void *pLibrary)
{
    return dlclose(pLibrary);
}
