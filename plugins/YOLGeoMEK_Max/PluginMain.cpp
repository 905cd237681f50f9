// Entry points of the 3ds Max exporter YOLGeoMEK: the module entry point, which binds a build and sets where a
// save that waits says so, the class-description exports the host calls, the resource table and the bound build's
// name.
#include "IGameVersionGate.h"
#include "YOLExportConsole.h"
#include "YOLGeoMEKResources.h"
#include "YOLPluginSaveWait.h"

extern "C"
{
    YOLWIN32_EXPORT extern const yolwin32::SResourceTable YOLWin32Resources;
    const yolwin32::SResourceTable YOLWin32Resources = yolgeomek::Resources();

    YOLWIN32_EXPORT const TCHAR *LibDescription()
    {
        return yolgeomek::LibDescriptionText();
    }

    // One class, whether or not a build is bound.
    YOLWIN32_EXPORT int LibNumberClasses()
    {
        return 1;
    }

    YOLWIN32_EXPORT ClassDesc *LibClassDesc(int i)
    {
        return yolgeomek::LibClassDescAt(i);
    }

    YOLWIN32_EXPORT ULONG LibVersion()
    {
        return yolgeomek::LibVersionValue();
    }

    // The host loads the plug-in at start, never lazily.
    YOLWIN32_EXPORT ULONG CanAutoDefer()
    {
        return 0;
    }

    // The bound build's name, or null; for harnesses, the host does not ask for it.
    YOLWIN32_EXPORT const TCHAR *YOLPluginBuild()
    {
        const yolgeomek::SIGameVersionRow *p = yolgeomek::BoundRow();
        return p ? p->pszBuild : nullptr;
    }
}

BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID)
{
    if (fdwReason == DLL_PROCESS_ATTACH)
    {
        yolgeomek::AttachModule(hinstDLL);
        // In the log, which the message that ends each export shows, silent exports too: every save of an export
        // comes before that message (the options file even before the progress display starts), where a progress
        // title would be gone as soon as the wait is over.
        YOLPluginSetSaveWaitNotice(Log);
    }
    return TRUE;
}
