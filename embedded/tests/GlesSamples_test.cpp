// The OpenGL ES samples on Mesa's EGL and OpenGL ES 1.1 in an X11 window, watched through the frame hook:
// pixels drawn before each swap, frame counts, a button press ending the loop, and TestEGLError.
// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "GlesInit.h"
#include "GlesTriangle.h"

#include <GLES/gl.h>

#include <array>
#include <cstdlib>
#include <map>
#include <sstream>

namespace
{
    using Rgb = std::array<int, 3>;
    // Expected values are the channel times 255, cut to eight bits: 0.6 * 255 = 153, and 0.66 *
    // 255 = 168.3 is stored as 168. The tests compare for equality, so they need a surface with
    // eight bits per channel.
    const Rgb kSkyBlue = {153, 204, 255};    // (0.6, 0.8, 1.0)
    const Rgb kPaleYellow = {255, 255, 168}; // (1.0, 1.0, 0.66)

    // The back buffer's pixel at (x, y), counted from the lower left.
    Rgb ReadPixel(int x, int y)
    {
        // GL_RGBA with GL_UNSIGNED_BYTE is the pair that OpenGL ES 1.1 guarantees for reading. The
        // read needs a current context, so callers use it inside the frame hook; the alpha byte is
        // read and dropped.
        GLubyte a[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, a);
        return {a[0], a[1], a[2]};
    }

    // Puts a ButtonPress for the window into the sample's own event queue.
    void PressButton(const yol_embedded::SSampleTarget &t)
    {
        XEvent event = {};
        event.xbutton.type = ButtonPress;
        event.xbutton.display = t.pDisplay;
        event.xbutton.window = t.window;
        event.xbutton.button = Button1;
        event.xbutton.x = 120;
        event.xbutton.y = 160;
        event.xbutton.same_screen = True;
        // Propagation is off and the mask is ButtonPressMask, so the event reaches clients that
        // selected button presses on this very window.
        XSendEvent(t.pDisplay, t.window, False, ButtonPressMask, &event);
        // Waits until the server has handled the request, so the event is already queued when the
        // hook returns; otherwise it could be read a frame later. False keeps the queue, where
        // True would discard the event just sent.
        XSync(t.pDisplay, False);
    }

