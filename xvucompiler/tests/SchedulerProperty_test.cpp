// Random well-formed listings through the scheduler: same instructions and values read, address-register distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "SchedulerFixture.h"

namespace
{
    // Each listing is scheduled twice, with and without optimisation, which makes 4000 results.
    // The coverage thresholds at the end of the test scale with this number.
    constexpr int num_listings = 2000;
    constexpr int num_temporaries = 6; // few, so that dependencies are frequent
    // Counted in listing positions, not cycles: after an amv at index 3, the earliest unguarded
    // read is at index 7, with three instructions or NOPs between them.
    constexpr int min_amv_distance = 4;

    // Random listings: 1 to 4 sections of 1 to 12 instructions, at most one input register and one
    // constant expression per instruction, as the lowering step makes them.
    class listing_generator
    {
    public:
        // The fixed seed makes a failing listing come back on the next run of the same build.
        // Another standard library may turn the same engine output into different picks.
        explicit listing_generator(unsigned seed) : random(seed) {}

        // Successive calls continue one random sequence, so an extra draw anywhere can change all
        // the listings after it. Each section gets at least one instruction; empty sections are
        // not produced here.
        instruction_listing make()
        {
            instruction_listing listing;
            const int sections = pick(1, 4);
            for (int s = 0; s < sections; ++s)
            {
                listing.start_section(s, pick(0, 3));
                for (int n = pick(1, 12); n > 0; --n)
                    listing.add_instruction(make_instruction());
            }
            return listing;
        }

    private:
        int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

        // Packs the chosen components into the low bytes, one bit per byte, and leaves the other
        // bytes zero. Drawing from 1 upwards keeps the mask from being empty. For 5 (x and z), x
        // puts 0x01 in byte 0 and z puts 0x04 in byte 1, giving 0x0401.
        uint32_t write_mask()
        {
            const int components = pick(1, 15);
            uint32_t word = 0;
            int byte = 0;
            for (int c = 0; c < 4; ++c)
                if (components & (1 << c))
                    word |= (1u << c) << (8 * byte++);
            return word;
        }

        // Unlike a write mask, a swizzle fills all four bytes and may repeat a component: picks 0,
        // 0, 1, 3 give 0x08020101, which reads x, x, y, w.
        uint32_t source_swizzle()
        {
            if (pick(0, 2) == 0)
                return identity_swizzle;
            uint32_t word = 0;
            for (int i = 0; i < 4; ++i)
                word |= (1u << pick(0, 3)) << (8 * i);
            return word;
        }

        xvu_instruction make_instruction()
        {
            // Entry 0 of the table is handled as the NOP. It is drawn about once in 31, and the
            // other entries share the rest evenly.
            const xvu_instruction_definition *definition =
                pick(0, 30) == 0 ? &instruction_defs[0] : &instruction_defs[pick(1, num_instruction_defs - 1)];
            if (definition == &instruction_defs[0])
                return parser.make_nop();
            xvu_register dest;
            // An amv can only target a0.x, so its destination is fixed. For the others, one in
            // five writes an output register and the rest write one of the few temporaries.
            if (std::strcmp(definition->name, "amv") == 0)
                dest = xvu_register(register_address, 0, 0x1, false, 0);
            else if (pick(0, 4) == 0)
                dest = xvu_register(register_output, pick(0, num_output_registers - 1), write_mask(), false, 0);
            else
                dest = xvu_register(register_temporary, pick(0, num_temporaries - 1), write_mask(), false, 0);

            xvu_register sources[3];
            // These point at the latest input and constant operand in sources, so that a later
            // operand can repeat the register already chosen.
            const xvu_register *input = nullptr;
            const xvu_register *constant = nullptr;
            for (int k = 0; k < definition->num_sources; ++k)
            {
                const bool negated = pick(0, 3) == 0;
                // Half of the operands read temporaries, which is what creates dependencies; a
                // fifth read inputs and the remainder constants.
                const int kind = pick(0, 9);
                if (kind < 5)
                    sources[k] =
                        xvu_register(register_temporary, pick(0, num_temporaries - 1), source_swizzle(), negated, 0);
                else if (kind < 7)
                {
                    const int number = input ? input->get_num() : pick(0, 7);
                    sources[k] = xvu_register(register_input, number, source_swizzle(), negated, 0);
                    input = &sources[k];
                }
                else if (constant)
                    sources[k] = xvu_register(constant->get_type(), constant->get_num(), source_swizzle(), negated,
                                              constant->get_offset());
                else
                {
                    // A relative constant may be drawn before the listing has any amv. The
                    // symbolic run then uses the address register's initial value.
                    sources[k] =
                        pick(0, 1) == 0
                            ? xvu_register(register_constant, pick(0, 40), source_swizzle(), negated, 0)
                            : xvu_register(register_relative_constant, 0, source_swizzle(), negated, pick(0, 20));
                    constant = &sources[k];
                }
            }
            return xvu_instruction(definition, dest, sources[0], sources[1], sources[2]);
        }

