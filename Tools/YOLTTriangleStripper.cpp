// Triangle stripper: greedy strip growth with undoable trials and randomised improvement passes.
#include "YOLTTriangleStripper.h"
#include "YOLTTriangleStripperDetail.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace
{
    template<class Index>
    bool IsDegenerate(const Index *w)
    {
        return w[0] == w[1] || w[1] == w[2] || w[2] == w[0];
    }

    // Side of w that runs from a to b, or -1.
    template<class Index>
    int FindSide(const Index *w, int64_t a, int64_t b)
    {
        for (int s = 0; s < 3; ++s)
        {
            if (w[s] == a && w[(s + 1) % 3] == b)
                return s;
        }
        return -1;
    }

    bool Paired(const std::vector<int> &nbr, size_t i, int k)
    {
        return nbr[3 * i] == k || nbr[3 * i + 1] == k || nbr[3 * i + 2] == k;
    }

    template<class Index>
    std::vector<int> BuildAdjacency(const Index *pwIndices, uint32_t nTriangles)
    {
        // Sides of the non-degenerate triangles grouped by their start vertex and, within a group, by their end
        // vertex, in triangle order: the sides from a to b form one run.
        struct SSide
        {
            uint32_t nEnd;
            int nSide; // 3 * triangle + side
            bool operator<(const SSide &o) const { return nEnd != o.nEnd ? nEnd < o.nEnd : nSide < o.nSide; }
        };
        const size_t nSides = 3 * static_cast<size_t>(nTriangles);
        size_t nVertices = 0;
        for (size_t i = 0; i < nSides; ++i)
            nVertices = std::max(nVertices, static_cast<size_t>(pwIndices[i]) + 1);
        std::vector<size_t> first(nVertices + 1, 0);
        for (size_t i = 0; i < nTriangles; ++i)
        {
            const Index *wi = pwIndices + 3 * i;
            if (!IsDegenerate(wi))
                for (int e = 0; e < 3; ++e)
                    ++first[static_cast<size_t>(wi[e]) + 1];
        }
        for (size_t v = 0; v < nVertices; ++v)
            first[v + 1] += first[v];
        std::vector<SSide> sides(first[nVertices]);
        {
            std::vector<size_t> fill(first.begin(), first.end() - 1);
            for (size_t i = 0; i < nTriangles; ++i)
            {
                const Index *wi = pwIndices + 3 * i;
                if (!IsDegenerate(wi))
                    for (int e = 0; e < 3; ++e)
                        sides[fill[wi[e]]++] = {static_cast<uint32_t>(wi[(e + 1) % 3]), static_cast<int>(3 * i + e)};
            }
        }
        for (size_t v = 0; v < nVertices; ++v)
            std::sort(sides.begin() + static_cast<std::ptrdiff_t>(first[v]),
                      sides.begin() + static_cast<std::ptrdiff_t>(first[v + 1]));
        // Per run, the entries before it that are paired already (kept at the run's first entry).
        std::vector<uint32_t> skip(sides.size(), 0);

        // Each side of triangle i pairs with the first side of an earlier triangle that runs the other way, is
        // still unpaired, and belongs to a triangle not paired with i yet.
        std::vector<int> nbr(nSides, -1);
        for (size_t i = 0; i < nTriangles; ++i)
        {
            const Index *wi = pwIndices + 3 * i;
            if (IsDegenerate(wi))
                continue;
            for (int e = 0; e < 3; ++e)
            {
                const size_t a = wi[(e + 1) % 3];
                const uint32_t b = wi[e];
                const size_t nGroupEnd = first[a + 1];
                const auto run = std::lower_bound(sides.begin() + static_cast<std::ptrdiff_t>(first[a]),
                                                  sides.begin() + static_cast<std::ptrdiff_t>(nGroupEnd), SSide{b, -1});
                const size_t nRun = static_cast<size_t>(run - sides.begin());
                if (nRun == nGroupEnd || run->nEnd != b)
                    continue;
                size_t j = nRun + skip[nRun];
                while (j < nGroupEnd && sides[j].nEnd == b && nbr[static_cast<size_t>(sides[j].nSide)] >= 0)
                    ++j;
                skip[nRun] = static_cast<uint32_t>(j - nRun);
                for (; j < nGroupEnd && sides[j].nEnd == b; ++j)
                {
                    const int k = sides[j].nSide / 3, ek = sides[j].nSide % 3;
                    if (static_cast<size_t>(k) >= i)
                        break; // later triangles are not met yet
                    if (nbr[3 * static_cast<size_t>(k) + ek] < 0 && !Paired(nbr, i, k))
                    {
                        nbr[3 * i + e] = k;
                        nbr[3 * static_cast<size_t>(k) + ek] = static_cast<int>(i);
                        break;
                    }
                }
            }
        }
        return nbr;
    }
}

namespace YOLTTriStripDetail
{
    std::vector<int> BuildAdjacencyScan(const uint16_t *pwIndices, uint32_t nTriangles)
    {
        std::vector<int> nbr(3 * static_cast<size_t>(nTriangles), -1);
        for (size_t i = 0; i < nTriangles; ++i)
        {
            const uint16_t *wi = pwIndices + 3 * i;
            if (IsDegenerate(wi))
                continue;
            for (size_t k = 0; k < i; ++k)
            {
                if (nbr[3 * i] >= 0 && nbr[3 * i + 1] >= 0 && nbr[3 * i + 2] >= 0)
                    break;
                const uint16_t *wk = pwIndices + 3 * k;
                if (IsDegenerate(wk))
                    continue;
                for (int e = 0; e < 3; ++e)
                {
                    if (nbr[3 * i + e] >= 0)
                        continue;
                    const int ek = FindSide(wk, wi[(e + 1) % 3], wi[e]);
                    if (ek >= 0 && nbr[3 * k + ek] < 0 && !Paired(nbr, i, static_cast<int>(k)))
                    {
                        nbr[3 * i + e] = static_cast<int>(k);
                        nbr[3 * k + ek] = static_cast<int>(i);
                    }
                }
            }
        }
        return nbr;
    }

