// Sectioned sequence of native instructions: program order cut into consecutive, repeatable sections.
#pragma once

#include <cstddef>
#include <vector>

#include "xvu_instruction.h"

// A new listing holds section 0, starting at 0 with 1 repetition. Sections are numbered densely
// from 0 and started in ascending order; section k runs from its start up to the instruction
// before the start of section k+1, the last one to the end. Instructions are only appended.
// Section numbers are compared as unsigned values, so a negative number fails like one that is too
// large. Every failing operation throws sectioning_error and leaves the listing unchanged.
class instruction_listing
{
public:
    instruction_listing();

    // Section 0: sets its repetitions, only while the listing is empty. Section num_sections():
    // appends a section starting at the current instruction count.
    void start_section(int section, int repetitions);
    // Only checks that the section exists.
    void end_section(int section) const;

    int get_section_start(int section) const;
    // The position of the section's last instruction (start - 1 for an empty section).
    int get_section_end(int section) const;
    int get_section_repetitions(int section) const;
    int num_sections() const { return static_cast<int>(section_starts.size()); }

    void add_instruction(const xvu_instruction &instruction) { instructions.push_back(instruction); }
    const std::vector<xvu_instruction> &get_instructions() const { return instructions; }
    int num_instructions() const { return static_cast<int>(instructions.size()); }

private:
    void check_section_exists(int section) const;

    std::vector<xvu_instruction> instructions;
    std::vector<int> section_starts;
    std::vector<int> section_repetitions;
};
