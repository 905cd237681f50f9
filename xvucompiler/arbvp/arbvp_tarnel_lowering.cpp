// Lowering: the bindings the target cannot serve, the native sequences of the instructions the XVU
// processor lacks, and the moves that keep each native instruction to one attribute and one constant.
#include <cassert>

#include "arbvp_code_detail.h"
#include "arbvp_tarnel.h"
#include "compiler_log.h"

namespace
{
    // Rewrites the program's ARB instructions into a list the processor can run.
    // ArbVPTarnelDecodeToTarnelNative counts the native instructions, checks the bindings, lowers
    // each instruction in order into a list of exactly that size, and then has
    // ArbVPTarnelResolveResourceClashes build a second list with extra moves. The sequences and
    // the moves share two spare temporaries, so the moves must avoid the one a sequence is using.
    // Sections are marked on the bindings last, when the final set of registers is known. The
    // program record owns the current native list throughout.
    constexpr int kMaxMovedSources = 2;

    // A native instruction of the ARB instruction's section.
    SArbVPInstruction Native(const SArbVPInstruction &from, int eOpcode, const SArbVPOperand &destination,
                             std::initializer_list<SArbVPOperand> sources)
    {
        // Zeroing leaves the registers of unused sources null, which MarkNativeSections relies on
        // when it collects them. An instruction has room for three sources, so the list must not
        // be longer.
        SArbVPInstruction native = {};
        native.eOpcode = eOpcode;
        native.destination = destination;
        for (const SArbVPOperand &source : sources)
            native.aSources[native.nSources++] = source;
        // The section is carried over because code generation opens and closes sections by this
        // number; a helper instruction with another number would split its sequence.
        native.nSection = from.nSection;
        native.eSectionKind = from.eSectionKind;
        return native;
    }

    // The sign is toggled, not set, so a source that is already negated becomes positive.
    SArbVPOperand Negated(SArbVPOperand operand)
    {
        operand.bNegate = !operand.bNegate;
        return operand;
    }

    // The source read through (p, q, r, w), composed with its own swizzle.
    SArbVPOperand ReadThrough(SArbVPOperand operand, int p, int q, int r)
    {
        // c points into the operand that is overwritten below, so the new selection is worked out
        // completely in anNew before it is stored.
        const int *c = operand.anComponent;
        const int anOwn[4] = {c[0], c[1], c[2], c[3]};
        int anNew[4] = {p, q, r, 3};
        // A one-component source reads the same component everywhere, so p, q and r make no
        // difference to the first three positions.
        if (operand.nComponents == 1)
            anNew[0] = anNew[1] = anNew[2] = anOwn[0], anNew[3] = 0;
        else if (operand.nComponents != 0)
            anNew[0] = anOwn[p], anNew[1] = anOwn[q], anNew[2] = anOwn[r], anNew[3] = anOwn[3];
        for (int i = 0; i < 4; ++i)
            operand.anComponent[i] = anNew[i];
        operand.nComponents = 4;
        return operand;
    }

    // The fourth component the source's swizzle selects (w without one), as a one-component read.
    SArbVPOperand FourthComponent(SArbVPOperand operand)
    {
        // The selection follows the swizzle: a source written wzyx yields x here, and a
        // one-component source yields that component.
        const int nComponent = operand.nComponents == 0   ? 3
                               : operand.nComponents == 1 ? operand.anComponent[0]
                                                          : operand.anComponent[3];
        operand.nComponents = 1;
        operand.anComponent[0] = nComponent;
        return operand;
    }

    bool WritesColour(const SArbVPProgram *pProgram, const SArbVPInstruction &instruction)
    {
        return ArbVPWritesBinding(pProgram, instruction, eBindOutputColor);
    }

