// Primitives as triangle corners: input slots, stride, the triangles of each polygon of polylist and polygons,
// and bounded reads of every corner's values.
#include "CEl_Triangles.h"

#include <algorithm>
#include <utility>

#include "CEl_Source.h"
#include "X2MEarClipping.h"
#include "X2MHub.h"
#include "X2MStr.h"
#include "YOLTFormat.h"
#include "YOLTPrintable.h"

// Presents triangles, polylist and polygons alike as a run of triangle corners, three to a
// triangle, and reads the values of each corner. While the document loads, AddChild gathers
// inputs, index lists and vertex counts, and keeps the reason when one is refused. The first
// GetReady runs the type's own Prepare, which settles the stride, fills the input slots and, for
// the two polygon types, builds a map of corners. LocateCorner then turns a corner number into an
// index list and a position in it, the common ground of GetVertex, GetVertexIndex and CornerFault.
// Inputs and their accessors must be initialised before that first GetReady, since the slots take
// what they resolved.
bool CEl_Triangles::AddAttribute(const char *pszName, const char *pszValue)
{
    if (CDAEObject::AddAttribute(pszName, pszValue))
        return true;
    if (X2MStr::icmp(pszName, "count") == 0)
        return Assign(m_sCount, pszValue ? pszValue : "");
    if (X2MStr::icmp(pszName, "material") == 0)
        return Assign(m_sMaterial, pszValue);
    return false;
}

bool CEl_Triangles::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    if (pChild->GetType() == DAE_INPUT)
        return CDAEObject::AddChild(pChild);
    // The list is parsed into a CP and handed to AddIndexList or RefuseIndexList, which polygons
    // overrides; the element itself does not become a child.
    if (pChild->GetType() == DAE_P)
    {
        CP p;
        std::string sFault;
        if (!p.SetValue(pChild->GetValue(), sFault))
        {
            RefuseIndexList(sFault);
            return false;
        }
        // An empty list is turned away without a fault, so if no other list arrives Prepare says
        // that there is none.
        if (p.GetPCount() == 0)
            return false;
        AddIndexList(p);
        return true;
    }
    return false;
}

void CEl_Triangles::AddIndexList(const CP &p)
{
    // Replaces any earlier list and clears its fault: of several lists, the last that is not empty
    // decides, whether it is good or refused.
    m_Indices = p;
    m_bHasIndices = true;
    m_sIndexFault.clear();
}

void CEl_Triangles::RefuseIndexList(const std::string &sFault)
{
    // The primitive's one index list is unusable: the primitive is left out whole.
    m_Indices = CP();
    // Drops an earlier good list as well, so Prepare stops at the fault instead of converting old
    // indices.
    m_bHasIndices = false;
    m_sIndexFault = "its index list (p): " + sFault;
}

bool CEl_PolyList::AddChild(CDAEObject *pChild)
{
    if (pChild && pChild->GetType() == DAE_VCOUNT)
    {
        std::string sFault;
        // The last vcount decides, since both the flag and the fault are overwritten each time.
        m_bHasVCount = X2MStr::ToIndexArray(m_vVCount, pChild->GetValue(), sFault);
        m_sVCountFault = m_bHasVCount ? std::string() : "its vcount: " + sFault;
        return m_bHasVCount;
    }
    return CEl_Triangles::AddChild(pChild);
}

bool CEl_Polygons::AddChild(CDAEObject *pChild)
{
    if (pChild && pChild->GetType() == DAE_PH)
    {
        // Only counted: Prepare names these polygons in its message and includes them when it
        // compares the count attribute.
        ++m_nHoledPolygons;
        return false;
    }
    return CEl_Triangles::AddChild(pChild);
}

void CEl_Polygons::AddIndexList(const CP &p)
{
    m_nTotal += p.GetPCount();
    // Here each list is one polygon, so lists add up instead of replacing one another.
    m_vPolygons.push_back(p);
}

void CEl_Polygons::RefuseIndexList(const std::string &sFault)
{
    // One polygon is unusable: it is left out, the others stay.
    if (m_nRefusedPolygons++ == 0)
        m_sFirstRefusal = sFault;
}

