// DAG paths, DAG nodes, transforms and joints of the Maya stand-in, and the rotations they give.
#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnIkJoint.h>
#include <maya/MFnTransform.h>

#include <algorithm>

#include "YOLMayaApi.h"

using namespace yolmaya;

namespace yolmaya
{
    // Builds DAG paths as lists of scene nodes from root to leaf, and answers questions about
    // nodes, transforms and joints on top of them. A function set made from a path keeps that
    // path; one made from an object has none, and Path() works out the first one when it is asked
    // for. Both ways depend on the base class accepting the node first. Animated values are read
    // at the scene's current time, and rotations pass through shared helpers as 3x3 rows before
    // they become matrices or quaternions.
    MDagPath FirstPath(const SMayaNode &sNode)
    {
        std::vector<const SMayaNode *> vNodes;
        // A node with a negative index gets the empty path, which isValid() reports as false.
        if (sNode.nIndex < 0)
            return MDagPath();
        for (const SMayaNode *p = &sNode;;)
        {
            vNodes.push_back(p);
            if (p->vParents.empty())
                break;
            // Only the first parent is followed, so an instanced node gets the path of its first
            // instance. With c under b under a, the list is gathered as c, b, a and then reversed.
            p = &p->pScene->Node(p->vParents[0]);
        }
        std::reverse(vNodes.begin(), vNodes.end());
        return MDagPath(vNodes);
    }

    MDagPath PathOf(const CMayaScene &sScene, const std::vector<int> &vPath)
    {
        std::vector<const SMayaNode *> vNodes;
        // The indices must run from root to leaf, because the last one is taken as the path's
        // node; neither their order nor their parenthood is checked here.
        for (int n : vPath)
            vNodes.push_back(&sScene.Node(n));
        return MDagPath(vNodes);
    }
} // namespace yolmaya

bool MDagPath::isValid(MStatus *pStatus) const
{
    // The question itself succeeds even on an empty path; the answer is in the return value, not
    // in the status.
    return Result(true, pStatus, !m_vNodes.empty());
}

MObject MDagPath::node(MStatus *pStatus) const
{
    return Result(!m_vNodes.empty(), pStatus, m_vNodes.empty() ? MObject() : ObjectOf(*m_vNodes.back()));
}

MObject MDagPath::transform(MStatus *pStatus) const
{
    // Walks from the leaf upwards, so a path that ends in a transform gives that transform and a
    // path to a shape gives the nearest one above it. The test comes before the decrement, which
    // keeps the unsigned index from wrapping at 0.
    for (size_t n = m_vNodes.size(); n-- > 0;)
        if (IsOf(m_vNodes[n]->eType, kTransformTypes))
            return Result(true, pStatus, ObjectOf(*m_vNodes[n]));
    return Result(false, pStatus, MObject());
}

MString MDagPath::fullPathName(MStatus *pStatus) const
{
    std::string s;
    for (const SMayaNode *p : m_vNodes)
        s += "|" + p->sName;
    return Result(!m_vNodes.empty(), pStatus, MString(s));
}

unsigned int MDagPath::length(MStatus *pStatus) const
{
    return Result(true, pStatus, unsigned(m_vNodes.size()));
}

MStatus MDagPath::pop(unsigned int nCount)
{
    // Checked before the subtraction, which would wrap. Popping exactly the whole length is
    // allowed and leaves an empty, invalid path.
    if (nCount > m_vNodes.size())
        return MS::kFailure;
    m_vNodes.resize(m_vNodes.size() - nCount);
    return MS::kSuccess;
}

unsigned int MDagPath::instanceNumber(MStatus *pStatus) const
{
    // A path of one node names no parent to look for, so it counts as instance 0; an empty path
    // fails.
    if (m_vNodes.size() < 2)
        return Result(!m_vNodes.empty(), pStatus, 0u);
    const std::vector<int> &vParents = m_vNodes.back()->vParents;
    // The instance number is the place of the path's parent among the leaf's parents: with parents
    // 4 and 7, a path through 7 is instance 1.
    const auto it = std::find(vParents.begin(), vParents.end(), m_vNodes[m_vNodes.size() - 2]->nIndex);
    return Result(true, pStatus, unsigned(it - vParents.begin()));
}

