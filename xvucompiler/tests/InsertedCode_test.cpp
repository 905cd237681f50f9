// Instructions, sections and the code the compiler inserts: the native listing (unscheduled) and the
// section kinds of programs that compile, the exact messages of those refused, and the instruction
// records of SWZ and ARL.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrontEndProgram.h"
#include "XvuCompile.h"

using namespace xvu_test;

namespace
{
    std::string Program(const std::string &sStatements)
    {
        return "!!TSLvp1.0\n" + sStatements + "\nEND\n";
    }

    // A program of n user instructions: the position write and n - 1 additions.
    std::string Instructions(int n, const std::string &sPrefix = "TEMP t; MOV result.position, t;")
    {
        // The prefix already holds one instruction, so the loop starts at 1: n = 250 gives the
        // prefix and 249 additions. A caller's own prefix must hold exactly one instruction too,
        // or the limits tested with it shift.
        std::string s = sPrefix;
        for (int i = 1; i < n; ++i)
            s += " ADD t, t, t;";
        return s;
    }

    // One program that compiles, with its whole native listing. The number after S in an entry is
    // the section's position, not its kind: in the texcoord[1] case S02 is the section of kind 6.
    struct SListingCase
    {
        const char *pszName;
        std::string sStatements;
        uint32_t uOptions;
        int nTarget;
        std::string sListing;         // the native instructions joined by "|"
        std::vector<uint32_t> vKinds; // of the sections present
    };

    // One program that is refused. The output is compared in full, so sOutput must hold all the
    // text the compiler prints, in order, ending in kFailed.
    struct SRefusalCase
    {
        // In the limits test the name also selects the target.
        const char *pszName;
        std::string sStatements;
        uint32_t uOptions;
        std::string sOutput;
    };

    // Section 0 of the listings below hands position, colour and the first texture coordinate
    // through from v0, v1 and v2. These three instructions count against the instruction limit
    // even when the program reads no vertex input.
    const std::string kPassthrough = "S00 mov opos,v0|S00 mov od0,v1.zyxw|S00 mov ot0,v2|";
    // One DP4 per matrix row in c1 to c4 leaves the transformed position in r0. The frustum planes
    // and the final position move read r0, so these four come before them.
    const std::string kMvpRows = "S01 dp4 r0.x,c1,v0|S01 dp4 r0.y,c2,v0|S01 dp4 r0.z,c3,v0|S01 dp4 r0.w,c4,v0|";
} // namespace