    std::vector<int> BuildAdjacencyHashed(const uint16_t *pwIndices, uint32_t nTriangles)
    {
        return BuildAdjacency(pwIndices, nTriangles);
    }
}

namespace
{
    // The generator of the improvement passes: the additive feedback generator
    // r[i] = r[i - 31] + r[i - 3] that the GNU C library's rand() uses, kept
    // private so that stripping leaves the process-wide sequence alone.
    class CRandom
    {
    public:
        explicit CRandom(uint32_t nSeed)
        {
            int32_t r = nSeed == 0 ? 1 : static_cast<int32_t>(nSeed);
            m_anState[0] = static_cast<uint32_t>(r);
            for (int i = 1; i < 31; ++i)
            {
                // 16807 * r mod (2^31 - 1) without overflow (Schrage).
                const int32_t hi = r / 127773, lo = r % 127773;
                r = 16807 * lo - 2836 * hi;
                if (r < 0)
                    r += 2147483647;
                m_anState[i] = static_cast<uint32_t>(r);
            }
            for (int i = 31; i < 34; ++i)
                m_anState[i] = m_anState[i - 31];
            for (int i = 0; i < 310; ++i)
                Step();
        }
        uint32_t Next() { return Step() >> 1; }

    private:
        // Computes r[i] for the next i; the ring holds r[i - 34] to r[i - 1].
        uint32_t Step()
        {
            const uint32_t v = m_anState[(m_nIndex - 31) % 34] + m_anState[(m_nIndex - 3) % 34];
            m_anState[m_nIndex % 34] = v;
            ++m_nIndex;
            return v;
        }

        uint32_t m_anState[34] = {};
        uint64_t m_nIndex = 34;
    };

    // Hot per-triangle state, 32 bytes; the corners live apart.
    struct CTri
    {
        int nPrev = -1, nNext = -1;
        int nSavedPrev = -1, nSavedNext = -1;
        int anNbr[3] = {-1, -1, -1};
        bool bParity = true; // may head a strip (even position)
        bool bSavedParity = true;
        bool bInGrowth = false;

        int EdgeFromAdjTri(int t) const
        {
            for (int e = 0; e < 3; ++e)
            {
                if (anNbr[e] == t)
                    return e;
            }
            return -1;
        }
        void Cement()
        {
            nSavedPrev = nPrev;
            nSavedNext = nNext;
            bSavedParity = bParity;
        }
        void Undo()
        {
            nPrev = nSavedPrev;
            nNext = nSavedNext;
            bParity = bSavedParity;
        }
        int NeighbourCount() const { return (anNbr[0] >= 0) + (anNbr[1] >= 0) + (anNbr[2] >= 0); }
    };

    // Working numbers for the triangles, chosen so that neighbours lie close in
    // memory: list order, or breadth first over the adjacency (from each unvisited
    // triangle in list order) when that keeps neighbours closer, as for a shuffled
    // list. The stripper renumbers along the strips as it finds them. Strips
    // depend on list order only, which it keeps through this map, never on the
    // working numbers.
    struct SRenumbering
    {
        std::vector<int> toWork; // list position -> working number
        std::vector<int> toList; // working number -> list position

        explicit SRenumbering(const std::vector<int> &adjacency)
            : toWork(adjacency.size() / 3, -1), toList(adjacency.size() / 3)
        {
            const int n = static_cast<int>(toList.size());
            int nNext = 0;
            for (int root = 0; root < n; ++root)
            {
                if (toWork[root] >= 0)
                    continue;
                int nHead = nNext;
                toWork[root] = nNext;
                toList[nNext++] = root;
                while (nHead < nNext)
                {
                    const int t = toList[nHead++];
                    for (int e = 0; e < 3; ++e)
                    {
                        const int x = adjacency[3 * static_cast<size_t>(t) + e];
                        if (x >= 0 && toWork[x] < 0)
                        {
                            toWork[x] = nNext;
                            toList[nNext++] = x;
                        }
                    }
                }
            }
            if (Spread(adjacency, toWork) >= Spread(adjacency, {}))
            {
                for (int t = 0; t < n; ++t)
                    toWork[t] = toList[t] = t;
            }
        }

        // Sum over neighbour pairs of the bit length of their distance in memory
        // under the given numbering (none: list order).
        static uint64_t Spread(const std::vector<int> &adjacency, const std::vector<int> &numbers)
        {
            uint64_t nSum = 0;
            const auto number = [&](int t) { return numbers.empty() ? t : numbers[t]; };
            for (size_t i = 0; i < adjacency.size(); ++i)
            {
                const int x = adjacency[i];
                if (x < 0)
                    continue;
                uint32_t d = static_cast<uint32_t>(std::abs(number(static_cast<int>(i / 3)) - number(x)));
                while (d)
                {
                    ++nSum;
                    d >>= 1;
                }
            }
            return nSum;
        }
    };

    // Bounds that keep the work per growth constant: a growth is given up once it
    // would need more than kMaxExcess lone triangles or strip ends to pay off, or
    // once it has taken (or would walk back over) kMaxGrowthSteps triangles; a
    // seed's improvement stops after kMaxPasses passes. Growths that long or that
    // far behind rarely pay off, and without the bounds each one walks whole strips.
    const int kMaxExcess = 4;
    const size_t kMaxGrowthSteps = 256;
    const int kMaxPasses = 16;
    const size_t kPrefetchDistance = 8;
    // Improvement passes over more triangles than fit in the caches take their random starts window by window
    // of kOrderWindow working numbers (neighbouring triangles of a strip, and the strips beside them), so that a
    // pass works on a few windows' records at a time; smaller meshes keep one random order over all triangles.
    const size_t kWholeOrderTriangles = 65536;
    const size_t kOrderWindow = 8192;

