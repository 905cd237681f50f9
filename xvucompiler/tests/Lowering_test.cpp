// Lowering to native instructions: the native listing (unscheduled) of each rewrite and of the moves
// that separate clashing reads, colour outputs held as (b, g, r, a), the bindings the target refuses
// with their messages, and the binding records of the binary program.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NativeEvaluator.h"
#include "XvuCompile.h"

using namespace xvu_test;

namespace
{
    // The statements after a temporary r whose value becomes the position.
    std::string Program(const std::string &sStatements)
    {
        // The position move stands ahead of the tested statements so that their native code has a
        // fixed place in the listing. Since r is declared first, the expected listings below can
        // name it as r3 throughout.
        return "!!TSLvp1.0\nTEMP r;\nMOV result.position, r;\n" + sStatements + "\nEND\n";
    }

    // The user's native instructions: after the passthrough and the position move, before the frustum
    // code's three.
    std::string UserListing(const SCompiled &compiled)
    {
        std::string s;
        // The first four entries and the last three are skipped, so a listing of nine entries
        // yields entries 4 and 5. Writing the bound as i + 3 < size avoids the wraparound that
        // size - 3 would suffer on a short or empty listing, as after a failed compile.
        for (size_t i = 4; i + 3 < compiled.vListing.size(); ++i)
            s += (s.empty() ? "" : "|") + compiled.vListing[i].substr(4);
        return s;
    }

    // The name is printed when a case fails, so it states the rule that the case pins down.
    struct SCase
    {
        const char *pszName;
        std::string sStatements;
        std::string sListing; // the user's native instructions joined by "|"
    };
} // namespace

TEST(Lowering, NativeSequences)
{
    // In the expected text v0 is the position, v3 the normal and r3 the program's r, while r0 and
    // r1 are the scratch registers A and B. The SWZ case works out per component from c0 = (1, -1,
    // 0, 0): x is v.y * -1 + 0 = -y, y is v.y * 0 + 0 = 0, z is v.z * 0 + 1 = 1, and w is v.x * 1
    // + 0 = x.
    const SCase kCases[] = {
        // Rewrites of the instructions the processor lacks (A is r0).
        {"POW r.x: log, mul, exp; the last writes r.x", "POW r.x, vertex.position.x, vertex.position.y;",
         "log r0.x,v0.xxxx|mul r0.x,v0.yyyy,r0.xxxx|exp r3.x,r0.xxxx"},
        {"XPD of two attributes: mul through (z,x,y,w) and (y,z,x,w), then mad", "XPD r, vertex.normal, r;",
         "mul r0,v3.zxyw,r3.yzxw|mad r3,v3.yzxw,r3.zxyw,-r0"},
        {"XPD composes with the sources' own swizzles", "XPD r, vertex.normal.wzyx, -r.x;",
         "mul r0,v3.ywzx,-r3.xxxx|mad r3,v3.zywx,-r3.xxxx,-r0"},
        {"DPH: dp3, then add of the w that b's swizzle selects", "DPH r.x, vertex.normal, r.yxwz;",
         "dp3 r0,v3,r3.yxwz|add r3.x,r0,r3.zzzz"},
        {"DPH with a one-component b", "DPH r.x, vertex.normal, r.y;", "dp3 r0,v3,r3.yyyy|add r3.x,r0,r3.yyyy"},
        {"FLR: frc, then a minus the fraction", "FLR r, vertex.normal;", "frc r0,v3|add r3,v3,-r0"},
        {"ABS: max of the source and its negation", "ABS r, -vertex.normal;", "max r3,-v3,v3"},
        {"SUB r, a, -b is add r, a, b", "SUB r, vertex.position, -r;", "add r3,v0,r3"},
        {"SWZ r, v, -y, 0, 1, x: mad of v' with K1 and K2 from (1, -1, 0, 0)", "SWZ r, vertex.normal, -y, 0, 1, x;",
         "mad r3,v3.yyzx,c0.yzzx,c0.zzxz"},
        {"ARL becomes amv", "ADDRESS a; ARL a.x, vertex.normal.z;", "amv a0,v3.zzzz"},
        {"EX2, EXP, LG2, LOG keep one instruction each", "EX2 r.x, r.y; EXP r, r.z; LG2 r.y, r.x; LOG r, r.w;",
         "exp r3.x,r3.yyyy|expp r3,r3.zzzz|log r3.y,r3.xxxx|logp r3,r3.wwww"},
        // Clashing reads.
        {"MAD of three PARAM registers: two moves, into A and B",
         "MAD r, program.env[0], program.env[1], program.local[0];", "mov r0,c2|mov r1,c3|mad r3,c1,r0,r1"},
        {"two elements of one array clash", "PARAM p[] = { program.env[0..1] }; ADD r, p[0], p[1];",
         "mov r0,c2|add r3,c1,r0"},
        {"two attributes clash", "ADD r, vertex.position, vertex.normal;", "mov r0,v3|add r3,v0,r0"},
        {"one register read twice does not clash", "MUL r, vertex.normal.x, -vertex.normal;", "mul r3,v3.xxxx,-v3"},
        {"the move copies the source whole", "MUL r, program.env[0], -program.env[1].wzyx;",
         "mov r0,-c2.wzyx|mul r3,c1,r0"},
        {"XPD of two PARAM registers: a move before its mul (A) and one before its mad (B)",
         "PARAM p = program.env[0]; PARAM q = program.env[1]; XPD r, p, q;",
         "mov r0,c2.yzxw|mul r0,c1.zxyw,r0|mov r1,c2.zxyw|mad r3,c1.yzxw,r1,-r0"},
        {"DPH of two PARAM registers: the dp3's move into A", "DPH r, program.env[0], program.env[1];",
         "mov r0,c2|dp3 r0,c1,r0|add r3,r0,c2.wwww"},
        {"a relative and a direct read of one element clash",
         "ADDRESS a; PARAM p[] = { program.env[0..3] }; ARL a.x, r.x; ADD r, p[a.x + 1], p[1];",
         "amv a0,r3.xxxx|mov r0,c2|add r3,c[a0.x+2],r0"},
        // Colour outputs are held as (b, g, r, a).
        {"secondary colour: the source reads z, y, x, w", "MOV result.color.secondary, vertex.normal.xyzw;",
         "mov od1,v3.zyxw"},
        {"a mask of x alone writes the red slot, z", "MOV result.color.x, vertex.normal;", "mov od0.z,v3.zyxw"},
        {"masks of x and z, or of neither, stay", "MOV result.color.xz, r; MOV result.color.yw, r;",
         "mov od0.xz,r3.zyxw|mov od0.yw,r3.zyxw"},
        {"a scalar source repeats its component", "RCP result.color.xy, r.w;", "rcp od0.yz,r3.wwww"},
        {"LIT, DST, EXP and LOG into a colour go through B",
         "LIT result.color, r; DST result.color.secondary.x, r, r; EXP result.color.z, r.x; LOG result.color.w, r.y;",
         "lit r1,r3|mov od0,r1.zyxw|dst r1,r3,r3|mov od1.z,r1.zyxw|expp r1,r3.xxxx|mov od0.x,r1.zyxw|"
         "logp r1,r3.yyyy|mov od0.w,r1.zyxw"},
        {"DST into a colour with clashing sources: A for the move, B for the result",
         "DST result.color, vertex.position, vertex.normal;", "mov r0,v3|dst r1,v0,r0|mov od0,r1.zyxw"},
    };
    for (const SCase &c : kCases)
    {
        // kInOrder keeps the native code unscheduled, so the comparison depends on the lowering
        // and not on how instructions might be moved around.
        const SCompiled compiled = CompileInProcess(Program(c.sStatements), kInOrder);
        // An EXPECT lets the remaining cases run after a failure, and the compiler's own output is
        // appended to show why the program was refused.
        EXPECT_TRUE(compiled.bOk) << c.pszName << "\n" << compiled.sOutput;
        EXPECT_EQ(UserListing(compiled), c.sListing) << c.pszName;
    }
}

