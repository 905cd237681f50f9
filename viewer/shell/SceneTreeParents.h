// Where a mesh node's item goes in the scene tree: the nearest ancestor that has an object item, and the
// chain of parent nodes without one, which get placeholder items.
#pragma once

#include <vector>

struct SParentChain
{
    int nAttachObject = -1;              // object whose item the chain hangs from; -1 the root
    std::vector<unsigned> vPlaceholders; // nodes of the placeholder chain, from the attach point down
};

// Follows nNode's parents (fParentOf(node) -> int) until one has an item (fHasItem(node) -> bool) or none is
// left. A parent index counts only when 0 <= p < nTotalNodes, so an invalid one ends the chain at the root; a
// chain longer than nTotalNodes steps is a cycle, and the node then hangs under the root without placeholders.
template<typename FParentOf, typename FHasItem>
SParentChain FindParentChain(unsigned nNode, unsigned nTotalNodes, FParentOf fParentOf, FHasItem fHasItem)
{
    SParentChain chain;
    std::vector<unsigned> vUp; // nearest parent first
    unsigned n = nNode;
    for (unsigned nSteps = 0;; ++nSteps)
    {
        if (nSteps >= nTotalNodes)
            return SParentChain{};
        const int p = fParentOf(n);
        if (p < 0 || unsigned(p) >= nTotalNodes)
            break;
        if (fHasItem(unsigned(p)))
        {
            chain.nAttachObject = p;
            break;
        }
        vUp.push_back(unsigned(p));
        n = unsigned(p);
    }
    chain.vPlaceholders.assign(vUp.rbegin(), vUp.rend());
    return chain;
}
