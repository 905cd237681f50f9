// ARB front end: the program record's life, program options, the compiler's registers, sections and
// the passthrough code, and the order in which a program is processed.
#include <cassert>
#include <cstring>

#include "arbvp.h"
#include "arbvp_code_detail.h"
#include "arbvp_tree_detail.h"
#include "symtab.h"

namespace
{
    constexpr int kProgramSymbolTableNames = 100;
} // namespace

SArbVPOperand ArbVPMakeOperand(SArbVPRegister *pRegister, const char *pszComponents, int nArrayOffset, int bNegate)
{
    SArbVPOperand operand = {};
    operand.pRegister = pRegister;
    // Same convention as ArbVPProcessSwizzleWriteMask: null or empty pszComponents leaves 0, 1, 2,
    // 3 with nComponents 0, and "wz" gives 3, 2, 2, 3 with nComponents 2. Letters after the fourth
    // are ignored.
    for (int c = 0; c < 4; ++c)
        operand.anComponent[c] = c;
    for (const char *pc = pszComponents; pc && *pc && operand.nComponents < 4; ++pc)
    {
        const char *pcLetter = strchr("xyzw", *pc);
        assert(pcLetter);
        operand.anComponent[operand.nComponents++] = int(pcLetter - "xyzw");
    }
    operand.nArrayOffset = nArrayOffset;
    operand.bNegate = bNegate;
    return operand;
}

// Appends an instruction made by the compiler and returns its slot inside the program's own array,
// or null when the array is full. It joins whichever section is current, so the wanted section
// must be started first. The operands are copied into the record.
SArbVPInstruction *ArbVPAddExtraInstruction(SArbVPProgram *pProgram, int eOpcode, const SArbVPOperand &destination,
                                            std::initializer_list<SArbVPOperand> sources)
{
    assert(sources.size() <= 3);
    if (pProgram->nInstructions >= g_ArbVPLimits.nMaxInstructions)
    {
        DebugMessage("Error: Too many instructions, ARBVP_MAX_INSTRUCTIONS = %d\n", g_ArbVPLimits.nMaxInstructions);
        return nullptr;
    }
    SArbVPInstruction *pInstruction = &pProgram->aInstructions[pProgram->nInstructions++];
    ArbVPSetExtraInstructionDefaults(pProgram, pInstruction);
    pInstruction->eOpcode = eOpcode;
    pInstruction->destination = destination;
    for (const SArbVPOperand &source : sources)
        pInstruction->aSources[pInstruction->nSources++] = source;
    return pInstruction;
}

bool ArbVPIsBoundTo(const SArbVPProgram *pProgram, const SArbVPRegister *pRegister, int nType, int nIndex)
{
    // Only the first binding is compared, so an array matches by its first element alone. A null
    // register or one without bindings matches nothing, and a negative nIndex accepts any index.
    if (!pRegister || pRegister->nBindings < 1)
        return false;
    const SArbVPBinding *pBinding = ArbVPRegBinding(pProgram, pRegister);
    return pBinding->nType == nType && (nIndex < 0 || pBinding->nIndex == nIndex);
}

bool ArbVPWritesBinding(const SArbVPProgram *pProgram, const SArbVPInstruction &instruction, int nType, int nIndex)
{
    const SArbVPRegister *pRegister = instruction.destination.pRegister;
    // Only a direct write to an output register counts; writing a temporary that is copied to the
    // output later does not.
    return pRegister && pRegister->eKind == eRegTypeOUTPUT && ArbVPIsBoundTo(pProgram, pRegister, nType, nIndex);
}

SArbVPProgram *ArbVPCreateProgram(SParseContext *pContext, int nTarget)
{
    SArbVPProgram *pProgram = static_cast<SArbVPProgram *>(XVU_ALLOC(sizeof(SArbVPProgram)));
    if (!pProgram)
    {
        DebugMessage("ARBVPCreateProgram: Failed to alloc mem!\n");
        return nullptr;
    }
    // Zeroing gives every count and pointer a known start, which ARBVPDestroyProgram relies on
    // when processing stops partway.
    memset(static_cast<void *>(pProgram), 0, sizeof(SArbVPProgram));
    pProgram->nTarget = nTarget;
    pProgram->pSymTable = CreateSymTable(kProgramSymbolTableNames);
    // A missing symbol table takes the same path as failed processing, so there is one cleanup for
    // both.
    const int nResult = pProgram->pSymTable ? ArbVPProcessProgram(pProgram, pContext) : 0;
    DestroySymTable(pProgram->pSymTable);
    // The names are needed only while statements are processed. The pointer is cleared because
    // ARBVPDestroyProgram passes it to DestroySymTable too, and the table must not be destroyed
    // twice.
    pProgram->pSymTable = nullptr;
    if (!nResult)
    {
        ARBVPDestroyProgram(pProgram);
        return nullptr;
    }
    // The caller now owns the record and releases it with ARBVPDestroyProgram.
    return pProgram;
}

