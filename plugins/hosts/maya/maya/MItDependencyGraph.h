// MItDependencyGraph of the Maya stand-in: the nodes reached through attribute connections from a root
// plug, upstream (towards sources) or downstream, depth or breadth first, each node once. From the
// root only the root plug's connections are followed, from every further node all of them. Items are
// the nodes of the filter's type (all with kInvalid), the root node included when it fits. With
// pruning on the filter, the walk does not go on through nodes that do not fit.
#pragma once

#include <vector>

#include <maya/MObject.h>
#include <maya/MPlug.h>

class MItDependencyGraph
{
public:
    enum Direction
    {
        kDownstream,
        kUpstream
    };
    enum Traversal
    {
        kDepthFirst,
        kBreadthFirst
    };
    enum Level
    {
        kNodeLevel,
        kPlugLevel
    };

#if defined(YOL_MAYA_API_VERSION)
    MItDependencyGraph(const MPlug &sRoot, MFn::Type eFilter = MFn::kInvalid, Direction eDirection = kDownstream,
                       Traversal eTraversal = kDepthFirst, Level eLevel = kNodeLevel, MStatus *pStatus = nullptr)
        : MItDependencyGraph(sRoot, yolmaya::NodeTypeOf(eFilter), eDirection, eTraversal, eLevel, pStatus)
    {
    }
#endif
    // Fails for a null root plug (and is then done).
    MItDependencyGraph(const MPlug &sRoot, yolmaya::ENodeType eFilter, Direction eDirection, Traversal eTraversal,
                       Level eLevel, MStatus *pStatus);

    bool isDone(MStatus *pStatus = nullptr) const;
    MStatus next();
    // The current node; a null handle when done.
    MObject currentItem(MStatus *pStatus = nullptr) const;
    MObject thisNode(MStatus *pStatus = nullptr) const
    {
        return currentItem(pStatus);
    }
    // Starts the walk again with the new setting. Pruning is off at first.
    MStatus enablePruningOnFilter();
    MStatus disablePruningOnFilter();
    bool isPruningOnFilter() const
    {
        return m_bPruning;
    }

private:
    void Walk();

    MPlug m_sRoot;
    yolmaya::ENodeType m_eFilter;
    Direction m_eDirection;
    Traversal m_eTraversal;
    bool m_bPruning = false;
    std::vector<MObject> m_vItems;
    size_t m_nItem = 0;
};
