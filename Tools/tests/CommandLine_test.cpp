#include "YOLTCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    struct Expected
    {
        const char *name;  // null: no name
        const char *value; // null: no value
    };

    struct Case
    {
        std::vector<const char *> args;
        std::vector<Expected> options;
    };

    std::string show(const char *psz)
    {
        return psz ? "\"" + std::string(psz) + "\"" : "null";
    }
} // namespace

TEST(CommandLine, splits_arguments_into_name_value_options)
{
    const Case cases[] = {
        {{"conv", "-i=a.dae", "-o=b.mek"}, {{"conv", nullptr}, {"-i", "a.dae"}, {"-o", "b.mek"}}},
        // Quotes group text, are dropped, and may stand anywhere in a token.
        {{"conv", "-i=\"my file.dae\""}, {{"conv", nullptr}, {"-i", "my file.dae"}}},
        {{"x\"a b\"y=\"c=d\""}, {{"xa by", "c=d"}}},
        // The shell already removed the quotes: the argument still stays one option.
        {{"conv", "-i=my scene.dae", "-o=out\tfile.mek"},
         {{"conv", nullptr}, {"-i", "my scene.dae"}, {"-o", "out\tfile.mek"}}},
        {{"my scene.dae", "my opt=a b=c", "=a b"}, {{"my scene.dae", nullptr}, {"my opt", "a b=c"}, {nullptr, "a b"}}},
        {{"=x"}, {{nullptr, "x"}}},
        {{"-ignore-tovan"}, {{"-ignore-tovan", nullptr}}},
        // The first '=' ends the name; the value keeps the rest.
        {{"a=b=c"}, {{"a", "b=c"}}},
        {{"-sClPostArgs=x=1", "=="}, {{"-sClPostArgs", "x=1"}, {nullptr, "="}}},
        {{"name="}, {{"name", ""}}},
        // Runs of blanks and tabs inside one argument (it holds a quote, so it is not re-quoted).
        {{"a\t  \"b\"   c\t"}, {{"a", nullptr}, {"b", nullptr}, {"c", nullptr}}},
        {{"conv", "", "-x"}, {{"conv", nullptr}, {"-x", nullptr}}},
        // An unterminated quote runs to the end of the text.
        {{"-i=\"abc def", "-o=x"}, {{"-i", "abc def -o=x"}}},
        {{"\"\"", "\"\"=v"}, {{nullptr, "v"}}},
        {{}, {}},
    };
    for (const Case &c : cases)
    {
        std::string trace;
        for (const char *arg : c.args)
            trace += std::string("[") + arg + "]";
        SCOPED_TRACE(trace);
        const CYOLTCommandLine line(static_cast<int>(c.args.size()), c.args.data());
        ASSERT_EQ(line.GetOptionsNo(), static_cast<int32_t>(c.options.size()));
        for (size_t i = 0; i < c.options.size(); ++i)
        {
            const SCommandLineOption &option = line.GetOptions()[i];
            EXPECT_EQ(show(option.pszName), show(c.options[i].name)) << "option " << i;
            EXPECT_EQ(show(option.pszValue), show(c.options[i].value)) << "option " << i;
        }
    }
}

TEST(CommandLine, option_array_grows_to_twice_plus_one)
{
    const int32_t expected[] = {0, 1, 3, 3, 7, 7, 7, 7, 15};
    const char *args[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (int n = 0; n <= 8; ++n)
    {
        const CYOLTCommandLine line(n, args);
        EXPECT_EQ(line.GetOptionsNo(), n);
        EXPECT_EQ(line.GetCapacity(), expected[n]) << n << " options";
    }
}

TEST(CommandLine, name_match_never_compares_a_missing_name)
{
    char prog[] = "conv", value[] = "=x", flag[] = "-i=a";
    char *argv[] = {prog, value, flag, nullptr};
    const CYOLTCommandLine line(3, argv);
    ASSERT_EQ(line.GetOptionsNo(), 3);
    const SCommandLineOption *options = line.GetOptions();
    EXPECT_FALSE(options[1].IsNamed("-i"));
    EXPECT_FALSE(options[1].IsNamed(""));
    EXPECT_FALSE(options[1].IsNamed(nullptr));
    EXPECT_TRUE(options[2].IsNamed("-i"));
    EXPECT_FALSE(options[2].IsNamed("-I"));
    EXPECT_FALSE(options[2].IsNamed(nullptr));
}