TEST(Lowering, RefusedBindingsAreAllReported)
{
    // The first three cases hold several refused bindings, to show that compiling goes on after
    // the first error. The messages are expected in the order in which the bindings appear in the
    // program. The array s in the third case is not read by any statement, so a declaration alone
    // is enough to cause the errors.
    const struct
    {
        const char *pszName;
        std::string sStatements;
        std::string sOutput;
    } kCases[] = {
        {"vertex bindings", "ATTRIB f = vertex.fogcoord; ATTRIB w = vertex.weight[2]; MOV r, f; MOV r, w;",
         "Error: Binding Vertex Fogcoord is not supported in this implementation\n"
         "Error: Binding Vertex Weight is not supported in this implementation\n"},
        {"back faces",
         "PARAM m[] = { state.material.back.diffuse, state.lightmodel.back.scenecolor, state.lightprod[1].back.ambient "
         "}; "
         "MOV r, m[0]; MOV result.color.back, r;",
         "Error: Cannot specify a back face for Material.Diffuse in this implementation\n"
         "Error: Cannot specify a back face for Lightmodel.SceneColor in this implementation\n"
         "Error: Cannot specify a back face for Lightprod.Ambient in this implementation\n"
         "Error: Cannot specify a back face for Output Color in this implementation\n"},
        {"state the target lacks, declared even when unused",
         "PARAM s[] = { state.texgen.eye.s, state.texgen[1].object.q, state.clip[0].plane, state.point.size, "
         "state.point.attenuation };",
         "Error: Binding to Texgen.Eye is not supported in this implementation\n"
         "Error: Binding to Texgen.Object is not supported in this implementation\n"
         "Error: Binding to Clipplane is not supported in this implementation\n"
         "Error: Binding to Point.Size is not supported in this implementation\n"
         "Error: Binding to Point.Attenuation is not supported in this implementation\n"},
        {"point size anywhere", "OUTPUT s = result.pointsize;",
         "Error: Binding to Output Pointsize is not supported in this implementation\n"},
    };
    for (const auto &c : kCases)
    {
        const SCompiled compiled = CompileInProcess(Program(c.sStatements));
        EXPECT_FALSE(compiled.bOk) << c.pszName;
        // The whole output is compared, with kFailed closing it, so an extra, repeated or
        // reordered message also fails the case.
        EXPECT_EQ(compiled.sOutput, c.sOutput + kFailed) << c.pszName;
        // A refused program must leave no output file behind, not even a partial one.
        EXPECT_TRUE(compiled.vFiles.empty()) << c.pszName;
    }
}

