// Ear clipping (the two-ears theorem of Meisters) of a mesh polygon projected into the plane of its Newell normal;
// convex, star-shaped and warped polygons keep the fan from their first corner.
#include "X2MEarClipping.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace
{
    // Areas below this fraction of the square of the polygon's extent count as none: float corners of a straight
    // outline lie about that far off it.
    const double kFlatArea = 1e-10;
    // Corners that stand off the polygon's plane by more than this fraction of its extent make it warped (a folded
    // quad): it has no plane to be clipped in, and any of its triangulations is one reading of it.
    const double kWarp = 0.01;
    // The fan from the first corner covers the polygon where its triangles turn the polygon's way, up to this
    // fraction of the polygon's area turning back (rounded corners of a finely divided convex outline), and sweep
    // around that corner once at most, up to kTurnTolerance.
    const double kFanSlack = 1e-6;
    const double kTurnTolerance = 1e-3;
    const double kTwoPi = 6.283185307179586;
    // Recomputations of every corner's ear status when the kept statuses name no ear (a clipped corner may have
    // hidden an ear); the bound keeps the clipping quadratic in the corners.
    const int kMaxRescans = 16;
    // The triangles' area may differ from the polygon's by the straight corners left out, and by this fraction.
    const double kAreaTolerance = 1e-6;

    struct SVector
    {
        double x, y, z;
    };

    SVector Minus(const SVector &a, const SVector &b)
    {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }

    SVector Cross(const SVector &a, const SVector &b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }

    double Dot(const SVector &a, const SVector &b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }

    double Length(const SVector &a)
    {
        return std::sqrt(Dot(a, a));
    }

    struct SPoint
    {
        double x, y;
    };

    // Twice the signed area of the triangle: positive when a, b, c turn counter-clockwise.
    double Orient(const SPoint &a, const SPoint &b, const SPoint &c)
    {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    }

    bool Same(const SPoint &a, const SPoint &b)
    {
        return a.x == b.x && a.y == b.y;
    }

    // The corners in the plane through the first corner with the normal: counter-clockwise where the polygon
    // winds about the normal.
    std::vector<SPoint> Project(const std::vector<SVector> &vCorners, const SVector &vNormal)
    {
        const double fLength = Length(vNormal);
        const SVector n = {vNormal.x / fLength, vNormal.y / fLength, vNormal.z / fLength};
        // u across the normal's smallest component, v = n x u: (u, v, n) is right-handed.
        const SVector vAxis = std::fabs(n.x) <= std::fabs(n.y) && std::fabs(n.x) <= std::fabs(n.z) ? SVector{1, 0, 0}
                              : std::fabs(n.y) <= std::fabs(n.z)                                   ? SVector{0, 1, 0}
                                                                                                   : SVector{0, 0, 1};
        SVector u = Cross(n, vAxis);
        const double fU = Length(u);
        u = {u.x / fU, u.y / fU, u.z / fU};
        const SVector v = Cross(n, u);
        std::vector<SPoint> vPoints;
        vPoints.reserve(vCorners.size());
        for (const SVector &p : vCorners)
        {
            const SVector d = Minus(p, vCorners[0]);
            vPoints.push_back({Dot(d, u), Dot(d, v)});
        }
        return vPoints;
    }

    // Whether a corner stands off the plane through the corners' centre with the normal by more than fLimit.
    bool IsWarped(const std::vector<SVector> &vCorners, const SVector &vNormal, double fLimit)
    {
        SVector c = {0, 0, 0};
        for (const SVector &p : vCorners)
            c = {c.x + p.x, c.y + p.y, c.z + p.z};
        const double fCount = double(vCorners.size()), fLength = Length(vNormal);
        c = {c.x / fCount, c.y / fCount, c.z / fCount};
        for (const SVector &p : vCorners)
            if (std::fabs(Dot(Minus(p, c), vNormal)) > fLimit * fLength)
                return true;
        return false;
    }

    // Whether two edges that share no corner cross each other; touching and overlapping edges do not count.
    bool IsSelfIntersecting(const std::vector<SPoint> &q, double fFlat)
    {
        const size_t n = q.size();
        const auto opposite = [fFlat](double f1, double f2)
        { return (f1 > fFlat && f2 < -fFlat) || (f1 < -fFlat && f2 > fFlat); };
        for (size_t i = 0; i < n; ++i)
        {
            const SPoint &a = q[i], &b = q[(i + 1) % n];
            for (size_t j = i + 2; j < n; ++j)
            {
                if (i == 0 && j == n - 1)
                    continue;
                const SPoint &c = q[j], &d = q[(j + 1) % n];
                if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
                    std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
                    continue;
                if (opposite(Orient(a, b, c), Orient(a, b, d)) && opposite(Orient(c, d, a), Orient(c, d, b)))
                    return true;
            }
        }
        return false;
    }

    // Whether the fan from the first corner covers the polygon: its triangles turn the polygon's way (but for
    // slivers of rounding) and sweep around that corner once at most. The outline is then simple and every point of
    // it seen from the first corner: every convex polygon, and star-shaped ones.
    bool FanCovers(const std::vector<SPoint> &q, double fArea)
    {
        double fBackwards = 0.0, fSweep = 0.0;
        for (size_t j = 1; j + 1 < q.size(); ++j)
        {
            const SPoint a = {q[j].x - q[0].x, q[j].y - q[0].y}, b = {q[j + 1].x - q[0].x, q[j + 1].y - q[0].y};
            const double fCross = a.x * b.y - a.y * b.x;
            fBackwards += fCross < 0.0 ? -fCross : 0.0;
            if (!Same(q[j], q[0]) && !Same(q[j + 1], q[0]))
                fSweep += std::atan2(fCross, a.x * b.x + a.y * b.y);
        }
        return fBackwards <= kFanSlack * fArea && fSweep <= kTwoPi + kTurnTolerance;
    }

    // The ears of a counter-clockwise outline cut off one by one; false when none can be cut.
    class CClipper
    {
    public:
        CClipper(const std::vector<SPoint> &q, double fFlat)
            : m_q(q), m_fFlat(fFlat), m_vPrev(q.size()), m_vNext(q.size()), m_vEar(q.size())
        {
            const uint32_t n = uint32_t(q.size());
            for (uint32_t i = 0; i < n; ++i)
            {
                m_vPrev[i] = (i + n - 1) % n;
                m_vNext[i] = (i + 1) % n;
            }
            m_nLeft = n;
            Rescan();
        }

        bool Clip(std::vector<uint32_t> &vTriangles)
        {
            uint32_t k = 0;
            int nRescans = 0;
            while (m_nLeft > 3)
            {
                if (!FindEar(k) && (nRescans++ >= kMaxRescans || (Rescan(), !FindEar(k))) && !FindStraight(k))
                    return false;
                if (m_vEar[k])
                    Emit(k, vTriangles);
                k = Unlink(k);
            }
            if (Turn(k) > m_fFlat)
                Emit(k, vTriangles);
            else if (Turn(k) < -m_fFlat)
                return false;
            return true;
        }

    private:
        double Turn(uint32_t i) const { return Orient(m_q[m_vPrev[i]], m_q[i], m_q[m_vNext[i]]); }

        // A corner that turns the outline's way with no other corner inside its triangle.
        bool IsEar(uint32_t i) const
        {
            if (Turn(i) <= m_fFlat)
                return false;
            const SPoint &a = m_q[m_vPrev[i]], &b = m_q[i], &c = m_q[m_vNext[i]];
            for (uint32_t p = m_vNext[m_vNext[i]]; p != m_vPrev[i]; p = m_vNext[p])
            {
                const SPoint &s = m_q[p];
                if (Orient(a, b, s) > m_fFlat && Orient(b, c, s) > m_fFlat && Orient(c, a, s) > m_fFlat)
                    return false;
            }
            return true;
        }

        void Rescan()
        {
            uint32_t i = FirstLeft();
            for (size_t s = 0; s < m_nLeft; ++s, i = m_vNext[i])
                m_vEar[i] = IsEar(i);
        }

        uint32_t FirstLeft() const
        {
            for (uint32_t i = 0; i < m_vEar.size(); ++i)
                if (m_vNext[i] != kGone)
                    return i;
            return 0;
        }

        // From k on, the first corner marked as an ear.
        bool FindEar(uint32_t &k) const
        {
            for (size_t s = 0; s < m_nLeft; ++s, k = m_vNext[k])
                if (m_vEar[k])
                    return true;
            return false;
        }

        // From k on, a straight corner or the tip of a spike of no width: left out, it takes no area.
        bool FindStraight(uint32_t &k) const
        {
            for (size_t s = 0; s < m_nLeft; ++s, k = m_vNext[k])
                if (std::fabs(Turn(k)) <= m_fFlat)
                    return true;
            return false;
        }

        void Emit(uint32_t k, std::vector<uint32_t> &vTriangles) const
        {
            vTriangles.push_back(m_vPrev[k]);
            vTriangles.push_back(k);
            vTriangles.push_back(m_vNext[k]);
        }

        // Removes corner k and renews its neighbours' ear status; returns the next corner.
        uint32_t Unlink(uint32_t k)
        {
            const uint32_t a = m_vPrev[k], c = m_vNext[k];
            m_vNext[a] = c;
            m_vPrev[c] = a;
            m_vNext[k] = m_vPrev[k] = kGone;
            m_vEar[k] = false;
            --m_nLeft;
            m_vEar[a] = IsEar(a);
            m_vEar[c] = IsEar(c);
            return c;
        }

        static constexpr uint32_t kGone = UINT32_MAX;
        const std::vector<SPoint> &m_q;
        const double m_fFlat;
        std::vector<uint32_t> m_vPrev, m_vNext;
        std::vector<char> m_vEar;
        size_t m_nLeft = 0;
    };

    // Twice the polygon's signed area.
    double Area(const std::vector<SPoint> &q)
    {
        double f = 0.0;
        for (size_t i = 0; i < q.size(); ++i)
            f += Orient(q[0], q[i], q[(i + 1) % q.size()]);
        return f;
    }
} // namespace

