// Vertex-cache triangle sorter: greedy growth of triangle blocks bounded by a vertex and a triangle count.
#include "YOLTTriangleSorter.h"
#include "YOLTTriangleSorterDetail.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory_resource>
#include <utility>
#include <vector>

namespace YOLTGeometrySortDetail
{
    template<class Index>
    static bool IsDegenerate(const Index *w)
    {
        return w[0] == w[1] || w[1] == w[2] || w[2] == w[0];
    }

    template<class Index>
    static std::pair<int, int> SideOf(const Index *w, int s)
    {
        const int a = w[s], b = w[(s + 1) % 3];
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }

    // A stable counting sort: forEach(emit) calls emit(key, value) for every
    // item in order, twice; afterwards the values of key k are
    // values[first[k]] .. values[first[k + 1] - 1], in item order.
    template<class ForEach, class Vector>
    static void GroupByKey(int nKeys, ForEach forEach, Vector &first, Vector &values)
    {
        first.assign(static_cast<size_t>(nKeys) + 1, 0);
        forEach([&](int nKey, int) { ++first[static_cast<size_t>(nKey) + 1]; });
        for (int k = 0; k < nKeys; ++k)
            first[k + 1] += first[k];
        values.resize(static_cast<size_t>(first[nKeys]));
        Vector fill(first.begin(), first.begin() + nKeys, first.get_allocator());
        forEach([&](int nKey, int nValue) { values[static_cast<size_t>(fill[nKey]++)] = nValue; });
    }

    SEdgeList BuildEdgesScan(const unsigned short *pwIndices, int nTriangles)
    {
        SEdgeList r;
        r.pnEdgeOfSide.assign(3 * static_cast<size_t>(nTriangles), -1);
        for (int t = 0; t < nTriangles; ++t)
        {
            const unsigned short *w = pwIndices + 3 * static_cast<size_t>(t);
            if (IsDegenerate(w))
                continue;
            for (int s = 0; s < 3; ++s)
            {
                const std::pair<int, int> side = SideOf(w, s);
                int e = static_cast<int>(r.psEdgeVertices.size()) - 1;
                while (e >= 0 && r.psEdgeVertices[e] != side)
                    --e;
                if (e < 0)
                {
                    e = static_cast<int>(r.psEdgeVertices.size());
                    r.psEdgeVertices.push_back(side);
                    r.pnEdgeCount.push_back(0);
                }
                ++r.pnEdgeCount[e];
                r.pnEdgeOfSide[3 * static_cast<size_t>(t) + s] = e;
            }
        }
        return r;
    }

    // Sides are grouped by their lower vertex (a stable counting sort), so that
    // within a group a pair is matched through a table indexed by the higher
    // vertex; edges are then numbered in order of first appearance.
    template<class Index>
    static SEdgeList BuildEdgesHashedT(const Index *pwIndices, int nTriangles)
    {
        SEdgeList r;
        const size_t nSides = 3 * static_cast<size_t>(nTriangles);
        r.pnEdgeOfSide.assign(nSides, -1);
        int nVertices = 0;
        for (size_t i = 0; i < nSides; ++i)
            nVertices = std::max(nVertices, static_cast<int>(pwIndices[i]) + 1);

        std::vector<int> first, sides;
        GroupByKey(
            nVertices,
            [&](auto emit)
            {
                for (int t = 0; t < nTriangles; ++t)
                {
                    const Index *w = pwIndices + 3 * static_cast<size_t>(t);
                    if (IsDegenerate(w))
                        continue;
                    for (int s = 0; s < 3; ++s)
                        emit(SideOf(w, s).first, 3 * t + s);
                }
            },
            first, sides);

        // Each side first names the earliest side of the same pair.
        struct SMark
        {
            int nLower; // lower vertex of the group that last met this higher vertex
            int nSide;  // that group's first side to it
        };
        std::vector<SMark> mark(nVertices, SMark{-1, -1});
        for (int a = 0; a < nVertices; ++a)
        {
            for (int i = first[a]; i < first[a + 1]; ++i)
            {
                const int nSide = sides[i];
                SMark &m = mark[SideOf(pwIndices + 3 * static_cast<size_t>(nSide / 3), nSide % 3).second];
                if (m.nLower != a)
                    m = {a, nSide};
                r.pnEdgeOfSide[nSide] = m.nSide;
            }
        }
        for (size_t i = 0; i < nSides; ++i)
        {
            const int nRep = r.pnEdgeOfSide[i];
            if (nRep < 0)
                continue; // side of a degenerate triangle
            int e;
            if (static_cast<size_t>(nRep) == i)
            {
                e = static_cast<int>(r.psEdgeVertices.size());
                r.psEdgeVertices.push_back(SideOf(pwIndices + 3 * (i / 3), static_cast<int>(i % 3)));
                r.pnEdgeCount.push_back(0);
            }
            else
            {
                e = r.pnEdgeOfSide[nRep]; // numbered already: nRep < i
            }
            ++r.pnEdgeCount[e];
            r.pnEdgeOfSide[i] = e;
        }
        return r;
    }

    SEdgeList BuildEdgesHashed(const unsigned short *pwIndices, int nTriangles)
    {
        return BuildEdgesHashedT(pwIndices, nTriangles);
    }
}

namespace
{
    using YOLTGeometrySortDetail::IsDegenerate;

    struct SVtx
    {
        int nFirst = 0; // first entry in the triangle reference array
        int nFree = 0;  // triangles that use the vertex and are not written out yet: the entries from nFirst on
        int nSlot = -1; // position in the vertex pool, -1 when in no mesh
    };

    // Padded to 32 bytes so that a record never straddles a cache line. Whether a triangle is written out is
    // kept apart (CSorter::Used), densely, as every scan around a vertex asks it.
    struct alignas(32) STri
    {
        int anV[3] = {-1, -1, -1};
        int anEdge[3] = {-1, -1, -1};
    };

    struct SEdg
    {
        int nFree = 0;     // triangles on the edge not written out yet
        int nInOption = 0; // while a closed-edge delta is worked out: the option's triangles on it, else 0
    };

    // A connected group of vertices: a range of the vertex pool.
    struct SMesh
    {
        int nStart = 0;
        int nCount = 0;
        int nScan = 0; // large meshes: pool positions before this have no free triangle
    };

    // Makes v at least n long, at least doubling it when it grows, so that appending one by one stays cheap.
    template<class Vector>
    void MakeRoom(Vector &v, size_t n)
    {
        if (n > v.size())
            v.resize(std::max(n, 2 * v.size()));
    }

    // A set of pool positions with an ordered search for the next member: a
    // bit per position and a summary bit per non-empty word.
    class CSlotSet
    {
    public:
        void Init(int nSlots)
        {
            m_bits.assign((static_cast<size_t>(nSlots) + 63) / 64, 0);
            m_summary.assign((m_bits.size() + 63) / 64, 0);
        }
        void Insert(int i)
        {
            m_bits[i >> 6] |= Bit(i);
            m_summary[i >> 12] |= Bit(i >> 6);
        }
        void Erase(int i)
        {
            uint64_t &word = m_bits[i >> 6];
            word &= ~Bit(i);
            if (!word)
                m_summary[i >> 12] &= ~Bit(i >> 6);
        }
        // The first member at or after i and before nEnd, else nEnd.
        int Next(int i, int nEnd) const
        {
            if (i >= nEnd)
                return nEnd;
            size_t w = static_cast<size_t>(i) >> 6;
            const uint64_t word = m_bits[w] & (~uint64_t(0) << (i & 63));
            if (word)
                return std::min(nEnd, static_cast<int>((w << 6) + Lowest(word)));
            const size_t nEndWord = (static_cast<size_t>(nEnd) + 63) >> 6;
            ++w;
            while (w < nEndWord)
            {
                const uint64_t sum = m_summary[w >> 6] & (~uint64_t(0) << (w & 63));
                if (sum)
                {
                    w = ((w >> 6) << 6) + Lowest(sum);
                    if (w >= nEndWord)
                        break;
                    return std::min(nEnd, static_cast<int>((w << 6) + Lowest(m_bits[w])));
                }
                w = ((w >> 6) + 1) << 6;
            }
            return nEnd;
        }

    private:
        static uint64_t Bit(int i) { return uint64_t(1) << (i & 63); }
        static int Lowest(uint64_t x) { return __builtin_ctzll(x); }
        std::vector<uint64_t> m_bits;
        std::vector<uint64_t> m_summary;
    };

