// The primitive kinds triangles, polylist and polygons, each read as a list of triangle
// corners with position, normal, colour and up to eight texture-coordinate sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CDAEObject.h"
#include "CEl_Array.h"
#include "YOLTMathClasses.h"

class CEl_Accessor;
class CEl_Input;

enum
{
    MAX_TEXCOORD_SETS = 8
};

// One input slot of a primitive.
struct SVertexInput
{
    CEl_Accessor *pAccessor = nullptr;
    int nOffset = 0;
    int nSet = 0;
    const char *pszSource = nullptr; // the input's source attribute, for messages
};

// One corner as read from a primitive.
struct SVertex
{
    YOLTVec3 vPos;
    bool bHasPos = false;
    YOLTVec3 vNormal = YOLTVec3(0.0f, 1.0f, 0.0f);
    bool bHasNormal = false;
    YOLTVec4 vColour = YOLTVec4(0.0f, 0.0f, 0.0f, 1.0f);
    bool bHasColour = false;
    YOLTVec3 avTexCoord[MAX_TEXCOORD_SETS];
    unsigned int nTexCoordCount = 0;
};

class CEl_Triangles : public CDAEObject
{
public:
    CEl_Triangles() : CDAEObject(DAE_TRIANGLES) {}

    bool AddAttribute(const char *pszName, const char *pszValue) override;
    // Keeps input children and parses a p child into the index list.
    bool AddChild(CDAEObject *pChild) override;

    // Reads corner i (0-based over all triangles); false beyond the last corner, when not
    // ready, or when the corner has no position. Every corner starts from the defaults.
    virtual bool GetVertex(unsigned int i, SVertex &sVertex);
    // The position index of corner i, -1 when there is none.
    virtual int GetVertexIndex(unsigned int i);
    // Prepares slots, stride and corner map once; true when ready.
    bool GetReady();

    // Why corner i has no position, for a report of lost geometry; empty when it has one.
    std::string CornerFault(unsigned int i);
    // What preparing found wrong beside what leaves the primitive out, one text each: inputs other than the
    // position's (a source that is not found, a source without accessor, an accessor of stride 0), a count that
    // differs from what the primitive holds, polygons left out (with holes, or with an index list that is unusable).
    const std::vector<std::string> &GetInputFaults() const { return m_vInputFaults; }
    // Polygons left out because the index list does not hold all their vertices (polylist only).
    unsigned int GetDroppedPolygons() const { return m_nDroppedPolygons; }
    // Polygons of one or two vertices, which give no triangle.
    unsigned int GetShortPolygons() const { return m_nShortPolygons; }
    // Indices that no triangle reads: beyond what the vertex counts use, or of a partial triangle or vertex.
    uint64_t GetUnusedIndices() const { return m_nUnusedIndices; }
    // Polygons left out because they cannot be triangulated (X2MEarClipping), and the first of them named with
    // its reason ("polylist polygon 2: it is self-intersecting").
    unsigned int GetUntriangulated() const { return m_nUntriangulated; }
    const std::string &FirstUntriangulated() const { return m_sFirstUntriangulated; }
    // The element name: triangles, polylist or polygons.
    const char *ElementName() const;

    const char *GetMaterialSymbol() const { return Text(m_sMaterial); }
    unsigned int GetTriangleCount() const { return m_nTriangles; }
    unsigned int GetStride() const { return m_nStride; }
    unsigned int GetTexCoordSlotCount() const { return m_nTexSlots; }
    // The order in which GetVertex gives the texture-coordinate sets: by their set attribute (inputs of one set
    // in document order), the set nFirstSet first when an input has it (the set a material's texture is bound
    // to); -1 for none.
    void OrderTexCoordSets(int nFirstSet);

protected:
    explicit CEl_Triangles(EElementType eType) : CDAEObject(eType) {}

    bool HandleInput(CEl_Input *pInput, int nOffset);
    bool SetSVertexInput(SVertexInput *psSlot, CEl_Input *pInput, int nOffset, const char *pszSemantic);
    // Reads the accessor element named by the integer at position j of the list.
    static bool SetVec3(const SVertexInput &sSlot, const uint32_t *pList, uint64_t j, uint64_t nCount, YOLTVec3 &v);
    static bool SetVec4(const SVertexInput &sSlot, const uint32_t *pList, uint64_t j, uint64_t nCount, YOLTVec4 &v);

