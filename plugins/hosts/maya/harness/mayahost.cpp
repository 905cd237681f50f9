// mayahost: loads a Maya plug-in module into the Maya stand-in as Maya would (module entry point,
// initializePlugin), runs its translator's writer and its command, unloads it, and prints what the
// host recorded on the way. Plug-in output (standard output) appears in between.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <maya/MFnPlugin.h>

#include "YOLMayaHost.h"
#include "YOLMayaSceneFile.h"
#include "YOLHostMemory.h"
#include "YOLWin32Host.h"
#include "YOLWin32Process.h"
#include "YOLTSignals.h"
#include "YOLTStandardStreams.h"

namespace
{
    const char kUsage[] =
        "Usage: mayahost (--build 7|8|8.5|2008|2009 | --plugin FILE) [--scene FILE.json]\n"
        "                [--memory MB] [--writer FILE [--mode N]] [--execute ARGUMENT...]\n"
        "  --build     loads YOLGeoMEK_v<build>.so from the folder of mayahost\n"
        "  --plugin    loads the given module\n"
        "  --scene     reads the scene and option variables from a scene file\n"
        "  --memory    leaves the plug-in MB megabytes more memory than the loaded host has mapped\n"
        "  --writer    runs the first translator's writer on FILE with access mode N (default 5, export)\n"
        "  --execute   runs the first command with the remaining arguments\n"
        "  -h, --help  prints this text\n"
        "A message box without a scripted answer is printed when it appears and answered with its safe button\n"
        "(Cancel, No, or OK when it is the only one); the same box again without an answer ends the run.\n"
        "Exit status: 0 when every step succeeded; 1 when one failed (an export that reported failure) or asked\n"
        "the same box again; 2 when mayahost could not run (usage, scene file, module).\n";

    // Exit statuses: a step of the plug-in failed; the harness could not run.
    const int kStepFailed = 1;
    // Returned only before initializePlugin is called; from then on RunHost answers 0 or
    // kStepFailed.
    const int kCannotRun = 2;

    const char *const kBuilds[] = {"7", "8", "8.5", "2008", "2009"};

    // What the command line asks for. The writer and the command have their own flags, so an empty
    // file name or an empty argument list still counts as a request.
    struct SArguments
    {
        bool bHelp = false;
        std::string sModule;
        std::string sScene;
        uint64_t nMemory = 0; // megabytes; 0: no limit
        std::string sWriterFile;
        int nMode = 5;
        bool bWriter = false;
        bool bExecute = false;
        std::vector<std::string> vCommandArgs;
    };

    // Fills a from left to right, a later option replacing an earlier one of the same kind. False
    // makes the caller print the usage and stop. Help returns at once, so it needs no module and
    // leaves later arguments unchecked.
    bool ParseArguments(int argc, char **argv, SArguments &a)
    {
        for (int i = 1; i < argc; ++i)
        {
            const std::string s = argv[i];
            const bool bHasValue = i + 1 < argc;
            if (s == "-h" || s == "--help")
            {
                a.bHelp = true;
                return true;
            }
            if (s == "--execute")
            {
                a.bExecute = true;
                // Everything behind --execute belongs to the command, even words that look like
                // options, so parsing stops here. In "--plugin p.so --execute -a 3" the command
                // gets "-a" and "3".
                a.vCommandArgs.assign(argv + i + 1, argv + argc);
                break;
            }
            // The options without a value are dealt with above, so from here a last argument
            // standing alone is an error.
            if (!bHasValue)
                return false;
            const std::string sValue = argv[++i];
            if (s == "--build")
            {
                bool bKnown = false;
                for (const char *psz : kBuilds)
                    bKnown = bKnown || sValue == psz;
                if (!bKnown)
                    return false;
                // The path is built from the program's own folder, so --build works from any
                // current directory.
                a.sModule = yolwin32::ModuleFolder(nullptr) + "/YOLGeoMEK_v" + sValue + ".so";
            }
            else if (s == "--plugin")
                a.sModule = sValue;
            else if (s == "--scene")
                a.sScene = sValue;
            else if (s == "--memory")
            {
                if (!yolhost::ParseMegabytes(sValue, a.nMemory))
                    return false;
            }
            else if (s == "--writer")
            {
                a.bWriter = true;
                a.sWriterFile = sValue;
            }
            else if (s == "--mode")
            {
                char *pEnd = nullptr;
                const long n = strtol(sValue.c_str(), &pEnd, 10);
                // *pEnd refuses trailing text such as "5x". Empty text needs its own test because
                // strtol then leaves pEnd at the terminator, which looks like a full match. The
                // range test keeps the cast to int from changing the value.
                if (sValue.empty() || *pEnd || n < 0 || n > INT_MAX)
                    return false;
                a.nMode = int(n);
            }
            else
                return false;
        }
        // Without --build or --plugin there is nothing to load.
        return !a.sModule.empty();
    }