    // A candidate set of triangles. Membership is kept with generation stamps so
    // that the tests are constant time however large the mesh. Its edges, which
    // only the ranking of a trial block reads, are worked out from its triangles.
    class CBlockOption
    {
    public:
        // With nVertices 0 it keeps no vertex membership (no UsingVertex), with nTriangles 0 no triangle
        // membership (no Contains).
        CBlockOption(int nVertexLimit, int nTriangleLimit, int nVertices, int nTriangles,
                     std::pmr::memory_resource *pMemory = std::pmr::get_default_resource())
            : m_nVertexLimit(nVertexLimit), m_nTriangleLimit(nTriangleLimit), m_vertexStamp(nVertices, 0, pMemory),
              m_triangleStamp(nTriangles, 0, pMemory)
        {
            m_verts.reserve(nVertexLimit);
            m_tris.reserve(nTriangleLimit);
        }

        int VertexCount() const { return static_cast<int>(m_verts.size()); }
        int TriangleCount() const { return static_cast<int>(m_tris.size()); }
        const std::vector<int> &Vertices() const { return m_verts; }
        const std::vector<int> &Triangles() const { return m_tris; }

        void Clear()
        {
            m_verts.clear();
            m_tris.clear();
            if (++m_nGeneration == 0)
            {
                std::fill(m_vertexStamp.begin(), m_vertexStamp.end(), 0u);
                std::fill(m_triangleStamp.begin(), m_triangleStamp.end(), 0u);
                m_nGeneration = 1;
            }
        }

        void Copy(const CBlockOption &other) { Assign(other.m_verts, other.m_tris); }

        // Makes it the option of the given vertices and triangles.
        void Assign(const std::vector<int> &verts, const std::vector<int> &tris)
        {
            Clear();
            for (int v : verts)
                AddVertex(v);
            for (int t : tris)
                AddTriangle(t);
        }

        bool UsingVertex(int v) const
        {
            assert(!m_vertexStamp.empty());
            return m_vertexStamp[v] == m_nGeneration;
        }
        bool Contains(int t) const
        {
            assert(!m_triangleStamp.empty());
            return m_triangleStamp[t] == m_nGeneration;
        }
        bool IsEmpty() const { return m_verts.empty() && m_tris.empty(); }
        bool IsFull() const { return m_nVertexLimit - VertexCount() < 3 || TriangleCount() == m_nTriangleLimit; }

        void AddVertex(int v)
        {
            assert(VertexCount() < m_nVertexLimit);
            m_verts.push_back(v);
            if (!m_vertexStamp.empty())
                m_vertexStamp[v] = m_nGeneration;
        }

        void AddVertexCheckDup(int v)
        {
            if (!UsingVertex(v))
                AddVertex(v);
        }

        void AddTriangle(int t)
        {
            assert(TriangleCount() < m_nTriangleLimit);
            m_tris.push_back(t);
            if (!m_triangleStamp.empty())
                m_triangleStamp[t] = m_nGeneration;
        }

        void AddTriangleCheckDup(int t)
        {
            if (!Contains(t))
                AddTriangle(t);
        }

    private:
        int m_nVertexLimit;
        int m_nTriangleLimit;
        std::vector<int> m_verts;
        std::vector<int> m_tris;
        std::pmr::vector<uint32_t> m_vertexStamp;
        std::pmr::vector<uint32_t> m_triangleStamp;
        uint32_t m_nGeneration = 1;
    };

    // The working state of one sort: the mesh (CObject) and the block builder (CBlock).
    template<class Index>
    class CSorter
    {
    public:
        CSorter(const Index *pnCorners, int nVertices, int nTriangles, int nVertexLimit, int nTriangleLimit)
            : m_arena(ArenaBytes(nVertices, nTriangles)), m_nVertexLimit(nVertexLimit),
              m_nTriangleLimit(nTriangleLimit),
              m_work(nVertexLimit, nTriangleLimit, 0, 0), // a growth marks W's members itself
              m_best(nVertexLimit, nTriangleLimit, nVertices, nTriangles, &m_arena)
        {
            BuildObject(pnCorners, nVertices, nTriangles);
            m_trialOf.assign(nVertices, -1);
            m_readerHead.assign(nVertices, -1);
            m_vertexStamp.assign(nVertices, 0);
            m_state.assign(m_tris.size(), 0);
            m_closing.assign(nVertices, 0);
            m_bridging.assign(m_edges.size(), 0);
            m_reach.assign(nVertices, 0);
            m_candidateRatio.resize(4 * (static_cast<size_t>(nTriangleLimit) + 1));
            for (int t = 0; t <= nTriangleLimit; ++t)
                for (int n = 0; n < 4; ++n)
                    m_candidateRatio[4 * static_cast<size_t>(t) + n] = Ratio(n, t);
        }

        // Room for the arrays sized by the mesh, most of which are one per vertex, triangle corner or edge (at
        // most a corner per edge); the arena takes more from the heap should it run short.
        static size_t ArenaBytes(int nVertices, int nTriangles)
        {
            const size_t nV = static_cast<size_t>(nVertices), nCorners = 3 * static_cast<size_t>(nTriangles);
            return nV * (sizeof(SVtx) + 14 * sizeof(int)) + nTriangles * (sizeof(STri) + 2 * sizeof(int) + 1) +
                   nCorners * (4 * sizeof(int) + sizeof(SEdg) + sizeof(int)) + 4096;
        }

        // Writes the sorted list into pwOut (3 indices per triangle), which may be
        // the input list: that is read only during construction.
        void Sort(Index *pwOut)
        {
            const int nTriangles = static_cast<int>(m_internalTri.size());
            int nWritten = 0;
            size_t nOut = 0;
            while (nWritten < m_nReachable)
            {
                m_work.Clear();
                m_best.Clear();
                const int k = Fill();
                const int nBlock = Output(pwOut, nOut);
                nWritten += nBlock;
                if (k >= 0)
                {
                    // Shrinks the mesh, so an empty block here still makes progress.
                    const SMesh m = m_small[k].back();
                    m_small[k].pop_back();
                    ResizeMesh(m);
                }
                else if (nBlock == 0)
                {
                    break;
                }
            }
            // Degenerate triangles, and any the blocks never reached, follow unchanged.
            size_t nDegenerate = 0;
            for (int t = 0; t < nTriangles; ++t)
            {
                const int i = m_internalTri[t];
                if (i < 0)
                {
                    for (int c = 0; c < 3; ++c)
                        pwOut[nOut++] = m_degenerate[nDegenerate++];
                }
                else if (!Used(i))
                {
                    for (int c = 0; c < 3; ++c)
                        pwOut[nOut++] = static_cast<Index>(m_origVertex[m_tris[i].anV[c]]);
                }
            }
            assert(nOut == 3 * static_cast<size_t>(nTriangles));
        }

