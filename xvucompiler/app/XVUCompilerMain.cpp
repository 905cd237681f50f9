// XVUCompiler: compiles one ARB-style vertex program for the XVU vertex processor.
#include <cstdio>

#include "compiler_driver.h"
#include "compiler_log.h"
#include "YOLTSignals.h"
#include "YOLTStandardStreams.h"

namespace
{
    void WriteToStdout(void *, const char *pcText, size_t nLength)
    {
        fwrite(pcText, 1, nLength, stdout);
    }
} // namespace

int main(int argc, char *argv[])
{
    YOLTHandleSignals();
    SetDebugMessageSink(WriteToStdout, nullptr);
    return YOLTFinishStandardStreams("XVUCompiler", XVUCompilerMain(argc, argv));
}