    // Prints what the host and the Win32 stand-in recorded since the last call.
    class CRecordPrinter
    {
    public:
        // bCallReturned: a call into the plug-in has returned, which ends the row of message boxes it showed.
        void Print(bool bCallReturned = true)
        {
            if (bCallReturned)
                yolwin32::BreakBoxRow();
            const CMayaHost &host = CMayaHost::Get();
            // Each loop goes on from where the last call stopped, so a record is printed once.
            // Records come out grouped by kind, not in the order in which calls, scripts, boxes
            // and program starts mixed.
            for (; m_nCalls < host.Calls().size(); ++m_nCalls)
                printf("mayahost: call %s\n", host.Calls()[m_nCalls].c_str());
            for (; m_nMel < host.Mel().size(); ++m_nMel)
                PrintMel(host.Mel()[m_nMel]);
            for (; m_nBoxes < yolwin32::MessageBoxes().size(); ++m_nBoxes)
            {
                const yolwin32::SMessageBox &b = yolwin32::MessageBoxes()[m_nBoxes];
                printf("mayahost: message box \"%s\": \"%s\" -> %d\n", b.sCaption.c_str(), b.sText.c_str(), b.nAnswer);
            }
            for (; m_nStarts < yolwin32::ProgramStarts().size(); ++m_nStarts)
                printf("mayahost: %s\n", yolwin32::DescribeStart(yolwin32::ProgramStarts()[m_nStarts]).c_str());
            // Flushed so that these lines are out before the plug-in runs on.
            fflush(stdout);
        }

    private:
        static void PrintMel(const SMayaMel &s)
        {
            if (!s.bRun)
            {
                size_t nLines = 1;
                for (char c : s.sText)
                    nLines += c == '\n';
                printf("mayahost: MEL script recorded, not run (%zu lines)\n", nLines);
                return;
            }
            printf("mayahost: MEL run:\n");
            size_t nStart = 0;
            // Gives each script line its own prefix. The text "a\nb\n" prints two lines, since a
            // final line feed leaves nStart at the end of the text; an empty line in between is
            // still printed.
            while (nStart < s.sText.size())
            {
                size_t nEnd = s.sText.find('\n', nStart);
                if (nEnd == std::string::npos)
                    nEnd = s.sText.size();
                printf("mayahost:   %s\n", s.sText.substr(nStart, nEnd - nStart).c_str());
                nStart = nEnd + 1;
            }
        }

        // The number of records of each kind already printed. One printer has to serve the whole
        // run, as a new one would start again from the first record.
        size_t m_nCalls = 0, m_nMel = 0, m_nBoxes = 0, m_nStarts = 0;
    };

    const char *StatusText(const MStatus &s)
    {
        return s ? "kSuccess" : "failed";
    }
} // namespace

