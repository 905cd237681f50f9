// Build step of the embedding test: exports a small scene as C++ source to the path given.
#include <cstdarg>
#include <cstdio>

#include "../ExportTestUtil.h"
#include "YOLExportConsole.h"
#include "YOLExportMEK.h"

void ProgressUpdate(int, const char *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    vprintf(pszFormat, args);
    va_end(args);
    printf("\n");
}

void Log(const char *pszText)
{
    printf("%s\n", pszText);
}

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        printf("usage: %s output.cpp\n", argv[0]);
        return 1;
    }
    SContent content;
    content.vNodes.push_back(MakeCube(0, "box"));
    COptions options;
    options.eTriSort = 1;
    options.nExportFormat = 2;
    options.WriteConfig(nullptr);
    CMEK mek;
    if (!mek.Process(content, options) || !mek.Write(argv[1], options, "YOLExport embedding test"))
        return 1;
    return 0;
}