TEST(InsertedCode, ListingsAndSections)
{
    // An inserted block shifts the constants after it: the frustum planes are c1 and c2 without a
    // matrix, c5 and c6 after its four rows, and c9 and c10 when user clipping puts four eye-space
    // rows in c5 to c8. In the ninth-attribute case position, colour, texcoord, normal and
    // attrib[1] to attrib[4] fill v0 to v7; attrib[5] then gets v1, though section 0 still reads
    // v1 as the colour.
    const SListingCase kCases[] = {
        {"position invariant: the compiler writes the position and needs no write",
         "OPTION TSL_position_invariant; MOV result.color, vertex.color;",
         kInOrder,
         kXVUTargetGeneric,
         kPassthrough + kMvpRows + "S01 dp4 oc2.x,c5,r0|S01 dp4 oc2.y,c6,r0|S01 mov opos,r0|S01 mov od0,v1.zyxw",
         {1, 2}},
        {"user clipping: six planes of the eye-space position into oc0 and oc1",
         "OPTION TSL_position_invariant; OPTION TSL_user_clipping; MOV result.color, vertex.color;",
         kInOrder,
         kXVUTargetGeneric,
         kPassthrough + kMvpRows +
             "S01 dp4 r1.x,c5,v0|S01 dp4 r1.y,c6,v0|S01 dp4 r1.z,c7,v0|S01 dp4 r1.w,c8,v0|S01 dp4 oc2.x,c9,r0|"
             "S01 dp4 oc2.y,c10,r0|S01 mov opos,r0|S01 dp4 oc0.x,c11,r1|S01 dp4 oc0.y,c12,r1|S01 dp4 oc0.z,c13,r1|"
             "S01 dp4 oc0.w,c14,r1|S01 dp4 oc1.x,c15,r1|S01 dp4 oc1.y,c16,r1|S01 mov od0,v1.zyxw",
         {1, 2}},
        {"position invariant on armvp: the viewport fix before the planes",
         "OPTION TSL_position_invariant; MOV result.color, vertex.color;",
         kInOrder,
         kXVUTargetARMVP,
         kPassthrough + kMvpRows +
             "S01 dp4 r0.z,r0,c7|S01 dp4 oc2.x,c5,r0|S01 dp4 oc2.y,c6,r0|S01 mov opos,r0|S01 mov od0,v1.zyxw",
         {1, 2}},
        {"frustum code: the position write goes to P, then the output and the planes",
         "MOV result.position, vertex.position;",
         kInOrder,
         kXVUTargetGeneric,
         kPassthrough + "S01 mov r2,v0|S01 mov opos,r2|S01 dp4 oc2.x,c1,r2|S01 dp4 oc2.y,c2,r2",
         {1, 2}},
        {"armvp: one DP4 on P before the position is written",
         "MOV result.position, vertex.position;",
         kInOrder,
         kXVUTargetARMVP,
         kPassthrough + "S01 mov r2,v0|S01 dp4 r2.z,r2,c3|S01 mov opos,r2|S01 dp4 oc2.x,c1,r2|S01 dp4 oc2.y,c2,r2",
         {1, 2}},
        {"texcoord[1]: its move at the end of the user section, then a kind-6 section into layer 0",
         "MOV result.position, vertex.position; MOV result.texcoord[1], vertex.texcoord[1];",
         kInOrder,
         kXVUTargetGeneric,
         kPassthrough +
             "S01 mov r2,v0|S01 mov r3,v3|S01 mov opos,r2|S01 dp4 oc2.x,c1,r2|S01 dp4 oc2.y,c2,r2|S01 mov ot1,r3|"
             "S02 mov ot0,r3",
         {1, 2, 6}},
        {"fog: kinds 3, 4 and 5 after the redirection section, reading F.z",
         "MOV result.position, vertex.position; MOV result.fogcoord, vertex.position; MOV result.texcoord[1], "
         "vertex.texcoord[1];",
         kInOrder,
         kXVUTargetGeneric,
         kPassthrough +
             "S01 mov r2,v0|S01 mov r4,v0|S01 mov r3,v3|S01 mov opos,r2|S01 dp4 oc2.x,c1,r2|S01 dp4 oc2.y,c2,r2|"
             "S01 mov ot1,r3|S02 mov ot0,r3|S03 add r4.z,c3.xxxx,-r4.zzzz|S03 mul od1.w,c3.yyyy,r4.zzzz|"
             "S04 mul r4.z,c3.zzzz,r4.zzzz|S04 exp od1.w,-r4.zzzz|S05 mul r4.z,c3.wwww,r4.zzzz|"
             "S05 mul r4.z,r4.zzzz,r4.zzzz|S05 exp od1.w,-r4.zzzz",
         {1, 2, 6, 3, 4, 5}},
        {"a ninth attribute takes the slot of the colour, which only the passthrough reads",
         "TEMP t; MOV result.position, vertex.position; ADD t, vertex.texcoord, vertex.normal; MOV t, "
         "vertex.attrib[1]; MOV t, vertex.attrib[2]; MOV t, vertex.attrib[3]; MOV t, vertex.attrib[4]; MOV t, "
         "vertex.attrib[5];",
         kInOrder,
         kXVUTargetGeneric,
         kPassthrough +
             "S01 mov r2,v0|S01 mov r0,v3|S01 add r3,v2,r0|S01 mov r3,v4|S01 mov r3,v5|S01 mov r3,v6|S01 mov r3,v7|"
             "S01 mov r3,v1|S01 mov opos,r2|S01 dp4 oc2.x,c1,r2|S01 dp4 oc2.y,c2,r2",
         {1, 2}},
    };
    for (const SListingCase &c : kCases)
    {
        const SCompiled compiled = CompileInProcess(Program(c.sStatements), c.uOptions, c.nTarget);
        // The compiler's own output is added to the failure text, since an empty or short listing
        // would not tell why a case failed.
        EXPECT_TRUE(compiled.bOk) << c.pszName << "\n" << compiled.sOutput;
        EXPECT_EQ(JoinedListing(compiled), c.sListing) << c.pszName;
        EXPECT_EQ(compiled.vSectionKinds, c.vKinds) << c.pszName;
    }
}

