// Native registers, the instruction table and the sectioned listing with its errors.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "XvuAssembly.h"
#include "exception_base.h"
#include "instruction_listing.h"

namespace
{
    // The text comes through write_message into a stream, the same call a caller would use, so a
    // stray line end or a missing separator would show up in the comparisons below.
    std::string message_of(const exception_base &error)
    {
        std::ostringstream text;
        error.write_message(text);
        return text.str();
    }

    // The case table below expects an empty string where the operation succeeds, so one comparison
    // covers both the refused and the accepted operations.
    template<typename Op>
    std::string sectioning_message(Op op)
    {
        return xvu_test::error_message<sectioning_error>(op);
    }

    // Two sections of one instruction each.
    instruction_listing two_sections()
    {
        // The first mov precedes the section line and so lands in section 0. Section 1 then starts
        // at instruction 1, and both sections exist when a test receives the listing.
        return xvu_test::assemble_listing("mov r0,v0\nsection 1 reps 1\nmov r1,v1\n");
    }
}

TEST(XvuInstructionModel, DefinitionTableHoldsTheNativeSetInOrder)
{
    // An ASSERT, because the loop and the fixed indices below, up to 20, rely on the table having
    // that many entries.
    ASSERT_EQ(num_instruction_defs, 21);
    const char *const names[] = {"nop", "amv", "add", "dst",  "frc",  "max", "min", "mov", "mul", "sge", "slt",
                                 "dp3", "dp4", "mad", "expp", "logp", "rcp", "rsq", "exp", "log", "lit"};
    for (int i = 0; i < num_instruction_defs; ++i)
        EXPECT_STREQ(instruction_defs[i].name, names[i]);
    // The position in the table and the opcode are separate numbers: mad sits at index 13 but has
    // opcode 3, and amv sits at index 1 with opcode 18. Reordering the table must not change the
    // opcodes.
    const xvu_instruction_definition &mad = instruction_defs[13];
    EXPECT_EQ(mad.num_sources, 3);
    EXPECT_EQ(mad.latency, 5);
    EXPECT_EQ(mad.opcode, 3);
    EXPECT_EQ(instruction_defs[20].latency, 13);
    EXPECT_EQ(instruction_defs[1].opcode, 18);
    EXPECT_STREQ(output_register_definitions[0], "opos");
    EXPECT_STREQ(output_register_definitions[8], "ofog");
}

TEST(XvuInstructionModel, RegistersAreValuesWithANegateToggle)
{
    // The last argument is the offset that get_offset reads back. The register starts out not
    // negated, so the first negate turns the flag on and the second turns it off again.
    xvu_register reg(register_relative_constant, 0, identity_swizzle, false, 20);
    EXPECT_EQ(reg.get_type(), register_relative_constant);
    EXPECT_EQ(reg.get_offset(), 20);
    EXPECT_EQ(reg.get_swizzle(), identity_swizzle);
    reg.negate();
    EXPECT_TRUE(reg.is_negated());
    reg.negate();
    EXPECT_FALSE(reg.is_negated());
    EXPECT_EQ(xvu_register().get_type(), register_none);

    const xvu_instruction nop = parser.make_nop();
    EXPECT_TRUE(nop.is_nop());
    EXPECT_FALSE(xvu_test::assemble("mov r0,v0").is_nop());
    // A mov fills one source, so this slot keeps register_none, the type a default-constructed
    // register has.
    EXPECT_EQ(xvu_test::assemble("mov r0,v0").get_src2().get_type(), register_none);
}

TEST(XvuListing, NewListingHasSectionZeroWithOneRepetition)
{
    const instruction_listing listing;
    EXPECT_EQ(listing.num_sections(), 1);
    EXPECT_EQ(listing.get_section_start(0), 0);
    EXPECT_EQ(listing.get_section_repetitions(0), 1);
    EXPECT_EQ(listing.num_instructions(), 0);
}

