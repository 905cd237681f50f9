// The XVUCompiler program run as users and the shader editor run it: golden standard output and exit
// status for its command lines and unreadable sources.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrontEndTestUtil.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"
#include "compiler_driver.h"

namespace
{
    const char *kProgram = YOL_BINARY_DIR "/xvucompiler/XVUCompiler";

    const std::string kUsage = "\nError: Syntax is compiler -i<source file> -o<output name> <options>\n\n"
                               "       Options:\n"
                               "       -do                  -  Disable optimisations\n"
                               "       -t                   -  Generate timing information\n"
                               "       -xvulite             -  Target HW is XVU Lite\n"
                               "       -target=<targetname> -  Name of target platform (default is 'generic')\n"
                               "       -debug               -  Generates a debug binary\n"
                               "       -version             -  Displays compiler version number\n\n"
                               "i.e. compiler -imytest.vp -omytestbin -do -t -xvulite -target=generic -debug\n\n";
    const std::string kVersion = "\n******************************************\n"
                                 "* XVUCompiler.exe version 1.1\n"
                                 "******************************************\n";
    const std::string kLog = "\n\n*************** Compiler Log ***************\n\n";
    const std::string kEndLog = "\n************* End Compiler Log *************\n";

    const std::string kSmallProgram = "!!TSLvp1.0\nTEMP t;\nEND\n";
    // What the compiler says of kSmallProgram, which declares a temporary and writes no position.
    const std::string kSmallFails = "Error: Output position register MUST be written to if POSITION_INVARIANT option "
                                    "not used\nFailed to compile.\n";

    std::string Unreadable(const std::string &sPath, const std::string &sWhy)
    {
        return kLog + sWhy + "Error: Could not process source file " + sPath + ", exiting\n";
    }
} // namespace

