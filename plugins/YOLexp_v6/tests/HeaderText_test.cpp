// The header's text conventions: fixed point with saturation, element, scalar and vector texts in both
// layouts, colours, quoted texts, identifiers, file name parts, the ID tag and taken identifiers.
#include <gtest/gtest.h>

#include <cmath>

#include "HeaderText.h"

using namespace yolexp;

// Fixed scales by 65536 and cuts toward zero: 0.99999 gives 65535.3, so 65535, and its negative
// gives -65535 where rounding down would give -65536. 40000 * 65536 exceeds the int range and is
// clamped, but -32768 lands exactly on INT32_MIN and does not count as saturated. NaN gives 0,
// also uncounted.
TEST(HeaderText, fixed_point_truncates_and_saturates_to_the_32_bit_range)
{
    const struct
    {
        float v;
        int nFixed;
        bool bSaturated;
    } aCases[] = {
        {1.5f, 98304, false},
        {-0.5f, -32768, false},
        {0.99999f, 65535, false},
        {-0.99999f, -65535, false},
        {-0.0f, 0, false},
        {32767.99f, 2147483008, false},
        {40000.0f, INT32_MAX, true},
        {-40000.0f, INT32_MIN, true},
        {-32768.0f, INT32_MIN, false},
        {NAN, 0, false},
    };
    // The first argument selects fixed point, the second the layout that negates the third
    // component of a vector.
    CNumberText n(true, false);
    // Saturated() is a running total over the object's life, so the expected count is summed along
    // with the cases and ends at 2.
    int nSaturated = 0;
    for (const auto &c : aCases)
    {
        EXPECT_EQ(n.Fixed(c.v), c.nFixed) << c.v;
        nSaturated += c.bSaturated;
        EXPECT_EQ(n.Saturated(), nSaturated) << c.v;
    }
    EXPECT_EQ(n.Element(1.5f), "98304,");
    EXPECT_EQ(n.Scalar(-0.5f), "-32768");
}

// C has no spelling for a number that is not finite: it is written as 0, and the object it belonged to is noted
// once for the export's warning.
TEST(HeaderText, numbers_that_are_not_finite_are_written_as_0_and_their_object_noted)
{
    CNumberText f(false, false), x(true, false);
    f.SetObject("Box01");
    EXPECT_EQ(f.Element(INFINITY), "0.0000f,");
    EXPECT_EQ(f.Scalar(NAN), "0.000000f");
    // Light01 writes only a finite number and so must be missing from the list below.
    f.SetObject("Light01");
    EXPECT_EQ(f.Element(1.0f), "1.0000f,");
    f.SetObject("Sphere01");
    // The components come out as x, z, y, which puts the finite 1 last. Two bad components still
    // note Sphere01 once.
    EXPECT_EQ(f.Vector(Point3(INFINITY, 1.0f, -INFINITY)), "0.000000f, 0.000000f, 1.000000f");
    EXPECT_EQ(f.NonFiniteObjects(), (std::vector<std::string>{"Box01", "Sphere01"}));
    x.SetObject("Bone01");
    EXPECT_EQ(x.Element(-INFINITY), "0,");
    // An infinity is replaced by 0 and not clamped, so it leaves the saturation count alone.
    EXPECT_EQ(x.Saturated(), 0);
    EXPECT_EQ(x.NonFiniteObjects(), (std::vector<std::string>{"Bone01"}));
}

