// Toolbar buttons as drawn on the screen: frames, hot and disabled icons, toggles, and the keyboard focus.
#include "ToolbarButton.h"

#include "FOXTestApp.h"
#include "FOXTestPixels.h"
#include "FOXTestX11.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    // Counts the commands it receives.
    class CCommandCounter : public FXObject
    {
        FXDECLARE(CCommandCounter)

    public:
        long onCommand(FXObject *, FXSelector, void *)
        {
            // The same counter serves several buttons, so a total of 2 after two clicks means one
            // command from each click.
            ++m_nCommands;
            return 1;
        }
        int m_nCommands = 0;
    };
}

// Ties SEL_COMMAND with identifier 1 to onCommand. The buttons must pass 1 as their selector, or
// the command misses this map and is not counted.
FXDEFMAP(CCommandCounter) CCommandCounterMap[] = {FXMAPFUNC(SEL_COMMAND, 1, CCommandCounter::onCommand)};
FXIMPLEMENT(CCommandCounter, FXObject, CCommandCounterMap, ARRAYNUMBER(CCommandCounterMap))

namespace
{
    // The three colours lie far apart, so a single pixel tells which icon was drawn.
    const FXColor kNormal = FXRGB(220, 30, 30), kHot = FXRGB(30, 200, 30), kDisabled = FXRGB(30, 30, 220);

