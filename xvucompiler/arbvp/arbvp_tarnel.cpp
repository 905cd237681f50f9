// The compile from a parse context to the code files: target limits, program record, lowering, the
// binding list, the code flags, and the back half's listing built through its function interface.
#include "arbvp_tarnel.h"

#include <cassert>
#include <cstdint>
#include <cstdio>

#include "compiler_driver.h"
#include "compiler_log.h"
#include "xvu_back_half.h"

// Drives one compile and hands its result to the back half. ArbVPGenerateTarnelProgram creates the
// program record, has it lowered, flattens the bindings of its registers into records, and passes
// both to ArbVPTarnelGenXVUOptimizerCode. That function walks the native list, opens and closes
// sections as the section number changes, and turns each operand into a back-half register before
// the listing is written out. The order matters: binding records carry section masks that lowering
// completes, and a destination operand must be translated before its sources. This table is
// indexed by opcode, so its order must match the opcode values.
const char *const OpCodeNameTable[kArbVPOpcodes] = {"abs - not supported",
                                                    "add",
                                                    "amv",
                                                    "dp3",
                                                    "dp4",
                                                    "dph - not supported",
                                                    "dst",
                                                    "exp",
                                                    "expp",
                                                    "flr - not supported",
                                                    "frc",
                                                    "log",
                                                    "lit",
                                                    "logp",
                                                    "mad",
                                                    "max",
                                                    "min",
                                                    "mov",
                                                    "mul",
                                                    "pow - not supported",
                                                    "rcp",
                                                    "rsq",
                                                    "sge",
                                                    "slt",
                                                    "sub",
                                                    "swz - not supported",
                                                    "xpd - not supported"};

// Indexed directly by binding type, so an entry's position is its meaning: adding a binding type
// means inserting its text at the same place here. The lowering's refusal messages take their text
// from this table.
const char *const RegBindingDescriptionTable[kArbVPBindingDescriptions] = {
    "",
    "Temp",
    "Vertex Attrib",
    "Vertex Position",
    "Vertex Normal",
    "Vertex Color",
    "Vertex Fogcoord",
    "Vertex Texcoord",
    "Vertex Weight",
    "Vertex Matrix Index",
    "Material.Ambient",
    "Material.Diffuse",
    "Material.Specular",
    "Material.Emission",
    "Material.Shininess",
    "Light.Ambient",
    "Light.Diffuse",
    "Light.Specular",
    "Light.Position",
    "Light.Attenuation",
    "Light.Direction",
    "Light.Half",
    "Lightmodel.Ambient",
    "Lightmodel.SceneColor",
    "Lightprod.Ambient",
    "Lightprod.Diffuse",
    "Lightprod.Specular",
    "Texgen.Eye",
    "Texgen.Object",
    "Fog.Color",
    "Fog.Params",
    "SpecialFog.Params (NON ARB)",
    "Clipplane",
    "ClipFront",
    "ClipBack",
    "Point.Size",
    "Point.Attenuation",
    "Matrix.Modelview.Row0",
    "Matrix.Modelview.Row1",
    "Matrix.Modelview.Row2",
    "Matrix.Modelview.Row3",
    "Matrix.Projection.Row0",
    "Matrix.Projection.Row1",
    "Matrix.Projection.Row2",
    "Matrix.Projection.Row3",
    "Matrix.MVP.Row0",
    "Matrix.MVP.Row1",
    "Matrix.MVP.Row2",
    "Matrix.MVP.Row3",
    "Matrix.Texture.Row0",
    "Matrix.Texture.Row1",
    "Matrix.Texture.Row2",
    "Matrix.Texture.Row3",
    "Matrix.Palette.Row0",
    "Matrix.Palette.Row1",
    "Matrix.Palette.Row2",
    "Matrix.Palette.Row3",
    "Matrix.Program.Row0",
    "Matrix.Program.Row1",
    "Matrix.Program.Row2",
    "Matrix.Program.Row3",
    "Program.Env",
    "Program.Local",
    "Constant",
    "Result",
    "Address",
    "Output Position",
    "Output Color",
    "Output Fogcoord",
    "Output Texcoord",
    "Output Pointsize",
    "Output Clip",
    "",
};

