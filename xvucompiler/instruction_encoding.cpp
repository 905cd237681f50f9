// The 64-bit encoding of one native instruction.
#include "instruction_encoding.h"

#include "exception_base.h"
#include "instruction_parser.h"

namespace
{
    // Word 1 source kinds.
    constexpr uint32_t source_kind_input = 0;
    // Kinds take two bits per source from word 1 bit 16 up, so a constant as source 1 sets bit 18.
    constexpr uint32_t source_kind_constant = 1;
    constexpr uint32_t source_kind_temporary = 2;

    // Keeps temporaries clear of the output rows 0 to 8, which share the destination field: r3 is
    // coded 19.
    constexpr int dest_temporary_base = 16;

    // The text is appended directly, so the message brings its own separator, here a line end.
    // Because it never returns, the default cases that call it need no return value.
    [[noreturn]] void fail(const char *message, const xvu_instruction &instruction)
    {
        throw translation_error(message + parser.instruction_text(instruction));
    }

    // Turns a component bit into its index, 4 into 2. The default stands for 8, since
    // stuff_swizzle filters out bytes that are not one-hot before calling.
    uint32_t component_code(uint32_t one_hot)
    {
        switch (one_hot)
        {
            case 1: return 0;
            case 2: return 1;
            case 4: return 2;
            default: return 3;
        }
    }

    // The destination code of word 1 bits 26-30.
    uint32_t destination_code(const xvu_instruction &instruction, bool lite)
    {
        const xvu_register &dest = instruction.get_dest();
        switch (dest.get_type())
        {
            case register_output:
                // Checked before the cast: a negative number would become a huge unsigned value,
                // and its set bits would run past the field once shifted to bit 26.
                if (dest.get_num() < 0 || dest.get_num() >= num_output_registers)
                    fail("register number out of range\n", instruction);
                // Only the Lite encoding recodes oc2, from its row 7 to 5; without it the row
                // number is used like any other.
                if (lite && dest.get_num() == parser.get_output_reg_number("oc2"))
                    return lite_oc2_code;
                return static_cast<uint32_t>(dest.get_num());
            case register_temporary:
                if (dest.get_num() < 0 || dest.get_num() > max_dest_temporary)
                    fail("register number out of range\n", instruction);
                // The highest accepted temporary, r15, becomes 31 and just fills the five bits.
                return static_cast<uint32_t>(dest.get_num() + dest_temporary_base);
            // Shares code 0 with opos, which is output row 0, so this field alone does not tell
            // the two apart.
            case register_address: return 0;
            default: fail("unknown register type in:\n", instruction);
        }
    }

    // What one instruction has read so far: at most one input register and one constant expression.
    struct source_reads
    {
        // Both pointers refer into the instruction being encoded, so this record must not outlive
        // it; null means that no such operand has been read yet.
        const xvu_register *input = nullptr;
        const xvu_register *constant = nullptr;
    };

    // The kinds must match first: c5 and c[a0.x+5] have the same index but need different values
    // of the one relative bit. Relative constants are then compared by offset, plain ones by
    // number.
    bool same_constant_expression(const xvu_register &a, const xvu_register &b)
    {
        if (a.get_type() != b.get_type())
            return false;
        return a.get_type() == register_relative_constant ? a.get_offset() == b.get_offset()
                                                          : a.get_num() == b.get_num();
    }

