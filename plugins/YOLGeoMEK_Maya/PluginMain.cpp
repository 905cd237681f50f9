// Entry points of the YOLGeoMEK Maya plug-in: the module entry point, initializePlugin,
// uninitializePlugin and MApiVersion.
#include <cstdio>
#include <string>

#include <maya/MFnPlugin.h>

#include "CLauncher.h"
#include "MayaExportCommand.h"
#include "YOLExportConsole.h"
#include "YOLGeoMEK.h"
#include "YOLPluginSaveWait.h"
#include "windows.h"

namespace
{
    HINSTANCE g_hInstance = nullptr;

    // A save that waits says so with the progress texts, on standard output, flushed before it waits: it stands in the
    // output window while Maya's thread waits, where the script editor (MGlobal), drawn by that thread, would show it
    // only after the wait.
    void SayTheSaveWaits(const char *pszText)
    {
        ProgressUpdate(0, "%s", pszText);
    }
} // namespace

extern "C" const char MApiVersion[] = YOL_MAYA_API_VERSION_TEXT;

BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID)
{
    if (fdwReason == DLL_PROCESS_ATTACH)
        g_hInstance = hinstDLL;
    return TRUE;
}

MStatus initializePlugin(MObject sObject)
{
    const std::string sVersion = std::string(yolgeomek::kVersion) + "  Build: " + yolgeomek::kBuild;
    MFnPlugin sPlugin(sObject, yolgeomek::kVendor, sVersion.c_str(), yolgeomek::kRequiredApiVersion);

    MStatus sStatus =
        sPlugin.registerFileTranslator(yolgeomek::kTranslatorName, "", CLauncher::creator, nullptr, nullptr, false);
    if (!sStatus)
    {
        sStatus.perror("CLauncher::registerFileTranslator");
        return sStatus;
    }
    sStatus = sPlugin.registerCommand(yolgeomek::kCommandName, MayaExportCommand::creator, nullptr);
    if (!sStatus)
    {
        sStatus.perror("Failed to register the .mel command.");
        return sStatus;
    }
    YOLPluginSetSaveWaitNotice(SayTheSaveWaits);
    fputs("Loaded YOLGeoMEK\n", stdout);
    fflush(stdout);
    return MS::kSuccess;
}

MStatus uninitializePlugin(MObject sObject)
{
    MFnPlugin sPlugin(sObject, "Unknown", "Unknown", "Any");
    MStatus sStatus = sPlugin.deregisterFileTranslator(yolgeomek::kTranslatorName);
    if (!sStatus)
    {
        sStatus.perror("CLauncher::deregisterFileTranslator");
        return sStatus;
    }
    sStatus = sPlugin.deregisterCommand(yolgeomek::kCommandName);
    if (!sStatus)
        sStatus.perror("Failed to deregister the .mel command.");
    return sStatus;
}
