// The XVUCompiler program run as users and the shader editor run it: golden standard output and exit
// status for its command lines, unreadable sources and code files that cannot be written.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrontEndTestUtil.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"
#include "compiler_driver.h"

namespace
{
    // YOL_BINARY_DIR has to be a string literal, as the two pieces are joined at compile time. The
    // tests start this built program as a separate process, so it must exist before they run.
    const char *kProgram = YOL_BINARY_DIR "/xvucompiler/XVUCompiler";

    // kHelp is cut from this text when the constants of the file are initialised, so this one must
    // stay above it and keep the words "Syntax is". Without them find() returns npos and substr()
    // throws before any test runs.
    const std::string kUsage = "\nError: Syntax is compiler -i<source file> -o<output name> <options>\n\n"
                               "       Options:\n"
                               "       -do                  -  Disable optimisations\n"
                               "       -t                   -  Generate timing information\n"
                               "       -xvulite             -  Target HW is XVU Lite\n"
                               "       -target=<targetname> -  Name of target platform (default is 'generic')\n"
                               "       -debug               -  Generates a debug binary\n"
                               "       -version             -  Displays compiler version number\n\n"
                               "i.e. compiler -imytest.vp -omytestbin -do -t -xvulite -target=generic -debug\n\n";
    // Help asked for: the usage text without the error that opens it.
    const std::string kHelp = "\n" + kUsage.substr(kUsage.find("Syntax is"));
    const std::string kVersion = "\n******************************************\n"
                                 "* XVUCompiler.exe version 1.1\n"
                                 "******************************************\n";
    // Runs stopped by their arguments print no banner, so its presence in an expected text also
    // says that the command line was accepted.
    const std::string kLog = "\n\n*************** Compiler Log ***************\n\n";
    // The leading line break is part of the banner, which is why the messages before it are
    // expected to end with a single break of their own.
    const std::string kEndLog = "\n************* End Compiler Log *************\n";

    // It parses but does not compile, so a run that answers with kSmallFails has shown that its
    // source was found, read and parsed.
    const std::string kSmallProgram = "!!TSLvp1.0\nTEMP t;\nEND\n";
    // What the compiler says of kSmallProgram, which declares a temporary and writes no position.
    const std::string kSmallFails = "Error: Output position register MUST be written to if POSITION_INVARIANT option "
                                    "not used\nFailed to compile.\n";

    // The log of a source refused before compiling: the reason, then the log closes as every log does.
    std::string Unreadable(const std::string &sPath, const std::string &sWhy)
    {
        // The reason must end with its own line break, and the path is expected exactly as the
        // command line gave it.
        return kLog + sWhy + "Error: Could not process source file " + sPath + ", exiting\n" + kEndLog;
    }
} // namespace

