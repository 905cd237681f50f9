// Shapes of the built-in models: parametric grid surfaces, flat polygons, lathed and swept bodies.
#include "BuiltInShapes.h"

#include <cassert>
#include <cmath>

namespace
{
    const float kPi = 3.14159265f;

    // Corners closer than this count as one point: their triangle is left out.
    const float kCoincident = 1e-4f;

    // Catmull-Rom spline through the points, t in [0, 1] over all segments.
    template<typename T>
    T CatmullRom(const std::vector<T> &v, float t)
    {
        // At least two points are needed, so that there is a segment to evaluate. With four points
        // there are three segments, and t = 0.5 gives f = 1.5: halfway along the segment from v[1]
        // to v[2].
        const int nSegments = int(v.size()) - 1;
        const float f = t * float(nSegments);
        int i = int(f);
        // At t = 1 f equals the segment count, one past the last segment. The clamp keeps i + 1
        // inside the vector and leaves s = 1, where the polynomial reduces to p2, the last point
        // itself.
        if (i >= nSegments)
            i = nSegments - 1;
        const float s = f - float(i);
        const T &p0 = v[i > 0 ? i - 1 : 0], &p1 = v[i], &p2 = v[i + 1];
        // The first and last segments lack an outer neighbour, so the end point is used twice in
        // its place.
        const T &p3 = v[i + 2 <= nSegments ? i + 2 : nSegments];
        const float s2 = s * s, s3 = s2 * s;
        return (p1 * 2.0f + (p2 - p0) * s + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * s2 +
                (p1 * 3.0f - p0 - p2 * 3.0f + p3) * s3) *
               0.5f;
    }

    // One sample of a swept tube: the curve point, its unit frame across the curve and the radius.
    struct SFrame
    {
        YOLTVec3 vPoint, vNormal, vBinormal;
        float fRadius;
    };

    // Frames along a sampled curve by parallel transport; a closed curve's twist is spread along it so that
    // the last frame meets the first.
    std::vector<SFrame> Frames(const std::vector<SCurvePoint> &vSamples, bool bClosed)
    {
        const size_t n = vSamples.size();
        std::vector<YOLTVec3> vTangents(n);
        for (size_t i = 0; i < n; ++i)
        {
            // Tangents are central differences. A closed curve must repeat its first sample as its
            // last, so the neighbour before sample 0 is n - 2 and the one after the last is 1:
            // with 33 samples, both ends use samples 31 and 1 and get the same tangent. An open
            // curve takes a one-sided difference at its ends.
            const size_t a = i > 0 ? i - 1 : (bClosed ? n - 2 : 0);
            const size_t b = i + 1 < n ? i + 1 : (bClosed ? 1 : n - 1);
            vTangents[i] = (vSamples[b].vPoint - vSamples[a].vPoint).normalized();
        }
        std::vector<SFrame> vFrames(n);
        // Any direction across the first tangent will do as a start. The x axis replaces the y
        // axis for a steep tangent, because the cross product of nearly parallel vectors is close
        // to zero and has no reliable direction.
        YOLTVec3 vNormal = vTangents[0].cross(fabsf(vTangents[0].y) < 0.9f ? YOLTVec3(0, 1, 0) : YOLTVec3(1, 0, 0));
        vNormal.normalize();
        for (size_t i = 0; i < n; ++i)
        {
            if (i > 0)
            {
                // Remove the part along the new tangent: the normal turns with the curve, never about it.
                vNormal = (vNormal - vTangents[i] * vNormal.dot(vTangents[i])).normalized();
            }
            // The tangent and the normal are perpendicular unit vectors, so their cross product is
            // already a unit binormal.
            vFrames[i] = {vSamples[i].vPoint, vNormal, vTangents[i].cross(vNormal), vSamples[i].fRadius};
        }
        if (bClosed)
        {
            const SFrame &f0 = vFrames.front(), &fn = vFrames.back();
            // The angle by which the last normal has turned from the first, measured in the first
            // frame's normal and binormal plane. This works because the two end tangents agree, so
            // both normals lie in that plane.
            const float fTwist = atan2f(fn.vNormal.dot(f0.vBinormal), fn.vNormal.dot(f0.vNormal));
            for (size_t i = 0; i < n; ++i)
            {
                // The correction grows evenly from nothing at the first frame to the whole twist
                // at the last: for a twist of 90 degrees over 33 frames, frame 16 turns back by
                // 45. Without it the tube's grid lines would not meet at the seam.
                const float a = -fTwist * float(i) / float(n - 1);
                SFrame &f = vFrames[i];
                // The turned normal waits in a temporary because the binormal's formula on the
                // next line still needs the old one.
                const YOLTVec3 vN = f.vNormal * cosf(a) + f.vBinormal * sinf(a);
                f.vBinormal = f.vBinormal * cosf(a) - f.vNormal * sinf(a);
                f.vNormal = vN;
            }
        }
        return vFrames;
    }