    class CStrip
    {
    public:
        CStrip(const std::vector<int> &adjacency, const SRenumbering &order)
            : m_order(order), m_tris(order.toList.size()), m_memos{std::vector<SEndMemo>(order.toList.size()),
                                                                   std::vector<SEndMemo>(order.toList.size())},
              m_generations{std::vector<uint32_t>(order.toList.size(), 1),
                            std::vector<uint32_t>(order.toList.size(), 1)},
              m_nStrips(static_cast<int64_t>(order.toList.size()))
        {
            m_scratch.reserve(m_tris.size());
            for (size_t t = 0; t < m_tris.size(); ++t)
            {
                const size_t l = static_cast<size_t>(order.toList[t]);
                for (int e = 0; e < 3; ++e)
                {
                    const int x = adjacency[3 * l + e];
                    m_tris[t].anNbr[e] = x >= 0 ? order.toWork[x] : -1;
                }
            }
        }

        void StripFromEdges()
        {
            const int n = static_cast<int>(m_tris.size());
            std::vector<int> walked(3 * m_tris.size(), -1);
            for (int l0 = 0; l0 < n; ++l0)
            {
                const int t0 = m_order.toWork[l0];
                if (m_tris[t0].NeighbourCount() != 1)
                    continue;
                int t = t0;
                int a = m_tris[t0].anNbr[0] >= 0 ? 0 : m_tris[t0].anNbr[1] >= 0 ? 1 : 2;
                // The walk depends on the adjacency alone, so a repeated step is a cycle.
                while (walked[3 * t + a] != t0)
                {
                    walked[3 * t + a] = t0;
                    while (StripGrow(t, a, -1))
                    {
                    }
                    const int x = m_tris[t].anNbr[a];
                    if (x < 0)
                        break;
                    const int y = m_tris[x].anNbr[(m_tris[x].EdgeFromAdjTri(t) + 1) % 3];
                    if (y < 0)
                        break;
                    a = (m_tris[y].EdgeFromAdjTri(x) + 2) % 3;
                    t = y;
                }
            }
            if (m_bRelinked)
                RenumberAlongStrips();
        }

        void StripImprove(uint32_t nSeed)
        {
            CRandom random(nSeed);
            const size_t n = m_tris.size();
            const size_t nWindow = n > kWholeOrderTriangles ? kOrderWindow : std::max<size_t>(1, n);
            std::vector<std::pair<uint32_t, int>> order(n), sorted;
            std::vector<size_t> windowStart(n / nWindow + 2);
            int nEmptyPasses = 0;
            for (int nPass = 0; nEmptyPasses < 2 && nPass < kMaxPasses; ++nPass)
            {
                if (m_bRelinked)
                    RenumberAlongStrips();
                // A random key per triangle, drawn in list order; starts go window by window of working numbers,
                // each window in key order, ties in list order.
                std::fill(windowStart.begin(), windowStart.end(), 0);
                for (size_t t = 0; t < n; ++t)
                    ++windowStart[static_cast<size_t>(m_order.toWork[t]) / nWindow + 1];
                for (size_t b = 1; b < windowStart.size(); ++b)
                    windowStart[b] += windowStart[b - 1];
                std::vector<size_t> fill(windowStart.begin(), windowStart.end() - 1);
                for (size_t t = 0; t < n; ++t)
                {
                    const uint32_t r1 = random.Next();
                    const int w = m_order.toWork[t];
                    order[fill[static_cast<size_t>(w) / nWindow]++] = {r1 * random.Next(), w};
                }
                for (size_t b = 0; b + 1 < windowStart.size(); ++b)
                    SortByKey(order.data() + windowStart[b], order.data() + windowStart[b + 1], sorted);
                const int nLimit = nPass % 2 == 0 ? 0 : -1;
                bool bFound = false;
                for (size_t i = 0; i < order.size(); ++i)
                {
                    // The order is random: fetch the records of coming starts early.
                    if (i + 2 * kPrefetchDistance < order.size())
                        Prefetch(order[i + 2 * kPrefetchDistance].second);
                    if (i + kPrefetchDistance < order.size())
                        PrefetchNeighbours(order[i + kPrefetchDistance].second);
                    if (i + kPrefetchDistance / 2 < order.size())
                        PrefetchReach(order[i + kPrefetchDistance / 2].second);
                    for (int e = 0; e < 3; ++e)
                        bFound |= StripGrow(order[i].second, e, nLimit);
                }
                nEmptyPasses = bFound ? 0 : nEmptyPasses + 1;
            }
        }

        // Gives the triangles new working numbers, strip after strip and along
        // each strip, so that walks along a strip go through memory in order.
        void RenumberAlongStrips()
        {
            m_bRelinked = false;
            const int n = static_cast<int>(m_tris.size());
            std::vector<int> &toNew = m_renumbering.toNew, &toOld = m_renumbering.toOld;
            toNew.assign(m_tris.size(), -1);
            toOld.clear();
            toOld.reserve(m_tris.size());
            for (int h = 0; h < n; ++h)
            {
                if (m_tris[h].nPrev >= 0)
                    continue;
                for (int u = h; u >= 0 && toNew[u] < 0; u = m_tris[u].nNext)
                {
                    toNew[u] = static_cast<int>(toOld.size());
                    toOld.push_back(u);
                }
            }
            for (int t = 0; t < n; ++t) // only for a chain without a head, which cannot occur
            {
                if (toNew[t] < 0)
                {
                    toNew[t] = static_cast<int>(toOld.size());
                    toOld.push_back(t);
                }
            }
            const auto renumbered = [&](int t) { return t < 0 ? t : toNew[t]; };
            std::vector<CTri> &tris = m_renumbering.tris;
            tris.resize(m_tris.size());
            for (size_t i = 0; i < tris.size(); ++i)
            {
                CTri &T = tris[i];
                T = m_tris[toOld[i]];
                T.nPrev = renumbered(T.nPrev);
                T.nNext = renumbered(T.nNext);
                T.nSavedPrev = renumbered(T.nSavedPrev);
                T.nSavedNext = renumbered(T.nSavedNext);
                for (int &x : T.anNbr)
                    x = renumbered(x);
            }
            m_tris.swap(tris);
            std::vector<SEndMemo> &memos = m_renumbering.memos;
            std::vector<uint32_t> &generations = m_renumbering.generations;
            for (int k = 0; k < 2; ++k)
            {
                memos.resize(m_tris.size());
                generations.resize(m_tris.size());
                for (size_t i = 0; i < memos.size(); ++i)
                {
                    memos[i] = m_memos[k][toOld[i]];
                    memos[i].nEnd = renumbered(memos[i].nEnd);
                    generations[i] = m_generations[k][toOld[i]];
                }
                m_memos[k].swap(memos);
                m_generations[k].swap(generations);
            }
            m_lastGrown = {renumbered(m_lastGrown.nStart), renumbered(m_lastGrown.nTail),
                           renumbered(m_lastGrown.nBeforeTail)};
            for (size_t i = 0; i < toOld.size(); ++i)
                toOld[i] = m_order.toList[toOld[i]];
            m_order.toList.swap(toOld);
            for (int &w : m_order.toWork)
                w = toNew[w];
        }