// Output is compared whole, so the order of the messages counts as well as their words. The rows
// share one directory and run in turn, which the check after the loop makes use of.
TEST(Driver, GoldenOutputAndExitStatus)
{
    yol_test::CScratchDir dir;
    const std::string sGood = dir / "good.vp", sBlanks = dir / "with blanks.vp", sFolder = dir / "folder";
    const std::string sFifo = dir / "fifo", sLarge = dir / "large.vp", sNul = dir / "nul.vp";
    const std::string sMissing = dir / "missing.vp", sBadIndex = dir / "index.vp", sSyntax = dir / "syntax.vp";
    const std::string sCompiles = dir / "compiles.vp";
    // Fixtures are asserted, because a file that could not be made would show up later as a
    // misleading difference in output.
    ASSERT_TRUE(yol_test::WriteFileBytes(sCompiles, "!!TSLvp1.0\nMOV result.position, vertex.position;\nEND\n"));
    ASSERT_TRUE(yol_test::WriteFileBytes(sBadIndex, "!!TSLvp1.0\nATTRIB t = vertex.texcoord[2];\nEND\n"));
    ASSERT_TRUE(yol_test::WriteFileBytes(sSyntax, "!!TSLvp1.0\nTEMP t\nEND\n"));
    ASSERT_TRUE(yol_test::WriteFileBytes(sGood, kSmallProgram));
    ASSERT_TRUE(yol_test::WriteFileBytes(sBlanks, kSmallProgram));
    ASSERT_EQ(mkdir(sFolder.c_str(), 0700), 0);
    // Opening a FIFO for reading waits until something opens it for writing, so the program has to
    // look at the type of the file first. Otherwise this row would hang instead of failing.
    ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
    // One byte over the limit; a source of just the limit is covered by its own test further down.
    ASSERT_TRUE(yol_test::WriteFileBytes(sLarge, std::string(kMaxSourceBytes + 1, ' ')));
    // The length is given because a string built from the literal alone would end at the NUL and
    // hold only "!!TSL". The five characters before it give the offset 5 in the message.
    ASSERT_TRUE(yol_test::WriteFileBytes(sNul, std::string("!!TSL\0vp1.0 END", 15)));
    const std::string sBom = dir / "bom.vp";
    // After the three bytes of the mark comes the same program as in compiles.vp, so the mark is
    // the only reason for the refusal.
    ASSERT_TRUE(yol_test::WriteFileBytes(sBom, "\xef\xbb\xbf!!TSLvp1.0\nMOV result.position, vertex.position;\nEND\n"));

    // The output name is part of this text, so it fits only runs given -oout.h.
    const std::string kCompiled = "Flags: 00000030\nStarting section 0\nEnding section 0\nStarting section 1\nEnding "
                                  "section 1\nCompiling out.h ...\n\nCompiled OK.\n";
    // Exit status: 0 compiled (and help, a lone -version), 1 usage error, 2 not compiled.
    const struct
    {
        // The last -i wins: good then missing reports the missing file, missing then good compiles
        // the good one. An empty -i counts as an unreadable source, status 2, but an empty -o as a
        // usage error, status 1. Target names are case-sensitive, as ARMVP is refused and armvp
        // taken. The option -x%d%s must come back unchanged, which shows that it is not used as a
        // printf format.
        std::vector<std::string> vArgs;
        std::string sOut;
        int nStatus;
    } kCases[] = {
        {{}, kUsage, 1},
        {{"-version"}, kVersion, 0},
        {{"-h"}, kHelp, 0},
        {{"--help", "-i" + sCompiles, "-oout.h"}, kHelp, 0},
        {{"-version", "-ia"}, kVersion + kUsage, 1},
        {{"-target=ARMVP", "-ia", "-ob"},
         "Unrecognised target platform 'ARMVP'\n\nValid platforms are 'armvp' and 'generic' (default)\n\n" + kUsage,
         1},
        {{"-i" + sGood, "-oout", "-x%d%s"}, "\nDid not recognise option -x%d%s\n" + kUsage, 1},
        // An empty output name would write the hidden files .bin and .h.
        {{"-i" + sCompiles, "-o"}, kUsage, 1},
        {{"-i" + sCompiles, "-oout.h"}, kLog + kCompiled + kEndLog, 0},
        {{"-i" + sGood, "-oout"}, kLog + kSmallFails + kEndLog, 2},
        {{"-version", "-i" + sGood, "-oout", "-do", "-t", "-xvulite", "-target=armvp", "-debug"},
         kVersion + kLog + kSmallFails + kEndLog,
         2},
        {{"-i", "-oout"}, Unreadable("", "Failed to open file : No such file or directory\n"), 2},
        {{"-i" + sFolder, "-oout"}, Unreadable(sFolder, sFolder + " is not a regular file\n"), 2},
        {{"-i" + sFifo, "-oout"}, Unreadable(sFifo, sFifo + " is not a regular file\n"), 2},
        {{"-i/dev/zero", "-oout"}, Unreadable("/dev/zero", "/dev/zero is not a regular file\n"), 2},
        {{"-i" + sLarge, "-oout"}, Unreadable(sLarge, "File " + sLarge + " is larger than 1048576 bytes\n"), 2},
        {{"-i" + sNul, "-oout"}, Unreadable(sNul, "File " + sNul + " contains a NUL byte at offset 5\n"), 2},
        {{"-i" + sBom, "-oout"},
         Unreadable(sBom, "File " + sBom + " has a UTF-8 byte-order mark before the program header\n"),
         2},
        {{"-i" + sGood, "-i" + sMissing, "-oout"},
         Unreadable(sMissing, "Failed to open file " + sMissing + ": No such file or directory\n"),
         2},
        {{"-i" + sMissing, "-oout", "-i" + sGood}, kLog + kSmallFails + kEndLog, 2},
        {{"-i" + sBlanks, "-oout"}, kLog + kSmallFails + kEndLog, 2},
        // A declaration refused after parsing fails the compilation; a syntax error stops before it.
        {{"-i" + sBadIndex, "-oout"},
         kLog +
             "Error: Texture coordinate index out of range (2)\n  ARBVP_MAX_TEXTURE_UNITS is set to 2\nLine 2:\n"
             "ATTRIB t = vertex.texcoord[2];\n                           ^\nFailed to compile.\n" +
             kEndLog,
         2},
        // Code files that cannot be written: the reason, and no compile failure claimed.
        {{"-i" + sCompiles, "-onowhere/p.h"},
         kLog +
             "Flags: 00000030\nStarting section 0\nEnding section 0\nStarting section 1\nEnding section 1\nerror : "
             "could not write nowhere/p.bin: No such file or directory\nThe program compiled, but its code files were "
             "not written.\n" +
             kEndLog,
         2},
        {{"-i" + sSyntax, "-oout"},
         kLog + "Found TOK_END, Expected COMMA? (token = 3)\nLine 3:\nEND\n^\n" + kEndLog,
         2},
    };
    for (const auto &c : kCases)
    {
        // The program runs inside the scratch directory, so relative output names such as out.h
        // land there.
        const yol_test::SRun run = yol_test::RunProgram(kProgram, c.vArgs, {dir.Path(), {}, {}});
        // The brackets keep an empty argument, or one with blanks, visible in the report of a
        // failed row.
        std::string sArgs;
        for (const std::string &a : c.vArgs)
            sArgs += " [" + a + "]";
        EXPECT_EQ(run.sOut, c.sOut) << sArgs;
        EXPECT_EQ(run.nStatus, c.nStatus) << sArgs;
        // Messages belong on standard output, so anything at all on standard error fails the row.
        EXPECT_EQ(run.sErr, "") << sArgs;
    }
    // The row with the empty output name ran in this directory, so a hidden file written by it
    // would still be here.
    EXPECT_FALSE(std::filesystem::exists(dir / ".bin"));
}

