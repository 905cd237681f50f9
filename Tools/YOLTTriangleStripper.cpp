// Triangle stripper: greedy strip growth with undoable trials and randomised improvement passes.
#include "YOLTTriangleStripper.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
    template <class Index>
    bool IsDegenerate(const Index *w)
    {
        return w[0] == w[1] || w[1] == w[2] || w[2] == w[0];
    }

    // Side of w that runs from a to b, or -1.
    template <class Index>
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

    uint64_t SideKey(uint32_t a, uint32_t b)
    {
        return (static_cast<uint64_t>(a) << 32) | b;
    }

    template <class Index>
    std::vector<int> BuildAdjacency(const Index *pwIndices, uint32_t nTriangles)
    {
        struct SSideList
        {
            size_t nHead = 0;                         // entries before it are all paired
            std::vector<std::pair<int, int>> sides;   // (triangle, side) in triangle order
        };
        std::vector<int> nbr(3 * static_cast<size_t>(nTriangles), -1);
        std::unordered_map<uint64_t, SSideList> open;   // unpaired sides by direction
        open.reserve(3 * static_cast<size_t>(nTriangles));
        for (size_t i = 0; i < nTriangles; ++i)
        {
            const Index *wi = pwIndices + 3 * i;
            if (IsDegenerate(wi))
                continue;
            for (int e = 0; e < 3; ++e)
            {
                auto found = open.find(SideKey(wi[(e + 1) % 3], wi[e]));
                if (found == open.end())
                    continue;
                SSideList &list = found->second;
                while (list.nHead < list.sides.size() &&
                       nbr[3 * list.sides[list.nHead].first + list.sides[list.nHead].second] >= 0)
                    ++list.nHead;
                for (size_t j = list.nHead; j < list.sides.size(); ++j)
                {
                    const int k = list.sides[j].first, ek = list.sides[j].second;
                    if (nbr[3 * static_cast<size_t>(k) + ek] < 0 && !Paired(nbr, i, k))
                    {
                        nbr[3 * i + e] = k;
                        nbr[3 * static_cast<size_t>(k) + ek] = static_cast<int>(i);
                        break;
                    }
                }
            }
            for (int e = 0; e < 3; ++e)
            {
                if (nbr[3 * i + e] < 0)
                    open[SideKey(wi[e], wi[(e + 1) % 3])].sides.emplace_back(static_cast<int>(i), e);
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

    struct CTri
    {
        int  nPrev = -1, nNext = -1;
        bool bParity = true;        // may head a strip (even position)
        int  nSavedPrev = -1, nSavedNext = -1;
        bool bSavedParity = true;
        int  anNbr[3] = { -1, -1, -1 };
        bool bInGrowth = false;
        uint32_t pw[3] = { 0, 0, 0 };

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
        int NeighbourCount() const
        {
            return (anNbr[0] >= 0) + (anNbr[1] >= 0) + (anNbr[2] >= 0);
        }
    };

    // Bounds that keep stripping linear in the triangle count: a growth is given
    // up once it would need more than kMaxExcess lone triangles or strip ends to
    // pay off, or once it has taken (or would skip over) kMaxGrowthSteps triangles;
    // a seed's improvement stops after kMaxPasses passes. Growths that long or that
    // far behind rarely pay off, and without the bounds each one walks whole strips.
    const int kMaxExcess = 4;
    const size_t kMaxGrowthSteps = 256;
    const int kMaxPasses = 16;

    class CStrip
    {
    public:
        template <class Index>
        CStrip(const Index *pwIndices, uint32_t nTriangles, const std::vector<int> &adjacency)
            : m_tris(nTriangles), m_tailMemo(nTriangles), m_nStrips(nTriangles)
        {
            m_scratch.reserve(nTriangles);
            for (size_t t = 0; t < nTriangles; ++t)
            {
                std::copy(pwIndices + 3 * t, pwIndices + 3 * t + 3, m_tris[t].pw);
                for (int e = 0; e < 3; ++e)
                    m_tris[t].anNbr[e] = adjacency[3 * t + e];
            }
        }

        void StripFromEdges()
        {
            const int n = static_cast<int>(m_tris.size());
            std::vector<int> walked(3 * m_tris.size(), -1);
            for (int t0 = 0; t0 < n; ++t0)
            {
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
        }

        void StripImprove(uint32_t nSeed)
        {
            CRandom random(nSeed);
            std::vector<std::pair<uint32_t, int>> order(m_tris.size());
            int nEmptyPasses = 0;
            for (int nPass = 0; nEmptyPasses < 2 && nPass < kMaxPasses; ++nPass)
            {
                for (size_t t = 0; t < order.size(); ++t)
                {
                    const uint32_t r1 = random.Next();
                    order[t] = { r1 * random.Next(), static_cast<int>(t) };
                }
                std::sort(order.begin(), order.end());
                const int nLimit = nPass % 2 == 0 ? 0 : -1;
                bool bFound = false;
                for (const auto &entry : order)
                {
                    for (int e = 0; e < 3; ++e)
                        bFound |= StripGrow(entry.second, e, nLimit);
                }
                nEmptyPasses = bFound ? 0 : nEmptyPasses + 1;
            }
        }

        uint32_t StripCount() const { return static_cast<uint32_t>(m_nStrips); }

        // Writes the strips, heads in list order.
        void Output(std::vector<uint32_t> &indices, std::vector<uint32_t> &lengths) const
        {
            indices.clear();
            lengths.clear();
            for (size_t h = 0; h < m_tris.size(); ++h)
            {
                const CTri &head = m_tris[h];
                if (head.nPrev >= 0)
                    continue;
                if (head.nNext < 0)
                {
                    indices.insert(indices.end(), head.pw, head.pw + 3);
                    lengths.push_back(1);
                    continue;
                }
                static const int anStart[3][2] = { { 2, 0 }, { 0, 1 }, { 1, 2 } };
                const int e = head.EdgeFromAdjTri(head.nNext);
                assert(e >= 0);
                indices.push_back(head.pw[anStart[e][0]]);
                indices.push_back(head.pw[anStart[e][1]]);
                uint32_t nLength = 0;
                for (int s = static_cast<int>(h); s >= 0; s = m_tris[s].nNext)
                {
                    const uint32_t l1 = indices[indices.size() - 2], l2 = indices.back();
                    const uint32_t *pw = m_tris[s].pw;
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

        template <class Op>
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
        // before it; false when it lies more than kMaxGrowthSteps away. Tails found
        // from a growth's first triangle, before the growth has changed anything,
        // are remembered until the next commit.
        bool FindTail(int t, bool bCommitted, int &last, int &beforeLast)
        {
            if (bCommitted && m_tailMemo[t].nVersion == m_nVersion)
            {
                last = m_tailMemo[t].nTail;
                beforeLast = m_tailMemo[t].nBeforeTail;
                return true;
            }
            last = m_tris[t].nNext;
            beforeLast = t;
            for (size_t n = 0; m_tris[last].nNext >= 0; ++n)
            {
                if (n == kMaxGrowthSteps)
                    return false;
                if (bCommitted && m_tailMemo[last].nVersion == m_nVersion)
                {
                    beforeLast = m_tailMemo[last].nBeforeTail;
                    last = m_tailMemo[last].nTail;
                    break;
                }
                beforeLast = last;
                last = m_tris[last].nNext;
                assert(!m_tris[last].bInGrowth);
            }
            if (!bCommitted)
                return true;
            // Every triangle walked over shares the answer.
            for (int u = t; u != last && m_tailMemo[u].nVersion != m_nVersion; u = m_tris[u].nNext)
                m_tailMemo[u] = { last, beforeLast, m_nVersion };
            return true;
        }

        // Grows a strip from t out across side a, rearranging the strips it
        // crosses; keeps the result when the strip count changes by at most nLimit.
        bool StripGrow(int t, int a, int nLimit)
        {
            const int nStart = t;
            int c = 1, p = -1;
            bool d = true, bCommit = true;
            m_scratch.clear();
            while (c > nLimit)
            {
                if (FollowsOwnStrip(t, a, d, c, nLimit))
                {
                    // The growth would move the rest of t's strip over unchanged
                    // and could not stop inside it: take it whole, ending at its tail.
                    CTri &T = m_tris[t];
                    int last, beforeLast;
                    if (!FindTail(t, p < 0, last, beforeLast))
                    {
                        bCommit = false;   // too long to follow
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
                CTri &T = m_tris[t];
                const int x = T.anNbr[a];
                if (c > nLimit + kMaxExcess || m_scratch.size() >= kMaxGrowthSteps)
                {
                    bCommit = false;   // not worth following further
                    break;
                }
                if (x < 0 || m_tris[x].bInGrowth)
                {
                    bCommit = c <= nLimit;
                    break;
                }
                const int e = m_tris[x].EdgeFromAdjTri(t);
                a = d ? (e + 2) % 3 : (e + 1) % 3;
                p = t;
                t = x;
                d = !d;
            }
            if (!bCommit)
            {
                WalkGrowth([](CTri &tri) { tri.Undo(); });
                return false;
            }
            WalkGrowth([](CTri &tri) { tri.Cement(); });
            ++m_nVersion;
            // The grown strip runs from the start to the last triangle taken.
            const int nTail = m_scratch.back();
            if (nTail != nStart)
                m_tailMemo[nStart] = { nTail, m_tris[nTail].nPrev, m_nVersion };
            if (c == 0)
                return false;
            m_nStrips += c;
            return true;
        }

        struct STailMemo
        {
            int nTail = -1, nBeforeTail = -1;
            uint64_t nVersion = 0;   // m_nVersion when found
        };

        std::vector<CTri> m_tris;
        std::vector<STailMemo> m_tailMemo;
        uint64_t m_nVersion = 1;   // raised by every commit
        int64_t m_nStrips;
        std::vector<int> m_scratch;
    };

    // Hands a vector over as a block of the C allocator.
    template <class T>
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
    template <class Index>
    bool TriStrip(Index **ppwStrips, uint32_t **ppnStripLengths, uint32_t *pnStripCount,
                  const Index *pwIndices, uint32_t nTriangles)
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
        std::vector<uint32_t> bestIndices, indices;
        std::vector<uint32_t> bestLengths, lengths;
        for (uint32_t nSeed = 0; nSeed < 5; ++nSeed)
        {
            CStrip strip(pwIndices, nTriangles, adjacency);
            strip.StripFromEdges();
            strip.StripImprove(nSeed);
            strip.Output(indices, lengths);
            if (nSeed == 0 || lengths.size() < bestLengths.size())
            {
                bestIndices.swap(indices);
                bestLengths.swap(lengths);
            }
        }

        Index *pwStrips = static_cast<Index *>(std::malloc(std::max<size_t>(1, bestIndices.size()) * sizeof(Index)));
        uint32_t *pnLengths = ToHeap(bestLengths);
        if (!pwStrips || !pnLengths)
        {
            std::free(pwStrips);
            std::free(pnLengths);
            return false;
        }
        std::transform(bestIndices.begin(), bestIndices.end(), pwStrips, [](uint32_t v) { return static_cast<Index>(v); });
        *ppwStrips = pwStrips;
        *ppnStripLengths = pnLengths;
        *pnStripCount = static_cast<uint32_t>(bestLengths.size());
        return true;
    }
}

bool YOLTTriStrip(uint16_t **ppwStrips, uint32_t **ppnStripLengths, uint32_t *pnStripCount,
                  const uint16_t *pwIndices, uint32_t nTriangles)
{
    return TriStrip(ppwStrips, ppnStripLengths, pnStripCount, pwIndices, nTriangles);
}

bool YOLTTriStrip(uint32_t **ppnStrips, uint32_t **ppnStripLengths, uint32_t *pnStripCount,
                  const uint32_t *pnIndices, uint32_t nTriangles)
{
    return TriStrip(ppnStrips, ppnStripLengths, pnStripCount, pnIndices, nTriangles);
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