        // Sorts (key, triangle) pairs by key, keeping the order of equal keys: a
        // radix sort, three passes of 11 bits.
        static void SortByKey(std::pair<uint32_t, int> *pBegin, std::pair<uint32_t, int> *pEnd,
                              std::vector<std::pair<uint32_t, int>> &scratch)
        {
            const size_t n = static_cast<size_t>(pEnd - pBegin);
            scratch.resize(std::max(scratch.size(), n));
            std::pair<uint32_t, int> *pFrom = pBegin, *pTo = scratch.data();
            for (int nShift = 0; nShift < 32; nShift += 11)
            {
                size_t counts[2049] = {};
                for (size_t i = 0; i < n; ++i)
                    ++counts[((pFrom[i].first >> nShift) & 2047) + 1];
                for (size_t d = 1; d < 2049; ++d)
                    counts[d] += counts[d - 1];
                for (size_t i = 0; i < n; ++i)
                    pTo[counts[(pFrom[i].first >> nShift) & 2047]++] = pFrom[i];
                std::swap(pFrom, pTo);
            }
            std::copy(pFrom, pFrom + n, pBegin); // three passes end in the scratch
        }

        // Fetches the records a start reads first: its own, then (once those
        // have arrived) its neighbours'.
        void Prefetch(int t) const
        {
            __builtin_prefetch(&m_tris[t]);
            __builtin_prefetch(&m_memos[0][t]);
            __builtin_prefetch(&m_memos[1][t]);
        }
        void PrefetchNeighbours(int t) const
        {
            const CTri &T = m_tris[t];
            for (int e = 0; e < 3; ++e)
            {
                if (T.anNbr[e] >= 0)
                    Prefetch(T.anNbr[e]);
            }
        }

        // Once a start's neighbours have arrived: the triangles one step further, where its growths go next,
        // and the generations its remembered strip ends are checked against.
        void PrefetchReach(int t) const
        {
            const CTri &T = m_tris[t];
            for (int k = 0; k < 2; ++k)
            {
                if (m_memos[k][t].nEnd >= 0)
                    __builtin_prefetch(&m_generations[k][m_memos[k][t].nEnd]);
            }
            for (int e = 0; e < 3; ++e)
            {
                const int x = T.anNbr[e];
                if (x < 0)
                    continue;
                const CTri &X = m_tris[x];
                for (int f = 0; f < 3; ++f)
                {
                    if (X.anNbr[f] >= 0 && X.anNbr[f] != t)
                        __builtin_prefetch(&m_tris[X.anNbr[f]]);
                }
            }
        }

        uint32_t StripCount() const { return static_cast<uint32_t>(m_nStrips); }

        // Writes the strips, heads in list order.
        template<class Index>
        void Output(const Index *pwIndices, std::vector<uint32_t> &indices, std::vector<uint32_t> &lengths) const
        {
            indices.clear();
            lengths.clear();
            const auto corners = [&](int t) { return pwIndices + 3 * static_cast<size_t>(m_order.toList[t]); };
            for (size_t l = 0; l < m_tris.size(); ++l)
            {
                const int h = m_order.toWork[l];
                const CTri &head = m_tris[h];
                if (head.nPrev >= 0)
                    continue;
                if (head.nNext < 0)
                {
                    indices.insert(indices.end(), corners(h), corners(h) + 3);
                    lengths.push_back(1);
                    continue;
                }
                static const int anStart[3][2] = {{2, 0}, {0, 1}, {1, 2}};
                const int e = head.EdgeFromAdjTri(head.nNext);
                assert(e >= 0);
                indices.push_back(corners(h)[anStart[e][0]]);
                indices.push_back(corners(h)[anStart[e][1]]);
                uint32_t nLength = 0;
                for (int s = h; s >= 0; s = m_tris[s].nNext)
                {
                    const uint32_t l1 = indices[indices.size() - 2], l2 = indices.back();
                    const Index *pw = corners(s);
                    const int c = pw[0] != l1 && pw[0] != l2 ? 0 : pw[1] != l1 && pw[1] != l2 ? 1 : 2;
                    assert(pw[c] != l1 && pw[c] != l2);
                    indices.push_back(pw[c]);
                    ++nLength;
                }
                lengths.push_back(nLength);
            }
            assert(lengths.size() == static_cast<size_t>(m_nStrips));
        }

    private:
        // What a walk along a committed strip found, per triangle and direction
        // (0: towards the tail over next links, 1: towards the head over previous
        // ones): the strip's end and the number of triangles between, or (bFar) a
        // stretch of the walk that found no end: its last triangle and the
        // distance to it. A memo holds while the generation of the triangle it
        // names is unchanged: a commit raises the generations of every triangle
        // it relinks and of the triangles their memos name, and the triangles
        // walked over together name the same one, so a commit drops only what
        // crosses the places it changed.
        struct SEndMemo
        {
            int nEnd = -1;
            int nDistance = 0;
            uint32_t nGeneration = 0;
            bool bFar = false;
        };

