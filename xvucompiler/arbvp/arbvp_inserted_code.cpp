// ARB front end: the code the compiler inserts around the user's program: position and clip-plane
// code, the armvp viewport fix, texture layer 1 redirection and the three fog calculations.
#include <cassert>

#include "arbvp.h"
#include "arbvp_code_detail.h"
#include "compiler_log.h"

namespace
{
    // Adds registers and instructions to a parsed vertex program, so that outputs the hardware
    // needs are computed around the user's own code. The position is handled in one of two ways:
    // either it is computed here from the matrices, or the user's writes are diverted to a
    // temporary and then copied out with the front and back plane distances. The texture and fog
    // steps use the same diversion: existing writes are retargeted first, and the code reading the
    // temporary is added after. The entry points return 1 on success, which includes having
    // nothing to do, and 0 on failure. Several rewrite instructions before their last possible
    // failure, so after a 0 the program may be partly changed.
    constexpr int kMatrixRows = 4;
    constexpr uint32_t kPlaneFront = 1;
    constexpr uint32_t kPlaneBack = 2;
    constexpr int kFirstUserPlaneBit = 2;
    // Eight bits: front, back and six user planes. With the low two bits shifted out, 255 leaves
    // 63, which is what turns the user plane code on.
    constexpr uint32_t kAllPlanes = 255;
    constexpr int kClipOutputs = 3; // oc0 and oc1 hold the user planes, oc2 the front and back planes
    // One MOV of the position and two DP4 for the planes. The viewport fix is not included; the
    // caller adds one for it when a target is set.
    constexpr int kFrustumInstructions = 3;
    constexpr int kTextureRedirectionInstructions = 2;
    // Two for linear, two for exp and three for exp2. This must match the instructions added at
    // the end of the fog function, because the space check relies on it.
    constexpr int kFogInstructions = 7;

    const char *const s_apszComponents[] = {"x", "y", "z", "w"};

    // Section kinds count from 1, so kind 1 gives bit 0 and kind 3 gives 1 << 2 = 4. A kind of 0
    // would make the shift count negative and must not be passed.
    uint32_t SectionFlag(int eKind)
    {
        return 1u << (eKind - 1);
    }

    // A register the compiler adds with one binding of the type, index and sub-index.
    SArbVPRegister *AddSingle(SArbVPProgram *pProgram, int eKind, int nType, int nIndex = 0, int nSubIndex = 0)
    {
        return ArbVPAddExtraRegister(pProgram, eKind, nType, 1, 0, &nIndex, &nSubIndex);
    }

    // DP4 R.c, M[row], V for the four rows of a matrix register.
    bool TransformByRows(SArbVPProgram *pProgram, SArbVPRegister *pResult, SArbVPRegister *pMatrix,
                         SArbVPRegister *pVector)
    {
        // The result must not be the same register as the vector: row 0 overwrites x while rows 1
        // to 3 still have to read the original x.
        for (int r = 0; r < kMatrixRows; ++r)
            if (!ArbVPAddExtraInstruction(pProgram, eOpDP4, ArbVPMakeOperand(pResult, s_apszComponents[r]),
                                          {ArbVPMakeOperand(pMatrix, nullptr, r), ArbVPMakeOperand(pVector)}))
                return false;
        return true;
    }

    // DP4 OC2.x, ClipFront, P and DP4 OC2.y, ClipBack, P for the planes present.
    bool FrontAndBackPlanes(SArbVPProgram *pProgram, SArbVPRegister *pClip, SArbVPRegister *pFront,
                            SArbVPRegister *pBack, SArbVPRegister *pPosition)
    {
        // A null plane register means the plane is absent, so it is skipped and counts as success.
        // The result is false only if an instruction could not be added.
        return (!pFront || ArbVPAddExtraInstruction(pProgram, eOpDP4, ArbVPMakeOperand(pClip, "x"),
                                                    {ArbVPMakeOperand(pFront), ArbVPMakeOperand(pPosition)})) &&
               (!pBack || ArbVPAddExtraInstruction(pProgram, eOpDP4, ArbVPMakeOperand(pClip, "y"),
                                                   {ArbVPMakeOperand(pBack), ArbVPMakeOperand(pPosition)}));
    }
} // namespace

