// Entry points of the older 3ds Max exporter YOLexp_v6: the module entry point, the class-description
// exports the host calls and the resource table.
#include "HeaderExporter.h"
#include "YOLexpResources.h"
#include "commctrl.h"
#include "resource.h"

extern "C"
{
    YOLWIN32_EXPORT extern const yolwin32::SResourceTable YOLWin32Resources;
    const yolwin32::SResourceTable YOLWin32Resources = yolexp::Resources();

    YOLWIN32_EXPORT const TCHAR *LibDescription()
    {
        return yolexp::GetString(IDS_LIB_DESCRIPTION);
    }

    YOLWIN32_EXPORT int LibNumberClasses()
    {
        return 1;
    }

    YOLWIN32_EXPORT ClassDesc *LibClassDesc(int i)
    {
        return i == 0 ? yolexp::GetHeaderExporterDesc() : nullptr;
    }

    // The host SDK version the plug-in was built for.
    YOLWIN32_EXPORT ULONG LibVersion()
    {
        return 0x17700D00;
    }
}

BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD, LPVOID)
{
    static bool s_bControlsReady = false;
    yolexp::SetModuleHandle(hinstDLL);
    if (!s_bControlsReady)
    {
        s_bControlsReady = true;
        InitCustomControls(hinstDLL);
        InitCommonControls();
    }
    return TRUE;
}