MFnDagNode::MFnDagNode() : MFnDependencyNode(kDagTypes)
{
}

MFnDagNode::MFnDagNode(const MObject &sObject, MStatus *pStatus) : MFnDagNode(sObject, kDagTypes, pStatus)
{
}

MFnDagNode::MFnDagNode(const MDagPath &sPath, MStatus *pStatus) : MFnDagNode(sPath, kDagTypes, pStatus)
{
}

// The base is initialised first, so node() already tells whether the object was accepted. The path
// itself is left to Path(), which spares the walk to the root for callers that never ask for it.
MFnDagNode::MFnDagNode(const MObject &sObject, TypeMask nAccepted, MStatus *pStatus)
    : MFnDependencyNode(sObject, nAccepted, pStatus), m_bFirstPath(node() != nullptr)
{
}

MFnDagNode::MFnDagNode(const MDagPath &sPath, TypeMask nAccepted, MStatus *pStatus)
    : MFnDependencyNode(sPath.node(), nAccepted, pStatus)
{
    // A refused node leaves the path empty, so the path and the node cannot disagree.
    if (node())
        m_sPath = sPath;
}

MStatus MFnDagNode::setObject(const MObject &sObject)
{
    const MStatus s = MFnDependencyNode::setObject(sObject);
    // The former node's path must go even when the new object is refused, or Path() would still
    // return it.
    m_sPath = MDagPath();
    m_bFirstPath = node() != nullptr;
    return s;
}

MStatus MFnDagNode::setObject(const MDagPath &sPath)
{
    const MStatus s = MFnDependencyNode::setObject(sPath.node());
    m_sPath = node() ? sPath : MDagPath();
    m_bFirstPath = false;
    return s;
}

// Builds the first path on demand and keeps it for later calls. The flag is set only where node()
// is not null, which is what allows the dereference; clearing it makes the walk happen once per
// object.
const MDagPath &MFnDagNode::Path() const
{
    if (m_bFirstPath)
    {
        m_sPath = FirstPath(*node());
        m_bFirstPath = false;
    }
    return m_sPath;
}

unsigned int MFnDagNode::childCount(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? unsigned(p->vChildren.size()) : 0u;
}

MObject MFnDagNode::child(unsigned int nIndex, MStatus *pStatus) const
{
    // The status is not taken from node() here, since an index out of range has to fail as well;
    // Result() reports both together.
    const SMayaNode *p = node();
    const bool bOk = p && nIndex < p->vChildren.size();
    return Result(bOk, pStatus, bOk ? ObjectOf(p->pScene->Node(p->vChildren[nIndex])) : MObject());
}

unsigned int MFnDagNode::parentCount(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    if (!p || p->eType == ENodeType::World)
        return 0;
    // A node without stored parents sits directly under the world, which counts as its one parent;
    // the world itself has none.
    return p->vParents.empty() ? 1u : unsigned(p->vParents.size());
}

MObject MFnDagNode::parent(unsigned int nIndex, MStatus *pStatus) const
{
    const SMayaNode *p = node();
    if (!p || nIndex >= parentCount())
        return Result(false, pStatus, MObject());
    const CMayaScene &sScene = *p->pScene;
    // With no stored parents the check above lets only index 0 through, and that stands for the
    // world.
    return Result(true, pStatus, ObjectOf(p->vParents.empty() ? sScene.World() : sScene.Node(p->vParents[nIndex])));
}

bool MFnDagNode::isIntermediateObject(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p && p->bIntermediate;
}

MString MFnDagNode::fullPathName(MStatus *pStatus) const
{
    return Path().fullPathName(pStatus);
}

MStatus MFnDagNode::getPath(MDagPath &sPath) const
{
    sPath = Path();
    return Status(sPath.isValid());
}