    private:
        // Numbers the vertices in the breadth-first order in which the meshes are
        // found and the triangles in order of first use by those vertices, so that
        // the data of neighbouring triangles lie close together. Every order the
        // sort depends on is kept: the triangles of a vertex stay in list order,
        // the vertices of a mesh in discovery order, and each mesh occupies the
        // range of the vertex pool that holds its vertices.
        void BuildObject(const Index *pnCorners, int nVertices, int nTriangles)
        {
            // Triangles of each input vertex, in list order.
            for (int t = 0; t < nTriangles; ++t)
            {
                const Index *w = pnCorners + 3 * static_cast<size_t>(t);
                if (IsDegenerate(w))
                    m_degenerate.insert(m_degenerate.end(), w, w + 3);
            }
            std::pmr::vector<int> first(&m_arena), vtxTris(&m_arena);
            YOLTGeometrySortDetail::GroupByKey(
                nVertices,
                [&](auto emit)
                {
                    for (int t = 0; t < nTriangles; ++t)
                    {
                        const Index *w = pnCorners + 3 * static_cast<size_t>(t);
                        if (IsDegenerate(w))
                            continue;
                        for (int c = 0; c < 3; ++c)
                            emit(static_cast<int>(w[c]), t);
                    }
                },
                first, vtxTris);

            // Connected meshes, grown breadth first from each vertex in no mesh yet.
            // Vertices are numbered as they are found, and a vertex's turn in the
            // search is its number: so the triangles are numbered and the per-vertex
            // triangle arrays written in the same pass.
            std::pmr::vector<int> order(&m_arena); // internal vertex -> input vertex
            order.reserve(nVertices);
            std::pmr::vector<int> internalVertex(nVertices, -1, &m_arena);
            m_vtx.assign(nVertices, SVtx());
            m_small.assign(m_nVertexLimit - 2, std::vector<SMesh>());
            m_internalTri.assign(nTriangles, -1);
            m_tris.resize(vtxTris.size() / 3);
            m_vtxTris.resize(vtxTris.size());
            m_vtxOthers.resize(2 * vtxTris.size());
            int nNextTri = 0;
            int nFirst = 0;
            // Edge numbers only name edges; no decision depends on them.
            std::pmr::vector<int> mark(nVertices, -1, &m_arena), markEdge(nVertices, -1, &m_arena);
            m_edges.reserve(m_tris.size() + static_cast<size_t>(nVertices));
            for (int seed = 0; seed < nVertices; ++seed)
            {
                if (internalVertex[seed] >= 0)
                    continue;
                const int nStart = static_cast<int>(order.size());
                internalVertex[seed] = nStart;
                order.push_back(seed);
                for (int u = nStart; u < static_cast<int>(order.size()); ++u)
                {
                    const int v = order[u];
                    SVtx &x = m_vtx[u];
                    x.nFirst = nFirst;
                    x.nFree = first[v + 1] - first[v];
                    for (int j = first[v]; j < first[v + 1]; ++j)
                    {
                        const int t = vtxTris[j];
                        int &nTri = m_internalTri[t];
                        if (nTri < 0)
                        {
                            const Index *w = pnCorners + 3 * static_cast<size_t>(t);
                            nTri = nNextTri++;
                            for (int c = 0; c < 3; ++c)
                            {
                                int &nVertex = internalVertex[w[c]];
                                if (nVertex < 0)
                                {
                                    nVertex = static_cast<int>(order.size());
                                    order.push_back(w[c]);
                                }
                                m_tris[nTri].anV[c] = nVertex;
                            }
                        }
                        // The two other corners, in the triangle's cyclic order after v's.
                        STri &tri = m_tris[nTri];
                        const int c = static_cast<int>(tri.anV[1] == u) + 2 * static_cast<int>(tri.anV[2] == u);
                        const int cNext = c == 2 ? 0 : c + 1, cPrev = c == 0 ? 2 : c - 1;
                        m_vtxOthers[2 * static_cast<size_t>(nFirst)] = tri.anV[cNext];
                        m_vtxOthers[2 * static_cast<size_t>(nFirst) + 1] = tri.anV[cPrev];
                        m_vtxTris[nFirst++] = nTri;
                        // Edges: a side is numbered at its lower end, whose turn comes first; sides to the
                        // same higher vertex are the same edge. Side c runs from corner c to the next.
                        NumberSide(tri, c, u, tri.anV[cNext], mark, markEdge);
                        NumberSide(tri, cPrev, u, tri.anV[cPrev], mark, markEdge);
                    }
                }
                SMesh mesh;
                mesh.nStart = nStart;
                mesh.nCount = static_cast<int>(order.size()) - nStart;
                mesh.nScan = nStart;
                if (mesh.nCount <= 2)
                    continue; // isolated vertices belong to no mesh
                for (int i = nStart; i < nStart + mesh.nCount; ++i)
                    m_vtx[i].nSlot = i;
                if (mesh.nCount < m_nVertexLimit)
                    m_small[mesh.nCount - 3].push_back(mesh);
                else
                    m_large.push_back(mesh);
            }
            assert(nNextTri == static_cast<int>(m_tris.size()) && nFirst == static_cast<int>(m_vtxTris.size()));
            m_nReachable = nNextTri;
            m_origVertex = std::move(order);

            m_pool.resize(nVertices);
            m_singles.Init(nVertices);
            for (int u = 0; u < nVertices; ++u)
            {
                m_pool[u] = u;
                Track(u);
            }
        }

        // Numbers side s of tri, between vertices u and b, when u is its lower end: mark[b] == u when an earlier
        // side from u to b was numbered markEdge[b].
        void NumberSide(STri &tri, int s, int u, int b, std::pmr::vector<int> &mark, std::pmr::vector<int> &markEdge)
        {
            if (b < u)
                return;
            if (mark[b] != u)
            {
                mark[b] = u;
                markEdge[b] = static_cast<int>(m_edges.size());
                m_edges.emplace_back();
            }
            tri.anEdge[s] = markEdge[b];
            ++m_edges[markEdge[b]].nFree;
        }

        bool Used(int t) const { return (m_state[t] & kUsed) != 0; }
        // Neither written out nor in the W being grown.
        bool Open(int t) const { return m_state[t] == 0; }

        // A vertex's free triangles, in list order; the range is taken once, so writes in a loop over it do
        // not make it be read again.
        struct SSpan
        {
            const int *pBegin, *pEnd;
            const int *begin() const { return pBegin; }
            const int *end() const { return pEnd; }
        };
        SSpan VertexTriangles(int v) const
        {
            const int *p = m_vtxTris.data() + m_vtx[v].nFirst;
            return {p, p + m_vtx[v].nFree};
        }

        // Files a mesh by size: small lists hold meshes of 3 up to the vertex limit.
        void FileSmall(const SMesh &m)
        {
            if (m.nCount >= 3 && m.nCount <= m_nVertexLimit)
                m_small[m.nCount - 3].push_back(m);
        }

        // Pool positions of vertices with exactly one free triangle, for the seed search.
        void Untrack(int v)
        {
            if (m_vtx[v].nSlot >= 0 && m_vtx[v].nFree == 1)
                m_singles.Erase(m_vtx[v].nSlot);
        }
        void Track(int v)
        {
            if (m_vtx[v].nSlot >= 0 && m_vtx[v].nFree == 1)
                m_singles.Insert(m_vtx[v].nSlot);
        }
        void PlaceVertex(int v, int nSlot)
        {
            m_pool[nSlot] = v;
            m_vtx[v].nSlot = nSlot;
            Track(v);
        }
        void SwapSlots(int a, int b)
        {
            if (a == b)
                return;
            const int va = m_pool[a], vb = m_pool[b];
            Untrack(va);
            Untrack(vb);
            PlaceVertex(va, b);
            PlaceVertex(vb, a);
        }

        // Moves the vertices that still have free triangles to the front, keeping
        // their order, and files them as a small mesh.
        void ResizeMesh(const SMesh &m)
        {
            std::vector<int> &kept = m_kept, &dropped = m_dropped;
            kept.clear();
            dropped.clear();
            for (int i = m.nStart; i < m.nStart + m.nCount; ++i)
            {
                const int v = m_pool[i];
                Untrack(v);
                (m_vtx[v].nFree > 0 ? kept : dropped).push_back(v);
            }
            int nSlot = m.nStart;
            for (int v : kept)
                PlaceVertex(v, nSlot++);
            for (int v : dropped)
                PlaceVertex(v, nSlot++);
            if (!kept.empty())
                FileSmall({m.nStart, static_cast<int>(kept.size())});
        }

        // Moves the vertices of a closed piece out of the last large mesh.
        void SplitMesh(const std::vector<int> &verts)
        {
            SMesh &m = m_large.back();
            const int n = static_cast<int>(verts.size());
            for (int i = 0; i < n; ++i)
            {
                assert(m_vtx[verts[i]].nSlot >= m.nStart + i && m_vtx[verts[i]].nSlot < m.nStart + m.nCount);
                assert(m_vtx[verts[i]].nFree > 0 && m_vtx[verts[i]].nSlot >= m.nScan); // keeps nScan valid
                SwapSlots(m.nStart + i, m_vtx[verts[i]].nSlot);
            }
            FileSmall({m.nStart, n});
            m.nStart += n;
            m.nCount -= n;
            if (m.nCount < m_nVertexLimit)
            {
                const SMesh rest = m;
                m_large.pop_back();
                ResizeMesh(rest);
            }
        }

        // What the ranking of two options looks at.
        struct SRank
        {
            int nVertices, nTriangles, nDelta;
        };

        // A trial block and what its growth read. Its step s read the state of the vertices recorded with a
        // step up to s, and started from the first steps[s] vertices and triangles of the block (the block
        // only grows). When a vertex's state changes, the steps before the first one that read it still hold.
        struct STrial
        {
            int nSeed = -1;
            uint32_t nGeneration = 0; // 0 once dropped
            int nValidSteps = kAllSteps;
            bool bFull = false;
            SRank sRank = {};
            std::vector<int> verts, tris;
            std::vector<std::pair<int, int>> steps;    // vertex and triangle counts at the start of each step
            std::vector<std::pair<int, int>> recorded; // vertex, first step that read it
        };
        static constexpr int kAllSteps = std::numeric_limits<int>::max();

        SRank RankOf(const CBlockOption &o)
        {
            return {o.VertexCount(), o.TriangleCount(), ClosedEdgeDelta(o.Triangles().data(), o.TriangleCount())};
        }

