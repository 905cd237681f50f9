// ARB front end: instructions and their operands read from the parse tree into instruction records.
#include <cstdint>
#include <cstring>

#include "arbvp.h"
#include "arbvp_tree_detail.h"

namespace
{
    // A pair read by ArbVPGetOpCode, which walks the table from the top and takes the first match,
    // so the row order is free as long as a symbol appears once.
    struct SMnemonic
    {
        int nSymbol;
        int eOpcode;
    };

    // A mnemonic without a row here makes ArbVPGetOpCode return -1, and ArbVPProcessInstruction
    // then fails the whole program. A new instruction needs its row and operands in one of the
    // source forms ArbVPProcessInstruction looks for.
    const SMnemonic s_aMnemonics[] = {
        {SYMARBVP_ABS, eOpABS}, {SYMARBVP_ADD, eOpADD}, {SYMARBVP_ARL, eOpARL}, {SYMARBVP_DP3, eOpDP3},
        {SYMARBVP_DP4, eOpDP4}, {SYMARBVP_DPH, eOpDPH}, {SYMARBVP_DST, eOpDST}, {SYMARBVP_EX2, eOpEX2},
        {SYMARBVP_EXP, eOpEXP}, {SYMARBVP_FLR, eOpFLR}, {SYMARBVP_FRC, eOpFRC}, {SYMARBVP_LG2, eOpLG2},
        {SYMARBVP_LIT, eOpLIT}, {SYMARBVP_LOG, eOpLOG}, {SYMARBVP_MAD, eOpMAD}, {SYMARBVP_MAX, eOpMAX},
        {SYMARBVP_MIN, eOpMIN}, {SYMARBVP_MOV, eOpMOV}, {SYMARBVP_MUL, eOpMUL}, {SYMARBVP_POW, eOpPOW},
        {SYMARBVP_RCP, eOpRCP}, {SYMARBVP_RSQ, eOpRSQ}, {SYMARBVP_SGE, eOpSGE}, {SYMARBVP_SLT, eOpSLT},
        {SYMARBVP_SUB, eOpSUB}, {SYMARBVP_SWZ, eOpSWZ}, {SYMARBVP_XPD, eOpXPD},
    };

    // Write masks first, then swizzles, each of 1 to 4 components.
    const int s_anMaskSymbols[] = {SYMARBVP_1_WRITEMASK, SYMARBVP_2_WRITEMASK, SYMARBVP_3_WRITEMASK,
                                   SYMARBVP_4_WRITEMASK, SYMARBVP_1_SWIZZLE,   SYMARBVP_2_SWIZZLE,
                                   SYMARBVP_3_SWIZZLE,   SYMARBVP_4_SWIZZLE};

    // A leading minus of the rule whose header is given: its first entry is the optional sign, when
    // present (a sign further down belongs to a literal or an offset).
    bool HasLeadingMinus(const SParseTreeEntry *pHeader)
    {
        // The entry after the header is the first one inside the rule. Only that entry is
        // examined, and a null header or an empty rule counts as having no sign.
        const SParseTreeEntry *pFirst = pHeader ? pHeader->pNext : nullptr;
        return pFirst && pFirst->nSymbol == SYMARBVP_optionalSign && ArbVPChosenSymbol(pFirst->pChild) == SYMARBVP_DASH;
    }

