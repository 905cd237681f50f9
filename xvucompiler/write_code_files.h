// The XVU binary program and its C-array header: header words, section words, code, flags and bindings.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "binding_tag.h"
#include "instruction_listing.h"

// Bounds of the binary program.
constexpr int section_slots = 16;           // section words and section flags
constexpr int max_code_instructions = 256;  // section words hold 8-bit instruction indices
constexpr int max_section_repetitions = 16; // repetitions minus 1 in 4 bits

constexpr uint32_t xvu_magic = 0x20555658u; // "XVU " in file order
constexpr uint32_t xvu_version = 0xFFFF0101u;
constexpr uint32_t unused_section_word = 0xF0000000u;

// Words of the file before the code, after it (without bindings), and per binding.
constexpr int code_file_header_words = 4 + section_slots;
constexpr int code_file_trailer_words = 2 + section_slots + 1;
constexpr int binding_words = 7;

// Whether candidate replaces the held register as the section's highest constant: when the held
// register is of kind 0, when candidate is a relative constant, or when candidate is a direct
// constant and the held one is not relative and is not a constant or a lower one.
bool greater_reg(const xvu_register &candidate, const xvu_register &held);

// Applied to every instruction of a section: the section word's constant field, 0xF when a
// relative constant is read, else the highest constant read divided by 16 (0 when none is read).
struct HighestConstant
{
    xvu_register held;
    void operator()(const xvu_instruction &instruction);
    uint32_t field() const;
};

// Applied to every instruction: the write masks to oc0, oc1 and oc2 in bits 0-3, 4-7 and 8-11.
struct ClippingPlaneWord
{
    uint32_t word = 0;
    void operator()(const xvu_instruction &instruction);
};

// The section word of slot s: first and last index, repetitions minus 1, constant field; a slot
// beyond the listing's sections holds 0xF0000000, repetitions 0 set bits 28-31. Throws
// translation_error for an empty section and for repetitions outside 0..16.
uint32_t section_header_word(const instruction_listing &listing, int slot);

// Writes the C array (after its banner) to c_array and the same words, little-endian, to binary.
// Everything is encoded and checked before anything is written: a listing of more than 256
// instructions or 16 sections, a section word or an instruction that does not encode throws
// translation_error and writes nothing. bindings holds binding_count records; section_flags 16 words.
void write_code_files(std::ostream &c_array, std::ostream &binary, const std::string &base_name,
                      const instruction_listing &listing, uint32_t code_flags, uint32_t compatibility_version,
                      uint32_t binding_count, const BindingTAG *bindings, bool lite, const uint32_t *section_flags);
