// The effect-file utilities of the dialogs and the semantics table they show.
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EffectFileUtils.h"
#include "GoboFixtures.h"
#include "YOLTGOBOSemanticsInfo.h"
#include "YOLTestScratch.h"

using namespace gobo_test;

namespace
{
    // The message of the runtime error that f throws, or "(nothing thrown)".
    template<typename F>
    std::string ErrorOf(F &&f)
    {
        // Only a runtime_error is turned into text; an exception of another type passes through
        // and fails the calling test.
        try
        {
            f();
        }
        catch (const std::runtime_error &e)
        {
            return e.what();
        }
        return "(nothing thrown)";
    }
} // namespace

// The names are expected in the order of the effect blocks, not sorted: a sorted list would begin
// with Glow, not Shiny.
TEST(GoboUtils, effect_names_in_file_order)
{
    yol_test::CScratchDir dir;
    const std::string sPath = dir / "three.gobo";
    ASSERT_TRUE(yol_test::WriteFileBytes(
        sPath, Lines({VertexShader(), FragmentShader(), Effect("Shiny"), Effect("Matt"), Effect("Glow")})));

    const std::vector<FX::FXString> vNames = UtilGetEffectNames(sPath.c_str());
    // Asserted, since the lines below index three elements and would read past the end of a
    // shorter vector.
    ASSERT_EQ(vNames.size(), 3u);
    EXPECT_STREQ(vNames[0].text(), "Shiny");
    EXPECT_STREQ(vNames[1].text(), "Matt");
    EXPECT_STREQ(vNames[2].text(), "Glow");
    EXPECT_STREQ(UtilGetFirstEffectName(sPath.c_str()).text(), "Shiny");
}

TEST(GoboUtils, files_without_effects_fail_with_one_message)
{
    yol_test::CScratchDir dir;
    // sMissing is never written, so the loop covers an empty name, a file with shaders but no
    // effect, and a file that does not exist.
    const std::string sBad = dir / "bad.gobo", sMissing = dir / "missing.gobo";
    ASSERT_TRUE(yol_test::WriteFileBytes(sBad, Lines({VertexShader(), FragmentShader()})));
    for (const std::string &sName : {std::string(), sBad, sMissing})
    {
        SCOPED_TRACE(sName);
        const FX::FXString sFile(sName.c_str());
        // The file name is appended as it is, so for the empty name the message ends with the
        // space after "for".
        EXPECT_EQ(ErrorOf([&] { UtilGetEffectNames(sFile); }), "Failed to get effects for " + sName);
        EXPECT_EQ(ErrorOf([&] { UtilGetFirstEffectName(sFile); }), "Failed to get effects for " + sName);
    }
}

TEST(GoboUtils, semantics_table_and_list)
{
    // 64 rows with the ids 0 to 63 once each; rows 28 to 35 hold 31 to 35, then 28 to 30.
    std::set<uint32_t> ids;
    for (const SYOLTSemanticInfo &s : c_psSemanticsInfo)
        ids.insert(s.nSemantic);
    // The set drops duplicates, so 64 different unsigned ids with 63 as the largest leave no gap
    // in 0 to 63.
    EXPECT_EQ(ids.size(), 64u);
    EXPECT_EQ(*ids.rbegin(), 63u);
    const uint32_t anRows28To35[] = {31, 32, 33, 34, 35, 28, 29, 30};
    // A row number is not an id here: row 28 holds id 31 and row 33 holds id 28.
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(c_psSemanticsInfo[28 + i].nSemantic, anRows28To35[i]) << 28 + i;

    std::istringstream list(GetSemanticsList().text());
    std::vector<std::string> vLines;
    for (std::string s; std::getline(list, s);)
        vLines.push_back(s);
    ASSERT_EQ(vLines.size(), 64u);
    // Names are padded with dots so that the type starts at column 25: POSITION takes 8
    // characters, a space, 15 dots and a space.
    EXPECT_EQ(vLines[0], "POSITION ............... vec4 - Position Atrribute");
    EXPECT_EQ(vLines[21], "WORLDVIEWPROJECTIONIT .. mat3 - World-View-Projection Inverse Transpose matrix");
    EXPECT_EQ(vLines[33], "BONECOUNT .............. int - Number of bones");
    // The list follows the table's rows, not the ids. A line shorter than 25 characters makes
    // substr throw, which also fails the test.
    for (size_t i = 0; i < vLines.size(); ++i)
        EXPECT_EQ(vLines[i].substr(25), c_psSemanticsInfo[i].pszDescription) << vLines[i];
}