        bool Holds(const SEndMemo &memo, int k) const
        {
            return memo.nEnd >= 0 && m_generations[k][memo.nEnd] == memo.nGeneration;
        }

        bool HoldsEnd(int t, int k) const
        {
            const SEndMemo &memo = m_memos[k][t];
            return !memo.bFar && Holds(memo, k);
        }

        int Step(int t, int k) const { return k == 0 ? m_tris[t].nSavedNext : m_tris[t].nSavedPrev; }

        void Relinked(int t)
        {
            for (int k = 0; k < 2; ++k)
            {
                ++m_generations[k][t];
                if (m_memos[k][t].nEnd >= 0)
                    ++m_generations[k][m_memos[k][t].nEnd];
            }
        }

        // The end of t's committed strip in direction k, found by walking at most
        // nLimit triangles; a remembered end met on the way counts at once, a
        // remembered stretch without one counts its length. Null when the walk
        // gives up.
        const SEndMemo *FindEnd(int t, int k, int nLimit)
        {
            std::vector<SEndMemo> &memos = m_memos[k];
            std::vector<uint32_t> &generations = m_generations[k];
            if (HoldsEnd(t, k))
                return &memos[t];
            m_walk.clear(); // triangles walked, and the first triangle of every stretch jumped (negated - 1)
            int nSteps = 0, u = t;
            bool bFound = false;
            SEndMemo end;
            for (;;)
            {
                const SEndMemo &memo = memos[u];
                if (Holds(memo, k) && !memo.bFar)
                {
                    end = memo; // remembered end: distance of u
                    bFound = true;
                    break;
                }
                if (Holds(memo, k))
                {
                    if (nSteps + memo.nDistance + 1 > nLimit)
                        break;
                    nSteps += memo.nDistance + 1;
                    m_walk.push_back(-u - 1);
                    u = memo.nEnd;
                }
                else
                {
                    if (nSteps == nLimit)
                        break;
                    ++nSteps;
                    m_walk.push_back(u);
                }
                const int v = Step(u, k);
                if (v < 0)
                {
                    end = {u, -1, generations[u], false}; // u ends the strip
                    bFound = true;
                    break;
                }
                u = v;
            }
            if (!bFound)
            {
                // Remember each walked stretch as far, naming its last triangle.
                for (size_t i = m_walk.size(); i > 0;)
                {
                    if (m_walk[i - 1] < 0)
                    {
                        --i;
                        continue;
                    }
                    const int nLast = m_walk[i - 1];
                    for (int nDistance = 0; i > 0 && m_walk[i - 1] >= 0; ++nDistance)
                    {
                        --i;
                        memos[m_walk[i]] = {nLast, nDistance, generations[nLast], true};
                    }
                }
                return nullptr;
            }
            // Every triangle on the way learns the end; jumped stretches are walked
            // again, and dropped as a whole first.
            m_path.clear();
            for (int w : m_walk)
            {
                if (w >= 0)
                {
                    m_path.push_back(w);
                    continue;
                }
                int x = -w - 1;
                const int nLast = memos[x].nEnd;
                ++generations[nLast];
                for (;; x = Step(x, k))
                {
                    m_path.push_back(x);
                    if (x == nLast)
                        break;
                }
            }
            int nDistance = end.nDistance; // -1 when the end itself is the last on the path
            end.nGeneration = generations[end.nEnd];
            for (size_t i = m_path.size(); i-- > 0;)
            {
                end.nDistance = ++nDistance;
                memos[m_path[i]] = end;
            }
            return &memos[t];
        }

        // Cuts n from its next triangle when it cannot head a strip.
        int OrphanTri(int n)
        {
            CTri &N = m_tris[n];
            if (N.bParity || N.nNext < 0)
                return 0;
            m_tris[N.nNext].nPrev = -1;
            N.nNext = -1;
            return 1;
        }

        // Takes t out of its strip; returns the change in the strip count.
        int TakeOut(int t)
        {
            CTri &T = m_tris[t];
            const int n = T.nNext, p = T.nPrev;
            if (n >= 0 && p >= 0)
            {
                m_tris[p].nNext = -1;
                m_tris[n].nPrev = -1;
                T.nPrev = T.nNext = -1;
                return 1 + OrphanTri(n);
            }
            if (n >= 0)
            {
                m_tris[n].nPrev = -1;
                T.nNext = -1;
                return OrphanTri(n);
            }
            if (p >= 0)
            {
                m_tris[p].nNext = -1;
                T.nPrev = -1;
                return 0;
            }
            return -1;
        }

        template<class Op>
        void WalkGrowth(Op op)
        {
            for (int s : m_scratch)
            {
                CTri &S = m_tris[s];
                const int sn = S.nSavedNext;
                if (sn >= 0 && !m_tris[sn].bInGrowth)
                {
                    const int snn = m_tris[sn].nSavedNext;
                    if (snn >= 0 && !m_tris[snn].bInGrowth)
                        op(m_tris[snn]);
                    op(m_tris[sn]);
                }
                const int sp = S.nSavedPrev;
                if (sp >= 0 && !m_tris[sp].bInGrowth)
                    op(m_tris[sp]);
                S.bInGrowth = false;
                op(S);
            }
        }

        // True when a growth reaching t across side a with parity d would walk the
        // rest of t's strip in its own order (same sides, same parities): every
        // step then keeps the change at or above its value after t, so it cannot
        // stop before the strip's tail, and the strip's links stay as they are.
        bool FollowsOwnStrip(int t, int a, bool d, int c, int nLimit) const
        {
            const CTri &T = m_tris[t];
            return T.nNext >= 0 && T.anNbr[a] == T.nNext && T.bParity == d && c + (T.nPrev >= 0 ? 1 : 0) > nLimit;
        }

