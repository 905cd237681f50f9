// maxhost: loads a 3ds Max plug-in module into the 3ds Max stand-in as 3ds Max would (module entry
// point, then the class-description exports), runs its scene exporter on a scene, unloads it, and
// prints what the host and the Win32 stand-in recorded on the way.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "YOLMaxHost.h"
#include "YOLMaxSceneFile.h"
#include "YOLWin32Crt.h"
#include "YOLWin32Dialog.h"
#include "YOLWin32Host.h"
#include "YOLWin32Process.h"
#include "max/ClassDesc.h"
#include "YOLHostMemory.h"
#include "YOLTSignals.h"
#include "YOLTStandardStreams.h"

namespace
{
    // Printed to stderr when ParseArguments refuses the command line and to stdout for --help. The
    // option names, defaults and exit statuses are written out by hand, so a change to the parser
    // or to the rules of RunExport has to be repeated in this text.
    const char kUsage[] =
        "Usage: maxhost [--igame-version A.B.C.D|none] --plugin NAME|FILE [--scene FILE.json] [--cfg-dir DIR]\n"
        "               [--memory MB]\n"
        "               [--export FILE [--selected] [--suppress-prompts|--silent] [--dialog SCRIPT]...\n"
        "                [--answers ANSWER,...] [--ticks N,...] [--cancel-at N] [--local-time YYYY-MM-DDTHH:MM]]\n"
        "  --igame-version  the file version of igame.dll (default: none, no version resource)\n"
        "  --plugin         NAME loads NAME.dle from the folder of maxhost; a path loads that module\n"
        "  --scene          reads the scene from a scene file (default: an empty scene)\n"
        "  --cfg-dir        the plug-in configuration folder (default: cfg)\n"
        "  --memory         leaves the plug-in MB megabytes more memory than the loaded host has mapped\n"
        "  --export         runs the first scene exporter's DoExport on FILE\n"
        "  --selected       exports the selection only\n"
        "  --suppress-prompts  asks DoExport not to prompt (--silent: the same)\n"
        "  --dialog         a dialog script for the next dialog (repeatable, in order)\n"
        "  --answers        answers of the next message boxes: ok, cancel, abort, retry, ignore, yes, no\n"
        "  --ticks          values of the next GetTickCount calls\n"
        "  --cancel-at      the user cancels at the N-th time the plug-in asks (1 the first)\n"
        "  --local-time     the local time the C runtime gives (default: the system's)\n"
        "  -h, --help       prints this text\n"
        "A message box without a scripted answer is printed when it appears and answered with its safe button\n"
        "(Cancel, No, or OK when it is the only one); the same box again without an answer ends the run.\n"
        "Exit status: 0 when every step succeeded; 1 when DoExport failed, reported failure (a message box\n"
        "captioned \"... export failed\"), passed on an exception, wrote its file but no configuration file, or\n"
        "asked the same box again; 2 when maxhost could not run (usage, scene file, dialog script, module).\n";

    // Exit statuses: a step of the plug-in failed; the harness could not run.
    const int kStepFailed = 1;
    // Returned only on paths that end before DoExport is reached, so a calling script can tell a
    // bad setup from an export that went wrong.
    const int kCannotRun = 2;


    // The plug-in configuration folder the host uses without --cfg-dir; made when an export needs it.
    const char kDefaultCfgDir[] = "cfg";

    // The caption ending with which an exporter's final message box reports a failed export.
    const char kFailedCaption[] = "export failed";

    // Filled by ParseArguments, then only read. An empty string or list means the option was not
    // given; where an empty or zero value could be meant, as with --export, a separate flag
    // records that the option was there.
    struct SArguments
    {
        bool bHelp = false;
        bool bVersion = false;
        DWORD dwVersionMS = 0, dwVersionLS = 0;
        // The path handed to LoadLibraryA. A value with neither a slash nor a dot is a name, so
        // foo becomes foo.dle in the folder of maxhost, while foo.dle or ./foo is used as given.
        std::string sModule;
        std::string sScene;
        std::string sCfgDir;
        uint64_t nMemory = 0; // megabytes; 0: no limit
        std::string sExport;
        bool bExport = false;
        bool bSelected = false;
        bool bSuppressPrompts = false;
        std::vector<std::string> vDialogs;
        std::vector<int> vAnswers;
        std::vector<DWORD> vTicks;
        // 0 stands for no --cancel-at, which is why the parser refuses 0 as a value.
        int nCancelAt = 0;
        bool bLocalTime = false;
        std::tm sLocalTime = {};
    };