MDagPath MFnDagNode::dagPath(MStatus *pStatus) const
{
    return Result(Path().isValid(), pStatus, Path());
}

// A DAG node that is not a transform, such as a mesh, leaves the matrix as constructed and still
// reports success.
MMatrix MFnDagNode::transformationMatrix(MStatus *pStatus) const
{
    MMatrix m;
    const SMayaNode *p = node(pStatus);
    if (p && IsOf(p->eType, kTransformTypes))
        p->sTransform.Matrix(p->pScene->Time().fCurrent, m.matrix);
    return m;
}

MFnTransform::MFnTransform(const MObject &sObject, MStatus *pStatus) : MFnDagNode(sObject, kTransformTypes, pStatus)
{
}

MFnTransform::MFnTransform(const MDagPath &sPath, MStatus *pStatus) : MFnDagNode(sPath, kTransformTypes, pStatus)
{
}

MFnTransform::MFnTransform(const MObject &sObject, TypeMask nAccepted, MStatus *pStatus)
    : MFnDagNode(sObject, nAccepted, pStatus)
{
}

MStatus MFnTransform::getRotation(MEulerRotation &sRotation) const
{
    const SMayaNode *p = node();
    if (!p)
        return MS::kFailure;
    const TMayaVec3 r = p->sTransform.sRotate.At(p->pScene->Time().fCurrent);
    // The stored order number is cast straight to RotationOrder, so the scene's numbering has to
    // match that enumeration.
    sRotation = MEulerRotation(r[0], r[1], r[2], MEulerRotation::RotationOrder(p->sTransform.nRotateOrder));
    return MS::kSuccess;
}

MStatus MFnTransform::getScale(double afScale[3]) const
{
    const SMayaNode *p = node();
    if (!p)
        return MS::kFailure;
    const TMayaVec3 s = p->sTransform.sScale.At(p->pScene->Time().fCurrent);
    // Writes three values, so the caller's array must have room for three.
    std::copy(s.begin(), s.end(), afScale);
    return MS::kSuccess;
}

// The space argument has no effect. The rotate axis is a fixed value, not sampled over time, and
// is taken in XYZ order whatever the node's own rotation order is.
MQuaternion MFnTransform::rotateOrientation(MSpace::Space, MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    if (!p)
        return MQuaternion();
    double m[3][3], q[4];
    MayaEulerRows(p->sTransform.vRotateAxis, MEulerRotation::kXYZ, m);
    MayaQuaternionOfRows(m, q);
    return MQuaternion(q[0], q[1], q[2], q[3]);
}

MFnIkJoint::MFnIkJoint(const MObject &sObject, MStatus *pStatus)
    : MFnTransform(sObject, TypeBit(ENodeType::Joint), pStatus)
{
}

MStatus MFnIkJoint::getOrientation(MEulerRotation &sOrientation) const
{
    const SMayaNode *p = node();
    if (!p)
        return MS::kFailure;
    const TMayaVec3 &r = p->sTransform.vJointOrient;
    // No order is passed, so the joint's rotate order plays no part in its orientation.
    sOrientation = MEulerRotation(r[0], r[1], r[2]);
    return MS::kSuccess;
}

namespace
{
    // Fills the upper left 3x3 part; the fourth row and column keep what the MMatrix constructor
    // gave them.
    MMatrix MatrixOfRows(const double r[3][3])
    {
        MMatrix m;
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c)
                m.matrix[i][c] = r[i][c];
        return m;
    }
} // namespace

MMatrix MEulerRotation::asMatrix() const
{
    double r[3][3];
    MayaEulerRows(TMayaVec3{x, y, z}, int(order), r);
    return MatrixOfRows(r);
}

MMatrix MQuaternion::asMatrix() const
{
    // The helpers take the scalar part last, the same layout rotateOrientation() reads back.
    const double q[4] = {x, y, z, w};
    double r[3][3];
    MayaRowsOfQuaternion(q, r);
    return MatrixOfRows(r);
}
