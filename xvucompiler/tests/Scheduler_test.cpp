// The latency scheduler: dependencies, issue order, stalls, address-register NOPs, sections and the timing log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "SchedulerFixture.h"

using xvu_test::schedule;

namespace
{
    // The log's instruction and cycle lines, without the version, section and total lines.
    std::string cycle_lines(const std::string &log)
    {
        // Instruction, stall and NOP lines are the ones that start with a tab. The newline that
        // getline removes is put back, so the result compares directly with joined log_line texts.
        std::istringstream in(log);
        std::string line;
        std::string lines;
        while (std::getline(in, line))
            if (!line.empty() && line[0] == '\t')
                lines += line + '\n';
        return lines;
    }

    // Builds one expected log line. The tab and item are padded to 31 characters, so "mov r0,v0"
    // gets 21 spaces and the semicolon lands in the same column each time. An item that is already
    // longer is kept whole.
    std::string log_line(const std::string &item, int cycle)
    {
        std::string line = "\t" + item;
        line.resize(std::max<size_t>(line.size(), 31), ' ');
        return line + "; cycle " + std::to_string(cycle) + "\n";
    }

    // Position of the first instruction with this text in the scheduled listing, -1 when none.
    int position_of(const instruction_listing &listing, const std::string &text)
    {
        // The match is on the full printed form, so a source written as v1.x has to be looked up
        // as v1.xxxx.
        const auto &instructions = listing.get_instructions();
        for (size_t i = 0; i < instructions.size(); ++i)
            if (parser.instruction_text(instructions[i]) == text)
                return static_cast<int>(i);
        return -1;
    }

    // Section 0 feeds r0 to section 1, which combines an amv, a relative read in a mad and a chain
    // through rcp to mul. Section 2 is a loop whose last instruction writes the r4.z that its
    // first one reads.
    const char *const golden_program = "mov r0,v0\n"
                                       "mov od0,v3\n"
                                       "section 1 reps 1\n"
                                       "dp4 r1.x,r0,c0\n"
                                       "amv a0.x,v1.xxxx\n"
                                       "dp4 r1.y,r0,c1\n"
                                       "mad r2,c[a0.x+8],r1.xxxx,v2\n"
                                       "rcp r3.x,r1.yyyy\n"
                                       "mul opos,r2,r3.xxxx\n"
                                       "section 2 reps 2\n"
                                       "mul r5.z,r4.zzzz,c20\n"
                                       "mov r4.z,r5.zzzz\n";
}

// The mov issues in cycle 1 and its result can be read from cycle 5, so cycles 2 to 4 are stalls.
// Both modes agree because a single chain leaves nothing to reorder. Stalls appear in the log and
// the total but not in the listing.
TEST(XvuScheduler, DependentMovAndAddStallThreeCycles)
{
    for (bool optimise : {true, false})
    {
        const auto result = schedule("mov r0,v0\nadd r1,r0,c0\n", optimise);
        EXPECT_EQ(result.log, "vs.1.1\n\nsection 0 start\n\n" + log_line("mov r0,v0", 1) + log_line(";stall", 2) +
                                  log_line(";stall", 3) + log_line(";stall", 4) + log_line("add r1,r0,c0", 5) +
                                  "\nsection 0 end\n\n\n// total cycles : 5\n");
        EXPECT_EQ(result.total_cycles, 5);
        EXPECT_EQ(result.text(), "mov r0,v0\nadd r1,r0,c0\n");
    }
}

TEST(XvuScheduler, MadReadingTheAddressRegisterWaitsWithNops)
{
    for (bool optimise : {true, false})
    {
        const auto mad = schedule("amv a0.x,v0.xxxx\nmad r1,c[a0.x+4],v1,v1\n", optimise);
        EXPECT_EQ(cycle_lines(mad.log), log_line("amv a0.x,v0.xxxx", 1) + log_line("nop", 2) + log_line("nop", 3) +
                                            log_line("nop", 4) + log_line("mad r1,c[a0.x+4],v1,v1", 5));
        // The three NOPs are real instructions and count in the listing, two plus three, whereas
        // the mov below reaches the same cycle 5 with only two.
        EXPECT_EQ(mad.output.num_instructions(), 5);
        EXPECT_EQ(mad.total_cycles, 5);

        // A mov waits through stall cycles instead.
        const auto mov = schedule("amv a0.x,v0.xxxx\nmov r1,c[a0.x+4]\n", optimise);
        EXPECT_EQ(cycle_lines(mov.log), log_line("amv a0.x,v0.xxxx", 1) + log_line(";stall", 2) +
                                            log_line(";stall", 3) + log_line(";stall", 4) +
                                            log_line("mov r1,c[a0.x+4]", 5));
        EXPECT_EQ(mov.output.num_instructions(), 2);

        const auto lit = schedule("amv a0.x,v0.xxxx\nlit r1,c[a0.x]\n", optimise);
        // The lit is treated like the mad. The printed NOP ends in a space, which the expected
        // text has to include.
        EXPECT_EQ(lit.text(), "amv a0.x,v0.xxxx\nnop \nnop \nnop \nlit r1,c[a0.x]\n");
    }
}

