// Where documents go, how they are sized, the zoom slider's steps and the texel under the pointer.
#include <vector>

#include <gtest/gtest.h>

#include "DocumentGeometry.h"
#include "ViewPanelCore.h"

using namespace texturetool;

namespace
{

    TEST(DocumentGeometry, ElevenDocumentsGoFrom20To100ThenStartAgainAt10)
    {
        std::vector<int> offsets;
        for (int offset = kFirstDocumentOffset; offsets.size() < 11; offset = nextDocumentOffset(offset))
            offsets.push_back(offset);
        EXPECT_EQ(offsets, (std::vector<int>{20, 30, 40, 50, 60, 70, 80, 90, 100, 10, 20}));
    }

    TEST(DocumentGeometry, TheZoomSliderStepsByPowersOfTwoAround30)
    {
        EXPECT_EQ(zoomOfSlider(0), 0.125f);
        EXPECT_EQ(zoomOfSlider(30), 1.0f);
        EXPECT_EQ(zoomOfSlider(39), 1.0f) << "values between steps belong to the step below";
        EXPECT_EQ(zoomOfSlider(100), 128.0f);
        EXPECT_EQ(snappedZoomSlider(37), 30);
        EXPECT_FLOAT_EQ(wheelZoomOfSlider(35), 1.4142135f) << "the wheel divides without truncating";
    }

    TEST(DocumentGeometry, AWindowTooLargeForItsAreaTakesTheWholeArea)
    {
        struct Case
        {
            int position;
            long long wanted;
            int area;
            int minimum;
            WindowSpan expected;
        };
        const Case cases[] = {
            {20, 420, 600, 348, {20, 420}}, // fits
            {20, 100, 600, 348, {20, 348}}, // never below the minimum
            {20, 676, 600, 348, {0, 600}},  // past the end: the whole area
            {100, (1LL << 33), 600, 348, {0, 600}},
        };
        for (const Case &c : cases)
        {
            const WindowSpan span = fitWindowSpan(c.position, c.wanted, c.area, c.minimum);
            EXPECT_EQ(span.position, c.expected.position);
            EXPECT_EQ(span.size, c.expected.size);
        }
    }

    TEST(DocumentGeometry, ThePointerFindsItsTexelInEachLayout)
    {
        unsigned int x = 99, y = 99;
        // Single: at 2:1 from offset (3, 4), pointer (10, 6) is texel (8, 7); outside the level there is none.
        ASSERT_TRUE(texelUnderPointer(eViewSingle, 10, 6, 2.0f, 3, 4, 16, 8, x, y));
        EXPECT_EQ(x, 8u);
        EXPECT_EQ(y, 7u);
        EXPECT_FALSE(texelUnderPointer(eViewSingle, 40, 6, 2.0f, 3, 4, 16, 8, x, y));
        EXPECT_FALSE(texelUnderPointer(eViewSingle, 0, 0, 1.0f, -1, 0, 16, 8, x, y));
        // Tiled wraps, also backwards.
        ASSERT_TRUE(texelUnderPointer(eViewTiled, 40, 6, 2.0f, 3, 4, 16, 8, x, y));
        EXPECT_EQ(x, 7u);
        EXPECT_EQ(y, 7u);
        ASSERT_TRUE(texelUnderPointer(eViewTiled, 0, 0, 1.0f, -1, -9, 16, 8, x, y));
        EXPECT_EQ(x, 15u);
        EXPECT_EQ(y, 7u);
        // The cube view never reads out.
        EXPECT_FALSE(texelUnderPointer(eViewCube, 1, 1, 1.0f, 0, 0, 16, 8, x, y));
    }

} // namespace
