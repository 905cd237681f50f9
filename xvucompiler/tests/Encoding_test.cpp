// The 64-bit instruction encoding, section words, the clip-plane word and the field checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "XvuAssembly.h"
#include "exception_base.h"
#include "instruction_encoding.h"
#include "write_code_files.h"

namespace
{
    // Runs op and hands back the text of the translation_error it throws, so a test can compare an
    // expected failure as a plain string.
    template<typename Op>
    std::string translation_message(Op op)
    {
        return xvu_test::error_message<translation_error>(op);
    }

    // An instruction's text and the message its encoding fails with ("" for none); the
    // instruction's text follows the message.
    struct encode_case
    {
        const char *line;
        std::string message;
    };

    // Expects each message to be followed by the instruction's own text, so a row spells out only
    // the fixed part. An empty message means the encoding must succeed, and nothing is appended
    // then.
    void expect_encode_errors(const std::vector<encode_case> &cases)
    {
        for (const encode_case &c : cases)
        {
            // Assembling happens inside the lambda too, so a translation_error thrown while the
            // line is read is compared in the same way as one from the encoder.
            const std::string message =
                translation_message([&] { translate_instruction(xvu_test::assemble(c.line), false); });
            EXPECT_EQ(message, c.message.empty() ? "" : c.message + c.line) << c.line;
        }
    }

    const uint32_t no_flags[section_slots] = {};

    // write_code_files into memory; the message of a translation_error, or "".
    std::string write_error(const instruction_listing &listing, std::string *c_array = nullptr)
    {
        // Both outputs go to string streams, so a caller can see whether a refused listing left
        // output behind.
        std::ostringstream text;
        std::ostringstream binary;
        const std::string message = translation_message(
            [&] { write_code_files(text, binary, "p", listing, 0, 0x00010001, 0, nullptr, false, no_flags); });
        // Filled after a failure as well, because the message has been returned rather than thrown
        // by then. The two streams are joined, so an empty result proves that neither received a
        // byte.
        if (c_array)
            *c_array = text.str() + binary.str();
        return message;
    }
}

TEST(XvuEncoding, InstructionVectors)
{
    struct Case
    {
        const char *line;
        uint32_t word0;
        uint32_t word1;
    };
    // A constant index is split in word 1. For c70 (0x46) in the mad row, the low four bits, 6,
    // stand in the operand's own digit and the high bits, 4, in bits 12 to 14. c[a0.x+20] is split
    // into 4 and 1, and bit 15 is set as well for the relative address. There is one place for the
    // high bits, which is why an instruction can hold only one constant expression.
    const Case cases[] = {
        {"mov r0,v0", 0x0000e401, 0x43c00000},
        {"add r1,r0,c5", 0x00e4e402, 0x47c60050},
        {"mov r0,c[a0.x+20]", 0x0000e401, 0x43c19004},
        {"mad r2,-r0.yzwx,c70,v1", 0xe4e43923, 0x4bc64160},
        {"amv a0.x,v0.xxxx", 0x00000012, 0x00400000},
        {"nop", 0x00000000, 0x00000000},
        {"mov oc2.x,r3", 0x0000e401, 0x1c420003},
        // One input or one constant read twice is one register.
        {"add r0,v1,v1.yyyy", 0x0055e402, 0x43c00011},
        {"mad r0,c3,c3,r1", 0xe4e4e403, 0x43e50133},
        {"add r0,c[a0.x+4],c[a0.x+4]", 0x00e4e402, 0x43c58044},
        {"mov r15,c127", 0x0000e401, 0x7fc1700f},
    };
    for (const Case &c : cases)
    {
        const xvu_instruction_binary_format code = translate_instruction(xvu_test::assemble(c.line), false);
        EXPECT_EQ(code.word[0], c.word0) << c.line;
        EXPECT_EQ(code.word[1], c.word1) << c.line;
    }
}