    // A tube about sampled frames; u runs along the curve, v around it.
    CShape Sweep(const std::vector<SFrame> &vFrames, int nAround)
    {
        const int nAlong = int(vFrames.size()) - 1;
        // AddSurface passes u as i / nAlong, and the product may come out just under i. Rounding
        // recovers the frame's index, where truncation could pick the frame before.
        auto frame = [&](float u) -> const SFrame & { return vFrames[size_t(lroundf(u * float(nAlong)))]; };
        auto radial = [&](float u, float v)
        {
            const SFrame &f = frame(u);
            const float a = 2.0f * kPi * v;
            return f.vNormal * cosf(a) + f.vBinormal * sinf(a);
        };
        CShape shape;
        // The lambdas refer to local variables, which suffices because AddSurface evaluates them
        // before it returns. The tube gets no end caps, so an open curve leaves both ends open.
        shape.AddSurface([&](float u, float v) { return frame(u).vPoint + radial(u, v) * frame(u).fRadius; }, radial,
                         nAlong, nAround);
        return shape;
    }

    // Angle 0 lies on +x and a quarter turn on +z. The lathe and the cone also use this for
    // normals, with the radial part as the radius and the vertical part as fY.
    YOLTVec3 OnCircle(float fRadius, float fAngle, float fY)
    {
        return YOLTVec3(fRadius * cosf(fAngle), fY, fRadius * sinf(fAngle));
    }

    // The first corner is not repeated at the end: AddPolygon closes the outline itself. The
    // angles are those of the side walls' columns, so a cap meets the rim of its wall.
    std::vector<YOLTVec3> Circle(float fRadius, float fY, int nSides)
    {
        std::vector<YOLTVec3> v;
        for (int i = 0; i < nSides; ++i)
            v.push_back(OnCircle(fRadius, 2.0f * kPi * float(i) / float(nSides), fY));
        return v;
    }
}

void CShape::AddTriangle(uint16_t a, uint16_t b, uint16_t c, const YOLTVec3 &vOutward)
{
    const YOLTVec3 &pa = m_vVertices[a].vPosition, &pb = m_vVertices[b].vPosition, &pc = m_vVertices[c].vPosition;
    // A skipped triangle leaves its vertices in place, so the indices of later vertices do not
    // shift. The tolerance matters at a sphere's lower pole, where the sine of a rounded pi is not
    // quite zero and the points differ by tiny amounts.
    if ((pa - pb).length() < kCoincident || (pb - pc).length() < kCoincident || (pa - pc).length() < kCoincident)
        return;
    // Corners (0,0,0), (1,0,0), (0,1,0) have the cross product (0,0,1); with an outward direction
    // of (0,0,-1) the dot product is -1, and b and c change places. Callers may therefore pass
    // corners in either turning direction.
    const bool bFlip = (pb - pa).cross(pc - pa).dot(vOutward) < 0.0f;
    m_vIndices.insert(m_vIndices.end(), {a, bFlip ? c : b, bFlip ? b : c});
}