bool CEl_Triangles::SetSVertexInput(SVertexInput *psSlot, CEl_Input *pInput, int nOffset, const char *pszSemantic)
{
    if (!psSlot || !pInput)
        return false;
    const char *pszSource = pInput->GetSourceID() ? pInput->GetSourceID() : "";
    CEl_Source *pSource = pInput->GetSourceElement();
    std::string sFault;
    if (!pSource)
        sFault = CYOLTFormat("the %s input names no source (\"%s\")", pszSemantic, pszSource).c_str();
    else if (!pSource->GetAccessor())
        sFault = CYOLTFormat("source \"%s\" of the %s input has no accessor", pszSource, pszSemantic).c_str();
    if (!sFault.empty())
    {
        // A lost position is kept apart because it costs the whole primitive and CornerFault must
        // name it; faults of other inputs are only collected, and the corners are still read
        // without them.
        if (psSlot == &m_sPosition)
            m_sPositionFault = sFault;
        else
            m_vInputFaults.push_back(sFault);
    }
    // Without a source the slot stays as it was. A source that lacks an accessor goes on: the slot
    // is filled with a null accessor, which ReadSlot treats as no value.
    if (!pSource)
        return false;
    psSlot->pAccessor = pSource->GetAccessor();
    psSlot->nOffset = nOffset;
    psSlot->nSet = pInput->GetSet();
    psSlot->pszSource = pszSource;
    // Reported but still used: with stride 0 the element number drops out of the accessor's
    // position, leaving just its offset.
    if (psSlot->pAccessor && psSlot->pAccessor->GetStride() == 0)
        m_vInputFaults.push_back(
            CYOLTFormat("the accessor of source \"%s\" has stride 0: every index reads the same values", pszSource)
                .c_str());
    return true;
}

// Fills the slot that matches the input's semantic. A later COLOR, NORMAL or POSITION input with a
// source overwrites the earlier one, while each TEXCOORD takes a slot of its own in document
// order.
bool CEl_Triangles::HandleInput(CEl_Input *pInput, int nOffset)
{
    if (!pInput)
        return false;
    switch (pInput->GetSemantic())
    {
        case SEM_COLOR: return SetSVertexInput(&m_sColour, pInput, nOffset, "COLOR");
        case SEM_NORMAL: return SetSVertexInput(&m_sNormal, pInput, nOffset, "NORMAL");
        case SEM_POSITION: return SetSVertexInput(&m_sPosition, pInput, nOffset, "POSITION");
        case SEM_TEXCOORD:
            // Guards the fixed slot array; further sets are announced and dropped.
            if (m_nTexSlots >= MAX_TEXCOORD_SETS)
            {
                X2MHub::inst().DisplayMessage(MSG_TOO_MANY_UV_SETS);
                return false;
            }
            // Counted even when the slot stays empty.
            return SetSVertexInput(&m_asTexCoord[m_nTexSlots++], pInput, nOffset, "TEXCOORD");
        case SEM_VERTEX:
        {
            CDAEObject *pVertices = pInput->GetSource();
            if (!pVertices || pVertices->GetType() != DAE_VERTICES)
            {
                // Positions are normally reached through the vertices element, so its absence is
                // stored as the position fault.
                m_sPositionFault = CYOLTFormat("the VERTEX input names no vertices (\"%s\")",
                                               pInput->GetSourceID() ? pInput->GetSourceID() : "")
                                       .c_str();
                return false;
            }
            // The inputs of vertices take the VERTEX input's offset; a VERTEX inside is not followed.
            for (CDAEObject *p = pVertices->GetFirstChild(); p; p = p->GetNext())
            {
                CEl_Input *pInner = DAECast<CEl_Input>(p, DAE_INPUT);
                // The result is ignored on purpose of the loop: one inner input that fails does
                // not keep the others from their slots.
                if (pInner && pInner->GetSemantic() != SEM_VERTEX)
                    HandleInput(pInner, nOffset);
            }
            return true;
        }
        // Other semantics fill no slot, but PrepareInputs has already counted their offsets, as
        // their indices still take up room in the list.
        default: return false;
    }
}

