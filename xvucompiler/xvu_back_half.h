// The back half's interface: native registers, instructions and sectioned listings; schedule, encode, write the code.
#pragma once

#include <cstdint>

#include "binding_tag.h"

// Seen by the front half only as opaque pointers.
class xvu_register;
class xvu_instruction;
class instruction_listing;

// Option bits of output_code.
constexpr int output_option_timing_log = 1; // write the timing log
constexpr int output_option_optimise = 2;   // schedule by latency; when clear the listing keeps its order
constexpr int output_option_lite = 4;       // encode for the Lite target

// No exception crosses these functions. Names are matched exactly and case-sensitively.

// The row of an output register name (0 to 8), or -1.
int find_output_register_num(const char *name);

// A new register, owned by the caller until it is handed to make_xvu_instruction. negate: non-zero
// for a negated source. offset: the constant index of a relatively addressed constant. Null only
// when memory runs out.
xvu_register *make_xvu_register(int8_t type, int32_t number, uint32_t swizzle, int negate, int32_t offset);

// A new instruction with copies of the registers (a null register stands for an unused slot), or
// null. For a known name the register objects passed in are deleted; for an unknown name (or when
// memory runs out) null is returned and the registers stay with the caller.
xvu_instruction *make_xvu_instruction(const char *name, xvu_register *dest, xvu_register *src1, xvu_register *src2,
                                      xvu_register *src3);

// A new, empty listing: section 0 begun with 1 repetition. Null only when memory runs out.
instruction_listing *make_instruction_listing();

// Deletes the listing and its instructions; null does nothing.
void destroy_instruction_listing(instruction_listing *listing);

// Appends a copy of the instruction to the listing and deletes the instruction object. Returns 0,
// or 1 (the instruction still deleted, the listing unchanged) for a null listing or when memory
// runs out; a null instruction returns 1 and changes nothing.
int insert_instruction_in_listing(xvu_instruction *instruction, instruction_listing *listing);

// Starts a section (sections start in ascending order, section 0 only while the listing is empty)
// or checks that one has started. Return 0, or 1 with the listing unchanged; nothing is printed.
int start_section_in_listing(int section, int repetitions, instruction_listing *listing);
int end_section_in_listing(int section, instruction_listing *listing);

// Schedules the listing, encodes it and writes <stem>.bin, <stem>.h and, with the timing-log
// option, <stem>_opt.log or <stem>_noopt.log. The stem is the output name without the extension
// of its last component; the C array is named xvu_ and the stem's last component. Prints
// "Compiling <name> ..." on the message stream. The files are written whole to temporaries beside
// them and replace their targets only when all of them were written. Returns 0 when the files were
// written; 1 after an error's message (the listing cannot be encoded); 2 after "error : could not write
// <file>: <reason>"; each message with a line end, leaving every file as it was before. Takes ownership of nothing; bindings holds
// binding_count records, section_flags 16 words.
int output_code(const char *output_name, int options, const instruction_listing *listing, uint32_t code_flags,
                uint32_t compatibility_version, uint32_t binding_count, const BindingTAG *bindings,
                const uint32_t *section_flags);