        // The tail of t's strip (at least one triangle after t) and the triangle
        // before it; false when a walk of kMaxGrowthSteps triangles, jumping over
        // remembered stretches, neither reaches it nor meets a remembered tail.
        // bCommitted: the growth has changed nothing yet.
        bool FindTail(int t, bool bCommitted, int &last, int &beforeLast)
        {
            if (bCommitted && t == m_lastGrown.nStart)
            {
                last = m_lastGrown.nTail;
                beforeLast = m_lastGrown.nBeforeTail;
                return true;
            }
            const SEndMemo *tail = FindEnd(t, 0, static_cast<int>(kMaxGrowthSteps));
            if (!tail)
                return false;
            if (bCommitted || TailIsIntact(t, *tail))
            {
                last = tail->nEnd;
                beforeLast = m_tris[last].nSavedPrev;
                return true;
            }
            last = m_tris[t].nNext;
            beforeLast = t;
            for (size_t n = 0; m_tris[last].nNext >= 0; ++n)
            {
                if (n == kMaxGrowthSteps)
                    return false;
                beforeLast = last;
                last = m_tris[last].nNext;
                assert(!m_tris[last].bInGrowth);
            }
            return true;
        }

        // True when pred holds for a triangle this growth may have relinked: one
        // taken, or a neighbour in the strips it was taken from (the triangles
        // WalkGrowth cements or restores).
        template<class Pred>
        bool MayHaveRelinked(Pred pred) const
        {
            for (int s : m_scratch)
            {
                const CTri &S = m_tris[s];
                if (pred(s) || pred(S.nSavedPrev) || pred(S.nSavedNext) ||
                    (S.nSavedNext >= 0 && pred(m_tris[S.nSavedNext].nSavedNext)))
                    return true;
            }
            return false;
        }

        // True when no triangle this growth may have relinked lies after t in
        // its committed strip, so that the committed tail is the current one.
        bool TailIsIntact(int t, const SEndMemo &tail) const
        {
            const auto onPath = [&](int y)
            {
                if (y < 0 || y == t)
                    return false;
                const SEndMemo &memo = m_memos[0][y];
                return y == tail.nEnd || (memo.nEnd == tail.nEnd && memo.nDistance < tail.nDistance && HoldsEnd(y, 0));
            };
            return !MayHaveRelinked(onPath);
        }

        // Number of triangles before t in its committed strip, or nLimit when
        // there are at least that many.
        int CommittedHeadDistance(int t, int nLimit)
        {
            const SEndMemo *head = FindEnd(t, 1, nLimit);
            return head ? std::min(head->nDistance, nLimit) : nLimit;
        }

        // True when a growth reaching t from p, leaving t across side a, would walk
        // back through t's strip to its head: p was t's next triangle and has cut
        // it off, and side a faces t's previous triangle. Every further step then
        // takes a triangle whose next triangle the growth has just cut, at no
        // change, and leaves it towards its previous one, until the head.
        bool ReversesOwnStrip(int t, int p, int a) const
        {
            const CTri &T = m_tris[t];
            return p >= 0 && T.nNext < 0 && T.nSavedNext == p && T.nPrev >= 0 && T.nPrev == T.nSavedPrev &&
                   T.anNbr[a] == T.nPrev;
        }

        // Triangles taken so far, counting those of reversed runs.
        size_t Taken() const { return m_scratch.size() + m_nRunInterior; }

        // True when the committed strip before t is untouched by this growth, so
        // that a reversed run through it can be taken without walking it.
        bool RunIsIntact(int t, int nHead, int nDistance) const
        {
            for (const SRun &run : m_runs)
            {
                if (run.nHead == nHead)
                    return false;
            }
            const auto inRun = [&](int y) {
                return y >= 0 && y != t && HoldsEnd(y, 1) && m_memos[1][y].nEnd == nHead &&
                       m_memos[1][y].nDistance <= nDistance;
            };
            return !MayHaveRelinked(inRun);
        }

        // True for a triangle inside a reversed run of this growth.
        bool InRun(int x) const
        {
            for (const SRun &run : m_runs)
            {
                const SEndMemo &memo = m_memos[1][x];
                if (memo.nEnd == run.nHead && memo.nDistance < run.nDistance && HoldsEnd(x, 1))
                    return true;
            }
            return false;
        }

        // Links the triangles inside each reversed run in growth order, parities
        // alternating, before the growth is cemented; lists them in m_runTris.
        void LinkRuns()
        {
            m_runTris.clear();
            for (const SRun &run : m_runs)
            {
                int prev = run.nFirst;
                bool d = !m_tris[run.nFirst].bParity;
                for (int u = m_tris[run.nFirst].nSavedPrev; u != run.nHead; u = m_tris[u].nSavedPrev)
                {
                    CTri &U = m_tris[u];
                    m_tris[prev].nNext = u;
                    U.nPrev = prev;
                    U.bParity = d;
                    d = !d;
                    prev = u;
                    m_runTris.push_back(u);
                }
                m_tris[prev].nNext = run.nHead;
                assert(m_tris[run.nHead].nPrev == prev);
            }
        }

