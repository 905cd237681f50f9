// The viewer's icon set and cursors: built, created and freed (the sanitizer watches the frees), and the pixel
// rule of the cursors.
#include "CommonIcons.h"
#include "FOXTestApp.h"
#include "TovanIcons.h"

#include <gtest/gtest.h>

namespace
{
    TEST(TovanIcons, TransparentPixelsLoseTheirColour)
    {
        // Alpha is the top byte. 0x00FF00FF has alpha 0 and becomes 0, while 0x01FF00FF has alpha
        // 1 and keeps its colour, so the rule tests for exactly zero and not for a low alpha.
        uint32_t aPixels[] = {0x00FF00FFu, 0x01FF00FFu, 0xFF123456u, 0x00000000u, 0x00ABCDEFu};
        ForceRGBToZerosIfAlphaZero(aPixels, 5);
        EXPECT_EQ(0u, aPixels[0]);
        EXPECT_EQ(0x01FF00FFu, aPixels[1]);
        EXPECT_EQ(0xFF123456u, aPixels[2]);
        EXPECT_EQ(0u, aPixels[3]);
        EXPECT_EQ(0u, aPixels[4]);

        uint32_t aSwap[] = {0x44332211u};
        // The bytes swap inside each 16-bit half: 0x4433 becomes 0x3344 and 0x2211 becomes 0x1122.
        ConvertToMacOSColourSpace(aSwap, 1);
        EXPECT_EQ(0x33441122u, aSwap[0]);
    }

    class TovanIconsSet : public fox_test::CAppTest
    {
    };

    TEST_F(TovanIconsSet, InitBuildsEveryIconAndDestroyFreesThem)
    {
        TovanIcons::Init(m_pApp);
        for (int i = TovanIcons::eFirstToolbarIcon; i < TovanIcons::eNumIcons; ++i)
        {
            // ASSERT ends the test on a null slot, because the lines below dereference both
            // pointers.
            ASSERT_NE(nullptr, CommonIcons::ppIcon16[i]) << i;
            ASSERT_NE(nullptr, CommonIcons::ppIcon24[i]) << i;
            // In FOX an icon has a nonzero id only after create(), so this shows that Init creates
            // the icons as well as constructing them.
            EXPECT_TRUE(CommonIcons::ppIcon16[i]->id()) << i;
            EXPECT_EQ(16, CommonIcons::ppIcon16[i]->getWidth()) << i;
            EXPECT_EQ(24, CommonIcons::ppIcon24[i]->getWidth()) << i;
        }
        EXPECT_NE(nullptr, CommonIcons::ppIcon16[27]); // the shared set is built too
        for (int i = 0; i < TovanIcons::eNumTreeIcons; ++i)
        {
            ASSERT_NE(nullptr, TovanIcons::ppIcon16only[i]) << i;
            EXPECT_TRUE(TovanIcons::ppIcon16only[i]->id()) << i;
        }
        for (int i = 0; i < TovanIcons::eNumTitlebarIcons; ++i)
            EXPECT_TRUE(TovanIcons::ppIconTitlebarBack[i] && TovanIcons::ppIconTitlebarBack[i]->id()) << i;
        for (int i = 0; i < TovanIcons::eNumCursors; ++i)
        {
            FXCursor *pCursor = TovanIcons::ppCursor[i];
            ASSERT_NE(nullptr, pCursor) << i;
            EXPECT_TRUE(pCursor->id()) << i;
            EXPECT_EQ(24, pCursor->getWidth()) << i;
            EXPECT_EQ(24, pCursor->getHeight()) << i;
            EXPECT_EQ(0, pCursor->getHotX()) << i;
            EXPECT_EQ(0, pCursor->getHotY()) << i;
        }

        TovanIcons::Destroy();
        // The array pointers themselves must be null, not just their slots. CTreeTest::TearDown
        // reads ppIcon16only to decide whether Destroy still has to run.
        EXPECT_EQ(nullptr, CommonIcons::ppIcon16);
        EXPECT_EQ(nullptr, CommonIcons::ppIcon24);
        EXPECT_EQ(nullptr, TovanIcons::ppIcon16only);
        EXPECT_EQ(nullptr, TovanIcons::ppIconTitlebarBack);
        EXPECT_EQ(nullptr, TovanIcons::ppCursor);
    }

    TEST_F(TovanIconsSet, CursorFromBytesThatAreNoPictureIsNull)
    {
        // Eight bytes are as long as a PNG signature but do not match it, so decoding has to fail
        // on content.
        const unsigned char aNotPNG[] = {1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(nullptr, CreateCursorFromPNG(m_pApp, aNotPNG, sizeof(aNotPNG)));
    }
}
