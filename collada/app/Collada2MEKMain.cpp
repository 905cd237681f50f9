// Collada2MEK: converts a COLLADA document into a MEK model file, C header or C++ source.
#include "CDAEParser.h"
#include "Collada2MEK.h"
#include "X2MHub.h"
#include "X2MUtils.h"
#include "YOLExportConsole.h"
#include "YOLTCommandLine.h"

int main(int argc, char *argv[])
{
    X2MHub &hub = X2MHub::inst();
    {
        CYOLTCommandLine cl(argc > 0 ? argc - 1 : 0, argc > 0 ? argv + 1 : argv);
        hub.SetCommandLine(cl);
    }

    // The converter always writes indexed, interleaved data with animation and skins.
    g_ExportOptions.bIndexed = true;
    g_ExportOptions.bInterleaved = true;
    g_ExportOptions.exportControllers = true;
    g_ExportOptions.exportSkin = true;

    const CYOLTString sInput = hub.GetInputFileName();
    const CYOLTString sOutput = hub.GetOutputFileName();
    if (sInput.length() == 0 || sOutput.length() == 0)
        return 0;

    {
        CCollada2MEK converter;
        {
            CDAEParser parser;
            parser.ParseFile(sInput.c_str());
        }
        if (hub.GetColladaDoc() && converter.GetMEKScene() && converter.GetCMEK())
        {
            g_ExportOptions.nExportFormat = X2MUtils::GetExportFormat(sOutput);
            g_ExportOptions.WriteConfig(nullptr);
            if (converter.GetCMEK()->Write(sOutput.c_str(), g_ExportOptions, g_App::szHistory))
                ProgressUpdate(100, "%s successfully written.", sOutput.c_str());
        }
    }
    hub.Destroy();
    return 0;
}
