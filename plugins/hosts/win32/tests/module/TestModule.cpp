// A module for the loader tests: its entry point reports each call in a message box, and refuses the
// load when YOLWIN32_TEST_REFUSE is set.
#include <cstdlib>
#include <string>

#include "windows.h"

namespace
{
    HINSTANCE g_hInstance = nullptr;
}

extern "C" YOLWIN32_EXPORT const char TestModule_Name[] = "test module";

extern "C" YOLWIN32_EXPORT HINSTANCE TestModule_Instance()
{
    return g_hInstance;
}

BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID)
{
    if (fdwReason == DLL_PROCESS_ATTACH)
    {
        if (getenv("YOLWIN32_TEST_REFUSE"))
            return FALSE;
        g_hInstance = hinstDLL;
    }
    MessageBoxA(nullptr, fdwReason == DLL_PROCESS_ATTACH ? "attach" : "detach", "DllMain", MB_OK);
    return TRUE;
}