    // Instructions whose result components are not each made from the same source components: a colour
    // output, which the processor holds as (b, g, r, a), gets them through a move.
    bool NeedsColourMove(const SArbVPProgram *pProgram, const SArbVPInstruction &instruction)
    {
        // Code generation exchanges x and z in the sources of a colour write, which is right only
        // where each result component comes from the matching source component. These four do not
        // work that way, while the mov that follows them does.
        const int e = instruction.eOpcode;
        return (e == eOpDST || e == eOpLIT || e == eOpEXP || e == eOpLOG) && WritesColour(pProgram, instruction);
    }

    // Must agree with Lower for each opcode, because the list is allocated from this count and
    // Lower appends without checking for room.
    int NativeCount(const SArbVPProgram *pProgram, const SArbVPInstruction &instruction)
    {
        switch (instruction.eOpcode)
        {
            case eOpPOW: return 3;
            case eOpXPD:
            case eOpDPH:
            case eOpFLR: return 2;
            default: return NeedsColourMove(pProgram, instruction) ? 2 : 1;
        }
    }

    // SWZ d, s, selectors as mad d, s', K1, K2 with K1 and K2 read from the constant (1, -1, 0, 0).
    SArbVPInstruction Swizzle(const SArbVPProgram *pProgram, const SArbVPInstruction &from)
    {
        SArbVPOperand source = from.aSources[0];
        char acScale[5] = {}, acOffset[5] = {};
        for (int i = 0; i < 4; ++i)
        {
            // Selectors 0 to 3 read a component, 4 gives 0, 5 gives 1, 6 gives -1, and 7 upwards
            // read component selector - 7 negated. Selectors (8, 5, 4, 2) yield scale yzzx and
            // offset zxzz, so the result is (-y, 1, 0, z).
            const int nSelector = source.anComponent[i];
            const bool bComponent = nSelector <= 3 || nSelector >= 7;
            // For the fixed values the scale is 0, so the component read does not count; i is
            // merely a valid index to put there.
            source.anComponent[i] = nSelector <= 3 ? nSelector : nSelector >= 7 ? nSelector - 7 : i;
            acScale[i] = bComponent ? (nSelector >= 7 ? 'y' : 'x') : 'z';
            acOffset[i] = nSelector == 5 ? 'x' : nSelector == 6 ? 'y' : 'z';
        }
        source.nComponents = 4;
        // Both constant reads name the same register element and so do not clash with each other.
        // If the source is a different PARAM, each of them clashes with it and both are moved to
        // temporaries later.
        return Native(from, eOpMAD, from.destination,
                      {source, ArbVPMakeOperand(pProgram->pConstantReg, acScale),
                       ArbVPMakeOperand(pProgram->pConstantReg, acOffset)});
    }

