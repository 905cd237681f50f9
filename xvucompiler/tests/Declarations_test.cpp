// Declarations and bindings of the ARB front end: the registers, numbers, bindings and constants a
// program's naming statements give, and the exact message of each refusal.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrontEndProgram.h"

using xvu_test::CFrontEnd;

namespace
{
    // The registers the program named ("KIND#number name = type/index/sub-index ...") and the literal
    // constants after the compiler's own (slot 0).
    std::string Describe(const SArbVPProgram &p)
    {
        // These three arrays run in parallel: entry k gives the label, the registers and the count
        // of one kind. A kind added or moved in one has to change in all three, and the 5 in the
        // loop must follow.
        const char *apszKinds[] = {"ATTRIB", "PARAM", "TEMP", "ADDRESS", "OUTPUT"};
        const SArbVPRegister *apArrays[] = {p.aAttribRegs, p.aParamRegs, p.aTempRegs, p.aAddressRegs, p.aOutputRegs};
        const int anCounts[] = {p.nAttribRegs, p.nParamRegs, p.nTempRegs, p.nAddressRegs, p.nOutputRegs};
        std::string s;
        // Both formats below fit: three ints with their blank and slashes take at most 36
        // characters, and a constant's line stays under 80 even with four long %g values.
        char acBuf[128];
        // Lines come out by kind and array order, not by order of declaration, so the expected
        // texts list result.position, output entry 0, before an output declared ahead of it.
        for (int k = 0; k < 5; ++k)
            for (int i = 0; i < anCounts[k]; ++i)
            {
                const SArbVPRegister &r = apArrays[k][i];
                // Registers that no statement has named carry a null name. They are left out, and
                // the test has to come before the name is appended to the text.
                if (!r.pszName)
                    continue;
                // The register's own number is printed, not the array index, because the two can
                // differ: with vertex.attrib[7] declared before vertex.attrib[0], z is listed
                // second but carries number 0.
                s += std::string(apszKinds[k]) + "#" + std::to_string(r.nNumber) + " " + r.pszName + " =";
                // A register's bindings are a run of nBindings entries in the shared aBindings,
                // starting at nFirstBinding. An array therefore shows all its bindings on one
                // line, as m does with 45/0/0 to 48/0/0.
                for (int b = 0; b < r.nBindings; ++b)
                {
                    const SArbVPBinding &x = p.aBindings[r.nFirstBinding + b];
                    snprintf(acBuf, sizeof(acBuf), " %d/%d/%d", x.nType, x.nIndex, x.nSubIndex);
                    s += acBuf;
                }
                s += "\n";
            }
        // A program without literals has only slot 0, so this loop adds nothing and the text ends
        // with the registers.
        for (int c = 1; c < p.nConstants; ++c)
        {
            const float *f = p.aafConstants[c];
            // With %g six significant digits remain, so 99999999999 is expected as 1e+11 and 2.0
            // as 2.
            snprintf(acBuf, sizeof(acBuf), "c%d = (%g %g %g %g)\n", c, f[0], f[1], f[2], f[3]);
            s += acBuf;
        }
        return s;
    }

    // The statements, then the position write that every program without an option needs.
    std::string Program(const std::string &sStatements)
    {
        return "!!TSLvp1.0\n" + sStatements + "\nMOV result.position, vertex.position;\nEND\n";
    }

    // The separator goes in front of each item except the first, so none trails: three times "x"
    // gives "x, x, x", and a count of 0 gives an empty string.
    std::string Repeat(const std::string &sItem, int n, const char *pszSeparator = ", ")
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += (i ? pszSeparator : "") + sItem;
        return s;
    }

    // The last argument is a count, not the last number: ("t", 0, 11) gives t0 to t10. An empty
    // prefix gives bare literals, as in "1, 2, 3".
    std::string Numbered(const std::string &sPrefix, int nFirst, int n)
    {
        std::string s;
        for (int i = nFirst; i < nFirst + n; ++i)
            s += (i > nFirst ? ", " : "") + sPrefix + std::to_string(i);
        return s;
    }

    // A line message: the message, the line as an editor numbers it and a caret under column nColumn.
    std::string AtLine(const std::string &sMessage, int nLine, const std::string &sLine, int nColumn)
    {
        // Columns count from 0, so the column is also the number of blanks before the caret: in
        // "PARAM m[4]" the 4 stands at column 8. The message must bring its own line break.
        return sMessage + "Line " + std::to_string(nLine) + ":\n" + sLine + "\n" + std::string(size_t(nColumn), ' ') +
               "^\n";
    }

    // One row for the tables of accepted and of refused programs. The statements also label a
    // failed check, since many rows share one loop.
    struct SCase
    {
        std::string sStatements; // between the header line and END
        std::string sExpected;   // Describe() of the program, or the messages of its refusal
    };
} // namespace