TEST(XvuEncoding, LiteCodesOc2AsOc0AndTheClipWordIgnoresIt)
{
    const xvu_instruction oc2 = xvu_test::assemble("mov oc2.x,r3");
    // Without the lite flag the same instruction gives 0x1c420003, as in the vectors above. Only
    // the destination number changes, from 7 to 5.
    EXPECT_EQ(translate_instruction(oc2, true).word[1], 0x14420003u);
    EXPECT_EQ(translate_instruction(xvu_test::assemble("mov oc1.x,r3"), true).word[1], 0x18420003u);

    const instruction_listing listing = xvu_test::assemble_listing("mov oc2.x,r3\nmov r0,v0\nnop\n");
    // std::for_each returns the function object it has passed over the instructions, so the
    // gathered word must be taken from its result, not from the temporary passed in.
    const ClippingPlaneWord clip =
        std::for_each(listing.get_instructions().begin(), listing.get_instructions().end(), ClippingPlaneWord());
    // oc2.x is bit 8 here. The listing carries no lite flag, so the word keeps oc2 apart from oc0;
    // the writes to r0 and the nop add nothing.
    EXPECT_EQ(clip.word, 0x100u);
    const instruction_listing planes = xvu_test::assemble_listing("mov oc0.xy,r3\nmov oc1.w,r3\nmov oc0.z,r3\n");
    const ClippingPlaneWord all =
        std::for_each(planes.get_instructions().begin(), planes.get_instructions().end(), ClippingPlaneWord());
    // Each clip output has four bits, x lowest, and writes accumulate: oc0.xy and oc0.z set bits 0
    // to 2 (0x07), oc1.w sets bit 7 (0x80).
    EXPECT_EQ(all.word, 0x087u);
}

TEST(XvuEncoding, SwizzleByteAndWriteMaskOfIrregularBytes)
{
    // The lowest byte is the first component, and each one-hot byte becomes a two-bit code. In
    // 0x01080402 the bytes 02, 04, 08, 01 give 1, 2, 3, 0, packed from the low end as 0x39.
    EXPECT_EQ(stuff_swizzle(identity_swizzle), 0xE4u);
    EXPECT_EQ(stuff_swizzle(0x01080402u), 0x39u); // yzwx
    // A byte that is not one-hot repeats the code before it, 0 before the first.
    EXPECT_EQ(stuff_swizzle(0x00000004u), 0xAAu);
    // Byte 01 gives 0 and 02 gives 1; neither 03 nor 00 is one-hot, so both repeat the 1, which
    // packs to 0x54.
    EXPECT_EQ(stuff_swizzle(0x00030201u), 0x54u);
    // The mask comes from the bytes' values, not their positions: 08 in the second byte sets bit
    // 3. A byte with two bits set contributes nothing.
    EXPECT_EQ(swizzle_to_writemask(0x00000201u), 0x3u);
    EXPECT_EQ(swizzle_to_writemask(0x00000800u), 0x8u);
    EXPECT_EQ(swizzle_to_writemask(0x00000003u), 0x0u);
}

TEST(XvuEncoding, OneInputAndOneConstantExpressionPerInstruction)
{
    const std::string input = "only one input register allowed per instruction\n";
    const std::string constant = "only one constant expression allowed per instruction\n";
    // Registers are compared, not operand counts, so repeating one is allowed. A constant
    // expression is its index together with its addressing: c0 and c[a0.x] share index 0 and still
    // conflict.
    expect_encode_errors({
        {"add r0,v1,v2", input},
        {"mad r0,r1,v1,v2", input},
        {"add r0,v1,v1", ""},
        {"add r0,c3,c4", constant},
        {"add r0,c3,c3", ""},
        {"add r0,c[a0.x+3],c[a0.x+4]", constant},
        {"add r0,c0,c[a0.x]", constant},
        {"mad r0,c[a0.x+3],r1,c[a0.x+3]", ""},
    });
}

TEST(XvuEncoding, NothingIsEncodedIntoAFieldItDoesNotFit)
{
    const std::string constant = "constant index out of range\n";
    const std::string number = "register number out of range\n";
    const std::string kind = "unknown register type in:\n";
    // Both sides of each limit are tried: constants and relative offsets end at 127, register
    // numbers at 15. A negative offset is refused, not wrapped into the field.
    expect_encode_errors({
        {"mov r0,c128", constant},
        {"mov r0,c[a0.x+128]", constant},
        {"mov r0,c[a0.x+-3]", constant},
        {"mov r0,c[a0.x+127]", ""},
        {"mov r16,v0", number},
        {"mov r0,r16", number},
        {"mov r0,v16", number},
        {"mov r15,r15", ""},
        // Kinds without a code: a constant destination, an output or the address register read.
        {"mov c0,v0", kind},
        {"mov r0,opos", kind},
        {"mov r0,a0", kind},
    });

    // Built by hand to give the encoder an output number directly. Output 9 prints as an empty
    // name, hence the bare comma in the expected text.
    const xvu_instruction far_output(parser.interpret_instruction("mov"),
                                     xvu_register(register_output, 9, identity_swizzle, false, 0),
                                     xvu_test::parse_register("v0", false));
    EXPECT_EQ(translation_message([&] { translate_instruction(far_output, false); }), number + "mov ,v0");
}

