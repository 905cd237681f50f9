// Shapes of the path utility library on the recording OpenVG stand-in: exact segment lists and coordinates
// per data type, conversion (rounding, saturation, non-finite results), validation and error mapping.
#include "RecorderFixture.h"

#include <VG/vgu.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
    // For shapes whose expected numbers fit each data type, so that one table serves all four.
    constexpr VGPathDatatype kAllTypes[] = {VG_PATH_DATATYPE_S_8, VG_PATH_DATATYPE_S_16, VG_PATH_DATATYPE_S_32,
                                            VG_PATH_DATATYPE_F};
    const VGfloat kInf = std::numeric_limits<VGfloat>::infinity();
    const VGfloat kNaN = std::numeric_limits<VGfloat>::quiet_NaN();

    using VGUShapesTest = CRecorderTest;

    TEST_F(VGUShapesTest, RectOnScaledShortPathStoresHalvedUnitsAsSixteenBitValues)
    {
        const VGPath path = MakePath(VG_PATH_DATATYPE_S_16, 0.5f);
        ASSERT_EQ(vguRect(path, 1, 2, 3, 4), VGU_NO_ERROR);
        // The closing segment draws the fourth side, so the rectangle stores five numbers: two for
        // the move and one for each of three relative lines.
        EXPECT_EQ(Segments(path),
                  SegmentList({VG_MOVE_TO_ABS, VG_HLINE_TO_REL, VG_VLINE_TO_REL, VG_HLINE_TO_REL, VG_CLOSE_PATH}));
        const std::vector<VGubyte> &bytes = vg_recorder::FindPath(path)->vCoordBytes;
        // Checks the raw storage, because the decoded doubles below would look the same whatever
        // the width of the stored values.
        ASSERT_EQ(bytes.size(), 5 * sizeof(int16_t));
        // Each number is divided by the scale 0.5: corner (1, 2) becomes 2, 4, width 3 becomes 6,
        // height 4 becomes 8, and the way back is -6.
        EXPECT_EQ(Coords(path), (std::vector<double>{2, 4, 6, 8, -6}));
    }

    TEST_F(VGUShapesTest, IntegerTypesRoundHalvesUpAndSaturate)
    {
        struct SCase
        {
            VGPathDatatype eType;
            VGfloat fScale, fBias, fIn;
            // The number the path must hold for fIn, after bias, scale, rounding and clamping.
            double dStored;
        };
        // An integer path stores (in - bias) / scale, rounded with halves going up, then clamped
        // to the type's range. So 2.5 gives 3 but -2.5 gives -2, and 200 in eight bits gives 127.
        // The float row is not rounded: (2 - 1) / 0.25 = 4.
        const SCase aCases[] = {
            {VG_PATH_DATATYPE_S_16, 1, 0, 2.5f, 3},
            {VG_PATH_DATATYPE_S_16, 1, 0, -2.5f, -2},
            {VG_PATH_DATATYPE_S_8, 1, 0, 0.49f, 0},
            {VG_PATH_DATATYPE_S_32, 1, 0, -0.5f, 0},
            {VG_PATH_DATATYPE_S_32, 2, 10, 15, 3}, // (15 - 10) / 2 = 2.5
            {VG_PATH_DATATYPE_S_8, 1, 0, 200, 127},
            {VG_PATH_DATATYPE_S_8, 1, 0, -300, -128},
            {VG_PATH_DATATYPE_S_16, 1, 0, 40000, 32767},
            {VG_PATH_DATATYPE_S_16, 1, 0, -1e9f, -32768},
            {VG_PATH_DATATYPE_S_32, 1, 0, 3e9f, INT32_MAX},
            {VG_PATH_DATATYPE_S_32, 1, 0, -3e9f, INT32_MIN},
            {VG_PATH_DATATYPE_S_32, 1, 0, 1e30f, INT32_MAX},
            {VG_PATH_DATATYPE_S_32, 1e-30f, 0, 1, INT32_MAX}, // finite, far beyond the range
            {VG_PATH_DATATYPE_F, 0.25f, 1, 2, 4},
        };
        for (const SCase &c : aCases)
        {
            vg_recorder::Reset();
            const VGPath path = MakePath(c.eType, c.fScale, c.fBias);
            // The other three coordinates equal the bias, so they are stored as 0 and the first
            // number alone shows the conversion.
            ASSERT_EQ(vguLine(path, c.fIn, c.fBias, c.fBias, c.fBias), VGU_NO_ERROR) << c.fIn;
            EXPECT_EQ(Coords(path), (std::vector<double>{c.dStored, 0, 0, 0})) << "type " << c.eType << ", " << c.fIn;
        }
    }

    TEST_F(VGUShapesTest, FixedShapesAppendTheirSegmentListsOnEveryType)
    {
        struct SCase
        {
            const char *pszName;
            // A plain function pointer is enough, since the lambdas in the table capture nothing.
            VGUErrorCode (*pAppend)(VGPath);
            std::vector<VGubyte> vSegments;
            std::vector<double> vCoords;
        };
        // The ellipse starts at its rightmost point, 10 + 8 / 2 = 14, and returns by two half arcs
        // of -8 and +8. The round rectangle starts half an arc width in, at 1 + 2 = 3; its sides
        // are 20 - 4 = 16 and 10 - 2 = 8 long. With the arc clamped to 20 by 0 it starts at 1 + 10
        // = 11 with horizontal sides of length 0, which are still appended, so the segment list
        // stays the same.
        const SCase aCases[] = {
            {"line",
             [](VGPath p) { return vguLine(p, 1, 2, -3, 4); },
             SegmentList({VG_MOVE_TO_ABS, VG_LINE_TO_ABS}),
             {1, 2, -3, 4}},
            {"ellipse",
             [](VGPath p) { return vguEllipse(p, 10, 20, 8, 6); },
             SegmentList({VG_MOVE_TO_ABS, VG_SCCWARC_TO_REL, VG_SCCWARC_TO_REL, VG_CLOSE_PATH}),
             {14, 20, 4, 3, 0, -8, 0, 4, 3, 0, 8, 0}},
            {"round rectangle",
             [](VGPath p) { return vguRoundRect(p, 1, 2, 20, 10, 4, 2); },
             SegmentList({VG_MOVE_TO_ABS, VG_HLINE_TO_REL, VG_SCCWARC_TO_REL, VG_VLINE_TO_REL, VG_SCCWARC_TO_REL,
                          VG_HLINE_TO_REL, VG_SCCWARC_TO_REL, VG_VLINE_TO_REL, VG_SCCWARC_TO_REL, VG_CLOSE_PATH}),
             {3, 2, 16, 2, 1, 0, 2, 1, 8, 2, 1, 0, -2, 1, -16, 2, 1, 0, -2, -1, -8, 2, 1, 0, 2, -1}},
            // Arc width 50 on width 20 becomes 20; a negative arc height becomes 0.
            {"clamped round rectangle",
             [](VGPath p) { return vguRoundRect(p, 1, 2, 20, 10, 50, -3); },
             SegmentList({VG_MOVE_TO_ABS, VG_HLINE_TO_REL, VG_SCCWARC_TO_REL, VG_VLINE_TO_REL, VG_SCCWARC_TO_REL,
                          VG_HLINE_TO_REL, VG_SCCWARC_TO_REL, VG_VLINE_TO_REL, VG_SCCWARC_TO_REL, VG_CLOSE_PATH}),
             {11, 2, 0, 10, 0, 0, 10, 0, 10, 10, 0, 0, -10, 0, 0, 10, 0, 0, -10, 0, -10, 10, 0, 0, 10, 0}},
        };
        for (const SCase &c : aCases)
            for (VGPathDatatype eType : kAllTypes)
            {
                // Each shape and type pair gets a fresh path, so the lists compared hold the
                // output of one call.
                vg_recorder::Reset();
                const VGPath path = MakePath(eType);
                ASSERT_EQ(c.pAppend(path), VGU_NO_ERROR) << c.pszName << ", type " << eType;
                EXPECT_EQ(Segments(path), c.vSegments) << c.pszName << ", type " << eType;
                EXPECT_EQ(Coords(path), c.vCoords) << c.pszName << ", type " << eType;
            }
    }

    TEST_F(VGUShapesTest, PolygonAppendsOneLinePerFurtherPointAndClosesOnRequest)
    {
        // Three points as x, y pairs; the count passed to vguPolygon is in points, not in numbers.
        const VGfloat aPoints[] = {0, 0, 10, 0, 5, 8};
        const VGPath closed = MakePath(VG_PATH_DATATYPE_S_32), open = MakePath(VG_PATH_DATATYPE_F);
        ASSERT_EQ(vguPolygon(closed, aPoints, 3, VG_TRUE), VGU_NO_ERROR);
        ASSERT_EQ(vguPolygon(open, aPoints, 3, VG_FALSE), VGU_NO_ERROR);
        EXPECT_EQ(Segments(closed), SegmentList({VG_MOVE_TO_ABS, VG_LINE_TO_ABS, VG_LINE_TO_ABS, VG_CLOSE_PATH}));
        EXPECT_EQ(Segments(open), SegmentList({VG_MOVE_TO_ABS, VG_LINE_TO_ABS, VG_LINE_TO_ABS}));
        EXPECT_EQ(Coords(closed), (std::vector<double>{0, 0, 10, 0, 5, 8}));
        // The closing segment carries no coordinates and the points are whole numbers, so the
        // closed integer path and the open float path decode alike.
        EXPECT_EQ(Coords(open), Coords(closed));
    }

    TEST_F(VGUShapesTest, IllegalArgumentsLeaveThePathUntouched)
    {
        // The alignment makes aBytes + 1 certain to lie off a four-byte boundary; an unaligned
        // array could put it on one by chance.
        alignas(4) unsigned char aBytes[16] = {};
        const VGfloat *pMisaligned = reinterpret_cast<const VGfloat *>(aBytes + 1);
        const VGfloat aPoints[] = {0, 0, 1, 1};
        struct SCase
        {
            const char *pszName;
            // Both pointers are passed in because a lambda that converts to a function pointer
            // cannot capture the locals above. kNaN and kInf need no capture, being at namespace
            // scope.
            VGUErrorCode (*pAppend)(VGPath, const VGfloat *, const VGfloat *);
        };
        // INT_MAX / 2 + 1 points would mean 2^31 coordinates, one more than an int can count. The
        // array holds just two points, so that count has to be refused before any point is read.
        const SCase aCases[] = {
            {"polygon of 0 points",
             [](VGPath p, const VGfloat *pts, const VGfloat *) { return vguPolygon(p, pts, 0, VG_TRUE); }},
            {"polygon without points",
             [](VGPath p, const VGfloat *, const VGfloat *) { return vguPolygon(p, nullptr, 2, VG_TRUE); }},
            {"misaligned polygon",
             [](VGPath p, const VGfloat *, const VGfloat *mis) { return vguPolygon(p, mis, 2, VG_TRUE); }},
            {"polygon over INT_MAX / 2 points", [](VGPath p, const VGfloat *pts, const VGfloat *)
             { return vguPolygon(p, pts, INT_MAX / 2 + 1, VG_TRUE); }},
            {"rect of width 0", [](VGPath p, const VGfloat *, const VGfloat *) { return vguRect(p, 0, 0, 0, 1); }},
            {"rect of negative height",
             [](VGPath p, const VGfloat *, const VGfloat *) { return vguRect(p, 0, 0, 1, -1); }},
            {"rect of NaN width", [](VGPath p, const VGfloat *, const VGfloat *) { return vguRect(p, 0, 0, kNaN, 1); }},
            {"ellipse of NaN height",
             [](VGPath p, const VGfloat *, const VGfloat *) { return vguEllipse(p, 0, 0, 1, kNaN); }},
            {"round rectangle of width 0",
             [](VGPath p, const VGfloat *, const VGfloat *) { return vguRoundRect(p, 0, 0, 0, 1, 1, 1); }},
            {"line to infinity", [](VGPath p, const VGfloat *, const VGfloat *) { return vguLine(p, 0, 0, kInf, 0); }},
            {"line from NaN", [](VGPath p, const VGfloat *, const VGfloat *) { return vguLine(p, kNaN, 0, 1, 1); }},
            {"round rectangle of NaN arc",
             [](VGPath p, const VGfloat *, const VGfloat *) { return vguRoundRect(p, 0, 0, 4, 4, kNaN, 1); }},
        };
        // One integer type and the float type, because a NaN or an infinity could be stored as it
        // is in a float path but not in an integer one.
        for (const SCase &c : aCases)
            for (VGPathDatatype eType : {VG_PATH_DATATYPE_S_16, VG_PATH_DATATYPE_F})
            {
                vg_recorder::Reset();
                const VGPath path = MakePath(eType);
                EXPECT_EQ(c.pAppend(path, aPoints, pMisaligned), VGU_ILLEGAL_ARGUMENT_ERROR) << c.pszName;
                EXPECT_TRUE(Untouched(path)) << c.pszName;
                // The refusal is reported by the return value alone; no OpenVG error stays pending
                // for the caller's next vgGetError.
                EXPECT_EQ(vgGetError(), VG_NO_ERROR) << c.pszName;
            }
    }

    TEST_F(VGUShapesTest, PathsADriverCannotConvertIntoAreRefused)
    {
        // The unchecked call makes paths with parameters that vgCreatePath would reject: a scale
        // of 0, which the conversion would divide by, a data type outside the four, and an
        // infinite bias.
        const VGPath aPaths[] = {
            vg_recorder::CreatePathUnchecked(VG_PATH_DATATYPE_F, 0.0f, 0, VG_PATH_CAPABILITY_APPEND_TO),
            vg_recorder::CreatePathUnchecked(VG_PATH_DATATYPE_S_16, 0.0f, 0, VG_PATH_CAPABILITY_APPEND_TO),
            vg_recorder::CreatePathUnchecked(7, 1.0f, 0, VG_PATH_CAPABILITY_APPEND_TO),
            vg_recorder::CreatePathUnchecked(VG_PATH_DATATYPE_S_8, 1.0f, kInf, VG_PATH_CAPABILITY_APPEND_TO),
        };
        for (VGPath path : aPaths)
        {
            EXPECT_EQ(vguRect(path, 1, 1, 1, 1), VGU_ILLEGAL_ARGUMENT_ERROR) << path;
            EXPECT_TRUE(Untouched(path)) << path;
        }
    }

    TEST_F(VGUShapesTest, OpenVGErrorsMapToVGUCodes)
    {
        // Appending needs the append capability.
        const VGPath locked = vgCreatePath(VG_PATH_FORMAT_STANDARD, VG_PATH_DATATYPE_F, 1, 0, 0, 0, 0);
        // The path was made with capabilities 0, so it exists and its handle is valid, yet it
        // takes no appends.
        EXPECT_EQ(vguLine(locked, 0, 0, 1, 1), VGU_PATH_CAPABILITY_ERROR);
        EXPECT_TRUE(Untouched(locked));

        // Invalid handles: never made, and destroyed.
        const VGPath gone = MakePath(VG_PATH_DATATYPE_F);
        // The variable keeps the old handle value, which no longer names a path; the call below
        // must notice that.
        vgDestroyPath(gone);
        EXPECT_EQ(vguEllipse(VG_INVALID_HANDLE, 0, 0, 1, 1), VGU_BAD_HANDLE_ERROR);
        EXPECT_EQ(vguEllipse(gone, 0, 0, 1, 1), VGU_BAD_HANDLE_ERROR);
        // The bad handles are reported through the return codes and leave no OpenVG error behind.
        EXPECT_EQ(vgGetError(), VG_NO_ERROR);

        // An error left pending by an earlier call is reported as this call's, and nothing is appended.
        struct SCase
        {
            VGErrorCode ePending;
            VGUErrorCode eExpected;
        };
        // Four of these errors have a VGU code of the same meaning. The last two have none and are
        // expected as VGU_BAD_WARP_ERROR.
        const SCase aCases[] = {
            {VG_BAD_HANDLE_ERROR, VGU_BAD_HANDLE_ERROR},
            {VG_ILLEGAL_ARGUMENT_ERROR, VGU_ILLEGAL_ARGUMENT_ERROR},
            {VG_OUT_OF_MEMORY_ERROR, VGU_OUT_OF_MEMORY_ERROR},
            {VG_PATH_CAPABILITY_ERROR, VGU_PATH_CAPABILITY_ERROR},
            {VG_UNSUPPORTED_PATH_FORMAT_ERROR, VGU_BAD_WARP_ERROR},
            {VG_NO_CONTEXT_ERROR, VGU_BAD_WARP_ERROR},
        };
        // One path serves all the cases, so an append made in spite of any of the errors still
        // shows in the check after the loop.
        const VGPath path = MakePath(VG_PATH_DATATYPE_F);
        for (const SCase &c : aCases)
        {
            vg_recorder::RaiseError(c.ePending);
            EXPECT_EQ(vguLine(path, 0, 0, 1, 1), c.eExpected) << std::hex << c.ePending;
            // The failed call must have consumed the pending error. OpenVG keeps the first error
            // until it is read, so a leftover would hide the one raised for the next case.
            EXPECT_EQ(vgGetError(), VG_NO_ERROR);
        }
        EXPECT_TRUE(Untouched(path));
        // With nothing pending the same call succeeds, so the refusals above came from the pending
        // errors and not from the path.
        EXPECT_EQ(vguLine(path, 0, 0, 1, 1), VGU_NO_ERROR);
    }
} // namespace
