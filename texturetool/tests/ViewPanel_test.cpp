// The view panel on the test application's display: what a paint leaves in the window is the renderer's
// buffer, and the buffer follows the canvas size.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DisplayTexture.h"
#include "FOXTestApp.h"
#include "FOXTestPixels.h"
#include "FOXTestX11.h"
#include "ImageReader.h"
#include "ViewPanel.h"

using namespace texturetool;
using texturetool_test::DisplayTexture;

namespace
{

    const char *const kBaboon = "/usr/share/doc/opencv-doc/examples/data/baboon.jpg";

    // A main window holding one panel of a fixed size over `texture`.
    struct PanelWindow
    {
        PanelWindow(FXApp *app, DisplayTexture &texture, int width, int height)
        {
            window =
                new FXMainWindow(app, "ViewPanel", nullptr, nullptr, DECOR_NONE, 0, 0, width, height, 0, 0, 0, 0, 0, 0);
            panel =
                new ViewPanel(&texture.data, &texture.header, window, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT);
            panel->setWidth(width);
            panel->setHeight(height);
        }
        ~PanelWindow() { delete window; }
        void show(FXApp *app)
        {
            window->create();
            window->show(PLACEMENT_DEFAULT);
            fox_test::Settle(app);
        }
        FXMainWindow *window;
        ViewPanel *panel;
    };

    // The renderer's buffer as the toolkit's colours, for comparison with the window.
    fox_test::SPixels bufferOf(ViewPanel &panel)
    {
        fox_test::SPixels pixels;
        pixels.nWidth = panel.getImageWidth();
        pixels.nHeight = panel.getImageHeight();
        for (int y = 0; y < pixels.nHeight; ++y)
            for (int x = 0; x < pixels.nWidth; ++x)
            {
                const DisplayPixel &p = *panel.getPixel(x, y);
                pixels.vPixels.push_back(FXRGB(p.Red, p.Green, p.Blue));
            }
        return pixels;
    }

    // The window's pixels with the alpha byte set, as the server has no alpha.
    fox_test::SPixels opaque(fox_test::SPixels pixels)
    {
        for (FXColor &c : pixels.vPixels)
            c = FXRGB(FXREDVAL(c), FXGREENVAL(c), FXBLUEVAL(c));
        return pixels;
    }

    class ViewPanelTest : public fox_test::CAppTest
    {
    };

    TEST_F(ViewPanelTest, APaintOfAPhotographShowsTheRenderedBuffer)
    {
        std::unique_ptr<FXImage> photo(getImg(kBaboon, m_pApp));
        if (!photo)
            GTEST_SKIP() << "opencv-doc's " << kBaboon << " is not installed";
        DisplayTexture texture(unsigned(photo->getWidth()), unsigned(photo->getHeight()), 0);
        std::memcpy(texture.data.getData(), photo->getData(), texture.data.getDataSize());
        // A transparent band, so that the checkerboard shows through.
        for (unsigned int y = 0; y < 40; ++y)
            for (unsigned int x = 0; x < texture.header.getWidth(); ++x)
                texture.texel(0, 0, x, y).Alpha = std::uint8_t(x);

        PanelWindow shown(m_pApp, texture, 640, 400);
        shown.show(m_pApp);
        struct Case
        {
            EViewMode mode;
            float zoom;
            bool red;
        };
        for (const Case &c :
             {Case{eViewTiled, 1.4142f, true}, Case{eViewSingle, 1.0f, false}, Case{eViewSingle, 0.5f, true}})
        {
            shown.panel->zoom = c.zoom;
            shown.panel->offsetX = -20;
            shown.panel->offsetY = 30;
            shown.panel->Paint(c.mode, 0, 0, c.red, true, true, true, 1.0f);
            fox_test::Settle(m_pApp);
            EXPECT_EQ(shown.panel->getImageWidth(), 640);
            EXPECT_EQ(shown.panel->getImageHeight(), 400);
            EXPECT_TRUE(opaque(fox_test::ReadPixels(shown.panel)) == bufferOf(*shown.panel))
                << "mode " << c.mode << ", zoom " << c.zoom;
        }
        // The last paint (half size over the checkerboard) kept for a look.
        fox_test::SaveScreenshot(std::getenv("DISPLAY"), "texturetool_view_panel");
    }

    TEST_F(ViewPanelTest, TheBufferFollowsTheCanvasSize)
    {
        DisplayTexture texture(8, 8, 0);
        PanelWindow shown(m_pApp, texture, 50, 30);
        // Before the panel is realised a paint does nothing.
        shown.panel->Paint(eViewSingle, 0, 0, true, true, true, true, 1.0f);
        EXPECT_FALSE(shown.panel->buffer.data);

        shown.show(m_pApp);
        EXPECT_EQ(shown.panel->getImage()->getData(), reinterpret_cast<FXColor *>(shown.panel->buffer.data));
        EXPECT_FALSE(shown.panel->CheckAndResize());
        shown.panel->resize(70, 20);
        EXPECT_TRUE(shown.panel->CheckAndResize());
        EXPECT_EQ(shown.panel->getImageWidth(), 70);
        EXPECT_EQ(shown.panel->getImage()->getWidth(), 70);
        EXPECT_EQ(shown.panel->bufferSize, 1400u);
        EXPECT_EQ(shown.panel->getImage()->getData(), reinterpret_cast<FXColor *>(shown.panel->buffer.data));
        shown.panel->resize(0, 20);
        EXPECT_FALSE(shown.panel->CheckAndResize());
    }

} // namespace
