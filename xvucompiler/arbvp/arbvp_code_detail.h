// Operands and instructions that the compiler writes itself (internal to the ARB front end and lowering).
#pragma once

#include <initializer_list>

#include "arbvp.h"

// An operand of the register: the components named by the letters ("x", "xyzw"), or all four in
// order with count 0 when there are none; an element offset into a PARAM array; negated or not.
SArbVPOperand ArbVPMakeOperand(SArbVPRegister *pRegister, const char *pszComponents = nullptr, int nArrayOffset = 0,
                               int bNegate = 0);

// Appends an instruction of the current section with the destination and up to three sources.
// Returns it, or nothing after "Error: Too many instructions, ..." when the limit in force is reached.
SArbVPInstruction *ArbVPAddExtraInstruction(SArbVPProgram *pProgram, int eOpcode, const SArbVPOperand &destination,
                                            std::initializer_list<SArbVPOperand> sources);

// Whether the instruction writes a register whose first binding has the type (and index, unless -1).
bool ArbVPWritesBinding(const SArbVPProgram *pProgram, const SArbVPInstruction &instruction, int nType,
                        int nIndex = -1);
