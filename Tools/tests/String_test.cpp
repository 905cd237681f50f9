/*
 * Checks a string class through the text it returns, its size and its exact capacity, since
 * callers can see when a buffer is kept, replaced or grown. Text is mostly compared as C strings,
 * which stop at the first NUL; where bytes behind a NUL matter, a helper compares the full size
 * instead. Where a buffer must stay or must be separate, the tests compare the addresses that
 * c_str() returns. Each test builds its own strings, so the tests share no state and can run in
 * any order.
 */
#include "YOLTString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
    // Takes the length from size(), so that text behind an embedded NUL is compared too; built
    // from c_str() alone, "ab\0CD" would pass as "ab".
    std::string bytes(const CYOLTString &s)
    {
        return std::string(s.c_str(), s.size());
    }
} // namespace

TEST(String, default_string_is_empty_with_one_byte_buffer)
{
    CYOLTString s;
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.length(), 0u);
    // The capacity counts the terminating NUL, so it is 1 even without text.
    EXPECT_EQ(s.capacity(), 1u);
    EXPECT_EQ(s.c_str()[0], '\0');
}

TEST(String, construction_copies_the_requested_range_and_clamps_past_the_end)
{
    const CYOLTString abc("abc");
    struct Case
    {
        uint32_t pos, count;
        const char *expected;
    } cases[] = {
        {0, CYOLTString::npos, "abc"},
        {1, CYOLTString::npos, "bc"},
        {1, 1, "b"},
        {3, CYOLTString::npos, ""},
        // Out-of-range positions and counts are clamped, never read past the text.
        {1, 100, "bc"},
        {7, 2, ""},
        {7, CYOLTString::npos, ""},
        {CYOLTString::npos, CYOLTString::npos, ""},
    };
    // The range constructor, substr and assign must clamp alike: from "abc", position 1 with count
    // 100 gives "bc" in all three.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "pos " << c.pos << " count " << c.count);
        const CYOLTString copied(abc, c.pos, c.count);
        EXPECT_STREQ(copied.c_str(), c.expected);
        EXPECT_EQ(copied.capacity(), copied.size() + 1);
        EXPECT_STREQ(abc.substr(c.pos, c.count).c_str(), c.expected);
        CYOLTString assigned("xxxxxxxxxx");
        assigned.assign(abc, c.pos, c.count);
        EXPECT_STREQ(assigned.c_str(), c.expected);
    }

    EXPECT_STREQ(CYOLTString("abc", 2).c_str(), "ab");
    const CYOLTString withNul("a\0b", 3);
    EXPECT_EQ(withNul.size(), 3u);
    EXPECT_EQ(bytes(withNul), std::string("a\0b", 3));
    EXPECT_EQ(CYOLTString(nullptr).size(), 0u);
}

TEST(String, assignment_reuses_a_buffer_only_when_the_text_is_shorter_than_the_capacity)
{
    CYOLTString fresh;
    fresh = "hello";
    EXPECT_EQ(fresh.capacity(), 6u);
    EXPECT_STREQ(fresh.c_str(), "hello");

    CYOLTString roomy("0123456789");
    // Keeping the address from before the assignment shows that the buffer stays: five letters and
    // the NUL fit in the 11 bytes.
    const char *buffer = roomy.c_str();
    roomy = "hello";
    EXPECT_EQ(roomy.c_str(), buffer);
    EXPECT_EQ(roomy.capacity(), 11u);
    EXPECT_EQ(roomy.size(), 5u);
    EXPECT_STREQ(roomy.c_str(), "hello");

    // Five letters need six bytes: a capacity of exactly 5 is too small.
    CYOLTString tight("abcd");
    tight = "hello";
    EXPECT_EQ(tight.capacity(), 6u);
    EXPECT_STREQ(tight.c_str(), "hello");
}

TEST(String, append_grows_the_capacity_by_exactly_the_appended_length)
{
    CYOLTString s("012345678");
    s = "ab";
    ASSERT_EQ(s.capacity(), 10u);
    const char *buffer = s.c_str();
    s.append("");
    s.append("xyz", 0);
    EXPECT_EQ(s.c_str(), buffer);
    EXPECT_EQ(s.capacity(), 10u);

    // Growth adds to the capacity, not to the size: "abc" needs only 4 bytes, yet 10 becomes 11,
    // and two more letters make it 13.
    s += "c";
    EXPECT_EQ(s.capacity(), 11u);
    EXPECT_STREQ(s.c_str(), "abc");

    s.append(CYOLTString("de"));
    EXPECT_EQ(s.capacity(), 13u);
    EXPECT_STREQ(s.c_str(), "abcde");
}