TEST(Driver, GoldenOutputAndExitStatus)
{
    yol_test::CScratchDir dir;
    const std::string sGood = dir / "good.vp", sBlanks = dir / "with blanks.vp", sFolder = dir / "folder";
    const std::string sFifo = dir / "fifo", sLarge = dir / "large.vp", sNul = dir / "nul.vp";
    const std::string sMissing = dir / "missing.vp", sBadIndex = dir / "index.vp", sSyntax = dir / "syntax.vp";
    const std::string sCompiles = dir / "compiles.vp";
    ASSERT_TRUE(yol_test::WriteFileBytes(sCompiles, "!!TSLvp1.0\nMOV result.position, vertex.position;\nEND\n"));
    ASSERT_TRUE(yol_test::WriteFileBytes(sBadIndex, "!!TSLvp1.0\nATTRIB t = vertex.texcoord[2];\nEND\n"));
    ASSERT_TRUE(yol_test::WriteFileBytes(sSyntax, "!!TSLvp1.0\nTEMP t\nEND\n"));
    ASSERT_TRUE(yol_test::WriteFileBytes(sGood, kSmallProgram));
    ASSERT_TRUE(yol_test::WriteFileBytes(sBlanks, kSmallProgram));
    ASSERT_EQ(mkdir(sFolder.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
    ASSERT_TRUE(yol_test::WriteFileBytes(sLarge, std::string(kMaxSourceBytes + 1, ' ')));
    ASSERT_TRUE(yol_test::WriteFileBytes(sNul, std::string("!!TSL\0vp1.0 END", 15)));

    const struct
    {
        std::vector<std::string> vArgs;
        std::string sOut;
    } kCases[] = {
        {{}, kUsage},
        {{"-version"}, kVersion + kUsage},
        {{"-target=ARMVP", "-ia", "-ob"},
         "Unrecognised target platform 'ARMVP'\n\nValid platforms are 'armvp' and 'generic' (default)\n\n" + kUsage},
        {{"-i" + sGood, "-oout", "-x%d%s"}, "\nDid not recognise option -x%d%s\n" + kUsage},
        {{"-i" + sGood, "-oout"}, kLog + kSmallFails + kEndLog},
        {{"-version", "-i" + sGood, "-oout", "-do", "-t", "-xvulite", "-target=armvp", "-debug"},
         kVersion + kLog + kSmallFails + kEndLog},
        {{"-i", "-oout"}, Unreadable("", "Failed to open file \n")},
        {{"-i" + sFolder, "-oout"}, Unreadable(sFolder, "Failed to open file " + sFolder + "\n")},
        {{"-i" + sFifo, "-oout"}, Unreadable(sFifo, "Failed to open file " + sFifo + "\n")},
        {{"-i/dev/zero", "-oout"}, Unreadable("/dev/zero", "Failed to open file /dev/zero\n")},
        {{"-i" + sLarge, "-oout"}, Unreadable(sLarge, "File " + sLarge + " is larger than 1048576 bytes\n")},
        {{"-i" + sNul, "-oout"}, Unreadable(sNul, "File " + sNul + " contains a NUL byte at offset 5\n")},
        {{"-i" + sGood, "-i" + sMissing, "-oout"}, Unreadable(sMissing, "Failed to open file " + sMissing + "\n")},
        {{"-i" + sMissing, "-oout", "-i" + sGood}, kLog + kSmallFails + kEndLog},
        {{"-i" + sBlanks, "-oout"}, kLog + kSmallFails + kEndLog},
        // A declaration refused after parsing fails the compilation; a syntax error stops before it.
        {{"-i" + sBadIndex, "-oout"},
         kLog +
             "Error: Texture coordinate index out of range (2)\n  ARBVP_MAX_TEXTURE_UNITS is set to 2\nLine 1:\n"
             "ATTRIB t = vertex.texcoord[2];\n                           ^\nFailed to compile.\n" +
             kEndLog},
        // The back half's open failure ends without a line end; the front half's message follows.
        {{"-i" + sCompiles, "-onowhere/p.h"},
         kLog +
             "Flags: 00000030\nStarting section 0\nEnding section 0\nStarting section 1\nEnding section 1\nerror : "
             "could not open nowhere/p.h for outputArbVPTarnelGenXVUOptimizerInstructions: XVUOptimizer failed to "
             "generate code\nFailed to compile.\n" +
             kEndLog},
        {{"-i" + sSyntax, "-oout"},
         kLog +
             "ParseTreeFindNextUntriedEntry: Failed to parse input!\nFound TOK_END, Expected COMMA? (token = 3)\nLine "
             "2:\nEND\n^\n" +
             kEndLog},
    };
    for (const auto &c : kCases)
    {
        const yol_test::SRun run = yol_test::RunProgram(kProgram, c.vArgs, {dir.Path(), {}, {}});
        std::string sArgs;
        for (const std::string &a : c.vArgs)
            sArgs += " [" + a + "]";
        EXPECT_EQ(run.sOut, c.sOut) << sArgs;
        EXPECT_EQ(run.nStatus, 0) << sArgs;
        EXPECT_EQ(run.sErr, "") << sArgs;
    }
}

TEST(Driver, SourceOfExactlyTheLimitIsRead)
{
    yol_test::CScratchDir dir;
    const std::string sPath = dir / "limit.vp";
    std::string sText = kSmallProgram;
    sText += std::string(kMaxSourceBytes - sText.size(), '\n');
    ASSERT_TRUE(yol_test::WriteFileBytes(sPath, sText));
    size_t nCount = 0;
    char *pszText = ConvertFileToString(sPath.c_str(), &nCount);
    ASSERT_NE(pszText, nullptr);
    EXPECT_EQ(nCount, kMaxSourceBytes);
    EXPECT_EQ(std::string(pszText), sText);
    XVU_FREE(pszText);
}

TEST(Driver, LineMessagesShowAtMost255CharactersAndBlanks)
{
    xvu_test::CCaptureMessages messages;
    const std::string sLine = std::string(400, 'x') + "\nnext";
    SToken token = {};
    token.pcLineStart = sLine.c_str();
    token.nLine = 7;
    token.nColumn = 300;
    DebugMessageWithLineInfo(&token, "Error: %s %d%%\n", "100%d", 5);
    EXPECT_EQ(messages.Text(),
              "Error: 100%d 5%\nLine 7:\n" + std::string(255, 'x') + "\n" + std::string(255, ' ') + "^\n");
    messages.Clear();
    DebugMessageWithLineInfo(nullptr, "Oops\n");
    EXPECT_EQ(messages.Text(), "Oops\nDebugMessageWithLineInfo: Cannot dump token info, pointer is NULL\nOops\n\n");
}

namespace
{
    // Runs the program on the source; its log must hold the message and end with the closing banner,
    // with exit status 0 and no sanitizer report.
    void ExpectLogWith(const std::string &sSource, const std::string &sMessage)
    {
        yol_test::CScratchDir dir;
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "hostile.vp", sSource));
        const yol_test::SRun run = yol_test::RunProgram(kProgram, {"-ihostile.vp", "-oout.h"}, {dir.Path(), {}, {}});
        const std::string sStart = sMessage.substr(0, 60);
        EXPECT_EQ(run.nStatus, 0) << sStart;
        EXPECT_EQ(run.sErr, "") << sStart;
        EXPECT_EQ(run.sOut.rfind(kLog, 0), 0u) << sStart;
        EXPECT_NE(run.sOut.find(sMessage), std::string::npos) << sStart << "\n" << run.sOut.substr(0, 600);
        ASSERT_GE(run.sOut.size(), kEndLog.size());
        EXPECT_EQ(run.sOut.substr(run.sOut.size() - kEndLog.size()), kEndLog) << sStart;
    }

    const std::string kHeader = "!!TSLvp1.0\n";
} // namespace