void ARBVPDestroyProgram(SArbVPProgram *pProgram)
{
    if (!pProgram)
        return;
    DestroySymTable(pProgram->pSymTable);
    XVU_FREE(pProgram->pNativeInstructions);
    XVU_FREE(pProgram);
}

int ArbVPProcessProgram(SArbVPProgram *pProgram, SParseContext *pContext)
{
    // 1. Options, 2. the compiler's registers, 3. the passthrough section, 4. the user section,
    // 5. position and clipping code when an option asks for it.
    if (!ARBVPProcessProgramOptions(pProgram, pContext) || !ArbVPAddSpareRegisters(pProgram) ||
        !ArbVPInsertPassthroughSection(pProgram) ||
        !ArbVPStartNewSection(pProgram, eSectionUser, 1u << (eSectionUser - 1)))
        return 0;
    // Any option leads here, so user clipping alone does as well. This code precedes the user's
    // statements in the instruction list.
    if (pProgram->uOptions && !ArbVPInsertPositionInvariantAndUserClippingCode(pProgram))
        return 0;

    // 6. The statements in source order.
    for (SParseTreeEntry *pStatement = ArbVPFind(pContext->pRoot, SYMARBVP_statement); pStatement;
         pStatement = ParseTreeGetNextInstance(pStatement, SYMARBVP_statement, 1))
    {
        // One pass handles both kinds, so the effects of a naming statement are in place before
        // the instructions that follow it.
        const int nKind = ArbVPChosenSymbol(pStatement);
        if (nKind == SYMARBVP_namingStatement)
        {
            if (!ArbVPProcessNamingStatement(pProgram, ArbVPChosenChain(pStatement)))
                return 0;
        }
        else if (nKind == SYMARBVP_instruction)
        {
            if (!ArbVPProcessInstruction(pProgram, ArbVPChosenChain(pStatement)))
                return 0;
        }
        else
        {
            DebugMessage("ArbVPProcessProgram: Unrecognised statement type!\n");
            return 0;
        }
    }

    // 7. Clipping, 8. texture layer 1, 9. fog, 10. sections and attribute slots.
    if (!(pProgram->uOptions & kArbVPOptionPositionInvariant) && !ArbVPInsertFrustrumClippingCode(pProgram))
        return 0;
    if (!ArbVPSetupTextureLayer1Redirection(pProgram) || !ArbVPInsertFogCalculationCode(pProgram))
        return 0;
    // Has to follow the last inserted instruction and precede ArbVPCheckAttribBindings, which
    // reads the section masks set here. Without them no attribute would appear to be used.
    ArbVPAssociateBindingsWithSections(pProgram);
    return ArbVPValidateSectionDefinitions(pProgram) && ArbVPCheckAttribBindings(pProgram);
}

int ARBVPProcessProgramOptions(SArbVPProgram *pProgram, SParseContext *pContext)
{
    SParseTreeEntry *pOptions = ArbVPFind(pContext->pRoot, SYMARBVP_optionSequence);
    // A program without options is valid and leaves uOptions at 0.
    if (!pOptions)
        return 1;
    int nOptions = 0;
    SParseTreeEntry **ppOptions = ParseTreeGetSyntaxSymbolInstances(pOptions, &nOptions, SYMARBVP_option);
    bool bOk = true;
    // A bad name ends the loop through bOk instead of returning, so that the instance list is
    // still released below. Both options may be given together, and repeating one has no further
    // effect.
    for (int i = 0; i < nOptions && bOk; ++i)
    {
        const char *pszName = ArbVPIdentifierText(ppOptions[i]);
        if (pszName && strcmp(pszName, "TSL_position_invariant") == 0)
            pProgram->uOptions |= kArbVPOptionPositionInvariant;
        else if (pszName && strcmp(pszName, "TSL_user_clipping") == 0)
            pProgram->uOptions |= kArbVPOptionUserClipping;
        else
        {
            DebugMessage("Error: Unrecognised program option - %s\n", pszName ? pszName : "");
            bOk = false;
        }
    }
    ParseTreeDestroySyntaxSymbolInstances(ppOptions);
    return bOk ? 1 : 0;
}

int ArbVPStartNewSection(SArbVPProgram *pProgram, int eKind, uint32_t uFlag)
{
    if (pProgram->nSections >= ARBVP_MAX_SECTIONS)
    {
        DebugMessage("ArbVPStartNewSection: Too many sections, ARBVP_MAX_SECTIONS = %d\n", ARBVP_MAX_SECTIONS);
        return 0;
    }
    // Taken before nSections is raised, so the first section is 0. From here on new instructions
    // are stamped with this number and kind. Callers pass uFlag as 1 shifted by the kind minus 1,
    // so kind 1 sets bit value 1 and kind 2 sets bit value 2.
    pProgram->nCurrentSection = pProgram->nSections;
    pProgram->eCurrentSectionKind = eKind;
    pProgram->aeSectionKinds[pProgram->nSections++] = eKind;
    pProgram->uSectionFlags |= uFlag;
    return 1;
}