    // Reads a decimal number that must fill the whole string and not exceed nMax. n may already be
    // overwritten when the result is false, so callers must not use it then.
    bool ReadUnsigned(const std::string &s, unsigned long nMax, unsigned long &n)
    {
        // strtoul accepts a sign and would turn -1 into a huge positive number. For an empty
        // string it would stop at the end at once and look like a valid 0.
        if (s.empty() || s[0] == '-' || s[0] == '+')
            return false;
        char *pEnd = nullptr;
        // strtoul reports overflow through errno but leaves errno alone on success, so a value
        // left over from an earlier call would make a good number look bad.
        errno = 0;
        n = strtoul(s.c_str(), &pEnd, 10);
        return *pEnd == '\0' && errno == 0 && n <= nMax;
    }

    // Follows std::getline: an empty part in the middle is kept, but a separator at the very end
    // adds none. "a,,b" gives three parts, "a,b," gives two, and an empty string gives no parts.
    std::vector<std::string> Split(const std::string &s, char c)
    {
        std::vector<std::string> v;
        std::string sPart;
        std::istringstream in(s);
        while (std::getline(in, sPart, c))
            v.push_back(sPart);
        return v;
    }

    // Writes to a only after all four parts have passed, so a refused version leaves the arguments
    // as they were.
    bool ReadVersion(const std::string &s, SArguments &a)
    {
        if (s == "none")
            return true;
        const std::vector<std::string> v = Split(s, '.');
        unsigned long n[4];
        // Counting the dots as well catches "1.2.3.4.", which Split cuts into four parts because
        // it drops the empty one at the end.
        if (v.size() != 4 || std::count(s.begin(), s.end(), '.') != 3)
            return false;
        for (size_t i = 0; i < 4; ++i)
            if (!ReadUnsigned(v[i], 0xFFFF, n[i]))
                return false;
        a.bVersion = true;
        a.dwVersionMS = DWORD(n[0] << 16 | n[1]);
        a.dwVersionLS = DWORD(n[2] << 16 | n[3]);
        return true;
    }

    // Appends to v, so the answers of several --answers options follow one another. Names match in
    // any letter case. An unknown or empty name, as in "ok,,no", gives false with the earlier
    // answers already in v; the caller then gives up the whole command line.
    bool ReadAnswers(const std::string &s, std::vector<int> &v)
    {
        static const struct
        {
            const char *pszName;
            int nAnswer;
        } s_aAnswers[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                          {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO}};
        for (const std::string &sAnswer : Split(s, ','))
        {
            bool bKnown = false;
            for (const auto &a : s_aAnswers)
                if (strcasecmp(sAnswer.c_str(), a.pszName) == 0)
                {
                    v.push_back(a.nAnswer);
                    bKnown = true;
                }
            if (!bKnown)
                return false;
        }
        return true;
    }

    // YYYY-MM-DDTHH:MM (or a blank for the T).
    bool ReadLocalTime(const std::string &s, std::tm &t)
    {
        unsigned nYear, nMonth, nDay, nHour, nMinute;
        char cSeparator = 0;
        // Receives the number of characters read through %n, which sscanf does not count among its
        // six results. Comparing it with the length refuses trailing text: "2024-05-01T10:30" ends
        // at 16, but with ":15" added the string has 19 characters.
        int nEnd = 0;
        if (sscanf(s.c_str(), "%4u-%2u-%2u%c%2u:%2u%n", &nYear, &nMonth, &nDay, &cSeparator, &nHour, &nMinute, &nEnd) !=
                6 ||
            size_t(nEnd) != s.size() || (cSeparator != 'T' && cSeparator != ' ') || nYear < 1900 || nMonth < 1 ||
            nMonth > 12 || nDay < 1 || nDay > 31 || nHour > 23 || nMinute > 59)
            return false;
        t = std::tm();
        t.tm_year = int(nYear) - 1900;
        t.tm_mon = int(nMonth) - 1;
        t.tm_mday = int(nDay);
        t.tm_hour = int(nHour);
        t.tm_min = int(nMinute);
        // A negative value makes mktime work out for itself whether daylight saving time applies
        // at that moment.
        t.tm_isdst = -1;
        // mktime rewrites its argument to a normalized time, so it works on a copy. Only the
        // weekday and the day of the year are taken back; date and time stay exactly as typed. If
        // mktime fails, both stay 0.
        std::tm sCopy = t;
        if (mktime(&sCopy) != time_t(-1))
        {
            t.tm_wday = sCopy.tm_wday;
            t.tm_yday = sCopy.tm_yday;
        }
        return true;
    }

