// The encoding dialog's rules without widgets: alert precedence, illegal sizes and the MIP-map list.
#include <gtest/gtest.h>

#include "EncodingAlerts.h"

using namespace texturetool;

namespace
{

    // The rows run down the order of precedence: no type, illegal size, too large, not square,
    // slow ETC, lost alpha and finally the plain hint. The first five each set a lower-ranked bit
    // beside the one that has to win, so two checks swapped in alertFor show up as the wrong text.
    TEST(EncodingAlertsTest, TheFirstSetBitWinsAndOnlyErrorsDisableEncode)
    {
        // Two types are needed because the slow ETC bit counts for an ETC type alone. The same
        // pair of bits gives the quality warning with etc and the lost alpha warning with rgba,
        // and the slow bit by itself with rgba leaves the hint.
        const yoltexlib::PixelType etc = yoltexlib::ePT_ETC_RGB_4BPP, rgba = yoltexlib::ePT_OGL_RGBA_8888;
        struct Case
        {
            unsigned int bits;
            yoltexlib::PixelType chosen;
            const char *start;
            EAlertIcon icon;
            bool encode;
        } cases[] = {
            {kAlertNoType | kAlertIllegalSize, rgba, "Please choose a pixel type.", EAlertIcon::Error, false},
            {kAlertIllegalSize | kAlertYOLTCTooLarge, rgba, "The current texture has incompatible dimensions for\n",
             EAlertIcon::Error, false},
            {kAlertYOLTCTooLarge | kAlertYOLTCSquare, rgba,
             "YOLTC textures can have sides of at most 2048 texels: the current\n texture is larger and cannot be "
             "encoded in a YOLTC format.",
             EAlertIcon::Error, false},
            {kAlertYOLTCSquare | kAlertSlowETC | kAlertAlphaLost, rgba, "Tarnel enabled devices", EAlertIcon::Warning,
             true},
            {kAlertSlowETC | kAlertAlphaLost, etc, "This quality setting", EAlertIcon::Warning, true},
            {kAlertSlowETC | kAlertAlphaLost, rgba, "The current texture contains alpha", EAlertIcon::Warning, true},
            {kAlertSlowETC, rgba, "Choose your target API", EAlertIcon::Hint, true},
            {0, rgba, "Choose your target API, a pixel type for your texture and the\n number of MIP-map levels",
             EAlertIcon::Hint, true},
        };
        for (const Case &c : cases)
        {
            // The 64 x 64 size is the same for every row, so the bits and the chosen type alone
            // decide the result; alertFor trusts the bits it is handed and does not work them out
            // from the size.
            const EncodingAlert alert = alertFor(c.bits, c.chosen, 64, 64);
            // rfind with position 0 can match at the very start and nowhere else, so this is a
            // prefix test. The rows leave out the rest of the text, such as the size advice that
            // follows the illegal size line.
            EXPECT_EQ(alert.text.rfind(c.start, 0), 0u) << alert.text;
            EXPECT_EQ(alert.icon, c.icon) << c.bits;
            EXPECT_EQ(alert.encodeEnabled, c.encode) << c.bits;
        }
    }

    // Several rows come in pairs that differ in one side, to pin the rule down: type 36 takes 100
    // x 60 but not 100 x 62, as 62 is no multiple of 4; type 24 takes 16 x 8 but not 8 x 8; type 9
    // takes a width of 16 but not 12. Type 18 takes 100 x 60, which fits no power of two.
    TEST(EncodingAlertsTest, SizesThatTheChosenTypeCannotEncodeAreIllegal)
    {
        struct Case
        {
            int type;
            unsigned int width, height;
            bool illegal;
        } cases[] = {
            {25, 64, 32, false},  {25, 100, 100, true}, {24, 8, 8, true},    {24, 16, 8, false},
            {13, 96, 96, true},   {36, 100, 60, false}, {36, 100, 62, true}, {54, 6, 4, true},
            {18, 100, 60, false}, {10, 3, 2, true},     {9, 12, 1, true},    {9, 16, 1, false},
        };
        // Any non-zero answer counts as illegal here. The sides stay at 100 or below, far from the
        // 2048 limit, so the separate alert for large textures does not come into it.
        for (const Case &c : cases)
            EXPECT_EQ(sizeAlert(yoltexlib::PixelType(c.type), c.width, c.height) != 0, c.illegal)
                << c.type << " at " << c.width << "x" << c.height;
    }

