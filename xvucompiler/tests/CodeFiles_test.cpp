// output_code end to end: the binary program, its C array and the timing log against reviewed goldens; failure paths.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "XvuAssembly.h"
#include "YOLTestScratch.h"
#include "back_half_output.h"
#include "write_code_files.h"
#include "xvu_back_half.h"

namespace
{
    // A skinned, lit and clipped program as the lowering step hands it over: a passthrough
    // section, the user section and a fog section.
    const char *const golden_program = "mov opos,v0\n"
                                       "mov od0,v3\n"
                                       "mov ot0,v8\n"
                                       "section 1 reps 1\n"
                                       "amv a0.x,v1.xxxx\n"
                                       "dp4 r0.x,v0,c[a0.x+8]\n"
                                       "dp4 r0.y,v0,c[a0.x+9]\n"
                                       "dp4 r0.z,v0,c[a0.x+10]\n"
                                       "dp4 r0.w,v0,c[a0.x+11]\n"
                                       "mad r3,v4,c[a0.x+12],r0\n"
                                       "dp4 opos.x,r0,c0\n"
                                       "dp4 opos.y,r0,c1\n"
                                       "dp4 opos.z,r0,c2\n"
                                       "dp4 opos.w,r0,c3\n"
                                       "dp3 r1.x,v2,c4\n"
                                       "dp3 r1.y,v2,c5\n"
                                       "mov r1.w,c6.xxxx\n"
                                       "lit r2,r1\n"
                                       "mad od0,r2.yyyy,c7,c7.wwww\n"
                                       "dp4 oc0.x,r0,c20\n"
                                       "rcp r4.x,r0.wwww\n"
                                       "mul ot0,v8,r4.xxxx\n"
                                       "mov oc2.xy,-r3.zwzw\n"
                                       "section 2 reps 1\n"
                                       "add r5.z,c21.xxxx,-r0.zzzz\n"
                                       "mul od1.w,c21.yyyy,r5.zzzz\n";

    // Each row takes seven words in the code files, so these three add 21.
    const BindingTAG golden_bindings[] = {
        {63, 21, 1.0f, 0.5f, 1e6f, -2.25f, 4},
        {1, 0, 0.0f, 0.0f, 0.0f, 0.0f, 3},
        {45, 8, 3.0f, 1.0f, 0.0f, 0.0f, 2},
    };
    // Sections 0, 1 and 2 of the golden program use the first three values; slots without an
    // initialiser are zero.
    const uint32_t golden_section_flags[section_slots] = {1, 2, 3};
    constexpr uint32_t golden_code_flags = 0x10070; // armvp, section kinds 1 to 3
    constexpr uint32_t compiler_version = 0x00010001;

    // Builds the listing through the function interface, as the lowering step does.
    instruction_listing *build_listing(const std::string &text)
    {
        // The caller owns the result and must destroy it.
        instruction_listing *listing = make_instruction_listing();
        std::istringstream in(text);
        std::string line;
        int section = 0;
        while (std::getline(in, line))
        {
            // The numbers on a section line are not read: sections are counted from 0 and each is
            // started with one repetition, so the text has to list them in order.
            if (line.rfind("section ", 0) == 0)
            {
                // The open section is ended before the next one starts. The checks here are
                // EXPECT_ because the fatal ASSERT_ forms cannot be used in a function that
                // returns a value.
                EXPECT_EQ(end_section_in_listing(section, listing), 0);
                EXPECT_EQ(start_section_in_listing(++section, 1, listing), 0);
                continue;
            }
            const xvu_instruction parsed = xvu_test::assemble(line);
            // Slot 0 is the destination and slots 1 to 3 are the sources. A slot left null is an
            // unused operand.
            xvu_register *registers[4] = {};
            // The bound is inclusive because of the destination: "mad" with three sources runs i
            // from 0 to 3 and fills every slot.
            for (int i = 0; i <= parsed.num_sources(); ++i)
            {
                const xvu_register &reg = i == 0 ? parsed.get_dest() : parsed.get_src(i - 1);
                if (reg.get_type() != register_none)
                    registers[i] = make_xvu_register(reg.get_type(), reg.get_num(), reg.get_swizzle(), reg.is_negated(),
                                                     reg.get_offset());
            }
            xvu_instruction *instruction = make_xvu_instruction(parsed.get_instruction_def()->name, registers[0],
                                                                registers[1], registers[2], registers[3]);
            // The listing takes the instruction over, so it is not deleted here. The registers
            // were already taken by make_xvu_instruction.
            EXPECT_EQ(insert_instruction_in_listing(instruction, listing), 0);
        }
        // The last section has no section line after it to end it. For a text without section
        // lines this is section 0.
        EXPECT_EQ(end_section_in_listing(section, listing), 0);
        return listing;
    }

