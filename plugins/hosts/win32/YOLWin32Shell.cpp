// ShellExecuteA of the Win32 stand-in: the program started from its argument vector, not waited for.
#include <cstring>

#include "YOLWin32Process.h"
#include "shellapi.h"

namespace
{
    // Results: above 32 success; the system's codes for a missing file and a verb without a handler.
    const intptr_t kStarted = 42;
    const intptr_t kFileNotFound = 2;
    const intptr_t kNoAssociation = 31;

    HINSTANCE Result(intptr_t n)
    {
        return reinterpret_cast<HINSTANCE>(n);
    }
} // namespace

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory, INT)
{
    if (lpOperation && strcmp(lpOperation, "open") != 0)
        return Result(kNoAssociation);
    if (!lpFile || !*lpFile)
        return Result(kFileNotFound);
    std::vector<std::string> vArgv(1, lpFile);
    for (const std::string &s : yolwin32::SplitCommandLine(lpParameters ? lpParameters : ""))
        vArgv.push_back(s);
    const yolwin32::SProgramStart s = yolwin32::StartProgram(vArgv, lpDirectory ? lpDirectory : "", false);
    return Result(s.bStarted ? kStarted : kFileNotFound);
}