        // Grows a strip from t out across side a, rearranging the strips it
        // crosses; keeps the result when the strip count changes by at most nLimit.
        bool StripGrow(int t, int a, int nLimit)
        {
            const int nStart = t;
            int c = 1, p = -1;
            bool d = true, bCommit = true;
            m_scratch.clear();
            m_runs.clear();
            m_nRunInterior = 0;
            int nRun = 0;
            // c is the change of the strip count so far (the new strip counts one); each step takes
            // one triangle, a reversed run or the rest of t's own strip into the new strip.
            while (c > nLimit)
            {
                if (nRun >= 2)
                {
                    // Reversed run: take t, then its head at once; the triangles
                    // between are linked only if the growth is kept.
                    const int nHead = m_memos[1][t].nEnd;
                    const int h1 = m_tris[nHead].nSavedNext;
                    c += TakeOut(t);
                    CTri &T = m_tris[t];
                    m_tris[p].nNext = t;
                    T.nPrev = p;
                    T.bInGrowth = true;
                    T.bParity = d;
                    m_scratch.push_back(t);
                    m_runs.push_back({t, nHead, nRun});
                    m_nRunInterior += static_cast<size_t>(nRun - 1);
                    const bool dHead = (nRun % 2 == 0) == d;
                    CTri &H = m_tris[nHead];
                    assert(H.nPrev < 0 && H.nNext == h1);
                    --c; // the head is left alone
                    H.nPrev = h1;
                    H.nNext = -1;
                    H.bInGrowth = true;
                    H.bParity = dHead;
                    m_scratch.push_back(nHead);
                    const int e = H.EdgeFromAdjTri(h1);
                    a = !dHead ? (e + 2) % 3 : (e + 1) % 3;
                    d = dHead;
                    t = nHead;
                    nRun = 0;
                }
                else if (FollowsOwnStrip(t, a, d, c, nLimit))
                {
                    // The growth would move the rest of t's strip over unchanged
                    // and could not stop inside it: take it whole, ending at its tail.
                    CTri &T = m_tris[t];
                    int last, beforeLast;
                    if (!FindTail(t, p < 0, last, beforeLast))
                    {
                        bCommit = false; // too long to follow
                        break;
                    }
                    if (T.nPrev >= 0)
                    {
                        m_tris[T.nPrev].nNext = -1;
                        T.nPrev = -1;
                        ++c;
                    }
                    --c;
                    if (p >= 0)
                    {
                        m_tris[p].nNext = t;
                        T.nPrev = p;
                    }
                    T.bInGrowth = true;
                    m_scratch.push_back(t);
                    m_tris[last].bInGrowth = true;
                    m_scratch.push_back(last);
                    const int e = m_tris[last].EdgeFromAdjTri(beforeLast);
                    a = m_tris[beforeLast].bParity ? (e + 2) % 3 : (e + 1) % 3;
                    d = !m_tris[beforeLast].bParity;
                    assert(m_tris[last].bParity == d);
                    t = last;
                }
                else
                {
                    // One triangle: out of its strip, linked after p with the next parity.
                    c += TakeOut(t);
                    CTri &T = m_tris[t];
                    if (p >= 0)
                    {
                        m_tris[p].nNext = t;
                        T.nPrev = p;
                    }
                    T.bInGrowth = true;
                    T.bParity = d;
                    m_scratch.push_back(t);
                }
                // Stop when the growth no longer pays, or at a side with no free neighbour.
                CTri &T = m_tris[t];
                const int x = T.anNbr[a];
                if (c > nLimit + kMaxExcess || Taken() >= kMaxGrowthSteps)
                {
                    bCommit = false; // not worth following further
                    break;
                }
                if (x < 0 || m_tris[x].bInGrowth || (!m_runs.empty() && InRun(x)))
                {
                    bCommit = c <= nLimit;
                    break;
                }
                // Step across side a; the side to leave the neighbour by follows from the parity.
                const int e = m_tris[x].EdgeFromAdjTri(t);
                a = d ? (e + 2) % 3 : (e + 1) % 3;
                p = t;
                t = x;
                d = !d;
                if (c > nLimit && ReversesOwnStrip(t, p, a))
                {
                    // A walk back to the head changes nothing until the head; give
                    // up at once when it would pass the step limit.
                    const int nRoom = static_cast<int>(kMaxGrowthSteps - std::min(kMaxGrowthSteps, Taken()));
                    const int nDistance = CommittedHeadDistance(t, nRoom);
                    if (nDistance >= nRoom)
                    {
                        bCommit = false;
                        break;
                    }
                    if (nDistance >= 2 && RunIsIntact(t, m_memos[1][t].nEnd, nDistance))
                        nRun = nDistance;
                }
            }
            // Undo a growth that is given up; otherwise link its runs and cement every triangle it touched.
            if (!bCommit)
            {
                WalkGrowth([](CTri &tri) { tri.Undo(); });
                return false;
            }
            LinkRuns();
            m_bRelinked = true;
            WalkGrowth(
                [this](CTri &tri)
                {
                    tri.Cement();
                    Relinked(static_cast<int>(&tri - m_tris.data()));
                });
            for (int u : m_runTris)
            {
                m_tris[u].Cement();
                Relinked(u);
            }
            // The grown strip runs from the start to the last triangle taken;
            // remembered until the next commit.
            const int nTail = m_scratch.back();
            m_lastGrown = {nStart, nTail, m_tris[nTail].nPrev};
            if (nTail == nStart)
                m_lastGrown.nStart = -1;
            if (c == 0)
                return false;
            m_nStrips += c;
            return true;
        }

        SRenumbering m_order; // moved along the strips as they change
        std::vector<CTri> m_tris;
        struct SLastGrown
        {
            int nStart = -1, nTail = -1, nBeforeTail = -1;
        } m_lastGrown;
        struct SRun
        {
            int nFirst, nHead, nDistance; // first triangle taken, head, triangles before the first
        };
        std::vector<SRun> m_runs;  // reversed runs of the current growth
        size_t m_nRunInterior = 0; // triangles inside them
        std::vector<int> m_runTris;
        std::vector<SEndMemo> m_memos[2];
        std::vector<uint32_t> m_generations[2];
        std::vector<int> m_path;
        std::vector<int> m_walk;
        int64_t m_nStrips;
        bool m_bRelinked = false; // strips changed since the last renumbering
        std::vector<int> m_scratch;
        // Storage of RenumberAlongStrips kept from pass to pass (the arrays it replaces); a copy starts empty.
        struct SRenumberScratch
        {
            std::vector<int> toNew, toOld;
            std::vector<CTri> tris;
            std::vector<SEndMemo> memos;
            std::vector<uint32_t> generations;
            SRenumberScratch() = default;
            SRenumberScratch(const SRenumberScratch &) {}
            SRenumberScratch &operator=(const SRenumberScratch &) { return *this; }
        } m_renumbering;
    };

