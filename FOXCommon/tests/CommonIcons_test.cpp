// The shared icon set: which slots hold icons, that pictures and their variants differ as they should, and
// the usage checks that stop the program.
#include "CommonIcons.h"

#include "FOXTestApp.h"
#include "FOXTestPixels.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // The slots that have a 16-pixel icon but null in ppIcon24: 63 to 73 and 113.
    bool Only16(int i)
    {
        return (i >= 63 && i <= 73) || i == 113;
    }

    class CommonIconsTest : public fox_test::CAppTest
    {
    protected:
        void TearDown() override
        {
            // Destroy stops the program on an empty set, and a test may have emptied it already or
            // never built it.
            if (CommonIcons::ppIcon16)
                CommonIcons::Destroy();
        }
        fox_test::SPixels Pixels(FXIcon *p) { return fox_test::ReadPixels(p); }
    };

    TEST_F(CommonIconsTest, NullSlotsAreExactlyThe24PixelOnesOfSixteenPixelOnlyPictures)
    {
        // A capacity above eNumIcons makes room for further icons; those extra slots must be null
        // in both arrays.
        CommonIcons::Init(m_pApp, 180);
        for (int i = 0; i < 180; ++i)
        {
            const bool bShared = i < CommonIcons::eNumIcons;
            EXPECT_EQ(bShared, CommonIcons::ppIcon16[i] != nullptr) << i;
            EXPECT_EQ(bShared && !Only16(i), CommonIcons::ppIcon24[i] != nullptr) << i;
            if (!bShared)
                continue;
            // The program and maker icons are one 16-pixel picture in both arrays.
            const FXint n16 = 16, n24 = i < 6 ? 16 : 24;
            EXPECT_EQ(n16, CommonIcons::ppIcon16[i]->getWidth()) << i;
            EXPECT_EQ(n16, CommonIcons::ppIcon16[i]->getHeight()) << i;
            if (CommonIcons::ppIcon24[i])
            {
                EXPECT_EQ(n24, CommonIcons::ppIcon24[i]->getWidth()) << i;
                EXPECT_EQ(n24, CommonIcons::ppIcon24[i]->getHeight()) << i;
            }
        }
    }

    TEST_F(CommonIconsTest, ProgramIconsAreAlikeInBothSizesAndEveryOtherPictureIsItsOwn)
    {
        CommonIcons::Init(m_pApp);
        // Holds the pixels of each picture met so far; insert(...).second is false when an equal
        // picture is already in it.
        std::set<std::vector<FXColor>> seen;
        for (int i = 0; i < 6; ++i)
        {
            const fox_test::SPixels p16 = Pixels(CommonIcons::ppIcon16[i]);
            EXPECT_EQ(p16, Pixels(CommonIcons::ppIcon24[i])) << i;
            // Just one picture of each pair goes in, because the equal second one would count as a
            // repeat.
            EXPECT_TRUE(seen.insert(p16.vPixels).second) << i;
        }
        // 123 to 128 repeat 54 to 56 and 51 to 53; all other pictures differ from each other.
        for (int i = 6; i < CommonIcons::eNumIcons; ++i)
        {
            // Both sizes go into the same set as the program icons, so a picture must differ from
            // those too.
            for (FXIcon **pp : {CommonIcons::ppIcon16, CommonIcons::ppIcon24})
            {
                if (!pp[i])
                    continue;
                const fox_test::SPixels p = Pixels(pp[i]);
                // Slots 123 to 125 map to 54 to 56 by subtracting 69, and 126 to 128 to 51 to 53
                // by subtracting 75. They are compared with their source and kept out of the set,
                // where they would fail as repeats.
                if (i >= 123)
                    EXPECT_EQ(Pixels(pp[i < 126 ? i - 69 : i - 75]), p) << i;
                else
                    EXPECT_TRUE(seen.insert(p.vPixels).second) << i;
            }
        }
    }

    TEST_F(CommonIconsTest, SecondInitOrTooSmallACapacityStopsWithTheCheckedCondition)
    {
        // The statement runs in a child process, so this process still has an empty set and the
        // Init below succeeds. The pattern holds the source path and the condition's text, so
        // moving that file or rewording the assertion breaks the test.
        EXPECT_DEATH(CommonIcons::Init(m_pApp, 128),
                     "FOXCommon/Resource/CommonIcons\\.cpp:.*Assertion `i32AllocIcons >= eNumIcons' failed");
        CommonIcons::Init(m_pApp);
        EXPECT_DEATH(CommonIcons::Init(m_pApp),
                     "FOXCommon/Resource/CommonIcons.*Assertion `ppIcon16 == __null' failed");
        // The check of ppIcon24 is reached only with ppIcon16 null, so the child clears it first.
        // The saved pointer shows afterwards that this process kept its set, which TearDown needs
        // to destroy it.
        FXIcon **ppSaved = CommonIcons::ppIcon16;
        EXPECT_DEATH(
            {
                CommonIcons::ppIcon16 = nullptr;
                CommonIcons::Init(m_pApp);
            },
            "FOXCommon/Resource/CommonIcons.*Assertion `ppIcon24 == __null' failed");
        EXPECT_EQ(ppSaved, CommonIcons::ppIcon16);
    }

    TEST_F(CommonIconsTest, DestroyEmptiesTheSetSoASecondDestroyStopsInsteadOfFreeingTwice)
    {
        CommonIcons::Init(m_pApp);
        CommonIcons::Destroy();
        // Both pointers must be null again, as Init refuses to run while either is set.
        EXPECT_EQ(nullptr, CommonIcons::ppIcon16);
        EXPECT_EQ(nullptr, CommonIcons::ppIcon24);
        EXPECT_DEATH(CommonIcons::Destroy(), "FOXCommon/Resource/CommonIcons.*Assertion `ppIcon16 != __null' failed");
        CommonIcons::Init(m_pApp); // empty again, so it can be built again
        EXPECT_NE(nullptr, CommonIcons::ppIcon16);
    }
}
