// Stand-in of the 3ds Max SDK's core interface: the host's main window, folders, progress display,
// scene settings (ambient light, render output size, frame rate, ticks per frame), debug output and
// the custom controls' initialisation. The host (YOLMaxHost.h) implements it.
#pragma once

#include "max/Matrix3.h"
#include "max/MaxTypes.h"

namespace yolmax
{
    // Folders GetDir answers.
    enum : int
    {
        APP_PLUGCFG_DIR = 9
    };

    typedef DWORD(WINAPI *LPTHREAD_START_ROUTINE)(LPVOID);

    class Interface
    {
    public:
        virtual ~Interface() = default;

        virtual HWND GetMAXHWnd() = 0;
        // A folder of the host, without a closing separator; empty for an unknown one.
        virtual const TCHAR *GetDir(int nWhich) = 0;

        // The progress display: a title, optionally a bar, and a function the host calls to ask whether
        // the user cancelled (non-zero: cancelled).
        virtual void ProgressStart(const TCHAR *pszTitle, BOOL bDisplayBar, LPTHREAD_START_ROUTINE pfnCancel,
                                   LPVOID pArg) = 0;
        // New percentage and, when not null, a new title; bShowPercent shows the number.
        virtual void ProgressUpdate(int nPercent, BOOL bShowPercent = TRUE, const TCHAR *pszTitle = nullptr) = 0;
        virtual void ProgressEnd() = 0;

        // The scene's ambient light colour at time t; valid is narrowed to where it holds.
        virtual Point3 GetAmbient(TimeValue t, Interval &valid) = 0;
        // The size of the render output in pixels.
        virtual int GetRendWidth() = 0;
        virtual int GetRendHeight() = 0;
    };

    class ExpInterface
    {
    public:
        virtual ~ExpInterface() = default;
    };

    // The host's core interface; never null while the host runs.
    Interface *GetCOREInterface();
    int GetFrameRate();
    int GetTicksPerFrame();
    // Formats one text for the debugger's output (the host records it).
    void DebugPrint(const TCHAR *pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
    void InitCustomControls(HINSTANCE hInstance);
} // namespace yolmax
