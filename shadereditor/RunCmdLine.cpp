// Running a command for the compile pipeline and the compile dialog: the command line split into an argument
// vector, the child run with its output captured, and its end turned into a compile state.
#include "CompilePipeline.h"

#include "ChildProcess.h"

std::vector<std::string> SplitCmdLine(const FXString &sCommandLine)
{
    std::vector<std::string> vArgs(1);
    bool bQuoted = false;
    for (FXint i = 0; i < sCommandLine.length(); ++i)
    {
        const char c = sCommandLine[i];
        if (c == '"')
            bQuoted = !bQuoted;
        else if (c == ' ' && !bQuoted)
            vArgs.emplace_back();
        else
            vArgs.back() += c;
    }
    return vArgs;
}

int RunArgs(const std::vector<std::string> &vArgs, FXString &sOutput, const std::atomic<bool> *pCancel, int nCancelFd,
            bool bOwnProcessGroup)
{
    yol_process::SChildRequest request;
    request.vArgs = vArgs;
    request.pCancel = pCancel;
    request.nCancelFd = nCancelFd;
    request.bOwnProcessGroup = bOwnProcessGroup;
    const yol_process::SChildResult result =
        yol_process::RunChild(request, [&sOutput](const char *p, std::size_t n) { sOutput.append(p, FXint(n)); });
    using yol_process::EChildEnd;
    switch (result.eEnd)
    {
        case EChildEnd::NotStarted:
            sOutput += "ERROR: Failed to execute command line\n";
            return SCompile::CRITICAL_ERROR;
        case EChildEnd::Failed:
        case EChildEnd::Signalled: return SCompile::CRITICAL_ERROR;
        case EChildEnd::Cancelled: return SCompile::CANCELLED;
        case EChildEnd::Exited: break;
    }
    // Status 1 means the program could not do its work at all; any other status is for the caller to read.
    if (result.nExitStatus == 1)
        return SCompile::CRITICAL_ERROR;
    return (pCancel && *pCancel) ? SCompile::CANCELLED : SCompile::SUCCESS;
}

int RunCmdLine(const FXString &sCommandLine, FXString &sOutput, const std::atomic<bool> *pCancel, int nCancelFd)
{
    return RunArgs(SplitCmdLine(sCommandLine), sOutput, pCancel, nCancelFd);
}
