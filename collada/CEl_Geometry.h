// CEl_Geometry: a COLLADA geometry with its mesh primitives, converted into the geometry
// record of a content node (and into submesh nodes when it has several primitives).
#pragma once

#include <string>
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

    // Keeps source, vertices and the three primitive kinds in document order, and counts the primitive kinds
    // that are not converted (lines, linestrips, trifans, tristrips) for the report.
    bool AddChild(CDAEObject *pChild) override;
    int GetPrimitiveNo() const { return m_nPrimitives; }
    // The mesh's name in messages: the geometry's name, else its id.
    const char *MeshName() const;

    // The first instance_material of the list with the symbol, or null.
    static CEl_Instance_material *FindMaterialInstance(CEl_Instance_material *pFirst, const char *pszSymbol);
    // MEK id of the material whose instance has the symbol, -1 when none.
    static int GetMaterialID(CEl_Instance_material *pFirst, const char *pszSymbol);
    // Converts the geometry into the node (which must be an entry of vNodes for submeshes to be appended behind
    // it); false when a pointer is missing or no primitive keeps a triangle, which is reported as an error. One
    // warning counts what its primitives leave out besides: polygons of fewer than three vertices, polygons that
    // cannot be triangulated (naming the first), indices no triangle reads and degenerate triangles.
    bool AddToNode(CNode *pNode, CEl_Node *pElement, std::vector<CNode> *pNodes, CDAEObject *pFirstMaterial,
                   CEl_Vertex_weights *pWeights);
    // What converting one primitive kept and lost.
    struct SPrimitiveResult
    {
        unsigned int nKept = 0;       // triangles converted
        unsigned int nDegenerate = 0; // of those, with two corners at one position: the back end leaves them out
        std::string sLeftOut;         // why it kept no triangle, empty when it kept some
    };
    // One primitive into one content node. Each fault of its inputs and index lists, triangles with a position,
    // or an exported normal, colour or texture coordinate, that is not a finite number (left out whole), and
    // triangles it loses (with the reason the first lost corner has no position), get a warning naming the mesh;
    // a primitive that keeps no triangle says why in the result instead, for its geometry's report.
    SPrimitiveResult AddToNode(CEl_Triangles *pPrimitive, CNode *pNode, CEl_Instance_material *pFirstMaterial,
                               CEl_Vertex_weights *pWeights);

private:
    int m_nPrimitives = 0;
    // Elements of the primitive kinds that are not converted, by kind: lines, linestrips, trifans, tristrips.
    unsigned int m_anUnsupported[4] = {};
};