        // Triangles per vertex in single precision, infinite without vertices.
        static float Ratio(int nVertices, int nTriangles)
        {
            return nVertices ? static_cast<float>(nTriangles) / static_cast<float>(nVertices)
                             : std::numeric_limits<float>::infinity();
        }

        // +1 when ratio A beats ratio B by more than 0.1, -1 the other way round, 0 when they tie.
        static int CompareRatios(float fRatioA, float fRatioB)
        {
            const float fDiff = fRatioA - fRatioB; // NaN when both are infinite
            if (std::fabs(fDiff) > 0.1f)
                return fRatioA > fRatioB ? 1 : -1;
            return 0;
        }

        // The ratio of a candidate of nNew vertices (at most 3) and nTriangles triangles.
        float CandidateRatio(int nNew, int nTriangles) const
        {
            return m_candidateRatio[4 * static_cast<size_t>(nTriangles) + nNew];
        }

        static bool IsBetterThan(const SRank &a, const SRank &b)
        {
            const int nRatio = CompareRatios(Ratio(a.nVertices, a.nTriangles), Ratio(b.nVertices, b.nTriangles));
            if (nRatio != 0)
                return nRatio > 0;
            if (a.nDelta != b.nDelta)
                return a.nDelta > b.nDelta;
            return a.nTriangles > b.nTriangles;
        }

        // Candidate of the working option W for triangle t: t's vertices that W does not use, and every free
        // triangle around t that needs no further vertex, in the order the corners and their triangle lists
        // meet them; a block takes the first ones that fit. The ranking mostly needs only how many triangles a
        // candidate has, which counts kept through the growth give (CandidateSize); the triangles themselves
        // are worked out where a tie or the chosen candidate needs them, and kept while they hold. A growth
        // keeps a record per candidate, made as its triangle joins the frontier.
        struct SCandidate
        {
            int nSize = 0; // its size when last appraised
            // Its triangles (all of them, before the room of the block is applied), worked out in a step, for
            // nListNew new corners (-1 for none yet); bListByCounts when the counts described them then.
            uint32_t nListStep = 0;
            int nListNew = -1;
            bool bListByCounts = false;
            int nFirst = 0; // first triangle in m_candidatePool
            int nCount = 0;
            int nDeltaTriangles = -1; // triangles for which nDelta holds, -1 for none
            int nDelta = 0;
        };

        // A triangle in the frontier, and its candidate's record.
        struct SFrontierEntry
        {
            int t;
            int nRecord; // in m_records
        };

        // A candidate of a step's greatest ratio: its triangle and record, new corners, size, and the part of
        // that the block has room for.
        struct STop
        {
            int t, nRecord, nNew, nSize, nTriangles;
        };
        bool InWork(int v) const { return m_reach[v] == kInWorkMark; }

        // Of a triangle's corners, those W does not use, by the mask of those it does (bit c for corner c): how
        // many, the first two (a corner twice when fewer), and the side between the first two (side c runs from
        // corner c to the next).
        struct SNewCornerSet
        {
            int nCount, c0, c1, nSide;
        };
        static constexpr SNewCornerSet kNewCornerSets[8] = {{3, 0, 1, 0}, {2, 1, 2, 1}, {2, 0, 2, 2}, {1, 2, 2, 0},
                                                            {2, 0, 1, 0}, {1, 1, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}};
        const SNewCornerSet &NewCornerSet(const STri &tri) const
        {
            return kNewCornerSets[static_cast<unsigned>(InWork(tri.anV[0])) |
                                  static_cast<unsigned>(InWork(tri.anV[1])) << 1 |
                                  static_cast<unsigned>(InWork(tri.anV[2])) << 2];
        }

        // The edge of triangle t between its corners a and b.
        int EdgeBetween(int t, int a, int b) const
        {
            const STri &tri = m_tris[t];
            const bool bAway0 = tri.anV[0] != a && tri.anV[0] != b, bAway1 = tri.anV[1] != a && tri.anV[1] != b;
            return tri.anEdge[bAway0 ? 1 : bAway1 ? 2 : 0]; // side c runs from corner c to the next
        }

        // Counts kept through one growth, zero outside it: a count's index is listed as it leaves zero, and the
        // growth puts the listed ones back.
        static void Raise(std::pmr::vector<int> &counts, std::vector<int> &raised, size_t &nRaised, int i)
        {
            MakeRoom(raised, nRaised + 1);
            raised[nRaised] = i;
            nRaised += counts[i] == 0;
            ++counts[i];
        }
        static void PutBack(std::pmr::vector<int> &counts, const std::vector<int> &raised, size_t &nRaised)
        {
            for (size_t i = 0; i < nRaised; ++i)
                counts[raised[i]] = 0;
            nRaised = 0;
        }

        // Free triangles at vertex a, outside W, whose two other corners W uses.
        int ClosingTriangles(int a) const { return m_closing[a]; }
        // Free triangles on edge e, outside W, whose third corner W uses.
        int BridgingTriangles(int e) const { return m_bridging[e]; }

        // Counts triangle x, free and outside W, by which of its corners a and b besides the one in W are in W.
        void CountTriangle(int x, bool bInA, int a, bool bInB, int b)
        {
            if (bInA && bInB)
                ++m_nOpenInWork;
            else if (bInA || bInB)
                Raise(m_closing, m_raisedClosing, m_nRaisedClosing, bInA ? b : a);
            else
                Raise(m_bridging, m_raisedBridging, m_nRaisedBridging, EdgeBetween(x, a, b));
        }

        // How many triangles t's candidate holds, given its new corners. While no free triangle outside W has
        // all its corners in W, a triangle of the candidate has a new corner; so with one new corner a, the
        // candidate is the closing triangles of a (t among them); with two, a and b, it is the closing
        // triangles of both and the triangles on side a-b whose third corner W uses (t among them).
        int CandidateSize(int t, int nRecord, const STri &tri, const SNewCornerSet &n, bool bByCounts)
        {
            assert(bByCounts == (m_nOpenInWork == 0));
            if (!bByCounts)
            {
                SCandidate &c = m_records[nRecord];
                CandidateTriangles(t, c, n.nCount);
                c.nSize = c.nCount;
                return c.nCount;
            }
            assert(n.nCount >= 1 && n.nCount <= 2); // every candidate has a corner in W, and one outside
            // Both kinds are worked out: whether a candidate has one new corner or two follows no pattern a
            // branch could learn.
            const int nSecond = ClosingTriangles(tri.anV[n.c1]) + BridgingTriangles(tri.anEdge[n.nSide]);
            return ClosingTriangles(tri.anV[n.c0]) + (nSecond & -static_cast<int>(n.nCount == 2));
        }

        // Whether t's candidate, of nNew new corners and appraised at size c.nSize, is t alone: the counts give
        // its size while no free triangle outside W has all its corners in W, and t is in its own candidate.
        bool IsTriangleAlone(const SCandidate &c, int nNew) const
        {
            return m_nOpenInWork == 0 && nNew > 0 && c.nSize == 1;
        }