    // Hands a vector over as a block of the C allocator.
    template<class T>
    T *ToHeap(const std::vector<T> &v)
    {
        T *p = static_cast<T *>(std::malloc(std::max<size_t>(1, v.size()) * sizeof(T)));
        if (p && !v.empty())
            std::memcpy(p, v.data(), v.size() * sizeof(T));
        return p;
    }
}

namespace
{
    const uint32_t kSeeds = 5; // improvement runs, each from its own random order

    std::atomic<unsigned> g_nStripperThreads{0};

    unsigned StripperThreads()
    {
        const unsigned n = g_nStripperThreads;
        return n > 0 ? n : std::max(1u, std::thread::hardware_concurrency());
    }

    template<class Index>
    bool TriStrip(Index **ppwStrips, uint32_t **ppnStripLengths, uint32_t *pnStripCount, const Index *pwIndices,
                  uint32_t nTriangles)
    {
        if (!ppwStrips || !ppnStripLengths || !pnStripCount)
            return false;
        *ppwStrips = nullptr;
        *ppnStripLengths = nullptr;
        *pnStripCount = 0;
        if (nTriangles == 0)
            return true;
        if (!pwIndices || nTriangles > static_cast<uint32_t>(std::numeric_limits<int>::max() / 3))
            return false;

        const std::vector<int> adjacency = BuildAdjacency(pwIndices, nTriangles);
        const SRenumbering order(adjacency);
        // Starting strips do not depend on the seed: found once, copied per seed. The seeds' improvements are
        // independent searches, run side by side; the first seed with the fewest strips wins, as in turn.
        CStrip started(adjacency, order);
        started.StripFromEdges();
        struct SSeedResult
        {
            std::vector<uint32_t> indices, lengths;
        };
        std::vector<SSeedResult> results(kSeeds);
        std::atomic<uint32_t> nNextSeed{0};
        std::atomic<bool> bFailed{false};
        const auto work = [&]
        {
            try
            {
                for (uint32_t nSeed = nNextSeed++; nSeed < kSeeds && !bFailed; nSeed = nNextSeed++)
                {
                    CStrip strip(started);
                    strip.StripImprove(nSeed);
                    strip.Output(pwIndices, results[nSeed].indices, results[nSeed].lengths);
                }
            }
            catch (const std::bad_alloc &)
            {
                bFailed = true;
            }
        };
        const unsigned nThreads = std::min(StripperThreads(), kSeeds);
        std::vector<std::thread> helpers;
        for (unsigned i = 1; i < nThreads; ++i)
        {
            try
            {
                helpers.emplace_back(work);
            }
            catch (const std::exception &)
            {
                break; // fewer helpers; the calling thread takes the remaining seeds
            }
        }
        work();
        for (std::thread &helper : helpers)
            helper.join();
        if (bFailed)
            return false;
        uint32_t nBest = 0;
        for (uint32_t nSeed = 1; nSeed < kSeeds; ++nSeed)
        {
            if (results[nSeed].lengths.size() < results[nBest].lengths.size())
                nBest = nSeed;
        }
        const std::vector<uint32_t> &bestIndices = results[nBest].indices;
        const std::vector<uint32_t> &bestLengths = results[nBest].lengths;

        Index *pwStrips = static_cast<Index *>(std::malloc(std::max<size_t>(1, bestIndices.size()) * sizeof(Index)));
        uint32_t *pnLengths = ToHeap(bestLengths);
        if (!pwStrips || !pnLengths)
        {
            std::free(pwStrips);
            std::free(pnLengths);
            return false;
        }
        std::transform(bestIndices.begin(), bestIndices.end(), pwStrips,
                       [](uint32_t v) { return static_cast<Index>(v); });
        *ppwStrips = pwStrips;
        *ppnStripLengths = pnLengths;
        *pnStripCount = static_cast<uint32_t>(bestLengths.size());
        return true;
    }
}

bool YOLTTriStrip(uint16_t **ppwStrips, uint32_t **ppnStripLengths, uint32_t *pnStripCount, const uint16_t *pwIndices,
                  uint32_t nTriangles)
{
    return TriStrip(ppwStrips, ppnStripLengths, pnStripCount, pwIndices, nTriangles);
}

bool YOLTTriStrip(uint32_t **ppnStrips, uint32_t **ppnStripLengths, uint32_t *pnStripCount, const uint32_t *pnIndices,
                  uint32_t nTriangles)
{
    return TriStrip(ppnStrips, ppnStripLengths, pnStripCount, pnIndices, nTriangles);
}

void YOLTTriStripSetThreads(unsigned nThreads)
{
    g_nStripperThreads = nThreads;
}

bool YOLTTriStripList(uint16_t *pwIndices, uint32_t nTriangles)
{
    uint16_t *pwStrips = nullptr;
    uint32_t *pnLengths = nullptr;
    uint32_t nStrips = 0;
    if (!YOLTTriStrip(&pwStrips, &pnLengths, &nStrips, pwIndices, nTriangles))
        return false;
    size_t nOut = 0;
    const uint16_t *s = pwStrips;
    for (uint32_t k = 0; k < nStrips; ++k)
    {
        for (uint32_t j = 0; j < pnLengths[k]; ++j)
        {
            const bool bOdd = (j & 1) != 0;
            pwIndices[nOut++] = bOdd ? s[j + 1] : s[j];
            pwIndices[nOut++] = bOdd ? s[j] : s[j + 1];
            pwIndices[nOut++] = s[j + 2];
        }
        s += pnLengths[k] + 2;
    }
    assert(nOut == 3 * static_cast<size_t>(nTriangles));
    std::free(pwStrips);
    std::free(pnLengths);
    return true;
}