// The accepted counts are the largest that fit, so an extra instruction inserted by the compiler
// makes this test fail.
TEST(InsertedCode, InstructionLimitsCountTheInsertedCode)
{
    // 3 passthrough + 250 + 3 frustum instructions fit 256; 128 for XVU Lite.
    EXPECT_TRUE(CompileInProcess(Program(Instructions(250))).bOk);
    // 3 + 122 + 3 = 128, the same sum as above with the smaller limit.
    EXPECT_TRUE(CompileInProcess(Program(Instructions(122)), kXVUOptionXVULite).bOk);
    // With position invariance 7 inserted instructions take the frustum code's place.
    EXPECT_TRUE(
        CompileInProcess(Program(Instructions(246, "OPTION TSL_position_invariant; TEMP t; ADD t, t, t;"))).bOk);

    // Which message appears depends on where the room runs out. 3 + 254 is 257 before any frustum
    // code; 3 + 251 leaves 2 places for its 3 instructions, and 3 + 250 leaves 3 of the 4 that
    // armvp needs. With the frustum code in, 3 + 250 + 3 = 256 leaves nothing for the 2 moves of
    // the redirection, and 3 + 245 + 3 = 251 leaves 5 places for fog, whose three sections take 2
    // + 2 + 3 = 7.
    const SRefusalCase kCases[] = {
        {"the 257th instruction", Instructions(254), kInOrder,
         "Error: Too many instructions, ARBVP_MAX_INSTRUCTIONS = 256\n" + kFailed},
        {"the 129th for XVU Lite", Instructions(126), kXVUOptionXVULite,
         "Error: Too many instructions, ARBVP_MAX_INSTRUCTIONS = 128\n" + kFailed},
        {"the 257th after the position-invariant code",
         Instructions(247, "OPTION TSL_position_invariant; TEMP t; ADD t, t, t;"), kInOrder,
         "Error: Too many instructions, ARBVP_MAX_INSTRUCTIONS = 256\n" + kFailed},
        {"no room for the frustum code", Instructions(251), kInOrder,
         "Error: No space available to insert frustum clipping code, 3 instructions required\n" + kFailed},
        {"no room for the frustum code on armvp", Instructions(250), kInOrder,
         "Error: No space available to insert frustum clipping code, 4 instructions required\n" + kFailed},
        {"no room for the redirection", Instructions(249) + " MOV result.texcoord[1], t;", kInOrder,
         "Error: No space available for texture layer redirection code, 2 instructions required\n" + kFailed},
        {"no room for the fog code", Instructions(244) + " MOV result.fogcoord, t;", kInOrder,
         "Error: No space available to insert fog calculation code, 7 instructions required\n" + kFailed},
    };
    for (const SRefusalCase &c : kCases)
    {
        // A name containing "armvp" runs the case on that target, so rewording a name can change
        // what is tested: 250 instructions are refused there but compile on the generic target.
        const int nTarget = std::string(c.pszName).find("armvp") != std::string::npos ? kXVUTargetARMVP : 0;
        const SCompiled compiled = CompileInProcess(Program(c.sStatements), c.uOptions, nTarget);
        EXPECT_FALSE(compiled.bOk) << c.pszName;
        EXPECT_EQ(compiled.sOutput, c.sOutput) << c.pszName;
    }
}

TEST(InsertedCode, RefusedProgramsWithTheirMessages)
{
    // Eleven declared temporaries and the one that holds the position until the end of the user
    // section use up the registers, so the next one the compiler asks for, for a texture or fog
    // output, cannot be added.
    const std::string sElevenTemps = "TEMP t0, t1, t2, t3, t4, t5, t6, t7, t8, t9, t10;";
    // The ninth-attribute program differs from the one that compiles only in reading vertex.color
    // itself: the colour's slot is then needed by the program and cannot go to attrib[5]. In the
    // last case the caret stands behind 59 spaces because the index in the second p[2] is
    // character 59 of its line, counted from 0.
    const SRefusalCase kCases[] = {
        {"no position write", "MOV result.color, vertex.color;", kInOrder,
         "Error: Output position register MUST be written to if POSITION_INVARIANT option not used\n" + kFailed},
        {"a position write under position invariance",
         "OPTION TSL_position_invariant; MOV result.position, vertex.position;", kInOrder,
         "Error: Cannot write to result.position when program option 'TSL_position_invariant' has been specified\n" +
             kFailed},
        {"user clipping alone", "OPTION TSL_user_clipping; MOV result.position, vertex.position;", kInOrder,
         "Error: Option 'TSL_user_clipping' must be used in conjunction with 'TSL_position_invariant'\n" + kFailed},
        {"attrib[0] and the position in one program",
         "MOV result.position, vertex.position; MOV result.color, vertex.attrib[0];", kInOrder,
         "Error: Cannot bind Attrib 0 and Position is same program\n" + kFailed},
        {"a ninth attribute with no slot free",
         "TEMP t; MOV result.position, vertex.position; ADD t, vertex.texcoord, vertex.normal; MOV t, vertex.color; "
         "MOV t, vertex.attrib[1]; MOV t, vertex.attrib[2]; MOV t, vertex.attrib[3]; MOV t, vertex.attrib[4]; MOV t, "
         "vertex.attrib[5];",
         kInOrder, "Error: Too many attrib regs declared, ARBVP_MAX_VERTEX_ATTRIBS = 8\n" + kFailed},
        {"no temporary for the redirection", sElevenTemps + " MOV result.position, t0; MOV result.texcoord[1], t0;",
         kInOrder,
         "ArbVPAddExtraRegister: Failed to add register\nError: No temporary available for texture layer redirection "
         "code, 1 temp required\n" +
             kFailed},
        {"no temporary for the fog coordinate", sElevenTemps + " MOV result.position, t0; MOV result.fogcoord, t0;",
         kInOrder,
         "ArbVPAddExtraRegister: Failed to add register\nArbVPInsertFogCalculationCode: No temp available for output "
         "register remapping\n" +
             kFailed},
        {"an array element past the end", "PARAM p[2] = { program.env[0..1] }; MOV result.position, p[2];", kInOrder,
         "Error: Array index (2) is out of range, must be from 0..1\nLine 2:\nPARAM p[2] = { program.env[0..1] }; MOV "
         "result.position, p[2];\n" +
             std::string(59, ' ') + "^\n" + kFailed},
    };
    for (const SRefusalCase &c : kCases)
    {
        const SCompiled compiled = CompileInProcess(Program(c.sStatements), c.uOptions);
        EXPECT_FALSE(compiled.bOk) << c.pszName;
        EXPECT_EQ(compiled.sOutput, c.sOutput) << c.pszName;
        // A refused program must also leave no output file behind.
        EXPECT_TRUE(compiled.vFiles.empty()) << c.pszName;
    }
}