    // A PARAM array element: a constant index below the array's size, or an address register and an offset.
    int ProcessArrayMember(SArbVPProgram *pProgram, SParseTreeEntry *pMember, SArbVPOperand *pOperand)
    {
        // The chosen alternative decides between the two forms. Anything other than the absolute
        // form is taken as relative, where the address register is then required.
        SParseTreeEntry *pChain = ArbVPChosenChain(pMember);
        if (!pChain)
        {
            DebugMessage("ArbVPProcessSrcReg: Failed to find SYMARBVP_progParamArrayMem, bad tree?\n");
            return 0;
        }
        const SToken *pToken = nullptr;
        if (pChain->nSymbol == SYMARBVP_progParamArrayAbs)
        {
            int nIndex = 0;
            if (!ArbVPExtractIntConstant(pChain, &nIndex, &pToken))
                return 0;
            // The caller must have set pOperand->pRegister already, because the size comes from
            // its binding count. An array of 4 bindings accepts 0 to 3, and index 4 is reported
            // with the range 0..3.
            const int nLast = pOperand->pRegister->nBindings - 1;
            if (nIndex > nLast)
            {
                DebugMessageWithLineInfo(pToken, "Error: Array index (%d) is out of range, must be from 0..%d\n",
                                         nIndex, nLast);
                return 0;
            }
            // The index is kept relative to the array's first register; it is not an absolute
            // constant number.
            pOperand->nArrayOffset = nIndex;
            return 1;
        }
        SParseTreeEntry *pAddress = ARBVP_REQUIRE(pChain, SYMARBVP_addrReg);
        SArbVPRegister *pAddressRegister = pAddress ? ArbVPProcessEstablishedName(pProgram, pAddress) : nullptr;
        if (!pAddressRegister)
            return 0;
        // A relative operand carries the address register beside the array register. Component 0
        // is x in the xyzw numbering used throughout.
        pOperand->bRelative = 1;
        pOperand->pAddressRegister = pAddressRegister;
        pOperand->nAddressComponent = 0;
        // The offset is optional. Without one, nArrayOffset keeps the value the operand came in
        // with.
        SParseTreeEntry *pOffset = ArbVPFind(pChain, SYMARBVP_addrRegRelOffset);
        if (pOffset)
        {
            int nOffset = 0;
            const bool bMinus = ArbVPChosenSymbol(pOffset) == SYMARBVP_DASH;
            const char *pszSign = bMinus ? "-" : "";
            if (!ArbVPExtractIntConstant(pOffset, &nOffset, &pToken, pszSign))
                return 0;
            const int64_t nSigned = bMinus ? -int64_t(nOffset) : int64_t(nOffset);
            // The constant the offset reaches from the array's first register, in 64 bits: an offset that leaves
            // the constant file is refused as written (with its minus sign), never wrapped.
            const int64_t nIndex = int64_t(pOperand->pRegister->nNumber) + nSigned;
            // With the array's first register at constant 10, an offset of -12 reaches -2 and is
            // refused, while -3 reaches 7 and passes. The value of the address register is known
            // only at run time, so this tests the constant part alone, and against the whole
            // constant file, not the array's own size.
            if (nIndex < 0 || nIndex >= ARBVP_MAX_CONSTANTS)
            {
                DebugMessageWithLineInfo(pToken, "Error: Integer constant out of range (%s%s)\n", pszSign,
                                         pToken->pszText);
                return 0;
            }
            // The signed offset is stored, not nIndex, so the array's start must still be added by
            // whoever uses it. The range test above keeps the value small enough for the narrowing
            // to int.
            pOperand->nArrayOffset = int(nSigned);
        }
        return 1;
    }

    // The register of a srcReg rule, given its header.
    int ProcessSourceRegister(SArbVPProgram *pProgram, SParseTreeEntry *pSource, SArbVPOperand *pOperand)
    {
        // Two levels are needed: pChosen selects the case below, while pChain, one level up, is
        // what a new register is described with and where the array member is searched for.
        SParseTreeEntry *pChain = ArbVPChosenChain(pSource);
        SParseTreeEntry *pChosen = ArbVPChosenChain(pChain);
        if (!pChain || !pChosen)
        {
            DebugMessage("ArbVPProcessSrcReg: Failed to find the register, bad tree?\n");
            return 0;
        }
        // Sized for the largest binding list because ArbVProcessParamItem fills the array and
        // reports its count, even though a source operand accepts just one binding.
        SArbVPBinding aBindings[ARBVP_MAX_BINDINGS];
        int nBindings = 0;
        switch (pChosen->nSymbol)
        {
            // Both cases refer to a register by name, so it is looked up and no new register is
            // described.
            case SYMARBVP_establishedName:
            case SYMARBVP_progParamSingle:
                pOperand->pRegister = ArbVPProcessEstablishedName(pProgram, pChosen);
                return pOperand->pRegister ? 1 : 0;
            // An attribute used directly in an instruction has no declared name, so a register
            // with a single binding is described for it on the spot.
            case SYMARBVP_vtxAttribBinding:
                if (!ArbVPProcessVtxAttribBinding(pChosen, &aBindings[0]))
                    return 0;
                pOperand->pRegister = ArbVPAddRegisterDesc(pProgram, eRegTypeATTRIB, pChain, aBindings, 1, 0, 1);
                return pOperand->pRegister ? 1 : 0;
            case SYMARBVP_paramSingleItemUse:
                if (!ArbVProcessParamItem(pProgram, pChosen, aBindings, &nBindings))
                    return 0;
                // An operand reads one register, so an item that expands to none or to several
                // bindings cannot be used here.
                if (nBindings != 1)
                {
                    DebugMessage("ArbVPProcessSrcReg: Single item gave %d bindings, bad tree?\n", nBindings);
                    return 0;
                }
                pOperand->pRegister = ArbVPAddRegisterDesc(pProgram, eRegTypePARAM, pChain, aBindings, 1, 0, 1);
                return pOperand->pRegister ? 1 : 0;
            case SYMARBVP_progParamArray:
            {
                // The register is stored before ProcessArrayMember runs, since that function takes
                // the array's size and first constant number from it.
                SParseTreeEntry *pMember = ARBVP_REQUIRE(pChain, SYMARBVP_progParamArrayMem);
                pOperand->pRegister = pMember ? ArbVPProcessEstablishedName(pProgram, pChosen) : nullptr;
                return pOperand->pRegister ? ProcessArrayMember(pProgram, pMember, pOperand) : 0;
            }
            default: DebugMessage("ArbVPProcessSrcReg: Unknown source register, bad tree?\n"); return 0;
        }
    }
} // namespace