        std::mt19937 random;
    };

    // Folds v into h so that the order of the calls matters: the same values mixed in another
    // order give another result, which keeps operand positions apart.
    uint64_t mix(uint64_t h, uint64_t v)
    {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h ^= h >> 31;
        return h * 0xBF58476D1CE4E5B9ull;
    }

    // A cheap identity of an instruction: its operation and every field of its operands.
    uint64_t instruction_key(const xvu_instruction &instruction)
    {
        // The position in the shared definition table stands for the operation, so keys are
        // comparable between listings that use the same table.
        uint64_t h = static_cast<uint64_t>(instruction.get_instruction_def() - instruction_defs);
        for (const xvu_register *reg :
             {&instruction.get_dest(), &instruction.get_src1(), &instruction.get_src2(), &instruction.get_src3()})
            h = mix(mix(mix(mix(mix(h, reg->get_type()), reg->get_num()), reg->get_swizzle()), reg->get_offset()),
                    reg->is_negated());
        return h;
    }

    // Symbolic run of a listing: every component holds a value naming how it was computed. Each
    // instruction's reads become one value, kept with the instruction and its section: two
    // listings run alike when every instruction reads the same values and the registers end the
    // same.
    struct symbolic_run
    {
        static constexpr int kinds = register_relative_constant + 1;
        static constexpr int numbers = 16; // above every register number the generator writes

        std::vector<std::tuple<int, uint64_t, uint64_t>> reads;
        std::vector<uint64_t> registers = std::vector<uint64_t>(kinds * numbers * 4, 0); // 0: never written

        explicit symbolic_run(const instruction_listing &listing)
        {
            // Section ends are inclusive. Sections run in listing order on one register state, so
            // values carry over from one section to the next.
            for (int s = 0; s < listing.num_sections(); ++s)
                for (int i = listing.get_section_start(s); i <= listing.get_section_end(s); ++i)
                    execute(listing.get_instructions()[i], s);
            // The optimiser may reorder within a section, so the records are compared as a sorted
            // set with duplicates kept. The section number comes first in each, so a match cannot
            // cross sections.
            std::sort(reads.begin(), reads.end());
        }

        uint64_t &slot(int kind, int number, int component)
        {
            return registers[(kind * numbers + number) * 4 + component];
        }

        // A component not yet written yields a value made from its own name, so early reads are
        // distinct per register and equal in both runs. Inputs and constants take this path every
        // time.
        uint64_t value(int kind, int number, int component)
        {
            const bool writable = kind == register_temporary || kind == register_output || kind == register_address;
            const uint64_t written = writable ? slot(kind, number, component) : 0;
            return written != 0 ? written : mix(mix(kind, number), component);
        }

        void execute(const xvu_instruction &instruction, int section)
        {
            if (instruction.is_nop())
                return;
            const uint64_t key = instruction_key(instruction);
            // Starting from the key makes two different operations on the same values produce
            // different results.
            uint64_t h = key;
            for (int k = 0; k < instruction.num_sources(); ++k)
            {
                const xvu_register &src = instruction.get_src(k);
                for (int i = 0; i < 4; ++i)
                {
                    const uint32_t byte = swizzle_byte(src.get_swizzle(), i);
                    const int component = byte == 1 ? 0 : byte == 2 ? 1 : byte == 4 ? 2 : 3;
                    // The current a0.x goes into the value, so moving such a read across an amv
                    // changes its hash and the comparison catches it.
                    if (src.get_type() == register_relative_constant)
                        h = mix(h, mix(value(register_address, 0, 0), mix(src.get_offset(), component)));
                    else
                        h = mix(h, value(src.get_type(), src.get_num(), component));
                }
            }
            // Recorded before the destination is written, so an instruction that reads its own
            // destination sees the old value.
            reads.emplace_back(section, key, h);
            const xvu_register &dest = instruction.get_dest();
            for (int i = 0; i < 4; ++i)
                for (int c = 0; c < 4; ++c)
                    if (swizzle_byte(dest.get_swizzle(), i) == (1u << c))
                        slot(dest.get_type(), dest.get_num(), c) = mix(h, c) | 1;
        }
    };