TEST(Lowering, FlagsSectionsAndBindingRecords)
{
    // The program is built to give bindings with different section use: a named literal that no
    // statement reads, a fog output, and a SWZ that needs the constant (1, -1, 0, 0).
    const SCompiled compiled = CompileInProcess(
        Program("PARAM k = { 2, 3, 4, 5 }; MOV result.fogcoord, r; SWZ result.texcoord, vertex.normal, 1, 0, -1, x;"),
        kInOrder, kXVUTargetARMVP);
    ASSERT_TRUE(compiled.bOk) << compiled.sOutput;
    // The comparison covers the text ahead of the word Compiling. If that word were absent, substr
    // would return the whole output and the comparison would cover all of it.
    EXPECT_EQ(compiled.sOutput.substr(0, compiled.sOutput.find("Compiling")),
              "Flags: 000101F0\nStarting section 0\nEnding section 0\nStarting section 1\nEnding section 1\n"
              "Starting section 2\nEnding section 2\nStarting section 3\nEnding section 3\nStarting section 4\n"
              "Ending section 4\n");
    const std::vector<uint32_t> w = Words(compiled.sBinary);
    // With no code and no bindings the binary still has 39 words, so a longer one is required
    // before the fixed positions are read.
    ASSERT_GT(w.size(), 39u);
    // The count follows 20 leading words, two words per instruction, the flags, the version and 16
    // section kinds, which gives 38 + 2 * w[2]. With 10 instructions it is word 58 and the records
    // start at word 59.
    const size_t nBindings = w[38 + 2 * w[2]];
    // The size must match exactly and the check must stop the test, because the loop below reads
    // seven words per record without further bounds checks.
    ASSERT_EQ(w.size(), 39 + 2 * w[2] + 7 * nBindings);
    std::vector<std::string> vRecords;
    for (size_t b = 0, at = 39 + 2 * w[2]; b < nBindings; ++b, at += 7)
    {
        float af[4];
        // The four values are stored as float bit patterns, so the bytes are copied. Assigning the
        // words to floats would convert them as integers instead.
        memcpy(af, &w[at + 2], sizeof(af));
        char ac[128];
        // A record becomes type/number (values) sections, which makes a mismatch readable. The
        // last field is a bit mask with bit s standing for section s: 28 is 4 + 8 + 16, so
        // sections 2, 3 and 4, while 3 means sections 0 and 1 and 0 means unused.
        snprintf(ac, sizeof(ac), "%u/%u (%g %g %g %g) %u", w[at], w[at + 1], af[0], af[1], af[2], af[3], w[at + 6]);
        vRecords.push_back(ac);
    }
    // ATTRIB, PARAM, TEMP, ADDRESS, OUTPUT registers in creation order, each binding marked with the
    // sections that use it: the position only in the passthrough, the constant (1, -1, 0, 0) in section
    // 1 where the lowered SWZ reads it, the fog temporary in 1 to 4, the unused literal in none.
    const std::vector<std::string> vExpected = {
        "3/0 (0 0 0 0) 1",   "5/1 (0 0 0 0) 1",  "7/2 (0 0 0 0) 1",  "4/3 (0 0 0 0) 2",      "63/0 (1 -1 0 0) 2",
        "63/1 (2 3 4 5) 0",  "33/2 (0 0 0 0) 2", "34/3 (0 0 0 0) 2", "63/4 (0 0 0.5 1.5) 2", "31/5 (0 0 0 0) 28",
        "1/0 (0 0 0 0) 0",   "1/1 (0 0 0 0) 0",  "1/2 (0 0 0 0) 2",  "1/3 (0 0 0 0) 2",      "1/4 (0 0 0 0) 30",
        "66/0 (0 0 0 0) 3",  "67/1 (0 0 0 0) 1", "69/2 (0 0 0 0) 3", "68/3 (0 0 0 0) 0",     "71/4 (2 0 0 0) 2",
        "67/5 (0 1 0 0) 28",
    };
    // Comparing whole vectors checks the order and the number of the records together with their
    // contents.
    EXPECT_EQ(vRecords, vExpected);
}
