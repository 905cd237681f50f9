// The ARB front end's program record: registers, bindings, literal constants, instructions and
// sections of one vertex program, built from its parse tree.
#pragma once

#include <cstdint>

#include "parser.h"

struct SSymTable;

// Register kinds.
enum EArbVPRegType
{
    eRegTypeATTRIB = 0,
    eRegTypePARAM = 1,
    eRegTypeTEMP = 2,
    eRegTypeADDRESS = 3,
    eRegTypeOUTPUT = 4,
    eRegTypeALIAS = 5 // no register has it
};

// Binding types; a matrix row is its matrix's Row0 type plus the row number.
enum EArbVPBindingType
{
    eBindNone = 0,
    eBindTemp = 1,
    eBindVertexAttrib = 2,
    eBindVertexPosition = 3,
    eBindVertexNormal = 4,
    eBindVertexColor = 5,
    eBindVertexFogcoord = 6,
    eBindVertexTexcoord = 7,
    eBindVertexWeight = 8,
    eBindVertexMatrixIndex = 9,
    eBindMaterialAmbient = 10, // to eBindMaterialAmbient + 4: diffuse, specular, emission, shininess
    eBindLightAmbient = 15,    // to + 6: diffuse, specular, position, attenuation, spot direction, half
    eBindLightmodelAmbient = 22,
    eBindLightmodelSceneColor = 23,
    eBindLightprodAmbient = 24, // to + 2: diffuse, specular
    eBindTexgenEye = 27,
    eBindTexgenObject = 28,
    eBindFogColor = 29,
    eBindFogParams = 30,
    eBindSpecialFogParams = 31,
    eBindClipplane = 32,
    eBindClipFront = 33,
    eBindClipBack = 34,
    eBindPointSize = 35,
    eBindPointAttenuation = 36,
    eBindMatrixModelviewRow0 = 37,
    eBindMatrixProjectionRow0 = 41,
    eBindMatrixMVPRow0 = 45,
    eBindMatrixTextureRow0 = 49,
    eBindMatrixPaletteRow0 = 53,
    eBindMatrixProgramRow0 = 57,
    eBindProgramEnv = 61,
    eBindProgramLocal = 62,
    eBindConstant = 63,
    eBindResult = 64,
    eBindAddress = 65,
    eBindOutputPosition = 66,
    eBindOutputColor = 67,
    eBindOutputFogcoord = 68,
    eBindOutputTexcoord = 69,
    eBindOutputPointsize = 70,
    eBindOutputClip = 71
};

// Matrix modifiers, the sub-index of a matrix row binding.
enum EArbVPMatrixModifier
{
    eMatModNone = 0,
    eMatModInverse = 1,
    eMatModTranspose = 2,
    eMatModInvTrans = 3
};

// Opcodes in alphabetical order of their mnemonics.
enum EArbVPOpcode
{
    eOpABS,
    eOpADD,
    eOpARL,
    eOpDP3,
    eOpDP4,
    eOpDPH,
    eOpDST,
    eOpEX2,
    eOpEXP,
    eOpFLR,
    eOpFRC,
    eOpLG2,
    eOpLIT,
    eOpLOG,
    eOpMAD,
    eOpMAX,
    eOpMIN,
    eOpMOV,
    eOpMUL,
    eOpPOW,
    eOpRCP,
    eOpRSQ,
    eOpSGE,
    eOpSLT,
    eOpSUB,
    eOpSWZ,
    eOpXPD
};

// Section kinds; kind k has the flag bit 1 << (k - 1).
enum EArbVPSectionKind
{
    eSectionPassthrough = 1,
    eSectionUser = 2,
    eSectionLinearFog = 3,
    eSectionExpFog = 4,
    eSectionExp2Fog = 5,
    eSectionTextureRedirection = 6
};

// Program options.
constexpr uint32_t kArbVPOptionPositionInvariant = 1;
constexpr uint32_t kArbVPOptionUserClipping = 2;

