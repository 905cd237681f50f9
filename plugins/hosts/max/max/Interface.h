// Stand-in of the 3ds Max SDK's core interface: the host's main window, folders, progress display and
// its cancel, scene settings (scene file, animation range, ambient light, render output size, frame
// rate, ticks per frame), the classic interface's root node, debug output, the custom controls'
// initialisation and window centring. The host (YOLMaxHost.h) implements it.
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

    class INode;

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
        // Whether the user has cancelled in the progress display; SetCancel sets or clears the answer.
        virtual BOOL GetCancel() = 0;
        virtual void SetCancel(BOOL bCancel) = 0;

        // The scene file: its full path and its name; empty for a scene never saved.
        virtual const TCHAR *GetCurFilePath() = 0;
        virtual const TCHAR *GetCurFileName() = 0;
        // The animation range, in ticks.
        virtual Interval GetAnimRange() = 0;
        // The scene's root node in the classic interface: a view of the scene as it is at the call (each
        // call makes a new one), whose nodes, objects and materials stay valid while the host runs.
        virtual INode *GetRootNode() = 0;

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
    // Centres a window on another (the screen when hWndParent is null); FALSE when hWndChild is not a
    // window. The stand-in's windows have no place on a screen: nothing moves.
    BOOL CenterWindow(HWND hWndChild, HWND hWndParent);
} // namespace yolmax
