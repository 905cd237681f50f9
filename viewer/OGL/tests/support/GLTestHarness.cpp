// The headless GL test harness.
#include "GLTestHarness.h"

#include <GL/gl.h>

#include <cstdlib>

#include "FOXTestApp.h"
#include "OutputController.h"

namespace gl_test
{
    // Puts a real back end on a shown window and reads its pixels back for comparison. SetUp gets
    // the application, then the window, the renderer on its canvas, and last the GL state;
    // TearDown drops the renderer before the window whose canvas it was given. ReadFrame fills a
    // frame with bottom-up rows, which At and AtNDC index and the tolerance checks compare.
    FXApp *RequireApp()
    {
        FXApp *pApp = fox_test::TestApp();
        if (!pApp)
            ADD_FAILURE() << "GL tests need an X display (Xvfb on PATH or DISPLAY set)";
        return pApp;
    }

    CCanvasWindow::CCanvasWindow(FXApp *pApp, int nWidth, int nHeight)
        : m_pWindow(
              new FXMainWindow(pApp, "GL test", nullptr, nullptr, DECOR_NONE, 0, 0, nWidth, nHeight, 0, 0, 0, 0, 0, 0)),
          m_pCanvas(new FXCanvas(m_pWindow, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y))
    {
        m_pWindow->create();
        m_pWindow->show(PLACEMENT_DEFAULT);
        fox_test::Settle(pApp);
    }

    CCanvasWindow::~CCanvasWindow()
    {
        // A FOX window deletes its children, so the canvas goes with it and must not be deleted
        // separately.
        delete m_pWindow;
    }

    std::ostream &operator<<(std::ostream &os, const SRGBA &c)
    {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    }

    SRGBA SFrame::At(int x, int y) const
    {
        // Four bytes a pixel: in a frame 64 wide, (3, 2) starts at byte (2 * 64 + 3) * 4 = 524.
        // The pixel must lie inside the frame.
        const uint8_t *p = &vBytes[(size_t(y) * size_t(nWidth) + size_t(x)) * 4];
        return SRGBA{p[0], p[1], p[2], p[3]};
    }

    SRGBA SFrame::AtNDC(float fX, float fY) const
    {
        // Maps -1..1 onto 0..size and truncates: at width 64, -1 gives column 0 and 0 gives column
        // 32, but 1 gives 64, one past the last, so callers stay below 1.
        return At(int((fX + 1.0f) * 0.5f * float(nWidth)), int((fY + 1.0f) * 0.5f * float(nHeight)));
    }

    testing::AssertionResult Near(const SRGBA &actual, const SRGBA &expected, int nTolerance)
    {
        if (std::abs(actual.r - expected.r) <= nTolerance && std::abs(actual.g - expected.g) <= nTolerance &&
            std::abs(actual.b - expected.b) <= nTolerance && std::abs(actual.a - expected.a) <= nTolerance)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << actual << " is not within " << nTolerance << " of " << expected;
    }

    testing::AssertionResult SomePixelNear(const SFrame &frame, int x, int y, const SRGBA &expected, int nRadius,
                                           int nTolerance)
    {
        // The square is clipped to the frame, so it may overlap a border; the centre itself must
        // be inside, as the failure text reads it.
        for (int j = y - nRadius; j <= y + nRadius; ++j)
            for (int i = x - nRadius; i <= x + nRadius; ++i)
                if (i >= 0 && j >= 0 && i < frame.nWidth && j < frame.nHeight &&
                    Near(frame.At(i, j), expected, nTolerance))
                    return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no pixel within " << nRadius << " of (" << x << ", " << y << ") is near "
                                           << expected << "; the centre is " << frame.At(x, y);
    }

    void CGLTest::SetUp()
    {
        m_pApp = RequireApp();
        // A failed assertion returns from SetUp, so no window or renderer is made without a
        // display.
        ASSERT_NE(nullptr, m_pApp);
        m_pWindow = std::make_unique<CCanvasWindow>(m_pApp, kWidth, kHeight);
        m_pRenderer =
            std::make_unique<COGLRenderer>(m_pWindow->Canvas(), MakeScene(), COutputControllerNull::Instance());
        m_Context = m_pRenderer->APIInit();
        m_pRenderer->InitRender(kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    void CGLTest::TearDown()
    {
        m_pRenderer.reset();
        m_pWindow.reset();
    }

    SFrame CGLTest::ReadFrame()
    {
        SFrame frame;
        frame.nWidth = kWidth;
        frame.nHeight = kHeight;
        frame.vBytes.assign(size_t(kWidth) * kHeight * 4, 0);
        EXPECT_TRUE(m_pRenderer->GetScreenshotData(frame.vBytes.data(), kWidth, kHeight));
        return frame;
    }
}