    // Source k's kind and number fields (and the constant index and relative bit), or a failure.
    void encode_source_register(const xvu_instruction &instruction, int k, source_reads &reads,
                                xvu_instruction_binary_format &code)
    {
        const xvu_register &src = instruction.get_src(k);
        uint32_t kind = 0;
        int number = 0;
        switch (src.get_type())
        {
            case register_input:
                // Repeating one input is allowed: v1 in two sources passes, v1 with v2 fails.
                if (reads.input && reads.input->get_num() != src.get_num())
                    fail("only one input register allowed per instruction\n", instruction);
                reads.input = &src;
                kind = source_kind_input;
                number = src.get_num();
                if (number < 0 || number > max_source_register)
                    fail("register number out of range\n", instruction);
                break;
            case register_constant:
            case register_relative_constant:
            {
                // The upper index bits and the relative bit exist once per instruction, so a
                // second, different constant would be merged into them by the OR below.
                if (reads.constant && !same_constant_expression(*reads.constant, src))
                    fail("only one constant expression allowed per instruction\n", instruction);
                reads.constant = &src;
                kind = source_kind_constant;
                const bool relative = src.get_type() == register_relative_constant;
                const int index = relative ? src.get_offset() : src.get_num();
                if (index < 0 || index > max_constant_index)
                    fail("constant index out of range\n", instruction);
                // The index is split: for c37 the source field gets 5 and bits 12-14 get 2. A
                // later source with the same constant ORs the same upper bits again, which changes
                // nothing.
                number = index & 0xF;
                code.word[1] |= static_cast<uint32_t>(index >> 4) << 12;
                if (relative)
                    code.word[1] |= 1u << 15;
                break;
            }
            case register_temporary:
                kind = source_kind_temporary;
                number = src.get_num();
                if (number < 0 || number > max_source_register)
                    fail("register number out of range\n", instruction);
                break;
            default: fail("unknown register type in:\n", instruction);
        }
        // Source 2 ends at bit 11, just below the upper constant index bits, so a number wider
        // than four bits would spill into its neighbour.
        code.word[1] |= static_cast<uint32_t>(number) << (4 * k);
        // For source 2 this reaches bits 20-21, directly below the write mask at bit 22.
        code.word[1] |= kind << (16 + 2 * k);
    }
}

// The code is kept from one component to the next, so a short swizzle is filled up with its last
// component: x, y and two empty bytes give codes 0, 1, 1, 1, which pack to 0x54.
uint32_t stuff_swizzle(uint32_t swizzle)
{
    uint32_t result = 0;
    uint32_t code = 0;
    for (int i = 0; i < swizzle_components; ++i)
    {
        const uint32_t byte = swizzle_byte(swizzle, i);
        if (is_one_hot_component(byte))
            code = component_code(byte);
        result |= code << (2 * i);
    }
    return result;
}

// Each byte contributes its own bit whatever its position, so y and w give 2 | 8 = 10, and a
// repeated component counts once.
uint32_t swizzle_to_writemask(uint32_t write_mask)
{
    uint32_t mask = 0;
    for (int i = 0; i < swizzle_components; ++i)
    {
        const uint32_t byte = swizzle_byte(write_mask, i);
        if (is_one_hot_component(byte))
            mask |= byte;
    }
    return mask;
}

// Starts from two zero words and only ORs fields in, so nothing can be cleared afterwards; the
// helpers therefore check the register ranges before a value is shifted into place.
xvu_instruction_binary_format translate_instruction(const xvu_instruction &instruction, bool lite)
{
    xvu_instruction_binary_format code;
    code.word[0] = static_cast<uint32_t>(instruction.get_instruction_def()->opcode) & 0x1Fu;
    // Leaves before the operands are looked at, because make_nop gives a nop only a default
    // destination. Its opcode is 0, so both words stay zero.
    if (instruction.is_nop())
        return code;

    code.word[1] |= destination_code(instruction, lite) << 26;
    code.word[1] |= swizzle_to_writemask(instruction.get_dest().get_swizzle()) << 22;

    // One record serves the whole loop; a fresh one per source would let two different inputs or
    // constants through.
    source_reads reads;
    for (int k = 0; k < instruction.num_sources(); ++k)
    {
        encode_source_register(instruction, k, reads, code);
        const xvu_register &src = instruction.get_src(k);
        // Bits 5 to 7 hold one negation flag per source, between the opcode and the swizzles.
        if (src.is_negated())
            code.word[0] |= 1u << (5 + k);
        // Three swizzle bytes fill bits 8 to 31, so a three-source instruction such as mad uses
        // word 0 completely.
        code.word[0] |= stuff_swizzle(src.get_swizzle()) << (8 + 8 * k);
    }
    return code;
}