void CShape::AddSurface(const FPoint &fPosition, const FPoint &fOutward, int nU, int nV)
{
    const size_t nFirst = m_vVertices.size();
    // Indices have 16 bits, so a shape can address 65536 vertices at most. The check disappears
    // when NDEBUG is defined.
    assert(nFirst + size_t(nU + 1) * size_t(nV + 1) <= 65536);
    for (int j = 0; j <= nV; ++j)
        for (int i = 0; i <= nU; ++i)
        {
            const float u = float(i) / float(nU), v = float(j) / float(nV);
            // The grid's last column and row are vertices of their own even where the surface
            // closes on itself, because the seam needs both texture coordinate 0 and 1 at the same
            // position.
            m_vVertices.push_back({fPosition(u, v), fOutward(u, v).normalized(), {u, v}});
        }
    // Vertices lie row by row, with u running fastest. With nU = 2 on an empty shape, point (1, 1)
    // has index 1 * 3 + 1 = 4.
    auto at = [&](int i, int j) { return uint16_t(nFirst + size_t(j) * size_t(nU + 1) + size_t(i)); };
    for (int j = 0; j < nV; ++j)
        for (int i = 0; i < nU; ++i)
        {
            const uint16_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // One direction from all four corners serves both triangles of the quad, so fOutward
            // has to point broadly to the visible side, not merely along the normal's line.
            const YOLTVec3 vOutward =
                m_vVertices[a].vNormal + m_vVertices[b].vNormal + m_vVertices[c].vNormal + m_vVertices[d].vNormal;
            AddTriangle(a, b, c, vOutward);
            AddTriangle(a, c, d, vOutward);
        }
}

void CShape::AddPolygon(const std::vector<YOLTVec3> &vCorners, const YOLTVec3 &vOutward)
{
    // Texture coordinates: the polygon's extent along two axes across the normal.
    const YOLTVec3 n = vOutward.normalized();
    // Two axes across the normal; the z axis stands in when the normal is close to y, where the
    // cross product would nearly vanish. A polygon facing +y gets s along +x and t along -z.
    const YOLTVec3 s = n.cross(fabsf(n.y) < 0.9f ? YOLTVec3(0, 1, 0) : YOLTVec3(0, 0, 1)).normalized();
    const YOLTVec3 t = n.cross(s);
    float fMinS = 1e30f, fMaxS = -1e30f, fMinT = 1e30f, fMaxT = -1e30f;
    for (const YOLTVec3 &p : vCorners)
    {
        fMinS = fminf(fMinS, p.dot(s));
        fMaxS = fmaxf(fMaxS, p.dot(s));
        fMinT = fminf(fMinT, p.dot(t));
        fMaxT = fmaxf(fMaxT, p.dot(t));
    }
    const size_t nFirst = m_vVertices.size();
    // Each polygon adds its own vertices, all with the same normal, so edges shared with
    // neighbouring faces stay sharp. The divisions need a polygon with some extent along both
    // axes. A corner at 30 on a side from -30 to 30 gets coordinate 60 / 60 = 1.
    for (const YOLTVec3 &p : vCorners)
        m_vVertices.push_back({p, n, {(p.dot(s) - fMinS) / (fMaxS - fMinS), (p.dot(t) - fMinT) / (fMaxT - fMinT)}});
    // A fan over n corners makes n - 2 triangles, so a 16-sided cap has 14; fewer than three
    // corners make none.
    for (size_t i = 1; i + 1 < vCorners.size(); ++i)
        AddTriangle(uint16_t(nFirst), uint16_t(nFirst + i), uint16_t(nFirst + i + 1), n);
}

void CShape::Append(const CShape &other)
{
    // The offset must be taken before the insertion changes the size. After 100 vertices, the
    // other shape's index 5 becomes 105. The other shape must be a different object, and the joint
    // vertex count must stay within 16-bit indices.
    const uint16_t nFirst = uint16_t(m_vVertices.size());
    m_vVertices.insert(m_vVertices.end(), other.m_vVertices.begin(), other.m_vVertices.end());
    for (uint16_t n : other.m_vIndices)
        m_vIndices.push_back(uint16_t(nFirst + n));
}

void CShape::Extent(YOLTVec3 &vMin, YOLTVec3 &vMax) const
{
    // The start values give way to the first vertex. A shape without vertices keeps them, with the
    // minimum above the maximum.
    vMin = YOLTVec3(1e30f, 1e30f, 1e30f);
    vMax = YOLTVec3(-1e30f, -1e30f, -1e30f);
    for (const SShapeVertex &v : m_vVertices)
        for (int c = 0; c < 3; ++c)
        {
            vMin[c] = fminf(vMin[c], v.vPosition[c]);
            vMax[c] = fmaxf(vMax[c], v.vPosition[c]);
        }
}

