// The native XVU instruction set and the output register names.
#include "instruction_defs.h"

// Supplies two constant tables that the parser indexes by name; row order is independent of the
// opcode, so mad comes after dp4 yet encodes as 3.
const xvu_instruction_definition instruction_defs[num_instruction_defs] = {
    {"nop", 0, 0, 0},  {"amv", 1, 3, 18}, {"add", 2, 3, 2},   {"dst", 2, 3, 16},  {"frc", 1, 3, 17}, {"max", 2, 3, 10},
    {"min", 2, 3, 9},  {"mov", 1, 3, 1},  {"mul", 2, 3, 4},   {"sge", 2, 3, 12},  {"slt", 2, 3, 11}, {"dp3", 2, 5, 7},
    {"dp4", 2, 5, 8},  {"mad", 3, 5, 3},  {"expp", 1, 6, 13}, {"logp", 1, 6, 14}, {"rcp", 1, 6, 5},  {"rsq", 1, 6, 6},
    {"exp", 1, 6, 19}, {"log", 1, 6, 20}, {"lit", 1, 13, 15},
};

// The position is the number the encoder emits, so ot0 encodes as 3.
const char *const output_register_definitions[num_output_registers] = {"opos", "od0", "od1", "ot0", "ot1",
                                                                       "oc0",  "oc1", "oc2", "ofog"};