TEST(XvuEncoding, SectionWords)
{
    instruction_listing listing =
        xvu_test::assemble_listing("mov r0,c5\nadd r1,r0,c17\nmov r2,v0\nnop\nmov r3,r2\n"
                                   "section 1 reps 3\n"
                                   "mov r0,v0\nmov r1,c120\nmov r0,c[a0.x+2]\nnop\nmov r4,r0\n"
                                   "section 2 reps 0\nmov r0,v1\n"
                                   "section 3 reps 16\nnop\n");
    // From the low byte up: first instruction, last instruction, repetitions less one, then the
    // constant field. Section 0 covers instructions 0 to 4 and its highest constant is c17, so the
    // field is 17 / 16 = 1.
    EXPECT_EQ(section_header_word(listing, 0), 0x01000400u);
    // Instructions 5 to 9, repetitions 3 stored as 2, and field 0xf because one constant is read
    // through a0.x, even though c120 is read directly.
    EXPECT_EQ(section_header_word(listing, 1), 0x0f020905u);
    EXPECT_EQ(section_header_word(listing, 2), 0xf0000a0au); // repetitions 0: the marker, no count
    EXPECT_EQ(section_header_word(listing, 3), 0x000f0b0bu); // only NOPs: constant field 0
    // Slots past the last section hold the marker with no instruction range.
    EXPECT_EQ(section_header_word(listing, 4), 0xf0000000u);
    EXPECT_EQ(section_header_word(listing, 15), 0xf0000000u);
}

TEST(XvuEncoding, HighestConstantPrefersRelativeThenTheHighestDirectConstant)
{
    const auto field = [](const char *text)
    {
        const instruction_listing listing = xvu_test::assemble_listing(text);
        const HighestConstant highest =
            std::for_each(listing.get_instructions().begin(), listing.get_instructions().end(), HighestConstant());
        return highest.field();
    };
    EXPECT_EQ(field("mov r0,r1\nadd r0,v0,r1\n"), 0u); // a temporary held gives 0
    // 33 / 16 = 2, and the later instruction without a constant does not reset it.
    EXPECT_EQ(field("mov r0,r1\nadd r0,v0,c33\nmov r0,r2\n"), 2u);
    // A relative read fixes the field at 0xF; the direct c99 after it, worth 6, does not replace
    // it.
    EXPECT_EQ(field("mov r0,c[a0.x+1]\nmov r0,c99\n"), 0xFu);
    EXPECT_EQ(field("mov r0,c99\nmov r0,c16\n"), 6u);
}

TEST(XvuEncoding, ListingsThatDoNotFitTheFileAreRefusedBeforeWriting)
{
    std::string written;
    std::string text;
    for (int i = 0; i < 257; ++i)
        text += "mov r0,v0\n";
    EXPECT_EQ(write_error(xvu_test::assemble_listing(text), &written), "code has 257 instructions, at most 256 fit\n");
    EXPECT_EQ(written, "");
    // One line, "mov r0,v0" with its line end, is 10 characters, so this leaves exactly 256
    // instructions, the largest count accepted.
    text.erase(0, 10);
    EXPECT_EQ(write_error(xvu_test::assemble_listing(text)), "");

    EXPECT_EQ(write_error(xvu_test::assemble_listing("mov r0,v0\nsection 1 reps 17\nmov r0,v0\n"), &written),
              "section 1 repetitions out of range\n");
    EXPECT_EQ(written, "");
    EXPECT_EQ(write_error(xvu_test::assemble_listing("mov r0,v0\nsection 1 reps -1\nmov r0,v0\n")),
              "section 1 repetitions out of range\n");
    EXPECT_EQ(write_error(xvu_test::assemble_listing("mov r0,v0\nsection 1 reps 1\nsection 2 reps 1\nmov r0,v0\n")),
              "section 1 is empty\n");
    EXPECT_EQ(write_error(instruction_listing()), "section 0 is empty\n");

    // The instructions before the first section line form section 0, so 16 further sections make
    // 17.
    std::string sections = "mov r0,v0\n";
    for (int s = 1; s <= 16; ++s)
        sections += "section " + std::to_string(s) + " reps 1\nmov r0,v0\n";
    EXPECT_EQ(write_error(xvu_test::assemble_listing(sections)), "code has 17 sections, at most 16 fit\n");

    // The first instruction is valid and the second is not. Output stays empty, so every
    // instruction has to be encoded before anything is written.
    EXPECT_EQ(write_error(xvu_test::assemble_listing("mov r0,v0\nmov r0,c[a0.x+-1]\n"), &written),
              "constant index out of range\nmov r0,c[a0.x+-1]");
    EXPECT_EQ(written, "");
}