namespace X2MEarClipping
{
    EOutcome Triangulate(const std::vector<YOLTVec3> &vCorners, std::vector<uint32_t> &vTriangles)
    {
        vTriangles.clear();
        const size_t n = vCorners.size();
        const auto fan = [&]()
        {
            for (uint32_t j = 0; j + 3 <= n; ++j)
                vTriangles.insert(vTriangles.end(), {0u, j + 1, j + 2});
            return OUTCOME_FAN;
        };
        if (n < 3)
            return OUTCOME_DEGENERATE;
        std::vector<SVector> vPoints;
        vPoints.reserve(n);
        for (const YOLTVec3 &p : vCorners)
        {
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return fan();
            vPoints.push_back({p.x, p.y, p.z});
        }
        if (n == 3)
            return fan();

        // The plane: Newell's normal, whose length is twice the area the outline encloses.
        SVector vNormal = {0, 0, 0}, vMin = vPoints[0], vMax = vPoints[0];
        for (size_t i = 0; i < n; ++i)
        {
            const SVector &a = vPoints[i], &b = vPoints[(i + 1) % n];
            vNormal.x += (a.y - b.y) * (a.z + b.z);
            vNormal.y += (a.z - b.z) * (a.x + b.x);
            vNormal.z += (a.x - b.x) * (a.y + b.y);
            vMin = {std::min(vMin.x, a.x), std::min(vMin.y, a.y), std::min(vMin.z, a.z)};
            vMax = {std::max(vMax.x, a.x), std::max(vMax.y, a.y), std::max(vMax.z, a.z)};
        }
        const double fExtent = std::max({vMax.x - vMin.x, vMax.y - vMin.y, vMax.z - vMin.z});
        const double fFlat = kFlatArea * fExtent * fExtent;
        if (Length(vNormal) <= fFlat)
        {
            // No area: parts that cancel (a bow tie) cross each other in the plane of the largest fan triangle.
            SVector vLargest = {0, 0, 0};
            for (size_t i = 1; i + 1 < n; ++i)
            {
                const SVector c = Cross(Minus(vPoints[i], vPoints[0]), Minus(vPoints[i + 1], vPoints[0]));
                if (Length(c) > Length(vLargest))
                    vLargest = c;
            }
            if (Length(vLargest) <= fFlat || n > kMaxCorners)
                return OUTCOME_DEGENERATE;
            return IsSelfIntersecting(Project(vPoints, vLargest), fFlat) ? OUTCOME_SELF_INTERSECTING
                                                                         : OUTCOME_DEGENERATE;
        }
        const std::vector<SPoint> q = Project(vPoints, vNormal);
        const double fArea = Area(q);
        if (FanCovers(q, fArea) || IsWarped(vPoints, vNormal, kWarp * fExtent))
            return fan();
        if (n > kMaxCorners)
            return OUTCOME_TOO_MANY_CORNERS;
        if (IsSelfIntersecting(q, fFlat))
            return OUTCOME_SELF_INTERSECTING;

        CClipper clipper(q, fFlat);
        if (!clipper.Clip(vTriangles))
        {
            vTriangles.clear();
            return OUTCOME_NO_EAR;
        }
        // The ears cover the polygon: their area is its area, less the straight corners left out.
        double fClipped = 0.0;
        for (size_t t = 0; t < vTriangles.size(); t += 3)
            fClipped += Orient(q[vTriangles[t]], q[vTriangles[t + 1]], q[vTriangles[t + 2]]);
        if (std::fabs(fClipped - fArea) > kAreaTolerance * fArea + double(n) * fFlat)
        {
            vTriangles.clear();
            return OUTCOME_NO_EAR;
        }
        return OUTCOME_CLIPPED;
    }

    const char *Reason(EOutcome eOutcome)
    {
        static_assert(kMaxCorners == 1024, "the reason below names the bound");
        switch (eOutcome)
        {
            case OUTCOME_DEGENERATE: return "it encloses no area";
            case OUTCOME_SELF_INTERSECTING: return "it is self-intersecting";
            case OUTCOME_TOO_MANY_CORNERS: return "it is not convex and has more than 1024 corners";
            case OUTCOME_NO_EAR: return "its outline overlaps itself";
            default: return nullptr;
        }
    }
} // namespace X2MEarClipping