        // The candidate's triangles, for its nNew new corners. While W's growth keeps the candidate's new
        // corners outside W, each triangle it holds has one of them as a corner and so stays outside W: its
        // triangles only grow, and while the counts give the same size they are the same.
        void CandidateTriangles(int t, SCandidate &c, int nNew)
        {
            const bool bByCounts = m_nOpenInWork == 0;
            if (c.nListNew == nNew && ((bByCounts && c.bListByCounts && c.nCount == c.nSize) || c.nListStep == m_nStep))
                return;
            c.nListStep = m_nStep;
            c.nListNew = nNew;
            c.bListByCounts = bByCounts;
            c.nDeltaTriangles = -1;
            c.nFirst = static_cast<int>(m_nPoolSize);
            if (IsTriangleAlone(c, nNew))
            {
                MakeRoom(m_candidatePool, m_nPoolSize + 1);
                m_candidatePool[m_nPoolSize++] = t;
                c.nCount = 1;
                return;
            }
            const int *tw = m_tris[t].anV;
            // t's corners are marked nBase + k for k = 0, 1, 2 (over W's mark, put back after). At corner k a
            // triangle is taken when each other corner is in W or a later corner of t (a mark above nBase + k):
            // one at an earlier corner was met there already. Every test is worked out for every triangle and
            // the triangle written at the pool's end either way: the outcomes follow no pattern a branch could
            // learn.
            if (m_nCornerMark > kInWorkMark - 4)
                ResetReach();
            const uint32_t nBase = m_nCornerMark;
            m_nCornerMark += 3;
            uint32_t anSaved[3];
            for (int k = 0; k < 3; ++k)
            {
                anSaved[k] = m_reach[tw[k]];
                m_reach[tw[k]] = nBase + static_cast<uint32_t>(k);
            }
            size_t nSize = m_nPoolSize;
            MakeRoom(m_candidatePool, nSize + m_vtx[tw[0]].nFree + m_vtx[tw[1]].nFree + m_vtx[tw[2]].nFree);
            int *pool = m_candidatePool.data();
            const uint32_t *reach = m_reach.data();
            const unsigned char *state = m_state.data();
            const int *vtxTris = m_vtxTris.data(), *vtxOthers = m_vtxOthers.data();
            // While no free triangle outside W has all its corners in W, a corner after t's last new one takes
            // none.
            const int nCorners = !bByCounts ? 3 : anSaved[2] != kInWorkMark ? 3 : anSaved[1] != kInWorkMark ? 2 : 1;
            for (int k = 0; k < nCorners; ++k)
            {
                const uint32_t nLater = nBase + static_cast<uint32_t>(k) + 1;
                const int v = tw[k];
                const int nEnd = m_vtx[v].nFirst + m_vtx[v].nFree;
                for (int j = m_vtx[v].nFirst; j < nEnd; ++j)
                {
                    const int x = vtxTris[j];
                    const int a = vtxOthers[2 * static_cast<size_t>(j)], b = vtxOthers[2 * static_cast<size_t>(j) + 1];
                    const bool bTake = (state[x] == 0) & (reach[a] >= nLater) & (reach[b] >= nLater);
                    pool[nSize] = x;
                    nSize += bTake;
                }
            }
            for (int k = 0; k < 3; ++k)
                m_reach[tw[k]] = anSaved[k];
            m_nPoolSize = nSize;
            c.nCount = static_cast<int>(m_nPoolSize) - c.nFirst;
        }

        // Starts the corner marks afresh.
        void ResetReach()
        {
            for (uint32_t &r : m_reach)
            {
                if (r != kInWorkMark)
                    r = 0;
            }
            m_nCornerMark = 1;
        }

        // Closed-edge delta of the option of nTriangles triangles: over the distinct edges of its triangles,
        // +1 for an edge whose one free triangle is the option's, -1 for one with exactly one free triangle
        // besides the option's.
        int ClosedEdgeDelta(const int *pTris, int nTriangles)
        {
            // Each edge is counted, and listed when met first, without a branch: which edges repeat follows
            // no pattern. The counts are put back to zero after.
            MakeRoom(m_localEdges, 3 * static_cast<size_t>(nTriangles));
            int *pLocal = m_localEdges.data();
            size_t nLocal = 0;
            for (int i = 0; i < nTriangles; ++i)
                for (int e : m_tris[pTris[i]].anEdge)
                {
                    pLocal[nLocal] = e;
                    nLocal += ++m_edges[e].nInOption == 1;
                }
            int nDelta = 0;
            for (size_t i = 0; i < nLocal; ++i)
            {
                SEdg &edge = m_edges[pLocal[i]];
                const int nFree = edge.nFree, nCount = edge.nInOption;
                nDelta += static_cast<int>((nFree == nCount) & (nCount == 1)) - static_cast<int>(nFree == nCount + 1);
                edge.nInOption = 0;
            }
            return nDelta;
        }

        // Candidate top.t with the size its appraisal in this step gave it.
        SCandidate &SizedCandidate(const STop &top)
        {
            SCandidate &c = m_records[top.nRecord];
            c.nSize = top.nSize;
            return c;
        }

        // The closed-edge delta of a candidate of the greatest ratio, for the triangles the block has room for.
        int CandidateDelta(const STop &top)
        {
            const int t = top.t, nNew = top.nNew, nTriangles = top.nTriangles;
            SCandidate &c = SizedCandidate(top);
            if (IsTriangleAlone(c, nNew))
            {
                // Each of t's edges holds one of the candidate's triangles.
                int nDelta = 0;
                for (int e : m_tris[t].anEdge)
                    nDelta += static_cast<int>(m_edges[e].nFree == 1) - static_cast<int>(m_edges[e].nFree == 2);
                return nDelta;
            }
            CandidateTriangles(t, c, nNew);
            assert(c.nCount == c.nSize);
            if (c.nDeltaTriangles != nTriangles)
            {
                c.nDelta = ClosedEdgeDelta(m_candidatePool.data() + c.nFirst, nTriangles);
                c.nDeltaTriangles = nTriangles;
            }
            return c.nDelta;
        }

        // A triangle joins the frontier once in a growth, and the next step appraises it: what it reads, its
        // corners' triangles, is recorded for that step.
        void RecordCorners(const SFrontierEntry *pEntries, size_t nEntries)
        {
            if (!m_bRecording)
                return;
            for (size_t i = 0; i < nEntries; ++i)
                for (int u : m_tris[pEntries[i].t].anV)
                    Record(u);
        }

        // Makes room in the frontier and the records for v's triangles.
        void ReserveFrontier(int v)
        {
            const size_t nFree = static_cast<size_t>(m_vtx[v].nFree);
            MakeRoom(m_frontier, m_nFrontier + nFree);
            MakeRoom(m_records, m_nJoined + nFree);
        }

        // Appends triangle t, with a new record, at the frontier's end; it stays there only when bJoins.
        void JoinFrontier(int t, bool bJoins, size_t &nAdded)
        {
            m_frontier[m_nFrontier + nAdded] = {t, static_cast<int>(m_nJoined + nAdded)};
            m_records[m_nJoined + nAdded].nListNew = -1;
            nAdded += bJoins;
        }

        void EndJoin(size_t nAdded)
        {
            RecordCorners(m_frontier.data() + m_nFrontier, nAdded);
            m_nFrontier += nAdded;
            m_nJoined += nAdded;
        }

        // Appends v's open triangles to the frontier, in list order, but for those already there: those with a
        // corner marked as in W. Without a branch per triangle.
        void AddToFrontier(int v)
        {
            ReserveFrontier(v);
            size_t nAdded = 0;
            const int nEnd = m_vtx[v].nFirst + m_vtx[v].nFree;
            for (int j = m_vtx[v].nFirst; j < nEnd; ++j)
            {
                const int t = m_vtxTris[j];
                const unsigned nJoins = unsigned(Open(t)) & unsigned(!InWork(m_vtxOthers[2 * static_cast<size_t>(j)])) &
                                        unsigned(!InWork(m_vtxOthers[2 * static_cast<size_t>(j) + 1]));
                JoinFrontier(t, nJoins != 0, nAdded);
            }
            EndJoin(nAdded);
        }

        // The counts of a new growth: closing triangles of the vertices around W, bridging triangles of the
        // edges around it, and free triangles outside W with every corner in W.
        void StartCounts(const CBlockOption &w)
        {
            m_nOpenInWork = 0;
            for (int p : w.Vertices())
                ForOpenTriangles(p,
                                 [&](int x, int a, int b)
                                 {
                                     const bool bInA = InWork(a), bInB = InWork(b);
                                     // A triangle is met at each of its corners in W: counted at the lowest.
                                     if ((!bInA || p < a) && (!bInB || p < b))
                                         CountTriangle(x, bInA, a, bInB, b);
                                 });
        }

        // Brings the counts up to date once W took the new vertices pNew (at most two: a candidate has a corner
        // in W) and the triangles pTris. Only a free triangle at a new vertex changes its kind; one met at two
        // new vertices is counted at the first. A count a triangle leaves is not lowered: it belongs to a vertex
        // or an edge that W now uses. The new vertices' open triangles join the frontier on the way.
        void UpdateCountsAndFrontier(const int *pNew, int nNew, const int *pTris, int nTris)
        {
            assert(nNew <= 2);
            const int nFirstNew = nNew > 0 ? pNew[0] : -1, nSecondNew = nNew > 1 ? pNew[1] : -1;
            for (int i = 0; i < nTris; ++i)
            {
                const int *anV = m_tris[pTris[i]].anV;
                bool bHadNew = false;
                for (int c = 0; c < 3; ++c)
                    bHadNew |= (anV[c] == nFirstNew) | (anV[c] == nSecondNew);
                m_nOpenInWork -= !bHadNew;
            }
            for (int i = 0; i < nNew; ++i)
            {
                // In the frontier already when a corner was in W before pNew[i]: one in W that is not the later
                // new vertex. Counted already when a corner is the earlier new vertex.
                const int nLater = i == 0 ? nSecondNew : -1, nEarlier = i == 1 ? nFirstNew : -1;
                ReserveFrontier(pNew[i]);
                size_t nAdded = 0;
                ForOpenTriangles(pNew[i],
                                 [&](int x, int a, int b)
                                 {
                                     const bool bInA = InWork(a), bInB = InWork(b);
                                     if (a != nEarlier && b != nEarlier)
                                         CountTriangle(x, bInA, a, bInB, b);
                                     JoinFrontier(x, !((bInA & (a != nLater)) | (bInB & (b != nLater))), nAdded);
                                 });
                EndJoin(nAdded);
            }
        }

