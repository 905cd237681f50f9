// The native XVU instruction set (name, source count, latency, opcode) and the output register names.
#pragma once

#include <cstdint>

// One row of instruction_defs. The table is static: instructions point into it and never own it,
// so two instructions have the same operation exactly when their definition pointers are equal.
struct xvu_instruction_definition
{
    const char *name;
    int32_t num_sources;
    int32_t latency; // cycles until the result can be read
    int32_t opcode;  // 5 bits in the encoding
};

constexpr int num_instruction_defs = 21;
extern const xvu_instruction_definition instruction_defs[num_instruction_defs];

// Output registers by row: opos, od0, od1, ot0, ot1, oc0, oc1, oc2, ofog. An output register's
// number is its row; oc0 to oc2 are the clip outputs.
constexpr int num_output_registers = 9;
extern const char *const output_register_definitions[num_output_registers];
