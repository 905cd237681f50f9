// The strip builder of the older 3ds Max exporter. The first free face holding an edge is found through
// per-vertex face lists instead of a scan of all faces.
#include "MeshStripper.h"

#include <algorithm>

namespace
{
    const int kProgressEvery = 64;

    enum : uint8_t
    {
        kFree = 0,
        kUsed = 1,
        kSetAside = 2
    };

    class CStripper
    {
    public:
        CStripper(const std::vector<uint32_t> &vFaces) : m_vFaces(vFaces), m_nFaces(vFaces.size() / 3) {}

        bool Allocate()
        {
            uint32_t nVerts = 0;
            for (uint32_t v : m_vFaces)
                nVerts = std::max(nVerts, v + 1);
            if (!yolexp::Allocate(m_vMark, m_nFaces, "strip") ||
                !yolexp::Allocate(m_vStart, size_t(nVerts) + 1, "strip") ||
                !yolexp::Allocate(m_vIncident, m_vFaces.size(), "strip"))
                return false;
            try
            {
                m_vIndices.reserve(m_vFaces.size());
                m_vLengths.reserve(m_nFaces);
            }
            catch (const std::bad_alloc &)
            {
                return false;
            }
            // Faces per vertex, in ascending face order (a face once per distinct corner).
            for (size_t f = 0; f < m_nFaces; ++f)
                for (uint32_t v : Distinct(f))
                    ++m_vStart[v + 1];
            for (size_t v = 1; v < m_vStart.size(); ++v)
                m_vStart[v] += m_vStart[v - 1];
            std::vector<uint32_t> vNext(m_vStart.begin(), m_vStart.end() - 1);
            for (size_t f = 0; f < m_nFaces; ++f)
            {
                for (uint32_t v : Distinct(f))
                    m_vIncident[vNext[v]++] = uint32_t(f);
                if (Degenerate(f))
                    m_vMark[f] = kUsed;
            }
            return true;
        }

        // One pass; false when the user cancelled.
        bool Pass(bool bForward, yolexp::IWorkProgress &progress)
        {
            for (size_t m = 0; m < m_nFaces; ++m)
            {
                if (progress.Cancelled())
                    return false;
                if (m % kProgressEvery == 0)
                    progress.Update(int(float(m + 1) / float(m_nFaces) * 100.0f));
                const size_t f = bForward ? m : m_nFaces - 1 - m;
                if (m_vMark[f] == kFree)
                    Strip(f, bForward);
            }
            return true;
        }

        // Frees the faces set aside; false when there were none.
        bool FreeSetAside()
        {
            bool bAny = false;
            for (uint8_t &c : m_vMark)
                if (c == kSetAside)
                {
                    c = kFree;
                    bAny = true;
                }
            return bAny;
        }

        std::vector<uint32_t> m_vIndices, m_vLengths;

    private:
        uint32_t V(size_t f, int k) const { return m_vFaces[3 * f + size_t(k)]; }
        bool Degenerate(size_t f) const { return V(f, 0) == V(f, 1) || V(f, 1) == V(f, 2) || V(f, 2) == V(f, 0); }
        std::vector<uint32_t> Distinct(size_t f) const
        {
            std::vector<uint32_t> v = {V(f, 0)};
            if (V(f, 1) != V(f, 0))
                v.push_back(V(f, 1));
            if (V(f, 2) != V(f, 0) && V(f, 2) != V(f, 1))
                v.push_back(V(f, 2));
            return v;
        }
        // Whether face f runs from u to v along one of its edges.
        bool HasEdge(size_t f, uint32_t u, uint32_t v) const
        {
            for (int k = 0; k < 3; ++k)
                if (V(f, k) == u && V(f, (k + 1) % 3) == v)
                    return true;
            return false;
        }
        uint32_t Remaining(size_t f, uint32_t u, uint32_t v) const
        {
            for (int k = 0; k < 3; ++k)
                if (V(f, k) != u && V(f, k) != v)
                    return V(f, k);
            return V(f, 0);
        }
        // The first free face with the edge u to v; m_nFaces for none.
        size_t FirstWithEdge(uint32_t u, uint32_t v) const
        {
            for (uint32_t i = m_vStart[u]; i < m_vStart[u + 1]; ++i)
            {
                const uint32_t f = m_vIncident[i];
                if (m_vMark[f] == kFree && HasEdge(f, u, v))
                    return f;
            }
            return m_nFaces;
        }

        void Strip(size_t nStart, bool bForward)
        {
            const uint32_t a = V(nStart, 0), b = V(nStart, 1), c = V(nStart, 2);
            m_vMark[nStart] = kUsed;
            const size_t nFirst = m_vIndices.size();
            // The second triangle shares an edge of the first, reversed; the first face that does, and of
            // its edges the first in the order (b, c), (c, a), (a, b), which then comes last.
            const size_t aFound[3] = {FirstWithEdge(c, b), FirstWithEdge(a, c), FirstWithEdge(b, a)};
            const size_t nNext = *std::min_element(aFound, aFound + 3);
            int nLength = 1;
            if (nNext == m_nFaces)
                m_vIndices.insert(m_vIndices.end(), {a, b, c});
            else
            {
                const uint32_t aOrders[3][3] = {{a, b, c}, {b, c, a}, {c, a, b}};
                int k = 0;
                while (aFound[k] != nNext)
                    ++k;
                m_vIndices.insert(m_vIndices.end(), aOrders[k], aOrders[k] + 3);
                m_vIndices.push_back(Remaining(nNext, aOrders[k][1], aOrders[k][2]));
                m_vMark[nNext] = kUsed;
                nLength = 2;
                // Triangle L is read forward for even L: it needs the edge x to y, else y to x.
                while (nLength < yolexp::kMaxStripTriangles)
                {
                    const uint32_t x = m_vIndices[m_vIndices.size() - 2], y = m_vIndices.back();
                    const size_t f = nLength % 2 == 0 ? FirstWithEdge(x, y) : FirstWithEdge(y, x);
                    if (f == m_nFaces)
                        break;
                    m_vIndices.push_back(Remaining(f, x, y));
                    m_vMark[f] = kUsed;
                    ++nLength;
                }
            }
            if (bForward && nLength == 2)
            {
                m_vIndices.resize(nFirst);
                m_vMark[nStart] = m_vMark[nNext] = kSetAside;
                return;
            }
            m_vLengths.push_back(uint32_t(nLength));
        }

        const std::vector<uint32_t> &m_vFaces;
        size_t m_nFaces;
        std::vector<uint8_t> m_vMark;
        std::vector<uint32_t> m_vStart, m_vIncident;
    };
} // namespace

namespace yolexp
{
    EWorkResult BuildStrips(SMeshWork &w, IWorkProgress &progress)
    {
        w.vStrips.clear();
        w.vStripLengths.clear();
        CStripper s(w.vFaces);
        if (!s.Allocate())
            return EWorkResult::OutOfMemory;
        if (!s.Pass(true, progress))
            return EWorkResult::Cancelled;
        if (s.FreeSetAside() && !s.Pass(false, progress))
            return EWorkResult::Cancelled;
        w.vStrips.swap(s.m_vIndices);
        w.vStripLengths.swap(s.m_vLengths);
        return EWorkResult::Done;
    }
} // namespace yolexp
