// The version gate of the 3ds Max exporter YOLGeoMEK: the table of igame.dll versions and the builds
// they bind, the module's state (its handle, the version read, the bound row), the gate every export
// passes, and what the library's exports answer.
#pragma once

#include <string>

#include "max/ClassDesc.h"

namespace yolgeomek
{
    typedef ClassDesc *(*PFNCLASSDESC)();
    // Shows a progress text that is already formatted.
    typedef void (*PFNPROGRESS)(int nPercent, const char *pszText);
    typedef void (*PFNINIT)(HINSTANCE hInstance);

    struct SIGameVersionRow
    {
        DWORD dwVersionMS; // igame.dll's file version: major << 16 | minor
        DWORD dwVersionLS; // release << 16 | build
        PFNCLASSDESC pfnClassDesc;
        PFNPROGRESS pfnProgress;
        ULONG nLibVersion;
        PFNINIT pfnInit;
        const char *pszBuild; // the build's name, for people
    };

    const int kIGameVersionRows = 10;
    extern const SIGameVersionRow IGameVersionTable[kIGameVersionRows];

    // The entry point's work on its first call (later calls do nothing): keeps the module handle,
    // reads igame.dll's file version, binds the first row with that version and initialises it.
    void AttachModule(HINSTANCE hInstance);
    HINSTANCE ModuleHandle();
    // The bound row, or null.
    const SIGameVersionRow *BoundRow();
    // The version read as "a.b.c.d", or "unknown" when igame.dll had no readable version.
    std::string IGameVersionText();

    // True when a row is bound; otherwise shows the disabled message and answers false.
    bool IGameVersionGate();

    // What the exports answer.
    const char *LibDescriptionText();
    ClassDesc *LibClassDescAt(int nIndex);
    ULONG LibVersionValue();

    // The progress sink of every row: the text to the host's progress display as its title.
    void ConsoleProgress(int nPercent, const char *pszText);

    // The log text of the process: Log appends to it, each export's final message shows and empties it.
    const std::string &LogText();
    void ClearLog();
} // namespace yolgeomek
