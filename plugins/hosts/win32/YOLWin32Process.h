// Program starts of the Win32 stand-in: a Windows command line split into arguments, and programs
// started from an argument vector (never through a shell), waited for or detached, every start recorded.
#pragma once

#include <string>
#include <vector>

namespace yolwin32
{
    // The arguments of a command line as a program's C runtime splits it, without its backslash
    // rules: outside double quotes a blank or a tab ends an argument; double quotes group and are
    // dropped; "" is an empty argument.
    std::vector<std::string> SplitCommandLine(const std::string &sLine);

    struct SProgramStart
    {
        std::vector<std::string> vArgv; // as given: the program, then its arguments
        std::string sDirectory;         // as given; empty: the caller's folder
        bool bWait = false;
        bool bStarted = false;
        int nExitCode = -1; // a waited program's exit status; -1 otherwise, or when a signal ended it
        std::string sError; // why the program did not start
    };

    // Starts vArgv[0] with vArgv as its arguments, in sDirectory. The program and the folder are paths
    // in the C-runtime model (YOLWin32Crt.h); a program name without a folder is searched on PATH.
    // With bWait the call returns when the program has ended; otherwise the program runs on detached
    // and leaves no zombie process behind. The start is recorded and returned; bStarted is false
    // (with sError) when the folder or the program could not be entered or run.
    SProgramStart StartProgram(const std::vector<std::string> &vArgv, const std::string &sDirectory, bool bWait);

    // The starts since the last ClearProgramStarts, in order.
    const std::vector<SProgramStart> &ProgramStarts();
    void ClearProgramStarts();
} // namespace yolwin32