// The parser's hostile programs through the real program.
TEST(Driver, FiftyThousandAliasesCompile)
{
    std::string sAliases = kHeader + "TEMP t;\n";
    for (int i = 0; i < 50000; ++i)
        sAliases += "ALIAS a" + std::to_string(i) + " = t;\n";
    ExpectLogWith(sAliases + "MOV result.position, a49999;\nEND\n", "Compiled OK.\n" + kEndLog);
}

TEST(Driver, HostileProgramsAreRefusedWithTheirMessage)
{
    std::string sFive = "1", sNames = "t0", sHigh, sWide = "TEMP t;";
    for (int i = 1; i < 5000; ++i)
        sFive += ", 1";
    for (int i = 1; i < 2000; ++i)
        sNames += ", t" + std::to_string(i);
    for (int i = 128; i < 256; ++i)
        sHigh += char(i);
    for (int i = 0; sWide.size() < 200000; ++i)
        sWide += " ALIAS a" + std::to_string(i) + " = t;";
    const struct
    {
        std::string sSource;
        std::string sMessage;
    } kCases[] = {
        {kHeader + "PARAM p[] = { " + sFive + " };\nEND\n",
         kLog + "Error: Statement longer than 4096 tokens\nLine 1:\nPARAM p[] = { 1, 1"},
        {kHeader + "PARAM p[] = { " + sFive.substr(0, 3 * 2000 - 2) + " ;\nEND\n",
         "Found TOK_SEMICOLON, Expected COMMA? (token = 4006)\nLine 1:\nPARAM p[] = { " + sFive.substr(0, 241) + "\n" +
             std::string(255, ' ') + "^\n" + kEndLog},
        {kHeader + "TEMP " + sNames + " x;\nEND\n",
         "Error: Duplicate register name found: t0\nParseTreeFindNextUntriedEntry: Failed to parse input!\n"
         "Found TOK_IDENTIFIER, Expected COMMA? (token = 4001)\nLine 1:\n" +
             ("TEMP " + sNames).substr(0, 255) + "\n" + std::string(255, ' ') + "^\n" + kEndLog},
        {kHeader + "ATTRIB a = vertex.attrib[99999999999];\nEND\n",
         kLog +
             "Error: Integer constant out of range (99999999999)\nLine 1:\nATTRIB a = vertex.attrib[99999999999];\n" +
             std::string(25, ' ') + "^\nFailed to compile.\n" + kEndLog},
        {kHeader + sHigh + "\nEND\n",
         "Found No match found!, Expected OPTION? (token = 1)\nLine 1:\n" + sHigh + "\n^\n" + kEndLog},
        {kHeader + sWide + " MOV t, $;\nEND\n",
         "Line 1:\n" + sWide.substr(0, 255) + "\n" + std::string(255, ' ') + "^\n" + kEndLog},
    };
    for (const auto &c : kCases)
        ExpectLogWith(c.sSource, c.sMessage);
}
