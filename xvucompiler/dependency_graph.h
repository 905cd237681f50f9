// Latency scheduler of native instructions: a dependency graph over a sectioned listing, one instruction a cycle.
#pragma once

#include <ostream>
#include <vector>

#include "instruction_listing.h"
#include "instruction_node.h"

// Built for one listing, scheduled once, then destroyed. The input listing is only read and must
// outlive the graph: nodes point at its instructions.
//
// Dependencies: a source depends on every earlier instruction that writes a component it reads
// and that no nearer one overwrites (true edges); a destination depends on every earlier
// instruction that writes overlapping components of it (output) or reads its register (anti).
// NOPs neither get nor give dependencies. A source with no producer in its own section gets a loop
// edge to the last later instruction of its section that writes what it reads.
class dependency_graph
{
public:
    // log_stream may be null: then nothing is logged and the schedule is the same.
    dependency_graph(const instruction_listing &listing, bool optimise, std::ostream *log_stream);

    // Fills the given empty listing with the scheduled instructions and the NOPs that the address
    // register needs, section by section in input order (output sections keep their numbers),
    // writes the timing log and returns the total cycle count. Without optimisation the input
    // order is kept. Throws invalid_register when an operand written to the log has no text form.
    int schedule_instructions(instruction_listing &output);

    const std::vector<instruction_node> &get_nodes() const { return nodes; }

    // The dependency kinds in which a register kind takes part.
    static uint8_t find_dependency_type(int8_t register_kind);
    // Whether register a of the later instruction conflicts with register b of the earlier one
    // under any of the given kinds: true (a source, b destination), output (both destinations),
    // anti (a destination, b source).
    static bool causes_dependency(const xvu_register &a, const xvu_register &b, uint8_t kinds);
    // Whether the component bits of the two words' bytes meet.
    static bool overlapping_swizzle(uint32_t a, uint32_t b);

private:
    // The nearest instruction from start back to (not including) end that conflicts with reg
    // under the kinds; end when there is none.
    int find_dependency(int start, int end, const xvu_register &reg, uint8_t kinds) const;
    // The earlier instructions whose writes source src of instruction n reads, nearest first.
    std::vector<int> find_producers(int n, const xvu_register &src) const;
    void create_dependencies();
    void make_edge(instruction_node &later, int earlier, uint8_t kinds);

    // One cycle of the waiting set: nodes without soft cycles left become ready, the others lose one.
    static void downclock_stalling_instructions(node_set &ready, node_set &waiting);

    std::vector<instruction_node> nodes;
    std::vector<int> repetitions;
    std::vector<int> section_ends; // last instruction of each input section
    bool optimise;
    std::ostream *log_stream;
};
