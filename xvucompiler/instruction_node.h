// One instruction of the scheduler's dependency graph and the edges between instructions.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "xvu_instruction.h"

// Dependency kinds, a bit set.
enum dependency_kind : uint8_t
{
    dependency_true = 1,   // the later instruction reads what the earlier one writes
    dependency_output = 2, // both write the same register components
    dependency_anti = 4,   // the later instruction overwrites what the earlier one reads
};
constexpr uint8_t dependency_destination = dependency_output | dependency_anti;

class instruction_node;

// One edge from a later (dependent) instruction to an earlier (dependency) one, owned by the
// dependent node.
class instruction_dependency
{
public:
    instruction_dependency(instruction_node *dependent, instruction_node *dependency, uint8_t kinds)
        : dependent_node(dependent), dependency_node(dependency), dep_type(kinds)
    {
    }

    instruction_node *get_dependent() const { return dependent_node; }
    instruction_node *get_dependency() const { return dependency_node; }
    uint8_t get_deptype() const { return dep_type; }

private:
    instruction_node *dependent_node;
    instruction_node *dependency_node;
    uint8_t dep_type;
};

// Nodes compared by address, which is program order: the graph keeps them in one array.
using node_set = std::set<instruction_node *>;

// One instruction of the input listing with its scheduling state. Owns the edges in
// unmet_dependencies, released_list and loop_dependency_list; the other lists refer to edges that
// other nodes own.
class instruction_node
{
public:
    instruction_node(const xvu_instruction *instruction, int section)
        : section_index(section), node_instruction(instruction)
    {
    }
    instruction_node(const instruction_node &) = delete;
    instruction_node &operator=(const instruction_node &) = delete;
    instruction_node(instruction_node &&) = default;
    instruction_node &operator=(instruction_node &&) = default;

    int get_pathlen() const { return path_length; }
    void set_pathlen(int length) { path_length = length; }
    int get_softcycles() const { return soft_cycles; }
    void set_softcycles(int cycles) { soft_cycles = cycles; }
    void decrement_softcycles() { --soft_cycles; }
    int get_section() const { return section_index; }
    const xvu_instruction *get_instruction() const { return node_instruction; }
    bool has_unmet_dependencies() const { return !unmet_dependencies.empty(); }

    // Edges whose earlier instruction has been issued, in release order.
    const std::vector<std::unique_ptr<instruction_dependency>> &get_released_dependencies() const
    {
        return released_list;
    }
    // Loop edges to later instructions of the same section.
    const std::vector<std::unique_ptr<instruction_dependency>> &get_loop_dependencies() const
    {
        return loop_dependency_list;
    }
    // Loop edges from earlier instructions of the same section that read what this one writes.
    const std::vector<instruction_dependency *> &get_loop_dependents() const { return loop_dependent_list; }
    // Edges from later instructions that wait for this one.
    const std::vector<instruction_dependency *> &get_dependents() const { return dependents; }

    // An edge of the given kinds to an earlier node.
    void make_dependency(instruction_node *earlier, uint8_t kinds);
    // A loop edge to a later node of the same section.
    void make_loop_dependency(instruction_node *later, uint8_t kinds);

    // Issues this node: the pending latency becomes its latency + 1 when that is not lower; each
    // dependent edge (the last added first) is released, and a dependent with nothing unmet left
    // enters waiting with soft cycles of the pending latency (true edges) or 0. Returns the new
    // pending latency.
    int release_dependents(node_set &waiting, int pending_latency);

private:
    int path_length = 0;
    int soft_cycles = 0;
    int section_index;
    const xvu_instruction *node_instruction;
    std::vector<std::unique_ptr<instruction_dependency>> unmet_dependencies;
    std::vector<instruction_dependency *> dependents;
    std::vector<instruction_dependency *> satisfied_dependents;
    std::vector<std::unique_ptr<instruction_dependency>> released_list;
    std::vector<std::unique_ptr<instruction_dependency>> loop_dependency_list;
    std::vector<instruction_dependency *> loop_dependent_list;
};
