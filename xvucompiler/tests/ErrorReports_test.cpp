// What a user reads when a program is wrong, through the XVUCompiler program: exactly one error message, at
// the line an editor shows (LF or CR LF line ends), with the caret under the offending token, and exit
// status 2.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    const char *kProgram = YOL_BINARY_DIR "/xvucompiler/XVUCompiler";
    const std::string kLog = "\n\n*************** Compiler Log ***************\n\n";
    const std::string kEndLog = "\n************* End Compiler Log *************\n";

    std::string Blanks(int n)
    {
        return std::string(size_t(n), ' ');
    }

    struct SReportCase
    {
        std::string sSource;  // LF line ends
        std::string sMessage; // the message before its line
        int nLine;            // as an editor numbers it
        std::string sLine;    // the source line shown
        std::string sBefore;  // what stands before the caret
    };

    std::string WithCRLF(const std::string &s)
    {
        std::string sOut;
        for (char c : s)
            sOut += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return sOut;
    }

    const std::string kBogus = "BOGUS R0, R0;";
    const std::string kUnknown = "unknown instruction 'BOGUS'\n";

    const std::vector<SReportCase> kReportCases = {
        // An unknown instruction after each kind of declaration: the declarations are not reported again.
        {"!!TSLvp1.0\nATTRIB p = vertex.position;\nBOGUS R0, R0;\nEND\n",
         "Found TOK_IDENTIFIER, Expected ARL? (token = 7)\n" + kUnknown, 3, kBogus, ""},
        {"!!TSLvp1.0\nATTRIB iPos = vertex.position;\nATTRIB iTex = vertex.texcoord[0];\nBOGUS R0, R0;\nEND\n",
         "Found TOK_IDENTIFIER, Expected ARL? (token = 16)\n" + kUnknown, 4, kBogus, ""},
        {"!!TSLvp1.0\nPARAM c = { 1, 2, 3, 4 };\nBOGUS R0, R0;\nEND\n",
         "Found TOK_IDENTIFIER, Expected ARL? (token = 14)\n" + kUnknown, 3, kBogus, ""},
        {"!!TSLvp1.0\nTEMP r0, r1;\nBOGUS R0, R0;\nEND\n",
         "Found TOK_IDENTIFIER, Expected ARL? (token = 6)\n" + kUnknown, 3, kBogus, ""},
        {"!!TSLvp1.0\nADDRESS a0;\nBOGUS R0, R0;\nEND\n",
         "Found TOK_IDENTIFIER, Expected ARL? (token = 4)\n" + kUnknown, 3, kBogus, ""},
        {"!!TSLvp1.0\nOUTPUT o = result.position;\nBOGUS R0, R0;\nEND\n",
         "Found TOK_IDENTIFIER, Expected ARL? (token = 7)\n" + kUnknown, 3, kBogus, ""},
        {"!!TSLvp1.0\nTEMP t;\nALIAS u = t;\nBOGUS R0, R0;\nEND\n",
         "Found TOK_IDENTIFIER, Expected ARL? (token = 9)\n" + kUnknown, 4, kBogus, ""},
        // After comments and blank lines: the first statement, where an option is tried first.
        {"!!TSLvp1.0\n# a comment\n\n   # another\n\nBOGUS R0, R0;\nEND\n",
         "Found TOK_IDENTIFIER, Expected OPTION? (token = 1)\n" + kUnknown, 6, kBogus, ""},
        {"!!TSLvp1.0\nTEMP r0; # a comment\n\n\nBOGUS R0, R0;\nEND\n",
         "Found TOK_IDENTIFIER, Expected ARL? (token = 4)\n" + kUnknown, 5, kBogus, ""},
        // Indentation by tabs stays in the caret line; a token later on its line.
        {"!!TSLvp1.0\nTEMP r0;\n\t\tBOGUS R0, R0;\nEND\n",
         "Found TOK_IDENTIFIER, Expected ARL? (token = 4)\n" + kUnknown, 3, "\t\tBOGUS R0, R0;", "\t\t"},
        {"!!TSLvp1.0\nTEMP r0;\tmov r0, r0;\nEND\n",
         "Found TOK_IDENTIFIER, Expected ARL? (token = 4)\nunknown instruction 'mov'\n", 2, "TEMP r0;\tmov r0, r0;",
         Blanks(8) + "\t"},
        // A redeclaration of each kind, reported once at the name.
        {"!!TSLvp1.0\nADDRESS A0;\nTEMP A0;\nEND\n", "Error: Duplicate register name found: A0\n", 3, "TEMP A0;",
         Blanks(5)},
        {"!!TSLvp1.0\nTEMP t;\nATTRIB t = vertex.position;\nEND\n", "Error: Duplicate register name found: t\n", 3,
         "ATTRIB t = vertex.position;", Blanks(7)},
        {"!!TSLvp1.0\nTEMP t;\nPARAM t = 1.0;\nEND\n", "Error: Duplicate register name found: t\n", 3, "PARAM t = 1.0;",
         Blanks(6)},
        {"!!TSLvp1.0\nTEMP t;\nADDRESS t;\nEND\n", "Error: Duplicate register name found: t\n", 3, "ADDRESS t;",
         Blanks(8)},
        {"!!TSLvp1.0\nTEMP t;\nOUTPUT t = result.color;\nEND\n", "Error: Duplicate register name found: t\n", 3,
         "OUTPUT t = result.color;", Blanks(7)},
        {"!!TSLvp1.0\nTEMP t, u;\nALIAS u = t;\nEND\n", "Error: Duplicate register name found: u\n", 3, "ALIAS u = t;",
         Blanks(6)},
        {"!!TSLvp1.0\nATTRIB p = vertex.position;\nTEMP p;\nEND\n", "Error: Duplicate register name found: p\n", 3,
         "TEMP p;", Blanks(5)},
        {"!!TSLvp1.0\nTEMP a, b, a;\nEND\n", "Error: Duplicate register name found: a\n", 2, "TEMP a, b, a;",
         Blanks(11)},
        // An undeclared name, tried as every kind of register, is reported once.
        {"!!TSLvp1.0\nMOV r0, vertex.position;\nEND\n", "Error: Undeclared register name 'r0'\n", 2,
         "MOV r0, vertex.position;", Blanks(4)},
        // Errors on the first and on the last line.
        {"!!TSLvp2.0\nEND\n", "Found No match found!, Expected PROGRAMHEADER? (token = 0)\n", 1, "!!TSLvp2.0", ""},
        {"!!TSLvp1.0 BOGUS;\nEND\n", "Found TOK_IDENTIFIER, Expected OPTION? (token = 1)\n" + kUnknown, 1,
         "!!TSLvp1.0 BOGUS;", Blanks(11)},
        {"!!TSLvp1.0\nMOV result.position, vertex.position;\nEND junk",
         "Found TOK_IDENTIFIER, Expected TERMINATEPARSING? (token = 9)\n", 3, "END junk", Blanks(4)},
        {"!!TSLvp1.0\nMOV result.position, vertex.position\nEND\n", "Found TOK_END, Expected 1_SWIZZLE? (token = 7)\n",
         3, "END", ""},
    };
} // namespace

TEST(ErrorReports, OneMessageAtTheLineAnEditorShowsWithTheCaretUnderTheToken)
{
    yol_test::CScratchDir dir;
    for (const SReportCase &c : kReportCases)
        for (const bool bCRLF : {false, true})
        {
            const std::string sSource = bCRLF ? WithCRLF(c.sSource) : c.sSource;
            ASSERT_TRUE(yol_test::WriteFileBytes(dir / "p.vp", sSource));
            const yol_test::SRun run = yol_test::RunProgram(kProgram, {"-ip.vp", "-oout.h"}, {dir.Path(), {}, {}});
            const std::string sWhere = (bCRLF ? "CR LF: " : "LF: ") + c.sSource;
            EXPECT_EQ(run.sOut, kLog + c.sMessage + "Line " + std::to_string(c.nLine) + ":\n" + c.sLine + "\n" +
                                    c.sBefore + "^\n" + kEndLog)
                << sWhere;
            EXPECT_EQ(run.nStatus, 2) << sWhere;
            EXPECT_EQ(run.sErr, "") << sWhere;
        }
}