// The two code files are replaced together: when the C array cannot be written, the binary program of an
// earlier run stays as it was, and the run says why and does not say it compiled.
TEST(Driver, CodeFilesThatCannotBeWrittenLeaveTheEarlierOnes)
{
    yol_test::CScratchDir dir;
    // The two programs read different attributes. The comparison of p.bin at the end tells
    // something only if their binaries differ.
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "a.vp", "!!TSLvp1.0\nMOV result.position, vertex.position;\nEND\n"));
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "b.vp", "!!TSLvp1.0\nMOV result.position, vertex.normal;\nEND\n"));
    // The outputs get a folder of their own, so that the listing at the end is not mixed with the
    // sources.
    std::filesystem::create_directory(dir / "out");
    // This run must succeed, since it makes the earlier files. One -o name gives two of them: p.h
    // as written and p.bin beside it.
    ASSERT_EQ(yol_test::RunProgram(kProgram, {"-ia.vp", "-oout/p.h"}, {dir.Path(), {}, {}}).nStatus, 0);
    const std::string sEarlier = yol_test::ReadFileBytes(dir / "out/p.bin");
    // Without this check, an empty result before and after would pass as unchanged.
    ASSERT_FALSE(sEarlier.empty());
    std::filesystem::remove(dir / "out/p.h");
    // A plain file cannot take the place of a directory, even for root, so the failure does not
    // depend on the rights of whoever runs the tests. The earlier p.h had to go first to free the
    // name.
    std::filesystem::create_directory(dir / "out/p.h");

    const yol_test::SRun run = yol_test::RunProgram(kProgram, {"-ib.vp", "-oout/p.h"}, {dir.Path(), {}, {}});
    EXPECT_EQ(run.nStatus, 2);
    // The leading line break ties the message to the start of a line.
    EXPECT_NE(run.sOut.find("\nerror : could not write out/p.h: Is a directory\n"), std::string::npos) << run.sOut;
    EXPECT_EQ(run.sOut.find("Compiled OK."), std::string::npos) << run.sOut;
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "out/p.bin"), sEarlier);
    std::vector<std::string> vFiles;
    // A temporary file left over from the failed replacement would appear in this listing as an
    // extra name.
    for (const auto &entry : std::filesystem::directory_iterator(dir / "out"))
        vFiles.push_back(entry.path().filename().string());
    // The iterator returns entries in no fixed order, so they are sorted before the comparison.
    std::sort(vFiles.begin(), vFiles.end());
    // The p.h in this list is the directory made above, not a code file.
    EXPECT_EQ(vFiles, (std::vector<std::string>{"p.bin", "p.h"}));
}