// The run; a repeated message box ends it by unwinding to main.
static int RunHost(int argc, char **argv)
{
    SArguments a;
    if (!ParseArguments(argc, argv, a))
    {
        fputs(kUsage, stderr);
        return kCannotRun;
    }
    if (a.bHelp)
    {
        fputs(kUsage, stdout);
        return 0;
    }
    // The scene is filled before the module is loaded, so its nodes and option variables are in
    // place when the plug-in's code first runs.
    CMayaHost &host = CMayaHost::Get();
    if (!a.sScene.empty())
    {
        std::string sError;
        if (!LoadMayaSceneFile(a.sScene, host.Scene(), host.OptionVars(), sError))
        {
            fprintf(stderr, "mayahost: %s\n", sError.c_str());
            return kCannotRun;
        }
        printf("mayahost: scene %s: %zu nodes, %zu option variables\n", a.sScene.c_str(), host.Scene().NodeCount(),
               host.OptionVars().size());
    }

    // Declared ahead of the box handler, which holds it by reference. The handler prints with
    // false because the plug-in's call is still running and the row of boxes must go on counting.
    CRecordPrinter printer;
    // A box without a scripted answer is shown as it appears; asked again, it would be asked for ever.
    yolwin32::EndRunOnRepeatedBox(
        "mayahost", [&printer]() { printer.Print(false); }, kStepFailed);
    // Comes after the box handler is set up, since loading a module can already run its static
    // initialisers.
    HMODULE hModule = LoadLibraryA(a.sModule.c_str());
    if (!hModule)
    {
        fprintf(stderr, "mayahost: cannot load %s: %s\n", a.sModule.c_str(), yolwin32::LastLoadError().c_str());
        return kCannotRun;
    }
    // This export is data, a character string, so its address is used directly instead of being
    // called. A module without it is still run.
    const char *pszApi = reinterpret_cast<const char *>(GetProcAddress(hModule, "MApiVersion"));
    auto pfnInit = yolwin32::ProcAs<MStatus (*)(MObject)>(GetProcAddress(hModule, "initializePlugin"));
    auto pfnUninit = yolwin32::ProcAs<MStatus (*)(MObject)>(GetProcAddress(hModule, "uninitializePlugin"));
    // Both entry points are required before either is called, so a plug-in that was initialised
    // can also be uninitialised.
    if (!pfnInit || !pfnUninit)
    {
        fprintf(stderr, "mayahost: %s exports no initializePlugin and uninitializePlugin\n", a.sModule.c_str());
        FreeLibrary(hModule);
        return kCannotRun;
    }
    printf("mayahost: loaded %s, MApiVersion %s\n", a.sModule.c_str(), pszApi ? pszApi : "(none)");
    fflush(stdout);
    // The limit is set after loading, so the memory the module itself takes up is not counted
    // against the plug-in's allowance.
    if (!yolhost::LeaveMemory("mayahost", a.nMemory))
    {
        FreeLibrary(hModule);
        return kCannotRun;
    }

    // Stays true only while every step succeeds. A failed writer doesn't stop the command or the
    // clean-up from running, but the exit status still shows it.
    bool bOk = true;
    // The same object goes to initializePlugin and uninitializePlugin.
    MObject sPlugin = host.NewPlugin(a.sModule);
    const MStatus sInit = pfnInit(sPlugin);
    bOk = bOk && sInit;
    // The host's records are printed before the result line, so each step reads as what happened,
    // then how it ended.
    printer.Print();
    printf("mayahost: initializePlugin %s\n", StatusText(sInit));
    for (const SMayaTranslator &t : host.Translators())
        printf("mayahost: translator \"%s\"\n", t.sName.c_str());
    for (const SMayaCommand &c : host.Commands())
        printf("mayahost: command \"%s\"\n", c.sName.c_str());
    fflush(stdout);

    if (sInit && a.bWriter)
    {
        // If the plug-in registered no translator, the empty name is passed on and the outcome
        // rests on the status RunWriter returns. The command below is treated alike.
        const std::string sTranslator = host.Translators().empty() ? "" : host.Translators()[0].sName;
        const MStatus s =
            host.RunWriter(sTranslator, a.sWriterFile, static_cast<MPxFileTranslator::FileAccessMode>(a.nMode));
        bOk = bOk && s;
        printer.Print();
        printf("mayahost: writer \"%s\" %s\n", sTranslator.c_str(), StatusText(s));
        // Lists all option variables the host holds now, those preset by the scene file included.
        for (const auto &v : host.OptionVars())
            printf("mayahost: optionVar %s = \"%s\"\n", v.first.c_str(), v.second.c_str());
        fflush(stdout);
    }
    if (sInit && a.bExecute)
    {
        const std::string sCommand = host.Commands().empty() ? "" : host.Commands()[0].sName;
        const MStatus s = host.RunCommand(sCommand, a.vCommandArgs);
        bOk = bOk && s;
        printer.Print();
        printf("mayahost: command \"%s\" %s\n", sCommand.c_str(), StatusText(s));
        fflush(stdout);
    }

    // Maya unloads a plug-in whose initialisation failed without uninitialising it.
    if (sInit)
    {
        const MStatus sUninit = pfnUninit(sPlugin);
        bOk = bOk && sUninit;
        printer.Print();
        printf("mayahost: uninitializePlugin %s\n", StatusText(sUninit));
        fflush(stdout);
    }
    // Must stay last: the entry points lie in the module and cannot be called once it is unloaded.
    FreeLibrary(hModule);
    return bOk ? 0 : kStepFailed;
}

// A run that ends at a repeated message box unwinds through the plug-in to here, so the plug-in's own clean-up
// runs on the way; main checks its output afterwards.
int main(int argc, char **argv)
{
    YOLTHandleSignals();
    int nStatus;
    try
    {
        nStatus = RunHost(argc, argv);
    }
    catch (const yolwin32::SRunEnded &e)
    {
        // Carries the status given to EndRunOnRepeatedBox. The rest of RunHost is skipped on this
        // path, including uninitializePlugin and FreeLibrary.
        nStatus = e.nExitStatus;
    }
    // The returned value is the exit status, so the output check has the last word over nStatus.
    return YOLTFinishStandardStreams("mayahost", nStatus);
}