int ArbVPInsertPositionInvariantAndUserClippingCode(SArbVPProgram *pProgram)
{
    const bool bClipping = (pProgram->uOptions & kArbVPOptionUserClipping) != 0;
    // The user planes are tested against the modelview position in B, which only this path
    // computes, so the clipping option cannot stand alone.
    if (bClipping && !(pProgram->uOptions & kArbVPOptionPositionInvariant))
    {
        DebugMessage("Error: Option 'TSL_user_clipping' must be used in conjunction with 'TSL_position_invariant'\n");
        return 0;
    }
    // Bit 0 the front plane, bit 1 the back plane, bits 2 to 7 user planes 0 to 5.
    const uint32_t uPlanes = bClipping ? kAllPlanes : kPlaneFront | kPlaneBack;
    const bool bUserPlanes = (uPlanes >> kFirstUserPlaneBit) != 0;
    // Zero without user clipping, which makes the plane register block and the final loop do
    // nothing. The count must not exceed ARBVP_MAX_CLIP_PLANES, the size of the index array filled
    // below.
    const int nUserPlanes = bUserPlanes ? g_ArbVPLimits.nMaxClipPlanes : 0;

    // Registers.
    SArbVPRegister *pMVP =
        ArbVPAddExtraRegister(pProgram, eRegTypePARAM, eBindMatrixMVPRow0, kMatrixRows, 1, nullptr, nullptr);
    SArbVPRegister *pMV = bUserPlanes ? ArbVPAddExtraRegister(pProgram, eRegTypePARAM, eBindMatrixModelviewRow0,
                                                              kMatrixRows, 1, nullptr, nullptr)
                                      : nullptr;
    SArbVPRegister *pFront = (uPlanes & kPlaneFront) ? AddSingle(pProgram, eRegTypePARAM, eBindClipFront) : nullptr;
    SArbVPRegister *pBack = (uPlanes & kPlaneBack) ? AddSingle(pProgram, eRegTypePARAM, eBindClipBack) : nullptr;
    SArbVPRegister *pPlanes = nullptr;
    if (nUserPlanes > 0)
    {
        int anIndices[ARBVP_MAX_CLIP_PLANES] = {};
        for (int i = 0; i < nUserPlanes; ++i)
            anIndices[i] = i;
        pPlanes = ArbVPAddExtraRegister(pProgram, eRegTypePARAM, eBindClipplane, nUserPlanes, 0, anIndices, nullptr);
        if (!pPlanes)
            return 0;
    }
    SArbVPRegister *pInput = AddSingle(pProgram, eRegTypeATTRIB, eBindVertexPosition);
    SArbVPRegister *pOutput = AddSingle(pProgram, eRegTypeOUTPUT, eBindOutputPosition);
    SArbVPRegister *apClip[kClipOutputs] = {};
    // oc1 is declared only with user clipping, as it holds just planes 4 and up. oc0 and oc2 are
    // declared in both cases.
    for (int i = 0; i < kClipOutputs; ++i)
        if (i != 1 || bClipping)
        {
            apClip[i] = AddSingle(pProgram, eRegTypeOUTPUT, eBindOutputClip, i);
            if (!apClip[i])
                return 0;
        }
    // The registers are checked together before the first instruction is added. pMV may be null
    // when there are no user planes, but the front and back planes are required, since both values
    // of uPlanes include their bits.
    if (!pMVP || (bUserPlanes && !pMV) || !pFront || !pBack || !pInput || !pOutput)
        return 0;

    // "Position Invariant code": A = MVP position, B = MV position; then front and back planes.
    SArbVPRegister *pA = pProgram->pSpareTempA, *pB = pProgram->pSpareTempB;
    if (!TransformByRows(pProgram, pA, pMVP, pInput) || (bUserPlanes && !TransformByRows(pProgram, pB, pMV, pInput)))
        return 0;
    // The fix changes A.z in place, so it has to come after the MVP transform and before the plane
    // tests and the MOV, which then both see the adjusted z. B is left alone, so the user planes
    // work on the unadjusted modelview position.
    if (pProgram->nTarget && !ArbVPInsertARMVPViewportFix(pProgram, pA))
        return 0;
    if (!FrontAndBackPlanes(pProgram, apClip[2], pFront, pBack, pA) ||
        !ArbVPAddExtraInstruction(pProgram, eOpMOV, ArbVPMakeOperand(pOutput), {ArbVPMakeOperand(pA)}))
        return 0;

    // "User Clipping code": plane i into component i mod 4 of oc0 (planes 0 to 3) or oc1.
    for (int i = 0; i < nUserPlanes; ++i)
        if (uPlanes & (1u << (kFirstUserPlaneBit + i)))
            if (!ArbVPAddExtraInstruction(pProgram, eOpDP4, ArbVPMakeOperand(apClip[i / 4], s_apszComponents[i % 4]),
                                          {ArbVPMakeOperand(pPlanes, nullptr, i), ArbVPMakeOperand(pB)}))
                return 0;
    return 1;
}

