// The back half's function interface: lookups, ownership of registers and instructions, sections, file names.
#include <gtest/gtest.h>

#include <string>

#include "XvuAssembly.h"
#include "output_code_detail.h"
#include "xvu_back_half.h"

namespace
{
    // Checks the back half's plain functions one by one, mostly for who owns what and what a
    // refused call returns. The helper turns assembly text into a heap register, because
    // make_xvu_instruction takes pointers and deletes them once it succeeds. Instructions pass in
    // the same way to insert_instruction_in_listing, and the listing is released by
    // destroy_instruction_listing. The file name test needs none of these objects and works on
    // strings alone.
    xvu_register *new_register(const char *text, bool destination)
    {
        const xvu_register reg = xvu_test::parse_register(text, destination);
        return make_xvu_register(reg.get_type(), reg.get_num(), reg.get_swizzle(), reg.is_negated() ? 7 : 0,
                                 reg.get_offset());
    }
}

TEST(XvuBackHalfInterface, OutputRegisterLookup)
{
    EXPECT_EQ(find_output_register_num("oc2"), 7);
    EXPECT_EQ(find_output_register_num("opos"), 0);
    // The lookup is case-sensitive, and -1 is the answer for unknown and null names alike.
    EXPECT_EQ(find_output_register_num("OC2"), -1);
    EXPECT_EQ(find_output_register_num("oc3"), -1);
    EXPECT_EQ(find_output_register_num(nullptr), -1);
}

TEST(XvuBackHalfInterface, RegistersAndInstructions)
{
    // The fourth argument is a number, and a non-zero value such as 3 makes the register negated.
    xvu_register *reg = make_xvu_register(register_relative_constant, 0, identity_swizzle, 3, -2);
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(reg->is_negated());
    EXPECT_EQ(reg->get_offset(), -2);
    delete reg;

    // An unknown name takes nothing: the caller still owns (and here deletes) the registers.
    xvu_register *dest = new_register("r0", true);
    xvu_register *src = new_register("v0", false);
    // Names are matched by case here too. Both failed calls must leave dest and src intact,
    // because the same two objects go into the call that succeeds below.
    EXPECT_EQ(make_xvu_instruction("MOV", dest, src, nullptr, nullptr), nullptr);
    EXPECT_EQ(make_xvu_instruction(nullptr, dest, src, nullptr, nullptr), nullptr);

    // A known name deletes the registers it copies; a null one is an unused slot.
    xvu_instruction *mov = make_xvu_instruction("mov", dest, src, nullptr, nullptr);
    ASSERT_NE(mov, nullptr);
    // dest and src are gone by now, so the correct text shows that the instruction holds copies.
    EXPECT_EQ(parser.instruction_text(*mov), "mov r0,v0");
    EXPECT_EQ(mov->get_src2().get_type(), register_none);

    // One register object passed twice is deleted once.
    xvu_register *shared = new_register("r1", false);
    xvu_instruction *add = make_xvu_instruction("add", new_register("r2.x", true), shared, shared, nullptr);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(parser.instruction_text(*add), "add r2.x,r1,r1");

    instruction_listing *listing = make_instruction_listing();
    ASSERT_NE(listing, nullptr);
    // Ownership of mov passes on here; neither mov nor add is deleted by the test afterwards.
    EXPECT_EQ(insert_instruction_in_listing(mov, listing), 0);
    EXPECT_EQ(insert_instruction_in_listing(add, nullptr), 1); // deleted all the same
    EXPECT_EQ(insert_instruction_in_listing(nullptr, listing), 1);
    // Only mov was stored; the two refused insertions added nothing.
    EXPECT_EQ(listing->num_instructions(), 1);
    destroy_instruction_listing(listing);
    destroy_instruction_listing(nullptr);
}

TEST(XvuBackHalfInterface, SectionsReturnZeroOrOneAndPrintNothing)
{
    instruction_listing *listing = make_instruction_listing();
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->num_sections(), 1);
    EXPECT_EQ(listing->get_section_repetitions(0), 1);
    // Refused: section 0 is still open and number 1 would be skipped. The count stays at 1.
    EXPECT_EQ(start_section_in_listing(2, 1, listing), 1);
    EXPECT_EQ(listing->num_sections(), 1);
    EXPECT_EQ(end_section_in_listing(0, listing), 0);
    EXPECT_EQ(start_section_in_listing(1, 1, listing), 0);
    // Section 1 has just been started, so starting it again fails.
    EXPECT_EQ(start_section_in_listing(1, 1, listing), 1);
    EXPECT_EQ(end_section_in_listing(1, listing), 0);
    EXPECT_EQ(end_section_in_listing(2, listing), 1);
    EXPECT_EQ(end_section_in_listing(-1, listing), 1);
    EXPECT_EQ(start_section_in_listing(0, 1, nullptr), 1);
    EXPECT_EQ(end_section_in_listing(0, nullptr), 1);
    EXPECT_EQ(listing->num_sections(), 2);
    destroy_instruction_listing(listing);
}

TEST(XvuBackHalfInterface, CodeFileNames)
{
    // The stem loses only its last extension, so "p.tar.gz" gives "p.tar". The base name is what
    // follows the last "/" or "\\" of the stem, and is empty for "dir/".
    struct Case
    {
        const char *output_name;
        const char *stem;
        const char *base_name;
    };
    const Case cases[] = {
        {"out/prog.xvu", "out/prog", "prog"},
        {"prog", "prog", "prog"},
        {"a.b/prog", "a.b/prog", "prog"}, // only a "." in the last component counts
        {"a.b\\prog", "a.b\\prog", "prog"},
        {"x\\y/z", "x\\y/z", "z"},
        {"x/y\\z", "x/y\\z", "z"},
        {"O/B.h", "O/B", "B"},
        {"p.tar.gz", "p.tar", "p.tar"},
        {"dir/", "dir/", ""},
    };
    for (const Case &c : cases)
    {
        const code_file_names names = derive_code_file_names(c.output_name, true);
        EXPECT_EQ(names.stem, c.stem) << c.output_name;
        EXPECT_EQ(names.base_name, c.base_name) << c.output_name;
        EXPECT_EQ(names.binary, std::string(c.stem) + ".bin");
        EXPECT_EQ(names.c_array, std::string(c.stem) + ".h");
    }
    EXPECT_EQ(derive_code_file_names("out/prog.xvu", true).log, "out/prog_opt.log");
    EXPECT_EQ(derive_code_file_names("out/prog.xvu", false).log, "out/prog_noopt.log");

    EXPECT_TRUE(is_identifier_tail("prog_2"));
    EXPECT_TRUE(is_identifier_tail("2prog")); // after "xvu_"
    // Letters, digits and "_" pass in these examples, while "-" and "." do not.
    EXPECT_FALSE(is_identifier_tail("my-shader"));
    EXPECT_FALSE(is_identifier_tail("p.tar"));
}