// Works in passes: count the inputs, collect distinct offsets, check every offset, and only then
// fill slots, so a refused primitive has none filled here. On success the offsets used are exactly
// 0 to m_nStride - 1. With no input it succeeds with stride 0, which callers must handle before
// dividing.
bool CEl_Triangles::PrepareInputs()
{
    m_nInputs = m_nStride = 0;
    // The stride counts the distinct offsets below the number of inputs. An input whose offset lies outside them
    // would make every index read at the wrong place: the primitive is left out.
    int64_t nInputs = 0;
    for (CDAEObject *p = GetFirstChild(); p; p = p->GetNext())
        nInputs += p->GetType() == DAE_INPUT ? 1 : 0;
    std::vector<int64_t> vOffsets;
    for (CDAEObject *p = GetFirstChild(); p; p = p->GetNext())
    {
        const CEl_Input *pInput = DAECast<CEl_Input>(p, DAE_INPUT);
        int64_t nOffset = 0;
        // Inputs may share an offset, which counts once: offsets 0, 1 and 1 give stride 2.
        if (pInput && pInput->GetOffset(nOffset) && nOffset >= 0 && nOffset < nInputs &&
            std::find(vOffsets.begin(), vOffsets.end(), nOffset) == vOffsets.end())
            vOffsets.push_back(nOffset);
    }
    m_nStride = unsigned(vOffsets.size());
    for (CDAEObject *p = GetFirstChild(); p; p = p->GetNext())
    {
        const CEl_Input *pInput = DAECast<CEl_Input>(p, DAE_INPUT);
        int64_t nOffset = 0;
        if (!pInput)
            continue;
        const bool bNumber = pInput->GetOffset(nOffset);
        // Measured against the stride, not the number of inputs, so gaps are caught too. Offsets
        // 0, 2 and 2 pass the first test with three inputs, but give stride 2, and offset 2 is
        // then refused.
        if (!bNumber || nOffset < 0 || nOffset >= int64_t(m_nStride))
        {
            m_sNotReady = CYOLTFormat("the %s input's offset \"%s\" %s", pInput->GetSemanticName(),
                                      YOLTPrintableText(pInput->GetOffsetText()).c_str(),
                                      bNumber ? CYOLTFormat("lies outside its %lld input%s",
                                                            static_cast<long long>(nInputs), nInputs == 1 ? "" : "s")
                                                    .c_str()
                                              : "is not a number")
                              .c_str();
            return false;
        }
    }
    for (CDAEObject *p = GetFirstChild(); p; p = p->GetNext())
    {
        CEl_Input *pInput = DAECast<CEl_Input>(p, DAE_INPUT);
        int64_t nOffset = 0;
        if (!pInput || !pInput->GetOffset(nOffset))
            continue;
        ++m_nInputs;
        // The checks above keep the offset below the stride, so the cast to int follows a tested
        // range.
        HandleInput(pInput, int(nOffset));
    }
    return true;
}

// Distinguishes a missing count, text that is no number and a number outside 32 bits; in each case
// nCount stays 0 and sFault says which.
bool CEl_Triangles::CountAttribute(uint64_t &nCount, std::string &sFault) const
{
    nCount = 0;
    int64_t n = 0;
    if (!m_sCount)
        sFault = "it has no count";
    else if (const bool bNumber = X2MStr::ParseWholeInt64(m_sCount->c_str(), n);
             !bNumber || n < 0 || n > int64_t(UINT32_MAX))
        sFault =
            "its count \"" + YOLTPrintableText(m_sCount->substr(0, 24)) + "\" " + X2MStr::WholeNumberFault(bNumber, n);
    else
        nCount = uint64_t(n);
    return sFault.empty();
}

void CEl_Triangles::CheckPolygonCount(uint64_t nActual, const char *pszWhat)
{
    uint64_t nCount = 0;
    std::string sFault;
    // Polygon types do not need the attribute, so its absence passes without a message; a wrong
    // one only adds a warning, as the polygons present are what is read.
    if (!m_sCount)
        return;
    if (!CountAttribute(nCount, sFault))
        m_vInputFaults.push_back(
            sFault + CYOLTFormat("; its %llu %s are read", static_cast<unsigned long long>(nActual), pszWhat).c_str());
    else if (nCount != nActual)
        m_vInputFaults.push_back(CYOLTFormat("its count %llu differs from the %llu %s, which are read",
                                             static_cast<unsigned long long>(nCount),
                                             static_cast<unsigned long long>(nActual), pszWhat)
                                     .c_str());
}

