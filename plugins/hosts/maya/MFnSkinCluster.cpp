// Skin clusters, their output geometry and vertex components of the Maya stand-in.
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MFnSkinCluster.h>

#include "YOLMayaApi.h"

using namespace yolmaya;

namespace
{
    const TypeMask kSkinType = TypeBit(ENodeType::SkinCluster);
}

MFnGeometryFilter::MFnGeometryFilter(const MObject &sObject, MStatus *pStatus)
    : MFnDependencyNode(sObject, kSkinType, pStatus)
{
}

// A skin holds a single geometry index, so the count is 1 or 0; a negative index means that no
// geometry is attached.
unsigned int MFnGeometryFilter::numOutputConnections(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p && p->sSkin.nGeometry >= 0 ? 1u : 0u;
}

// Connection and index are the same number here, so only connection 0 can succeed. The number
// comes back unchanged on failure too, which leaves the status as the only sign.
unsigned int MFnGeometryFilter::indexForOutputConnection(unsigned int nConnection, MStatus *pStatus) const
{
    return Result(nConnection < numOutputConnections(), pStatus, nConnection);
}

MStatus MFnGeometryFilter::getPathAtIndex(unsigned int nIndex, MDagPath &sPath) const
{
    const SMayaNode *p = node();
    if (!p || nIndex >= numOutputConnections())
        return MS::kFailure;
    // A shape with several parents still yields one path, the one along first parents.
    sPath = FirstPath(p->pScene->Node(p->sSkin.nGeometry));
    return MS::kSuccess;
}

MFnSkinCluster::MFnSkinCluster(const MObject &sObject, MStatus *pStatus) : MFnGeometryFilter(sObject, pStatus)
{
}

// The paths follow the order of the skin's influence list. The array is emptied before the node is
// checked, so a failure cannot leave old paths in it.
unsigned int MFnSkinCluster::influenceObjects(MDagPathArray &aPaths, MStatus *pStatus) const
{
    aPaths.clear();
    const SMayaNode *p = node(pStatus);
    if (!p)
        return 0;
    for (const std::vector<int> &vPath : p->sSkin.vInfluences)
        aPaths.append(PathOf(*p->pScene, vPath));
    return aPaths.length();
}

// Writes one row of weights per component element, in the component's order, and repeats the row
// of a repeated vertex. With one weight per influence in each row, influence i of the k-th element
// is at k * nInfluences + i: for 3 influences, the second element starts at 3.
MStatus MFnSkinCluster::getWeights(const MDagPath &sShape, const MObject &sComponents, MDoubleArray &aWeights,
                                   unsigned int &nInfluences) const
{
    aWeights.clear();
    nInfluences = 0;
    const SMayaNode *p = node();
    const SMayaNode *pShape = NodeOf(sShape.node());
    const SMayaComponent *pComponent = dynamic_cast<const SMayaComponent *>(sComponents.record());
    // The shape is matched by node index, so the path by which it was reached does not matter. A
    // handle without a component is a failure and does not mean all vertices.
    if (!p || !pShape || pShape->nIndex != p->sSkin.nGeometry || !pComponent)
        return MS::kFailure;
    for (int nVertex : pComponent->vElements)
    {
        // One vertex out of range fails the whole call. The rows gathered so far are dropped and
        // nInfluences is still 0, so the caller gets no partial result.
        if (nVertex < 0 || size_t(nVertex) >= p->sSkin.vWeights.size())
        {
            aWeights.clear();
            return MS::kFailure;
        }
        for (double f : p->sSkin.vWeights[size_t(nVertex)])
            aWeights.append(f);
    }
    nInfluences = unsigned(p->sSkin.vInfluences.size());
    return MS::kSuccess;
}

MFnSingleIndexedComponent::MFnSingleIndexedComponent() : MFnBase(TypeBit(ENodeType::MeshVertexComponent))
{
}

MFnSingleIndexedComponent::MFnSingleIndexedComponent(const MObject &sObject, MStatus *pStatus)
    : MFnBase(sObject, TypeBit(ENodeType::MeshVertexComponent), pStatus)
{
}

MObject MFnSingleIndexedComponent::Create(ENodeType eType, MStatus *pStatus)
{
    if (eType != ENodeType::MeshVertexComponent)
        return Result(false, pStatus, MObject());
    // No scene holds a component, so it is created under shared ownership rather than as a plain
    // pointer like the one ObjectOf wraps for scene nodes.
    MObject sObject(std::make_shared<SMayaComponent>());
    setObject(sObject);
    return Result(true, pStatus, sObject);
}

// Appends without checking range or duplicates; an index that does not fit the mesh shows up only
// when getWeights refuses it.
MStatus MFnSingleIndexedComponent::addElement(int nElement)
{
    SMayaComponent *p = dynamic_cast<SMayaComponent *>(object().record());
    if (!p)
        return MS::kFailure;
    p->vElements.push_back(nElement);
    return MS::kSuccess;
}

int MFnSingleIndexedComponent::elementCount(MStatus *pStatus) const
{
    const SMayaComponent *p = dynamic_cast<const SMayaComponent *>(object().record());
    return Result(p != nullptr, pStatus, p ? int(p->vElements.size()) : 0);
}

// A failure returns 0, which is also a valid vertex index, so callers need the status to tell them
// apart.
int MFnSingleIndexedComponent::element(int nIndex, MStatus *pStatus) const
{
    const SMayaComponent *p = dynamic_cast<const SMayaComponent *>(object().record());
    const bool bOk = p && nIndex >= 0 && size_t(nIndex) < p->vElements.size();
    return Result(bOk, pStatus, bOk ? p->vElements[size_t(nIndex)] : 0);
}