CShape Cylinder(float fRadius, float fY0, float fY1, int nSides)
{
    CShape shape;
    shape.AddSurface([=](float u, float v) { return OnCircle(fRadius, 2.0f * kPi * u, fY0 + v * (fY1 - fY0)); },
                     [](float u, float) { return OnCircle(1.0f, 2.0f * kPi * u, 0.0f); }, nSides, 1);
    // The heights may come in either order, so the comparison decides which cap faces up. The caps
    // have their own vertices, with vertical normals beside the wall's horizontal ones.
    shape.AddPolygon(Circle(fRadius, fY0, nSides), YOLTVec3(0, fY0 < fY1 ? -1.0f : 1.0f, 0));
    shape.AddPolygon(Circle(fRadius, fY1, nSides), YOLTVec3(0, fY0 < fY1 ? 1.0f : -1.0f, 0));
    return shape;
}

CShape Cone(float fBaseRadius, float fYBase, float fYTip, int nSides)
{
    const float h = fYTip - fYBase;
    const float fSign = h > 0.0f ? 1.0f : -1.0f;
    CShape shape;
    shape.AddSurface(
        [=](float u, float v) { return OnCircle((1.0f - v) * fBaseRadius, 2.0f * kPi * u, fYBase + v * h); },
        [=](float u, float) { return OnCircle(fabsf(h), 2.0f * kPi * u, fSign * fBaseRadius); }, nSides, 1);
    shape.AddPolygon(Circle(fBaseRadius, fYBase, nSides), YOLTVec3(0, -fSign, 0));
    return shape;
}

CShape Sphere(const YOLTVec3 &vCentre, float fRadius, int nSlices, int nStacks)
{
    auto direction = [](float u, float v)
    {
        const float fTheta = 2.0f * kPi * u, fPhi = kPi * v;
        return YOLTVec3(sinf(fPhi) * cosf(fTheta), cosf(fPhi), sinf(fPhi) * sinf(fTheta));
    };
    CShape shape;
    // All points of the first row fall on the upper pole and all of the last on the lower, so each
    // quad there loses one of its two triangles.
    shape.AddSurface([=](float u, float v) { return vCentre + direction(u, v) * fRadius; }, direction, nSlices,
                     nStacks);
    return shape;
}

CShape Box(const YOLTVec3 &vMin, const YOLTVec3 &vMax)
{
    CShape shape;
    for (int nAxis = 0; nAxis < 3; ++nAxis)
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            const int a = (nAxis + 1) % 3, b = (nAxis + 2) % 3;
            std::vector<YOLTVec3> vCorners;
            // The four corners go round the face: (min, min), (max, min), (max, max), (min, max).
            // Any other order could cross the outline and break the fan.
            for (int k = 0; k < 4; ++k)
            {
                YOLTVec3 p;
                p[nAxis] = nSide ? vMax[nAxis] : vMin[nAxis];
                p[a] = (k == 1 || k == 2) ? vMax[a] : vMin[a];
                p[b] = k >= 2 ? vMax[b] : vMin[b];
                vCorners.push_back(p);
            }
            YOLTVec3 vOutward;
            vOutward[nAxis] = nSide ? 1.0f : -1.0f;
            shape.AddPolygon(vCorners, vOutward);
        }
    return shape;
}

CShape Pyramid(float fHalf, float fYBase, float fYApex)
{
    const YOLTVec3 vApex(0, fYApex, 0);
    const YOLTVec3 av[4] = {
        {-fHalf, fYBase, -fHalf}, {fHalf, fYBase, -fHalf}, {fHalf, fYBase, fHalf}, {-fHalf, fYBase, fHalf}};
    // A point on the axis a quarter of the way from base to apex, so inside the body whichever way
    // up it stands: for a base at -60 and an apex at 0 it is y = -45.
    const YOLTVec3 vInside(0, (3.0f * fYBase + fYApex) * 0.25f, 0);
    CShape shape;
    shape.AddPolygon({av[0], av[1], av[2], av[3]}, YOLTVec3(0, fYBase < fYApex ? -1.0f : 1.0f, 0));
    for (int i = 0; i < 4; ++i)
    {
        const YOLTVec3 &a = av[i], &b = av[(i + 1) % 4];
        shape.AddPolygon({a, b, vApex}, (a + b + vApex) * (1.0f / 3.0f) - vInside);
    }
    return shape;
}