    // Appends the native sequence of one ARB instruction.
    void Lower(const SArbVPProgram *pProgram, const SArbVPInstruction &from, SArbVPInstruction *pOut, int *pnOut)
    {
        SArbVPRegister *pA = pProgram->pSpareTempA, *pB = pProgram->pSpareTempB;
        // The operands are taken as copies. In the sequences below d is written only by the last
        // instruction, so a destination that is also a source keeps its old value until the final
        // read.
        const SArbVPOperand a = from.aSources[0], b = from.aSources[1], d = from.destination;
        const SArbVPOperand tempA = ArbVPMakeOperand(pA), tempAx = ArbVPMakeOperand(pA, "x");
        auto add = [&](const SArbVPInstruction &native) { pOut[(*pnOut)++] = native; };
        switch (from.eOpcode)
        {
            // Computes a to the power b as 2 to the power (b * log2 a): for a = 8 and b = 2 the
            // steps give 3, 6 and 64. Only x of the spare temporary is used.
            case eOpPOW:
                add(Native(from, eOpLG2, tempAx, {a}));
                add(Native(from, eOpMUL, tempAx, {b, tempAx}));
                add(Native(from, eOpEX2, d, {tempAx}));
                return;
            // The cross product is a.yzx * b.zxy - a.zxy * b.yzx. The second product is formed
            // first and enters the mad negated; for a = (1, 0, 0) and b = (0, 1, 0) it is zero and
            // the mad gives (0, 0, 1).
            case eOpXPD:
                add(Native(from, eOpMUL, tempA, {ReadThrough(a, 2, 0, 1), ReadThrough(b, 1, 2, 0)}));
                add(Native(from, eOpMAD, d, {ReadThrough(a, 1, 2, 0), ReadThrough(b, 2, 0, 1), Negated(tempA)}));
                return;
            // The three-component dot product leaves out the last term, which is b's fourth
            // selected component because a's counts as 1.
            case eOpDPH:
                add(Native(from, eOpDP3, tempA, {a, b}));
                add(Native(from, eOpADD, d, {tempA, FourthComponent(b)}));
                return;
            // Subtracting the fraction rounds down for negative values too: -1.25 has the fraction
            // 0.75, and the result is -2.
            case eOpFLR:
                add(Native(from, eOpFRC, tempA, {a}));
                add(Native(from, eOpADD, d, {a, Negated(tempA)}));
                return;
            case eOpABS: add(Native(from, eOpMAX, d, {a, Negated(a)})); return;
            case eOpSUB: add(Native(from, eOpADD, d, {a, Negated(b)})); return;
            case eOpSWZ: add(Swizzle(pProgram, from)); return;
            default: break;
        }
        // The result goes to spare B so that spare A stays free for a clashing source of the same
        // instruction, and the mov then writes the colour.
        if (NeedsColourMove(pProgram, from))
        {
            SArbVPInstruction native = from;
            native.destination = ArbVPMakeOperand(pB);
            add(native);
            add(Native(from, eOpMOV, d, {ArbVPMakeOperand(pB)}));
            return;
        }
        add(from);
    }

    // Bindings of the registers the program declared or used that the target cannot serve.
    bool CheckBindings(const SArbVPProgram *pProgram)
    {
        // A refusal does not stop the checks, so one run reports each unsupported binding it
        // meets.
        bool bOk = true;
        auto refuse = [&](const char *pszFormat, int nType)
        {
            DebugMessage(pszFormat, RegBindingDescriptionTable[nType]);
            bOk = false;
        };
        const char *pszUnsupported = "Error: Binding to %s is not supported in this implementation\n";
        const char *pszBackFace = "Error: Cannot specify a back face for %s in this implementation\n";
        for (int i = 0; i < pProgram->nAttribRegs; ++i)
        {
            const SArbVPRegister &r = pProgram->aAttribRegs[i];
            // Only the first binding of an attribute is looked at. Registers the compiler added
            // itself are exempt here and in the two loops below.
            const int nType = r.nBindings ? ArbVPRegBinding(pProgram, &r)->nType : eBindNone;
            if (!r.bAddedByCompiler &&
                (nType == eBindVertexFogcoord || nType == eBindVertexWeight || nType == eBindVertexMatrixIndex))
                refuse("Error: Binding %s is not supported in this implementation\n", nType);
        }
        for (int i = 0; i < pProgram->nParamRegs; ++i)
        {
            const SArbVPRegister &r = pProgram->aParamRegs[i];
            // A PARAM can be an array with a binding per element, so each one is checked and may
            // produce its own message.
            for (int k = 0; k < r.nBindings && !r.bAddedByCompiler; ++k)
            {
                const SArbVPBinding &x = pProgram->aBindings[r.nFirstBinding + k];
                // The range tests here and below depend on the order of the binding types: related
                // types must stay adjacent, or the ranges take in the wrong ones.
                const bool bMaterial = x.nType >= eBindMaterialAmbient && x.nType < eBindMaterialAmbient + 5;
                const bool bLightprod = x.nType >= eBindLightprodAmbient && x.nType < eBindTexgenEye;
                const bool bPalette = x.nType >= eBindMatrixPaletteRow0 && x.nType < eBindMatrixProgramRow0;
                // The face is kept in different places: nIndex for materials and the scene colour,
                // but nSubIndex for light products. The value 1 is the back face.
                if (((bMaterial || x.nType == eBindLightmodelSceneColor) && x.nIndex == 1) ||
                    (bLightprod && x.nSubIndex == 1))
                    refuse(pszBackFace, x.nType);
                else if (x.nType == eBindTexgenEye || x.nType == eBindTexgenObject ||
                         (x.nType >= eBindClipplane && x.nType <= eBindPointAttenuation) || bPalette)
                    refuse(pszUnsupported, x.nType);
            }
        }
        for (int i = 0; i < pProgram->nOutputRegs; ++i)
        {
            const SArbVPRegister &r = pProgram->aOutputRegs[i];
            const SArbVPBinding *pBinding = r.nBindings ? ArbVPRegBinding(pProgram, &r) : nullptr;
            if (r.bAddedByCompiler || !pBinding)
                continue;
            // For an output colour nIndex is the face; the colour's own number is in nSubIndex and
            // plays no part here.
            if (pBinding->nType == eBindOutputColor && pBinding->nIndex == 1)
                refuse(pszBackFace, pBinding->nType);
            else if (pBinding->nType == eBindOutputPointsize || pBinding->nType == eBindOutputClip)
                refuse(pszUnsupported, pBinding->nType);
        }
        return bOk;
    }