int ArbVPGetRegComponent(char cComponent)
{
    // The zero character is excluded first because strchr also finds the terminator, which would
    // otherwise pass as component 4.
    const char *pc = cComponent ? strchr("xyzw", cComponent) : nullptr;
    if (!pc)
    {
        DebugMessage("ArbVPGetRegComponent: Invalid reg component %c, parser should not allow us to get here, bad "
                     "tree?\n",
                     cComponent);
        return -1;
    }
    return int(pc - "xyzw");
}

int ArbVPGetOpCode(SParseTreeEntry *pEntry)
{
    // The mnemonic is the rule's first symbol, or the token below an operation group (VECTORop ...).
    const SParseTreeEntry *pFirst = pEntry ? pEntry->pNext : nullptr;
    // Three cases: a first entry with a child is an operation group, so the symbol chosen below it
    // counts; a first entry without a child is the mnemonic itself; and with no first entry -1
    // stands for no symbol.
    const int nSymbol = pFirst && pFirst->pChild ? ArbVPChosenSymbol(pFirst->pChild) : pFirst ? pFirst->nSymbol : -1;
    for (const SMnemonic &m : s_aMnemonics)
        if (m.nSymbol == nSymbol)
            return m.eOpcode;
    DebugMessage("ArbVPGetOpCode: Unknown instruction, bad tree?\n");
    return -1;
}

int ArbVPProcessSwizzleWriteMask(SParseTreeEntry *pEntry, SArbVPOperand *pOperand)
{
    // The identity order is set before any suffix is looked for. An operand without a suffix
    // therefore ends with components 0, 1, 2, 3 and nComponents 0, which keeps it distinct from a
    // written .xyzw with its count of 4.
    pOperand->nComponents = 0;
    for (int c = 0; c < 4; ++c)
        pOperand->anComponent[c] = c;
    // The first kind of suffix found is the one used, and the function returns from inside the
    // loop. The caller has to pass a node that holds just its own operand's suffix.
    for (int nSymbol : s_anMaskSymbols)
    {
        SParseTreeEntry *pSuffix = ArbVPFind(pEntry, nSymbol);
        if (!pSuffix)
            continue;
        const char *pszText = pSuffix->pToken ? pSuffix->pToken->pszText : nullptr;
        const char *pcDot = pszText ? strchr(pszText, '.') : nullptr;
        // The letters after the dot must number 1 to 4, which also keeps the writes into
        // anComponent within its four entries.
        if (!pcDot || !pcDot[1] || strlen(pcDot + 1) > 4)
        {
            DebugMessage("ArbVPProcessSwizzleWriteMask: Badly formed swizzle, bad tree?\n");
            return 0;
        }
        for (const char *pc = pcDot + 1; *pc; ++pc)
        {
            const int nComponent = ArbVPGetRegComponent(*pc);
            if (nComponent < 0)
                return 0;
            // Entries beyond the written letters keep their identity values: .xz gives components
            // 0, 2, 2, 3 with nComponents 2. A single letter is not spread either, so .w gives 3,
            // 1, 2, 3 with nComponents 1, and readers need the count to tell what was written.
            pOperand->anComponent[pOperand->nComponents++] = nComponent;
        }
        return 1;
    }
    return 1;
}