namespace
{
    // Layout of the code flags word: bit 0 marks XVU Lite, the program's section flags start at
    // bit 4, and bit 16 marks armvp. The section flags therefore have twelve bits before they
    // would run into the armvp bit.
    constexpr uint32_t kCodeFlagXVULite = 1;
    constexpr int kCodeFlagSectionShift = 4;
    constexpr uint32_t kCodeFlagARMVP = 1u << 16;
    // Byte i holds the one-hot bit of the component read at position i, lowest byte first: 01 for
    // x, 02 for y, 04 for z, 08 for w.
    constexpr uint32_t kIdentitySwizzle = 0x08040201;

    // Back-half register kinds.
    constexpr int8_t kXvuConstant = 1, kXvuTemporary = 2, kXvuInput = 3, kXvuOutput = 4, kXvuAddress = 5,
                     kXvuRelativeConstant = 6;

    // Takes a component index from 0 to 3 and gives 1, 2, 4 or 8.
    uint32_t ComponentBit(int nComponent)
    {
        return 1u << nComponent;
    }

    // The output register's name in the back half's table, from its first binding.
    bool OutputName(const SArbVPBinding &binding, char *pszName, size_t nSize)
    {
        // A colour takes its number from nSubIndex, because nIndex tells front from back face
        // there; texture coordinates and clip outputs are numbered by nIndex. A type without a
        // name here returns false and leaves the buffer as it was, which the caller turns into a
        // failure.
        switch (binding.nType)
        {
            case eBindOutputPosition: snprintf(pszName, nSize, "opos"); return true;
            case eBindOutputColor: snprintf(pszName, nSize, "od%d", binding.nSubIndex); return true;
            case eBindOutputFogcoord: snprintf(pszName, nSize, "ofog"); return true;
            case eBindOutputTexcoord: snprintf(pszName, nSize, "ot%d", binding.nIndex); return true;
            case eBindOutputClip: snprintf(pszName, nSize, "oc%d", binding.nIndex); return true;
            default: return false;
        }
    }

    // A write mask with x and z exchanged, its components again in ascending order.
    uint32_t ExchangeMaskXZ(uint32_t uMask)
    {
        // The four bytes are folded into one 4-bit set first, since a mask says which components
        // are written and the byte a component sits in carries no further meaning.
        uint32_t uSet = 0;
        for (int i = 0; i < 4; ++i)
            uSet |= (uMask >> (8 * i)) & 0xF;
        // 0xA keeps y and w in place while bit 0 and bit 2 trade places. A mask of x and y,
        // 0x0201, folds to 3 and becomes 6, that is y and z, which the loop below packs as 0x0402.
        uSet = (uSet & 0xA) | ((uSet & 1) << 2) | ((uSet & 4) >> 2);
        // Packing starts again at byte 0 and advances only for components in the set, so the
        // unused bytes end up 0 at the top.
        uint32_t uWord = 0;
        int nByte = 0;
        for (int c = 0; c < 4; ++c)
            if (uSet & ComponentBit(c))
                uWord |= ComponentBit(c) << (8 * nByte++);
        return uWord;
    }

    // For a source the byte position is the result component, so positions 0 and 2 are exchanged
    // and the selected components stay as they are. The identity 0x08040201 becomes 0x08010204; a
    // replicated read such as 0x02020202 does not change.
    uint32_t ExchangeBytes02(uint32_t uSwizzle)
    {
        return (uSwizzle & 0xFF00FF00u) | ((uSwizzle & 0xFF) << 16) | ((uSwizzle >> 16) & 0xFF);
    }

    // Registers that no instruction took go back to the back half inside a throw-away instruction.
    void DisposeRegisters(xvu_register *const (&apRegisters)[4])
    {
        // The null listing means the instruction is not added to any program. Slots whose register
        // was not made are still null and are passed on that way.
        insert_instruction_in_listing(
            make_xvu_instruction("mov", apRegisters[0], apRegisters[1], apRegisters[2], apRegisters[3]), nullptr);
    }

    const char *const s_pszListing = "ArbVPTarnelGenXVUOptimizerInstructions: ";
} // namespace