// This calls the reading function directly instead of starting the program, so the count and the
// buffer can both be examined.
TEST(Driver, SourceOfExactlyTheLimitIsRead)
{
    yol_test::CScratchDir dir;
    const std::string sPath = dir / "limit.vp";
    std::string sText = kSmallProgram;
    // The program has 23 bytes, so 1048553 line breaks bring it to 1048576. The subtraction is
    // unsigned and needs a program shorter than the limit.
    sText += std::string(kMaxSourceBytes - sText.size(), '\n');
    ASSERT_TRUE(yol_test::WriteFileBytes(sPath, sText));
    size_t nCount = 0;
    char *pszText = ConvertFileToString(sPath.c_str(), &nCount);
    // The test must stop on null, because a string is built from the pointer below.
    ASSERT_NE(pszText, nullptr);
    EXPECT_EQ(nCount, kMaxSourceBytes);
    // Building a string from the bare pointer reads up to the first NUL, so equality also shows
    // that the text is terminated straight after its last byte.
    EXPECT_EQ(std::string(pszText), sText);
    // The buffer belongs to the caller and has to be given back with XVU_FREE.
    XVU_FREE(pszText);
}

TEST(Driver, LineMessagesShowAtMost255CharactersAndBlanks)
{
    xvu_test::CCaptureMessages messages;
    // The line is longer than the 255 characters shown, and the text after its line break must not
    // appear at all.
    const std::string sLine = std::string(400, 'x') + "\nnext";
    SToken token = {};
    // The token only points into sLine, which therefore has to outlive both calls that follow.
    token.pcLineStart = sLine.c_str();
    token.nLine = 7;
    // The column lies beyond the cut, so the caret comes after 255 blanks and not after 300.
    token.nColumn = 300;
    // The argument "100%d" has to come out as it is, which shows that the finished text is not
    // formatted a second time. The doubled percent sign gives the single one after the 5.
    DebugMessageWithLineInfo(&token, "Error: %s %d%%\n", "100%d", 5);
    EXPECT_EQ(messages.Text(),
              "Error: 100%d 5%\nLine 8:\n" + std::string(255, 'x') + "\n" + std::string(255, ' ') + "^\n");
    messages.Clear();
    // With no token the message is printed first and then repeated inside the complaint, so Oops
    // is expected twice.
    DebugMessageWithLineInfo(nullptr, "Oops\n");
    EXPECT_EQ(messages.Text(), "Oops\nDebugMessageWithLineInfo: Cannot dump token info, pointer is NULL\nOops\n\n");
}