// Each program is compared as one text, so a wrong number, a wrong order or an extra register
// shows up as well as a wrong binding. New ATTRIB, TEMP and OUTPUT registers count from 3, PARAM
// from 1 and ADDRESS from 0. A name for something the passthrough uses keeps the old number, as
// vertex.position does with 0. An ALIAS makes no register: t, u and v are one TEMP, shown under
// the last name.
TEST(Declarations, RegistersBindingsAndConstants)
{
    // The middle field of a 63 binding is the constant's slot, so 63/1/0 belongs to c1. Without []
    // the braces hold one vector: { 1, -2.5, .5 } is all c1. With [] each element is its own
    // register: 3, {1, 2} and -0x10 fill c1, c2 and c3. Matrices and ranges spread out too: mvp
    // takes PARAM 1 to 4, so the n after it gets 5, and program.local[2..4] gives three bindings.
    const std::vector<SCase> kCases = {
        {"PARAM c = -1;", "PARAM#1 c = 63/1/0\nc1 = (-1 0 0 0)\n"},
        {"PARAM c = 2.0;", "PARAM#1 c = 63/1/0\nc1 = (2 0 0 0)\n"},
        {"PARAM c = { 99999999999, 0x1F };", "PARAM#1 c = 63/1/0\nc1 = (1e+11 31 0 0)\n"},
        {"PARAM c = { 1, -2.5, .5 }; PARAM d = 1;",
         "PARAM#1 c = 63/1/0\nPARAM#2 d = 63/2/0\nc1 = (1 -2.5 0.5 0)\nc2 = (1 0 0 0)\n"},
        {"ATTRIB p = vertex.position;", "ATTRIB#0 p = 3/0/0\n"},
        {"ATTRIB n = vertex.normal; ATTRIB c = vertex.color.secondary; ATTRIB w = vertex.weight[3];",
         "ATTRIB#3 n = 4/0/0\nATTRIB#4 c = 5/1/0\nATTRIB#5 w = 8/3/0\n"},
        {
            "ATTRIB a = vertex.attrib[7]; ATTRIB z = vertex.attrib[0];",
            "ATTRIB#3 a = 2/7/0\nATTRIB#0 z = 2/0/0\n",
        },
        {"ATTRIB h = vertex.attrib[0x7];", "ATTRIB#3 h = 2/7/0\n"},
        {"PARAM m[] = { state.matrix.mvp }; PARAM n = 1;",
         "PARAM#1 m = 45/0/0 46/0/0 47/0/0 48/0/0\nPARAM#5 n = 63/1/0\nc1 = (1 0 0 0)\n"},
        {"PARAM e = program.env[16];", "PARAM#1 e = 61/16/0\n"},
        {"PARAM e[2] = { program.local[3], program.env[15] };", "PARAM#1 e = 62/3/0 61/15/0\n"},
        {"TEMP a, b;", "TEMP#3 a = 1/0/0\nTEMP#4 b = 1/0/0\n"},
        {"ADDRESS a0;", "ADDRESS#0 a0 = 65/0/0\n"},
        {"TEMP t; ALIAS u = t; ALIAS v = u;", "TEMP#3 v = 1/0/0\n"},
        {"OUTPUT o = result.color.back.secondary; OUTPUT p = result.position; OUTPUT f = result.fogcoord;",
         "OUTPUT#0 p = 66/0/0\nOUTPUT#3 o = 67/1/1\nOUTPUT#4 f = 68/0/0\n"},
        {"OUTPUT t = result.texcoord[1]; OUTPUT s = result.pointsize;", "OUTPUT#3 t = 69/1/0\nOUTPUT#4 s = 70/0/0\n"},
        {
            "PARAM s[] = { state.material.back.shininess, state.light[3].spot.direction, state.lightmodel.ambient, "
            "state.lightmodel.back.scenecolor, state.lightprod[2].back.specular, state.texgen[1].object.q, "
            "state.fog.params, state.clip[5].plane, state.point.attenuation, state.matrix.texture[1].invtrans.row[2], "
            "state.matrix.program[7].transpose.row[1], program.local[2..4], 3, {1, 2}, -0x10 };",
            "PARAM#1 s = 14/1/0 20/3/0 22/0/0 23/1/0 26/2/1 28/1/3 30/0/0 32/5/0 36/0/0 51/1/3 58/7/2 62/2/0 62/3/0 "
            "62/4/0 63/1/0 63/2/0 63/3/0\nc1 = (3 0 0 0)\nc2 = (1 2 0 0)\nc3 = (-16 0 0 0)\n",
        },
        {"PARAM r[] = { state.matrix.modelview.inverse.row[1..2], state.matrix.projection, state.texgen.eye.s };",
         "PARAM#1 r = 38/0/1 39/0/1 41/0/0 42/0/0 43/0/0 44/0/0 27/0/0\n"},
    };
    for (const SCase &c : kCases)
    {
        const CFrontEnd fe(Program(c.sStatements));
        // The test has to stop here on a refusal, because the program is dereferenced below. The
        // messages are printed since they say why it was refused.
        ASSERT_NE(fe.Program(), nullptr) << c.sStatements << "\n" << fe.Messages();
        // An accepted program must also be silent, so a stray message fails the row even when the
        // registers are right.
        EXPECT_EQ(fe.Messages(), "") << c.sStatements;
        EXPECT_EQ(Describe(*fe.Program()), c.sExpected) << c.sStatements;
    }
}

