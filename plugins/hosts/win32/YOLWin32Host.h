// Control of the Win32 stand-in for hosts and tests: scripted message box answers, the record of
// boxes shown, the reason of the last failed module load, file versions, scripted tick counts and
// local time.
// Dialogs are controlled through YOLWin32Dialog.h.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "windows.h"

namespace yolwin32
{
    struct SMessageBox
    {
        std::string sCaption;
        std::string sText;
        UINT uType = 0;
        int nAnswer = 0;        // the answer MessageBoxA returned
        bool bScripted = false; // the answer came from ScriptAnswers, not DefaultAnswer
        unsigned nSequence = 0; // its place among all recorded events (boxes, starts, dialogs, menus)
    };

    // The boxes shown since the last ClearMessageBoxes, in order.
    const std::vector<SMessageBox> &MessageBoxes();
    void ClearMessageBoxes();

    // Answers for the next boxes, in order, replacing any left over. A box without a scripted answer
    // gives its safe button (DefaultAnswer).
    void ScriptAnswers(const std::vector<int> &vAnswers);

    // The answer a box of this type gives without a script: the button that goes no further, IDCANCEL
    // where the box has it, else IDNO, IDABORT (MB_ABORTRETRYIGNORE) or IDOK.
    int DefaultAnswer(UINT uType);

    // Called for each box without a scripted answer as soon as it is recorded and answered. bRepeated:
    // the same box (caption, text and buttons) came already in the same row of boxes, also without a
    // scripted answer: just before it (A, A) or with other boxes between (A, B, A), so a plug-in that asks
    // again after the answer would ask for ever. A row ends at a scripted box and at every break
    // (BreakBoxRow): a box that follows other work of the plug-in is a new box. A host shows the box at once
    // and ends the run on a repeat. An empty handler (the default) is not called.
    using UnansweredBoxHandler = std::function<void(const SMessageBox &sBox, bool bRepeated)>;
    void OnUnansweredBox(UnansweredBoxHandler handler);

    // Thrown out of MessageBoxA through the plug-in to the harness when a run ends at a repeated box, so that
    // the plug-in's own clean-up runs (an open output file removes its temporary file) on the way.
    struct SRunEnded
    {
        int nExitStatus;
    };

    // What a harness does with boxes without a scripted answer: show calls its printer of what was recorded
    // up to the box; a repeated box prints "<pszHost>: the same message box came again without a scripted
    // answer; the run ends" on standard output and throws SRunEnded{nExitStatus}, which the harness catches
    // around its calls into the plug-in to end with that status. Boxes after it (while the plug-in unwinds)
    // are answered and recorded, and throw nothing more.
    void EndRunOnRepeatedBox(const char *pszHost, std::function<void()> show, int nExitStatus);

    // Ends the row of boxes: the next box repeats none before it. A host calls it whenever a call into
    // the plug-in has returned and whenever the plug-in asks it for other work (progress, scene queries it
    // records, output), as the same box shown again after work is no loop. ClearMessageBoxes does too.
    void BreakBoxRow();

    // Gives the file a version resource with these two version words (major << 16 | minor,
    // release << 16 | build); names are compared without regard to case. ClearFileVersion removes it:
    // the file then has no version resource.
    void SetFileVersion(const std::string &sFile, DWORD dwVersionMS, DWORD dwVersionLS);
    void ClearFileVersion(const std::string &sFile);

    // Values for the next GetTickCount calls, in order, replacing any left over; after them the
    // system's clock answers.
    void ScriptTickCounts(const std::vector<DWORD> &vTicks);

    // The local time yolwin32::CrtLocalTime answers from now on (its fields as localtime fills them);
    // null: the system's clock again.
    void ScriptLocalTime(const std::tm *pTime);

    // Why the last LoadLibraryA returned null; empty after a successful load.
    const std::string &LastLoadError();

    // The folder of a module's file as GetModuleFileNameA names it (null: the program's own), without
    // a closing separator; "." when the name has no folder or cannot be found.
    std::string ModuleFolder(HMODULE hModule);

    // A GetProcAddress result as the function type the export has.
    template<typename F>
    F ProcAs(FARPROC pfn)
    {
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(pfn));
    }
} // namespace yolwin32