// Fixed limits.
constexpr int ARBVP_MAX_ATTRIB_REGS = 16;
constexpr int ARBVP_MAX_PARAM_REG_SLOTS = 128; // room in the record; the limit in force is variable
constexpr int ARBVP_MAX_TEMP_REGS = 14;        // the compiler's temporaries included
constexpr int ARBVP_MAX_ADDRESS_REGS = 1;
constexpr int ARBVP_MAX_OUTPUT_REGS = 8;
constexpr int ARBVP_MAX_BINDINGS = 159;
constexpr int ARBVP_MAX_CONSTANTS = 128;
constexpr int ARBVP_MAX_INSTRUCTION_SLOTS = 256;
constexpr int ARBVP_MAX_SECTIONS = 16;
constexpr int ARBVP_MAX_VERTEX_ATTRIBS = 8;
constexpr int ARBVP_MAX_TEXTURE_UNITS = 2;
constexpr int ARBVP_MAX_LIGHTS = 8;
constexpr int ARBVP_MAX_PROGRAM_MATRICES = 8;
constexpr int ARBVP_MAX_MODELVIEW_MATRICES = 1;
constexpr int ARBVP_MAX_PALETTE_MATRICES = 0;
constexpr int ARBVP_MAX_VERTEX_UNITS = 0;
constexpr int ARBVP_MAX_PROGRAM_PARAM_INDEX = 16;
constexpr int ARBVP_MAX_MATRIX_ROW = 3;
constexpr int ARBVP_MAX_EXTRA_BINDINGS = 8; // bindings of one register the compiler adds
constexpr int ARBVP_MAX_CLIP_PLANES = 6;    // XVU Lite: 0

// Limits that depend on the target, set before a program is built: instructions 256 (XVU Lite 128),
// PARAM registers 128, clip planes 6 (XVU Lite 0).
struct SArbVPLimits
{
    int nMaxInstructions;
    int nMaxParamRegs;
    int nMaxClipPlanes;
};
extern SArbVPLimits g_ArbVPLimits;
// Sets the limits for XVU Lite (bXVULite non-zero) or the full processor.
void ArbVPSetLimits(int bXVULite);

struct SArbVPBinding
{
    int32_t nType;
    int32_t nIndex;
    int32_t nSubIndex;
    uint32_t uSectionMask; // bit n: used by an instruction of section n
};

struct SArbVPRegister
{
    int eKind;
    int nNumber;
    SParseTreeEntry *pDeclaration; // none for registers the compiler adds
    int nBindings;                 // one per element for a PARAM array, else one
    int nFirstBinding;             // the register's bindings lie one after the other from here
    const char *pszName;           // the name last given to it, in the parse context's token texts
    int bAddedByCompiler;
};

struct SArbVPOperand
{
    SArbVPRegister *pRegister;
    int nComponents;    // 0: all four in order
    int anComponent[4]; // 0 x, 1 y, 2 z, 3 w; extended-swizzle selectors for SWZ's source
    int nArrayOffset;
    int bRelative;
    SArbVPRegister *pAddressRegister;
    int nAddressComponent;
    int bNegate;
};

struct SArbVPInstruction
{
    int eOpcode;
    int nSources;
    SArbVPOperand aSources[3];
    SArbVPOperand destination;
    int nSection;
    int eSectionKind;
};

struct SArbVPProgram
{
    SArbVPRegister aAttribRegs[ARBVP_MAX_ATTRIB_REGS];
    SArbVPRegister aParamRegs[ARBVP_MAX_PARAM_REG_SLOTS];
    SArbVPRegister aTempRegs[ARBVP_MAX_TEMP_REGS];
    SArbVPRegister aAddressRegs[ARBVP_MAX_ADDRESS_REGS];
    SArbVPRegister aOutputRegs[ARBVP_MAX_OUTPUT_REGS];

    // The compiler's own registers.
    SArbVPRegister *pSpareTempA;
    SArbVPRegister *pSpareTempB;
    SArbVPRegister *pPositionTemp; // absent when a program option is set
    SArbVPRegister *pFogTemp;
    SArbVPRegister *pTextureTemp;
    SArbVPRegister *pConstantReg; // bound to (1.0, -1.0, 0.0, 0.0)