    // Options without a value are dealt with first; the others take the next argument. False for
    // an unknown option, a missing or bad value, or no --plugin, and a may be partly filled by
    // then. A repeated --dialog, --answers or --ticks adds to its list, while a repeated path
    // option replaces the earlier value.
    bool ParseArguments(int argc, char **argv, SArguments &a)
    {
        for (int i = 1; i < argc; ++i)
        {
            const std::string s = argv[i];
            if (s == "-h" || s == "--help")
            {
                // Returns before the check for --plugin, so sModule may be empty here and the
                // caller has to look at bHelp before anything else.
                a.bHelp = true;
                return true;
            }
            if (s == "--selected")
            {
                a.bSelected = true;
                continue;
            }
            if (s == "--suppress-prompts" || s == "--silent")
            {
                a.bSuppressPrompts = true;
                continue;
            }
            if (i + 1 >= argc)
                return false;
            // Advancing i uses up the value, so the loop never takes it for an option, even when
            // it starts with dashes.
            const std::string sValue = argv[++i];
            if (s == "--igame-version")
            {
                if (!ReadVersion(sValue, a))
                    return false;
            }
            else if (s == "--plugin")
                a.sModule = sValue.find('/') == std::string::npos && sValue.find('.') == std::string::npos
                                ? yolwin32::ModuleFolder(nullptr) + "/" + sValue + ".dle"
                                : sValue;
            else if (s == "--scene")
                a.sScene = sValue;
            else if (s == "--cfg-dir")
                a.sCfgDir = sValue;
            else if (s == "--memory")
            {
                if (!yolhost::ParseMegabytes(sValue, a.nMemory))
                    return false;
            }
            else if (s == "--export")
            {
                a.bExport = true;
                a.sExport = sValue;
            }
            else if (s == "--dialog")
                a.vDialogs.push_back(sValue);
            else if (s == "--answers")
            {
                if (!ReadAnswers(sValue, a.vAnswers))
                    return false;
            }
            else if (s == "--cancel-at")
            {
                unsigned long n;
                // INT_MAX as the limit keeps the conversion to int below from overflowing.
                if (!ReadUnsigned(sValue, INT_MAX, n) || n == 0)
                    return false;
                a.nCancelAt = int(n);
            }
            else if (s == "--local-time")
            {
                if (!ReadLocalTime(sValue, a.sLocalTime))
                    return false;
                a.bLocalTime = true;
            }
            else if (s == "--ticks")
            {
                for (const std::string &sTick : Split(sValue, ','))
                {
                    unsigned long n;
                    // The limit is the largest 32-bit value, so the conversion to DWORD loses
                    // nothing.
                    if (!ReadUnsigned(sTick, 0xFFFFFFFFul, n))
                        return false;
                    a.vTicks.push_back(DWORD(n));
                }
            }
            else
                return false;
        }
        // The module is the only thing that must be given; without --export the run just loads,
        // queries and unloads it.
        return !a.sModule.empty();
    }

    // A text with line ends, tabs, quotes and backslashes escaped, in double quotes.
    std::string Escaped(const std::string &s)
    {
        std::string r = "\"";
        for (char c : s)
        {
            // Line ends are escaped so that one record stays on one line of output. Quotes and
            // backslashes are escaped so that the end of the text stays recognizable. Other
            // characters pass through unchanged.
            switch (c)
            {
                case '\n': r += "\\n"; break;
                case '\r': r += "\\r"; break;
                case '\t': r += "\\t"; break;
                case '"': r += "\\\""; break;
                case '\\': r += "\\\\"; break;
                default: r += c;
            }
        }
        return r + "\"";
    }

