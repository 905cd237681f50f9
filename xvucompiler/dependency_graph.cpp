// Dependency graph of the instruction scheduler: true, output and anti dependencies, path lengths and loop edges.
#include "dependency_graph.h"

#include <algorithm>
#include <cassert>

namespace
{
    // The union of the component bits of a word's four bytes.
    uint32_t component_set(uint32_t swizzle)
    {
        uint32_t set = 0;
        for (int i = 0; i < swizzle_components; ++i)
            set |= swizzle_byte(swizzle, i);
        return set & 0xFu;
    }

    // A swizzle word naming the components of a set, one per byte.
    uint32_t swizzle_of_components(uint32_t components)
    {
        uint32_t word = 0;
        for (int i = 0; i < swizzle_components; ++i)
            word |= (components & (1u << i)) << (8 * i);
        return word;
    }

    bool same_temporary(const xvu_register &a, const xvu_register &b)
    {
        return a.get_type() == register_temporary && b.get_type() == register_temporary && a.get_num() == b.get_num();
    }
}

dependency_graph::dependency_graph(const instruction_listing &listing, bool optimise_, std::ostream *log_stream_)
    : optimise(optimise_), log_stream(log_stream_)
{
    // Edges and the ready sets hold node addresses: the array never grows after this.
    const std::vector<xvu_instruction> &instructions = listing.get_instructions();
    nodes.reserve(instructions.size());
    for (int s = 0; s < listing.num_sections(); ++s)
    {
        repetitions.push_back(listing.get_section_repetitions(s));
        section_ends.push_back(listing.get_section_end(s));
        for (int i = listing.get_section_start(s); i <= section_ends.back(); ++i)
            nodes.emplace_back(&instructions[i], s);
    }
    assert(nodes.size() == instructions.size());
    create_dependencies();
}

uint8_t dependency_graph::find_dependency_type(int8_t register_kind)
{
    switch (register_kind)
    {
        case register_temporary: return dependency_true | dependency_output | dependency_anti;
        case register_output: return dependency_output;
        case register_address: return dependency_output | dependency_anti;
        case register_relative_constant: return dependency_true;
        default: return 0;
    }
}

bool dependency_graph::overlapping_swizzle(uint32_t a, uint32_t b)
{
    return (component_set(a) & component_set(b)) != 0;
}

bool dependency_graph::causes_dependency(const xvu_register &a, const xvu_register &b, uint8_t kinds)
{
    const bool overlap = overlapping_swizzle(a.get_swizzle(), b.get_swizzle());
    if (kinds & dependency_true)
    {
        if (a.get_type() == register_relative_constant && b.get_type() == register_address)
            return true;
        if (same_temporary(a, b) && overlap)
            return true;
    }
    if (kinds & dependency_anti)
    {
        if (same_temporary(a, b))
            return true;
        if (a.get_type() == register_address && b.get_type() == register_relative_constant)
            return true;
    }
    if (kinds & dependency_output)
    {
        if (same_temporary(a, b) && overlap)
            return true;
        if (a.get_type() == register_output && b.get_type() == register_output && a.get_num() == b.get_num() && overlap)
            return true;
        if (a.get_type() == register_address && b.get_type() == register_address)
            return true;
    }
    return false;
}

int dependency_graph::find_dependency(int start, int end, const xvu_register &reg, uint8_t kinds) const
{
    if ((find_dependency_type(reg.get_type()) & kinds) == 0)
        return end;
    const uint8_t destination_kinds = kinds & (dependency_true | dependency_output);
    for (int i = start; i > end; --i)
    {
        const xvu_instruction &earlier = *nodes[i].get_instruction();
        if (earlier.is_nop())
            continue;
        if (destination_kinds && causes_dependency(reg, earlier.get_dest(), destination_kinds))
            return i;
        if (kinds & dependency_anti)
            for (int k = 0; k < earlier.num_sources(); ++k)
                if (causes_dependency(reg, earlier.get_src(k), dependency_anti))
                    return i;
    }
    return end;
}

std::vector<int> dependency_graph::find_producers(int n, const xvu_register &src) const
{
    std::vector<int> producers;
    if (src.get_type() == register_relative_constant)
    {
        // The address register has one component: the nearest amv is the only producer.
        const int producer = find_dependency(n - 1, -1, src, dependency_true);
        if (producer >= 0)
            producers.push_back(producer);
        return producers;
    }
    // Walk back, dropping the components that each producer covers.
    uint32_t unread = component_set(src.get_swizzle());
    int start = n - 1;
    while (unread != 0)
    {
        const xvu_register part(src.get_type(), src.get_num(), swizzle_of_components(unread), false, 0);
        const int producer = find_dependency(start, -1, part, dependency_true);
        if (producer < 0)
            break;
        producers.push_back(producer);
        unread &= ~component_set(nodes[producer].get_instruction()->get_dest().get_swizzle());
        start = producer - 1;
    }
    return producers;
}

void dependency_graph::make_edge(instruction_node &later, int earlier, uint8_t kinds)
{
    later.make_dependency(&nodes[earlier], kinds);
    // Visited from the end, so the value that stays comes from the earliest dependent.
    nodes[earlier].set_pathlen(later.get_pathlen() + 1);
}

void dependency_graph::create_dependencies()
{
    for (int n = static_cast<int>(nodes.size()) - 1; n >= 0; --n)
    {
        instruction_node &node = nodes[n];
        const xvu_instruction &instruction = *node.get_instruction();
        if (instruction.is_nop())
            continue;

        // Producers of every source, nearest first.
        std::vector<int> producers[max_instruction_sources];
        for (int k = 0; k < instruction.num_sources(); ++k)
            producers[k] = find_producers(n, instruction.get_src(k));
        const auto is_producer = [&](int e)
        {
            for (int k = 0; k < instruction.num_sources(); ++k)
                if (std::find(producers[k].begin(), producers[k].end(), e) != producers[k].end())
                    return true;
            return false;
        };

        // Destination conflicts with every earlier instruction that is not a producer.
        const xvu_register &dest = instruction.get_dest();
        for (int e = find_dependency(n - 1, -1, dest, dependency_destination); e >= 0;
             e = find_dependency(e - 1, -1, dest, dependency_destination))
            if (!is_producer(e))
                make_edge(node, e, dependency_destination);

        // True edges, one per source and producer.
        for (int k = 0; k < instruction.num_sources(); ++k)
            for (int producer : producers[k])
                make_edge(node, producer, dependency_true);

        // Loop edges: on the next pass through the section, a source without a producer in it
        // reads what a later instruction of the section wrote.
        for (int k = 0; k < instruction.num_sources(); ++k)
        {
            if (!producers[k].empty() && nodes[producers[k].front()].get_section() >= node.get_section())
                continue;
            const int last = section_ends[node.get_section()];
            const int writer = find_dependency(last, n, instruction.get_src(k), dependency_true);
            if (writer != n)
                node.make_loop_dependency(&nodes[writer], dependency_true);
        }
    }
}