int ArbVPProcessExtendedSwizzle(SParseTreeEntry *pEntry, SArbVPOperand *pOperand)
{
    SParseTreeEntry *apComponents[4] = {};
    // The call with a null array only counts. The second call may fill apComponents because
    // exactly 4 instances are known to exist by then.
    if (!pEntry || ParseTreeExtractSyntaxSymbolInstances(pEntry, SYMARBVP_extSwizComp, nullptr) != 4)
    {
        DebugMessage("ArbVPProcessExtendedSwizzle: Did not find 4 components, bad tree?\n");
        return 0;
    }
    ParseTreeExtractSyntaxSymbolInstances(pEntry, SYMARBVP_extSwizComp, apComponents);
    for (int i = 0; i < 4; ++i)
    {
        const bool bMinus = HasLeadingMinus(apComponents[i]);
        SParseTreeEntry *pSelector = ArbVPFind(apComponents[i], SYMARBVP_extSwizSel);
        // Selector codes: 0 to 3 are x to w, 4 is zero, 5 is one, 6 is minus one and 7 to 10 are
        // minus x to minus w. The operand x,-y,0,-1 becomes 0, 8, 4, 6. A minus before 0 changes
        // nothing. Code that reads anComponent of a SWZ source must therefore expect values above
        // 3.
        int nSelector = -1;
        switch (ArbVPChosenSymbol(pSelector))
        {
            case SYMARBVP_INTCONSTANT_0: nSelector = 4; break;
            case SYMARBVP_INTCONSTANT_1: nSelector = bMinus ? 6 : 5; break;
            case SYMARBVP_EXTSWIZ_X: nSelector = bMinus ? 7 : 0; break;
            case SYMARBVP_EXTSWIZ_Y: nSelector = bMinus ? 8 : 1; break;
            case SYMARBVP_EXTSWIZ_Z: nSelector = bMinus ? 9 : 2; break;
            case SYMARBVP_EXTSWIZ_W: nSelector = bMinus ? 10 : 3; break;
            default: DebugMessage("ArbVPProcessExtendedSwizzle: Unknown selector, bad tree?\n"); return 0;
        }
        pOperand->anComponent[i] = nSelector;
    }
    pOperand->nComponents = 4;
    return 1;
}

int ArbVPProcessDestinationReg(SArbVPProgram *pProgram, SParseTreeEntry *pEntry, SArbVPOperand *pOperand)
{
    // ARL writes the named address register; the others a temporary or a result.
    SParseTreeEntry *pAddress = ArbVPFind(pEntry, SYMARBVP_scalarSrcRegARL);
    // The suffix is searched for below the address register's own node, so that the source's
    // suffix is not taken for the destination's. This path returns before the result.position
    // test, which concerns outputs only.
    if (pAddress)
    {
        SParseTreeEntry *pName = ARBVP_REQUIRE(pAddress, SYMARBVP_addrReg);
        pOperand->pRegister = pName ? ArbVPProcessEstablishedName(pProgram, pName) : nullptr;
        return pOperand->pRegister && ArbVPProcessSwizzleWriteMask(pAddress, pOperand);
    }
    SParseTreeEntry *pMasked = ARBVP_REQUIRE(pEntry, SYMARBVP_maskedDstReg);
    SParseTreeEntry *pChain = pMasked ? ArbVPChosenChain(ARBVP_REQUIRE(pMasked, SYMARBVP_dstReg)) : nullptr;
    SParseTreeEntry *pChosen = ArbVPChosenChain(pChain);
    if (!pChosen)
    {
        DebugMessage("ArbVPProcessDestinationReg: Failed to find the register, bad tree?\n");
        return 0;
    }
    // A result written directly gets a new output register with one binding. Otherwise the name
    // must already stand for a register, whose kind may be a temporary or an output.
    if (pChosen->nSymbol == SYMARBVP_resultBinding)
    {
        SArbVPBinding binding = {};
        if (!ArbVPProcessResultBinding(pChosen, &binding))
            return 0;
        pOperand->pRegister = ArbVPAddRegisterDesc(pProgram, eRegTypeOUTPUT, pChain, &binding, 1, 0, 1);
    }
    else
        pOperand->pRegister = ArbVPProcessEstablishedName(pProgram, pChosen);
    if (!pOperand->pRegister || !ArbVPProcessSwizzleWriteMask(pMasked, pOperand))
        return 0;
    // Tested on the resolved register, so a declared name bound to the position is refused just
    // like result.position written directly. ArbVPProcessProgram has the position code inserted
    // itself under this option.
    if ((pProgram->uOptions & kArbVPOptionPositionInvariant) && pOperand->pRegister->eKind == eRegTypeOUTPUT &&
        ArbVPIsBoundTo(pProgram, pOperand->pRegister, eBindOutputPosition))
    {
        DebugMessage("Error: Cannot write to result.position when program option 'TSL_position_invariant' has been "
                     "specified\n");
        return 0;
    }
    return 1;
}