TEST(XvuScheduler, MadReleasedByAnOutputEdgeStillIssuesFourSlotsAfterItsAmv)
{
    // The mad's last dependency is the mov (both write r1): it never stalls, so the address wait
    // alone would give it no NOP.
    for (bool optimise : {true, false})
    {
        // The amv is at index 0 and the mov takes index 1, so only two NOPs are needed to put the
        // mad at index 4.
        const auto result = schedule("amv a0.x,v0.xxxx\nmov r1,v1\nmad r1,c[a0.x+4],v1,v1\n", optimise);
        EXPECT_EQ(result.text(), "amv a0.x,v0.xxxx\nmov r1,v1\nnop \nnop \nmad r1,c[a0.x+4],v1,v1\n");
        EXPECT_EQ(result.total_cycles, 5);
    }
    // The same through an anti edge, amid independent work.
    for (bool optimise : {true, false})
    {
        // The mad overwrites r0, which mov r1,r0 still has to read, so that mov must come first.
        // The rcp and the add do not depend on the amv, so the test fixes only the distance and
        // this order, not the whole listing.
        const auto result = schedule("mov r0,v3\namv a0.x,v0.xxxx\nmov r1,r0\nrcp r5.x,v2.x\n"
                                     "mad r0,c[a0.x+4],v1,v1\nadd r6,r5.xxxx,c1\n",
                                     optimise);
        const int amv = position_of(result.output, "amv a0.x,v0.xxxx");
        const int mad = position_of(result.output, "mad r0,c[a0.x+4],v1,v1");
        EXPECT_EQ(mad - amv, 4) << result.log;
        EXPECT_LT(position_of(result.output, "mov r1,r0"), mad);
    }
}

TEST(XvuScheduler, IndependentInstructionsIssueByLatencyThenPathLength)
{
    // The rcp has the longer latency and moves ahead only when optimising; without it, program
    // order stands.
    EXPECT_EQ(schedule("add r1,v0,c0\nrcp r2.x,v1.x\n", true).text(), "rcp r2.x,v1.xxxx\nadd r1,v0,c0\n");
    EXPECT_EQ(schedule("add r1,v0,c0\nrcp r2.x,v1.x\n", false).text(), "add r1,v0,c0\nrcp r2.x,v1.xxxx\n");
    const auto both = schedule("add r1,v0,c0\nrcp r2.x,v1.x\n", true);
    // Neither instruction needs the other's result, so they issue in consecutive cycles without a
    // stall.
    EXPECT_EQ(cycle_lines(both.log), log_line("rcp r2.x,v1.xxxx", 1) + log_line("add r1,v0,c0", 2));

    // Equal latency: the one that a later instruction waits for goes first; ties keep program order.
    EXPECT_EQ(schedule("mov r1,v1\nmov r2,v2\nadd r3,r2,c0\n", true).text(), "mov r2,v2\nmov r1,v1\nadd r3,r2,c0\n");
    EXPECT_EQ(schedule("mov r1,v1\nmov r2,v2\nmov r3,v3\n", true).text(), "mov r1,v1\nmov r2,v2\nmov r3,v3\n");
}

