// Polygon triangulation: the fan kept for convex and star-shaped polygons, ear clipping for the others (area,
// winding and every triangle inside the polygon), and the polygons that cannot be triangulated.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ConversionTestUtil.h"
#include "X2MEarClipping.h"

using namespace X2MEarClipping;

namespace
{
    struct SPoint2
    {
        double x, y;
    };

    // Corners in the plane z = 0.
    std::vector<YOLTVec3> Flat(const std::vector<SPoint2> &v)
    {
        std::vector<YOLTVec3> vOut;
        for (const SPoint2 &p : v)
            vOut.emplace_back(float(p.x), float(p.y), 0.0f);
        return vOut;
    }

    // Twice the signed area in the xy plane.
    double Cross(const YOLTVec3 &a, const YOLTVec3 &b, const YOLTVec3 &c)
    {
        return double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x);
    }

    // A ring: a square of side 4 with a square hole of side 2, joined by a bridge walked both ways.
    const std::vector<SPoint2> kRing = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}};

    // A comb: four teeth pointing up.
    const std::vector<SPoint2> kComb = {{0, 0}, {7, 0}, {7, 3}, {6, 3}, {6, 1}, {5, 1}, {5, 3}, {4, 3},
                                        {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

    // Corners on a circle; every second one drawn in to fInner of the radius (1: convex).
    std::vector<SPoint2> Star(size_t n, double fInner)
    {
        std::vector<SPoint2> v;
        for (size_t i = 0; i < n; ++i)
        {
            const double a = 6.283185307179586 * double(i) / double(n), r = i % 2 ? fInner : 1.0;
            v.push_back({r * std::cos(a), r * std::sin(a)});
        }
        return v;
    }

    // The corners as a document written with six decimals holds them: a fine convex outline turns back a little.
    std::vector<SPoint2> Rounded(std::vector<SPoint2> v)
    {
        for (SPoint2 &p : v)
            p = {std::round(p.x * 1e6) / 1e6, std::round(p.y * 1e6) / 1e6};
        return v;
    }

    // Every second corner of the regular pentagon: it turns twice around and crosses itself.
    std::vector<SPoint2> Pentagram()
    {
        const std::vector<SPoint2> v = Star(5, 1.0);
        return {v[0], v[2], v[4], v[1], v[3]};
    }
} // namespace

TEST(EarClipping, polygons_become_triangles_that_cover_them_wound_as_they_are)
{
    struct SCase
    {
        const char *pszName;
        std::vector<SPoint2> vCorners;
        EOutcome eOutcome;
        double fArea;
    };
    const std::vector<SCase> vCases = {
        {"convex quad", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, OUTCOME_FAN, 4},
        {"convex quad with a straight corner", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, OUTCOME_FAN, 4},
        {"triangle written as a quad", {{0, 0}, {2, 0}, {2, 2}, {2, 2}}, OUTCOME_FAN, 2},
        {"convex, clockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, OUTCOME_FAN, -4},
        {"concave quad", {{0, 0}, {2, 1}, {4, 0}, {2, 4}}, OUTCOME_CLIPPED, 6},
        {"concave quad, clockwise", {{0, 0}, {2, 4}, {4, 0}, {2, 1}}, OUTCOME_CLIPPED, -6},
        {"concave quad seen from its reflex corner", {{2, 1}, {4, 0}, {2, 4}, {0, 0}}, OUTCOME_FAN, 6},
        {"L shape", {{0, 0}, {1, 0}, {1, 2}, {3, 2}, {3, 3}, {0, 3}}, OUTCOME_CLIPPED, 5},
        {"comb", kComb, OUTCOME_CLIPPED, 15},
        {"ring joined by a bridge", kRing, OUTCOME_CLIPPED, 12},
        {"star of 12 corners", Star(12, 0.5), OUTCOME_CLIPPED, 0},
        {"convex polygon of 1500 corners", Star(1500, 1.0), OUTCOME_FAN, 0},
        {"convex polygon of 5000 corners, rounded", Rounded(Star(5000, 1.0)), OUTCOME_FAN, 0},
    };
    for (const SCase &c : vCases)
    {
        SCOPED_TRACE(c.pszName);
        const std::vector<YOLTVec3> vPolygon = Flat(c.vCorners);
        std::vector<uint32_t> vTriangles;
        ASSERT_EQ(Triangulate(vPolygon, vTriangles), c.eOutcome);
        ASSERT_EQ(vTriangles.size() % 3, 0u);
        ASSERT_FALSE(vTriangles.empty());
        if (c.eOutcome == OUTCOME_FAN)
        {
            for (uint32_t t = 0; t < vTriangles.size() / 3; ++t)
            {
                EXPECT_EQ(std::vector<uint32_t>(vTriangles.begin() + 3 * t, vTriangles.begin() + 3 * t + 3),
                          (std::vector<uint32_t>{0, t + 1, t + 2}));
            }
        }
        double fPolygon = 0.0, fTriangles = 0.0;
        for (size_t i = 1; i + 1 < vPolygon.size(); ++i)
            fPolygon += Cross(vPolygon[0], vPolygon[i], vPolygon[i + 1]) / 2;
        if (c.fArea != 0)
        {
            EXPECT_NEAR(fPolygon, c.fArea, 1e-9);
        }
        for (size_t t = 0; t < vTriangles.size(); t += 3)
        {
            const YOLTVec3 &a = vPolygon[vTriangles[t]], &b = vPolygon[vTriangles[t + 1]],
                           &d = vPolygon[vTriangles[t + 2]];
            const double fArea = Cross(a, b, d) / 2;
            // Wound as the polygon (or flat, up to rounding), and inside it.
            EXPECT_GE(fArea * (fPolygon > 0 ? 1 : -1), -1e-9) << "triangle " << t / 3;
            if (std::fabs(fArea) > 1e-9)
            {
                const float afCentre[2] = {(a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3};
                EXPECT_TRUE(conversion_test::InsideOutline(vPolygon, 0, 1, afCentre)) << "triangle " << t / 3;
            }
            fTriangles += fArea;
        }
        EXPECT_NEAR(fTriangles, fPolygon, 1e-5 * std::fabs(fPolygon));
    }
}

TEST(EarClipping, a_warped_quad_keeps_its_fan)
{
    // A quad of the duck sample: concave seen along its normal, its corners 3 % of its size off its plane.
    const std::vector<YOLTVec3> vQuad = {{72.8946991f, 115.267998f, -34.2905998f},
                                         {74.1796036f, 115.013f, -31.4160995f},
                                         {74.7185974f, 115.200996f, -29.2770996f},
                                         {73.0970993f, 114.872002f, -34.0421982f}};
    std::vector<uint32_t> vTriangles;
    EXPECT_EQ(Triangulate(vQuad, vTriangles), OUTCOME_FAN);
    EXPECT_EQ(vTriangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(EarClipping, a_tilted_concave_polygon_is_clipped_in_its_own_plane)
{
    // The concave quad on the plane x + y + z = 0: two triangles of area 6 in all, wound as the quad.
    const double s2 = std::sqrt(2.0), s6 = std::sqrt(6.0);
    const double u[3] = {1 / s2, -1 / s2, 0}, v[3] = {1 / s6, 1 / s6, -2 / s6};
    std::vector<YOLTVec3> vPolygon;
    for (const SPoint2 &p : std::vector<SPoint2>{{0, 0}, {2, 1}, {4, 0}, {2, 4}})
        vPolygon.emplace_back(float(p.x * u[0] + p.y * v[0]), float(p.x * u[1] + p.y * v[1]),
                              float(p.x * u[2] + p.y * v[2]));
    std::vector<uint32_t> vTriangles;
    ASSERT_EQ(Triangulate(vPolygon, vTriangles), OUTCOME_CLIPPED);
    ASSERT_EQ(vTriangles.size(), 6u);
    double fArea = 0.0;
    for (size_t t = 0; t < vTriangles.size(); t += 3)
    {
        const YOLTVec3 &a = vPolygon[vTriangles[t]], &b = vPolygon[vTriangles[t + 1]], &c = vPolygon[vTriangles[t + 2]];
        const double e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        // The quad's normal is u x v = (1, 1, 1) / sqrt(3).
        EXPECT_GT(n[0] + n[1] + n[2], 0.0);
        fArea += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
    }
    EXPECT_NEAR(fArea, 6.0, 1e-5);
}

TEST(EarClipping, polygons_that_cannot_be_triangulated_are_named_by_their_fault)
{
    struct SCase
    {
        const char *pszName;
        std::vector<SPoint2> vCorners;
        EOutcome eOutcome;
        const char *pszReason;
    };
    const std::vector<SCase> vCases = {
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, OUTCOME_SELF_INTERSECTING, "it is self-intersecting"},
        {"crossed pentagon",
         {{0, 0}, {4, 0}, {4, 4}, {2, -2}, {0, 4}},
         OUTCOME_SELF_INTERSECTING,
         "it is self-intersecting"},
        {"pentagram", Pentagram(), OUTCOME_SELF_INTERSECTING, "it is self-intersecting"},
        {"corners on a line", {{0, 0}, {1, 0}, {3, 0}, {2, 0}}, OUTCOME_DEGENERATE, "it encloses no area"},
        {"one point", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, OUTCOME_DEGENERATE, "it encloses no area"},
        {"concave, 1100 corners", Star(1100, 0.5), OUTCOME_TOO_MANY_CORNERS,
         "it is not convex and has more than 1024 corners"},
    };
    for (const SCase &c : vCases)
    {
        SCOPED_TRACE(c.pszName);
        std::vector<uint32_t> vTriangles = {1, 2, 3};
        EXPECT_EQ(Triangulate(Flat(c.vCorners), vTriangles), c.eOutcome);
        EXPECT_TRUE(vTriangles.empty());
        EXPECT_STREQ(Reason(c.eOutcome), c.pszReason);
    }
    EXPECT_EQ(Reason(OUTCOME_FAN), nullptr);
    EXPECT_EQ(Reason(OUTCOME_CLIPPED), nullptr);
}