int ArbVPCopyTarnelBindingInfo(const SArbVPProgram *pProgram, const SArbVPRegister *pRegister, BindingTAG *pRecords)
{
    for (int b = 0; b < pRegister->nBindings; ++b)
    {
        // A register's bindings lie next to each other in the program's table, so the first index
        // and the count are enough to reach them.
        const SArbVPBinding &binding = pProgram->aBindings[pRegister->nFirstBinding + b];
        BindingTAG &record = pRecords[b];
        record.binding_type = uint32_t(binding.nType);
        // Array elements take consecutive numbers: a register numbered 10 with three bindings
        // yields records 10, 11 and 12.
        record.constant_number = uint32_t(pRegister->nNumber + b);
        if (binding.nType == eBindConstant)
        {
            // For a constant nIndex points into the constant table and the record carries the four
            // values themselves. For other types x and y carry the two binding indices converted
            // to float.
            const float *pfValues = pProgram->aafConstants[binding.nIndex];
            record.x = pfValues[0], record.y = pfValues[1], record.z = pfValues[2], record.w = pfValues[3];
        }
        else
            record.x = float(binding.nIndex), record.y = float(binding.nSubIndex), record.z = 0.0f, record.w = 0.0f;
        // Lowering adds the sections of the native code to this mask, so records copied before it
        // has run would lack them.
        record.section_flags = binding.uSectionMask;
    }
    return pRegister->nBindings;
}

BindingTAG *ArbVPGenerateTarnelBindings(const SArbVPProgram *pProgram, int *pnCount)
{
    // The two arrays run in parallel: entry k of one gives the registers whose count is entry k of
    // the other. Their order decides the order of the records.
    const SArbVPRegister *apArrays[] = {pProgram->aAttribRegs, pProgram->aParamRegs, pProgram->aTempRegs,
                                        pProgram->aAddressRegs, pProgram->aOutputRegs};
    const int anCounts[] = {pProgram->nAttribRegs, pProgram->nParamRegs, pProgram->nTempRegs, pProgram->nAddressRegs,
                            pProgram->nOutputRegs};
    // The first pass only counts, so that a single block holds the records of the five register
    // files.
    int nCount = 0;
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < anCounts[k]; ++i)
            nCount += apArrays[k][i].nBindings;
    // At least one record is allocated, because the caller takes a null pointer as failure and a
    // program without bindings must still compile.
    BindingTAG *pRecords = static_cast<BindingTAG *>(XVU_ALLOC(sizeof(BindingTAG) * size_t(nCount > 0 ? nCount : 1)));
    if (!pRecords)
    {
        DebugMessage("ArbVPGenerateTarnelBindings: Failed to allocate memory for bindings!\n");
        return nullptr;
    }
    *pnCount = 0;
    // The count doubles as the write position: each call fills records from the current end and
    // returns how far the end moves.
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < anCounts[k]; ++i)
            *pnCount += ArbVPCopyTarnelBindingInfo(pProgram, &apArrays[k][i], pRecords + *pnCount);
    return pRecords;
}

