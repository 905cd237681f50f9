// Walk of a node hierarchy parents first: each node once, in time linear in the nodes whatever the depth.
#pragma once

#include "YOLTModelMEK.h"

#include <vector>

// Calls visit(n, nParent) once for every node n of psNodes[0 .. nNodes - 1], after its parent. nParent is the
// parent's index, or -1 for a root: a negative parent or one at or beyond nNodes. Where parents close a cycle, the
// first node of the cycle that the walk meets again is visited as a root (nParent -1) and the walk returns false;
// it returns true when the parents form a forest. Throws std::bad_alloc when its two working arrays (a byte and
// an index per node at most) cannot be had.
template<class Visit>
bool YOLTModelMEKVisitParentsFirst(const SMEKNode *psNodes, uint32_t nNodes, Visit &&visit)
{
    enum : unsigned char
    {
        kTodo,
        kOnChain,
        kDone
    };
    auto parentOf = [psNodes, nNodes](uint32_t n)
    {
        const int32_t nParent = psNodes[n].nParent;
        return nParent >= 0 && uint32_t(nParent) < nNodes ? nParent : -1;
    };
    std::vector<unsigned char> vState(nNodes, kTodo);
    std::vector<uint32_t> vChain;
    bool bForest = true;
    for (uint32_t i = 0; i < nNodes; ++i)
    {
        // Up from the node to the first one already visited (or a root), then visited from the top down.
        vChain.clear();
        int32_t n = int32_t(i);
        for (; n >= 0 && vState[n] == kTodo; n = parentOf(uint32_t(n)))
        {
            vState[n] = kOnChain;
            vChain.push_back(uint32_t(n));
        }
        if (n >= 0 && vState[n] == kOnChain)
            bForest = false; // the chain came back to itself
        for (size_t k = vChain.size(); k-- > 0;)
        {
            const uint32_t nNode = vChain[k];
            const int32_t nParent = parentOf(nNode);
            visit(nNode, nParent >= 0 && vState[nParent] == kDone ? nParent : -1);
            vState[nNode] = kDone;
        }
    }
    return bForest;
}
