// vguArc on the recording OpenVG stand-in: one small-arc piece per half turn or part of one, chords and
// pies, end points on the ellipse, and the limits of angles, radii and types.
#include "RecorderFixture.h"

#include <VG/vgu.h>

#include <cmath>
#include <limits>

namespace
{
    using VGUArcTest = CRecorderTest;

    // Degrees to radians in double precision, so the expected points carry no single-precision
    // rounding of their own.
    constexpr double kDegree = 3.14159265358979323846 / 180.0;

    // One arc and the number of pieces it must be split into: the extent's size divided by 180,
    // rounded up, and at least 1. So 270 gives 2, -720.5 gives 5, 1e6 gives 5556 and 0 still gives
    // 1.
    struct SArc
    {
        VGfloat fStart, fExtent;
        VGUArcType eType;
        int nPieces;
    };

    // The segment list an arc of nPieces pieces should have.
    std::vector<VGubyte> ExpectedSegments(const SArc &a)
    {
        std::vector<VGubyte> v = {VG_MOVE_TO_ABS};
        // The sign of the extent picks the direction. An extent of 0 is not above 0, so it expects
        // the clockwise command.
        v.insert(v.end(), size_t(a.nPieces), a.fExtent > 0 ? VG_SCCWARC_TO_ABS : VG_SCWARC_TO_ABS);
        // A pie runs a line to the centre before closing; a chord closes straight from the arc's
        // end to its start.
        if (a.eType == VGU_ARC_PIE)
            v.push_back(VG_LINE_TO_ABS);
        if (a.eType != VGU_ARC_OPEN)
            v.push_back(VG_CLOSE_PATH);
        return v;
    }

    TEST_F(VGUArcTest, PiecesPerHalfTurnWithEndsOnTheEllipse)
    {
        // rh and rv are half axes, while vguArc takes the full width and height, hence the
        // doubling in the call.
        const VGfloat x = 5, y = -3, rh = 4, rv = 2; // width 8, height 4
        const SArc aArcs[] = {
            {30, 90, VGU_ARC_OPEN, 1},     {30, 180, VGU_ARC_OPEN, 1}, {30, 270, VGU_ARC_OPEN, 2},
            {30, -270, VGU_ARC_CHORD, 2},  {45, 0, VGU_ARC_OPEN, 1},   {0, 360, VGU_ARC_PIE, 2},
            {10, 540, VGU_ARC_CHORD, 3},   {10, 720, VGU_ARC_OPEN, 4}, {-20, -720.5f, VGU_ARC_PIE, 5},
            {0, 1e6f, VGU_ARC_OPEN, 5556},
        };
        for (const SArc &a : aArcs)
        {
            vg_recorder::Reset();
            const VGPath path = MakePath(VG_PATH_DATATYPE_F);
            ASSERT_EQ(vguArc(path, x, y, 2 * rh, 2 * rv, a.fStart, a.fExtent, a.eType), VGU_NO_ERROR) << a.fExtent;
            EXPECT_EQ(Segments(path), ExpectedSegments(a)) << a.fExtent;

            // Start point, then per piece (rh, rv, 0, end): intermediate ends every half turn, the last at the
            // end angle.
            const std::vector<double> v = Coords(path);
            // Two numbers for the start, five per piece and two for a pie's line to the centre;
            // closing adds none. The full-circle pie has 2 + 10 + 2 = 14. This asserts because the
            // checks below index into v.
            ASSERT_EQ(v.size(), size_t(2 + 5 * a.nPieces + (a.eType == VGU_ARC_PIE ? 2 : 0))) << a.fExtent;
            // 1e6 degrees is about 17453 radians, where neighbouring floats lie about 0.002 apart.
            // On a half axis of 4 one such step moves a point by up to 0.008, so long arcs get a
            // wider tolerance.
            const double dTolerance = std::fabs(a.fExtent) > 1000 ? 2e-2 : 2e-5;
            const auto expectPoint = [&](size_t i, double dDegrees)
            {
                EXPECT_NEAR(v[i], x + std::cos(dDegrees * kDegree) * rh, dTolerance) << a.fExtent << " at " << i;
                EXPECT_NEAR(v[i + 1], y + std::sin(dDegrees * kDegree) * rv, dTolerance) << a.fExtent << " at " << i;
            };
            expectPoint(0, a.fStart);
            for (int k = 1; k <= a.nPieces; ++k)
            {
                // Piece k starts after the two start numbers and five for each earlier piece:
                // piece 2 has its radii at 7 and 8, its rotation at 9 and its end point at 10 and
                // 11.
                const size_t i = 2 + 5 * size_t(k - 1);
                EXPECT_EQ(v[i], rh);
                EXPECT_EQ(v[i + 1], rv);
                EXPECT_EQ(v[i + 2], 0);
                const double dHalfTurns = a.fExtent > 0 ? 180.0 * k : -180.0 * k;
                // Start 30 with extent 270 puts the ends at 210 and 300; with extent -270 they
                // fall at -150 and -240.
                expectPoint(i + 3, a.fStart + (k < a.nPieces ? dHalfTurns : double(a.fExtent)));
            }
            if (a.eType == VGU_ARC_PIE)
            {
                EXPECT_EQ(v[v.size() - 2], x);
                EXPECT_EQ(v.back(), y);
            }
        }
    }