CShape RoundedBox(const YOLTVec3 &vHalf, float fRadius, int nRound)
{
    // Samples along one face axis: the rounded band at each end at even angles, the flat part between.
    const int nSamples = 2 * nRound + 2;
    // The tangent spaces the band's samples so that their directions from the inner box differ by
    // equal angles. With half side 80, radius 16 and three steps, the eight samples are about -80,
    // -73.2, -68.3, -64, 64, 68.3, 73.2 and 80. The radius must be above zero and at most the
    // smallest half side, and nRound at least 1.
    auto sample = [=](float u, float fHalf)
    {
        const int k = int(lroundf(u * float(nSamples - 1)));
        const float fInner = fHalf - fRadius;
        if (k <= nRound)
            return -fInner - fRadius * tanf(0.25f * kPi * float(nRound - k) / float(nRound));
        return fInner + fRadius * tanf(0.25f * kPi * float(k - nRound - 1) / float(nRound));
    };
    CShape shape;
    for (int nAxis = 0; nAxis < 3; ++nAxis)
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            const int a = (nAxis + 1) % 3, b = (nAxis + 2) % 3;
            // A point of the box's surface, and its direction from the inner box.
            auto toInner = [=](float u, float v)
            {
                YOLTVec3 q;
                q[nAxis] = nSide ? vHalf[nAxis] : -vHalf[nAxis];
                q[a] = sample(u, vHalf[a]);
                q[b] = sample(v, vHalf[b]);
                YOLTVec3 vInner;
                for (int c = 0; c < 3; ++c)
                {
                    const float fInner = vHalf[c] - fRadius;
                    // Clamping finds the inner box's nearest point to q. Over the flat part only
                    // the face axis differs, so the direction is the face normal. At the corner
                    // (80, 80, 80) the inner point is (64, 64, 64) and the surface lies at about
                    // 73.2 on each axis. Neighbouring faces share q along their common edge, so
                    // their borders coincide.
                    vInner[c] = fminf(fmaxf(q[c], -fInner), fInner);
                }
                return std::make_pair(vInner, (q - vInner).normalized());
            };
            shape.AddSurface(
                [=](float u, float v)
                {
                    const auto p = toInner(u, v);
                    return p.first + p.second * fRadius;
                },
                [=](float u, float v) { return toInner(u, v).second; }, nSamples - 1, nSamples - 1);
        }
    return shape;
}

CShape Grid(float fWidth, float fDepth, int nCells)
{
    CShape shape;
    // The depth term is reversed so that v grows towards -z: for 320 by 240, u = v = 0 lies at
    // (-160, 0, 120).
    shape.AddSurface([=](float u, float v) { return YOLTVec3((u - 0.5f) * fWidth, 0.0f, (0.5f - v) * fDepth); },
                     [](float, float) { return YOLTVec3(0, 1, 0); }, nCells, nCells);
    return shape;
}

CShape Quad(float fSide)
{
    CShape shape;
    shape.AddSurface([=](float u, float v) { return YOLTVec3((u - 0.5f) * fSide, (v - 0.5f) * fSide, 0.0f); },
                     [](float, float) { return YOLTVec3(0, 0, 1); }, 1, 1);
    return shape;
}

CShape Torus(float fRadius, float fTubeRadius, int nRing, int nTube)
{
    std::vector<SCurvePoint> vCircle;
    // The loop includes nRing, which repeats the first point as the last, as Frames requires of a
    // closed curve.
    for (int i = 0; i <= nRing; ++i)
        vCircle.push_back({OnCircle(fRadius, 2.0f * kPi * float(i) / float(nRing), 0.0f), fTubeRadius});
    return Sweep(Frames(vCircle, true), nTube);
}

