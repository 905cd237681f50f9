// The OpenVG samples' set-up, frames and teardown on the recording OpenVG stand-in (no EGL), and their run
// on this machine's EGL, which has no OpenVG.
#include "RecorderFixture.h"
#include "VgInit.h"
#include "VgTriangle.h"

#include <cstdlib>
#include <sstream>

namespace
{
    using vg_recorder::SCall;
    // The two sizes differ so that a sample which swapped width and height would fail the matrix
    // and clear checks below.
    constexpr VGint kWidth = 240, kHeight = 320;

    using VgSamplesTest = CRecorderTest;

    // Checks set-up through the state the recorder holds, then the frames through the exact list
    // of calls, then teardown through the live handles. The recorder is global, so each part
    // depends on what the one before it left there.
    TEST_F(VgSamplesTest, TriangleBuildsItsPathPaintAndMatrixThenClearsAndFillsEachFrame)
    {
        std::ostringstream out;
        yol_embedded::CVgTriangle sample(out);
        sample.SetUpScene(kWidth, kHeight);
        ASSERT_EQ(vgGetError(), VG_NO_ERROR);

        // The triangle: four segments over three points in float, closed for appending once built.
        ASSERT_EQ(vg_recorder::LivePaths().size(), 1u);
        const VGPath path = vg_recorder::LivePaths()[0];
        // This is a reference into the recorder's own record, so it is used only before TearDown
        // destroys the path.
        const vg_recorder::SPath &p = *vg_recorder::FindPath(path);
        EXPECT_EQ(p.nDatatype, VG_PATH_DATATYPE_F);
        EXPECT_EQ(p.fScale, 1.0f);
        EXPECT_EQ(p.fBias, 0.0f);
        EXPECT_EQ(p.nSegmentHint, 4);
        // A capacity hint does not bound the path: the six coordinates checked below are appended
        // under a hint of 3.
        EXPECT_EQ(p.nCoordHint, 3);
        EXPECT_EQ(p.uCapabilities, 0u);
        EXPECT_EQ(p.vSegments, SegmentList({VG_MOVE_TO_ABS, VG_LINE_TO_ABS, VG_LINE_TO_ABS, VG_CLOSE_PATH}));
        EXPECT_EQ(Coords(path), (std::vector<double>{0.3f, 0.3f, 0.7f, 0.3f, 0.5f, 0.7f}));

        ASSERT_EQ(vg_recorder::LivePaints().size(), 1u);
        const VGPaint paint = vg_recorder::LivePaints()[0];
        EXPECT_EQ(vg_recorder::FindPaint(paint)->uColor, 0xFFFFAAFFu);
        EXPECT_EQ(vg_recorder::ClearColor(), (std::array<VGfloat, 4>{0.6f, 0.8f, 1.0f, 1.0f}));
        EXPECT_EQ(vg_recorder::MatrixMode(), VG_MATRIX_PATH_USER_TO_SURFACE);
        // The matrix scales the unit square to the whole surface, so the apex at (0.5, 0.7) lands
        // on pixel position (120, 224).
        EXPECT_EQ(vg_recorder::CurrentMatrix(VG_MATRIX_PATH_USER_TO_SURFACE),
                  (vg_recorder::Matrix{240, 0, 0, 0, 320, 0, 0, 0, 1}));

        // Drops the calls made by set-up, so that the comparison below covers the three frames
        // alone.
        vg_recorder::ClearCalls();
        for (int nFrame = 0; nFrame < 3; ++nFrame)
            EXPECT_TRUE(sample.DrawFrame(nFrame));
        const std::vector<SCall> frame = {{"vgClear", {0, 0, kWidth, kHeight}},
                                          {"vgSetPaint", {double(paint), VG_FILL_PATH}},
                                          {"vgDrawPath", {double(path), VG_FILL_PATH}}};
        std::vector<SCall> expected;
        for (int nFrame = 0; nFrame < 3; ++nFrame)
            expected.insert(expected.end(), frame.begin(), frame.end());
        EXPECT_EQ(vg_recorder::Calls(), expected);
        EXPECT_EQ(vg_recorder::FillPaint(), paint);
        EXPECT_EQ(vgGetError(), VG_NO_ERROR);

        sample.TearDown();
        EXPECT_TRUE(vg_recorder::LivePaths().empty());
        EXPECT_TRUE(vg_recorder::LivePaints().empty());
        sample.TearDown(); // a second shut-down destroys nothing twice
        EXPECT_EQ(vgGetError(), VG_NO_ERROR);
        EXPECT_EQ(out.str(), "");
    }

    TEST_F(VgSamplesTest, InitSwitchesItsClearColourEvery64Frames)
    {
        std::ostringstream out;
        yol_embedded::CVgInit sample(out);
        sample.SetUpScene(kWidth, kHeight);
        // The colour pair repeats every 128 frames, so 300 frames pass through two whole cycles
        // and the switches at 64, 128, 192 and 256.
        for (int nFrame = 0; nFrame < 300; ++nFrame)
        {
            vg_recorder::ClearCalls();
            ASSERT_TRUE(sample.DrawFrame(nFrame));
            // Frame 63 gives 0 and the yellow clear, frame 64 gives 1 and the blue one, and frame
            // 128 gives 2, which is yellow again.
            const bool bBlue = (nFrame / 64) % 2 == 1;
            // The float suffixes matter: a float 0.6 widened to double differs from the double
            // 0.6, and the comparison is exact.
            const std::vector<double> colour =
                bBlue ? std::vector<double>{0.6f, 0.8f, 1.0f, 1.0f} : std::vector<double>{1.0f, 1.0f, 0.66f, 1.0f};
            std::vector<double> setfv = {VG_CLEAR_COLOR, 4};
            setfv.insert(setfv.end(), colour.begin(), colour.end());
            // Both calls are expected in every frame, even where the colour is the same as in the
            // frame before.
            const std::vector<SCall> expected = {{"vgSetfv", setfv}, {"vgClear", {0, 0, kWidth, kHeight}}};
            ASSERT_EQ(vg_recorder::Calls(), expected) << "frame " << nFrame;
        }
        EXPECT_EQ(vgGetError(), VG_NO_ERROR);
        EXPECT_EQ(out.str(), "");
    }

    // Runs the sample through the real EGL path and expects it to stop at the choice of a
    // configuration; the frame callback fails the test if it is ever reached.
    TEST_F(VgSamplesTest, OnMesaNoConfigurationIsOpenVGRenderable)
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X server (the test command provides Xvfb)";
        // Mesa's EGL offers no OpenVG client API.
        EXPECT_EQ(eglBindAPI(EGL_OPENVG_API), EGL_FALSE);
        std::ostringstream out;
        yol_embedded::CVgTriangle triangle(out);
        EXPECT_FALSE(
            yol_embedded::RunSample(triangle, [](int, const yol_embedded::SSampleTarget &) { FAIL() << "no frame"; }));
        // The closing line is expected after the error too, so a failed run still reports that it
        // finished.
        EXPECT_EQ(out.str(), "Error: eglChooseConfig() failed.\nVgTriangle finished.");
        // Set-up never ran: the stand-in saw no call.
        EXPECT_TRUE(vg_recorder::Calls().empty());
    }
} // namespace