    // SetUp builds the window, bar and field but shows nothing. A test adds its buttons to m_pBar
    // first and calls Show() afterwards, because create() makes the server-side windows for the
    // widgets that exist by then.
    class ToolbarButtonTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            if (IsSkipped())
                return;
            m_pWindow = new FXMainWindow(m_pApp, "Toolbar", nullptr, nullptr, DECOR_ALL, 100, 100, 400, 200);
            m_pBar = new FXHorizontalFrame(m_pWindow, LAYOUT_FILL_X);
            m_pField = new FXTextField(m_pBar, 10);
            // The index fixes the role: 0 is the normal icon, 1 the hot one, 2 the disabled one.
            for (int i = 0; i < 3; ++i)
                m_apIcons[i] = SolidIcon((const FXColor[]){kNormal, kHot, kDisabled}[i]);
        }
        void TearDown() override
        {
            // Deleting the main window deletes the bar, the field and the buttons with it. The
            // icons belong to the fixture, so they go separately, after the widgets that refer to
            // them. After a skipped SetUp these pointers are all null and the deletes do nothing.
            delete m_pWindow;
            for (FXIcon *p : m_apIcons)
                delete p;
        }
        FXIcon *SolidIcon(FXColor c)
        {
            // With no pixels passed, IMAGE_OWNED makes the icon allocate its own 16 by 16 buffer,
            // which must be filled before the icon is created on the server.
            FXIcon *p = new FXIcon(m_pApp, nullptr, 0, IMAGE_OWNED | IMAGE_OPAQUE, 16, 16);
            for (int i = 0; i < 16 * 16; ++i)
                p->getData()[i] = c;
            return p;
        }
        void Show()
        {
            m_pWindow->create();
            m_pWindow->show(PLACEMENT_DEFAULT);
            // Gives the focus tests a known starting point.
            m_pField->setFocus();
            fox_test::Settle(m_pApp);
        }
        // Moves the real pointer to the middle of w (or off every window) and lets the program see it.
        void PointAt(FXWindow *w)
        {
            // The window is placed at 100,100 and measures 400 by 200, so it ends near 500,300 and
            // this default point lies well outside it.
            FXint x = 1279, y = 1023;
            if (w)
                w->translateCoordinatesTo(x, y, m_pApp->getRootWindow(), w->getWidth() / 2, w->getHeight() / 2);
            fox_test::RunOnDisplay(std::getenv("DISPLAY"), "xdotool",
                                   {"mousemove", std::to_string(x), std::to_string(y)});
            fox_test::Settle(m_pApp);
        }
        void Click(FXWindow *w)
        {
            // The button gets to handle the pointer's arrival before the press, and xdotool clicks
            // wherever the pointer stands.
            PointAt(w);
            fox_test::RunOnDisplay(std::getenv("DISPLAY"), "xdotool", {"click", "1"});
            fox_test::Settle(m_pApp);
        }
        // Drops the alpha byte, so colours that differ just in alpha compare equal.
        static FXColor Rgb(FXColor c) { return c & 0xFFFFFF; }
        static FXColor Middle(FXWindow *w)
        {
            const fox_test::SPixels px = fox_test::ReadPixels(w);
            return Rgb(px.At(px.nWidth / 2, px.nHeight / 2));
        }
        // The innermost window on the main window's focus chain.
        FXWindow *FocusLeaf()
        {
            // Here the walk goes from the main window through the bar to the field or button.
            FXWindow *w = m_pWindow;
            while (w->getFocus())
                w = w->getFocus();
            return w;
        }

        FXMainWindow *m_pWindow = nullptr;
        FXHorizontalFrame *m_pBar = nullptr;
        FXTextField *m_pField = nullptr;
        FXIcon *m_apIcons[3] = {};
    };

    TEST_F(ToolbarButtonTest, AClickRunsTheCommandButNeverMovesTheFocus)
    {
        CCommandCounter counter;
        // The text before the tab is the label, here empty, and the text after it is the tip.
        CToolbarButton *pFlat = new CToolbarButton(m_pBar, "\tTip", m_apIcons, &counter, 1);
        FXButton *pPlain = new FXButton(m_pBar, "Plain", nullptr, &counter, 1);
        Show();
        ASSERT_EQ(m_pField, FocusLeaf());
        EXPECT_FALSE(pFlat->canFocus());

        Click(pFlat);
        EXPECT_EQ(1, counter.m_nCommands);
        EXPECT_EQ(m_pField, FocusLeaf());

        Click(pPlain); // the toolkit's own button does take it
        EXPECT_EQ(2, counter.m_nCommands);
        EXPECT_EQ(pPlain, FocusLeaf());
    }

    TEST_F(ToolbarButtonTest, DisabledShowsItsDisabledIconOrTheNormalOneGreyed)
    {
        CToolbarButton *pWithIcon = new CToolbarButton(m_pBar, "\tTip", m_apIcons);
        FXIcon *apSingle[3] = {m_apIcons[0], nullptr, nullptr};
        CToolbarButton *pSingle = new CToolbarButton(m_pBar, "\tTip", apSingle);
        Show();
        EXPECT_EQ(Rgb(kNormal), Middle(pWithIcon));
        EXPECT_EQ(Rgb(kNormal), Middle(pSingle));

        pWithIcon->disable();
        pSingle->disable();
        EXPECT_EQ(Rgb(kDisabled), Middle(pWithIcon));
        const fox_test::SPixels greyed = fox_test::ReadPixels(pSingle);
        // Looks at the whole button, since a red pixel left anywhere would mean the icon was not
        // greyed throughout.
        for (FXColor c : greyed.vPixels)
            EXPECT_NE(Rgb(kNormal), Rgb(c));
    }

    TEST_F(ToolbarButtonTest, UnderTheMouseShowsTheHotIconInARaisedFrame)
    {
        CToolbarButton *pButton = new CToolbarButton(m_pBar, "\tTip", m_apIcons);
        FXIcon *apSingle[3] = {m_apIcons[0], nullptr, nullptr};
        CToolbarButton *pSingle = new CToolbarButton(m_pBar, "\tTip", apSingle);
        Show();
        const FXColor back = Rgb(pButton->getBackColor()), hilite = Rgb(pButton->getHiliteColor());
        // The application and its display outlast a single test, so the pointer may still be where
        // an earlier one left it.
        PointAt(nullptr);
        fox_test::SPixels px = fox_test::ReadPixels(pButton);
        EXPECT_EQ(back, Rgb(px.At(0, 0))); // flat: no frame
        EXPECT_EQ(Rgb(kNormal), Rgb(px.At(px.nWidth / 2, px.nHeight / 2)));

        PointAt(pButton);
        ASSERT_TRUE(pButton->underCursor());
        px = fox_test::ReadPixels(pButton);
        EXPECT_EQ(hilite, Rgb(px.At(0, 0))); // raised: light top-left edge
        EXPECT_NE(back, Rgb(px.At(px.nWidth - 1, px.nHeight - 1)));
        EXPECT_EQ(Rgb(kHot), Rgb(px.At(px.nWidth / 2, px.nHeight / 2)));

        // This also takes the pointer off pButton, which must then fall back to its normal icon.
        PointAt(pSingle); // without a hot icon the normal one stays
        EXPECT_EQ(Rgb(kNormal), Middle(pSingle));
        EXPECT_EQ(Rgb(kNormal), Middle(pButton));
    }

    TEST_F(ToolbarButtonTest, AFramelessToggleLooksTheSameCheckedAndUnchecked)
    {
        // The last 0 replaces the default options, which leaves this toggle without a frame.
        CToolbarToggleButton *pFlat = new CToolbarToggleButton(m_pBar, "\tTip", m_apIcons, nullptr, 0, 0);
        CToolbarToggleButton *pFramed = new CToolbarToggleButton(m_pBar, "\tTip", m_apIcons);
        Show();
        PointAt(nullptr);
        const fox_test::SPixels flatOff = fox_test::ReadPixels(pFlat), framedOff = fox_test::ReadPixels(pFramed);
        pFlat->setState(true);
        pFramed->setState(true);
        EXPECT_EQ(flatOff, fox_test::ReadPixels(pFlat));
        const fox_test::SPixels framedOn = fox_test::ReadPixels(pFramed);
        EXPECT_NE(framedOff, framedOn);
        EXPECT_EQ(Rgb(pFramed->getShadowColor()), Rgb(framedOn.At(0, 0))); // sunken
        // The icon reaches several pixels around the middle, so this point stays inside it even if
        // the picture moves by one pixel.
        EXPECT_EQ(Rgb(kNormal), Rgb(framedOn.At(framedOn.nWidth / 2 + 1, framedOn.nHeight / 2 + 1)));
    }
}