// Splits one polygon of n vertices that starts at vertex nFirst of the list. The corners returned
// are numbered within the polygon, from 0 to n - 1, so the caller must add the start or remember
// the polygon.
void CEl_Triangles::TriangulatePolygon(const uint32_t *pList, uint64_t nCount, uint64_t nFirst, uint32_t n,
                                       size_t nPolygon, std::vector<uint32_t> &vCorners)
{
    vCorners.clear();
    std::vector<YOLTVec3> vPositions(n);
    // Positions are needed only to choose between ways of cutting, and a triangle has just one.
    bool bRead = n > 3;
    for (uint32_t k = 0; bRead && k < n; ++k)
        bRead = SetVec3(m_sPosition, pList, (nFirst + k) * m_nStride, nCount, vPositions[k]);
    // The fan joins corner 0 to each following edge: n = 5 gives 0 1 2, 0 2 3 and 0 3 4. The loop
    // is written as j + 3 <= n because n - 3 would wrap for an unsigned n below 3.
    if (!bRead)
    {
        // A triangle, or corners without position: the fan, whose lost corners are reported where they are read.
        for (uint32_t j = 0; j + 3 <= n; ++j)
            vCorners.insert(vCorners.end(), {0u, j + 1, j + 2});
        return;
    }
    const X2MEarClipping::EOutcome eOutcome = X2MEarClipping::Triangulate(vPositions, vCorners);
    if (const char *pszReason = X2MEarClipping::Reason(eOutcome))
    {
        // Every failure is counted, but only the first is described; CornerFault uses both when no
        // triangle is left.
        if (m_nUntriangulated++ == 0)
            m_sFirstUntriangulated = CYOLTFormat("%s polygon %zu: %s", ElementName(), nPolygon, pszReason).c_str();
    }
}

bool CEl_Triangles::GetReady()
{
    if (!m_bTried)
    {
        // Marked before the attempt, so a failed Prepare is not repeated: it appends to the fault
        // list and adds to counters, which a second run would double. Children added later are not
        // taken into account.
        m_bTried = true;
        m_bReady = Prepare();
    }
    return m_bReady;
}

bool CEl_Triangles::Prepare()
{
    if (!m_bHasIndices)
    {
        m_sNotReady = m_sIndexFault.empty() ? "it has no index list (p)" : m_sIndexFault;
        return false;
    }
    // The count says how many triangles are read; an index list of another length is reported.
    uint64_t nCount = 0;
    // The count is checked first, and its fault goes straight into m_sNotReady; PrepareInputs
    // writes its own.
    if (!CountAttribute(nCount, m_sNotReady) || !PrepareInputs())
        return false;
    m_nTriangles = unsigned(nCount);
    const uint64_t nPerTriangle = 3 * uint64_t(m_nStride);
    // Stride 0 skips the division. The primitive still counts as ready, and CornerFault reports
    // the missing position instead.
    if (nPerTriangle > 0)
    {
        // With stride 2 a triangle takes 6 indices, so 20 indices hold 3 triangles. A count of 3
        // leaves 2 indices unused, and a count of 2 adds the warning. A count of 5 is not cut down
        // here: corners from number 10 on lie past the list and fail when they are read.
        const uint64_t nHeld = m_Indices.GetPCount() / nPerTriangle;
        if (nCount < nHeld)
            m_vInputFaults.push_back(CYOLTFormat("its count %llu is lower than the %llu triangles of its index list "
                                                 "(p); the first %llu are converted",
                                                 static_cast<unsigned long long>(nCount),
                                                 static_cast<unsigned long long>(nHeld),
                                                 static_cast<unsigned long long>(nCount))
                                         .c_str());
        else if (nCount == nHeld)
            m_nUnusedIndices = m_Indices.GetPCount() % nPerTriangle;
    }
    return true;
}

