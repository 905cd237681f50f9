// Name lookups and the assembly text of instructions, registers, sections and the version line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "XvuAssembly.h"
#include "exception_base.h"
#include "instruction_parser.h"

namespace
{
    // Gives a register's text by itself, so that the cases need no whole instruction around an
    // operand.
    std::string register_text(const xvu_register &reg)
    {
        std::ostringstream text;
        parser.write_register(text, reg);
        return text.str();
    }

    // Destination mask x: byte 0 only.
    constexpr uint32_t mask_x = 0x00000001u;
    // Each byte selects one component, with 1, 2, 4 and 8 for x, y, z and w, and the lowest byte
    // is written first. So 0x00000201 reads 01, 02 and gives ".xy".
    constexpr uint32_t all_w = 0x08080808u;
}

TEST(XvuInstructionText, Lookups)
{
    // Unknown names do not raise an error: the lookups answer 0, -1 or a null pointer, and upper
    // case counts as unknown.
    EXPECT_EQ(parser.get_instruction_latency("lit"), 13);
    EXPECT_EQ(parser.get_instruction_latency("amv"), 3);
    EXPECT_EQ(parser.get_instruction_latency("pow"), 0);
    EXPECT_EQ(parser.get_output_reg_number("ofog"), 8);
    EXPECT_EQ(parser.get_output_reg_number("OFOG"), -1);
    EXPECT_EQ(parser.interpret_instruction("MOV"), nullptr);
    // The result points into the shared table, so moving the "mov" row breaks this check.
    EXPECT_EQ(parser.interpret_instruction("mov"), &instruction_defs[7]);
}

TEST(XvuInstructionText, Registers)
{
    struct Case
    {
        xvu_register reg;
        const char *text;
    };
    // The last value is the offset from a0.x: zero is left out, and a negative one keeps the plus
    // sign. An identity swizzle is not written. Output number 9 has no name and gives empty text,
    // whereas an unknown register kind raises an error.
    const Case cases[] = {
        {xvu_register(register_relative_constant, 0, identity_swizzle, false, 20), "c[a0.x+20]"},
        {xvu_register(register_relative_constant, 0, identity_swizzle, false, 0), "c[a0.x]"},
        {xvu_register(register_relative_constant, 0, identity_swizzle, false, -3), "c[a0.x+-3]"},
        {xvu_register(register_output, 2, identity_swizzle, false, 0), "od1"},
        {xvu_register(register_output, 7, mask_x, false, 0), "oc2.x"},
        {xvu_register(register_output, 9, identity_swizzle, false, 0), ""},
        {xvu_register(register_temporary, 4, all_w, true, 0), "-r4.wwww"},
        {xvu_register(register_constant, 70, identity_swizzle, false, 0), "c70"},
        {xvu_register(register_input, 1, 0x00000201u, false, 0), "v1.xy"},
        {xvu_register(register_address, 0, mask_x, false, 0), "a0.x"},
        // Bytes other than 1, 2, 4 and 8 write nothing.
        {xvu_register(register_temporary, 0, 0x01000800u, false, 0), "r0.wx"},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(register_text(c.reg), c.text);
    }
}

TEST(XvuInstructionText, Instructions)
{
    const xvu_register v0_xxxx(register_input, 0, 0x01010101u, false, 0);
    const xvu_instruction amv(parser.interpret_instruction("amv"), xvu_register(register_address, 0, mask_x, false, 0),
                              v0_xxxx);
    EXPECT_EQ(parser.instruction_text(amv), "amv a0.x,v0.xxxx");
    // The blank after the mnemonic is written even when no operand follows.
    EXPECT_EQ(parser.instruction_text(parser.make_nop()), "nop ");
    // These lines must come back unchanged after being assembled and written out again, which
    // covers negation, swizzles, masks and relative constants together.
    for (const char *line : {"mov r0,v0", "mad r2,-r0.yzwx,c70,v1", "dp4 opos.xy,c[a0.x+4],v0", "lit r1,c[a0.x]"})
        EXPECT_EQ(parser.instruction_text(xvu_test::assemble(line)), line);
}

TEST(XvuInstructionText, OperandWithoutTextFormRaisesInvalidRegister)
{
    // A counted source left at kind 0, and an unknown kind.
    const xvu_instruction missing(parser.interpret_instruction("add"), xvu_test::parse_register("r0", true),
                                  xvu_test::parse_register("v0", false));
    // The second register is negated on purpose: a minus sign written before the kind is checked
    // would show up in the stream.
    for (const xvu_register &reg : {xvu_register(), xvu_register(9, 0, identity_swizzle, true, 0)})
    {
        std::ostringstream text;
        try
        {
            parser.write_register(text, reg);
            ADD_FAILURE() << "no error";
        }
        catch (const invalid_register &error)
        {
            EXPECT_EQ(error.get_message(), "invalid register type");
        }
        // The error must come before any output, so a caller's stream is left without half an
        // operand.
        EXPECT_EQ(text.str(), "");
    }
    // The add counts two sources but was given one, so its second is still a default register of
    // kind 0.
    EXPECT_THROW(parser.instruction_text(missing), invalid_register);
}

TEST(XvuInstructionText, SectionAndVersionLines)
{
    // The third argument is the repeat count, and 0 leaves the "reps" part out. All lines go to
    // one stream, so the expected text also fixes the line ends and the blank line after the
    // version.
    std::ostringstream text;
    parser.write_section_start(text, 0, 0);
    parser.write_section_start(text, 2, 1);
    parser.write_section_start(text, 1, 3);
    parser.write_section_end(text, 2);
    parser.write_version_number(text);
    EXPECT_EQ(text.str(), "section 0 start\nsection 2 reps 1\nsection 1 reps 3\nsection 2 end\nvs.1.1\n\n");
}
