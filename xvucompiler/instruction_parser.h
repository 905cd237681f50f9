// Name tables of the native instruction set and the writer of its assembly text (timing log, C-array comments, errors).
#pragma once

#include <map>
#include <ostream>
#include <string>

#include "xvu_instruction.h"

// Text constants of the assembly form.
extern const char *const xvu_version_prefix;         // "vs"
extern const char *const this_xvu_version;           // "1.1"
extern const char *const address_register;           // "a0"
extern const char *const directive_section;          // "section"
extern const char *const subdirective_section_start; // "start"
extern const char *const subdirective_section_reps;  // "reps"
extern const char *const subdirective_section_end;   // "end"

// Lookups by exact, case-sensitive name, and the assembly text of instructions and registers.
// Built once from static tables and only read afterwards. No writer ends a line unless stated.
class instruction_parser
{
public:
    instruction_parser(const xvu_instruction_definition *definitions, int num_definitions,
                       const char *const *output_names, int num_outputs);

    // The definition row, or null for an unknown name.
    const xvu_instruction_definition *interpret_instruction(const std::string &name) const;
    // The latency of the named instruction, 0 for an unknown name.
    int get_instruction_latency(const std::string &name) const;
    // The row of the output register name, -1 for an unknown name.
    int get_output_reg_number(const std::string &name) const;
    // The name of output row n, null when there is no such row.
    const char *get_output_reg_name(int number) const;

    // A "nop" with default registers.
    xvu_instruction make_nop() const;

    // "name " then the destination (not for nop), then "," and each counted source. Throws
    // invalid_register for a written operand of kind 0 or of an unknown kind.
    void write_instruction(std::ostream &stream, const xvu_instruction &instruction) const;
    void write_register(std::ostream &stream, const xvu_register &reg) const;
    // Nothing for the identity word; else "." and one letter per one-hot byte.
    void write_swizzle(std::ostream &stream, uint32_t swizzle) const;
    // "section N start" for repetitions 0, else "section N reps R"; ends the line.
    void write_section_start(std::ostream &stream, int section, int repetitions) const;
    // "section N end"; ends the line.
    void write_section_end(std::ostream &stream, int section) const;
    // "vs.1.1" and a line end, then an empty line.
    void write_version_number(std::ostream &stream) const;

    // The text of one instruction as a string.
    std::string instruction_text(const xvu_instruction &instruction) const;

private:
    std::map<std::string, const xvu_instruction_definition *> instruction_table;
    std::map<std::string, int> output_table;
    const char *const *output_names;
    int num_outputs;
    const xvu_instruction_definition *nop_definition = nullptr;
};

// The process-wide tables, built from instruction_defs and output_register_definitions before
// main runs.
extern const instruction_parser parser;
