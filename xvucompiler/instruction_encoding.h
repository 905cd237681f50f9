// The 64-bit encoding of one native instruction: opcode, negations, swizzles, register fields, write mask, target.
#pragma once

#include <cstdint>

#include "xvu_instruction.h"

// Word 0 then word 1 of an encoded instruction.
struct xvu_instruction_binary_format
{
    uint32_t word[2] = {0, 0};
};

// Field bounds of the encoding.
constexpr int max_constant_index = 127; // 4 bits in the source field, 3 more in word 1 bits 12-14
constexpr int max_source_register = 15; // input and temporary numbers: the 4-bit source field
constexpr int max_dest_temporary = 15;  // temporary n is coded n + 16 in a 5-bit field
constexpr int lite_oc2_code = 5;        // with the Lite encoding oc2 is coded as oc0

// The 8-bit swizzle byte: 2 bits per component (0 x, 1 y, 2 z, 3 w). A byte that is not one-hot
// repeats the code before it (0 before the first). The identity gives 0xE4.
uint32_t stuff_swizzle(uint32_t swizzle);

// The 4-bit write mask (x bit 0 to w bit 3): the union of the one-hot bytes.
uint32_t swizzle_to_writemask(uint32_t write_mask);

// Encodes one instruction; a NOP encodes as two zero words. Throws translation_error, with the
// instruction's text after the message, for an operand kind the encoding has no code for, two
// different input registers or two different constant expressions in one instruction, a constant
// index outside 0..127 and a register number beyond its field.
xvu_instruction_binary_format translate_instruction(const xvu_instruction &instruction, bool lite);