// pbColour is read as well as written. The caller clears it once per instruction and passes the
// same variable for the destination and then the sources, so that the sources see what the
// destination found.
xvu_register *ArbVPTarnelGenXVUOptimizerRegister(const SArbVPProgram *pProgram, const SArbVPOperand *pOperand,
                                                 int bSource, int *pbColour)
{
    // 1. Kind and number.
    const SArbVPRegister *pRegister = pOperand->pRegister;
    assert(pRegister);
    int8_t nType = 0;
    // The front half keeps register number plus offset inside the register files.
    const int64_t nWide = int64_t(pRegister->nNumber) + pOperand->nArrayOffset;
    // The sum is formed in 64 bits so that an overflow shows up in this check instead of wrapping
    // before it.
    assert(nWide >= INT32_MIN && nWide <= INT32_MAX);
    int32_t nNumber = int32_t(nWide), nRelativeBase = 0;
    // Relative addressing decides the kind by itself, without a look at the register's own kind.
    // The fixed part moves to the base: register 20 with offset 3 gives base 23 and number 0.
    if (pOperand->bRelative)
    {
        nType = kXvuRelativeConstant;
        nRelativeBase = nNumber;
        nNumber = 0;
    }
    else
        switch (pRegister->eKind)
        {
            case eRegTypeATTRIB: nType = kXvuInput; break;
            case eRegTypePARAM: nType = kXvuConstant; break;
            case eRegTypeTEMP: nType = kXvuTemporary; break;
            case eRegTypeADDRESS: nType = kXvuAddress; break;
            case eRegTypeOUTPUT:
            {
                nType = kXvuOutput;
                char acName[16] = {};
                const SArbVPBinding *pBinding = pRegister->nBindings ? ArbVPRegBinding(pProgram, pRegister) : nullptr;
                // An output's own number and offset are dropped here; the back half looks the
                // number up by name. A register without a binding, or with one that has no name,
                // gets -1 and fails just like a name the table lacks.
                nNumber =
                    pBinding && OutputName(*pBinding, acName, sizeof(acName)) ? find_output_register_num(acName) : -1;
                if (nNumber < 0)
                {
                    DebugMessage("ArbVPTarnelGenXVUOptimizerRegister: Could not find ID for opcode\n");
                    return nullptr;
                }
                // pBinding cannot be null at this point, since without a binding the number would
                // be -1 and the function would have returned.
                if (pBinding->nType == eBindOutputColor)
                    *pbColour = 1;
                break;
            }
            default: DebugMessage("ArbVPTarnelGenXVUOptimizerRegister: Unknown register kind\n"); return nullptr;
        }

    // 2. One-hot bytes: a short source repeats its last component, a write mask leaves the rest 0.
    uint32_t uSwizzle = 0;
    // No components listed means the whole register, for a read and a write alike.
    if (pOperand->nComponents == 0)
        uSwizzle = kIdentitySwizzle;
    // A source y gives 0x02020202 and a source xy gives 0x02020201, because the last component
    // fills the remaining positions. A destination xy gives 0x0201, since filling it up would name
    // components that are not to be written.
    for (int i = 0; i < 4 && pOperand->nComponents > 0; ++i)
        if (i < pOperand->nComponents || bSource)
            uSwizzle |= ComponentBit(pOperand->anComponent[i < pOperand->nComponents ? i : pOperand->nComponents - 1])
                        << (8 * i);

    // 3. A colour output is held as (b, g, r, a): x and z exchange places in its writes and reads.
    if (*pbColour)
        uSwizzle = bSource ? ExchangeBytes02(uSwizzle) : ExchangeMaskXZ(uSwizzle);
    return make_xvu_register(nType, nNumber, uSwizzle, pOperand->bNegate, nRelativeBase);
}