    // Only mad, in any source, and lit, in its first, count here. Others, such as mov, wait
    // through stall cycles that take no place in the listing, so their distance in positions says
    // nothing.
    bool reads_address_unguarded(const xvu_instruction &instruction)
    {
        const char *name = instruction.get_instruction_def()->name;
        if (std::strcmp(name, "lit") == 0)
            return instruction.get_src1().get_type() == register_relative_constant;
        if (std::strcmp(name, "mad") != 0)
            return false;
        for (int k = 0; k < 3; ++k)
            if (instruction.get_src(k).get_type() == register_relative_constant)
                return true;
        return false;
    }

    // The smallest distance from an amv to a later mad or lit that reads the address register
    // unguarded, or a large value when there is none.
    int closest_unguarded_read(const instruction_listing &listing)
    {
        int closest = 1 << 20;
        int amv = -1;
        const auto &instructions = listing.get_instructions();
        for (int i = 0; i < static_cast<int>(instructions.size()); ++i)
        {
            // Checked before amv is updated, so a read is measured from the latest amv ahead of
            // it. Indices run across sections, so a pair split by a section border counts too.
            if (reads_address_unguarded(instructions[i]) && amv >= 0)
                closest = std::min(closest, i - amv);
            if (std::strcmp(instructions[i].get_instruction_def()->name, "amv") == 0)
                amv = i;
        }
        return closest;
    }

    // The non-NOP instructions, section by section.
    std::vector<std::vector<uint64_t>> section_keys(const instruction_listing &listing, bool sorted)
    {
        std::vector<std::vector<uint64_t>> sections(listing.num_sections());
        for (int s = 0; s < listing.num_sections(); ++s)
        {
            for (int i = listing.get_section_start(s); i <= listing.get_section_end(s); ++i)
                if (!listing.get_instructions()[i].is_nop())
                    sections[s].push_back(instruction_key(listing.get_instructions()[i]));
            // Sorted keys ignore order but still notice a lost or doubled instruction; unsorted
            // keys also pin the order.
            if (sorted)
                std::sort(sections[s].begin(), sections[s].end());
        }
        return sections;
    }
}

TEST(XvuSchedulerProperty, RandomListingsKeepTheirMeaning)
{
    listing_generator generator(20240607u);
    int reordered = 0;
    int nops_added = 0;
    for (int n = 0; n < num_listings; ++n)
    {
        const instruction_listing input = generator.make();
        const symbolic_run expected(input);
        for (bool optimise : {true, false})
        {
            // The log is requested for every tenth listing, so the checks cover scheduling both
            // with and without one.
            const xvu_test::scheduled_program result = xvu_test::schedule(input, optimise, n % 10 == 0);
            const instruction_listing &output = result.output;
            const auto context = [&]
            {
                return "listing " + std::to_string(n) + (optimise ? " optimised\n" : "\n") +
                       xvu_test::listing_text(input) + "----\n" + result.text();
            };
            // The input's instructions plus NOPs, each in its own section (in order without
            // optimisation).
            ASSERT_EQ(section_keys(output, optimise), section_keys(input, optimise)) << context();
            // Every instruction reads what its last writer in program order gave it.
            const symbolic_run actual(output);
            ASSERT_TRUE(actual.reads == expected.reads && actual.registers == expected.registers) << context();
            ASSERT_GE(closest_unguarded_read(output), min_amv_distance) << context();
            // Every instruction, NOPs included, takes at least one cycle, and stalls only add to
            // that.
            ASSERT_GE(result.total_cycles, output.num_instructions()) << context();

            // Counted only when optimising, since the other mode has just been held to the input
            // order.
            reordered += optimise && section_keys(output, false) != section_keys(input, false);
            nops_added += output.num_instructions() > input.num_instructions();
        }
    }
    // The generator exercises what it should.
    EXPECT_GT(reordered, num_listings / 2);
    // Both modes count here, so more than 100 of the 4000 results must have gained NOPs. Without
    // these two limits, a generator whose listings need no reordering or waiting would still pass.
    EXPECT_GT(nops_added, num_listings / 20);
}
