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
        {{"-i" + sGood, "-oout"}, kLog + kEndLog},
        {{"-version", "-i" + sGood, "-oout", "-do", "-t", "-xvulite", "-target=armvp", "-debug"},
         kVersion + kLog + kEndLog},
        {{"-i", "-oout"}, Unreadable("", "Failed to open file \n")},
        {{"-i" + sFolder, "-oout"}, Unreadable(sFolder, "Failed to open file " + sFolder + "\n")},
        {{"-i" + sFifo, "-oout"}, Unreadable(sFifo, "Failed to open file " + sFifo + "\n")},
        {{"-i/dev/zero", "-oout"}, Unreadable("/dev/zero", "Failed to open file /dev/zero\n")},
        {{"-i" + sLarge, "-oout"}, Unreadable(sLarge, "File " + sLarge + " is larger than 1048576 bytes\n")},
        {{"-i" + sNul, "-oout"}, Unreadable(sNul, "File " + sNul + " contains a NUL byte at offset 5\n")},
        {{"-i" + sGood, "-i" + sMissing, "-oout"}, Unreadable(sMissing, "Failed to open file " + sMissing + "\n")},
        {{"-i" + sMissing, "-oout", "-i" + sGood}, kLog + kEndLog},
        {{"-i" + sBlanks, "-oout"}, kLog + kEndLog},
        // A declaration refused after parsing fails the compilation; a syntax error stops before it.
        {{"-i" + sBadIndex, "-oout"},
         kLog +
             "Error: Texture coordinate index out of range (2)\n  ARBVP_MAX_TEXTURE_UNITS is set to 2\nLine 1:\n"
             "ATTRIB t = vertex.texcoord[2];\n                           ^\nFailed to compile.\n" +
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