    // Runs in a scratch folder holding "out/", capturing the messages.
    class XvuCodeFiles : public ::testing::Test
    {
    protected:
        // Working inside the scratch folder lets the tests use short relative names, which also
        // keeps the expected messages the same wherever the folder lies.
        void SetUp() override
        {
            // This must come before chdir, or TearDown would have no folder to go back to.
            ASSERT_NE(getcwd(previous_directory, sizeof previous_directory), nullptr);
            std::filesystem::create_directory(scratch / "out");
            ASSERT_EQ(chdir(scratch.Path().c_str()), 0);
            set_back_half_output(&messages);
        }
        void TearDown() override
        {
            // The output must stop pointing at messages before the fixture, and the stream with
            // it, is destroyed.
            set_back_half_output(nullptr);
            // TearDown runs before the members are destroyed, so the process has left the scratch
            // folder by the time the scratch object goes.
            EXPECT_EQ(chdir(previous_directory), 0);
        }

        // Uses the golden bindings, flags and version, so calls differ only in program, options
        // and name. output_code only borrows the listing, which is destroyed here whatever the
        // result.
        int output(const std::string &text, int options, const char *name = "out/p.xvu")
        {
            instruction_listing *listing = build_listing(text);
            const int result = output_code(name, options, listing, golden_code_flags, compiler_version,
                                           std::size(golden_bindings), golden_bindings, golden_section_flags);
            destroy_instruction_listing(listing);
            return result;
        }

        // Directory order is unspecified, so the names are sorted to compare with a fixed list.
        // Any leftover temporary file would show up as an extra name.
        std::vector<std::string> files_in(const std::string &folder) const
        {
            std::vector<std::string> names;
            for (const auto &entry : std::filesystem::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            return names;
        }

        yol_test::CScratchDir scratch;
        std::ostringstream messages;
        char previous_directory[4096] = {};
    };

    // The date lines hold the time of the run.
    std::string mask_dates(const std::string &text)
    {
        std::istringstream in(text);
        std::string line;
        std::string masked;
        while (std::getline(in, line))
        {
            // Only a match at position 0, 1 or 2 counts, which leaves room for a short prefix such
            // as a comment mark; the same words further along a line stay as they are.
            const size_t date = line.find("Date\t\t\t: ");
            if (date != std::string::npos && date <= 2)
                line = line.substr(0, date) + "Date\t\t\t: <date>";
            // A last line without a line break gains one, so masked text cannot show whether the
            // file ended with a break.
            masked += line + '\n';
        }
        return masked;
    }

    // The hexadecimal words of the C array, in order, without its closing 0.
    std::vector<uint32_t> c_array_words(const std::string &text)
    {
        std::vector<uint32_t> words;
        // Starting at "= {" skips hexadecimal numbers in the text above the array. Each word is
        // "0x" and eight digits, hence the step of 10. The closing 0 has no "0x" and is never
        // matched, and a text without "= {" gives an empty list.
        for (size_t at = text.find("= {"); (at = text.find("0x", at)) != std::string::npos; at += 10)
            words.push_back(static_cast<uint32_t>(std::stoul(text.substr(at, 10), nullptr, 16)));
        return words;
    }