    // A null pointer prints as the bare word null, which differs from an empty text, printed as
    // two quotes, and from the text "null" in quotes.
    std::string Text(const char *psz)
    {
        return psz ? Escaped(psz) : "null";
    }

    // Prints what the host and the Win32 stand-in recorded since the last call: host calls, progress and
    // debug output, then boxes, dialogs, popup menus and program starts in the order they happened.
    class CRecordPrinter
    {
    public:
        // bCallReturned: a call into the plug-in has returned, which ends the row of message boxes it showed.
        void Print(bool bCallReturned = true)
        {
            // Skipped when the repeated-box guard asks for printing in the middle of a plug-in
            // call, because the row of boxes is still going on at that point.
            if (bCallReturned)
                yolwin32::BreakBoxRow();
            const CMaxHost &host = CMaxHost::Get();
            // The counters outlive the call, so each loop starts where the previous Print stopped
            // and no record is printed twice. This relies on the recorded lists only growing.
            for (; m_nCalls < host.Calls().size(); ++m_nCalls)
                printf("maxhost: call %s\n", host.Calls()[m_nCalls].c_str());
            for (; m_nProgress < host.Progress().size(); ++m_nProgress)
                PrintProgress(host.Progress()[m_nProgress]);
            for (; m_nDebug < host.DebugLines().size(); ++m_nDebug)
                printf("maxhost: debug %s\n", Escaped(host.DebugLines()[m_nDebug]).c_str());

            // Boxes, dialogs, popup menus and program starts sit in four separate lists but carry
            // sequence numbers. They are gathered here with their finished text so that they can
            // be put back into one order.
            std::vector<std::pair<unsigned, std::string>> vEvents;
            for (; m_nBoxes < yolwin32::MessageBoxes().size(); ++m_nBoxes)
            {
                const yolwin32::SMessageBox &b = yolwin32::MessageBoxes()[m_nBoxes];
                vEvents.emplace_back(b.nSequence, "message box " + Escaped(b.sCaption) + ": " + Escaped(b.sText) +
                                                      " -> " + std::to_string(b.nAnswer));
            }
            for (; m_nDialogs < yolwin32::Dialogs().size(); ++m_nDialogs)
            {
                const yolwin32::SDialogRecord &d = yolwin32::Dialogs()[m_nDialogs];
                std::string s = "dialog " + d.sTemplate + " " + Escaped(d.sTitle) + " -> " + std::to_string(d.nResult);
                // A note may span several lines; it is split so that every output line gets the
                // maxhost prefix.
                for (const std::string &sNote : d.vNotes)
                    for (const std::string &sLine : Split(sNote, '\n'))
                        s += "\nmaxhost:   " + sLine;
                vEvents.emplace_back(d.nSequence, s);
            }
            for (; m_nPopups < yolwin32::PopupMenus().size(); ++m_nPopups)
            {
                const yolwin32::SPopupRecord &p = yolwin32::PopupMenus()[m_nPopups];
                std::string s = "popup menu";
                for (const yolwin32::SPopupItem &i : p.vItems)
                    s += " " + Escaped(i.sText) + (i.bChecked ? "(checked)" : "");
                vEvents.emplace_back(p.nSequence, s + " -> " + std::to_string(p.nChoice));
            }
            for (; m_nStarts < yolwin32::ProgramStarts().size(); ++m_nStarts)
                vEvents.emplace_back(yolwin32::ProgramStarts()[m_nStarts].nSequence,
                                     yolwin32::DescribeStart(yolwin32::ProgramStarts()[m_nStarts]));
            // Pairs compare by sequence number first. With a box numbered 3, a dialog 1 and a menu
            // 2, the output is dialog, menu, box, although the lists were read box first.
            std::sort(vEvents.begin(), vEvents.end());
            for (const auto &e : vEvents)
                printf("maxhost: %s\n", e.second.c_str());
            // Output still in the buffer would be lost if the plug-in crashed the process in its
            // next call.
            fflush(stdout);
        }

    private:
        static void PrintProgress(const SMaxProgress &p)
        {
            if (p.eKind == SMaxProgress::Start)
                printf("maxhost: progress start %s%s\n", Escaped(p.sTitle).c_str(), p.bCancelled ? " (cancelled)" : "");
            else if (p.eKind == SMaxProgress::Update)
                printf("maxhost: progress %d%% %s\n", p.nPercent, Escaped(p.sTitle).c_str());
            else
                printf("maxhost: progress end\n");
        }

