// CEl_Geometry: a COLLADA geometry with its mesh primitives, converted into the geometry
// record of a content node (and into submesh nodes when it has several primitives).
#pragma once

#include <vector>

#include "CDAEObject.h"
#include "YOLExportContent.h"

class CEl_Instance_material;
class CEl_Node;
class CEl_Triangles;
class CEl_Vertex_weights;

class CEl_Geometry : public CDAEObject
{
public:
    CEl_Geometry() : CDAEObject(DAE_GEOMETRY) {}

    // Keeps source, vertices and the three primitive kinds in document order.
    bool AddChild(CDAEObject *pChild) override;
    int GetPrimitiveNo() const { return m_nPrimitives; }

    // MEK id of the material whose instance has the symbol, -1 when none.
    static int GetMaterialID(CEl_Instance_material *pFirst, const char *pszSymbol);
    // Converts the geometry into the node (which must be an entry of vNodes for submeshes
    // to be appended behind it); false when a pointer is missing or there is no primitive.
    bool AddToNode(CNode *pNode, CEl_Node *pElement, std::vector<CNode> *pNodes, CDAEObject *pFirstMaterial,
                   CEl_Vertex_weights *pWeights);
    // One primitive into one content node; always true. Each fault of its inputs, and triangles it loses (with
    // the reason the first lost corner has no position), get a warning naming the node.
    bool AddToNode(CEl_Triangles *pPrimitive, CNode *pNode, CEl_Instance_material *pFirstMaterial,
                   CEl_Vertex_weights *pWeights);

private:
    int m_nPrimitives = 0;
};