    // Reads the words as little-endian whatever the host: the bytes of "XVU " are 58 56 55 20 in
    // hexadecimal and give 0x20555658, the first word of the C array. One to three bytes left at
    // the end are ignored, so callers check the size themselves.
    std::vector<uint32_t> binary_words(const std::string &bytes)
    {
        std::vector<uint32_t> words;
        // The casts to uint8_t stop a byte of 0x80 or more from being sign-extended over the other
        // bytes. The top byte is widened to 32 unsigned bits first, because shifting it by 24 as
        // an int could reach the sign bit.
        for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
            words.push_back(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                            static_cast<uint8_t>(bytes[at + 2]) << 16 |
                            static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
        return words;
    }

    // Compares a written file with its golden in tests/data/codefiles; XVU_UPDATE_GOLDENS=1
    // rewrites the golden instead.
    void expect_golden(const std::string &written, const std::string &golden_name)
    {
        const std::string golden_path = std::string(YOL_TEST_DATA) + "/codefiles/" + golden_name;
        // Being set is enough, whatever the value. The comparison below still runs, now against
        // the file just written.
        if (std::getenv("XVU_UPDATE_GOLDENS"))
            yol_test::WriteFileBytes(golden_path, written);
        EXPECT_EQ(written, yol_test::ReadFileBytes(golden_path)) << golden_name;
    }
}

TEST_F(XvuCodeFiles, GoldenCodeFilesOptimisedAndNot)
{
    const struct
    {
        int options;
        const char *suffix;
    } runs[] = {{output_option_timing_log | output_option_optimise, "opt"}, {output_option_timing_log, "noopt"}};
    for (const auto &run : runs)
    {
        // The stream collects text across runs, so the second run would otherwise also see the
        // first run's messages.
        messages.str("");
        ASSERT_EQ(output(golden_program, run.options), 0) << messages.str();
        // The heading alone means that no warning or error was printed.
        EXPECT_EQ(messages.str(), "Compiling out/p.xvu ...\n\n");
        const std::string log_name = std::string("p_") + run.suffix + ".log";
        EXPECT_EQ(files_in("out"), (std::vector<std::string>{"p.bin", "p.h", log_name}));

        const std::string c_array = yol_test::ReadFileBytes("out/p.h");
        const std::string binary = yol_test::ReadFileBytes("out/p.bin");
        // The two text files carry a date and are masked before comparing; the binary is compared
        // byte for byte.
        expect_golden(mask_dates(c_array), std::string("p_") + run.suffix + ".h");
        expect_golden(mask_dates(yol_test::ReadFileBytes("out/" + log_name)), log_name);
        expect_golden(binary, std::string("p_") + run.suffix + ".bin");

        // The binary holds the C array's words, less its final 0: 39 + 2n + 7b words.
        const std::vector<uint32_t> words = binary_words(binary);
        EXPECT_EQ(words, c_array_words(c_array));
        // Stops the test before words[2] is read from a file that is too short.
        ASSERT_GT(words.size(), 4u);
        EXPECT_EQ(binary.size() % 4, 0u);
        // words[2] is n in the formula above. With three bindings the total is 39 + 2n + 21, so n
        // = 24 would give 108 words.
        EXPECT_EQ(words.size(), 39 + 2 * words[2] + 7 * std::size(golden_bindings));
        EXPECT_EQ(binary.substr(0, 4), "XVU ");
        // Both runs write p.bin and p.h, so the folder is emptied to keep the second listing free
        // of the first run's log.
        std::filesystem::remove_all("out");
        std::filesystem::create_directory("out");
    }
}

TEST_F(XvuCodeFiles, NoLogWithoutTheTimingOption)
{
    ASSERT_EQ(output(golden_program, output_option_optimise | output_option_lite), 0) << messages.str();
    // The exact list proves that no log was written, which a check of the two expected files alone
    // would not.
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"p.bin", "p.h"}));
    // Lite codes oc2 as oc0: "mov oc2.xy,-r3.zwzw" sets the destination code 5.
    const std::string c_array = yol_test::ReadFileBytes("out/p.h");
    EXPECT_NE(c_array.find(", 0x14c20003,   // (S01)  mov oc2.xy,-r3.zwzw\n"), std::string::npos);
}

