// Lost standard output and error at the end of a program's run.
#include "YOLTStandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
    // Flushes the stream (and closes it when asked); empty when all its text was written, else the reason as the
    // end of the message ("" when the failed write lies earlier in the run and its reason is gone).
    bool Finish(FILE *pStream, bool bClose, std::string &sReason)
    {
        errno = 0;
        bool bFailed = fflush(pStream) != 0;
        int nError = bFailed ? errno : 0;
        bFailed = ferror(pStream) != 0 || bFailed;
        if (bClose)
        {
            errno = 0;
            if (fclose(pStream) != 0)
            {
                bFailed = true;
                nError = nError ? nError : errno;
            }
        }
        sReason = nError ? std::string(": ") + strerror(nError) : std::string();
        return !bFailed;
    }
} // namespace

int YOLTFinishStandardStreams(const char *pszProgram, int nStatus)
{
    const char *pszName = pszProgram ? pszProgram : "";
    std::string sOutReason, sErrReason;
    const bool bOut = Finish(stdout, true, sOutReason);
    const bool bErr = Finish(stderr, false, sErrReason);
    if (!bOut)
        fprintf(stderr, "%s: cannot write standard output%s\n", pszName, sOutReason.c_str());
    if (!bErr)
        fprintf(stderr, "%s: cannot write standard error%s\n", pszName, sErrReason.c_str());
    if (!bOut || !bErr)
    {
        fflush(stderr);
        return nStatus != 0 ? nStatus : 1;
    }
    return nStatus;
}