CShape TorusKnot(int p, int q, float fRadius, float fTubeRadius, int nAlong, int nAround)
{
    const float fWinding = 0.5f * fRadius;
    std::vector<SCurvePoint> vCurve;
    for (int i = 0; i <= nAlong; ++i)
    {
        const float a = 2.0f * kPi * float(i) / float(nAlong);
        // The curve circles the y axis p times while winding q times about the ring. For radius 70
        // the winding is 35, so the distance from the axis swings between 35 and 105. Whole
        // numbers p and q bring the curve back to its start.
        const float r = fRadius + fWinding * cosf(float(q) * a);
        vCurve.push_back(
            {YOLTVec3(r * cosf(float(p) * a), fWinding * sinf(float(q) * a), r * sinf(float(p) * a)), fTubeRadius});
    }
    return Sweep(Frames(vCurve, true), nAround);
}

CShape Lathe(const std::vector<YOLTVec3> &vProfile, int nSamples, int nSides)
{
    // The profile runs from the bottom of the axis round the outside to the top: its outward side is on
    // the right of the direction of travel in the (r, y) plane.
    std::vector<YOLTVec3> vPoints, vOutward;
    for (int i = 0; i <= nSamples; ++i)
        vPoints.push_back(CatmullRom(vProfile, float(i) / float(nSamples)));
    for (int i = 0; i <= nSamples; ++i)
    {
        // A step (dr, dy) along the profile gives the outward direction (dy, -dr). The bottom,
        // travelling outwards with (+, 0), thus faces down. The end samples use a one-sided
        // difference.
        const YOLTVec3 d = vPoints[size_t(i < nSamples ? i + 1 : i)] - vPoints[size_t(i > 0 ? i - 1 : i)];
        vOutward.push_back(YOLTVec3(d.y, -d.x, 0.0f));
    }
    auto at = [=](float v) { return size_t(lroundf(v * float(nSamples))); };
    CShape shape;
    shape.AddSurface(
        [=](float u, float v)
        {
            const YOLTVec3 &p = vPoints[at(v)];
            // The spline can swing slightly past the axis near a profile end; a negative radius
            // would put the point on the opposite side.
            return OnCircle(fmaxf(p.x, 0.0f), 2.0f * kPi * u, p.y);
        },
        [=](float u, float v)
        {
            const YOLTVec3 &n = vOutward[at(v)];
            return OnCircle(n.x, 2.0f * kPi * u, n.y);
        },
        nSides, nSamples);
    return shape;
}

CShape Tube(const std::vector<SCurvePoint> &vCurve, int nSamples, int nSides)
{
    std::vector<SCurvePoint> vSamples;
    std::vector<YOLTVec3> vPoints;
    std::vector<YOLTVec3> vRadii; // the radius in x, so that the spline can blend it
    for (const SCurvePoint &c : vCurve)
    {
        vPoints.push_back(c.vPoint);
        vRadii.push_back(YOLTVec3(c.fRadius, 0, 0));
    }
    for (int i = 0; i <= nSamples; ++i)
    {
        const float t = float(i) / float(nSamples);
        // Position and radius use the same t, so each given radius is reached at its own point.
        vSamples.push_back({CatmullRom(vPoints, t), CatmullRom(vRadii, t).x});
    }
    return Sweep(Frames(vSamples, false), nSides);
}

CShape Teapot()
{
    // Body and lid in one profile (r, y): the bottom, the belly, the rim, the lid and its knob.
    CShape shape = Lathe({{0, 0, 0},
                          {55, 0, 0},
                          {78, 8, 0},
                          {95, 38, 0},
                          {100, 70, 0},
                          {90, 102, 0},
                          {68, 122, 0},
                          {56, 127, 0},
                          {52, 133, 0},
                          {28, 142, 0},
                          {9, 150, 0},
                          {12, 160, 0},
                          {0, 166, 0}},
                         48, 32);
    // The spout rises from the belly on +x, the handle curls on -x.
    shape.Append(Tube({{{70, 45, 0}, 22}, {{98, 55, 0}, 17}, {{118, 82, 0}, 12}, {{132, 110, 0}, 10}}, 16, 16));
    // The handle's ends and the spout's start lie within the body, which hides the open tubes: the
    // spout starts at x = 70, where the body is more than 90 in radius. The whole teapot has 1617
    // + 289 + 273 = 2179 vertices.
    shape.Append(Tube(
        {{{-80, 108, 0}, 9}, {{-112, 110, 0}, 9}, {{-128, 85, 0}, 9}, {{-116, 50, 0}, 9}, {{-86, 40, 0}, 9}}, 20, 12));
    return shape;
}