    class GlesSamples : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // A skip in SetUp keeps the test body from running. TestEGLError below uses plain
            // TEST, since it opens no window.
            if (!std::getenv("DISPLAY"))
                GTEST_SKIP() << "needs an X server (the test command provides Xvfb)";
        }
    };

    TEST_F(GlesSamples, InitAlternatesItsClearColourEvery64FramesFor1000Frames)
    {
        std::ostringstream out;
        yol_embedded::CGlesInit sample(out);
        std::map<int, Rgb> centre;
        int nFrames = 0;
        std::string sRenderer;
        EXPECT_TRUE(yol_embedded::RunSample(sample,
                                            [&](int nFrame, const yol_embedded::SSampleTarget &)
                                            {
                                                // Counts the frames and checks at the same time that
                                                // they are numbered 0, 1, 2 and so on without a gap.
                                                EXPECT_EQ(nFrame, nFrames++);
                                                // glGetString needs the current context, so the text
                                                // is copied here and checked after the run.
                                                if (nFrame == 0)
                                                    sRenderer = reinterpret_cast<const char *>(glGetString(GL_VERSION));
                                                // Samples both ends of each block of 64 frames (0,
                                                // 63, 64, 127 and so on up to 960), so a colour
                                                // change one frame early or late shows.
                                                if (nFrame % 64 == 0 || nFrame % 64 == 63)
                                                    centre[nFrame] = ReadPixel(120, 160);
                                            }));
        EXPECT_EQ(out.str(), "Click in the window to end GlesInit; it ends by itself after 1000 frames.\n");
        EXPECT_EQ(nFrames, 1000);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(sRenderer.rfind("OpenGL ES-CM 1.1", 0), 0u) << sRenderer;
        // Frame 63 gives 63 / 64 = 0, even, pale yellow; frame 64 gives 1, odd, sky blue.
        for (const auto &kv : centre)
            EXPECT_EQ(kv.second, (kv.first / 64) % 2 ? kSkyBlue : kPaleYellow) << "frame " << kv.first;
        // at() throws for a frame that was never sampled, so an empty map cannot pass, as it would
        // in the loop above.
        EXPECT_EQ(centre.at(0), kPaleYellow);
        EXPECT_EQ(centre.at(64), kSkyBlue);
        EXPECT_EQ(centre.at(128), kPaleYellow);
    }

    TEST_F(GlesSamples, TriangleDrawsPaleYellowOnSkyBlueFor800Frames)
    {
        std::ostringstream out;
        yol_embedded::CGlesTriangle sample(out);
        int nFrames = 0;
        const bool bRan =
            yol_embedded::RunSample(sample,
                                    [&](int nFrame, const yol_embedded::SSampleTarget &)
                                    {
                                        ++nFrames;
                                        // Pixels are read on the first and the last of the 800
                                        // frames; the others are just counted.
                                        if (nFrame != 0 && nFrame != 799)
                                            return;
                                        EXPECT_EQ(ReadPixel(120, 160), kPaleYellow) << "centre, frame " << nFrame;
                                        EXPECT_EQ(ReadPixel(2, 2), kSkyBlue) << "corner, frame " << nFrame;
                                        EXPECT_EQ(ReadPixel(237, 317), kSkyBlue) << "corner, frame " << nFrame;
                                        // Inside the triangle's lower corners, outside its slanted sides.
                                        EXPECT_EQ(ReadPixel(80, 110), kPaleYellow) << "frame " << nFrame;
                                        EXPECT_EQ(ReadPixel(60, 200), kSkyBlue) << "frame " << nFrame;
                                    });
        EXPECT_TRUE(bRan);
        EXPECT_EQ(out.str(), "Click in the window to end GlesTriangle; it ends by itself after 800 frames.\n");
        EXPECT_EQ(nFrames, 800);
    }

    TEST_F(GlesSamples, ButtonPressEndsTheLoopAfterTheFrameInWhichItIsRead)
    {
        std::ostringstream out;
        yol_embedded::CGlesInit init(out);
        yol_embedded::CGlesTriangle triangle(out);
        // The casts give both list elements one type, which the range-based loop needs. Both
        // samples write to the same stream, so the text checked at the end holds their messages in
        // this order.
        for (yol_embedded::CEGLSample *pSample :
             {static_cast<yol_embedded::CEGLSample *>(&init), static_cast<yol_embedded::CEGLSample *>(&triangle)})
        {
            int nLast = -1;
            EXPECT_TRUE(yol_embedded::RunSample(*pSample,
                                                [&](int nFrame, const yol_embedded::SSampleTarget &t)
                                                {
                                                    nLast = nFrame;
                                                    // The press is sent from the hook of frame 10,
                                                    // before that frame's swap. The loop has to read it
                                                    // after the swap and stop; a last frame of 11 would
                                                    // mean it was read too late.
                                                    if (nFrame == 10)
                                                        PressButton(t);
                                                }));
            EXPECT_EQ(nLast, 10) << pSample->Traits().pszTitle;
        }
        EXPECT_EQ(out.str(), "Click in the window to end GlesInit; it ends by itself after 1000 frames.\n"
                             "Click in the window to end GlesTriangle; it ends by itself after 800 frames.\n");
    }

    TEST(TestEGLError, PrintsTheNameAndTheCodeOfAFailure)
    {
        std::ostringstream out;
        // Initialising no display fails with EGL_BAD_DISPLAY, 0x3008, which the message gives in
        // decimal as 12296. No X server is needed for that.
        EXPECT_FALSE(eglInitialize(EGL_NO_DISPLAY, nullptr, nullptr));
        EXPECT_FALSE(yol_embedded::TestEGLError("eglInitialize", out));
        EXPECT_EQ(out.str(), "eglInitialize failed (12296).\n");
        // Reading the error cleared it.
        EXPECT_TRUE(yol_embedded::TestEGLError("eglInitialize", out));
        EXPECT_EQ(out.str(), "eglInitialize failed (12296).\n");
    }
} // namespace