// Describe leaves out unnamed registers and constant slot 0, so the table above cannot show what
// the compiler sets up for itself. Here those entries are checked directly, and they explain where
// the numbers of declared registers start.
TEST(Declarations, CompilerRegistersAndPassthroughComeFirst)
{
    const CFrontEnd fe(Program("TEMP a, b;"));
    ASSERT_NE(fe.Program(), nullptr);
    const SArbVPProgram &p = *fe.Program();
    // Spare temporaries, the position temporary, the constant (1, -1, 0, 0) as the first PARAM.
    EXPECT_EQ(p.pSpareTempA, &p.aTempRegs[0]);
    // Addresses are compared, not contents: the pointer must lead to this very entry. As entries 0
    // to 2 are taken, the first declared TEMP gets number 3.
    EXPECT_EQ(p.pSpareTempB, &p.aTempRegs[1]);
    EXPECT_EQ(p.pPositionTemp, &p.aTempRegs[2]);
    // This entry is why declared PARAM registers begin at 1.
    EXPECT_EQ(p.pConstantReg, &p.aParamRegs[0]);
    // Copying the four floats into a vector lets one check compare and print them all. Exact
    // comparison works because 1, -1 and 0 have exact float values.
    EXPECT_EQ(std::vector<float>(p.aafConstants[0], p.aafConstants[0] + 4), (std::vector<float>{1, -1, 0, 0}));
    // No ATTRIB is declared, so these three are the inputs of the passthrough. For the bindings
    // checked next, the two TEMP names give 4 + 6 + 2 * 2 + 3 = 17.
    EXPECT_EQ(p.nAttribRegs, 3);
    // 4 bindings of the compiler, 6 of the passthrough, two per TEMP name, then the clipping code's
    // ClipFront, ClipBack and oc2.
    EXPECT_EQ(p.nBindings, 17);
    // Section 0 copies position, colour and texture coordinate 0; the user section follows.
    ASSERT_GE(p.nInstructions, 3);
    EXPECT_EQ(p.aInstructions[0].eOpcode, eOpMOV);
    // Position is entry 0 among the outputs as well as among the attributes; texture coordinate 0
    // is attribute entry 2, read by the third copy.
    EXPECT_EQ(p.aInstructions[0].destination.pRegister, &p.aOutputRegs[0]);
    EXPECT_EQ(p.aInstructions[0].aSources[0].pRegister, &p.aAttribRegs[0]);
    EXPECT_EQ(p.aInstructions[2].aSources[0].pRegister, &p.aAttribRegs[2]);
    // Entry 2 in section 0 and entry 3 in section 1 together fix the length of the passthrough at
    // three instructions.
    EXPECT_EQ(p.aInstructions[2].nSection, 0);
    EXPECT_EQ(p.aInstructions[3].nSection, 1);
    EXPECT_EQ(p.nSections, 2);
    EXPECT_EQ(p.uSectionFlags, 3u);

    // This source is written out in full because Program() would add a write of result.position,
    // which a program with this option leaves out.
    const CFrontEnd invariant("!!TSLvp1.0\nOPTION TSL_position_invariant;\nEND\n");
    ASSERT_NE(invariant.Program(), nullptr);
    EXPECT_EQ(invariant.Program()->uOptions, kArbVPOptionPositionInvariant);
    EXPECT_EQ(invariant.Program()->pPositionTemp, nullptr);
    // Without the position temporary only the two spare ones remain.
    EXPECT_EQ(invariant.Program()->nTempRegs, 2);
}