        // For each list, the index of the first entry not yet printed. The whole run has to share
        // one printer, since a new one would start from 0 and print everything again.
        size_t m_nCalls = 0, m_nProgress = 0, m_nDebug = 0, m_nBoxes = 0, m_nDialogs = 0, m_nPopups = 0, m_nStarts = 0;
    };

    void PrintClass(int n, ClassDesc *p)
    {
        // Null is an ordinary answer here, because RunHost also asks for the class one past the
        // last.
        if (!p)
        {
            printf("maxhost: LibClassDesc(%d): null\n", n);
            return;
        }
        const Class_ID id = p->ClassID();
        printf("maxhost: LibClassDesc(%d): IsPublic %d, ClassName %s, Category %s, SuperClassID 0x%lX, "
               "ClassID (0x%08lX, 0x%08lX), InternalName %s\n",
               n, p->IsPublic(), Text(p->ClassName()).c_str(), Text(p->Category()).c_str(),
               static_cast<unsigned long>(p->SuperClassID()), static_cast<unsigned long>(id.PartA()),
               static_cast<unsigned long>(id.PartB()), Text(p->InternalName()).c_str());
    }

    void PrintExporter(SceneExport &e)
    {
        const int nExt = e.ExtCount();
        printf("maxhost: ExtCount %d:", nExt);
        // Runs one past the count on purpose, to show what the exporter answers for an index out
        // of range: with ExtCount 1 it prints Ext(0) and Ext(1).
        for (int i = 0; i <= nExt; ++i)
            printf(" %s", Text(e.Ext(i)).c_str());
        printf("\nmaxhost: LongDesc %s, ShortDesc %s, AuthorName %s, CopyrightMessage %s, OtherMessage1 %s, "
               "OtherMessage2 %s, Version %u\n",
               Text(e.LongDesc()).c_str(), Text(e.ShortDesc()).c_str(), Text(e.AuthorName()).c_str(),
               Text(e.CopyrightMessage()).c_str(), Text(e.OtherMessage1()).c_str(), Text(e.OtherMessage2()).c_str(),
               e.Version());
    }

    // Reads and parses every file before handing over any, so one bad file means that no script is
    // set. The scripts keep the order of the --dialog options, which is the order in which dialogs
    // use them.
    bool LoadDialogScripts(const std::vector<std::string> &vFiles)
    {
        // Scripts are a few lines; anything much larger is not one.
        const size_t kMaxScriptBytes = size_t(1) << 20;
        std::vector<yolwin32::SDialogScript> vScripts;
        for (const std::string &sFile : vFiles)
        {
            std::string sText, sError;
            yolwin32::SDialogScript s;
            if (!yolwin32::ReadWholeFile(sFile, kMaxScriptBytes, sText, sError) ||
                !yolwin32::ReadDialogScript(sText, s, sError))
            {
                fprintf(stderr, "maxhost: %s: %s\n", sFile.c_str(), sError.c_str());
                return false;
            }
            vScripts.push_back(s);
        }
        yolwin32::ScriptDialogs(vScripts);
        return true;
    }

    // True when a box shown from the nFirst-th one on is an exporter's report of a failed export.
    bool FailureReported(size_t nFirst)
    {
        const std::vector<yolwin32::SMessageBox> &v = yolwin32::MessageBoxes();
        const size_t nSuffix = strlen(kFailedCaption);
        // The length is compared first because the sizes are unsigned: for a caption shorter than
        // the suffix the subtraction would wrap round. The match is case-sensitive and covers the
        // end only, so "Model export failed" counts and "export failed: disk" does not.
        for (size_t i = nFirst; i < v.size(); ++i)
            if (v[i].sCaption.size() >= nSuffix &&
                v[i].sCaption.compare(v[i].sCaption.size() - nSuffix, nSuffix, kFailedCaption) == 0)
                return true;
        return false;
    }