TEST(XvuScheduler, ASourceWaitsForEveryPartialWriteItReads)
{
    // dp3 reads r2.x and r2.y from two movs; five adds that rank above the first mov keep it
    // waiting while dp3 becomes ready.
    const char *const program = "mov r2.x,v0\nmov r2.y,v1\ndp3 r3.x,r2,c0\nmul r4,r3.xxxx,c1\n"
                                "add r5,v2,c2\nadd r6,v3,c3\nadd r7,v4,c4\nadd r8,v5,c5\nadd r9,v6,c6\n"
                                "add r10,r5,r6\nadd r11,r7,r8\nadd r12,r9,r10\n";
    for (bool optimise : {true, false})
    {
        // The order must hold in both modes: if dp3 waited only for the nearest writer of r2, it
        // could issue before r2.x has been written.
        const auto result = schedule(program, optimise);
        const int dp3 = position_of(result.output, "dp3 r3.x,r2,c0");
        EXPECT_LT(position_of(result.output, "mov r2.x,v0"), dp3) << result.log;
        EXPECT_LT(position_of(result.output, "mov r2.y,v1"), dp3) << result.log;
    }
    // Both movs are the dp3's producers; a write that a nearer one covers is not.
    const instruction_listing covered = xvu_test::assemble_listing("mov r2.x,v0\nmov r2.xy,v1\ndp3 r3.x,r2,c0\n");
    // The graph is built without being scheduled, to look at its edges directly. The second mov
    // writes both x and y, so the first mov's x never reaches the dp3.
    const dependency_graph graph(covered, true, nullptr);
    // A second dependent here would mean that the dp3 is still tied to the overwritten value.
    EXPECT_EQ(graph.get_nodes()[0].get_dependents().size(), 1u); // the output edge from the second mov
    // The dp3 is the one instruction that reads what the second mov wrote.
    EXPECT_EQ(graph.get_nodes()[1].get_dependents().size(), 1u);
}

TEST(XvuScheduler, ASectionStartsOnlyWhenTheEarlierOnesAreIssued)
{
    // mov r2 of section 1 is ready from the start, but waits for the stalled add of section 0.
    const auto result = schedule("mov r0,v0\nadd r1,r0,c0\nsection 1 reps 3\nmov r2,v1\n", true);
    // Cycle numbers restart at 1 in each section while the total keeps running: section 0 takes 5
    // cycles and section 1 takes 1, which gives 6. The mov stays behind the section border even
    // though it could have filled a stall.
    EXPECT_EQ(result.log, "vs.1.1\n\nsection 0 start\n\n" + log_line("mov r0,v0", 1) + log_line(";stall", 2) +
                              log_line(";stall", 3) + log_line(";stall", 4) + log_line("add r1,r0,c0", 5) +
                              "\nsection 0 end\n\n\nsection 1 reps 3\n\n" + log_line("mov r2,v1", 1) +
                              "\nsection 1 end\n\n\n// total cycles : 6\n");
    // The repetition count is carried over to the scheduled listing, but the total above counts
    // the section once.
    EXPECT_EQ(result.output.get_section_repetitions(1), 3);

    // A stall for an instruction of another section may not happen.
    const auto across = schedule("mov r0,v0\nsection 1 reps 1\nadd r1,r0,c0\n", true);
    // The wait is still counted when its producer is in an earlier section. The mov issues in
    // overall cycle 1, so the add can issue in overall cycle 5, which is cycle 4 of its own
    // section.
    EXPECT_EQ(cycle_lines(across.log), log_line("mov r0,v0", 1) + log_line(";possible stall", 1) +
                                           log_line(";possible stall", 2) + log_line(";possible stall", 3) +
                                           log_line("add r1,r0,c0", 4));
    EXPECT_EQ(across.total_cycles, 5);
}

// Sections 1 and 3 hold no instructions, yet they must keep their place so that section 2 does not
// become section 1.
TEST(XvuScheduler, EmptySectionsKeepTheirNumbers)
{
    const auto result = schedule("mov r0,v0\nsection 1 reps 1\nsection 2 reps 2\nmov r1,v1\nsection 3 reps 1\n", true);
    ASSERT_EQ(result.output.num_sections(), 4);
    // The listing holds two instructions, at index 0 and 1, and section 2 owns the second, so its
    // start and end are equal.
    EXPECT_EQ(result.output.get_section_start(2), 1);
    EXPECT_EQ(result.output.get_section_end(2), 1);
    // Ends are inclusive, so an empty section is marked by an end that stays on the last
    // instruction before it. A loop from start to end then does nothing.
    EXPECT_EQ(result.output.get_section_end(1), 0); // empty
    EXPECT_EQ(result.output.get_section_end(3), 1); // empty
    // An empty section still gets its header and end line in the log.
    EXPECT_NE(result.log.find("section 1 reps 1\n\n\nsection 1 end\n"), std::string::npos) << result.log;
}