    // Prepares the slots and the stride from the input children; false, with the reason for leaving the primitive
    // out, when an input's offset lies outside the inputs or is no number.
    bool PrepareInputs();
    // The one-time preparation behind GetReady.
    virtual bool Prepare();
    // Takes the index list of a non-empty p child; triangles and polylist keep the last one.
    virtual void AddIndexList(const CP &p);
    // A p child whose text is no index list (sFault says why): triangles and polylist are left out whole.
    virtual void RefuseIndexList(const std::string &sFault);
    // The integer list of corner i and the position of its vertex in it; false beyond the corners.
    virtual bool LocateCorner(unsigned int i, const uint32_t *&pList, uint64_t &nCount, uint64_t &nPos) const;

    // The triangles of polygon nPolygon, whose n vertices start at vertex nFirst of the integer list: corner
    // numbers 0 to n - 1, three per triangle, wound as the polygon (the fan where it covers the polygon); empty,
    // with the polygon counted as left out, when it cannot be triangulated. Corners whose position cannot be
    // read keep the fan: their triangles are reported as they are read.
    void TriangulatePolygon(const uint32_t *pList, uint64_t nCount, uint64_t nFirst, uint32_t n, size_t nPolygon,
                            std::vector<uint32_t> &vCorners);

    // The count attribute as a number: false, with sFault saying why, when it is missing or no number.
    bool CountAttribute(uint64_t &nCount, std::string &sFault) const;
    // Adds a fault when the count attribute (if any) is no number or differs from the nActual polygons the
    // element holds (pszWhat names them), which are read.
    void CheckPolygonCount(uint64_t nActual, const char *pszWhat);

    OText m_sMaterial;
    OText m_sCount;
    CP m_Indices;
    bool m_bHasIndices = false;
    unsigned int m_nTriangles = 0;
    unsigned int m_nInputs = 0;
    unsigned int m_nStride = 0;
    SVertexInput m_sPosition, m_sNormal, m_sColour;
    SVertexInput m_asTexCoord[MAX_TEXCOORD_SETS];
    unsigned int m_nTexSlots = 0;
    unsigned int m_anTexOrder[MAX_TEXCOORD_SETS] = {0, 1, 2, 3, 4, 5, 6, 7}; // slot of each set GetVertex gives
    bool m_bReady = false;
    bool m_bTried = false;
    std::string m_sNotReady;      // why preparing failed
    std::string m_sIndexFault;    // why the index list was refused
    std::string m_sPositionFault; // why the position slot is empty, when an input named one
    std::vector<std::string> m_vInputFaults;
    unsigned int m_nDroppedPolygons = 0;
    unsigned int m_nShortPolygons = 0;
    uint64_t m_nUnusedIndices = 0;
    unsigned int m_nUntriangulated = 0;
    std::string m_sFirstUntriangulated;
};

class CEl_PolyList : public CEl_Triangles
{
public:
    CEl_PolyList() : CEl_Triangles(DAE_POLYLIST) {}
    bool AddChild(CDAEObject *pChild) override;

protected:
    bool Prepare() override;
    bool LocateCorner(unsigned int i, const uint32_t *&pList, uint64_t &nCount, uint64_t &nPos) const override;

private:
    std::vector<uint32_t> m_vVCount;
    bool m_bHasVCount = false;
    std::string m_sVCountFault; // why the vcount was refused
    std::vector<uint32_t> m_vCornerMap;
};

class CEl_Polygons : public CEl_Triangles
{
public:
    CEl_Polygons() : CEl_Triangles(DAE_POLYGONS) {}
    // Also counts the polygons with holes (ph), which are not converted: each is left out.
    bool AddChild(CDAEObject *pChild) override;

protected:
    bool Prepare() override;
    // Each p child is one polygon.
    void AddIndexList(const CP &p) override;
    // The polygon is left out; the others stay.
    void RefuseIndexList(const std::string &sFault) override;
    bool LocateCorner(unsigned int i, const uint32_t *&pList, uint64_t &nCount, uint64_t &nPos) const override;

private:
    std::vector<CP> m_vPolygons;
    uint64_t m_nTotal = 0;
    unsigned int m_nRefusedPolygons = 0;
    unsigned int m_nHoledPolygons = 0;
    std::string m_sFirstRefusal;
    // Two integers per corner: vertex within its polygon, polygon number.
    std::vector<uint32_t> m_vCornerMap;
};