    // The error of a size the chosen type does not take keeps the system's line and goes on to name the sides the
    // type needs, the texture's, and the way out by one rule: the nearest powers of two the type takes (a tie to
    // the larger), reached by Expand to Power of 2 where that gives them, else by Resize, with what Expand would
    // give and why it would not do.
    TEST(EncodingAlertsTest, AnIllegalSizeNamesTheSidesTheTypeNeedsAndTheWayToThem)
    {
        // Both lead texts end in a line break and a space, since the detail of a row is appended
        // to them directly to form the full expected text.
        const std::string illegal =
            "The current texture has incompatible dimensions for\n the chosen pixel type and cannot be encoded.\n ";
        const std::string tooLarge = "YOLTC textures can have sides of at most 2048 texels: the current\n texture "
                                     "is larger and cannot be encoded in a YOLTC format.\n ";
        struct Case
        {
            yoltexlib::PixelType type;
            unsigned int width, height;
            bool cubeMap;
            // A reference, not a copy: the loop tells the two kinds of row apart by the address of
            // this string. A row has to name illegal or tooLarge itself; an equal string stored
            // elsewhere would be taken for the too large kind.
            const std::string &start;
            const char *detail;
        } cases[] = {
            {yoltexlib::ePT_OGL_YOLTC4, 512, 480, false, illegal,
             "YOLTC 4BPP needs sides that are powers of two from 8 to 2048;\n this texture is 512 x 480. "
             "Preprocess, Expand to Power of 2 makes it 512 x 512."},
            // Expand would pass the compressor's limit.
            {yoltexlib::ePT_OGL_YOLTC4, 3000, 480, false, illegal,
             "YOLTC 4BPP needs sides that are powers of two from 8 to 2048;\n this texture is 3000 x 480. "
             "Transform, Resize to 2048 x 512, the nearest powers of two it takes;\n Expand to Power of 2 gives "
             "4096 x 512, beyond the limit of 2048."},
            // Expand would double the texels where one row goes.
            {yoltexlib::ePT_DXT1, 2048, 2049, false, illegal,
             "DXT 1 needs sides that are multiples of 4;\n this texture is 2048 x 2049. Transform, Resize to 2048 x "
             "2048, the nearest powers of two it takes;\n Expand to Power of 2 gives 2048 x 4096, 100% more "
             "texels."},
            {yoltexlib::ePT_OGL_YOLTC4, 1500, 1500, false, illegal,
             "YOLTC 4BPP needs sides that are powers of two from 8 to 2048;\n this texture is 1500 x 1500. "
             "Transform, Resize to 1024 x 1024, the nearest powers of two it takes;\n Expand to Power of 2 gives "
             "2048 x 2048, 86% more texels."},
            {yoltexlib::ePT_DXT1, 1, 3, false, illegal,
             "DXT 1 needs sides that are multiples of 4;\n this texture is 1 x 3. Transform, Resize to 4 x 4, the "
             "nearest powers of two it takes;\n Expand to Power of 2 gives 1 x 4, which it does not take either."},
            // Powers of two already: Expand is not offered.
            {yoltexlib::ePT_OGL_YOLTC2, 8, 8, false, illegal,
             "YOLTC 2BPP needs sides that are powers of two from 16 to 2048 wide and from 8 to 2048 high;\n this "
             "texture is 8 x 8. Transform, Resize to 16 x 8, the nearest powers of two it takes."},
            {yoltexlib::ePT_ETC_RGB_4BPP, 2, 2, false, illegal,
             "ETC needs sides that are multiples of 4;\n this texture is 2 x 2. Transform, Resize to 4 x 4, the "
             "nearest powers of two it takes."},
            {yoltexlib::ePT_DXT1, 100, 62, false, illegal,
             "DXT 1 needs sides that are multiples of 4;\n this texture is 100 x 62. Preprocess, Expand to Power of 2 "
             "makes it 128 x 64."},
            // A tie goes to the larger power of two: 12 to 16, 3 to 4.
            {yoltexlib::ePT_1BPP, 12, 3, false, illegal,
             "1 BPP needs a width that is a multiple of 8;\n this texture is 12 x 3. Preprocess, Expand to Power of 2 "
             "makes it 16 x 4."},
            // A cube map is neither expanded nor resized: its faces are composed again.
            {yoltexlib::ePT_OGL_YOLTC4, 100, 100, true, illegal,
             "YOLTC 4BPP needs sides that are powers of two from 8 to 2048;\n this texture is 100 x 100. Compose "
             "Cube Map again from faces of 128 x 128, the nearest powers of two it takes."},
            {yoltexlib::ePT_OGL_YOLTC4, 4096, 2048, false, tooLarge,
             "Transform, Resize to 2048 x 2048, the nearest powers of two it takes."},
        };
        for (const Case &c : cases)
        {
            // The bit follows from which lead text the row refers to, so a row cannot pair one
            // alert's text with the other alert's bit.
            const unsigned int bits = &c.start == &illegal ? kAlertIllegalSize : kAlertYOLTCTooLarge;
            // Checked first, and fatal: the expected text makes sense only if the size really
            // raises this alert and no other. The cube map flag plays no part in the size rule; it
            // changes just the wording of the way out.
            ASSERT_EQ(sizeAlert(c.type, c.width, c.height), bits) << c.detail;
            const EncodingAlert alert = alertFor(bits, c.type, c.width, c.height, c.cubeMap);
            // The whole text is compared, figures included. For 1500 x 1500 the nearer power is
            // 1024 (476 away against 548), while Expand gives 2048 x 2048: 4194304 texels against
            // 2250000, hence the 86% more.
            EXPECT_EQ(alert.text, c.start + c.detail);
            EXPECT_FALSE(alert.encodeEnabled);
            // The advised sides are ones the type takes.
            const SizeAdvice advice = sizeAdviceFor(c.type, c.width, c.height);
            // Feeds the advice back into the size rule, so the dialog cannot send the user to a
            // size it would refuse again. For 3000 x 480 the advice is 2048 x 512: 3000 lies 952
            // from 2048 and 1096 from 4096, and 480 is nearer to 512 than to 256.
            EXPECT_EQ(sizeAlert(c.type, advice.width, advice.height), 0u) << c.detail;
        }
    }