// 250 POWs fit the front end's 256 instructions; lowered they are 756, which the code files cannot hold.
TEST(InsertedCode, LoweredCodePastTheLimitIsRefusedWithoutFiles)
{
    // The first POW writes the position, without which the program would be refused earlier and
    // with another message. 250 POWs with 3 passthrough and 3 frustum instructions make exactly
    // 256 for the front end; at three native instructions for each POW the total becomes 750 + 6 =
    // 756.
    std::string sStatements = "TEMP t; POW result.position.x, t.x, t.y;";
    for (int i = 1; i < 250; ++i)
        sStatements += " POW t.x, t.x, t.y;";
    const SCompiled compiled = CompileInProcess(Program(sStatements));
    EXPECT_FALSE(compiled.bOk);
    // Both sections are finished and the header is announced before the refusal, which places it
    // in the output stage and not in the front end.
    EXPECT_EQ(compiled.sOutput, "Flags: 00000030\nStarting section 0\nEnding section 0\nStarting section 1\nEnding "
                                "section 1\nCompiling <dir>/p.h ...\n\ntranlation error : code has 756 instructions, "
                                "at most 256 fit\n\nArbVPTarnelGenXVUOptimizerInstructions: XVUOptimizer failed to "
                                "generate code\n" +
                                    kFailed);
    // The check matters more here than for front-end errors, because code generation had already
    // begun.
    EXPECT_TRUE(compiled.vFiles.empty());
}

TEST(InsertedCode, InstructionRecordsOfSwzAndArl)
{
    const CFrontEnd fe(Program("TEMP r; ADDRESS a; MOV result.position, r; SWZ r, vertex.normal, -x, 1, 0, -1; "
                               "ARL a.x, vertex.normal.y;"));
    // The result is dereferenced next, so a program that does not parse has to end the test here,
    // with its messages shown.
    ASSERT_NE(fe.Program(), nullptr) << fe.Messages();
    const SArbVPProgram &p = *fe.Program();
    const SArbVPInstruction *pSwizzle = nullptr, *pAddress = nullptr;
    for (int i = 0; i < p.nInstructions; ++i)
    {
        // Looking the two up by opcode keeps the test independent of how many instructions stand
        // before them. The loop keeps the last match, which is enough because the source has one
        // SWZ and one ARL.
        pSwizzle = p.aInstructions[i].eOpcode == eOpSWZ ? &p.aInstructions[i] : pSwizzle;
        pAddress = p.aInstructions[i].eOpcode == eOpARL ? &p.aInstructions[i] : pAddress;
    }
    ASSERT_TRUE(pSwizzle && pAddress);
    // Selectors for -x, 1, 0, -1 in that order: 4 is the constant 0, 5 is 1, 6 is -1, and 7 is the
    // negated x. Plain components are their index, as the y of the ARL source shows below.
    EXPECT_EQ(std::vector<int>(pSwizzle->aSources[0].anComponent, pSwizzle->aSources[0].anComponent + 4),
              (std::vector<int>{7, 5, 4, 6}));
    // The constants live in the selectors of the single source and do not add sources.
    EXPECT_EQ(pSwizzle->nSources, 1);
    EXPECT_EQ(pAddress->destination.pRegister, &p.aAddressRegs[0]);
    // The component count stays 0 although the statement names a.x; code that reads this record
    // cannot take the written component from the count.
    EXPECT_EQ(pAddress->destination.nComponents, 0);
    EXPECT_EQ(pAddress->aSources[0].nComponents, 1);
    EXPECT_EQ(pAddress->aSources[0].anComponent[0], 1);
    // User instructions belong to section 1, behind the passthrough in section 0.
    EXPECT_EQ(pAddress->nSection, 1);
}