TEST(XvuScheduler, OneNopAndNoLog)
{
    const auto nop = schedule("nop\n", true);
    // Padding absorbs the trailing space of the printed NOP, so "nop" and "nop " give the same
    // expected line.
    EXPECT_EQ(cycle_lines(nop.log), log_line("nop ", 1));
    EXPECT_EQ(nop.total_cycles, 1);

    // Logging must not influence scheduling: without a stream, the listing and the total have to
    // match the logged run exactly.
    for (bool optimise : {true, false})
    {
        const auto logged = schedule(golden_program, optimise, true);
        const auto silent = schedule(golden_program, optimise, false);
        EXPECT_EQ(silent.log, "");
        EXPECT_EQ(silent.text(), logged.text());
        EXPECT_EQ(silent.total_cycles, logged.total_cycles);
    }
}

TEST(XvuScheduler, GoldenTimingLog)
{
    // The amv needs nothing from section 0, so it fills a cycle while the first dp4 waits for r0.
    // That mov issued in overall cycle 1, so r0 is ready in overall cycle 5, which is cycle 3 here
    // after section 0's two cycles. The mad waits until cycle 9 for r1.x, and its three NOPs cover
    // part of that wait. The total is 2 + 17 + 5 = 24, with section 2 counted once despite its two
    // repetitions.
    const auto optimised = schedule(golden_program, true);
    EXPECT_EQ(optimised.log, "vs.1.1\n"
                             "\n"
                             "section 0 start\n"
                             "\n"
                             "\tmov r0,v0                     ; cycle 1\n"
                             "\tmov od0,v3                    ; cycle 2\n"
                             "\n"
                             "section 0 end\n"
                             "\n"
                             "\n"
                             "section 1 reps 1\n"
                             "\n"
                             "\tamv a0.x,v1.xxxx              ; cycle 1\n"
                             "\t;possible stall               ; cycle 2\n"
                             "\tdp4 r1.x,r0,c0                ; cycle 3\n"
                             "\tdp4 r1.y,r0,c1                ; cycle 4\n"
                             "\tnop                           ; cycle 5\n"
                             "\tnop                           ; cycle 6\n"
                             "\tnop                           ; cycle 7\n"
                             "\t;stall                        ; cycle 8\n"
                             "\tmad r2,c[a0.x+8],r1.xxxx,v2   ; cycle 9\n"
                             "\trcp r3.x,r1.yyyy              ; cycle 10\n"
                             "\t;stall                        ; cycle 11\n"
                             "\t;stall                        ; cycle 12\n"
                             "\t;stall                        ; cycle 13\n"
                             "\t;stall                        ; cycle 14\n"
                             "\t;stall                        ; cycle 15\n"
                             "\t;stall                        ; cycle 16\n"
                             "\tmul opos,r2,r3.xxxx           ; cycle 17\n"
                             "\n"
                             "section 1 end\n"
                             "\n"
                             "\n"
                             "section 2 reps 2\n"
                             "\n"
                             "\t;possible extra stalls when looping\n"
                             "\tmul r5.z,r4.zzzz,c20          ; cycle 1\n"
                             "\t;stall                        ; cycle 2\n"
                             "\t;stall                        ; cycle 3\n"
                             "\t;stall                        ; cycle 4\n"
                             "\tmov r4.z,r5.zzzz              ; cycle 5\n"
                             "\n"
                             "section 2 end\n"
                             "\n"
                             "\n"
                             "// total cycles : 24\n");

    // In program order the first dp4 stalls twice for section 0's mov and the amv follows it.
    const auto in_order = schedule(golden_program, false);
    EXPECT_EQ(in_order.text(), "mov r0,v0\nmov od0,v3\nsection 1 reps 1\ndp4 r1.x,r0,c0\namv a0.x,v1.xxxx\n"
                               "dp4 r1.y,r0,c1\nnop \nnop \nnop \nmad r2,c[a0.x+8],r1.xxxx,v2\nrcp r3.x,r1.yyyy\n"
                               "mul opos,r2,r3.xxxx\nsection 2 reps 2\nmul r5.z,r4.zzzz,c20\nmov r4.z,r5.zzzz\n");
    // One cycle more than the optimised order. The amv now sits between the two dp4s instead of
    // filling a wait, so r1.y is written a cycle later, and that delay passes through the rcp to
    // the mul.
    EXPECT_EQ(in_order.total_cycles, 25);
}