    // The YOLTC compressor takes sides up to 2048: a larger texture is refused before encoding, for both rates
    // and every API's YOLTC types; other types take it.
    TEST(EncodingAlertsTest, YOLTCSidesBeyond2048AreRefusedBeforeEncoding)
    {
        struct Case
        {
            int type;
            unsigned int width, height;
            // The exact alert, not just whether there is one, because the two size errors must
            // stay distinct. Type 25 at 3000 x 4096 breaks both rules and has to report the
            // illegal size: 3000 is no power of two, and that check comes before the limit.
            unsigned int alert;
        } cases[] = {
            {25, 2048, 2048, 0u},
            {25, 4096, 4096, kAlertYOLTCTooLarge},
            {24, 4096, 16, kAlertYOLTCTooLarge},
            {13, 32, 4096, kAlertYOLTCTooLarge},
            {12, 2048, 1024, 0u},
            {25, 3000, 4096, kAlertIllegalSize},
            {18, 4096, 4096, 0u},
            {54, 4096, 4096, 0u},
        };
        // The limit is inclusive and holds for each side alone: 2048 x 2048 passes, while 4096 x
        // 16 and 32 x 4096 are refused for their one long side.
        for (const Case &c : cases)
            EXPECT_EQ(sizeAlert(yoltexlib::PixelType(c.type), c.width, c.height), c.alert)
                << c.type << " at " << c.width << "x" << c.height;
    }

    TEST(EncodingAlertsTest, OnlyTheFastETCMethodsAreQuick)
    {
        // Covers the six entries of the dialog's ETC list by index: 0 and 3 are quick, 1, 2, 4 and
        // 5 are slow.
        for (int method = 0; method < 6; ++method)
            EXPECT_EQ(isSlowETCMethod(method), method != 0 && method != 3) << method;
    }

    TEST(EncodingAlertsTest, TheMIPMapListOffersEveryCountOfAPowerOfTwoTexture)
    {
        // The longer side sets the number of levels: 256 halves eight times down to 1, so there
        // are 8 levels below the image. A request of -1 stands for all of them.
        const MipMapList list = mipMapListFor(256, 128, -1);
        // The position in the list equals the number of levels, from 0 for the image alone to 8
        // for the full chain. The last entry carries words instead of the figure 8.
        const std::vector<std::string> items = {kstrNoMIPMaps, "1", "2", "3", "4", "5", "6", "7", "All MIP-maps"};
        EXPECT_EQ(list.items, items);
        EXPECT_TRUE(list.enabled);
        EXPECT_EQ(list.current, 8);
        EXPECT_EQ(mipMapListFor(256, 128, 3).current, 3);
        EXPECT_EQ(mipMapListFor(256, 128, 0).current, 0);
        EXPECT_EQ(mipMapListFor(256, 128, 8).current, 8);
        // A request beyond the chain, such as a setting kept from a larger texture, is cut to the
        // last entry instead of pointing past the end of the list.
        EXPECT_EQ(mipMapListFor(256, 128, 40).current, 8);
    }

    TEST(EncodingAlertsTest, OtherSizesCannotBeMIPMappedAndOneTexelHasNoLevels)
    {
        // The requested 3 is dropped: the one entry left is a notice, so the index has to fall
        // back to 0, which also means no levels.
        const MipMapList odd = mipMapListFor(100, 60, 3);
        EXPECT_EQ(odd.items, std::vector<std::string>{"Can't MIP-map"});
        EXPECT_FALSE(odd.enabled);
        EXPECT_EQ(odd.current, 0);

        // 1 x 1 is a power of two, so this is not the notice above, but nothing can be halved. All
        // levels then means none, and -1 becomes index 0.
        const MipMapList single = mipMapListFor(1, 1, -1);
        EXPECT_EQ(single.items, std::vector<std::string>{kstrNoMIPMaps});
        EXPECT_EQ(single.current, 0);
    }

} // namespace