TEST_F(XvuCodeFiles, ProgramWithoutBindingsEndsWithTheCount)
{
    instruction_listing *listing = build_listing("mov opos,v0\n");
    // A null binding pointer is accepted together with a count of 0. The name has no extension, so
    // "out/q" is already the stem.
    ASSERT_EQ(output_code("out/q", 0, listing, 0, compiler_version, 0, nullptr, golden_section_flags), 0);
    destroy_instruction_listing(listing);
    const std::string c_array = yol_test::ReadFileBytes("out/q.h");
    EXPECT_NE(c_array.find("const unsigned int xvu_q[] = {\n\n0x20555658, // magic xvu id\n"), std::string::npos);
    const std::string tail = "0x00000000,// Num Bindings : 0\n0};\n";
    // With no bindings, the count is followed directly by the closing 0 of the array.
    EXPECT_EQ(c_array.substr(c_array.size() - tail.size()), tail);
    const std::vector<uint32_t> words = binary_words(yol_test::ReadFileBytes("out/q.bin"));
    // One instruction and no bindings: 39 + 2 * 1 + 7 * 0 = 41.
    ASSERT_EQ(words.size(), 41u);
    // This is the binding count, as the closing 0 of the C array is not part of the binary.
    EXPECT_EQ(words.back(), 0u);
}

TEST_F(XvuCodeFiles, AFailedEncodingLeavesNoFile)
{
    // The offset of -3 is refused at encoding. It comes last, after a whole valid program, so a
    // file written along the way would be found below.
    const std::string bad = std::string(golden_program) + "mov r0,c[a0.x+-3]\n";
    // A program that cannot be turned into code gives 1; a file that cannot be written gives 2 in
    // the tests below.
    EXPECT_EQ(output(bad, output_option_timing_log | output_option_optimise), 1);
    EXPECT_EQ(messages.str(),
              "Compiling out/p.xvu ...\n\ntranlation error : constant index out of range\nmov r0,c[a0.x+-3]\n");
    EXPECT_TRUE(files_in("out").empty());

    // An operand without a text form fails while the log is written.
    messages.str("");
    instruction_listing *listing = build_listing("mov r0,v0\n");
    // Added to the listing directly, with one source where "add" needs two, so the second source
    // has no valid register type to print.
    listing->add_instruction(xvu_instruction(parser.interpret_instruction("add"), xvu_test::parse_register("r1", true),
                                             xvu_test::parse_register("r0", false)));
    EXPECT_EQ(output_code("out/p.xvu", output_option_timing_log, listing, 0, compiler_version, 0, nullptr,
                          golden_section_flags),
              1);
    destroy_instruction_listing(listing);
    EXPECT_EQ(messages.str(), "Compiling out/p.xvu ...\n\ninvalid register : invalid register type\n");
    EXPECT_TRUE(files_in("out").empty());

    // A program too long for the section words.
    messages.str("");
    std::string long_program;
    // These 255 lines and the two below make 257, and the message reports 260: the limit of 256
    // applies to the instructions of the finished code, not to the lines given.
    for (int i = 0; i < 255; ++i)
        long_program += "mov r0,v0\n";
    long_program += "amv a0.x,v0.xxxx\nmad r1,c[a0.x],v0,v0\n";
    EXPECT_EQ(output(long_program, output_option_optimise), 1);
    EXPECT_EQ(messages.str(),
              "Compiling out/p.xvu ...\n\ntranlation error : code has 260 instructions, at most 256 fit\n\n");
    EXPECT_TRUE(files_in("out").empty());
}

