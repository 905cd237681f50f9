// XVUCompiler: compiles one ARB-style vertex program for the XVU vertex processor.
#include <cstdio>

#include "compiler_driver.h"
#include "compiler_log.h"
#include "YOLTOutputFile.h"
#include "YOLTPrintable.h"
#include "YOLTSignals.h"
#include "YOLTStandardStreams.h"

namespace
{
    void WriteToStdout(void *, const char *pcText, size_t nLength)
    {
        fwrite(pcText, 1, nLength, stdout);
    }

    // A code file that another save holds: the compile says so once, then waits for it.
    void SayTheSaveWaits(const char *pszPath)
    {
        DebugMessage("%s\n", YOLTSaveWaitText(YOLTPrintableText(pszPath).c_str()).c_str());
        fflush(stdout);
    }

    // What a save did beside a code file without failing.
    void SayTheSaveWarns(const char *pszText)
    {
        DebugMessage("warning : %s\n", pszText);
        fflush(stdout);
    }
} // namespace

int main(int argc, char *argv[])
{
    YOLTHandleSignals();
    SetDebugMessageSink(WriteToStdout, nullptr);
    YOLTSetSaveWaitNotice(SayTheSaveWaits);
    YOLTSetSaveWarning(SayTheSaveWarns);
    return YOLTFinishStandardStreams("XVUCompiler", XVUCompilerMain(argc, argv));
}