        // Calls f(x, a, b) for each free triangle x at p outside W, in list order, with its two other corners.
        template<class F>
        void ForOpenTriangles(int p, F f)
        {
            const int nEnd = m_vtx[p].nFirst + m_vtx[p].nFree;
            for (int j = m_vtx[p].nFirst; j < nEnd; ++j)
            {
                if (Open(m_vtxTris[j]))
                    f(m_vtxTris[j], m_vtxOthers[2 * static_cast<size_t>(j)],
                      m_vtxOthers[2 * static_cast<size_t>(j) + 1]);
            }
        }

        // Grows W step by step with the best candidate around its vertices until no candidate fits or W
        // holds the triangle limit. Candidates are ranked in the order W's vertices and their triangle lists
        // meet them; a later one replaces the best only when it is better.
        void AddBestTriangles(CBlockOption &w)
        {
            m_nPoolSize = 0;
            // W's vertices and triangles are marked for the growth, its vertices in turn as the frontier
            // takes theirs.
            for (int t : w.Triangles())
                m_state[t] |= kInWork;
            m_nFrontier = 0;
            m_nJoined = 0;
            for (int v : w.Vertices())
            {
                AddToFrontier(v);
                m_reach[v] = kInWorkMark;
            }
            StartCounts(w);
            GrowSteps(w);
            PutBack(m_closing, m_raisedClosing, m_nRaisedClosing);
            PutBack(m_bridging, m_raisedBridging, m_nRaisedBridging);
            for (int v : w.Vertices())
                m_reach[v] = 0;
            for (int t : w.Triangles())
                m_state[t] &= static_cast<unsigned char>(~kInWork);
        }

        void GrowSteps(CBlockOption &w)
        {
            for (;;)
            {
                if (++m_nStep == 0)
                {
                    for (size_t i = 0; i < m_nJoined; ++i)
                        m_records[i].nListStep = 0;
                    m_nStep = 1;
                }
                const int nVertexRoom = m_nVertexLimit - w.VertexCount();
                const int nRoom = m_nTriangleLimit - w.TriangleCount();
                // A candidate's ratio is a whole or half number of triangles per new corner (it has one or
                // two), or infinite: two ratios differ by 0.5 or more, or not at all. So the ranking, a later
                // candidate replacing the best only when better, orders candidates by ratio, then closed-edge
                // delta, then triangle count, and keeps the first of the greatest: the ones of the greatest
                // ratio are listed in order, and deltas are worked out only when there are several.
                // The frontier in order: W's vertices in turn, each with its open triangles in list order (each
                // triangle once). Those W took since the last pass leave it.
                size_t nFrontier = 0;
                for (size_t i = 0; i < m_nFrontier; ++i)
                {
                    const SFrontierEntry e = m_frontier[i];
                    m_frontier[nFrontier] = e;
                    nFrontier += Open(e.t);
                }
                m_nFrontier = nFrontier;
                // Every candidate is written at the end of the list, which it joins when of the greatest ratio
                // and starts when greater: no test here follows a pattern a branch could learn. A candidate
                // that needs more vertices than W has room for ranks below any other.
                MakeRoom(m_top, m_nFrontier + 1);
                STop *pTop = m_top.data();
                size_t nTop = 0;
                float fTopRatio = -0.5f;
                const bool bByCounts = m_nOpenInWork == 0;
                for (size_t i = 0; i < m_nFrontier; ++i)
                {
                    const int t = m_frontier[i].t, nRecord = m_frontier[i].nRecord;
                    const STri &tri = m_tris[t];
                    const SNewCornerSet &newCorners = NewCornerSet(tri);
                    const int nNew = newCorners.nCount;
                    const int nSize = CandidateSize(t, nRecord, tri, newCorners, bByCounts);
                    const int nTriangles = std::min(nSize, nRoom);
                    const float fRatio = nNew > nVertexRoom ? -1.0f : CandidateRatio(nNew, nTriangles);
                    const bool bGreater = fRatio > fTopRatio;
                    pTop[bGreater ? 0 : nTop] = {t, nRecord, nNew, nSize, nTriangles};
                    nTop = bGreater ? 1 : nTop + (fRatio == fTopRatio);
                    fTopRatio = bGreater ? fRatio : fTopRatio;
                }
                if (nTop == 0)
                    return;
                STop top = m_top[0];
                if (nTop > 1)
                {
                    int nTopDelta = CandidateDelta(top);
                    for (size_t i = 1; i < nTop; ++i)
                    {
                        const STop &o = m_top[i];
                        const int nDelta = CandidateDelta(o);
                        if (nDelta > nTopDelta || (nDelta == nTopDelta && o.nTriangles > top.nTriangles))
                        {
                            top = o;
                            nTopDelta = nDelta;
                        }
                    }
                }
                const int nBest = top.t, nBestTriangles = top.nTriangles;
                // W takes the best candidate's new vertices and its first triangles.
                const STri &bestTri = m_tris[nBest];
                const SNewCornerSet &bestNew = NewCornerSet(bestTri);
                const int nNew = top.nNew, anNew[2] = {bestTri.anV[bestNew.c0], bestTri.anV[bestNew.c1]};
                SCandidate &best = SizedCandidate(top);
                CandidateTriangles(nBest, best, nNew);
                assert(best.nCount == best.nSize);
                const int *pTris = m_candidatePool.data() + best.nFirst;
                for (int i = 0; i < nNew; ++i)
                {
                    w.AddVertex(anNew[i]); // not in W, as a new corner
                    m_reach[anNew[i]] = kInWorkMark;
                }
                for (int i = 0; i < nBestTriangles; ++i)
                {
                    w.AddTriangle(pTris[i]);
                    m_state[pTris[i]] |= kInWork;
                }
                ++m_nGrowStep;
                if (m_bRecording)
                    m_stepSizes.emplace_back(w.VertexCount(), w.TriangleCount());
                if (w.TriangleCount() == m_nTriangleLimit)
                    return;
                UpdateCountsAndFrontier(anNew, nNew, pTris, nBestTriangles);
            }
        }

        // Grows a trial block from vertex v of the last large mesh. Returns true
        // when the mesh was split instead.
        bool FillFrom(int v)
        {
            const STrial &trial = Trial(v);
            if (trial.bFull)
            {
                if (m_nBestSeed < 0 || IsBetterThan(trial.sRank, m_sBestRank))
                {
                    m_nBestSeed = v;
                    m_sBestRank = trial.sRank;
                }
                return false;
            }
            SplitMesh(trial.verts);
            return true;
        }

        // The trial block grown from seed v: taken from the cache while nothing it read has changed, else
        // grown again from the last step that still holds (or afresh) and cached.
        const STrial &Trial(int v)
        {
            int nSlot = m_trialOf[v];
            if (nSlot >= 0 && m_trials[nSlot].nValidSteps == kAllSteps)
                return m_trials[nSlot];
            if (nSlot < 0)
            {
                if (!m_freeTrials.empty())
                {
                    nSlot = m_freeTrials.back();
                    m_freeTrials.pop_back();
                }
                else
                {
                    nSlot = static_cast<int>(m_trials.size());
                    m_trials.emplace_back();
                }
                STrial &fresh = m_trials[nSlot];
                fresh.nSeed = v;
                fresh.nValidSteps = 0;
                fresh.verts.assign(1, v);
                fresh.tris.clear();
                fresh.steps.assign(1, std::make_pair(1, 0));
                fresh.recorded.clear();
                m_trialOf[v] = nSlot;
            }
            STrial &trial = m_trials[nSlot];
            const int nSteps = trial.nValidSteps;
            assert(nSteps < static_cast<int>(trial.steps.size()));

            // The steps that still hold: their block and what they read.
            NewVertexStamp();
            m_recorded.clear();
            for (const std::pair<int, int> &r : trial.recorded)
            {
                if (r.second < nSteps)
                {
                    m_vertexStamp[r.first] = m_nVertexStamp;
                    m_recorded.push_back(r);
                }
            }
            m_nGrowStep = nSteps;
            Record(v);
            const std::pair<int, int> start = trial.steps[nSteps];
            trial.steps.resize(static_cast<size_t>(nSteps) + 1);
            m_work.Clear();
            for (int i = 0; i < start.first; ++i)
                m_work.AddVertex(trial.verts[i]);
            for (int i = 0; i < start.second; ++i)
                m_work.AddTriangle(trial.tris[i]);

            m_stepSizes.swap(trial.steps);
            m_bRecording = true;
            AddBestTriangles(m_work);
            m_bRecording = false;
            m_stepSizes.swap(trial.steps);

            trial.nGeneration = ++m_nTrialGeneration;
            trial.nValidSteps = kAllSteps;
            trial.bFull = m_work.IsFull();
            trial.sRank = RankOf(m_work);
            trial.verts = m_work.Vertices();
            trial.tris = m_work.Triangles();
            trial.recorded = m_recorded;
            for (const std::pair<int, int> &r : m_recorded)
            {
                int nNode = m_nFreeReader;
                if (nNode >= 0)
                {
                    m_nFreeReader = m_readers[nNode].nNext;
                }
                else
                {
                    nNode = static_cast<int>(m_readers.size());
                    m_readers.emplace_back();
                }
                m_readers[nNode] = {nSlot, trial.nGeneration, r.second, m_readerHead[r.first]};
                m_readerHead[r.first] = nNode;
            }
            return trial;
        }

