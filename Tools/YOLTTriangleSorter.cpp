// Vertex-cache triangle sorter: greedy growth of triangle blocks bounded by a vertex and a triangle count.
#include "YOLTTriangleSorter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace YOLTGeometrySortDetail
{
    template <class Index>
    static bool IsDegenerate(const Index *w)
    {
        return w[0] == w[1] || w[1] == w[2] || w[2] == w[0];
    }

    template <class Index>
    static std::pair<int, int> SideOf(const Index *w, int s)
    {
        const int a = w[s], b = w[(s + 1) % 3];
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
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

    template <class Index>
    static SEdgeList BuildEdgesHashedT(const Index *pwIndices, int nTriangles)
    {
        SEdgeList r;
        r.pnEdgeOfSide.assign(3 * static_cast<size_t>(nTriangles), -1);
        std::unordered_map<uint64_t, int> lookup;
        lookup.reserve(3 * static_cast<size_t>(nTriangles));
        for (int t = 0; t < nTriangles; ++t)
        {
            const Index *w = pwIndices + 3 * static_cast<size_t>(t);
            if (IsDegenerate(w))
                continue;
            for (int s = 0; s < 3; ++s)
            {
                const std::pair<int, int> side = SideOf(w, s);
                const uint64_t key = (static_cast<uint64_t>(side.first) << 32) | static_cast<uint32_t>(side.second);
                auto found = lookup.emplace(key, static_cast<int>(r.psEdgeVertices.size()));
                const int e = found.first->second;
                if (found.second)
                {
                    r.psEdgeVertices.push_back(side);
                    r.pnEdgeCount.push_back(0);
                }
                ++r.pnEdgeCount[e];
                r.pnEdgeOfSide[3 * static_cast<size_t>(t) + s] = e;
            }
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
        int nFirst = 0;   // first entry in the triangle reference array
        int nTotal = 0;   // triangles that use the vertex
        int nFree  = 0;   // of those, not written out yet
        int nSlot  = -1;  // position in the vertex pool, -1 when in no mesh
    };

    struct STri
    {
        const int *pnIdx = nullptr;
        int  anEdge[3] = { -1, -1, -1 };
        bool bUsed = false;
        bool bDegenerate = false;
    };

    struct SEdg
    {
        int nFree = 0;    // triangles on the edge not written out yet
    };

    // A connected group of vertices: a range of the vertex pool.
    struct SMesh
    {
        int nStart = 0;
        int nCount = 0;
    };

    // A candidate set of triangles. Membership is kept with generation stamps so
    // that the tests are constant time however large the mesh.
    class CBlockOption
    {
    public:
        struct SLocalEdge
        {
            int nEdge;
            int nCount;   // triangles of this option on the edge
        };

        CBlockOption(int nVertexLimit, int nTriangleLimit, int nVertices, int nTriangles)
            : m_nVertexLimit(nVertexLimit), m_nTriangleLimit(nTriangleLimit),
              m_vertexStamp(nVertices, 0), m_triangleStamp(nTriangles, 0)
        {
            m_verts.reserve(nVertexLimit);
            m_edges.reserve(3 * static_cast<size_t>(nTriangleLimit));
            m_tris.reserve(nTriangleLimit);
        }

        int VertexCount() const { return static_cast<int>(m_verts.size()); }
        int TriangleCount() const { return static_cast<int>(m_tris.size()); }
        const std::vector<int> &Vertices() const { return m_verts; }
        const std::vector<int> &Triangles() const { return m_tris; }
        const std::vector<SLocalEdge> &Edges() const { return m_edges; }

        void Clear()
        {
            m_verts.clear();
            m_edges.clear();
            m_tris.clear();
            if (++m_nGeneration == 0)
            {
                std::fill(m_vertexStamp.begin(), m_vertexStamp.end(), 0u);
                std::fill(m_triangleStamp.begin(), m_triangleStamp.end(), 0u);
                m_nGeneration = 1;
            }
        }

        void Copy(const CBlockOption &other)
        {
            Clear();
            for (int v : other.m_verts)
                AddVertex(v);
            for (int t : other.m_tris)
                AppendTriangle(t);
            m_edges = other.m_edges;
        }

        // Makes it the option of the given vertices, triangles and recorded edges.
        void Assign(const std::vector<int> &verts, const std::vector<int> &tris, const std::vector<SLocalEdge> &edges)
        {
            Clear();
            for (int v : verts)
                AddVertex(v);
            for (int t : tris)
                AppendTriangle(t);
            m_edges = edges;
        }

        bool UsingVertex(int v) const { return m_vertexStamp[v] == m_nGeneration; }
        bool Contains(int t) const { return m_triangleStamp[t] == m_nGeneration; }
        bool IsEmpty() const { return m_verts.empty() && m_edges.empty() && m_tris.empty(); }
        bool IsFull() const
        {
            return m_nVertexLimit - VertexCount() < 3 || TriangleCount() == m_nTriangleLimit;
        }

        void AddVertex(int v)
        {
            assert(VertexCount() < m_nVertexLimit);
            m_verts.push_back(v);
            m_vertexStamp[v] = m_nGeneration;
        }

        void AddVertexCheckDup(int v)
        {
            if (!UsingVertex(v))
                AddVertex(v);
        }

        void AddTriangle(int t, const STri &tri)
        {
            AppendTriangle(t);
            for (int e : tri.anEdge)
                AddEdgeCheckDup(e);
        }

        void AddTriangleCheckDup(int t)
        {
            if (!Contains(t))
                AppendTriangle(t);
        }

        // Adds another option's vertices (without duplicates) and triangles.
        void Add(const CBlockOption &other, const std::vector<STri> &tris)
        {
            for (int v : other.m_verts)
                AddVertexCheckDup(v);
            for (int t : other.m_tris)
                AddTriangle(t, tris[t]);
        }

    private:
        void AppendTriangle(int t)
        {
            assert(TriangleCount() < m_nTriangleLimit);
            m_tris.push_back(t);
            m_triangleStamp[t] = m_nGeneration;
        }

        void AddEdgeCheckDup(int e)
        {
            for (SLocalEdge &le : m_edges)
            {
                if (le.nEdge == e)
                {
                    ++le.nCount;
                    return;
                }
            }
            assert(m_edges.size() < 3 * static_cast<size_t>(m_nTriangleLimit));
            m_edges.push_back({ e, 1 });
        }

        int m_nVertexLimit;
        int m_nTriangleLimit;
        std::vector<int> m_verts;
        std::vector<SLocalEdge> m_edges;
        std::vector<int> m_tris;
        std::vector<uint32_t> m_vertexStamp;
        std::vector<uint32_t> m_triangleStamp;
        uint32_t m_nGeneration = 1;
    };

    // The working state of one sort: the mesh (CObject) and the block builder (CBlock).
    class CSorter
    {
    public:
        CSorter(const int *pnCorners, int nVertices, int nTriangles, int nVertexLimit, int nTriangleLimit)
            : m_nVertexLimit(nVertexLimit), m_nTriangleLimit(nTriangleLimit),
              m_work(nVertexLimit, nTriangleLimit, nVertices, nTriangles),
              m_best(nVertexLimit, nTriangleLimit, nVertices, nTriangles),
              m_scratchA(3, nTriangleLimit, nVertices, nTriangles),
              m_scratchB(3, nTriangleLimit, nVertices, nTriangles)
        {
            BuildObject(pnCorners, nVertices, nTriangles);
            CreateMeshList();
            m_trialOf.assign(nVertices, -1);
            m_readers.resize(nVertices);
            m_recordStamp.assign(nVertices, 0);
        }

        // Writes the sorted list into pwOut (3 indices per triangle).
        void Sort(int *pwOut)
        {
            const int nTriangles = static_cast<int>(m_tris.size());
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
            for (int t = 0; t < nTriangles; ++t)
            {
                if (!m_tris[t].bUsed)
                {
                    for (int c = 0; c < 3; ++c)
                        pwOut[nOut++] = m_tris[t].pnIdx[c];
                }
            }
            assert(nOut == 3 * static_cast<size_t>(nTriangles));
        }

    private:
        void BuildObject(const int *pnCorners, int nVertices, int nTriangles)
        {
            m_vtx.assign(nVertices, SVtx());
            m_tris.assign(nTriangles, STri());
            const YOLTGeometrySortDetail::SEdgeList edges =
                YOLTGeometrySortDetail::BuildEdgesHashedT(pnCorners, nTriangles);
            m_edges.resize(edges.pnEdgeCount.size());
            for (size_t e = 0; e < m_edges.size(); ++e)
                m_edges[e].nFree = edges.pnEdgeCount[e];

            m_nReachable = 0;
            for (int t = 0; t < nTriangles; ++t)
            {
                STri &tri = m_tris[t];
                tri.pnIdx = pnCorners + 3 * static_cast<size_t>(t);
                tri.bDegenerate = IsDegenerate(tri.pnIdx);
                if (tri.bDegenerate)
                    continue;
                ++m_nReachable;
                for (int c = 0; c < 3; ++c)
                {
                    tri.anEdge[c] = edges.pnEdgeOfSide[3 * static_cast<size_t>(t) + c];
                    ++m_vtx[tri.pnIdx[c]].nTotal;
                }
            }
            int nFirst = 0;
            for (SVtx &v : m_vtx)
            {
                v.nFirst = nFirst;
                nFirst += v.nTotal;
            }
            m_vtxTris.assign(nFirst, -1);
            for (int t = 0; t < nTriangles; ++t)
            {
                if (m_tris[t].bDegenerate)
                    continue;
                for (int c = 0; c < 3; ++c)
                {
                    SVtx &v = m_vtx[m_tris[t].pnIdx[c]];
                    m_vtxTris[v.nFirst + v.nFree++] = t;
                }
            }
        }

        const int *VertexTrianglesBegin(int v) const { return m_vtxTris.data() + m_vtx[v].nFirst; }
        const int *VertexTrianglesEnd(int v) const { return m_vtxTris.data() + m_vtx[v].nFirst + m_vtx[v].nTotal; }

        // Files a mesh by size: small lists hold meshes of 3 up to the vertex limit.
        void FileSmall(const SMesh &m)
        {
            if (m.nCount >= 3 && m.nCount <= m_nVertexLimit)
                m_small[m.nCount - 3].push_back(m);
        }

        void CreateMeshList()
        {
            const int nVertices = static_cast<int>(m_vtx.size());
            m_pool.assign(nVertices, -1);
            m_small.assign(m_nVertexLimit - 2, std::vector<SMesh>());
            std::vector<char> inMesh(nVertices, 0);
            int nFill = 0;
            for (int seed = 0; seed < nVertices; ++seed)
            {
                if (inMesh[seed])
                    continue;
                const int nStart = nFill;
                inMesh[seed] = 1;
                m_pool[nFill++] = seed;
                for (int i = nStart; i < nFill; ++i)
                {
                    const int v = m_pool[i];
                    for (const int *t = VertexTrianglesBegin(v); t != VertexTrianglesEnd(v); ++t)
                    {
                        for (int c = 0; c < 3; ++c)
                        {
                            const int w = m_tris[*t].pnIdx[c];
                            if (!inMesh[w])
                            {
                                inMesh[w] = 1;
                                m_pool[nFill++] = w;
                            }
                        }
                    }
                }
                const SMesh mesh = { nStart, nFill - nStart };
                if (mesh.nCount <= 2)
                {
                    nFill = nStart;   // isolated vertices belong to no mesh
                    continue;
                }
                for (int i = nStart; i < nFill; ++i)
                    PlaceVertex(m_pool[i], i);
                if (mesh.nCount < m_nVertexLimit)
                    m_small[mesh.nCount - 3].push_back(mesh);
                else
                    m_large.push_back(mesh);
            }
        }

        // Pool positions of vertices with exactly one free triangle, for the seed search.
        void Untrack(int v)
        {
            if (m_vtx[v].nSlot >= 0 && m_vtx[v].nFree == 1)
                m_singles.erase(m_vtx[v].nSlot);
        }
        void Track(int v)
        {
            if (m_vtx[v].nSlot >= 0 && m_vtx[v].nFree == 1)
                m_singles.insert(m_vtx[v].nSlot);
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
            std::vector<int> kept, dropped;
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
                FileSmall({ m.nStart, static_cast<int>(kept.size()) });
        }

        // Moves the vertices of a closed piece out of the last large mesh.
        void SplitMesh(const std::vector<int> &verts)
        {
            SMesh &m = m_large.back();
            const int n = static_cast<int>(verts.size());
            for (int i = 0; i < n; ++i)
            {
                assert(m_vtx[verts[i]].nSlot >= m.nStart + i && m_vtx[verts[i]].nSlot < m.nStart + m.nCount);
                SwapSlots(m.nStart + i, m_vtx[verts[i]].nSlot);
            }
            FileSmall({ m.nStart, n });
            m.nStart += n;
            m.nCount -= n;
            if (m.nCount < m_nVertexLimit)
            {
                const SMesh rest = m;
                m_large.pop_back();
                ResizeMesh(rest);
            }
        }

        int ClosedEdgeDelta(const CBlockOption &o) const
        {
            int nDelta = 0;
            for (const CBlockOption::SLocalEdge &le : o.Edges())
            {
                const int nFree = m_edges[le.nEdge].nFree;
                if (nFree == le.nCount && le.nCount == 1)
                    ++nDelta;
                else if (nFree == le.nCount + 1)
                    --nDelta;
            }
            return nDelta;
        }

        // What the ranking of two options looks at.
        struct SRank
        {
            int nVertices, nTriangles, nDelta;
        };

        struct STrial
        {
            int nSeed = -1;
            uint32_t nGeneration = 0;   // 0 once dropped
            bool bFull = false;
            SRank sRank = {};
            std::vector<int> verts, tris;
            std::vector<CBlockOption::SLocalEdge> edges;
        };

        SRank RankOf(const CBlockOption &o) const { return { o.VertexCount(), o.TriangleCount(), ClosedEdgeDelta(o) }; }

        static bool IsBetterThan(const SRank &a, const SRank &b)
        {
            const float inf = std::numeric_limits<float>::infinity();
            const float fRatioA = a.nVertices ? static_cast<float>(a.nTriangles) / static_cast<float>(a.nVertices) : inf;
            const float fRatioB = b.nVertices ? static_cast<float>(b.nTriangles) / static_cast<float>(b.nVertices) : inf;
            const float fDiff = fRatioA - fRatioB;   // NaN when both are infinite
            if (std::fabs(fDiff) > 0.1f)
                return fRatioA > fRatioB;
            if (a.nDelta != b.nDelta)
                return a.nDelta > b.nDelta;
            return a.nTriangles > b.nTriangles;
        }

        bool IsBetterThan(const CBlockOption &a, const CBlockOption &b) const
        {
            return IsBetterThan(RankOf(a), RankOf(b));
        }

        // Candidate of the working option W for triangle t: t's new vertices and
        // every free triangle around t that needs no further vertex.
        bool Appraise(int t, const CBlockOption &w, CBlockOption &c)
        {
            const int *tw = m_tris[t].pnIdx;
            if (m_bRecording)
            {
                for (int i = 0; i < 3; ++i)
                    Record(tw[i]);
            }
            c.Clear();
            for (int i = 0; i < 3; ++i)
            {
                if (!w.UsingVertex(tw[i]))
                    c.AddVertex(tw[i]);
            }
            if (c.VertexCount() > m_nVertexLimit - w.VertexCount())
                return false;
            const int nRoom = m_nTriangleLimit - w.TriangleCount();
            for (int i = 0; i < 3; ++i)
            {
                for (const int *x = VertexTrianglesBegin(tw[i]); x != VertexTrianglesEnd(tw[i]); ++x)
                {
                    if (c.TriangleCount() >= nRoom)
                        break;
                    const STri &tri = m_tris[*x];
                    if (tri.bUsed || w.Contains(*x) || c.Contains(*x))
                        continue;
                    bool bReachable = true;
                    for (int k = 0; k < 3 && bReachable; ++k)
                    {
                        const int v = tri.pnIdx[k];
                        bReachable = v == tw[0] || v == tw[1] || v == tw[2] || w.UsingVertex(v);
                    }
                    if (bReachable)
                        c.AddTriangle(*x, tri);
                }
            }
            return true;
        }

        void AddBestTriangles(CBlockOption &w)
        {
            for (;;)
            {
                CBlockOption *pCandidate = &m_scratchA, *pBest = &m_scratchB;
                pBest->Clear();
                bool bHaveBest = false;
                const std::vector<int> &verts = w.Vertices();
                for (size_t i = 0; i < verts.size(); ++i)
                {
                    const int v = verts[i];
                    if (m_vtx[v].nFree == 0)
                        continue;
                    for (const int *t = VertexTrianglesBegin(v); t != VertexTrianglesEnd(v); ++t)
                    {
                        if (m_tris[*t].bUsed || w.Contains(*t))
                            continue;
                        if (Appraise(*t, w, *pCandidate) && (!bHaveBest || IsBetterThan(*pCandidate, *pBest)))
                        {
                            std::swap(pCandidate, pBest);
                            bHaveBest = true;
                        }
                    }
                }
                if (!bHaveBest)
                    return;
                w.Add(*pBest, m_tris);
                if (w.TriangleCount() == m_nTriangleLimit)
                    return;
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

        // The trial block grown from seed v: taken from the cache while nothing
        // it read has changed, else grown afresh and cached.
        const STrial &Trial(int v)
        {
            if (m_trialOf[v] >= 0)
                return m_trials[m_trialOf[v]];
            m_bRecording = true;
            if (++m_nRecordStamp == 0)
            {
                std::fill(m_recordStamp.begin(), m_recordStamp.end(), 0u);
                m_nRecordStamp = 1;
            }
            m_recorded.clear();
            m_work.Clear();
            m_work.AddVertex(v);
            AddBestTriangles(m_work);
            m_bRecording = false;
            for (int w : m_work.Vertices())
                Record(w);

            int nSlot;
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
            STrial &trial = m_trials[nSlot];
            trial.nSeed = v;
            trial.nGeneration = ++m_nTrialGeneration;
            trial.bFull = m_work.IsFull();
            trial.sRank = RankOf(m_work);
            trial.verts = m_work.Vertices();
            trial.tris = m_work.Triangles();
            trial.edges = m_work.Edges();
            m_trialOf[v] = nSlot;
            for (int w : m_recorded)
                m_readers[w].push_back({ nSlot, trial.nGeneration });
            return trial;
        }

        void Record(int v)
        {
            if (m_recordStamp[v] != m_nRecordStamp)
            {
                m_recordStamp[v] = m_nRecordStamp;
                m_recorded.push_back(v);
            }
        }

        // Drops the cached trials that read vertex v, whose state is changing.
        void Invalidate(int v)
        {
            for (const SReader &r : m_readers[v])
            {
                STrial &trial = m_trials[r.nSlot];
                if (trial.nGeneration != r.nGeneration)
                    continue;   // already dropped
                trial.nGeneration = 0;
                m_trialOf[trial.nSeed] = -1;
                m_freeTrials.push_back(r.nSlot);
            }
            m_readers[v].clear();
        }

        // Makes the best trial of the current Fill the best block.
        void TakeBestTrial()
        {
            if (m_nBestSeed < 0)
                return;
            const STrial &trial = m_trials[m_trialOf[m_nBestSeed]];
            m_best.Assign(trial.verts, trial.tris, trial.edges);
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
                for (const int *t = VertexTrianglesBegin(v); t != VertexTrianglesEnd(v); ++t)
                {
                    if (!m_tris[*t].bUsed)
                        o.AddTriangleCheckDup(*t);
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
                    const SMesh m = m_large.back();
                    bool bSplit = false;
                    for (auto it = m_singles.lower_bound(m.nStart);
                         it != m_singles.end() && *it < m.nStart + m.nCount; ++it)
                    {
                        if (FillFrom(m_pool[*it]))
                        {
                            bSplit = true;
                            break;
                        }
                    }
                    if (bSplit)
                        continue;
                    if (m_nBestSeed < 0)
                    {
                        int nSeed = -1;
                        for (int i = m.nStart; i < m.nStart + m.nCount && nSeed < 0; ++i)
                        {
                            if (m_vtx[m_pool[i]].nFree > 0)
                                nSeed = m_pool[i];
                        }
                        if (nSeed >= 0 && FillFrom(nSeed))
                            continue;
                        if (m_nBestSeed < 0)
                        {
                            m_large.pop_back();
                            continue;
                        }
                    }
                    TakeBestTrial();
                    return -1;
                }

                // Only small meshes left: pack whole ones, largest that fits first.
                int nRoom = m_nVertexLimit - m_best.VertexCount();
                int nSize = nRoom;
                while (nRoom > 2 && nSize >= 3)
                {
                    std::vector<SMesh> &list = m_small[nSize - 3];
                    if (list.empty() ||
                        UnusedTriangles(list.back()) > m_nTriangleLimit - m_best.TriangleCount())
                    {
                        --nSize;   // a mesh whose triangles overflow the block is taken in parts below
                        continue;
                    }
                    AddMesh(m_best, list.back());
                    list.pop_back();
                    nRoom = m_nVertexLimit - m_best.VertexCount();
                    nSize = std::min(nSize, nRoom);
                }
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

        // Writes the block's triangles and marks them used; returns their count.
        int Output(int *pwOut, size_t &nOut)
        {
            for (int t : m_best.Triangles())
            {
                STri &tri = m_tris[t];
                assert(!tri.bUsed);
                for (int c = 0; c < 3; ++c)
                {
                    const int v = tri.pnIdx[c];
                    Invalidate(v);
                    Untrack(v);
                    --m_vtx[v].nFree;
                    Track(v);
                    --m_edges[tri.anEdge[c]].nFree;
                    pwOut[nOut++] = tri.pnIdx[c];
                }
                tri.bUsed = true;
            }
            return m_best.TriangleCount();
        }

        int m_nVertexLimit;
        int m_nTriangleLimit;
        int m_nReachable = 0;
        std::vector<SVtx> m_vtx;
        std::vector<int> m_vtxTris;
        std::vector<STri> m_tris;
        std::vector<SEdg> m_edges;
        std::vector<int> m_pool;
        std::vector<std::vector<SMesh>> m_small;   // list k: meshes of k + 3 vertices
        std::vector<SMesh> m_large;
        std::set<int> m_singles;
        CBlockOption m_work, m_best, m_scratchA, m_scratchB;

        // Trial blocks of large-mesh seeds. A trial reads only the state of the
        // vertices it records (their free counts, their triangles' used flags and
        // the free counts of edges between them), so it stays valid until one of
        // those vertices takes part in an output triangle.
        std::vector<int> m_trialOf;         // per vertex: its cached trial, or -1
        std::vector<STrial> m_trials;
        std::vector<int> m_freeTrials;
        struct SReader
        {
            int nSlot;
            uint32_t nGeneration;
        };
        std::vector<std::vector<SReader>> m_readers;   // per vertex: trials that read it
        uint32_t m_nTrialGeneration = 0;
        bool m_bRecording = false;
        std::vector<uint32_t> m_recordStamp;
        uint32_t m_nRecordStamp = 0;
        std::vector<int> m_recorded;
        int m_nBestSeed = -1;               // seed of the best full trial of this Fill, or -1
        SRank m_sBestRank = {};
    };

    template <class Index>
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

    template <class Index>
    bool GeometrySort(void *pVertexData, Index *pwIndices, int nStride, int nVertices, int nTriangles,
                      int nVertexLimit, int nTriangleLimit, uint32_t dwFlags)
    {
        const bool bSort     = (dwFlags & 1u) != 0;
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
            const int nTLimit = static_cast<int>(std::min<int64_t>(nTriangleLimit, static_cast<int64_t>(nTriangles) + 1));
            const std::vector<int> corners(pwIndices, pwIndices + 3 * static_cast<size_t>(nTriangles));
            std::vector<int> sorted(corners.size());
            {
                CSorter sorter(corners.data(), nVertices, nTriangles, nVLimit, nTLimit);
                sorter.Sort(sorted.data());
            }
            std::transform(sorted.begin(), sorted.end(), pwIndices, [](int v) { return static_cast<Index>(v); });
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