TEST(String, operations_whose_source_lies_in_the_string_itself)
{
    CYOLTString s("ab");
    // The source is the buffer being grown, so its old text must be copied before it is lost.
    s.append(s);
    EXPECT_STREQ(s.c_str(), "abab");
    s += s;
    EXPECT_STREQ(s.c_str(), "abababab");

    CYOLTString t("hello world");
    t.assign(t.c_str() + 6, 5);
    EXPECT_STREQ(t.c_str(), "world");
    // Source bytes 1 to 3 overlap destination bytes 0 to 2, so the copy must cope with overlap.
    t.assign(t, 1, 3);
    EXPECT_STREQ(t.c_str(), "orl");
    t = t;
    EXPECT_STREQ(t.c_str(), "orl");
    t.append(t.c_str() + 1, 2);
    EXPECT_STREQ(t.c_str(), "orlrl");

    // A reallocating assignment from its own text.
    CYOLTString u("abc");
    u.assign(u.c_str(), 3);
    EXPECT_STREQ(u.c_str(), "abc");
}

TEST(String, concatenation_forms_and_their_exact_capacity)
{
    const CYOLTString a("ab"), b("cd");
    const CYOLTString r1 = a + b, r2 = a + "x", r3 = "x" + b;
    EXPECT_STREQ(r1.c_str(), "abcd");
    EXPECT_STREQ(r2.c_str(), "abx");
    EXPECT_STREQ(r3.c_str(), "xcd");
    EXPECT_EQ(r1.capacity(), 5u);
    EXPECT_EQ(r2.capacity(), 4u);
    EXPECT_EQ(r3.capacity(), 4u);
    EXPECT_STREQ(a.c_str(), "ab");
}

TEST(String, copies_never_share_a_buffer)
{
    CYOLTString a("text");
    CYOLTString b(a);
    CYOLTString c;
    c = a;
    EXPECT_NE(a.c_str(), b.c_str());
    EXPECT_NE(a.c_str(), c.c_str());
    b += "!";
    EXPECT_STREQ(a.c_str(), "text");
    EXPECT_STREQ(c.c_str(), "text");
}

TEST(String, find_last_of_searches_backwards_from_the_end_minus_the_position)
{
    struct Case
    {
        const char *text;
        uint32_t pos;
        uint32_t expected;
    } cases[] = {
        {"a.b.c", 0, 3},
        {"a.b.c", 1, 3},
        {"a.b.c", 2, 1},
        {"a.b.c", 4, CYOLTString::npos},
        {"a.b.c", 5, CYOLTString::npos},
        {"a.b.c", CYOLTString::npos, CYOLTString::npos},
        {"abc", 0, CYOLTString::npos},
        {"", 0, CYOLTString::npos},
        {".", 0, 0},
        {"ab.", 0, 2},
    };
    // The search starts at index size - 1 - pos and runs down to 0. In "a.b.c", pos 2 starts at
    // index 2, past the dot at 3, and finds the one at 1. A pos of size or more, as with any pos
    // on empty text, finds nothing.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.text << " pos " << c.pos);
        EXPECT_EQ(CYOLTString(c.text).find_last_of('.', c.pos), c.expected);
    }
}

TEST(String, file_extension_runs_from_the_last_dot_to_the_end)
{
    // Slashes do not end the search for the dot, so "dir.d/file" yields ".d/file".
    const char *cases[][2] = {
        {"tex.yol", ".yol"},       {"noext", ""}, {"dir.d/file", ".d/file"}, {"file.", "."},
        {"a/b.c/tex.PNG", ".PNG"}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(YOLTStringGetFileExtension(CYOLTString(c[0])).c_str(), c[1]) << c[0];
}

TEST(String, to_lower_changes_only_ascii_capitals_up_to_the_first_nul)
{
    // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII and catch a range that is one too
    // wide.
    CYOLTString s("AbC[z@Z\xC4");
    s.toLower();
    EXPECT_STREQ(s.c_str(), "abc[z@z\xC4");

    CYOLTString withNul("AB\0CD", 5);
    withNul.toLower();
    EXPECT_EQ(bytes(withNul), std::string("ab\0CD", 5));
}

TEST(String, comparison_follows_strcmp)
{
    EXPECT_LT(CYOLTString("abc").compare(CYOLTString("abd")), 0);
    EXPECT_GT(CYOLTString("abd").compare(CYOLTString("abc")), 0);
    EXPECT_EQ(CYOLTString("abc").compare(CYOLTString("abc")), 0);
    EXPECT_TRUE(CYOLTString("abc") == "abc");
    EXPECT_FALSE(CYOLTString("abc") == "ab");
    EXPECT_TRUE(CYOLTString("abc") != "abd");
    EXPECT_TRUE(CYOLTString("x") == CYOLTString("x"));
    EXPECT_FALSE(CYOLTString("abc") == nullptr);
    // A null pointer compares equal to an empty string.
    EXPECT_TRUE(CYOLTString() == nullptr);
}

TEST(String, clear_leaves_a_fresh_one_byte_buffer)
{
    CYOLTString s("a rather long piece of text");
    s.clear();
    EXPECT_EQ(s.size(), 0u);
    // Unlike assigning a shorter text, clear gives up the 28 bytes held before.
    EXPECT_EQ(s.capacity(), 1u);
    EXPECT_STREQ(s.c_str(), "");
    s += "again";
    EXPECT_STREQ(s.c_str(), "again");
}
