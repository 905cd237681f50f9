// List scheduling of the dependency graph: an instruction a cycle from ready and waiting sets, address-register NOPs.
#include "dependency_graph.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#include "instruction_parser.h"

namespace
{
    constexpr int log_item_width = 30;
    // A section that already holds more instructions than this has let an amv of an earlier
    // section (or of the previous pass) complete.
    constexpr int amv_covered_after = 15;

    bool is_named(const instruction_node &node, const char *name)
    {
        return std::strcmp(node.get_instruction()->get_instruction_def()->name, name) == 0;
    }

    // Waiting set order: lower section, fewer soft cycles, longer path.
    struct lowestTimeToGo
    {
        bool operator()(const instruction_node *a, const instruction_node *b) const
        {
            if (a->get_section() != b->get_section())
                return a->get_section() < b->get_section();
            if (a->get_softcycles() != b->get_softcycles())
                return a->get_softcycles() < b->get_softcycles();
            return a->get_pathlen() > b->get_pathlen();
        }
    };

    // Ready set order: lower section, higher latency (an instruction in a loop counts as 0 against
    // one that waits for it across the loop), longer path.
    struct HighestLatency
    {
        bool operator()(const instruction_node *a, const instruction_node *b) const
        {
            if (a->get_section() != b->get_section())
                return a->get_section() < b->get_section();
            int la = a->get_instruction()->get_instruction_def()->latency;
            int lb = b->get_instruction()->get_instruction_def()->latency;
            if (!a->get_loop_dependents().empty())
                lb = 0;
            else if (!a->get_loop_dependencies().empty())
                la = 0;
            if (!b->get_loop_dependents().empty())
                la = 0;
            else if (!b->get_loop_dependencies().empty())
                lb = 0;
            if (la != lb)
                return la > lb;
            return a->get_pathlen() > b->get_pathlen();
        }
    };

    // An edge whose earlier instruction is an amv.
    struct IsAMV
    {
        bool operator()(const instruction_dependency *edge) const { return is_named(*edge->get_dependency(), "amv"); }
        bool operator()(const std::unique_ptr<instruction_dependency> &edge) const { return (*this)(edge.get()); }
    };

    // The first candidate of a set (program order) under the comparator: the head of a stable
    // sort, so candidates that tie keep program order.
    template<typename Order>
    instruction_node *first_under(const node_set &candidates, Order order)
    {
        assert(!candidates.empty());
        return *std::min_element(candidates.begin(), candidates.end(), order);
    }

    // mad reading a relative constant in any source, lit in its source: the address register is
    // read without the hardware waiting for it.
    bool reads_address_unguarded(const xvu_instruction &instruction)
    {
        const char *name = instruction.get_instruction_def()->name;
        if (std::strcmp(name, "mad") == 0)
        {
            for (int k = 0; k < instruction.num_sources(); ++k)
                if (instruction.get_src(k).get_type() == register_relative_constant)
                    return true;
            return false;
        }
        return std::strcmp(name, "lit") == 0 && instruction.get_src1().get_type() == register_relative_constant;
    }

    // The scheduling state and the timing log of one schedule_instructions call.
    class schedule_state
    {
    public:
        schedule_state(instruction_listing &output_, std::ostream *log_) : output(output_), log(log_) {}

        void log_cycle(const std::string &item)
        {
            if (!log)
                return;
            *log << '\t' << item;
            if (item.size() < log_item_width)
                *log << std::string(log_item_width - item.size(), ' ');
            *log << "; cycle " << section_cycles << '\n';
        }
        // One issued cycle, with or without an instruction.
        void count_cycle()
        {
            ++total_cycles;
            ++section_cycles;
        }
        void start_section(int section, int repetitions)
        {
            output.start_section(section, repetitions);
            if (log)
            {
                *log << '\n';
                parser.write_section_start(*log, section, repetitions);
                *log << '\n';
            }
        }
        void end_section()
        {
            if (log)
            {
                *log << '\n';
                parser.write_section_end(*log, current_section);
                *log << '\n';
            }
            output.end_section(current_section);
        }
        int filled_in_section() const { return output.num_instructions() - output.get_section_start(current_section); }

        instruction_listing &output;
        std::ostream *log;
        int pending_latency = 0;
        int total_cycles = 0;
        int section_cycles = 0;
        int current_section = 0;
    };
}

void dependency_graph::downclock_stalling_instructions(node_set &ready, node_set &waiting)
{
    for (auto node = waiting.begin(); node != waiting.end();)
    {
        if ((*node)->get_softcycles() == 0)
        {
            ready.insert(*node);
            node = waiting.erase(node);
        }
        else
        {
            (*node)->decrement_softcycles();
            ++node;
        }
    }
}