    // What a file is, to tell whether it was written: its file number, change time and size; all 0 when it is not
    // there.
    struct SFileState
    {
        // Tells a file that was replaced by a new one of the same name from the old one, even when
        // the size is the same.
        ino_t nInode = 0;
        // Taken from the status change time, not the modification time, because a program can set
        // the latter to any value it likes.
        int64_t nChanged = 0; // nanoseconds
        off_t nSize = 0;
        bool operator!=(const SFileState &s) const
        {
            return nInode != s.nInode || nChanged != s.nChanged || nSize != s.nSize;
        }
    };

    // Any failure of stat gives the all-zero state, so a file missing both before and after an
    // export compares as unchanged.
    SFileState StateOf(const std::string &sPath)
    {
        SFileState s;
        struct stat st;
        if (stat(sPath.c_str(), &st) == 0)
        {
            s.nInode = st.st_ino;
            // The seconds are widened to 64 bits before the multiplication. 2 seconds and 5
            // nanoseconds become 2000000005.
            s.nChanged = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
            s.nSize = st.st_size;
        }
        return s;
    }

    // The regular files of a folder by name; empty when it cannot be read.
    std::map<std::string, SFileState> FolderState(const std::string &sDir)
    {
        std::map<std::string, SFileState> files;
        if (DIR *p = opendir(sDir.c_str()))
        {
            // The two dot entries are left out because a folder's own change time also moves when
            // a file in it is deleted, which would pass for a written file.
            while (const dirent *e = readdir(p))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    files[e->d_name] = StateOf(sDir + "/" + e->d_name);
            closedir(p);
        }
        return files;
    }

    // Why nothing could be written into the folder, as far as its state tells.
    std::string WhyNotWritten(const std::string &sDir)
    {
        // The checks go from the general to the particular: the folder exists, it is a folder, it
        // can be written to. Each strerror(errno) directly follows the call that failed, before
        // another call can change errno.
        struct stat st;
        if (stat(sDir.c_str(), &st) != 0)
            return strerror(errno);
        if (!S_ISDIR(st.st_mode))
            return strerror(ENOTDIR);
        // Creating a file in a folder takes search permission as well as write permission.
        if (access(sDir.c_str(), W_OK | X_OK) != 0)
            return strerror(errno);
        return "no file in it is new or changed";
    }