// An error tied to a place in the source carries its line and a caret. A table that is full, or an
// unknown option, gives the message alone.
TEST(Declarations, RefusalsWithTheirMessages)
{
    // 32 matrices of four rows are 128 PARAM registers, and the compiler's own makes 129, one over
    // the limit. The other full tables count the same way: 3 + 12 TEMP against 14, 3 + 6 OUTPUT
    // against 8, 3 + 14 ATTRIB against 16, and 1 + 128 constants against 128.
    const std::string sMvp32 = Repeat("state.matrix.mvp", 32);
    // For env and local parameters the limit is the last valid index: 16 is accepted in the table
    // above and 17 refused here. For vertex.attrib it is a count, so 8 is already out. An index
    // out of range is printed as a value, 0x8 as 8, but a literal above 2147483647 is printed as
    // written. The caret stands under the offending number; for program.env[0..16] that is the 16,
    // at column 29.
    const std::vector<SCase> kCases = {
        {"PARAM m[4] = { state.matrix.mvp.row[0..2] };",
         AtLine("Error: Array size (4) does not match number of bindings specified (3)\n", 2,
                "PARAM m[4] = { state.matrix.mvp.row[0..2] };", 8)},
        {"PARAM e[] = { program.env[0..16] };",
         AtLine("Error: Array index for Env/Local Params is out of range (16), max is 16\n", 2,
                "PARAM e[] = { program.env[0..16] };", 29)},
        {"PARAM e[] = { program.env[17] };",
         AtLine("Error: Array index for Env/Local Params is out of range (17), max is 16\n", 2,
                "PARAM e[] = { program.env[17] };", 26)},
        {"PARAM e = program.local[17];",
         AtLine("Error: Array index for Env/Local Params is out of range (17), max is 16\n", 2,
                "PARAM e = program.local[17];", 24)},
        {"ATTRIB t = vertex.texcoord[2];",
         AtLine("Error: Texture coordinate index out of range (2)\n  ARBVP_MAX_TEXTURE_UNITS is set to 2\n", 2,
                "ATTRIB t = vertex.texcoord[2];", 27)},
        {"OUTPUT t = result.texcoord[2];",
         AtLine("Error: Texture coordinate index out of range (2)\n  ARBVP_MAX_TEXTURE_UNITS is set to 2\n", 2,
                "OUTPUT t = result.texcoord[2];", 27)},
        {"ATTRIB a = vertex.attrib[8];",
         AtLine("Error: Vertex attrib out of range (8)\n  ARBVP_MAX_VERTEX_ATTRIBS is set to 8\n", 2,
                "ATTRIB a = vertex.attrib[8];", 25)},
        {"ATTRIB a = vertex.attrib[0x8];",
         AtLine("Error: Vertex attrib out of range (8)\n  ARBVP_MAX_VERTEX_ATTRIBS is set to 8\n", 2,
                "ATTRIB a = vertex.attrib[0x8];", 25)},
        {"ATTRIB a = vertex.attrib[99999999999];", AtLine("Error: Integer constant out of range (99999999999)\n", 2,
                                                          "ATTRIB a = vertex.attrib[99999999999];", 25)},
        {"ATTRIB a = vertex.attrib[0x80000000];",
         AtLine("Error: Integer constant out of range (0x80000000)\n", 2, "ATTRIB a = vertex.attrib[0x80000000];", 25)},
        {"PARAM p[2147483648] = { 1 };",
         AtLine("Error: Integer constant out of range (2147483648)\n", 2, "PARAM p[2147483648] = { 1 };", 8)},
        {"ATTRIB w = vertex.weight[8];",
         AtLine("Error: Vertex attribute index out of range (8)\n  ARBVP_MAX_VERTEX_ATTRIBS is set to 8\n", 2,
                "ATTRIB w = vertex.weight[8];", 25)},
        {"ATTRIB w = vertex.matrixindex[0];",
         AtLine("Error: Vertex matrix index out of range (0)\n  ARBVP_MAX_VERTEX_UNITS is set to 0\n", 2,
                "ATTRIB w = vertex.matrixindex[0];", 30)},
        {"PARAM p[] = { state.light[8].ambient };",
         AtLine("Error: Light ID specified is out of range (8), ARBVP_MAX_LIGHTS =  8\n", 2,
                "PARAM p[] = { state.light[8].ambient };", 26)},
        {"PARAM p = state.texgen[2].eye.s;",
         AtLine("Error: Texture unit specified is out of range (2), ARBVP_MAX_TEXTURE_UNITS =  2\n", 2,
                "PARAM p = state.texgen[2].eye.s;", 23)},
        {"PARAM p = state.clip[6].plane;",
         AtLine("Error: Light ID specified is out of range (6), ARBVP_MAX_CLIP_PLANES =  6\n", 2,
                "PARAM p = state.clip[6].plane;", 21)},
        {"PARAM p = state.matrix.mvp.row[4];",
         AtLine("Error: Matrix row specified is out of range (4), must be from 0..3\n", 2,
                "PARAM p = state.matrix.mvp.row[4];", 31)},
        {"PARAM p[] = { state.matrix.mvp.row[3..1] };",
         AtLine("Error: Array range for  stateMatrixRows is out of range must be from 0..3,\n", 2,
                "PARAM p[] = { state.matrix.mvp.row[3..1] };", 35)},
        {"PARAM m = state.matrix.modelview[1].row[0];",
         AtLine("Error: Modelview matrix ID specified is out of range (1), ARBVP_MAX_MODELVIEW_MATRICES =  1\n", 2,
                "PARAM m = state.matrix.modelview[1].row[0];", 33)},
        {"PARAM m = state.matrix.texture[2].row[0];",
         AtLine("Error: Texture matrix specified is out of range (2), ARBVP_MAX_TEXTURE_UNITS =  2\n", 2,
                "PARAM m = state.matrix.texture[2].row[0];", 31)},
        {"PARAM p[] = { state.matrix.palette[0] };",
         AtLine("Error: Matrix palatte ID specified is out of range (0), ARBVP_MAX_PALETTE_MATRICES =  0\n", 2,
                "PARAM p[] = { state.matrix.palette[0] };", 35)},
        {"PARAM p[] = { state.matrix.program[8] };",
         AtLine("Error: Matrix palatte ID specified is out of range (8), ARBVP_MAX_PROGRAM_MATRICES =  8\n", 2,
                "PARAM p[] = { state.matrix.program[8] };", 35)},
        {"PARAM p[0] = { 1 };", AtLine("Error: Array size out of range\n", 2, "PARAM p[0] = { 1 };", 8)},
        {"PARAM p[128] = { 1 };", AtLine("Error: Array size out of range\n", 2, "PARAM p[128] = { 1 };", 8)},
        {"OPTION foo;", "Error: Unrecognised program option - foo\n"},
        // Limits hold before anything is written past them.
        {"PARAM p[] = { " + Numbered("", 1, 128) + " };", "Error: Too many constants, ARBVP_MAX_CONSTANTS = 128\n"},
        {"PARAM p[] = { " + Repeat("state.matrix.mvp", 40) + " };",
         "Error: Too many bindings, ARBVP_MAX_BINDINGS = 159?\n"},
        {"PARAM p[] = { " + sMvp32 + " };", "Error: Too many PARAM regs declared, ARBVP_MAX_PARAM_REGS = 128\n"},
        {"PARAM p[] = { " + Repeat("state.matrix.mvp", 31) + ", state.matrix.projection.row[0..2] }; TEMP " +
             Numbered("t", 0, 11) + "; ADDRESS a0;",
         "Error: Too many bindings, ARBVP_MAX_BINDINGS = 159?\n"},
        {"TEMP " + Numbered("t", 0, 12) + ";", "Error: Too many TEMP regs declared, ARBVP_MAX_TEMP_REGS = 14\n"},
        {"ADDRESS a, b;", "Error: Too many ADDRESS regs declared, ARBVP_MAX_ADDRESS_REGS = 1\n"},
        {"OUTPUT a = result.fogcoord; OUTPUT b = result.pointsize; OUTPUT c = result.color.secondary; OUTPUT d = "
         "result.color.back; OUTPUT e = result.texcoord[1]; OUTPUT f = result.color.back.secondary;",
         "Error: Too many OUTPUT regs declared, ARBVP_MAX_OUTPUT_REGS = 8\n"},
        {"ATTRIB a = vertex.weight; ATTRIB b = vertex.normal; ATTRIB c = vertex.fogcoord; ATTRIB d = "
         "vertex.color.secondary; ATTRIB e = vertex.texcoord[1]; ATTRIB f = vertex.weight[1]; ATTRIB g = "
         "vertex.weight[2]; ATTRIB h = vertex.weight[3]; ATTRIB i = vertex.weight[4]; ATTRIB j = vertex.weight[5]; "
         "ATTRIB k = vertex.weight[6]; ATTRIB l = vertex.weight[7]; ATTRIB m = vertex.attrib[1]; ATTRIB n = "
         "vertex.attrib[2];",
         "Error: Too many ATTRIBs declared, max = 16\n"},
    };
    // The longest bindings row fills the table exactly before it overflows: 4 + 6 for compiler and
    // passthrough, 31 * 4 + 3 = 127 for p and 2 * 11 = 22 for the TEMP names make 159, so ADDRESS
    // a0 is one too many. Its PARAM and TEMP registers just reach their own limits, 128 and 14,
    // without passing them.
    for (const SCase &c : kCases)
    {
        const CFrontEnd fe(Program(c.sStatements));
        // A context without a program marks a refusal after parsing. If the context were null the
        // parse itself would have failed, which is the subject of the next test.
        ASSERT_NE(fe.Context(), nullptr) << c.sStatements << "\n" << fe.Messages();
        EXPECT_EQ(fe.Program(), nullptr) << c.sStatements;
        // The whole text is compared, so a second, follow-on error would fail the row too.
        EXPECT_EQ(fe.Messages(), c.sExpected) << c.sStatements;
    }
}

