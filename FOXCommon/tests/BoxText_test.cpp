// A message box's text broken into lines that fit a screen.
#include "BoxText.h"

#include <gtest/gtest.h>

namespace
{
    TEST(WrapBoxText, BreaksLongLinesAtSpacesThenAtSlashesThenAtTheLimit)
    {
        // A space wins over a slash even when the slash comes later. At 16 columns "Removed /tmp/"
        // would fit, yet the line ends after "Removed". The space is dropped at the break while a
        // slash stays on its line, and "model.mek.~old1f", with neither, is cut after exactly 16
        // characters.
        const struct
        {
            const char *pszName;
            std::string sText;
            // Counts characters, not bytes: five two-byte characters at 2 columns give lines of 2,
            // 2 and 1.
            size_t nColumns;
            // A line that begins with a tab may exceed the limit: its tab becomes four blanks and
            // the rest stays in one piece, as a break would split the command it holds.
            std::string sWrapped;
        } aCases[] = {
            {"short lines and their breaks stay", "one line\n\nanother", 10, "one line\n\nanother"},
            {"exactly the limit", "0123456789", 10, "0123456789"},
            {"at the last space that fits", "a save of this file ended", 10, "a save of\nthis file\nended"},
            {"a space just past the limit", "0123456789 next", 10, "0123456789\nnext"},
            {"a path after its last slash that fits", "Removed /tmp/project/models/model.mek.~old1f-abc: kept", 16,
             "Removed\n/tmp/project/\nmodels/\nmodel.mek.~old1f\n-abc: kept"},
            {"a word with no slash at the limit", "abcdefghijklmnopqrstuvwxyz", 10, "abcdefghij\nklmnopqrst\nuvwxyz"},
            {"never inside a character", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 2,
             "\xc3\xa9\xc3\xa9\n\xc3\xa9\xc3\xa9\n\xc3\xa9"},
            {"each given line on its own", "aaaa bbbb\ncccc dddd", 6, "aaaa\nbbbb\ncccc\ndddd"},
            {"a line that begins with a tab kept whole, indented", "To put them back:\n\tcp '/a/b c/d' '/e/f'\nA save",
             10, "To put\nthem back:\n    cp '/a/b c/d' '/e/f'\nA save"},
            {"a tab elsewhere changes nothing", "a\tb c/d", 4, "a\tb\nc/d"},
            {"empty", "", 10, ""},
        };
        for (const auto &c : aCases)
        {
            SCOPED_TRACE(c.pszName);
            EXPECT_EQ(c.sWrapped, WrapBoxText(c.sText, c.nColumns));
        }
    }
} // namespace

namespace
{
    // A screen of 1024 pixels leaves 944 to a box; a box of 100 pixels with one row of 16 has 844 for more rows.
    TEST(BoxRowsOnScreen, ShowsEveryLineThatFitsAndScrollsTheRest)
    {
        const struct
        {
            const char *pszName;
            // nOneRowBoxHeight already includes the first row. The 844 pixels left hold 844 / 16 =
            // 52 further rows, which makes 53 in all. With a box of 2000 pixels the room is
            // negative, and with a row height of 0 there is nothing to divide by; both must still
            // give 1.
            int nLines, nRowHeight, nOneRowBoxHeight, nScreenHeight, nRows;
        } aCases[] = {
            {"one line", 1, 16, 100, 1024, 1},
            {"all fit", 53, 16, 100, 1024, 53},
            {"one too many", 54, 16, 100, 1024, 53},
            {"a long list", 600, 16, 100, 1024, 53},
            {"a box taller than the screen with one row keeps one", 600, 16, 2000, 1024, 1},
            {"no row height", 600, 0, 100, 1024, 1},
        };
        for (const auto &c : aCases)
        {
            SCOPED_TRACE(c.pszName);
            EXPECT_EQ(c.nRows, BoxRowsOnScreen(c.nLines, c.nRowHeight, c.nOneRowBoxHeight, c.nScreenHeight));
        }
    }
} // namespace