// Texts inside C string literals keep their bytes and cannot end the literal or form a trigraph; texts inside
// comments cannot end the comment.
TEST(HeaderText, texts_are_escaped_for_string_literals_and_comments)
{
    // Bytes outside printable ASCII become three-digit octal escapes, such as 0xfc to \374. An
    // octal escape ends after three digits, so the text that follows cannot extend it. The input
    // with two question marks is itself escaped here to keep a trigraph out of this source.
    const struct
    {
        const char *pszText;
        const char *pszLiteral;
    } cases[] = {
        {"bump \"q\".tga", "bump \\\"q\\\".tga"},
        {"a\\b", "a\\\\b"},
        {"what?\?/", "what\\?\\?/"},
        {"tab\there", "tab\\011here"},
        {"W\xfcrfel.tga", "W\\374rfel.tga"},
        {"plain.tga", "plain.tga"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CStringText(c.pszText), c.pszLiteral) << c.pszText;
    EXPECT_EQ(CommentText("a*/b\"c"), "a* /b'c");
}

// Vector swaps y and z, and the second layout also negates the new third component: (1, 2, 3)
// becomes 1, 3, 2 or 1, 3, -2. PointOf differs from Vector by a leading space, in floating point
// only. Element writes four decimals, Scalar six.
TEST(HeaderText, numbers_and_points_in_float_and_fixed_point_and_both_layouts)
{
    CNumberText f(false, false), g(false, true), x(true, true);
    EXPECT_EQ(f.Element(1.0f), "1.0000f,");
    EXPECT_EQ(f.Element(-2.5f), "-2.5000f,");
    EXPECT_EQ(f.Scalar(0.99999f), "0.999990f");
    EXPECT_EQ(f.Vector(Point3(1, 2, 3)), "1.000000f, 3.000000f, 2.000000f");
    EXPECT_EQ(g.Vector(Point3(1, 2, 3)), "1.000000f, 3.000000f, -2.000000f");
    EXPECT_EQ(g.PointOf(Point3(1, 2, 3)), " 1.000000f, 3.000000f, -2.000000f");
    EXPECT_EQ(x.Vector(Point3(1, 2, 3)), "65536, 196608, -131072");
    EXPECT_EQ(x.PointOf(Point3(1, 2, 3)), "65536, 196608, -131072");
    EXPECT_EQ(std::string(kNullPointText), "_NULL_,  _NULL_,  _NULL_");
}

// Components are scaled by 255 and truncated: 0.5 gives 127.5, so 7f, and 0.999 gives 254.7, so
// fe. NaN becomes 0, and the top byte is ff in each case.
TEST(HeaderText, colours_clamp_each_component_to_a_byte)
{
    EXPECT_EQ(ColorText(Color(1, 0.5f, 0)), "0xffff7f00");
    EXPECT_EQ(ColorText(Color(1.5f, -0.2f, 0.999f)), "0xffff00fe");
    EXPECT_EQ(ColorText(Color(NAN, 0.2f, 0.4f)), "0xff003366");
}

// Each unfit character becomes its own underscore, so the space and quote in the "hi" case give
// two. A leading digit gets an underscore in front, and an empty name becomes "_", since neither
// could start a C identifier.
TEST(HeaderText, quoted_texts_identifiers_file_names_and_the_id_tag)
{
    const struct
    {
        const char *pszIn;
        const char *pszQuoted;
        const char *pszUpper;
        const char *pszLower;
    } aNames[] = {
        {"Box", "Box", "BOX", "box"},
        {"3dBox", "3dBox", "_3DBOX", "_3dbox"},
        {"my box", "my box", "MY_BOX", "my_box"},
        {"W\xfcrfel", "W_rfel", "W_RFEL", "w_rfel"},
        {"say \"hi\"", "say 'hi'", "SAY__HI_", "say__hi_"},
        {"a\\b", "a\\\\b", "A_B", "a_b"},
        {"tab\there\x01\x80", "tab_here__", "TAB_HERE__", "tab_here__"},
        {"", "", "_", "_"},
    };
    for (const auto &c : aNames)
    {
        EXPECT_EQ(QuotedText(c.pszIn), c.pszQuoted) << c.pszIn;
        EXPECT_EQ(UpperIdentifier(c.pszIn), c.pszUpper) << c.pszIn;
        EXPECT_EQ(LowerIdentifier(c.pszIn), c.pszLower) << c.pszIn;
    }
    EXPECT_EQ(FileNamePart("C:\\maps\\wood.tga"), "wood.tga");
    EXPECT_EQ(FileNamePart("D:/maps/wood.tga"), "wood.tga");
    EXPECT_EQ(FileNamePart("wood.tga"), "wood.tga");
    EXPECT_EQ(FileNamePart("maps\\"), "");
    EXPECT_EQ(IdTagText("t2"), "t2");
    EXPECT_EQ(IdTagText("t 2-x\xe9_"), "t_2_x__");
}

// Claim tries the plain name, then the indexed one, then adds a number, and records what it
// returns. The suffix goes last, so the third my_box becomes my_box_01_2_ with the 2 before the
// closing underscore.
TEST(HeaderText, a_taken_identifier_takes_the_indexed_form)
{
    CIdentifierSet s;
    EXPECT_EQ(s.Claim("M_BOX", "M_BOX0", ""), "M_BOX");
    EXPECT_EQ(s.Claim("M_BOX", "M_BOX1", ""), "M_BOX1");
    // A node named Box1 after a repeated Box.
    EXPECT_EQ(s.Claim("M_BOX1", "M_BOX12", ""), "M_BOX12");
    EXPECT_EQ(s.Claim("my_box", "my_box_00", "_"), "my_box_");
    EXPECT_EQ(s.Claim("my_box", "my_box_01", "_"), "my_box_01_");
    EXPECT_EQ(s.Claim("my_box", "my_box_01", "_"), "my_box_01_2_");
    EXPECT_TRUE(s.Holds("M_BOX12"));
}