SArbVPRegister *ArbVPAddExtraRegister(SArbVPProgram *pProgram, int eKind, int nFirstType, int nBindings, int bCountUp,
                                      const int *pnIndices, const int *pnSubIndices)
{
    if (nBindings > ARBVP_MAX_EXTRA_BINDINGS)
    {
        DebugMessage("ArbVPAddExtraRegister: Too many bindings\n");
        return nullptr;
    }
    SArbVPBinding aBindings[ARBVP_MAX_EXTRA_BINDINGS] = {};
    // With bCountUp a first type of 20 and 3 bindings gives types 20, 21, 22; without it all three
    // are 20. Null index arrays stand for index 0.
    for (int i = 0; i < nBindings; ++i)
        aBindings[i] = {nFirstType + (bCountUp ? i : 0), pnIndices ? pnIndices[i] : 0,
                        pnSubIndices ? pnSubIndices[i] : 0, 0};
    SArbVPRegister *pRegister = ArbVPAddRegisterDesc(pProgram, eKind, nullptr, aBindings, nBindings, 1, 0);
    if (!pRegister)
        DebugMessage("ArbVPAddExtraRegister: Failed to add register\n");
    return pRegister;
}

int ArbVPAddSpareRegisters(SArbVPProgram *pProgram)
{
    pProgram->pSpareTempA = ArbVPAddExtraRegister(pProgram, eRegTypeTEMP, eBindTemp, 1, 0, nullptr, nullptr);
    pProgram->pSpareTempB = ArbVPAddExtraRegister(pProgram, eRegTypeTEMP, eBindTemp, 1, 0, nullptr, nullptr);
    if (!pProgram->pSpareTempA || !pProgram->pSpareTempB)
        return 0;
    // With any option set, no position temporary is made here and the pointer stays null, so code
    // that uses it has to depend on the same condition.
    if (!pProgram->uOptions)
    {
        pProgram->pPositionTemp = ArbVPAddExtraRegister(pProgram, eRegTypeTEMP, eBindTemp, 1, 0, nullptr, nullptr);
        if (!pProgram->pPositionTemp)
            return 0;
    }
    const float afConstant[4] = {1.0f, -1.0f, 0.0f, 0.0f};
    const int nSlot = ArbVPAddConstant(pProgram, afConstant, 4);
    if (nSlot < 0)
        return 0;
    // The constant's slot becomes the binding index, which ties the register to the four values
    // just added. A negative slot means they could not be stored.
    pProgram->pConstantReg = ArbVPAddExtraRegister(pProgram, eRegTypePARAM, eBindConstant, 1, 0, &nSlot, nullptr);
    return pProgram->pConstantReg ? 1 : 0;
}

void ArbVPSetExtraInstructionDefaults(SArbVPProgram *pProgram, SArbVPInstruction *pInstruction)
{
    *pInstruction = {};
    pInstruction->nSection = pProgram->nCurrentSection;
    pInstruction->eSectionKind = pProgram->eCurrentSectionKind;
    // Clearing alone would leave every component at 0, which reads as x four times. The identity
    // order is restored for the destination and all three sources, including unused ones.
    SArbVPOperand *apOperands[] = {&pInstruction->destination, &pInstruction->aSources[0], &pInstruction->aSources[1],
                                   &pInstruction->aSources[2]};
    for (SArbVPOperand *pOperand : apOperands)
        for (int c = 0; c < 4; ++c)
            pOperand->anComponent[c] = c;
}

int ArbVPInsertPassthroughSection(SArbVPProgram *pProgram)
{
    // Position, colour and texture coordinate 0 are declared as attribute and output in turn, then
    // copied through in section 0.
    const int anInputs[] = {eBindVertexPosition, eBindVertexColor, eBindVertexTexcoord};
    const int anOutputs[] = {eBindOutputPosition, eBindOutputColor, eBindOutputTexcoord};
    SArbVPRegister *apInputs[3] = {}, *apOutputs[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        apInputs[i] = ArbVPAddExtraRegister(pProgram, eRegTypeATTRIB, anInputs[i], 1, 0, nullptr, nullptr);
        apOutputs[i] = ArbVPAddExtraRegister(pProgram, eRegTypeOUTPUT, anOutputs[i], 1, 0, nullptr, nullptr);
        if (!apInputs[i] || !apOutputs[i])
            return 0;
    }
    // Started after the registers exist but before the moves are added, because an instruction
    // takes its section at the moment it is appended.
    if (!ArbVPStartNewSection(pProgram, eSectionPassthrough, 1u << (eSectionPassthrough - 1)))
        return 0;
    for (int i = 0; i < 3; ++i)
        if (!ArbVPAddExtraInstruction(pProgram, eOpMOV, ArbVPMakeOperand(apOutputs[i]),
                                      {ArbVPMakeOperand(apInputs[i])}))
            return 0;
    return 1;
}