namespace
{
    // Runs the program on the source; its log must hold the message and end with the closing banner,
    // with the exit status and no sanitizer report.
    void ExpectLogWith(const std::string &sSource, const std::string &sMessage, int nStatus)
    {
        yol_test::CScratchDir dir;
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "hostile.vp", sSource));
        const yol_test::SRun run = yol_test::RunProgram(kProgram, {"-ihostile.vp", "-oout.h"}, {dir.Path(), {}, {}});
        // Some expected messages run to hundreds of characters, so their first 60 label a failure.
        const std::string sStart = sMessage.substr(0, 60);
        EXPECT_EQ(run.nStatus, nStatus) << sStart;
        EXPECT_EQ(run.sErr, "") << sStart;
        // With position 0, rfind can match only at the very start, so this tests that the output
        // begins with the banner.
        EXPECT_EQ(run.sOut.rfind(kLog, 0), 0u) << sStart;
        EXPECT_NE(run.sOut.find(sMessage), std::string::npos) << sStart << "\n" << run.sOut.substr(0, 600);
        // An output shorter than the banner would make the unsigned subtraction below wrap and
        // substr() throw, so the helper returns here instead.
        ASSERT_GE(run.sOut.size(), kEndLog.size());
        EXPECT_EQ(run.sOut.substr(run.sOut.size() - kEndLog.size()), kEndLog) << sStart;
    }

    const std::string kHeader = "!!TSLvp1.0\n";
} // namespace

// The parser's hostile programs through the real program.
TEST(Driver, FiftyThousandAliasesCompile)
{
    // All the names stand for the one register t, and the MOV uses the last of them, a49999, so
    // every declaration has to be taken in before the program can compile.
    std::string sAliases = kHeader + "TEMP t;\n";
    for (int i = 0; i < 50000; ++i)
        sAliases += "ALIAS a" + std::to_string(i) + " = t;\n";
    ExpectLogWith(sAliases + "MOV result.position, a49999;\nEND\n", "Compiled OK.\n" + kEndLog, 0);
}

TEST(Driver, HostileProgramsAreRefusedWithTheirMessage)
{
    // The loops make 5000 ones, 2000 names t0 to t1999, the 128 byte values from 128 to 255, and a
    // single line of at least 200000 characters. Each starts from its first item or statement,
    // which is why the first two loops begin at 1.
    std::string sFive = "1", sNames = "t0", sHigh, sWide = "TEMP t;";
    for (int i = 1; i < 5000; ++i)
        sFive += ", 1";
    for (int i = 1; i < 2000; ++i)
        sNames += ", t" + std::to_string(i);
    for (int i = 128; i < 256; ++i)
        sHigh += char(i);
    for (int i = 0; sWide.size() < 200000; ++i)
        sWide += " ALIAS a" + std::to_string(i) + " = t;";
    // Cutting sFive at 3 * 2000 - 2 leaves 2000 ones with no trailing comma. They make 3999
    // tokens; after the header as token 0 and six more up to the brace they are 7 to 4005, so the
    // semicolon is 4006. That is below the limit of 4096 tokens for a statement, which all 5000
    // ones exceed. The shown line is 14 characters of declaration and 241 of list, 255 together.
    const struct
    {
        std::string sSource;
        std::string sMessage;
    } kCases[] = {
        {kHeader + "PARAM p[] = { " + sFive + " };\nEND\n",
         kLog + "Error: Statement longer than 4096 tokens\nLine 2:\nPARAM p[] = { 1, 1"},
        {kHeader + "PARAM p[] = { " + sFive.substr(0, 3 * 2000 - 2) + " ;\nEND\n",
         "Found TOK_SEMICOLON, Expected COMMA? (token = 4006)\nLine 2:\nPARAM p[] = { " + sFive.substr(0, 241) + "\n" +
             std::string(255, ' ') + "^\n" + kEndLog},
        {kHeader + "TEMP " + sNames + " x;\nEND\n",
         kLog + "Found TOK_IDENTIFIER, Expected COMMA? (token = 4001)\nLine 2:\n" + ("TEMP " + sNames).substr(0, 255) +
             "\n" + std::string(255, ' ') + "^\n" + kEndLog},
        {kHeader + "ATTRIB a = vertex.attrib[99999999999];\nEND\n",
         kLog +
             "Error: Integer constant out of range (99999999999)\nLine 2:\nATTRIB a = vertex.attrib[99999999999];\n" +
             std::string(25, ' ') + "^\nFailed to compile.\n" + kEndLog},
        {kHeader + sHigh + "\nEND\n",
         "Found No match found!, Expected OPTION? (token = 1)\nLine 2:\n" + sHigh + "\n^\n" + kEndLog},
        {kHeader + sWide + " MOV t, $;\nEND\n",
         "Line 2:\n" + sWide.substr(0, 255) + "\n" + std::string(255, ' ') + "^\n" + kEndLog},
    };
    for (const auto &c : kCases)
        ExpectLogWith(c.sSource, c.sMessage, 2);
}

