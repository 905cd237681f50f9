// gobo_dump FILE...: reads each GOBO effect file with the effect-file reader and prints every record,
// or the reader's message; file names and the file's text in messages are escaped (YOLTPrintableText).
// Exit status 0 when every file was read (and after -h, --help), 1 when one was not, 2 for usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "YOLTGOBOParser.h"
#include "YOLTPrintable.h"
#include "YOLTSignals.h"
#include "YOLTStandardStreams.h"

namespace
{
    const char kUsage[] = "Usage: gobo_dump FILE...\n"
                          "Prints every record of each GOBO effect file, or the reader's message for a file it\n"
                          "cannot read (on standard error).\n"
                          "  -h, --help  prints this text\n"
                          "Exit status: 0 when every file was read, 1 when one was not, 2 without a file.\n";
} // namespace

// The run itself; main checks its output afterwards.
static int Run(int argc, char **argv)
{
    if (argc < 2)
    {
        fputs(kUsage, stderr);
        return 2;
    }
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0)
        {
            fputs(kUsage, stdout);
            return 0;
        }
    }
    int nStatus = 0;
    for (int i = 1; i < argc; ++i)
    {
        CYOLTGOBOParser parser;
        CYOLTString sError;
        const std::string sName = YOLTPrintableText(argv[i]);
        printf("%s\n", sName.c_str());
        if (parser.ParseFromFile(argv[i], &sError) != 0)
        {
            fprintf(stderr, "%s: %s%s", sName.c_str(), sError.c_str(),
                    sError.size() && sError.c_str()[sError.size() - 1] == '\n' ? "" : "\n");
            nStatus = 1;
            continue;
        }
        fputs(YOLTGOBORecordsText(parser).c_str(), stdout);
    }
    return nStatus;
}

int main(int argc, char **argv)
{
    YOLTHandleSignals();
    return YOLTFinishStandardStreams("gobo_dump", Run(argc, argv));
}