bool CEl_PolyList::Prepare()
{
    if (!m_bHasIndices || !m_bHasVCount)
    {
        if (!m_bHasIndices)
            m_sNotReady = m_sIndexFault.empty() ? "it has no index list (p)" : m_sIndexFault;
        else
            m_sNotReady = m_sVCountFault.empty() ? "it has no vcount" : m_sVCountFault;
        return false;
    }
    if (!PrepareInputs())
        return false;
    // Must come before the division by the stride below.
    if (m_nStride == 0)
    {
        m_sNotReady = m_sPositionFault.empty() ? "it has no input" : m_sPositionFault;
        return false;
    }
    CheckPolygonCount(m_vVCount.size(), "polygons of its vcount");
    // Polygons whose vertices are not all in the index list are dropped.
    const uint64_t nVertices = m_Indices.GetPCount() / m_nStride;
    uint64_t nFirst = 0;
    m_vCornerMap.clear();
    std::vector<uint32_t> vCorners;
    for (size_t nPolygon = 0; nPolygon < m_vVCount.size(); ++nPolygon)
    {
        const unsigned int n = m_vVCount[nPolygon];
        // The start of each polygon depends on the sizes before it, so the first that does not fit
        // ends the loop and all from there on count as dropped. Sizes 4, 3 and 5 over 10 vertices
        // keep two polygons, as 7 + 5 exceeds 10.
        if (nFirst + n > nVertices)
        {
            m_nDroppedPolygons = unsigned(m_vVCount.size() - nPolygon);
            break;
        }
        m_nShortPolygons += n < 3 ? 1 : 0;
        if (n >= 3)
        {
            TriangulatePolygon(m_Indices.GetP(), m_Indices.GetPCount(), nFirst, n, nPolygon, vCorners);
            // Stores the vertex number within the whole list: corner 2 of a polygon that starts at
            // vertex 4 becomes 6. LocateCorner multiplies it by the stride.
            for (uint32_t k : vCorners)
                m_vCornerMap.push_back(uint32_t(nFirst + k));
        }
        // Polygons of fewer than 3 vertices advance the start too, or all later ones would read
        // the wrong vertices.
        nFirst += n;
    }
    // Counted only when every polygon fitted, since otherwise the rest of the list belongs to
    // dropped polygons. Sizes 4 and 3 with stride 2 use 14 of 20 indices and leave 6.
    if (m_nDroppedPolygons == 0)
        m_nUnusedIndices = m_Indices.GetPCount() - nFirst * m_nStride;
    m_nTriangles = unsigned(m_vCornerMap.size() / 3);
    return true;
}

bool CEl_Polygons::Prepare()
{
    if (m_nRefusedPolygons > 0)
        m_vInputFaults.push_back(CYOLTFormat("%u polygon%s (p) left out: %s", m_nRefusedPolygons,
                                             m_nRefusedPolygons == 1 ? "" : "s", m_sFirstRefusal.c_str())
                                     .c_str());
    // Polygons with holes are named as the reason only when no plain polygon remains; otherwise
    // they become a warning below.
    if (m_vPolygons.empty())
    {
        m_sNotReady = m_nHoledPolygons > 0
                          ? CYOLTFormat("its %u polygon%s with holes (ph) %s not converted", m_nHoledPolygons,
                                        m_nHoledPolygons == 1 ? "" : "s", m_nHoledPolygons == 1 ? "is" : "are")
                                .c_str()
                          : "it has no polygon (p)";
        return false;
    }
    if (m_nHoledPolygons > 0)
        m_vInputFaults.push_back(CYOLTFormat("%u polygon%s with holes (ph) left out: polygons with holes are not "
                                             "converted",
                                             m_nHoledPolygons, m_nHoledPolygons == 1 ? "" : "s")
                                     .c_str());
    if (!PrepareInputs())
        return false;
    if (m_nStride == 0)
    {
        m_sNotReady = m_sPositionFault.empty() ? "it has no input" : m_sPositionFault;
        return false;
    }
    // Left-out polygons are included, so that a count covering them does not look wrong.
    CheckPolygonCount(m_vPolygons.size() + m_nRefusedPolygons + m_nHoledPolygons, "polygons it holds");
    m_vCornerMap.clear();
    std::vector<uint32_t> vCorners;
    for (size_t nPolygon = 0; nPolygon < m_vPolygons.size(); ++nPolygon)
    {
        const CP &polygon = m_vPolygons[nPolygon];
        // The vertex count follows from the length of the polygon's own list: 9 indices with
        // stride 2 make 4 vertices and leave 1 index unused.
        const uint32_t n = polygon.GetPCount() / m_nStride;
        m_nUnusedIndices += polygon.GetPCount() % m_nStride;
        m_nShortPolygons += n < 3 ? 1 : 0;
        if (n < 3)
            continue;
        // The start is 0 because each polygon has a list to itself.
        TriangulatePolygon(polygon.GetP(), polygon.GetPCount(), 0, n, nPolygon, vCorners);
        for (uint32_t k : vCorners)
        {
            // Two entries per corner, its vertex and then its polygon, because a vertex number
            // alone does not say which list it belongs to. A triangle therefore takes 6 entries.
            m_vCornerMap.push_back(k);
            m_vCornerMap.push_back(uint32_t(nPolygon));
        }
    }
    m_nTriangles = unsigned(m_vCornerMap.size() / 6);
    return true;
}