        void Record(int v)
        {
            if (m_vertexStamp[v] != m_nVertexStamp)
            {
                m_vertexStamp[v] = m_nVertexStamp;
                m_recorded.emplace_back(v, m_nGrowStep);
            }
        }

        // Cuts the cached trials that read vertex v, whose state is changing, back to the steps before the
        // first that read it; a trial left without any is dropped.
        void Invalidate(int v)
        {
            int nNode = m_readerHead[v];
            m_readerHead[v] = -1;
            while (nNode >= 0)
            {
                SReader &r = m_readers[nNode];
                STrial &trial = m_trials[r.nSlot];
                if (trial.nGeneration == r.nGeneration) // else dropped or grown again already
                {
                    trial.nValidSteps = std::min(trial.nValidSteps, r.nStep);
                    if (trial.nValidSteps == 0)
                    {
                        trial.nGeneration = 0;
                        m_trialOf[trial.nSeed] = -1;
                        m_freeTrials.push_back(r.nSlot);
                    }
                }
                const int nNext = r.nNext;
                r.nNext = m_nFreeReader;
                m_nFreeReader = nNode;
                nNode = nNext;
            }
        }

        // Makes the best trial of the current Fill the best block.
        void TakeBestTrial()
        {
            if (m_nBestSeed < 0)
                return;
            const STrial &trial = m_trials[m_trialOf[m_nBestSeed]];
            m_best.Assign(trial.verts, trial.tris);
            m_nBestSeed = -1;
        }

        int UnusedTriangles(const SMesh &m) const
        {
            int nCorners = 0;
            for (int i = m.nStart; i < m.nStart + m.nCount; ++i)
                nCorners += m_vtx[m_pool[i]].nFree;
            return nCorners / 3;
        }

        void AddMesh(CBlockOption &o, const SMesh &m)
        {
            for (int i = m.nStart; i < m.nStart + m.nCount; ++i)
                o.AddVertexCheckDup(m_pool[i]);
            for (int i = m.nStart; i < m.nStart + m.nCount; ++i)
            {
                const int v = m_pool[i];
                for (int t : VertexTriangles(v))
                {
                    if (!Used(t))
                        o.AddTriangleCheckDup(t);
                }
            }
        }

        // Grows the working option from the first vertex of the last mesh of small
        // list k and makes it the block.
        int GrowFromSmall(int k)
        {
            const SMesh &m = m_small[k].back();
            m_work.AddVertex(m_pool[m.nStart]);
            AddBestTriangles(m_work);
            m_best.Copy(m_work);
            return k;
        }

        // Chooses the next block into m_best; returns -1 or the small list whose
        // last mesh was grown from.
        int Fill()
        {
            for (;;)
            {
                if (!m_large.empty())
                {
                    // Large mesh, border seeds: a trial block grows from every vertex with one free
                    // triangle; the best full one is kept, and a trial that closes off a piece of the
                    // mesh splits it instead and the choice starts again.
                    const SMesh m = m_large.back();
                    bool bSplit = false;
                    const int nEnd = m.nStart + m.nCount;
                    for (int i = m_singles.Next(m.nStart, nEnd); i < nEnd; i = m_singles.Next(i + 1, nEnd))
                    {
                        if (FillFrom(m_pool[i]))
                        {
                            bSplit = true;
                            break;
                        }
                    }
                    if (bSplit)
                        continue;
                    if (m_nBestSeed < 0)
                    {
                        // No border seed: the first vertex that still has free triangles seeds the
                        // trial. Free counts only fall, and splits take pool positions from the
                        // front, so the search resumes where the last one stopped.
                        SMesh &back = m_large.back();
                        int i = std::max(back.nScan, back.nStart);
                        while (i < nEnd && m_vtx[m_pool[i]].nFree == 0)
                            ++i;
                        back.nScan = i;
                        const int nSeed = i < nEnd ? m_pool[i] : -1;
                        if (nSeed >= 0 && FillFrom(nSeed))
                            continue;
                        if (m_nBestSeed < 0)
                        {
                            m_large.pop_back();
                            continue;
                        }
                    }
                    // The best trial becomes the block.
                    TakeBestTrial();
                    return -1;
                }

                // Only small meshes left: pack whole ones, largest that fits first.
                int nRoom = m_nVertexLimit - m_best.VertexCount();
                int nSize = nRoom;
                while (nRoom > 2 && nSize >= 3)
                {
                    std::vector<SMesh> &list = m_small[nSize - 3];
                    if (list.empty() || UnusedTriangles(list.back()) > m_nTriangleLimit - m_best.TriangleCount())
                    {
                        --nSize; // a mesh whose triangles overflow the block is taken in parts below
                        continue;
                    }
                    AddMesh(m_best, list.back());
                    list.pop_back();
                    nRoom = m_nVertexLimit - m_best.VertexCount();
                    nSize = std::min(nSize, nRoom);
                }
                // Room left: grow the block from the largest small mesh that did not fit whole.
                if (m_best.IsFull())
                    return -1;
                m_work.Copy(m_best);
                if (m_nVertexLimit == 3)
                    return -1;
                for (int k = m_nVertexLimit - 3; k >= 1; --k)
                {
                    if (!m_small[k].empty())
                        return GrowFromSmall(k);
                }
                // Reached only when a 3-vertex mesh was too large to take whole.
                if (m_best.IsEmpty() && !m_small[0].empty())
                    return GrowFromSmall(0);
                return -1;
            }
        }

        // Starts a new set of met vertices.
        void NewVertexStamp()
        {
            if (++m_nVertexStamp == 0)
            {
                std::fill(m_vertexStamp.begin(), m_vertexStamp.end(), 0u);
                m_nVertexStamp = 1;
            }
        }

        // Takes the written-out triangles out of v's entries, keeping the others' order: every walk over a
        // vertex's triangles passes over written ones, so only free ones are kept.
        void DropWrittenTriangles(int v)
        {
            SVtx &x = m_vtx[v];
            int *pTris = m_vtxTris.data();
            int *pOthers = m_vtxOthers.data();
            const int nEnd = x.nFirst + x.nFree;
            int nKept = x.nFirst;
            for (int j = x.nFirst; j < nEnd; ++j)
            {
                pTris[nKept] = pTris[j];
                pOthers[2 * static_cast<size_t>(nKept)] = pOthers[2 * static_cast<size_t>(j)];
                pOthers[2 * static_cast<size_t>(nKept) + 1] = pOthers[2 * static_cast<size_t>(j) + 1];
                nKept += !Used(pTris[j]);
            }
            x.nFree = nKept - x.nFirst;
        }

        // Writes the block's triangles and marks them used; then each of their corners, once, cuts back the
        // trials that read it and drops them from its entries. Returns their count.
        int Output(Index *pwOut, size_t &nOut)
        {
            for (int t : m_best.Triangles())
            {
                const STri &tri = m_tris[t];
                assert(!Used(t));
                for (int c = 0; c < 3; ++c)
                {
                    --m_edges[tri.anEdge[c]].nFree;
                    pwOut[nOut++] = static_cast<Index>(m_origVertex[tri.anV[c]]);
                }
                m_state[t] |= kUsed;
            }
            NewVertexStamp();
            for (int t : m_best.Triangles())
            {
                for (int v : m_tris[t].anV)
                {
                    if (m_vertexStamp[v] == m_nVertexStamp)
                        continue;
                    m_vertexStamp[v] = m_nVertexStamp;
                    Invalidate(v);
                    Untrack(v);
                    DropWrittenTriangles(v);
                    Track(v);
                }
            }
            return m_best.TriangleCount();
        }

