// The headless GL test harness: a back end on a shown canvas of the test program's X display, with the frame
// read back. GL tests fail, never skip, when no display can be had.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>

#include <gtest/gtest.h>

#include "OGLRenderer.h"

namespace gl_test
{
    // The test program's application (fox_test::TestApp: private Xvfb, temporary HOME); records a failure and
    // gives null when no display can be had.
    FXApp *RequireApp();

    // A shown, undecorated top-level window filled by one canvas of the given size.
    class CCanvasWindow
    {
    public:
        CCanvasWindow(FXApp *pApp, int nWidth, int nHeight);
        ~CCanvasWindow();
        CCanvasWindow(const CCanvasWindow &) = delete;
        CCanvasWindow &operator=(const CCanvasWindow &) = delete;

        FXCanvas *Canvas() const { return m_pCanvas; }

    private:
        FXMainWindow *m_pWindow;
        FXCanvas *m_pCanvas;
    };

    struct SRGBA
    {
        int r, g, b, a;
    };
    std::ostream &operator<<(std::ostream &os, const SRGBA &c);

    // A frame as GetScreenshotData gives it: RGBA rows from the bottom up.
    struct SFrame
    {
        int nWidth = 0, nHeight = 0;
        std::vector<uint8_t> vBytes;

        // (x, y) in GL window coordinates: y = 0 is the bottom row.
        SRGBA At(int x, int y) const;
        // The pixel under normalised device coordinates (-1 to 1 on both axes).
        SRGBA AtNDC(float fX, float fY) const;
    };

    // Success when every channel is within nTolerance.
    testing::AssertionResult Near(const SRGBA &actual, const SRGBA &expected, int nTolerance = 1);
    // Success when a pixel within nRadius of (x, y) is within nTolerance of the colour.
    testing::AssertionResult SomePixelNear(const SFrame &frame, int x, int y, const SRGBA &expected, int nRadius = 1,
                                           int nTolerance = 1);

    // Fixture: a COGLRenderer on a shown kWidth x kHeight canvas, initialised (context current, viewport set)
    // with an identity projection and model-view. A fixture that needs a scene returns it from MakeScene.
    //     class MyTest : public gl_test::CGLTest { ... };
    //     TEST_F(MyTest, Draws) { m_pRenderer->Clear(0, 0, 0); ...; gl_test::SFrame f = ReadFrame(); }
    class CGLTest : public testing::Test
    {
    protected:
        static constexpr int kWidth = 64;
        static constexpr int kHeight = 64;

        void SetUp() override;
        void TearDown() override;
        // Called in SetUp before the back end is made; the scene is kept for the back end's life.
        virtual CScene *MakeScene() { return nullptr; }

        // The frame drawn so far, through the back end's read-back (before any swap).
        SFrame ReadFrame();

        FXApp *m_pApp = nullptr;
        std::unique_ptr<CCanvasWindow> m_pWindow;
        std::unique_ptr<COGLRenderer> m_pRenderer;
        SYOLTContext m_Context{nullptr};
    };
}
