// Edges of the dependency graph and the release of an issued instruction's dependents.
#include "instruction_node.h"

#include <algorithm>
#include <cassert>

// Links instructions by edges that one node owns and the other only points to, then passes
// readiness along as instructions are issued. Edges are made first; release_dependents later moves
// each one from the unmet to the released list of its owner, and the edge keeps its address, so
// the raw pointers stay valid.
void instruction_node::make_dependency(instruction_node *earlier, uint8_t kinds)
{
    unmet_dependencies.push_back(std::make_unique<instruction_dependency>(this, earlier, kinds));
    earlier->dependents.push_back(unmet_dependencies.back().get());
}

// Loop edges stay out of unmet_dependencies, so they never hold back a release.
void instruction_node::make_loop_dependency(instruction_node *later, uint8_t kinds)
{
    loop_dependency_list.push_back(std::make_unique<instruction_dependency>(this, later, kinds));
    later->loop_dependent_list.push_back(loop_dependency_list.back().get());
}

int instruction_node::release_dependents(node_set &waiting, int pending_latency)
{
    const int latency = node_instruction->get_instruction_def()->latency;
    // Only raises the value: a pending 7 survives latency 3, while latency 13 makes it 14.
    if (latency >= pending_latency)
        pending_latency = latency + 1;

    for (auto edge = dependents.rbegin(); edge != dependents.rend(); ++edge)
    {
        instruction_node *dependent = (*edge)->get_dependent();
        auto &unmet = dependent->unmet_dependencies;
        const auto found =
            std::find_if(unmet.begin(), unmet.end(),
                         [&](const std::unique_ptr<instruction_dependency> &e) { return e.get() == *edge; });
        assert(found != unmet.end());
        // Moved out before the erase, which would otherwise destroy the edge that is still read
        // below.
        dependent->released_list.push_back(std::move(*found));
        unmet.erase(found);
        if (!dependent->has_unmet_dependencies())
        {
            // Tests the bit, so an edge that is both true and output counts as true.
            dependent->soft_cycles = ((*edge)->get_deptype() & dependency_true) ? pending_latency : 0;
            waiting.insert(dependent);
        }
        satisfied_dependents.push_back(*edge);
    }
    dependents.clear();
    return pending_latency;
}
