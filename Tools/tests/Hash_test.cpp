// XXH64 against the values the reference library gives, over every path of its loop: no 32-byte stripe, stripes,
// then 8-byte words, a 4-byte word and single bytes; with and without a seed.
#include <cstring>

#include <gtest/gtest.h>

#include "YOLTHash.h"

TEST(Hash, xxh64_gives_the_reference_values)
{
    const struct
    {
        const char *pszText;
        std::uint64_t nSeed, nHash;
    } aCases[] = {
        {"", 0, 0xef46db3751d8e999ull},
        {"", 0x9e3779b97f4a7c15ull, 0xc4349fc93c010000ull},
        {"a", 0, 0xd24ec4f1a98c6e5bull},
        {"abc", 0x9e3779b97f4a7c15ull, 0x2ed0f59d6b43ac8bull},
        {"abcdefg", 0, 0x1860940e2902822dull},
        {"Nobody inspects the spammish repetition", 0, 0xfbcea83c8a378bf1ull},
        {"Nobody inspects the spammish repetition", 0x9e3779b97f4a7c15ull, 0xeb8b157ca26cbf34ull},
        {"0123456789abcdef0123456789abcdef0123456789", 0, 0xa76190c3acf08a1cull},
    };
    for (const auto &c : aCases)
        EXPECT_EQ(YOLTXxh64(c.pszText, std::strlen(c.pszText), c.nSeed), c.nHash)
            << '"' << c.pszText << "\", seed " << c.nSeed;
}
