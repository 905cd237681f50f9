// Lowering of the ARB front end's program record to native XVU instructions, and the whole compile
// from a parse context to the code files through the back half's function interface.
#pragma once

#include <cstdint>

#include "arbvp.h"
#include "binding_tag.h"

class xvu_register;

// Native instruction names by opcode; "not supported" names never reach the back half.
constexpr int kArbVPOpcodes = 27;
extern const char *const OpCodeNameTable[kArbVPOpcodes];

// Binding descriptions by binding type (entries 0 and 72 empty), as messages print them.
constexpr int kArbVPBindingDescriptions = 73;
extern const char *const RegBindingDescriptionTable[kArbVPBindingDescriptions];

// Sets the limits for the target, builds the program record, lowers it and writes the code files
// named after pszOutputName (uOptions: the driver's options word; nTarget 1 for armvp). Prints
// "Flags: %08X" and the section lines on the message channel. Returns 1 when the files were
// written, 0 after the failure was reported, -1 when the program compiled but its code files could
// not be written (reported).
int ArbVPGenerateTarnelProgram(SParseContext *pContext, uint32_t uOptions, int nTarget, const char *pszOutputName);

// Replaces the instructions the processor lacks by native sequences into the program's native list,
// after checking the bindings the program declared or used (every problem is reported). Returns 1, or
// 0 after the messages.
int ArbVPTarnelDecodeToTarnelNative(SArbVPProgram *pProgram);
// Moves the second ATTRIB or PARAM read of a native instruction into a spare temporary first.
int ArbVPTarnelResolveResourceClashes(SArbVPProgram *pProgram);

// A new binding list (released with XVU_FREE) of every register's bindings, ATTRIB, PARAM, TEMP,
// ADDRESS and OUTPUT registers in turn; nothing after a message when memory runs out.
BindingTAG *ArbVPGenerateTarnelBindings(const SArbVPProgram *pProgram, int *pnCount);
// Fills the records of one register (room for its bindings) and returns their number.
int ArbVPCopyTarnelBindingInfo(const SArbVPProgram *pProgram, const SArbVPRegister *pRegister, BindingTAG *pRecords);

// Builds the back half's listing from the native list and has it write the code files. Returns 1; 0
// after a message; -1 when the program compiled but its code files could not be written (the back
// half's message names the file).
int ArbVPTarnelGenXVUOptimizerCode(const SArbVPProgram *pProgram, int nBindings, const BindingTAG *pBindings,
                                   uint32_t uCompilerVersion, uint32_t uCodeFlags, uint32_t uOptions,
                                   const char *pszOutputName);
// The back half's register for an operand; a destination that is a colour output sets *pbColour,
// which makes the sources read with x and z exchanged. Nothing after a message.
xvu_register *ArbVPTarnelGenXVUOptimizerRegister(const SArbVPProgram *pProgram, const SArbVPOperand *pOperand,
                                                 int bSource, int *pbColour);