// Relative offsets at and beyond the integer limits: checked in 64 bits, refused as written (never wrapped, a minus
// sign shown), and no overflow for the sanitizers to report; offsets inside the constant file compile.
TEST(Driver, RelativeOffsetsBeyondTheConstantFileAreRefusedAsWritten)
{
    const std::string sStart =
        kHeader + "ADDRESS A0;\nPARAM c[4] = { program.env[0..3] };\nARL A0.x, vertex.position.x;\n";
    const struct
    {
        const char *pszOffset;
        int nStatus;
        // This differs from the offset as written: a plus sign is dropped, and so is the blank
        // after a minus sign.
        const char *pszShown; // in the message
    } kCases[] = {{"+0", 0, ""},
                  {"+100", 0, ""},
                  {"+2147483647", 2, "2147483647"},
                  {"-2147483647", 2, "-2147483647"},
                  {"+2147483648", 2, "2147483648"},
                  {"-2147483648", 2, "-2147483648"},
                  {"- 2147483648", 2, "-2147483648"},
                  {"+4294967296", 2, "4294967296"},
                  {"-200", 2, "-200"}};
    // One HOME serves all the runs, while the working directory is new for each.
    const yol_test::CScratchDir home;
    for (const auto &c : kCases)
    {
        SCOPED_TRACE(c.pszOffset);
        const std::string sOffset = c.pszOffset;
        // The text before the offset is 27 characters long, so the search for the caret starts
        // there and skips the 0 in A0. For "+2147483648" the caret goes to column 28, for "-
        // 2147483648" to 29.
        const std::string sLine = "MOV result.position, c[A0.x" + sOffset + "];";
        // The caret stands under the number.
        const std::string sCaret(sLine.find_first_of("0123456789", 27), ' ');
        // The offset 4294967296 is 2 to the power 32: cut to 32 bits it would become 0, which
        // compiles, so the refusal shows that nothing was cut. The accepted offsets need only the
        // success line.
        const std::string sLog = c.nStatus == 0
                                     ? "Compiled OK.\n"
                                     : "Error: Integer constant out of range (" + std::string(c.pszShown) +
                                           ")\nLine 5:\n" + sLine + "\n" + sCaret + "^\nFailed to compile.\n";
        // A new directory for each offset, as out.bin from an accepted one would spoil the check
        // for the next refusal.
        yol_test::CScratchDir dir;
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "rel.vp", sStart + sLine + "\nEND\n"));
        const yol_test::SRun run =
            yol_test::RunProgram(kProgram, {"-irel.vp", "-oout.h"}, {dir.Path(), {{"HOME", home.Path()}}, {}});
        EXPECT_EQ(run.nStatus, c.nStatus);
        EXPECT_EQ(run.sErr, ""); // no sanitizer report
        // The closing banner is joined to the message, so nothing may be printed between them.
        EXPECT_NE(run.sOut.find(sLog + kEndLog), std::string::npos) << run.sOut;
        // The binary must be there exactly when the program compiled; a refused offset leaves
        // none.
        EXPECT_EQ(std::filesystem::exists(dir / "out.bin"), c.nStatus == 0);
    }
}
