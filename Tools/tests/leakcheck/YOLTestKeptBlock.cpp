// A library that keeps heap blocks as a system library does (a GL driver's libxcb): one its global reaches, one it
// has lost. Built twice for the leak check's test: as a module of the suite's own, and as a stand-in for a library
// not the suite's (a GL driver), which a sanitizer build keeps mapped wherever it lies.
#include <cstdlib>

namespace
{
    void *g_pKept = nullptr;
    void *volatile g_pLost = nullptr; // where the lost block's pointer was, overwritten at once
    int g_nCalls = 0;
}

// Grows the block the library keeps to 128 bytes and loses one of 64 bytes. Returns how many times it was called
// since the library was loaded (1 at the first call); 0 when there was no memory.
extern "C" __attribute__((visibility("default"))) int YOLTestKeepBlocks()
{
    void *p = std::realloc(g_pKept, 128);
    if (!p)
        return 0;
    g_pKept = p;
    g_pLost = std::malloc(64);
    g_pLost = nullptr;
    return ++g_nCalls;
}