    // Two reads that one native instruction cannot make together: two attributes, or two constants,
    // that differ in register, element or addressing.
    bool Clash(const SArbVPOperand &a, const SArbVPOperand &b)
    {
        // Two reads of the same element do not clash even if their swizzles or signs differ, since
        // these are not compared. c[3] and c[A0 + 3] do clash, although number and offset are
        // equal, because one of them is relative.
        const int eKind = a.pRegister->eKind;
        return eKind == b.pRegister->eKind && (eKind == eRegTypeATTRIB || eKind == eRegTypePARAM) &&
               (a.pRegister->nNumber != b.pRegister->nNumber || a.nArrayOffset != b.nArrayOffset ||
                a.bRelative != b.bRelative);
    }

    // Marks the bindings of the registers the native code uses with their sections; the native code
    // reads registers the ARB instructions did not (the constant of SWZ, the spare temporaries).
    void MarkNativeSections(SArbVPProgram *pProgram)
    {
        for (int i = 0; i < pProgram->nNativeInstructions; ++i)
        {
            const SArbVPInstruction &native = pProgram->pNativeInstructions[i];
            const SArbVPRegister *apRegisters[] = {native.destination.pRegister, native.aSources[0].pRegister,
                                                   native.aSources[1].pRegister, native.aSources[2].pRegister};
            // Entry 0 is the destination, hence the bound includes nSources. Bits are only added,
            // so an instruction in section 2 sets 4 and leaves earlier marks alone.
            for (int k = 0; k <= native.nSources; ++k)
                for (int b = 0; apRegisters[k] && b < apRegisters[k]->nBindings; ++b)
                    pProgram->aBindings[apRegisters[k]->nFirstBinding + b].uSectionMask |= 1u << native.nSection;
        }
    }
} // namespace

int ArbVPTarnelDecodeToTarnelNative(SArbVPProgram *pProgram)
{
    // 1. The size of the native list, 2. the bindings, 3. the list.
    int nNative = 0;
    for (int i = 0; i < pProgram->nInstructions; ++i)
        nNative += NativeCount(pProgram, pProgram->aInstructions[i]);
    // Comes before the allocation, so a refused program leaves the record's native list as it was.
    if (!CheckBindings(pProgram))
        return 0;
    SArbVPInstruction *pNative =
        static_cast<SArbVPInstruction *>(XVU_ALLOC(sizeof(SArbVPInstruction) * size_t(nNative > 0 ? nNative : 1)));
    if (!pNative)
    {
        DebugMessage("ArbVPTarnelDecodeToTarnelNative: Failed to allocate memory for native instructions!\n");
        return 0;
    }
    // The record may hold a list already; it is released only once its replacement exists. From
    // here the record owns the new list, so the failing return below has nothing to free.
    XVU_FREE(pProgram->pNativeInstructions);
    pProgram->pNativeInstructions = pNative;
    pProgram->nNativeInstructions = 0;

    // 4. Each instruction in order, 5. the reads that clash.
    for (int i = 0; i < pProgram->nInstructions; ++i)
        Lower(pProgram, pProgram->aInstructions[i], pNative, &pProgram->nNativeInstructions);
    // Catches a NativeCount that no longer matches what Lower appends.
    assert(pProgram->nNativeInstructions == nNative);
    if (!ArbVPTarnelResolveResourceClashes(pProgram))
        return 0;
    // Has to follow the clash resolution, because the moves added there bring in spare temporaries
    // whose sections must be marked as well.
    MarkNativeSections(pProgram);
    return 1;
}