// Replaces z with 0.5 z + 1.5 w and leaves x, y and w as they were. With w = 1, z = -1 becomes 1
// and z = 1 becomes 2. The register is both source and destination, so applying this twice to one
// position would give a different result.
int ArbVPInsertARMVPViewportFix(SArbVPProgram *pProgram, SArbVPRegister *pRegister)
{
    // "ARMVP Viewport fix code".
    const float afFix[4] = {0.0f, 0.0f, 0.5f, 1.5f};
    const int nSlot = ArbVPAddConstant(pProgram, afFix, 4);
    // A negative slot means the constant could not be stored. pFix then stays null and the
    // function returns 0 without adding the DP4.
    SArbVPRegister *pFix = nSlot < 0 ? nullptr : AddSingle(pProgram, eRegTypePARAM, eBindConstant, nSlot);
    return pFix && ArbVPAddExtraInstruction(pProgram, eOpDP4, ArbVPMakeOperand(pRegister, "z"),
                                            {ArbVPMakeOperand(pRegister), ArbVPMakeOperand(pFix)});
}

// Used when the program writes its own position. pPositionTemp must already be set: it takes the
// user's writes so that the position can be read back for the plane tests.
int ArbVPInsertFrustrumClippingCode(SArbVPProgram *pProgram)
{
    SArbVPRegister *pPosition = pProgram->pPositionTemp;
    if (!pPosition)
    {
        DebugMessage("ArbVPInsertFrustrumClippingCode: No temp available for output register remapping\n");
        return 0;
    }
    const int nNeeded = kFrustumInstructions + (pProgram->nTarget ? 1 : 0);
    // Checked before any instruction is retargeted, so running out of space here leaves the
    // program as it was. Three instructions are needed, or four with a target.
    if (pProgram->nInstructions + nNeeded > g_ArbVPLimits.nMaxInstructions)
    {
        DebugMessage("Error: No space available to insert frustum clipping code, %d instructions required\n", nNeeded);
        return 0;
    }

    // The user's writes of the position go to P.
    bool bWritten = false;
    for (int i = 0; i < pProgram->nInstructions; ++i)
    {
        SArbVPInstruction &instruction = pProgram->aInstructions[i];
        // Only the user section is retargeted. The MOV to the real output is added after this
        // loop, so it keeps its destination.
        if (instruction.eSectionKind == eSectionUser && ArbVPWritesBinding(pProgram, instruction, eBindOutputPosition))
        {
            instruction.destination.pRegister = pPosition;
            bWritten = true;
        }
    }
    if (!bWritten)
    {
        DebugMessage("Error: Output position register MUST be written to if POSITION_INVARIANT option not used\n");
        return 0;
    }

    // "Frustrum clipping code".
    SArbVPRegister *pFront = AddSingle(pProgram, eRegTypePARAM, eBindClipFront);
    SArbVPRegister *pBack = AddSingle(pProgram, eRegTypePARAM, eBindClipBack);
    SArbVPRegister *pOutput = AddSingle(pProgram, eRegTypeOUTPUT, eBindOutputPosition);
    SArbVPRegister *pClip = AddSingle(pProgram, eRegTypeOUTPUT, eBindOutputClip, 2);
    if (!pFront || !pBack || !pOutput || !pClip)
        return 0;
    // As in the position-invariant path, z is adjusted before the position is copied out and
    // tested against the planes.
    if (pProgram->nTarget && !ArbVPInsertARMVPViewportFix(pProgram, pPosition))
        return 0;
    return ArbVPAddExtraInstruction(pProgram, eOpMOV, ArbVPMakeOperand(pOutput), {ArbVPMakeOperand(pPosition)}) &&
           FrontAndBackPlanes(pProgram, pClip, pFront, pBack, pPosition);
}

