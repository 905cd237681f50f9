// Collada2MEK: converts a COLLADA document into a MEK model file, C header or C++ source.
// Exit status: 0 after the help asked for (-h, --help, /?, --version) and after a model written without errors; 1
// after no arguments or no input, an argument it does not take, a missing or unreadable input, a parse failure, a
// conversion that gave no model, an output that is the input, a failed write, after any run that reported an error
// (a model written all the same is kept), and when its own output could not be written.
#include "CDAEParser.h"
#include "Collada2MEK.h"
#include "X2MConsole.h"
#include "X2MEffectFiles.h"
#include "X2MHub.h"
#include "X2MStr.h"
#include "X2MUtils.h"
#include "YOLExportConsole.h"
#include "YOLTCommandLine.h"
#include "YOLTOutputFile.h"
#include "YOLTPrintable.h"
#include "YOLTSignals.h"
#include "YOLTStandardStreams.h"

#include <unistd.h>

namespace
{
    const int kExitSuccess = 0;
    const int kExitFailure = 1;

    int Convert(const CYOLTString &sInput, const CYOLTString &sOutput)
    {
        X2MHub &hub = X2MHub::inst();
        if (YOLTSameFile(sInput.c_str(), sOutput.c_str()))
        {
            hub.ReportError("The output file is the input file %s", YOLTPrintableText(sInput.c_str()).c_str());
            return kExitFailure;
        }
        CCollada2MEK converter;
        {
            CDAEParser parser;
            parser.ParseFile(sInput.c_str());
        }
        if (!hub.GetColladaDoc() || !converter.GetMEKScene() || !converter.GetCMEK())
            return kExitFailure;
        g_ExportOptions.nExportFormat = X2MUtils::GetExportFormat(sOutput);
        g_ExportOptions.WriteConfig(nullptr);
        if (!converter.GetCMEK()->Write(sOutput.c_str(), g_ExportOptions, g_App::szHistory))
            return kExitFailure;
        // The effect files only beside a model that was written, and only when it is a file in a folder. The last
        // line names an effect file kept that is not what this conversion writes.
        X2MEffectFiles::WriteBesideModel(sOutput.c_str());
        const std::string sKept = X2MEffectFiles::KeptNote();
        const std::string sShown = YOLTPrintableText(sOutput.c_str());
        if (hub.GetErrorCount() > 0)
            ProgressUpdate(100, "%s written with errors%s.", sShown.c_str(), sKept.c_str());
        else if (!sKept.empty())
            ProgressUpdate(100, "%s written%s.", sShown.c_str(), sKept.c_str());
        else
            ProgressUpdate(100, "%s successfully written.", sShown.c_str());
        return kExitSuccess;
    }

    // A model written to standard output (-o=/dev/stdout, /dev/fd/1, ...) is not mixed with the messages: they
    // go to standard error, from the first one on.
    void KeepStandardOutputForTheModel(const CYOLTCommandLine &cl)
    {
        const char *pszOutput = nullptr;
        for (int i = 0; i < cl.GetOptionsNo(); ++i)
        {
            const SCommandLineOption &option = cl.GetOptions()[i];
            if (option.pszName && option.pszValue && X2MStr::icmp(option.pszName, "-o") == 0)
                pszOutput = option.pszValue;
        }
        if (pszOutput && YOLTDescriptorNamed(pszOutput) == STDOUT_FILENO)
            X2MConsoleToStandardError();
    }
} // namespace

int main(int argc, char *argv[])
{
    YOLTHandleSignals();
    YOLTSetSaveWaitNotice([](const char *pszPath)
                          { Log(YOLTSaveWaitText(YOLTPrintableText(pszPath).c_str()).c_str()); });
    YOLTSetSaveWarning([](const char *pszText) { ProgressUpdate(0, "Warning: %s", pszText); });
    X2MHub &hub = X2MHub::inst();
    {
        CYOLTCommandLine cl(argc > 0 ? argc - 1 : 0, argc > 0 ? argv + 1 : argv);
        KeepStandardOutputForTheModel(cl);
        hub.SetCommandLine(cl);
    }

    g_ExportOptions.ForceConverterSettings();

    const CYOLTString sInput = hub.GetInputFileName();
    const CYOLTString sOutput = hub.GetOutputFileName();
    // Without both names nothing is converted: a success only when the help was asked for.
    int nStatus = hub.IsHelpAsked() ? kExitSuccess : kExitFailure;
    if (sInput.length() > 0 && sOutput.length() > 0)
    {
        nStatus = Convert(sInput, sOutput);
        hub.Destroy();
    }
    if (hub.GetErrorCount() > 0)
        nStatus = kExitFailure;
    return YOLTFinishStandardStreams("Collada2MEK", nStatus);
}
