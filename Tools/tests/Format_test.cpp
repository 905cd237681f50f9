// Formatting for messages: the fixed buffer cuts a long text; the whole-text form keeps it.
#include <cstdarg>
#include <string>

#include <gtest/gtest.h>

#include "YOLTFormat.h"

namespace
{
    std::string Whole(const char *pszFormat, ...)
    {
        // va_start and va_end must pair up in this function; the text is built in between, while
        // args is valid.
        va_list args;
        va_start(args, pszFormat);
        std::string s = YOLTFormatText(pszFormat, args);
        va_end(args);
        return s;
    }
} // namespace

// The path has 2011 characters and the full message 2033; only the fixed buffer stops at
// kMaxChars. A null format gives an empty text.
TEST(Format, the_whole_text_form_keeps_what_the_fixed_buffer_cuts)
{
    const std::string sPath = "/" + std::string(2000, 'd') + "/model.mek";
    EXPECT_EQ(Whole("%s successfully written.", sPath.c_str()), sPath + " successfully written.");
    EXPECT_EQ(std::string(CYOLTFormat("%s successfully written.", sPath.c_str()).c_str()).size(),
              size_t(CYOLTFormat::kMaxChars));
    EXPECT_EQ(Whole("%d%%, %s", 50, "half"), "50%, half");
    EXPECT_EQ(Whole(nullptr), "");
    EXPECT_EQ(Whole("%s", ""), "");
}
