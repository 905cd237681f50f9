// Stand-in of Win32 shell execution: ShellExecuteA starts a program from its argument vector.
#pragma once

#include "windows.h"

extern "C"
{
    // Starts lpFile (a program) with lpParameters split as a Windows command line (yolwin32::
    // SplitCommandLine) as its arguments, in lpDirectory (null or empty: the caller's folder), without
    // waiting and never through a shell; the start is recorded (YOLWin32Process.h). Only the default
    // verb (null) and "open" start anything. Returns a value above 32 on success; 2 when the program or
    // the folder cannot be found or run, 31 for another verb.
    HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                                   LPCSTR lpDirectory, INT nShowCmd);
}