int dependency_graph::schedule_instructions(instruction_listing &output)
{
    assert(output.num_instructions() == 0 && output.num_sections() == 1);
    schedule_state state(output, log_stream);
    node_set ready;
    node_set waiting;
    for (instruction_node &node : nodes)
        if (!node.has_unmet_dependencies())
            ready.insert(&node);
    // Output position of each issued node, for the distance to an amv.
    std::vector<int> issued_at(nodes.size(), -1);
    const int amv_latency = parser.get_instruction_latency("amv");

    if (log_stream)
    {
        parser.write_version_number(*log_stream);
        parser.write_section_start(*log_stream, 0, 0);
        *log_stream << '\n';
    }
    output.start_section(0, repetitions[0]);

    const auto advance_section = [&]()
    {
        state.end_section();
        ++state.current_section;
        state.section_cycles = 0;
        state.start_section(state.current_section, repetitions[state.current_section]);
    };

    while (!ready.empty() || !waiting.empty())
    {
        // Choose the node to issue.
        int stall = 0;
        downclock_stalling_instructions(ready, waiting);
        instruction_node *chosen = nullptr;
        bool from_waiting = false;
        if (optimise)
        {
            from_waiting = ready.empty() ||
                           (!waiting.empty() && (*ready.begin())->get_section() > (*waiting.begin())->get_section());
            chosen = from_waiting ? first_under(waiting, lowestTimeToGo()) : first_under(ready, HighestLatency());
        }
        else
        {
            from_waiting = ready.empty() || (!waiting.empty() && *waiting.begin() < *ready.begin());
            chosen = from_waiting ? *waiting.begin() : *ready.begin();
        }
        (from_waiting ? waiting : ready).erase(chosen);
        if (from_waiting)
            stall = chosen->get_softcycles();

        // Sections change one at a time, so that output sections keep their input numbers.
        while (chosen->get_section() > state.current_section)
            advance_section();

        // Address-register wait: NOPs, which also use up stall cycles.
        const xvu_instruction &instruction = *chosen->get_instruction();
        int nops = 0;
        if (reads_address_unguarded(instruction))
        {
            nops = amv_latency;
            const auto &released = chosen->get_released_dependencies();
            const auto amv = std::find_if(released.begin(), released.end(), IsAMV());
            if (amv != released.end())
            {
                if ((*amv)->get_dependency()->get_section() == state.current_section)
                {
                    if (stall == 0)
                        nops = 0;
                }
                else if (state.filled_in_section() > amv_covered_after)
                    nops = 0;
            }
            const auto &loops = chosen->get_loop_dependencies();
            if (std::any_of(loops.begin(), loops.end(), IsAMV()) && state.filled_in_section() > amv_covered_after)
                nops = 0;
            // Whatever released the instruction, it issues at least latency + 1 slots after the
            // amv it reads.
            const auto producer =
                std::find_if(released.begin(), released.end(),
                             [](const auto &edge) { return (edge->get_deptype() & dependency_true) && IsAMV()(edge); });
            if (producer != released.end())
            {
                const int slots_back =
                    output.num_instructions() - issued_at[(*producer)->get_dependency() - nodes.data()];
                nops = std::max(nops, amv_latency + 1 - slots_back);
            }
        }
        for (int i = 0; i < nops; ++i)
        {
            downclock_stalling_instructions(ready, waiting);
            if (state.pending_latency > 1)
                --state.pending_latency;
            if (stall > 0)
                --stall;
            output.add_instruction(parser.make_nop());
            state.count_cycle();
            state.log_cycle("nop");
        }

        // Stall cycles: no instruction is emitted.
        const auto &released = chosen->get_released_dependencies();
        const bool across_sections =
            !released.empty() && released.back()->get_dependency()->get_section() != state.current_section;
        for (int i = 0; i < stall; ++i)
        {
            downclock_stalling_instructions(ready, waiting);
            if (state.pending_latency > 1)
                --state.pending_latency;
            state.count_cycle();
            state.log_cycle(across_sections ? ";possible stall" : ";stall");
        }
        if (log_stream && !chosen->get_loop_dependencies().empty())
            *log_stream << "\t;possible extra stalls when looping\n";

        // Issue.
        if (instruction.is_nop() && state.pending_latency > 1)
            --state.pending_latency;
        state.pending_latency = chosen->release_dependents(waiting, state.pending_latency);
        issued_at[chosen - nodes.data()] = output.num_instructions();
        output.add_instruction(instruction);
        state.count_cycle();
        state.log_cycle(parser.instruction_text(instruction));
    }

    // Input sections without instructions still get their output sections.
    while (state.current_section + 1 < static_cast<int>(repetitions.size()))
        advance_section();

    if (log_stream)
    {
        *log_stream << '\n';
        parser.write_section_end(*log_stream, state.current_section);
        *log_stream << "\n\n// total cycles : " << state.total_cycles << '\n';
    }
    return state.total_cycles;
}
