// The dependency-node and dependency-graph iterators of the Maya stand-in.
#include <maya/MItDependencyGraph.h>
#include <maya/MItDependencyNodes.h>

#include <algorithm>
#include <deque>

#include "YOLMayaApi.h"
#include "YOLMayaHost.h"

using namespace yolmaya;

// Skipping at once keeps the rule that the iterator stands on a matching node or is done.
MItDependencyNodes::MItDependencyNodes(ENodeType eFilter, MStatus *pStatus)
    : m_pScene(&CMayaHost::Get().Scene()), m_eFilter(eFilter)
{
    Skip();
    if (pStatus)
        *pStatus = MS::kSuccess;
}

// Stays where it is when the current node already fits, so next must step forward before calling
// it. The filter Invalid lets every type through. The count is tested before the node is read,
// which stops the loop at the end of the scene.
void MItDependencyNodes::Skip()
{
    while (m_eFilter != ENodeType::Invalid && m_nNode < m_pScene->NodeCount() &&
           m_pScene->Node(int(m_nNode)).eType != m_eFilter)
        ++m_nNode;
}

bool MItDependencyNodes::isDone(MStatus *pStatus) const
{
    return Result(true, pStatus, m_nNode >= m_pScene->NodeCount());
}

MStatus MItDependencyNodes::next()
{
    if (isDone())
        return MS::kFailure;
    ++m_nNode;
    Skip();
    return MS::kSuccess;
}

MStatus MItDependencyNodes::reset()
{
    m_nNode = 0;
    Skip();
    return MS::kSuccess;
}

MObject MItDependencyNodes::item(MStatus *pStatus) const
{
    const bool bOk = !isDone();
    return Result(bOk, pStatus, bOk ? ObjectOf(m_pScene->Node(int(m_nNode))) : MObject());
}

// The whole walk is done up front and its items are stored, so later changes to the connections do
// not show until the next walk. The level argument is ignored.
MItDependencyGraph::MItDependencyGraph(const MPlug &sRoot, ENodeType eFilter, Direction eDirection,
                                       Traversal eTraversal, Level, MStatus *pStatus)
    : m_sRoot(sRoot), m_eFilter(eFilter), m_eDirection(eDirection), m_eTraversal(eTraversal)
{
    Walk();
    // Called only to set the status; the returned value is dropped. Without a root node the item
    // list is empty and isDone is true from the start.
    Result(NodeOf(sRoot.node()) != nullptr, pStatus, 0);
}

void MItDependencyGraph::Walk()
{
    m_vItems.clear();
    m_nItem = 0;
    const SMayaNode *pRoot = NodeOf(m_sRoot.node());
    if (!pRoot)
        return;
    const CMayaScene &sScene = *pRoot->pScene;
    const bool bUpstream = m_eDirection == kUpstream;
    // The nodes one connection away: from the root only through the root plug.
    const auto neighbours = [&](const SMayaNode &s)
    {
        std::vector<int> v;
        for (const SMayaConnection &c : sScene.Connections())
        {
            // The near end is the one on the side of the node being expanded: its inputs when
            // walking upstream, its outputs when walking downstream.
            const int nNear = bUpstream ? c.nDestination : c.nSource;
            const std::string &sNearAttribute = bUpstream ? c.sDestinationAttribute : c.sSourceAttribute;
            if (nNear == s.nIndex && (&s != pRoot || sNearAttribute == m_sRoot.attribute()))
                v.push_back(bUpstream ? c.nSource : c.nDestination);
        }
        return v;
    };
    const auto fits = [&](const SMayaNode &s) { return m_eFilter == ENodeType::Invalid || s.eType == m_eFilter; };

    // Nodes are marked when taken from the work list, not when pushed. A node reached twice may
    // therefore wait there twice, but only its first turn counts, which also ends cycles.
    std::vector<bool> vSeen(sScene.NodeCount(), false);
    std::deque<const SMayaNode *> work = {pRoot};
    while (!work.empty())
    {
        const SMayaNode *p = m_eTraversal == kBreadthFirst ? work.front() : work.back();
        if (m_eTraversal == kBreadthFirst)
            work.pop_front();
        else
            work.pop_back();
        if (vSeen[size_t(p->nIndex)])
            continue;
        vSeen[size_t(p->nIndex)] = true;
        // The root is tested like any other node, so it is the first item when it fits the filter.
        if (fits(*p))
            m_vItems.push_back(ObjectOf(*p));
        // With pruning, a node that does not fit also hides what lies behind it, unless another
        // route leads there. The root is exempt, as otherwise a root of another type would end the
        // walk at once.
        if (p != pRoot && m_bPruning && !fits(*p))
            continue;
        std::vector<int> v = neighbours(*p);
        // Depth first takes the last pushed first: push in reverse to keep connection order.
        if (m_eTraversal == kDepthFirst)
            std::reverse(v.begin(), v.end());
        for (int n : v)
            if (!vSeen[size_t(n)])
                work.push_back(&sScene.Node(n));
    }
}

bool MItDependencyGraph::isDone(MStatus *pStatus) const
{
    return Result(true, pStatus, m_nItem >= m_vItems.size());
}

MStatus MItDependencyGraph::next()
{
    if (isDone())
        return MS::kFailure;
    ++m_nItem;
    return MS::kSuccess;
}

MObject MItDependencyGraph::currentItem(MStatus *pStatus) const
{
    const bool bOk = !isDone();
    return Result(bOk, pStatus, bOk ? m_vItems[m_nItem] : MObject());
}

// Walks again, which puts the iterator back on the first item, so it belongs before the loop and
// not inside it.
MStatus MItDependencyGraph::enablePruningOnFilter()
{
    m_bPruning = true;
    Walk();
    return MS::kSuccess;
}

MStatus MItDependencyGraph::disablePruningOnFilter()
{
    m_bPruning = false;
    Walk();
    return MS::kSuccess;
}