        // Every array sized by the mesh lives in one block for the call.
        std::pmr::monotonic_buffer_resource m_arena;
        int m_nVertexLimit;
        int m_nTriangleLimit;
        int m_nReachable = 0;
        std::pmr::vector<SVtx> m_vtx{&m_arena};
        std::pmr::vector<int> m_vtxTris{&m_arena};
        std::pmr::vector<int> m_vtxOthers{&m_arena}; // per entry of m_vtxTris: the triangle's two other corners
        // Per triangle: kUsed once written out, kInWork while in the W being grown.
        static constexpr unsigned char kUsed = 1, kInWork = 2;
        std::pmr::vector<unsigned char> m_state{&m_arena};
        std::pmr::vector<STri> m_tris{&m_arena};
        std::pmr::vector<SEdg> m_edges{&m_arena};
        std::pmr::vector<int> m_pool{&m_arena};
        std::vector<std::vector<SMesh>> m_small; // list k: meshes of k + 3 vertices
        std::vector<SMesh> m_large;
        CSlotSet m_singles;
        std::vector<int> m_kept, m_dropped; // scratch of ResizeMesh

        uint32_t m_nStep = 0;
        // Candidates of the current growth, and their triangles in one pool.
        std::vector<int> m_candidatePool; // its first m_nPoolSize entries are in use; it only grows
        size_t m_nPoolSize = 0;
        // Per vertex: kInWorkMark while in the W being grown, a corner mark during CandidateTriangles (they
        // only grow, so earlier ones are below the current call's).
        static constexpr uint32_t kInWorkMark = std::numeric_limits<uint32_t>::max();
        std::pmr::vector<uint32_t> m_reach{&m_arena};
        uint32_t m_nCornerMark = 1;
        std::vector<int> m_localEdges;
        std::pmr::vector<int> m_closing{&m_arena};          // per vertex outside W: its closing triangles
        std::pmr::vector<int> m_bridging{&m_arena};         // per edge outside W: its bridging triangles
        std::vector<int> m_raisedClosing, m_raisedBridging; // the counts above zero
        size_t m_nRaisedClosing = 0, m_nRaisedBridging = 0;
        int m_nOpenInWork = 0;               // free triangles outside W with every corner in W
        std::vector<float> m_candidateRatio; // Ratio(n, t) at 4 * t + n, for n up to 3
        // The candidates of a step with the greatest ratio so far, in order.
        std::vector<STop> m_top;
        // The candidates around W in ranking order: the open triangles of W's vertices in turn, each in list
        // order and each triangle once, at its first vertex of W; one W takes stays until the next pass over it.
        std::vector<SFrontierEntry> m_frontier; // its first m_nFrontier entries are in use; it only grows
        size_t m_nFrontier = 0;
        std::vector<SCandidate> m_records; // of the candidates that joined the frontier in this growth, in turn
        size_t m_nJoined = 0;
        std::vector<Index> m_degenerate;               // corners of the degenerate triangles, in list order
        std::pmr::vector<int> m_internalTri{&m_arena}; // input triangle -> internal number, -1 when degenerate
        std::pmr::vector<int> m_origVertex{&m_arena};  // internal vertex -> input vertex
        CBlockOption m_work, m_best;

        // Trial blocks of large-mesh seeds. A trial reads only the state of the
        // vertices it records (their free counts, their triangles' used flags and
        // the free counts of edges between them), so it stays valid until one of
        // those vertices takes part in an output triangle, and then its steps
        // before the first that read that vertex still hold.
        std::pmr::vector<int> m_trialOf{&m_arena}; // per vertex: its cached trial, or -1
        std::vector<STrial> m_trials;
        std::vector<int> m_freeTrials;
        // Per vertex, a list of the trials that read it; the nodes live in one pool.
        struct SReader
        {
            int nSlot;
            uint32_t nGeneration;
            int nStep; // the first step of the trial that read the vertex
            int nNext; // next node of the list, -1 at its end
        };
        std::vector<SReader> m_readers;
        std::pmr::vector<int> m_readerHead{&m_arena}; // per vertex: first node, or -1
        int m_nFreeReader = -1;                       // first unused node, or -1
        uint32_t m_nTrialGeneration = 0;
        bool m_bRecording = false;
        // Per vertex: met since the last NewVertexStamp (by a trial's record, or as a corner of the output block).
        std::pmr::vector<uint32_t> m_vertexStamp{&m_arena};
        uint32_t m_nVertexStamp = 0;
        std::vector<std::pair<int, int>> m_recorded;  // vertex, first step that read it
        int m_nGrowStep = 0;                          // steps of the growth being recorded
        std::vector<std::pair<int, int>> m_stepSizes; // vertex and triangle counts of W at each step's start
        int m_nBestSeed = -1;                         // seed of the best full trial of this Fill, or -1
        SRank m_sBestRank = {};
    };

    template<class Index>
    void RenumberVertices(unsigned char *pVertexData, Index *pwIndices, int nStride, int nVertices, int nTriangles)
    {
        const size_t nStrideBytes = static_cast<size_t>(nStride);
        std::vector<unsigned char> newData(static_cast<size_t>(nVertices) * nStrideBytes);
        std::vector<int> map(nVertices, -1);
        int nNext = 0;
        for (size_t i = 0; i < 3 * static_cast<size_t>(nTriangles); ++i)
        {
            const int v = static_cast<int>(pwIndices[i]);
            if (map[v] < 0)
            {
                map[v] = nNext;
                std::memcpy(&newData[nNext * nStrideBytes], pVertexData + v * nStrideBytes, nStrideBytes);
                ++nNext;
            }
            pwIndices[i] = static_cast<Index>(map[v]);
        }
        // Vertices no index names keep their data, after the used ones.
        for (int v = 0; v < nVertices; ++v)
        {
            if (map[v] < 0)
            {
                std::memcpy(&newData[nNext * nStrideBytes], pVertexData + v * nStrideBytes, nStrideBytes);
                ++nNext;
            }
        }
        if (!newData.empty())
            std::memcpy(pVertexData, newData.data(), newData.size());
    }

    template<class Index>
    bool GeometrySort(void *pVertexData, Index *pwIndices, int nStride, int nVertices, int nTriangles, int nVertexLimit,
                      int nTriangleLimit, uint32_t dwFlags)
    {
        const bool bSort = (dwFlags & 1u) != 0;
        const bool bRenumber = (dwFlags & 2u) == 0;
        if (nVertices < 0 || nTriangles < 0 || nTriangles > std::numeric_limits<int>::max() / 3 ||
            (nTriangles > 0 && !pwIndices))
            return false;
        for (size_t i = 0; i < 3 * static_cast<size_t>(nTriangles); ++i)
        {
            if (static_cast<int64_t>(pwIndices[i]) >= nVertices)
                return false;
        }
        if (bSort && nTriangles > 0 && (nVertexLimit < 3 || nTriangleLimit < 1))
            return false;
        if (bRenumber && nVertices > 0 && (!pVertexData || nStride <= 0))
            return false;

        if (bSort && nTriangles > 0)
        {
            // Limits beyond what the mesh can reach behave as these do, and bound the storage.
            const int nVLimit = static_cast<int>(std::min<int64_t>(nVertexLimit, static_cast<int64_t>(nVertices) + 3));
            const int nTLimit =
                static_cast<int>(std::min<int64_t>(nTriangleLimit, static_cast<int64_t>(nTriangles) + 1));
            CSorter<Index> sorter(pwIndices, nVertices, nTriangles, nVLimit, nTLimit);
            sorter.Sort(pwIndices);
        }
        if (bRenumber && nVertices > 0)
            RenumberVertices(static_cast<unsigned char *>(pVertexData), pwIndices, nStride, nVertices, nTriangles);
        return true;
    }
}

bool YOLTGeometrySort(void *pVertexData, unsigned short *pwIndices, int nStride, int nVertices, int nTriangles,
                      int nVertexLimit, int nTriangleLimit, uint32_t dwFlags)
{
    return GeometrySort(pVertexData, pwIndices, nStride, nVertices, nTriangles, nVertexLimit, nTriangleLimit, dwFlags);
}

bool YOLTGeometrySort(void *pVertexData, uint32_t *pnIndices, int nStride, int nVertices, int nTriangles,
                      int nVertexLimit, int nTriangleLimit, uint32_t dwFlags)
{
    return GeometrySort(pVertexData, pnIndices, nStride, nVertices, nTriangles, nVertexLimit, nTriangleLimit, dwFlags);
}