    TEST_F(VGUArcTest, ConvertsIntoThePathsDataType)
    {
        const VGPath path = MakePath(VG_PATH_DATATYPE_S_16, 0.5f);
        ASSERT_EQ(vguArc(path, 0, 0, 20, 10, 0, 90, VGU_ARC_PIE), VGU_NO_ERROR);
        // Stored numbers are user units divided by the scale 0.5: the start (10, 0) becomes 20, 0,
        // the half axes 10 and 5 become 20 and 10, and the end (0, 5) becomes 0, 10. The last pair
        // is the centre.
        EXPECT_EQ(Coords(path), (std::vector<double>{20, 0, 20, 10, 0, 0, 10, 0, 0}));
    }

    TEST_F(VGUArcTest, RefusesWhatCannotBeDrawnWithoutTouchingThePath)
    {
        const VGfloat kInf = std::numeric_limits<VGfloat>::infinity();
        const VGfloat kNaN = std::numeric_limits<VGfloat>::quiet_NaN();
        struct SCase
        {
            VGfloat fWidth, fHeight, fStart, fExtent;
            // A plain int, so that the table can hold values just below and just above the
            // VGUArcType range; the call casts it.
            int nType;
            VGUErrorCode eExpected;
        };
        const SCase aCases[] = {
            {2, 2, 0, 90, 0xF103, VGU_ILLEGAL_ARGUMENT_ERROR},
            {2, 2, 0, 90, 0xF0FF, VGU_ILLEGAL_ARGUMENT_ERROR},
            {0, 2, 0, 90, VGU_ARC_OPEN, VGU_ILLEGAL_ARGUMENT_ERROR},
            {2, -1, 0, 90, VGU_ARC_OPEN, VGU_ILLEGAL_ARGUMENT_ERROR},
            {kNaN, 2, 0, 90, VGU_ARC_OPEN, VGU_ILLEGAL_ARGUMENT_ERROR},
            {kInf, 2, 0, 90, VGU_ARC_OPEN, VGU_ILLEGAL_ARGUMENT_ERROR},
            {2, 2, kNaN, 90, VGU_ARC_OPEN, VGU_ILLEGAL_ARGUMENT_ERROR},
            {2, 2, 0, kInf, VGU_ARC_OPEN, VGU_ILLEGAL_ARGUMENT_ERROR},
            {2, 2, 0, -kInf, VGU_ARC_PIE, VGU_ILLEGAL_ARGUMENT_ERROR},
            {2, 2, 3e38f, 90, VGU_ARC_OPEN, VGU_ILLEGAL_ARGUMENT_ERROR}, // its radians overflow
            {2, 2, 0, 1e30f, VGU_ARC_OPEN, VGU_OUT_OF_MEMORY_ERROR},     // more pieces than a path can count
        };
        for (const SCase &c : aCases)
        {
            vg_recorder::Reset();
            const VGPath path = MakePath(VG_PATH_DATATYPE_F);
            EXPECT_EQ(vguArc(path, 0, 0, c.fWidth, c.fHeight, c.fStart, c.fExtent, VGUArcType(c.nType)), c.eExpected)
                << c.fWidth << " " << c.fHeight << " " << c.fStart << " " << c.fExtent << " " << c.nType;
            // A refusal must come before the first append: neither a segment nor a coordinate may
            // be left behind.
            EXPECT_TRUE(Untouched(path));
        }
        EXPECT_EQ(vguArc(VG_INVALID_HANDLE, 0, 0, 2, 2, 0, 90, VGU_ARC_OPEN), VGU_BAD_HANDLE_ERROR);
    }
} // namespace
