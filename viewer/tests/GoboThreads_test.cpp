// Two threads parse different effect texts at once, as the shader editor's background compile does
// beside the viewer: each gets the records a lone parse gives. Also built under ThreadSanitizer.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "GoboFixtures.h"
#include "YOLTMemoryFileSystem.h"

using namespace gobo_test;

namespace
{
    const char c_acSource[] = "void main() { gl_FragColor = vec4(1.0); }";
    const CYOLTMemoryFileSystem c_File("gobo_threads.glsl", c_acSource, sizeof(c_acSource) - 1);

    const int c_nRounds = 40;

    // The records text of each parse, or the message of a failed one.
    std::string Records(const std::string &sText)
    {
        CYOLTGOBOParser parser;
        CYOLTString sError;
        if (parser.ParseFromMemory(sText.c_str(), &sError) != 0)
            return std::string("failed: ") + sError.c_str();
        return YOLTGOBORecordsText(parser);
    }
} // namespace

TEST(GoboThreads, two_threads_parse_different_texts_at_once)
{
    const std::vector<std::string> vTexts = {
        LibraryStyleFile(),
        Lines({VertexShader(), "[FRAGMENTSHADER]", "NAME fs", "FILE gobo_threads.glsl", "[/FRAGMENTSHADER]",
               Effect("a"), Effect("b")}),
        WithEffectLines("UNIFORM u COLOR vec4(1,2,3)"),
    };
    std::vector<std::string> vExpected;
    for (const std::string &s : vTexts)
        vExpected.push_back(Records(s));
    ASSERT_EQ(vExpected[1].find("failed"), std::string::npos) << vExpected[1];
    ASSERT_EQ(vExpected[2], "failed: ')' unexpected for vec4 on line 15.\n");

    std::vector<std::vector<std::string>> vResults(2);
    std::vector<std::thread> vThreads;
    for (size_t t = 0; t < vResults.size(); ++t)
        vThreads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < c_nRounds; ++i)
                    vResults[t].push_back(Records(vTexts[(t + size_t(i)) % vTexts.size()]));
            });
    for (std::thread &thread : vThreads)
        thread.join();

    for (size_t t = 0; t < vResults.size(); ++t)
    {
        ASSERT_EQ(vResults[t].size(), size_t(c_nRounds));
        for (int i = 0; i < c_nRounds; ++i)
            EXPECT_EQ(vResults[t][size_t(i)], vExpected[(t + size_t(i)) % vTexts.size()]) << t << " " << i;
    }
}
