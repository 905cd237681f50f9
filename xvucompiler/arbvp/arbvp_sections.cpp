// ARB front end: checks of the finished instruction list: the sections each binding is used in, the
// section sequence, and the vertex attribute slots.
#include "arbvp.h"
#include "compiler_log.h"

namespace
{
    // These two numbers follow from the order in which ArbVPProcessProgram starts its sections,
    // and must change with it.
    constexpr int kPassthroughSection = 0;
    constexpr int kUserSection = 1;

    void MarkRegister(SArbVPProgram *pProgram, const SArbVPRegister *pRegister, uint32_t uBit)
    {
        if (!pRegister)
            return;
        // All bindings of the register are marked, so reading one element of an array marks the
        // entire array.
        for (int b = 0; b < pRegister->nBindings; ++b)
            pProgram->aBindings[pRegister->nFirstBinding + b].uSectionMask |= uBit;
    }

    bool UsedIn(const SArbVPProgram *pProgram, const SArbVPRegister &r, int nSection)
    {
        // Looking at the first binding is enough because MarkRegister sets the bit on all of a
        // register's bindings together. Registers without bindings count as unused.
        return r.nBindings > 0 && (ArbVPRegBinding(pProgram, &r)->uSectionMask & (1u << nSection)) != 0;
    }

    bool UsedInUserSection(const SArbVPProgram *pProgram, int nType, int nIndex)
    {
        // Gives a useful answer only after ArbVPAssociateBindingsWithSections has filled the
        // masks. An nIndex of -1 accepts any index.
        for (int i = 0; i < pProgram->nAttribRegs; ++i)
        {
            const SArbVPRegister &r = pProgram->aAttribRegs[i];
            if (ArbVPIsBoundTo(pProgram, &r, nType, nIndex) && UsedIn(pProgram, r, kUserSection))
                return true;
        }
        return false;
    }

    void TooManyAttribs()
    {
        DebugMessage("Error: Too many attrib regs declared, ARBVP_MAX_VERTEX_ATTRIBS = %d\n", ARBVP_MAX_VERTEX_ATTRIBS);
    }
} // namespace

void ArbVPAssociateBindingsWithSections(SArbVPProgram *pProgram)
{
    // The address register of a relative read is not marked.
    for (int i = 0; i < pProgram->nInstructions; ++i)
    {
        const SArbVPInstruction &instruction = pProgram->aInstructions[i];
        // Section 1 gives bit value 2, so a binding used in sections 0 and 1 ends with mask 3. The
        // shift requires section numbers below 32.
        const uint32_t uBit = 1u << instruction.nSection;
        MarkRegister(pProgram, instruction.destination.pRegister, uBit);
        for (int k = 0; k < instruction.nSources; ++k)
            MarkRegister(pProgram, instruction.aSources[k].pRegister, uBit);
    }
}

int ArbVPValidateSectionDefinitions(const SArbVPProgram *pProgram)
{
    if (pProgram->nInstructions == 0)
        return 1;
    if (pProgram->aInstructions[0].nSection != 0)
    {
        DebugMessage("ArbVPValidateSectionDefinitions: Section numbers must start at 0\n");
        return 0;
    }
    // Neighbouring instructions may stay in one section, keeping its kind, or move to the next
    // number. Sections 0, 0, 1, 2 pass, while 0, 2 and 1, 0 fail.
    for (int i = 1; i < pProgram->nInstructions; ++i)
    {
        const SArbVPInstruction &previous = pProgram->aInstructions[i - 1], &current = pProgram->aInstructions[i];
        if (current.nSection == previous.nSection)
        {
            if (current.eSectionKind != previous.eSectionKind)
            {
                DebugMessage("ArbVPValidateSectionDefinitions: Section flags changed mid section\n");
                return 0;
            }
        }
        else if (current.nSection != previous.nSection + 1)
        {
            DebugMessage("ArbVPValidateSectionDefinitions: Section number changed incorrectly (%d -> %d) (%d)\n",
                         previous.nSection, current.nSection, i);
            return 0;
        }
    }
    return 1;
}

int ArbVPCheckAttribBindings(SArbVPProgram *pProgram)
{
    // 1. Slots only the passthrough reads are free, unless a register the user section reads has the
    // same number (vertex.attrib[0] shares slot 0 with the position).
    int anFree[ARBVP_MAX_ATTRIB_REGS];
    int nFree = 0;
    for (int i = 0; i < pProgram->nAttribRegs; ++i)
    {
        const SArbVPRegister &r = pProgram->aAttribRegs[i];
        // Candidates are read by the passthrough but not by the user section. Each register adds
        // at most one slot, so anFree cannot overflow.
        if (!UsedIn(pProgram, r, kPassthroughSection) || UsedIn(pProgram, r, kUserSection))
            continue;
        bool bShared = false;
        for (int j = 0; j < pProgram->nAttribRegs; ++j)
            bShared = bShared || (pProgram->aAttribRegs[j].nNumber == r.nNumber &&
                                  UsedIn(pProgram, pProgram->aAttribRegs[j], kUserSection));
        if (!bShared)
            anFree[nFree++] = r.nNumber;
    }

    // 2. One slot 0, and registers numbered above 7 moved into free slots, the last one first.
    if (UsedInUserSection(pProgram, eBindVertexAttrib, 0) && UsedInUserSection(pProgram, eBindVertexPosition, -1))
    {
        DebugMessage("Error: Cannot bind Attrib 0 and Position is same program\n");
        return 0;
    }
    int nUsed = 0;
    for (int i = 0; i < pProgram->nAttribRegs; ++i)
    {
        SArbVPRegister &r = pProgram->aAttribRegs[i];
        if (r.nNumber >= ARBVP_MAX_VERTEX_ATTRIBS)
        {
            if (nFree == 0)
            {
                TooManyAttribs();
                return 0;
            }
            // With free slots 0 and 3, the first register to be moved gets 3, the second 0, and a
            // third fails. The passthrough register that gave up the slot keeps its number, so the
            // two then share it, each read in its own section.
            r.nNumber = anFree[--nFree];
        }
        // Registers are counted here, not distinct slot numbers, and those read only outside the
        // user section do not count.
        nUsed += UsedIn(pProgram, r, kUserSection) ? 1 : 0;
    }

    // 3. At most 8 attributes in the user section.
    if (nUsed > ARBVP_MAX_VERTEX_ATTRIBS)
    {
        TooManyAttribs();
        return 0;
    }
    return 1;
}
