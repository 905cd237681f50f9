// The XVU binary program and its C-array header.
#include "write_code_files.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <functional>
#include <locale>
#include <sstream>
#include <vector>

#include "exception_base.h"
#include "instruction_encoding.h"
#include "instruction_parser.h"

namespace
{
    // Turns a finished instruction listing into one sequence of 32-bit words and emits it twice,
    // as C array text and as raw bytes. write_code_files first computes the section words, the
    // encoded instructions and the clipping word into local storage, where a bad listing throws.
    // It then passes them through one code_file_writer, whose word() keeps both outputs in step,
    // and touches the caller's streams only at the end. Section words take their constant field
    // from HighestConstant, which ranks registers with greater_reg. The shared parser supplies
    // output register numbers and the instruction text for the array's comments.
    constexpr uint32_t relative_constant_field = 0xF;
    // Fills bits 28-31, which the indices (0-15), the repetition field (16-19) and the constant
    // field (24-27) leave clear.
    constexpr uint32_t repeat_marker = 0xFu << 28; // repetitions 0

    std::string hex_word(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", value);
        return text;
    }

    // memcpy keeps the bit pattern without breaking aliasing rules as a pointer cast would; 1.0f
    // gives 0x3f800000.
    uint32_t float_bits(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    // Writes every value to both outputs as it goes: hexadecimal text to the C array, four
    // little-endian bytes to the binary program. Comments go to the C array only.
    class code_file_writer
    {
    public:
        // A global locale with digit grouping or a decimal comma would otherwise change the
        // numbers in the array's comments.
        code_file_writer() { text.imbue(std::locale::classic()); }

        // Returns the text stream, so whatever the caller chains on (comma, comment) reaches the C
        // array but not the binary.
        std::ostream &word(uint32_t value)
        {
            // Shifting fixes the byte order whatever the host: 0x20555658 is stored as 58 56 55
            // 20.
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
            text << hex_word(value);
            return text;
        }
        std::ostream &comment() { return text; }

        std::string text_output() const { return text.str(); }
        const std::string &binary_output() const { return bytes; }

    private:
        std::ostringstream text;
        std::string bytes;
    };

    // The listing's limits, checked before anything is encoded.
    void check_listing_fits(const instruction_listing &listing)
    {
        // Exactly 256 passes, because the last index is then 255; an index of 256 shifted by 8
        // would spill into the repetition field.
        if (listing.num_instructions() > max_code_instructions)
            throw translation_error("code has " + std::to_string(listing.num_instructions()) +
                                    " instructions, at most " + std::to_string(max_code_instructions) + " fit\n");
        if (listing.num_sections() > section_slots)
            throw translation_error("code has " + std::to_string(listing.num_sections()) + " sections, at most " +
                                    std::to_string(section_slots) + " fit\n");
    }
}

bool greater_reg(const xvu_register &candidate, const xvu_register &held)
{
    // While nothing is held, a temporary or input register is accepted too; the first constant
    // that follows displaces it.
    if (held.get_type() == register_none || candidate.get_type() == register_relative_constant)
        return true;
    // Among direct constants the higher number wins and a tie keeps the held one: c20 replaces c7,
    // c7 does not replace c20.
    return candidate.get_type() == register_constant && held.get_type() != register_relative_constant &&
           (held.get_type() != register_constant || held.get_num() < candidate.get_num());
}

void HighestConstant::operator()(const xvu_instruction &instruction)
{
    if (instruction.is_nop())
        return;
    // Slots past num_sources are default registers and carry no operand, so they are not looked
    // at.
    for (int k = 0; k < instruction.num_sources(); ++k)
        if (greater_reg(instruction.get_src(k), held))
            held = instruction.get_src(k);
}

uint32_t HighestConstant::field() const
{
    if (held.get_type() == register_relative_constant)
        return relative_constant_field;
    // Constants count in blocks of 16: c37 gives 2, c15 gives 0.
    if (held.get_type() == register_constant)
        return static_cast<uint32_t>(held.get_num() / 16) & 0xFu;
    // A held temporary or input register ends here as well, giving the same 0 as a read within c0
    // to c15.
    return 0;
}

void ClippingPlaneWord::operator()(const xvu_instruction &instruction)
{
    if (instruction.is_nop() || instruction.get_dest().get_type() != register_output)
        return;
    static const char *const clip_outputs[] = {"oc0", "oc1", "oc2"};
    // Masks accumulate over instructions, four bits per output: a mask of 0x3 on oc1 adds 0x30,
    // and a later 0x4 on oc1 makes it 0x70.
    for (int i = 0; i < 3; ++i)
        if (instruction.get_dest().get_num() == parser.get_output_reg_number(clip_outputs[i]))
            word |= swizzle_to_writemask(instruction.get_dest().get_swizzle()) << (4 * i);
}

uint32_t section_header_word(const instruction_listing &listing, int slot)
{
    // Returning here also keeps the listing's getters from being asked about a section it does not
    // have.
    if (slot >= listing.num_sections())
        return unused_section_word;
    const int first = listing.get_section_start(slot);
    const int last = listing.get_section_end(slot);
    const int repetitions = listing.get_section_repetitions(slot);
    if (last < first)
        throw translation_error("section " + std::to_string(slot) + " is empty\n");
    if (repetitions < 0 || repetitions > max_section_repetitions)
        throw translation_error("section " + std::to_string(slot) + " repetitions out of range\n");
    // The 8-bit index fields rely on the instruction limit, which write_code_files checks before
    // it calls this.
    assert(last < max_code_instructions);

    HighestConstant highest;
    const auto &instructions = listing.get_instructions();
    // for_each takes its function object by value; without std::ref a copy would collect the
    // constants and highest would stay empty. The end is last + 1 because last is inclusive.
    std::for_each(instructions.begin() + first, instructions.begin() + last + 1, std::ref(highest));

    // Instructions 4 to 9, 3 repetitions and highest constant c37 give 0x02020904; with 0
    // repetitions the word is 0xF2000904.
    uint32_t word = static_cast<uint32_t>(first) | static_cast<uint32_t>(last) << 8 | highest.field() << 24;
    // Zero needs its own branch, since 0 - 1 converted to unsigned would set bits across the whole
    // upper half.
    if (repetitions == 0)
        word |= repeat_marker;
    else
        word |= static_cast<uint32_t>(repetitions - 1) << 16;
    return word;
}

void write_code_files(std::ostream &c_array, std::ostream &binary, const std::string &base_name,
                      const instruction_listing &listing, uint32_t code_flags, uint32_t compatibility_version,
                      uint32_t binding_count, const BindingTAG *bindings, bool lite, const uint32_t *section_flags)
{
    assert(section_flags != nullptr && (bindings != nullptr || binding_count == 0));
    const std::vector<xvu_instruction> &instructions = listing.get_instructions();

    // Encode and check everything first: a failure writes nothing.
    check_listing_fits(listing);
    uint32_t section_words[section_slots];
    for (int s = 0; s < section_slots; ++s)
        section_words[s] = section_header_word(listing, s);
    std::vector<xvu_instruction_binary_format> code;
    code.reserve(instructions.size());
    for (const xvu_instruction &instruction : instructions)
        code.push_back(translate_instruction(instruction, lite));
    // for_each returns its function object, so the accumulated word arrives here without std::ref.
    const ClippingPlaneWord clip = std::for_each(instructions.begin(), instructions.end(), ClippingPlaneWord());

    code_file_writer out;
    out.comment() << "const unsigned int xvu_" << base_name << "[] = {\n\n";
    out.word(xvu_magic) << ", // magic xvu id\n";
    out.word(xvu_version) << ", // xvu version\n";
    out.word(static_cast<uint32_t>(instructions.size())) << ", // code size (in instructions)\n";
    out.word(clip.word) << ", // clipping planes\n\n";
    // All 16 slots are written, used or not, so the code starts at word 20 in every program.
    for (int s = 0; s < section_slots; ++s)
        out.word(section_words[s]) << ", // Section " << s << '\n';
    out.comment() << '\n';

    int section = 0;
    for (size_t i = 0; i < instructions.size(); ++i)
    {
        // Testing only the next section's start is enough, as empty sections were rejected above.
        // The blank line goes to the text only.
        if (section + 1 < listing.num_sections() && static_cast<int>(i) == listing.get_section_start(section + 1))
        {
            ++section;
            out.comment() << '\n';
        }
        char label[16];
        std::snprintf(label, sizeof label, "(S%02d)  ", section);
        out.word(code[i].word[0]) << ", ";
        out.word(code[i].word[1]) << ",   // " << label;
        parser.write_instruction(out.comment(), instructions[i]);
        out.comment() << '\n';
    }

    out.word(code_flags) << ",// Code Flags : " << code_flags << '\n';
    out.word(compatibility_version) << ",// Code Compatibility Version : " << compatibility_version << '\n';
    for (int s = 0; s < section_slots; ++s)
        out.word(section_flags[s]) << ", // Section " << s << " Flags : " << section_flags[s] << '\n';
    out.word(binding_count) << ",// Num Bindings : " << binding_count << '\n';
    // With a count of 0 the loop does not run, so a null bindings pointer is not read.
    for (uint32_t b = 0; b < binding_count; ++b)
    {
        const BindingTAG &binding = bindings[b];
        out.word(binding.binding_type) << ", // Binding type : " << binding.binding_type << '\n';
        out.word(binding.constant_number) << ", // Constant number : " << binding.constant_number << '\n';
        // The word holds the float's bits, the comment its decimal value.
        out.word(float_bits(binding.x)) << ", // x : " << binding.x << '\n';
        out.word(float_bits(binding.y)) << ", // y : " << binding.y << '\n';
        out.word(float_bits(binding.z)) << ", // z : " << binding.z << '\n';
        out.word(float_bits(binding.w)) << ", // w : " << binding.w << '\n';
        out.word(binding.section_flags) << ", // Section Flags: " << binding.section_flags << '\n';
    }
    // This closing 0 bypasses word(), so the C array has one element more than the binary has
    // words.
    out.comment() << "0};\n";

    c_array << out.text_output();
    const std::string &bytes = out.binary_output();
    // The bytes must arrive unchanged, so the caller's stream has to be in binary mode; on Windows
    // text mode would expand each 0x0A.
    binary.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