// Names are checked while parsing: a duplicate or an undeclared name makes the parse fail.
TEST(Declarations, NamesCheckedWhileParsing)
{
    const struct
    {
        std::string sStatements;
        std::string sMessages;
    } kCases[] = {
        // Each refusal is reported once, at the name it concerns, by the alternative that failed last.
        {"TEMP a; PARAM a = 1;", AtLine("Error: Duplicate register name found: a\n", 2, "TEMP a; PARAM a = 1;", 14)},
        {"ALIAS x = y;", AtLine("Error: Cold not find match for Register y \n", 2, "ALIAS x = y;", 10)},
        {"TEMP a;\nMOV a, c;", AtLine("Error: Undeclared register name 'c'\n", 3, "MOV a, c;", 7)},
        {"TEMP a;\nMOV a.yx, a;",
         AtLine("ArbVPMatchWriteMask: Improperly formatted writemask!\n", 3, "MOV a.yx, a;", 5)},
        // A name of another kind is not an error of its own: the next alternative is tried.
        {"ADDRESS a0;\nMOV a0, a0;",
         AtLine("Found TOK_IDENTIFIER, Expected RESULT? (token = 5)\n", 3, "MOV a0, a0;", 4)},
    };
    for (const auto &c : kCases)
    {
        const CFrontEnd fe(Program(c.sStatements));
        // There is not even a context here, unlike in the refusals above, which shows that the
        // parse stopped.
        EXPECT_EQ(fe.Context(), nullptr) << c.sStatements;
        EXPECT_EQ(fe.Messages(), c.sMessages) << c.sStatements;
    }
}