// A code file that cannot be written leaves every earlier file as it was and no temporary behind.
TEST_F(XvuCodeFiles, AFileThatCannotBeWrittenLeavesTheEarlierFiles)
{
    const struct
    {
        const char *folder_in_place; // made a folder where a code file goes, or null
        const char *name;
        const char *expected;
    } cases[] = {
        {"out/p.h", "out/p.xvu", "error : could not write out/p.h: Is a directory\n"},
        {"out/p.bin", "out/p.xvu", "error : could not write out/p.bin: Is a directory\n"},
        {"out/p_noopt.log", "out/p.xvu", "error : could not write out/p_noopt.log: Is a directory\n"},
        {nullptr, "none/p.xvu", "error : could not write none/p.bin: No such file or directory\n"},
    };
    // The log is the "noopt" one because output is called below without output_option_optimise.
    const char *const earlier[] = {"out/p.bin", "out/p.h", "out/p_noopt.log"};
    for (const auto &c : cases)
    {
        // Each case starts from an empty folder, since the previous one may have left a directory
        // in the place of a code file.
        std::filesystem::remove_all("out");
        std::filesystem::create_directory("out");
        for (const char *file : earlier)
        {
            // The file whose place the directory takes is left out; when no directory is used, all
            // three are written.
            if (!c.folder_in_place || std::string(file) != c.folder_in_place)
            {
                ASSERT_TRUE(yol_test::WriteFileBytes(file, std::string("earlier ") + file));
            }
        }
        if (c.folder_in_place)
            std::filesystem::create_directory(c.folder_in_place);
        // Taken after the directory is made, so equality later means that nothing was added or
        // removed.
        const std::vector<std::string> before = files_in("out");
        messages.str("");

        EXPECT_EQ(output(golden_program, output_option_timing_log, c.name), 2) << c.expected;
        // The expected text has no "Compiling" line, so these failures have to be reported before
        // that heading is printed.
        EXPECT_EQ(messages.str(), c.expected);
        EXPECT_EQ(files_in("out"), before) << c.expected;
        for (const char *file : earlier)
        {
            if (!c.folder_in_place || std::string(file) != c.folder_in_place)
            {
                // The names alone would not reveal a file that had been rewritten, so the contents
                // are compared too. With the log blocked, for instance, p.bin and p.h must still
                // be the earlier ones.
                EXPECT_EQ(yol_test::ReadFileBytes(file), std::string("earlier ") + file) << c.expected;
            }
        }
        // A missing output folder is an error and is not created.
        EXPECT_FALSE(std::filesystem::exists("none"));
    }
}

TEST_F(XvuCodeFiles, ABaseNameThatIsNotAnIdentifierIsKeptWithAWarning)
{
    EXPECT_EQ(output("mov opos,v0\n", 0, "out/my-shader.vp"), 0);
    // The warning does not change the result: the files are written, and the array keeps the "-"
    // in its name.
    EXPECT_EQ(messages.str(),
              "Compiling out/my-shader.vp ...\n\nwarning : xvu_my-shader is not a valid C identifier\n");
    EXPECT_NE(yol_test::ReadFileBytes("out/my-shader.h").find("const unsigned int xvu_my-shader[] = {"),
              std::string::npos);
}

TEST_F(XvuCodeFiles, AWriteFailureIsReportedAndLeavesTheEarlierFiles)
{
    // No earlier log is made, so the listing at the end also shows that none was left behind.
    ASSERT_TRUE(yol_test::WriteFileBytes("out/p.bin", "earlier binary"));
    ASSERT_TRUE(yol_test::WriteFileBytes("out/p.h", "earlier header"));
    // Files may not grow beyond 1000 bytes for the call: the C array and the log are longer.
    rlimit previous = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 1000;
    // By default SIGXFSZ ends the process. When it is ignored, the write fails with "File too
    // large", which the code under test can report.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit is restored, because a failed ASSERT_ in
    // between would return with the limit still in force.
    const int result = output(golden_program, output_option_timing_log | output_option_optimise);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previous_handler);

    EXPECT_EQ(result, 2);
    // The heading appears this time, as the failure comes during writing. At 24 instructions the
    // binary takes 108 words, or 432 bytes, and fits under the limit, so the C array is the first
    // file to fail.
    EXPECT_EQ(messages.str(), "Compiling out/p.xvu ...\n\nerror : could not write out/p.h: File too large\n");
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"p.bin", "p.h"}));
    // The new binary could be written in full, yet the earlier one is still in place: no file may
    // be replaced until all of them have been written.
    EXPECT_EQ(yol_test::ReadFileBytes("out/p.bin"), "earlier binary");
    EXPECT_EQ(yol_test::ReadFileBytes("out/p.h"), "earlier header");
}