bool CEl_Triangles::LocateCorner(unsigned int i, const uint32_t *&pList, uint64_t &nCount, uint64_t &nPos) const
{
    // Compared in 64 bits, as three times a large triangle count overflows 32. Only the corner
    // number is checked; whether the list reaches that far is left to SlotIndex.
    if (uint64_t(i) >= uint64_t(m_nTriangles) * 3)
        return false;
    pList = m_Indices.GetP();
    nCount = m_Indices.GetPCount();
    nPos = uint64_t(i) * m_nStride;
    return true;
}

bool CEl_PolyList::LocateCorner(unsigned int i, const uint32_t *&pList, uint64_t &nCount, uint64_t &nPos) const
{
    if (i >= m_vCornerMap.size())
        return false;
    pList = m_Indices.GetP();
    nCount = m_Indices.GetPCount();
    // The map holds vertices, the result is a position among indices: vertex 6 with stride 2
    // starts at 12.
    nPos = uint64_t(m_vCornerMap[i]) * m_nStride;
    return true;
}

bool CEl_Polygons::LocateCorner(unsigned int i, const uint32_t *&pList, uint64_t &nCount, uint64_t &nPos) const
{
    // Tests the second entry of the pair, which covers the first as well. Corner 4 uses entries 8
    // and 9.
    if (uint64_t(i) * 2 + 1 >= m_vCornerMap.size())
        return false;
    const CP &polygon = m_vPolygons[m_vCornerMap[2 * size_t(i) + 1]];
    pList = polygon.GetP();
    nCount = polygon.GetPCount();
    nPos = uint64_t(m_vCornerMap[2 * size_t(i)]) * m_nStride;
    return true;
}

namespace
{
    // Position j plus a slot's offset inside [0, nCount), or false.
    bool SlotIndex(uint64_t j, int nOffset, uint64_t nCount, uint64_t &nOut)
    {
        // Stops a negative offset from wrapping below zero into a huge unsigned position; widening
        // before the negation keeps it defined for the lowest int.
        if (nOffset < 0 && j < uint64_t(-int64_t(nOffset)))
            return false;
        nOut = uint64_t(int64_t(j) + nOffset);
        return nOut < nCount;
    }

    // Reads n floats of the accessor element that the slot names at position j; false when
    // the slot or the index gives none.
    bool ReadSlot(const SVertexInput &sSlot, const uint32_t *pList, uint64_t j, uint64_t nCount, float *pf,
                  unsigned int n)
    {
        uint64_t k;
        // The order matters: the accessor and the position are tested before pList[k] is touched.
        // One float is enough for success, so callers preset the values an element may lack.
        return sSlot.pAccessor && SlotIndex(j, sSlot.nOffset, nCount, k) &&
               sSlot.pAccessor->GetFloat(pList[k], pf, n) != 0;
    }
} // namespace

bool CEl_Triangles::SetVec3(const SVertexInput &sSlot, const uint32_t *pList, uint64_t j, uint64_t nCount, YOLTVec3 &v)
{
    // Missing components stay 0, so a texture coordinate with two params gives (s, t, 0). On
    // failure v is not changed.
    float af[3] = {0.0f, 0.0f, 0.0f};
    if (!ReadSlot(sSlot, pList, j, nCount, af, 3))
        return false;
    v = YOLTVec3(af[0], af[1], af[2]);
    return true;
}