int ArbVPProcessSrcReg(SArbVPProgram *pProgram, SParseTreeEntry *pEntry, SArbVPOperand *pOperand)
{
    // scalarSrcReg and swizzleSrcReg: sign, register, suffix; SWZ's plain srcReg has neither.
    pOperand->bNegate = HasLeadingMinus(pEntry) ? 1 : 0;
    // The sign and the suffix belong to pEntry while the register sits in the srcReg below it, so
    // both nodes are needed. For SWZ the two are the same node, no suffix is found, and the
    // identity order stays until ArbVPProcessExtendedSwizzle replaces it.
    SParseTreeEntry *pSource = pEntry->nSymbol == SYMARBVP_srcReg ? pEntry : ARBVP_REQUIRE(pEntry, SYMARBVP_srcReg);
    return pSource && ProcessSourceRegister(pProgram, pSource, pOperand) &&
           ArbVPProcessSwizzleWriteMask(pEntry, pOperand);
}

int ArbVPProcessInstruction(SArbVPProgram *pProgram, SParseTreeEntry *pEntry)
{
    // Tested before the slot is taken, so nInstructions never passes the limit here.
    if (pProgram->nInstructions >= g_ArbVPLimits.nMaxInstructions)
    {
        DebugMessage("Error: Too many instructions, ARBVP_MAX_INSTRUCTIONS = %d\n", g_ArbVPLimits.nMaxInstructions);
        return 0;
    }
    // Counted from here on, whether or not the steps succeed.
    SArbVPInstruction *pInstruction = &pProgram->aInstructions[pProgram->nInstructions++];
    // Must come before the operands are read, since it clears the record and stamps it with the
    // current section.
    ArbVPSetExtraInstructionDefaults(pProgram, pInstruction);
    SParseTreeEntry *pChain = ArbVPChosenChain(pEntry);
    if (!pChain)
    {
        DebugMessage("ArbVPProcessInstruction: Failed to find the instruction, bad tree?\n");
        return 0;
    }
    if (!ArbVPProcessDestinationReg(pProgram, pChain, &pInstruction->destination))
        return 0;

    // Sources in order: scalar, else swizzled, else SWZ's plain one.
    const int anSourceSymbols[] = {SYMARBVP_scalarSrcReg, SYMARBVP_swizzleSrcReg, SYMARBVP_srcReg};
    SParseTreeEntry *apSources[3] = {};
    int nSources = 0;
    for (int nSymbol : anSourceSymbols)
    {
        nSources = ParseTreeExtractSyntaxSymbolInstances(pChain, nSymbol, nullptr);
        // Counted before extraction, because apSources has room for three entries.
        if (nSources > 3)
        {
            DebugMessage("ArbVPProcessInstruction: Too many sources, bad tree?\n");
            return 0;
        }
        if (nSources)
        {
            ParseTreeExtractSyntaxSymbolInstances(pChain, nSymbol, apSources);
            break;
        }
    }
    for (int i = 0; i < nSources; ++i)
        if (!ArbVPProcessSrcReg(pProgram, apSources[i], &pInstruction->aSources[i]))
            return 0;
    pInstruction->nSources = nSources;

    const int eOpcode = ArbVPGetOpCode(pChain);
    // This must follow ArbVPProcessSrcReg, which has just written the identity order into the same
    // source and would otherwise overwrite the extended selectors.
    if (eOpcode == eOpSWZ && (nSources != 1 || !ArbVPProcessExtendedSwizzle(ArbVPFind(pChain, SYMARBVP_extendedSwizzle),
                                                                            &pInstruction->aSources[0])))
        return 0;
    // An unknown opcode is stored as -1 and reported to the caller as failure.
    pInstruction->eOpcode = eOpcode;
    return eOpcode >= 0;
}