int ArbVPTarnelGenXVUOptimizerCode(const SArbVPProgram *pProgram, int nBindings, const BindingTAG *pBindings,
                                   uint32_t uCompilerVersion, uint32_t uCodeFlags, uint32_t uOptions,
                                   const char *pszOutputName)
{
    // From here on this function owns the listing, and each return below destroys it first.
    instruction_listing *pListing = make_instruction_listing();
    if (!pListing)
    {
        DebugMessage("%sFailed to create instuction listing\n", s_pszListing);
        return 0;
    }
    // -1 stands for no open section, so the first instruction opens one without trying to close
    // another.
    int nSection = -1;
    for (int i = 0; i < pProgram->nNativeInstructions; ++i)
    {
        const SArbVPInstruction &native = pProgram->pNativeInstructions[i];
        // Sections are recognised only by a change of number between neighbours, so the
        // instructions of one section must be adjacent in the native list.
        if (native.nSection != nSection)
        {
            if (nSection >= 0)
            {
                if (end_section_in_listing(nSection, pListing) != 0)
                {
                    DebugMessage("%sFailed to end section number %d\n", s_pszListing, nSection);
                    destroy_instruction_listing(pListing);
                    return 0;
                }
                DebugMessage("Ending section %d\n", nSection);
            }
            nSection = native.nSection;
            if (start_section_in_listing(nSection, 1, pListing) != 0)
            {
                DebugMessage("%sFailed to start section number %d\n", s_pszListing, nSection);
                destroy_instruction_listing(pListing);
                return 0;
            }
            DebugMessage("Starting section %d\n", nSection);
        }

        // The destination first: a colour output changes how the sources read.
        int bColour = 0;
        // Unused slots stay null, which is how instructions with fewer than three sources are
        // passed to the back half.
        xvu_register *apRegisters[4] = {};
        apRegisters[0] = ArbVPTarnelGenXVUOptimizerRegister(pProgram, &native.destination, 0, &bColour);
        bool bMade = apRegisters[0] != nullptr;
        // Slot 0 is the destination, so source k goes to slot k + 1. The loop stops at the first
        // operand that fails, leaving the later slots null.
        for (int k = 0; k < native.nSources && bMade; ++k)
            bMade = (apRegisters[k + 1] =
                         ArbVPTarnelGenXVUOptimizerRegister(pProgram, &native.aSources[k], 1, &bColour)) != nullptr;
        const char *pszName = OpCodeNameTable[native.eOpcode];
        xvu_instruction *pInstruction =
            bMade ? make_xvu_instruction(pszName, apRegisters[0], apRegisters[1], apRegisters[2], apRegisters[3])
                  : nullptr;
        // Without an instruction to hold them, the registers made so far still have to be given
        // back. If only the insertion fails, the registers already belong to an instruction and
        // are not disposed of here.
        if (!pInstruction)
            DisposeRegisters(apRegisters);
        if (!pInstruction || insert_instruction_in_listing(pInstruction, pListing) != 0)
        {
            DebugMessage("%sFailed to make a xvu instruction %d %s\n", s_pszListing, i, pszName);
            destroy_instruction_listing(pListing);
            return 0;
        }
    }
    // The loop closes a section only when another begins, so the last one is closed here. A
    // program without native instructions opened none and skips this.
    if (nSection >= 0)
    {
        if (end_section_in_listing(nSection, pListing) != 0)
        {
            DebugMessage("%sFailed to end section\n", s_pszListing);
            destroy_instruction_listing(pListing);
            return 0;
        }
        DebugMessage("Ending section %d\n", nSection);
    }

    // The array has its full fixed size with zeros after the program's own sections, so nSections
    // must not exceed ARBVP_MAX_SECTIONS.
    uint32_t auSectionKinds[ARBVP_MAX_SECTIONS] = {};
    for (int s = 0; s < pProgram->nSections; ++s)
        auSectionKinds[s] = uint32_t(pProgram->aeSectionKinds[s]);
    // The back half's result is translated for the caller: 0 becomes 1, 2 becomes -1, and other
    // values become 0 with a message.
    const int nWritten = output_code(pszOutputName, int(uOptions), pListing, uCodeFlags, uCompilerVersion,
                                     uint32_t(nBindings), pBindings, auSectionKinds);
    destroy_instruction_listing(pListing);
    if (nWritten == 2)
        return -1; // compiled; the back half named the file it could not write
    if (nWritten != 0)
    {
        DebugMessage("%sXVUOptimizer failed to generate code\n", s_pszListing);
        return 0;
    }
    return 1;
}

int ArbVPGenerateTarnelProgram(SParseContext *pContext, uint32_t uOptions, int nTarget, const char *pszOutputName)
{
    // 1. Limits, 2. the program record.
    const int bXVULite = (uOptions & kXVUOptionXVULite) != 0;
    ArbVPSetLimits(bXVULite);
    SArbVPProgram *pProgram = ArbVPCreateProgram(pContext, nTarget ? 1 : 0);
    if (!pProgram)
        return 0;

    // 3. XVU Lite has no user clip planes, 4. lowering, 5. bindings, 6. flags, 7. code.
    int nResult = 0;
    // This branch leaves nResult at 0, as do a failed lowering and a failed binding list, so these
    // failures all run through the release of the record below.
    if (bXVULite && (pProgram->uOptions & kArbVPOptionUserClipping))
        DebugMessage("Error: XVULite targets do not support OPTION 'TSL_user_clipping'\n");
    else if (ArbVPTarnelDecodeToTarnelNative(pProgram))
    {
        int nBindings = 0;
        BindingTAG *pBindings = ArbVPGenerateTarnelBindings(pProgram, &nBindings);
        if (pBindings)
        {
            // An armvp compile with section flags 1 and no XVU Lite gives 00010010: 1 shifted by
            // 4, plus bit 16.
            const uint32_t uCodeFlags = (bXVULite ? kCodeFlagXVULite : 0) | (nTarget ? kCodeFlagARMVP : 0) |
                                        (pProgram->uSectionFlags << kCodeFlagSectionShift);
            DebugMessage("Flags: %08X\n", uCodeFlags);
            nResult = ArbVPTarnelGenXVUOptimizerCode(pProgram, nBindings, pBindings, guCompilerVersion, uCodeFlags,
                                                     uOptions, pszOutputName);
            // The list is needed only while the code is written, so it is released whatever the
            // result was.
            XVU_FREE(pBindings);
        }
    }

    // 8. The record releases the native list with it.
    ARBVPDestroyProgram(pProgram);
    return nResult;
}