    // Runs the first scene exporter of the module; false when there is none, DoExport failed or its
    // final message reported failure, or it wrote its output file but no configuration file.
    bool RunExport(const SArguments &a, const std::vector<ClassDesc *> &vClasses, CRecordPrinter &printer)
    {
        // Takes the first match in index order; null entries, which LibClassDesc may give, are
        // skipped.
        ClassDesc *pClass = nullptr;
        for (ClassDesc *p : vClasses)
            if (p && !pClass && p->SuperClassID() == SCENE_EXPORT_CLASS_ID)
                pClass = p;
        if (!pClass)
        {
            printf("maxhost: the module has no scene exporter to run\n");
            return false;
        }
        // The cast relies on the superclass ID tested above: it is what says that the created
        // object is a SceneExport.
        SceneExport *pExport = static_cast<SceneExport *>(pClass->Create(FALSE));
        if (!pExport)
        {
            printf("maxhost: Create gave no exporter\n");
            return false;
        }
        PrintExporter(*pExport);
        // Answers, ticks, local time and the cancel point are set only now, so that loading and
        // querying the module cannot use them up before DoExport runs.
        yolwin32::ScriptAnswers(a.vAnswers);
        yolwin32::ScriptTickCounts(a.vTicks);
        if (a.bLocalTime)
            yolwin32::ScriptLocalTime(&a.sLocalTime);
        CMaxHost::Get().SetCancelAtPoll(a.nCancelAt);
        // Boxes shown before this point, for example while the module was loading, must not count
        // as the report of this export.
        const size_t nFirstBox = yolwin32::MessageBoxes().size();
        // An exporter that writes its model saves its options in the configuration folder too.
        const std::string sCfgDir = yolwin32::CrtPath(GetCOREInterface()->GetDir(APP_PLUGCFG_DIR));
        // Both states have to be taken before DoExport; afterwards there would be nothing to
        // compare the written files with.
        const std::map<std::string, SFileState> cfgBefore = FolderState(sCfgDir);
        const SFileState sOutputBefore = StateOf(yolwin32::CrtPath(a.sExport));
        ExpInterface sExp;
        int nResult = IMPEXP_FAIL;
        bool bThrew = false;
        try
        {
            nResult = pExport->DoExport(a.sExport.c_str(), &sExp, GetCOREInterface(), a.bSuppressPrompts ? TRUE : FALSE,
                                        a.bSelected ? SCENE_EXPORT_SELECTED : 0);
        }
        catch (const yolwin32::SRunEnded &)
        {
            // The delete after the handlers is not reached when this one rethrows, so the exporter
            // is freed here. This handler must stay ahead of catch (...), which would otherwise
            // take the end of the run for an ordinary exception of the plug-in.
            delete pExport;
            throw; // the loop guard ends the run: main reports it
        }
        catch (const std::exception &e)
        {
            bThrew = true;
            // Printed first so that what the plug-in did before the exception appears above the
            // line that reports it.
            printer.Print();
            printf("maxhost: DoExport passed on an exception: %s\n", e.what());
        }
        catch (...)
        {
            bThrew = true;
            printer.Print();
            printf("maxhost: DoExport passed on an exception\n");
        }
        if (!bThrew)
        {
            printer.Print();
            printf("maxhost: DoExport %d\n", nResult);
        }
        // Has to happen before RunHost calls FreeLibrary, because the exporter's destructor is
        // code inside the module.
        delete pExport;
        const bool bReported = !bThrew && FailureReported(nFirstBox);
        if (bReported)
            printf("maxhost: the export reported failure\n");
        // Stays true when the output file was not written, as no configuration file is expected
        // then. The result of DoExport and the boxes alone decide in that case.
        bool bConfigWritten = true;
        if (!bThrew && StateOf(yolwin32::CrtPath(a.sExport)) != sOutputBefore)
        {
            const std::map<std::string, SFileState> cfgAfter = FolderState(sCfgDir);
            bConfigWritten = false;
            for (const auto &f : cfgAfter)
            {
                // A file counts when its name is new or its state differs. If only a.cfg was there
                // before and b.cfg appears, b.cfg is enough; a file that was deleted does not
                // count.
                const auto it = cfgBefore.find(f.first);
                bConfigWritten = bConfigWritten || it == cfgBefore.end() || it->second != f.second;
            }
            if (!bConfigWritten)
                printf("maxhost: the exporter wrote no configuration file into %s: %s\n", sCfgDir.c_str(),
                       WhyNotWritten(sCfgDir).c_str());
        }
        fflush(stdout);
        // Only IMPEXP_FAIL counts as failure among the results, so an export the user cancelled
        // can still end with status 0 if DoExport returns another value.
        return !bThrew && nResult != IMPEXP_FAIL && !bReported && bConfigWritten;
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
    // The configuration folder, scene, dialog scripts and file version are all set before
    // LoadLibraryA, since the module's entry point already runs plug-in code that may ask for
    // them.
    CMaxHost &host = CMaxHost::Get();
    if (!a.sCfgDir.empty())
        host.SetPlugCfgDir(a.sCfgDir);
    else if (a.bExport)
    {
        // The host's own folder is always there; one that cannot be made is reported by the exporter when it
        // saves its options.
        mkdir(kDefaultCfgDir, 0755);
    }
    if (!a.sScene.empty())
    {
        std::string sError;
        if (!LoadMaxSceneFile(a.sScene, host.Scene(), sError))
        {
            fprintf(stderr, "maxhost: %s\n", sError.c_str());
            return kCannotRun;
        }
        printf("maxhost: scene %s: %zu nodes, %zu materials\n", a.sScene.c_str(), host.Scene().Nodes().size(),
               host.Scene().vMaterials.size());
    }
    if (!LoadDialogScripts(a.vDialogs))
        return kCannotRun;
    if (a.bVersion)
    {
        yolwin32::SetFileVersion("igame.dll", a.dwVersionMS, a.dwVersionLS);
        printf("maxhost: igame.dll version %lu.%lu.%lu.%lu\n", static_cast<unsigned long>(a.dwVersionMS >> 16),
               static_cast<unsigned long>(a.dwVersionMS & 0xFFFF), static_cast<unsigned long>(a.dwVersionLS >> 16),
               static_cast<unsigned long>(a.dwVersionLS & 0xFFFF));
    }
    else
        printf("maxhost: igame.dll has no version resource\n");

    // The callback below holds a reference to this printer, so it has to exist before the callback
    // is set and to live through every call into the plug-in, including the unloading.
    CRecordPrinter printer;
    // A box without a scripted answer is shown as it appears; asked again, it would be asked for ever.
    yolwin32::EndRunOnRepeatedBox(
        "maxhost", [&printer]() { printer.Print(false); }, kStepFailed);
    HMODULE hModule = LoadLibraryA(a.sModule.c_str());
    if (!hModule)
    {
        fprintf(stderr, "maxhost: cannot load %s: %s\n", a.sModule.c_str(), yolwin32::LastLoadError().c_str());
        return kCannotRun;
    }
    typedef const TCHAR *(*PFNTEXT)();
    typedef int (*PFNCOUNT)();
    typedef ClassDesc *(*PFNCLASS)(int);
    typedef ULONG (*PFNULONG)();
    auto pfnDescription = yolwin32::ProcAs<PFNTEXT>(GetProcAddress(hModule, "LibDescription"));
    auto pfnCount = yolwin32::ProcAs<PFNCOUNT>(GetProcAddress(hModule, "LibNumberClasses"));
    auto pfnClass = yolwin32::ProcAs<PFNCLASS>(GetProcAddress(hModule, "LibClassDesc"));
    auto pfnVersion = yolwin32::ProcAs<PFNULONG>(GetProcAddress(hModule, "LibVersion"));
    // This export and YOLPluginBuild are optional: a missing one leaves its pointer null and its
    // line out of the output, whereas the other four are required.
    auto pfnDefer = yolwin32::ProcAs<PFNULONG>(GetProcAddress(hModule, "CanAutoDefer"));
    auto pfnBuild = yolwin32::ProcAs<PFNTEXT>(GetProcAddress(hModule, "YOLPluginBuild"));
    if (!pfnDescription || !pfnCount || !pfnClass || !pfnVersion)
    {
        fprintf(stderr, "maxhost: %s lacks LibDescription, LibNumberClasses, LibClassDesc or LibVersion\n",
                a.sModule.c_str());
        FreeLibrary(hModule);
        return kCannotRun;
    }
    printf("maxhost: loaded %s\n", a.sModule.c_str());
    // Called after the load so that the memory already mapped for host and module is not charged
    // to the limit; moving it up would leave the plug-in less than --memory promises.
    if (!yolhost::LeaveMemory("maxhost", a.nMemory))
    {
        FreeLibrary(hModule);
        return kCannotRun;
    }
    // Shows what the entry point did during loading, before the exports add records of their own.
    printer.Print();
    if (pfnBuild)
        printf("maxhost: build %s\n", Text(pfnBuild()).c_str());
    printf("maxhost: LibDescription %s\n", Text(pfnDescription()).c_str());
    const int nClasses = pfnCount();
    printf("maxhost: LibNumberClasses %d\n", nClasses);
    fflush(stdout);
    std::vector<ClassDesc *> vClasses;
    // Asks for one class more than the module reports, to show how it answers an index out of
    // range: with a count of 1 it prints classes 0 and 1, the second normally null.
    for (int i = 0; i <= nClasses; ++i)
    {
        vClasses.push_back(pfnClass(i));
        // Comes before PrintClass so that the records made inside LibClassDesc stand above the
        // line with its result.
        printer.Print();
        PrintClass(i, vClasses.back());
    }
    const ULONG nVersion = pfnVersion();
    printer.Print();
    printf("maxhost: LibVersion 0x%08lX\n", static_cast<unsigned long>(nVersion));
    if (pfnDefer)
        printf("maxhost: CanAutoDefer %lu\n", static_cast<unsigned long>(pfnDefer()));
    fflush(stdout);

    bool bOk = true;
    if (a.bExport)
        bOk = RunExport(a, vClasses, printer);
    // The pointers in vClasses refer to objects of the module, so nothing may use them from here
    // on; RunHost does not delete them either.
    FreeLibrary(hModule);
    // A last round for whatever the module did while it was being unloaded.
    printer.Print();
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
        // The status travels in the exception because RunHost never gets to return one; it passed
        // kStepFailed for this case when it set up the guard.
        nStatus = e.nExitStatus;
    }
    return YOLTFinishStandardStreams("maxhost", nStatus);
}