// Lets the value written to texture coordinate 1 be sent to layer 0 as well, by collecting it in a
// temporary. A program that never writes layer 1 is left unchanged and succeeds.
int ArbVPSetupTextureLayer1Redirection(SArbVPProgram *pProgram)
{
    SArbVPRegister *pLayer1 = nullptr;
    for (int i = 0; i < pProgram->nInstructions && !pLayer1; ++i)
        if (ArbVPWritesBinding(pProgram, pProgram->aInstructions[i], eBindOutputTexcoord, 1))
            pLayer1 = pProgram->aInstructions[i].destination.pRegister;
    if (!pLayer1)
        return 1;
    // Layer 0's output, which the passthrough declared.
    const SArbVPBinding layer0 = {eBindOutputTexcoord, 0, 0, 0};
    SArbVPRegister *pLayer0 = ArbVPFindRegBinding(pProgram, &layer0, eRegTypeOUTPUT);
    // Layer 0's output has to be declared before this call, because it is looked up here and not
    // added.
    assert(pLayer0);
    if (pProgram->nInstructions + kTextureRedirectionInstructions > g_ArbVPLimits.nMaxInstructions)
    {
        DebugMessage("Error: No space available for texture layer redirection code, 2 instructions required\n");
        return 0;
    }
    SArbVPRegister *pTemp = ArbVPAddExtraRegister(pProgram, eRegTypeTEMP, eBindTemp, 1, 0, nullptr, nullptr);
    if (!pTemp)
    {
        DebugMessage("Error: No temporary available for texture layer redirection code, 1 temp required\n");
        return 0;
    }
    pProgram->pTextureTemp = pTemp;
    // Writes are matched by register pointer, so partial writes of layer 1 gather in the one
    // temporary. This must run before the MOV to layer 1 is added, or that MOV would be retargeted
    // too and copy the temporary onto itself.
    for (int i = 0; i < pProgram->nInstructions; ++i)
        if (pProgram->aInstructions[i].destination.pRegister == pLayer1)
            pProgram->aInstructions[i].destination.pRegister = pTemp;

    // "Texture layer redirection code": layer 1 at the end of the user section, layer 1 into layer 0
    // in a section of its own.
    return ArbVPAddExtraInstruction(pProgram, eOpMOV, ArbVPMakeOperand(pLayer1), {ArbVPMakeOperand(pTemp)}) &&
           ArbVPStartNewSection(pProgram, eSectionTextureRedirection, SectionFlag(eSectionTextureRedirection)) &&
           ArbVPAddExtraInstruction(pProgram, eOpMOV, ArbVPMakeOperand(pLayer0), {ArbVPMakeOperand(pTemp)});
}