TEST(XvuListing, SectionZeroTakesItsRepetitionsOnlyBeforeTheFirstInstruction)
{
    instruction_listing listing;
    // Starting section 0 on an empty listing replaces its default single repetition with 4.
    listing.start_section(0, 4);
    EXPECT_EQ(listing.get_section_repetitions(0), 4);
    listing.add_instruction(xvu_test::assemble("mov r0,v0"));
    EXPECT_EQ(sectioning_message([&] { listing.start_section(0, 2); }),
              "section 0 must start at the begining of the code");
    // The refused call asked for 2 repetitions. Still reading 4 shows that the check comes before
    // any change to the section.
    EXPECT_EQ(listing.get_section_repetitions(0), 4);
}

TEST(XvuListing, SectionOperationsOnTwoSections)
{
    struct Case
    {
        const char *what;
        int section;
        bool start; // start_section, else end_section
        const char *message;
    };
    // Section 1 is already started, so 2 is the next number that may start. An empty message marks
    // an operation that must succeed.
    const Case cases[] = {
        {"start 1 again", 1, true, "cannot start section after it has ended / cannot start section more than once"},
        {"start 3", 3, true, "cannot start section before preceding sections"},
        {"start -1", -1, true, "cannot start section before preceding sections"},
        {"end 5", 5, false, "cannot end section before it has started"},
        {"end -1", -1, false, "cannot end section before it has started"},
        {"end 1", 1, false, ""},
        {"start 2", 2, true, ""},
    };
    for (const Case &c : cases)
    {
        // The accepted operations change the listing, so every case gets a fresh one.
        instruction_listing listing = two_sections();
        const std::string message = sectioning_message(
            [&]
            {
                if (c.start)
                    listing.start_section(c.section, 1);
                else
                    listing.end_section(c.section);
            });
        EXPECT_EQ(message, c.message) << c.what;
        // Starting section 2 raises the count from 2 to 3. Ending section 1 or being refused
        // leaves it at 2.
        const int expected_sections = std::strcmp(c.what, "start 2") == 0 ? 3 : 2;
        EXPECT_EQ(listing.num_sections(), expected_sections) << c.what;
        EXPECT_EQ(listing.num_instructions(), 2) << c.what;
    }
}

TEST(XvuListing, SectionBoundsAndLookupsOfMissingSections)
{
    // The five instructions have indices 0 to 4: section 0 holds 0 and 1, section 1 holds 2, and
    // section 2 holds 3 and 4. Ends are inclusive, so the one-instruction section 1 starts and
    // ends at 2.
    instruction_listing listing = xvu_test::assemble_listing("mov r0,v0\nmov r1,v1\nsection 1 reps 3\nmov r2,v2\n"
                                                             "section 2 reps 1\nmov r3,v3\nmov r4,v4\n");
    EXPECT_EQ(listing.get_section_start(1), 2);
    EXPECT_EQ(listing.get_section_end(0), 1); // just before the next section's start
    EXPECT_EQ(listing.get_section_end(1), 2);
    EXPECT_EQ(listing.get_section_end(2), 4); // the listing's last instruction
    EXPECT_EQ(listing.get_section_repetitions(1), 3);
    // Sections 0 to 2 exist, so 3 is the first number past the end and -1 covers the lower bound.
    for (int missing : {3, -1})
    {
        EXPECT_EQ(sectioning_message([&] { listing.get_section_start(missing); }), "section doesn't exist");
        EXPECT_EQ(sectioning_message([&] { listing.get_section_end(missing); }), "section doesn't exist");
        EXPECT_EQ(sectioning_message([&] { listing.get_section_repetitions(missing); }), "section doesn't exist");
    }
    try
    {
        // Section 3 would be next, so 7 is refused. The error carries the requested number
        // separately from its text.
        listing.start_section(7, 1);
        FAIL() << "no error";
    }
    catch (const sectioning_error &error)
    {
        EXPECT_EQ(error.get_section(), 7);
    }
}

TEST(XvuErrors, WriteMessageIsKindSeparatorAndMessageWithoutLineEnd)
{
    // The section number 3 is not part of the written text. An error with a kind alone, as in the
    // last check, is written without a separator.
    EXPECT_EQ(message_of(sectioning_error("section doesn't exist", 3)), "sectioning error : section doesn't exist");
    EXPECT_EQ(message_of(invalid_register("invalid register type")), "invalid register : invalid register type");
    EXPECT_EQ(message_of(translation_error("x")), "tranlation error : x");
    EXPECT_EQ(message_of(exception_base("kind")), "kind");
}