    SArbVPBinding aBindings[ARBVP_MAX_BINDINGS];
    float aafConstants[ARBVP_MAX_CONSTANTS][4];

    int nAttribRegs;
    int nParamElements; // the next free PARAM number
    int nParamRegs;
    int nTempRegs;
    int nAddressRegs;
    int nOutputRegs;
    int nBindings;
    int nConstants;

    SSymTable *pSymTable; // names to registers, while the program is built

    int nInstructions;
    SArbVPInstruction aInstructions[ARBVP_MAX_INSTRUCTION_SLOTS];

    int nSections;
    int nCurrentSection;
    int eCurrentSectionKind;
    uint32_t uSectionFlags;
    int aeSectionKinds[ARBVP_MAX_SECTIONS];

    // The native instructions that lowering makes (arbvp_tarnel.h), released with the record.
    SArbVPInstruction *pNativeInstructions;
    int nNativeInstructions;

    uint32_t uOptions; // kArbVPOption...
    int nTarget;       // 1 for armvp
};

// Builds the program record from the parse context's tree. Returns it, or nothing after the failure
// was reported. The context must outlive the record: register names point into its token texts.
SArbVPProgram *ArbVPCreateProgram(SParseContext *pContext, int nTarget);
void ARBVPDestroyProgram(SArbVPProgram *pProgram);
int ArbVPProcessProgram(SArbVPProgram *pProgram, SParseContext *pContext);
int ARBVPProcessProgramOptions(SArbVPProgram *pProgram, SParseContext *pContext);

// Bindings and registers.
// Appends a copy with section mask 0; nothing after a message when the table is full.
SArbVPBinding *ArbVPAddBinding(SArbVPProgram *pProgram, const SArbVPBinding *pBinding);
// The earliest binding with the same type, index and sub-index, or nothing.
SArbVPBinding *ArbVPFindBinding(SArbVPProgram *pProgram, const SArbVPBinding *pBinding);
// The ATTRIB, PARAM or OUTPUT register whose first binding is the one ArbVPFindBinding finds.
SArbVPRegister *ArbVPFindRegBinding(SArbVPProgram *pProgram, const SArbVPBinding *pBinding, int eKind);
// Adds a register with the bindings (or returns the register of its kind that already has a single
// binding), numbered as its kind is. Nothing when a table is full, with a message when bReport is set.
SArbVPRegister *ArbVPAddRegisterDesc(SArbVPProgram *pProgram, int eKind, SParseTreeEntry *pDeclaration,
                                     const SArbVPBinding *pBindings, int nBindings, int bAddedByCompiler, int bReport);
// Takes the next constant slot with up to four values (the rest 0). Returns the slot, or -1 after a
// message when all are taken.
int ArbVPAddConstant(SArbVPProgram *pProgram, const float *pfValues, int nValues);

// Names.
int ArbVPProcessEstablishName(SArbVPProgram *pProgram, SParseTreeEntry *pEntry, SArbVPRegister *pRegister);
SArbVPRegister *ArbVPProcessEstablishedName(SArbVPProgram *pProgram, SParseTreeEntry *pEntry);

// Bindings from the tree.
int ArbVPProcessVtxAttribBinding(SParseTreeEntry *pEntry, SArbVPBinding *pBinding);
int ArbVPProcessResultBinding(SParseTreeEntry *pEntry, SArbVPBinding *pBinding);
int ArbVPProcessStateMatrixName(SParseTreeEntry *pEntry, SArbVPBinding *pBinding);
// Appends the item's bindings to pBindings (room for ARBVP_MAX_BINDINGS), *pnCount of them so far.
int ArbVProcessParamItem(SArbVPProgram *pProgram, SParseTreeEntry *pEntry, SArbVPBinding *pBindings, int *pnCount);

// Numbers. Integers are decimal, or hexadecimal after "0x"; above 2147483647 they are refused with a
// line message that shows pszSign (the sign written before the number, if any) and the number. Constant
// values are read as floats, negated after a minus sign.
int ArbVPExtractIntConstant(SParseTreeEntry *pEntry, int *pnValue, const SToken **ppToken, const char *pszSign = "");
int ArbVPExtractFloatConstant(SParseTreeEntry *pEntry, float *pfValue, const SToken **ppToken);