int ArbVPInsertFogCalculationCode(SArbVPProgram *pProgram)
{
    // Writes of the fog coordinate go to F.
    SArbVPRegister *pFog = nullptr;
    for (int i = 0; i < pProgram->nInstructions; ++i)
    {
        SArbVPInstruction &instruction = pProgram->aInstructions[i];
        if (!ArbVPWritesBinding(pProgram, instruction, eBindOutputFogcoord))
            continue;
        // The temporary is allocated at the first fog write and shared by later ones, so a program
        // without fog output uses none and returns 1 below.
        if (!pFog)
        {
            pFog = ArbVPAddExtraRegister(pProgram, eRegTypeTEMP, eBindTemp, 1, 0, nullptr, nullptr);
            if (!pFog)
            {
                DebugMessage("ArbVPInsertFogCalculationCode: No temp available for output register remapping\n");
                return 0;
            }
            pProgram->pFogTemp = pFog;
        }
        // Only the destination register changes. Nothing here copies F back to the fog output; its
        // value leaves through the secondary colour's w.
        instruction.destination.pRegister = pFog;
    }
    if (!pFog)
        return 1;
    if (pProgram->nInstructions + kFogInstructions > g_ArbVPLimits.nMaxInstructions)
    {
        DebugMessage("Error: No space available to insert fog calculation code, %d instructions required\n",
                     kFogInstructions);
        return 0;
    }
    SArbVPRegister *pParams = AddSingle(pProgram, eRegTypePARAM, eBindSpecialFogParams);
    if (!pParams)
    {
        DebugMessage("Error: Not enough space for constant registers required to implement fog compiler code\n");
        return 0;
    }
    // Index 0 with sub-index 1 selects the secondary colour, whose w carries the fog factor.
    SArbVPRegister *pSecondary = AddSingle(pProgram, eRegTypeOUTPUT, eBindOutputColor, 0, 1);
    if (!pSecondary)
        return 0;

    // The fog coordinate is read from F.z; the factor goes to the secondary colour's w.
    const SArbVPOperand fogZ = ArbVPMakeOperand(pFog, "z"), minusFogZ = ArbVPMakeOperand(pFog, "z", 0, 1);
    const SArbVPOperand factor = ArbVPMakeOperand(pSecondary, "w");
    auto param = [&](const char *pszComponent) { return ArbVPMakeOperand(pParams, pszComponent); };
    // Each fog formula gets a section and flag bit of its own. All three start from the user's F.z
    // and overwrite it while writing the same output, so they are alternatives: running one after
    // another would feed a changed F.z to the later one.
    auto start = [&](int eKind) { return ArbVPStartNewSection(pProgram, eKind, SectionFlag(eKind)); };
    // "Linear Fog Calculation code": S.y (S.x - F.z).
    return start(eSectionLinearFog) && ArbVPAddExtraInstruction(pProgram, eOpSUB, fogZ, {param("x"), fogZ}) &&
           ArbVPAddExtraInstruction(pProgram, eOpMUL, factor, {param("y"), fogZ}) &&
           // "Exp Fog Calculation code": 2^-(S.z F.z).
           start(eSectionExpFog) && ArbVPAddExtraInstruction(pProgram, eOpMUL, fogZ, {param("z"), fogZ}) &&
           ArbVPAddExtraInstruction(pProgram, eOpEX2, factor, {minusFogZ}) &&
           // "Exp2 Fog Calculation code": 2^-((S.w F.z)^2).
           start(eSectionExp2Fog) && ArbVPAddExtraInstruction(pProgram, eOpMUL, fogZ, {param("w"), fogZ}) &&
           ArbVPAddExtraInstruction(pProgram, eOpMUL, fogZ, {fogZ, fogZ}) &&
           ArbVPAddExtraInstruction(pProgram, eOpEX2, factor, {minusFogZ});
}
