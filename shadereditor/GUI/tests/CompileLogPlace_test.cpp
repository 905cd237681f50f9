// The place a row of the compile log names: each row of a vertex-program compiler message block names the
// line of its "Line <n>:" row in the compiled file; other rows name nothing. No X.
#include "CompileLogPlace.h"

#include <gtest/gtest.h>

// The table walks one log row by row, checking both that a place is found and which line and file
// it holds. It includes -1 and 19, one before the first row and one after the last, which must
// name nothing.
TEST(CompileLogPlace, EveryRowOfAMessageNamesItsLine)
{
    const FXString sLog = "-- Compiling /s/lit.vp\n"                                  // 0
                          "-- Command Line: \"xvu\" -i\"/s/lit.vp\" -o\"/s/lit.h\"\n" // 1
                          "\n"                                                        // 2
                          "\n"                                                        // 3
                          "*************** Compiler Log ***************\n"            // 4
                          "\n"                                                        // 5
                          "Found TOK_IDENTIFIER, Expected ARL? (token = 122)\n"       // 6
                          "unknown instruction 'MOVE'\n"                              // 7
                          "Line 22:\n"                                                // 8
                          "MOVE result.texcoord[0], vertex.texcoord[0];\n"            // 9
                          "^\n"                                                       // 10
                          "Error: Texture coordinate index out of range (2)\n"        // 11
                          "  ARBVP_MAX_TEXTURE_UNITS is set to 2\n"                   // 12
                          "Line 3:\n"                                                 // 13
                          "\tATTRIB t = vertex.texcoord[2];\n"                        // 14
                          "\t                          ^\n"                           // 15
                          "Failed to compile.\n"                                      // 16
                          "\n"                                                        // 17
                          "************* End Compiler Log *************\n";           // 18
    const struct
    {
        FXint nRow;
        FXint nLine; // 0: none
    } aCases[] = {{0, 0},  {1, 0},  {4, 0},  {5, 0},  {6, 22}, {7, 22}, {8, 22}, {9, 22}, {10, 22}, {11, 3},
                  {12, 3}, {13, 3}, {14, 3}, {15, 3}, {16, 0}, {17, 0}, {18, 0}, {19, 0}, {-1, 0}};
    for (const auto &c : aCases)
    {
        // A new place for each row keeps an earlier row's answer from passing as this one's.
        SCompileLogPlace place;
        EXPECT_EQ(c.nLine != 0, FindCompileLogPlace(sLog, c.nRow, place)) << "row " << c.nRow;
        if (c.nLine != 0)
        {
            EXPECT_EQ(c.nLine, place.nLine) << "row " << c.nRow;
            EXPECT_STREQ("/s/lit.vp", place.sFile.text()) << "row " << c.nRow;
        }
    }

    // Without the compiled file's row, or with a line that is not a number from 1, nothing is named.
    SCompileLogPlace place;
    EXPECT_FALSE(FindCompileLogPlace("Found X\nLine 2:\nX\n^\n", 1, place));
    for (const char *pszRow : {"Line 0:", "Line x:", "Line :", "Line 2", "Line -2:", "Line 99999999999:"})
        EXPECT_FALSE(FindCompileLogPlace(FXString("-- Compiling /s/a.vp\nFound X\n") + pszRow + "\nX\n^\n", 2, place))
            << pszRow;
}