bool CEl_Triangles::SetVec4(const SVertexInput &sSlot, const uint32_t *pList, uint64_t j, uint64_t nCount, YOLTVec4 &v)
{
    // The last component starts at 1, so a colour of three params comes out opaque.
    float af[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (!ReadSlot(sSlot, pList, j, nCount, af, 4))
        return false;
    v = YOLTVec4(af[0], af[1], af[2], af[3]);
    return true;
}

bool CEl_Triangles::GetVertex(unsigned int i, SVertex &sVertex)
{
    sVertex = SVertex();
    const uint32_t *pList = nullptr;
    uint64_t nCount = 0, nPos = 0;
    if (!GetReady() || !LocateCorner(i, pList, nCount, nPos))
        return false;
    // Position is the one value a corner cannot do without. A missing normal or colour gets a
    // default below, with its flag left false so the caller can tell it from a read value.
    sVertex.bHasPos = SetVec3(m_sPosition, pList, nPos, nCount, sVertex.vPos);
    if (!sVertex.bHasPos)
        return false;
    sVertex.bHasNormal = SetVec3(m_sNormal, pList, nPos, nCount, sVertex.vNormal);
    if (!sVertex.bHasNormal)
        sVertex.vNormal = YOLTVec3(0.0f, 1.0f, 0.0f);
    sVertex.bHasColour = SetVec4(m_sColour, pList, nPos, nCount, sVertex.vColour);
    if (!sVertex.bHasColour)
        sVertex.vColour = YOLTVec4(0.0f, 0.0f, 0.0f, 1.0f);
    for (unsigned int s = 0; s < m_nTexSlots; ++s)
    {
        YOLTVec3 &v = sVertex.avTexCoord[s];
        // s counts in the order set by OrderTexCoordSets, which m_anTexOrder maps to a slot. The
        // first set that cannot be read ends the loop, so nTexCoordCount describes an unbroken run
        // from 0 and later sets are left out.
        if (!SetVec3(m_asTexCoord[m_anTexOrder[s]], pList, nPos, nCount, v))
        {
            v = YOLTVec3();
            break;
        }
        ++sVertex.nTexCoordCount;
    }
    return true;
}

void CEl_Triangles::OrderTexCoordSets(int nFirstSet)
{
    // Starts from document order on every call, so an earlier ordering has no influence on ties.
    for (unsigned int s = 0; s < MAX_TEXCOORD_SETS; ++s)
        m_anTexOrder[s] = s;
    const auto rank = [&](unsigned int nSlot)
    {
        const int nSet = m_asTexCoord[nSlot].nSet;
        // The wanted set goes first and the others follow by set number. Slots with sets 2, 0 and
        // 1 and nFirstSet 1 come out as slots 2, 1, 0; a negative nFirstSet leaves plain set
        // order.
        return nFirstSet >= 0 && nSet == nFirstSet ? std::make_pair(0, 0) : std::make_pair(1, nSet);
    };
    // Sorts only the slots HandleInput has counted, so the inputs must be prepared first.
    // Stability keeps slots of equal set number in document order.
    std::stable_sort(m_anTexOrder, m_anTexOrder + m_nTexSlots,
                     [&](unsigned int a, unsigned int b) { return rank(a) < rank(b); });
}

int CEl_Triangles::GetVertexIndex(unsigned int i)
{
    const uint32_t *pList = nullptr;
    uint64_t nCount = 0, nPos = 0, k = 0;
    // Yields the index as the list holds it, without asking whether the position accessor has such
    // an element; -1 means the corner or its index does not exist.
    if (!GetReady() || !LocateCorner(i, pList, nCount, nPos) || !SlotIndex(nPos, m_sPosition.nOffset, nCount, k))
        return -1;
    return int(pList[k]);
}

const char *CEl_Triangles::ElementName() const
{
    switch (GetType())
    {
        case DAE_POLYLIST: return "polylist";
        case DAE_POLYGONS: return "polygons";
        default: return "triangles";
    }
}

// Follows the path of GetVertex and names the first step that fails. It is meant for a corner
// whose position was not read, as the closing text is returned even when ReadFault finds nothing.
std::string CEl_Triangles::CornerFault(unsigned int i)
{
    if (!GetReady())
        return m_sNotReady;
    const uint32_t *pList = nullptr;
    uint64_t nCount = 0, nPos = 0, k = 0;
    if (!LocateCorner(i, pList, nCount, nPos))
    {
        // Failed triangulation is named ahead of the general texts, since the polygons may well
        // have had enough vertices. All of these speak of a primitive without triangles, which
        // fits a failure at corner 0.
        if (m_nUntriangulated > 0)
            return CYOLTFormat("its polygons give no triangle: %u cannot be triangulated (%s)", m_nUntriangulated,
                               m_sFirstUntriangulated.c_str())
                .c_str();
        switch (GetType())
        {
            case DAE_POLYLIST: return "its vcount gives no polygon of 3 or more vertices";
            case DAE_POLYGONS: return "none of its polygons has 3 or more vertices";
            default: return "its count gives no triangles";
        }
    }
    if (!m_sPosition.pAccessor)
        return m_sPositionFault.empty() ? "it has no POSITION input" : m_sPositionFault;
    if (!SlotIndex(nPos, m_sPosition.nOffset, nCount, k))
        return CYOLTFormat("its index list ends before corner %u", i).c_str();
    const std::string sFault = m_sPosition.pAccessor->ReadFault(pList[k], m_sPosition.pszSource);
    return sFault.empty() ? "its position cannot be read" : sFault;
}