// Naming statements.
int ArbVPProcessNamingStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry);
int ArbVPProcessAttribStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry);
int ArbVPProcessParamStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry);
int ArbVPProcessTempStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry);
int ArbVPProcessAddressStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry);
int ArbVPProcessOutputStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry);
int ArbVPProcessAliasStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry);

// Instructions (arbvp_instructions.cpp). pEntry is the header of the instruction rule; the operand
// functions take the header of the operand's rule. Each returns 1, or 0 after its message.
int ArbVPProcessInstruction(SArbVPProgram *pProgram, SParseTreeEntry *pEntry);
int ArbVPProcessDestinationReg(SArbVPProgram *pProgram, SParseTreeEntry *pEntry, SArbVPOperand *pOperand);
int ArbVPProcessSrcReg(SArbVPProgram *pProgram, SParseTreeEntry *pEntry, SArbVPOperand *pOperand);
// The write mask or swizzle below the entry; without either all four components in order, count 0.
int ArbVPProcessSwizzleWriteMask(SParseTreeEntry *pEntry, SArbVPOperand *pOperand);
// The four extended-swizzle selectors below the entry into the operand's components.
int ArbVPProcessExtendedSwizzle(SParseTreeEntry *pEntry, SArbVPOperand *pOperand);
// 0 to 3 for the letters x, y, z, w; -1 after a message for any other.
int ArbVPGetRegComponent(char cComponent);
// The opcode of the instruction rule's mnemonic, or -1 after a message.
int ArbVPGetOpCode(SParseTreeEntry *pEntry);

// Sections and the code the compiler inserts.
int ArbVPStartNewSection(SArbVPProgram *pProgram, int eKind, uint32_t uFlag);
int ArbVPAddSpareRegisters(SArbVPProgram *pProgram);
// A register of the kind with nBindings bindings (at most ARBVP_MAX_EXTRA_BINDINGS) of the type, or of
// types counting up from it; indices and sub-indices may be absent (all 0).
SArbVPRegister *ArbVPAddExtraRegister(SArbVPProgram *pProgram, int eKind, int nFirstType, int nBindings, int bCountUp,
                                      const int *pnIndices, const int *pnSubIndices);
void ArbVPSetExtraInstructionDefaults(SArbVPProgram *pProgram, SArbVPInstruction *pInstruction);
int ArbVPInsertPassthroughSection(SArbVPProgram *pProgram);
int ArbVPInsertPositionInvariantAndUserClippingCode(SArbVPProgram *pProgram);
int ArbVPInsertFrustrumClippingCode(SArbVPProgram *pProgram);
// DP4 R.z, R, K with K = (0, 0, 0.5, 1.5) in a new constant slot: z becomes 0.5 z + 1.5 w.
int ArbVPInsertARMVPViewportFix(SArbVPProgram *pProgram, SArbVPRegister *pRegister);
int ArbVPSetupTextureLayer1Redirection(SArbVPProgram *pProgram);
int ArbVPInsertFogCalculationCode(SArbVPProgram *pProgram);

// Checks of the finished instruction list (arbvp_sections.cpp).
void ArbVPAssociateBindingsWithSections(SArbVPProgram *pProgram);
int ArbVPValidateSectionDefinitions(const SArbVPProgram *pProgram);
// Frees the attribute slots only the passthrough reads for registers numbered above 7.
int ArbVPCheckAttribBindings(SArbVPProgram *pProgram);

// The register's first binding.
inline const SArbVPBinding *ArbVPRegBinding(const SArbVPProgram *pProgram, const SArbVPRegister *pRegister)
{
    return &pProgram->aBindings[pRegister->nFirstBinding];
}
// Whether the register's first binding has the type (and the index, unless nIndex is -1).
bool ArbVPIsBoundTo(const SArbVPProgram *pProgram, const SArbVPRegister *pRegister, int nType, int nIndex = -1);
