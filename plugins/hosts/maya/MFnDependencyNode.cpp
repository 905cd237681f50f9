// Function-set base, dependency nodes and plugs of the Maya stand-in.
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>

#include "YOLMayaApi.h"

using namespace yolmaya;

// Ties function sets and plugs to nodes of the scene. MFnBase holds one object and a mask of the
// node types it accepts; the derived sets narrow the mask and reach the scene through node(),
// which is null after a refusal. A plug is a node object with an attribute name, made by
// findPlug(), and it looks up connections and values in the scene when asked instead of storing
// them.
MFnBase::MFnBase(TypeMask nAccepted) : m_nAccepted(nAccepted)
{
}

MFnBase::MFnBase(const MObject &sObject, TypeMask nAccepted, MStatus *pStatus) : m_nAccepted(nAccepted)
{
    // Runs the base check alone: an override in a derived class is out of reach while the base is
    // being constructed.
    const MStatus s = MFnBase::setObject(sObject);
    if (pStatus)
        *pStatus = s;
}

MFnBase::~MFnBase() = default;

MStatus MFnBase::setObject(const MObject &sObject)
{
    const bool bFits = IsOf(sObject.nodeType(), m_nAccepted);
    // A refused object also drops the one held before, so a failed call never leaves the set on
    // its former node.
    m_sObject = bFits ? sObject : MObject();
    return bFits ? MS::kSuccess : MS::kInvalidParameter;
}

MObject MFnBase::object(MStatus *pStatus) const
{
    return Result(!m_sObject.isNull(), pStatus, m_sObject);
}

const SMayaNode *MFnBase::node() const
{
    return NodeOf(m_sObject);
}

const SMayaNode *MFnBase::node(MStatus *pStatus) const
{
    return Result(node() != nullptr, pStatus, node());
}

MFnDependencyNode::MFnDependencyNode() : MFnBase(kNodeTypes | kDagTypes)
{
}

MFnDependencyNode::MFnDependencyNode(const MObject &sObject, MStatus *pStatus)
    : MFnBase(sObject, kNodeTypes | kDagTypes, pStatus)
{
}

MString MFnDependencyNode::name(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? MString(p->sName) : MString();
}

MString MFnDependencyNode::typeName(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? MString(NodeTypeName(p->eType)) : MString();
}

MPlug MFnDependencyNode::findPlug(const MString &sAttribute, MStatus *pStatus) const
{
    const SMayaNode *p = node();
    // The attribute is checked against the node's type, so an attribute the type lacks gives a
    // null plug and a failure.
    const bool bFound = p && HasAttribute(p->eType, sAttribute.asChar());
    return Result(bFound, pStatus, bFound ? MPlug(ObjectOf(*p), sAttribute.asChar()) : MPlug());
}

bool MPlug::isNull(MStatus *pStatus) const
{
    // Asking a null plug succeeds; the answer is the return value.
    return Result(true, pStatus, m_sNode.isNull());
}

MObject MPlug::node(MStatus *pStatus) const
{
    return Result(!m_sNode.isNull(), pStatus, m_sNode);
}

MString MPlug::name(MStatus *pStatus) const
{
    const SMayaNode *p = NodeOf(m_sNode);
    return Result(p != nullptr, pStatus, p ? MString(p->sName + "." + m_sAttribute) : MString());
}

bool MPlug::connectedTo(MPlugArray &aPlugs, bool bAsDestination, bool bAsSource, MStatus *pStatus) const
{
    aPlugs.clear();
    const SMayaNode *p = NodeOf(m_sNode);
    if (!p)
        return Result(false, pStatus, false);
    const CMayaScene &sScene = *p->pScene;
    for (const SMayaConnection &c : sScene.Connections())
    {
        // As a destination the plug is fed by others, so the far end is the source: for a
        // connection from a.out to b.in, asking b.in gives a.out. The next test is the mirror
        // image, and with both flags set one call collects both directions.
        if (bAsDestination && c.nDestination == p->nIndex && c.sDestinationAttribute == m_sAttribute)
            aPlugs.append(MPlug(ObjectOf(sScene.Node(c.nSource)), c.sSourceAttribute));
        if (bAsSource && c.nSource == p->nIndex && c.sSourceAttribute == m_sAttribute)
            aPlugs.append(MPlug(ObjectOf(sScene.Node(c.nDestination)), c.sDestinationAttribute));
    }
    // Finding no connection is a success with the answer false; only a plug without a node fails.
    return Result(true, pStatus, aPlugs.length() > 0);
}

MStatus MPlug::getValue(MString &sValue) const
{
    const SMayaNode *p = NodeOf(m_sNode);
    // The file name of a file texture is the one string that can be read; any other attribute
    // fails and leaves sValue as it was.
    if (!p || p->eType != ENodeType::FileTexture || m_sAttribute != "fileTextureName")
        return MS::kFailure;
    sValue = p->sFileTextureName;
    return MS::kSuccess;
}