int ArbVPTarnelResolveResourceClashes(SArbVPProgram *pProgram)
{
    // The worst case is two moves in front of each instruction, so ten native instructions need
    // room for thirty.
    const int nCapacity = (1 + kMaxMovedSources) * pProgram->nNativeInstructions;
    SArbVPInstruction *pResolved =
        static_cast<SArbVPInstruction *>(XVU_ALLOC(sizeof(SArbVPInstruction) * size_t(nCapacity > 0 ? nCapacity : 1)));
    if (!pResolved)
    {
        DebugMessage("ArbVPTarnelDecodeToTarnelNative: Failed to allocate memory for native instructions!\n");
        return 0;
    }
    int nResolved = 0;
    SArbVPRegister *pA = pProgram->pSpareTempA, *pB = pProgram->pSpareTempB;
    for (int i = 0; i < pProgram->nNativeInstructions; ++i)
    {
        SArbVPInstruction native = pProgram->pNativeInstructions[i];
        // The later source of each clashing pair moves.
        bool abMoved[3] = {};
        int nMoved = 0;
        bool bReadsA = false;
        for (int k = 0; k < native.nSources; ++k)
        {
            // Reading spare A shows that the instruction belongs to a sequence whose intermediate
            // value is held there. The answer is complete only after the last source, so the
            // temporaries are chosen after this loop.
            bReadsA = bReadsA || native.aSources[k].pRegister == pA;
            // Each source is compared with the ones before it, so the first source stays in place.
            // With three different constants the second and the third are marked.
            for (int j = 0; j < k && !abMoved[k]; ++j)
                abMoved[k] = Clash(native.aSources[j], native.aSources[k]);
            nMoved += abMoved[k] ? 1 : 0;
        }
        const char *pszError = nullptr;
        if (nMoved > kMaxMovedSources)
            pszError = "ArbVPTarnelResolveResourceClashes: Cannot resolve more than 2 clashes, should not be possible "
                       "anyway!\n";
        else if (bReadsA && nMoved > 1)
            pszError = "ArbVPTarnelResolveResourceClashes: Cannot have more than 1 clash for an already macroised "
                       "instruction\n";
        if (pszError)
        {
            DebugMessage("%s", pszError);
            XVU_FREE(pResolved);
            return 0;
        }
        // mov T, source before the instruction, which then reads T.
        SArbVPRegister *apTemps[] = {bReadsA ? pB : pA, pB};
        int nTemp = 0;
        for (int k = 0; k < native.nSources; ++k)
            if (abMoved[k])
            {
                SArbVPRegister *pTemp = apTemps[nTemp++];
                // The move applies the source's swizzle and sign, so the instruction afterwards
                // reads the temporary plainly. For example, mad d, c0, c1, c2 becomes mov A, c1,
                // then mov B, c2, then mad d, c0, A, B.
                pResolved[nResolved++] = Native(native, eOpMOV, ArbVPMakeOperand(pTemp), {native.aSources[k]});
                native.aSources[k] = ArbVPMakeOperand(pTemp);
            }
        pResolved[nResolved++] = native;
    }
    // The old list is given up only after the new one is complete; the failing returns above leave
    // the record with the list it had.
    XVU_FREE(pProgram->pNativeInstructions);
    pProgram->pNativeInstructions = pResolved;
    pProgram->nNativeInstructions = nResolved;
    return 1;
}
