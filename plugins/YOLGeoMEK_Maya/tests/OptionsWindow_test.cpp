// The options window (mirrored): the Ok string of the initial controls, what the export command makes
// of it, and saved settings restored into the controls.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MayaExportCommand.h"
#include "MayaOptionsFixture.h"
#include "OptionsWindowMirror.h"
#include "YOLTestScratch.h"

TEST(OptionsWindow, ok_string_of_the_initial_controls_matches_the_golden)
{
    const std::string sOk = OptionsWindowOkString(OptionsWindowDefaults());
    // The golden file ends with a line break that the Ok string itself does not have.
    EXPECT_EQ(sOk + "\n", yol_test::ReadFileBytes(YOL_TEST_DATA "/default_options.txt"));
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the string begins with that key, without a leading blank.
    EXPECT_EQ(sOk.rfind("bFixedPoint=", 0), 0u);
    // The export command knows these keys, but the window does not write them.
    for (const char *psz : {"exportObjectSpace", "exportBoneGeometry", "staticFrame"})
        EXPECT_EQ(sOk.find(psz), std::string::npos) << psz;
}

TEST(OptionsWindow, ok_string_parses_into_the_expected_options)
{
    MayaExportCommand command;
    command.ParseCommandOptions("C:/out/scene.mek", OptionsWindowOkString(OptionsWindowDefaults()).c_str(), 5);
    // Both sides are compared as text, so a failure shows which option differs.
    EXPECT_EQ(OptionsText(command.Options()), OptionsText(DefaultWindowOptions()));
    EXPECT_EQ(command.Options().nExportFormat, 0);
    // Mode 5 exports the whole scene; mode 6 would set the selection flag.
    EXPECT_FALSE(command.SelectionOnly());
}

TEST(OptionsWindow, restoring_saved_settings_gives_the_same_ok_string_back)
{
    const std::string sDefaults = OptionsWindowOkString(OptionsWindowDefaults());
    SOptionsWindow w = OptionsWindowDefaults();
    // The three null pointers leave out the command, its arguments and the directory, so only the
    // option string is restored.
    RestoreOptionsWindow(w, sDefaults, nullptr, nullptr, nullptr);
    EXPECT_EQ(OptionsWindowOkString(w), sDefaults);

    // Every kind of control away from its initial value.
    SOptionsWindow changed = OptionsWindowDefaults();
    changed.Checks["bFixedPoint"] = false;
    changed.Checks["exportSkin"] = true;
    changed.Checks["exportSplines"] = false;
    changed.nCoordinateItem = 1;
    changed.nPrimTypeItem = 2;
    // Item 4 is the last sort order, saved as eTriSort=3: menu items count from one, the option
    // from zero.
    changed.nTriSortItem = 4;
    changed.nBoneLimit = 16;
    // 14 is the highest type a row takes; 15 is refused in the test below.
    changed.vRows[3].nType = 14;
    changed.vRows[11].abAxis[0] = false;
    changed.vRows[11].abAxis[3] = false;
    const std::string sChanged = OptionsWindowOkString(changed);
    // If the changes did not reach the string, the round trip below would prove nothing.
    ASSERT_NE(sChanged, sDefaults);

    // Starting again from the defaults makes sure that the changed values come from the saved
    // string and not from the window they were set in.
    w = OptionsWindowDefaults();
    const std::string sCommand = "tools/run.bat", sArgs = "-x y", sDir = "C:/tools";
    RestoreOptionsWindow(w, sChanged, &sCommand, &sArgs, &sDir);
    EXPECT_EQ(OptionsWindowOkString(w), sChanged);
    EXPECT_EQ(w.nBoneLimit, 16);
    EXPECT_EQ(w.sCommand, sCommand);
    EXPECT_EQ(w.sArgs, sArgs);
    EXPECT_EQ(w.sDirectory, sDir);
}

TEST(OptionsWindow, restore_skips_tokens_it_cannot_apply)
{
    SOptionsWindow w = OptionsWindowDefaults();
    // The string mixes good tokens with stray blanks, a key without a value, unknown keys and
    // values out of range. Each must be judged by itself, so that the good ones at the start and
    // the end still apply.
    const std::vector<std::string> vWarnings =
        RestoreOptionsWindow(w,
                             "  dwBoneLimit=16  exportGeom =1 bIndexed eTriSort=9 cS=0 ePrimType=x sVcOptPos.eType=15 "
                             "sVcOptCol.nEnable=5 a.b.c=1 sVcOptNone.eType=2 exportSkin==1 bSortVtx=0",
                             nullptr, nullptr, nullptr);
    SOptionsWindow expected = OptionsWindowDefaults();
    expected.nBoneLimit = 16;
    // nEnable is a bit mask with one bit for each axis: 5 = 1 + 4 switches on axes 0 and 2 and
    // switches off axes 1 and 3. Row 11 is the one of sVcOptCol.
    expected.vRows[11].abAxis[0] = true;
    expected.vRows[11].abAxis[1] = false;
    expected.vRows[11].abAxis[2] = true;
    expected.vRows[11].abAxis[3] = false;
    expected.Checks["exportSkin"] = true; // empty pieces drop out: "exportSkin", "1"
    expected.Checks["bSortVtx"] = false;
    EXPECT_EQ(OptionsWindowOkString(w), OptionsWindowOkString(expected));
    // Warnings follow the order of the string and are given only for known options with a bad
    // value; "bIndexed" without a value, "a.b.c=1" and "sVcOptNone.eType=2" pass without a word.
    // The window refuses cS=0, which the export command accepts.
    EXPECT_EQ(vWarnings, (std::vector<std::string>{
                             "The saved option eTriSort=9 is outside 0 to 3; it is not restored.",
                             "The saved option cS=0 is not 1 or 2; it is not restored.",
                             "The saved option ePrimType=x is not 0 or 1; it is not restored.",
                             "The saved option sVcOptPos.eType=15 is outside 1 to 14; it is not restored.",
                         }));
}

// Each control takes only a value it can show, read as every entry of a value reads one: another is named and the
// control keeps its own, so a saved bone limit of 0 leaves the field's 8.
TEST(OptionsWindow, restore_names_each_value_a_control_cannot_take)
{
    // The cases take both ends of the range, 1024 and 1025 as well as 0, and tell numbers outside
    // it from text that is no whole number; the two have different messages. The last three use
    // other controls, so the bone limit has to stay at 8.
    const struct
    {
        const char *pszSaved;
        int nBoneLimit;
        const char *pszWarning; // empty: restored
    } aCases[] = {
        {"dwBoneLimit=16", 16, ""},
        {"dwBoneLimit=1024", 1024, ""},
        {"dwBoneLimit=0", 8, "The saved option dwBoneLimit=0 is outside 1 to 1024; it is not restored."},
        {"dwBoneLimit=1025", 8, "The saved option dwBoneLimit=1025 is outside 1 to 1024; it is not restored."},
        {"dwBoneLimit=-1", 8, "The saved option dwBoneLimit=-1 is outside 1 to 1024; it is not restored."},
        {"dwBoneLimit=5000", 8, "The saved option dwBoneLimit=5000 is outside 1 to 1024; it is not restored."},
        {"dwBoneLimit=8x", 8,
         "The saved option dwBoneLimit=8x is not a whole number from 1 to 1024; it is not restored."},
        {"dwBoneLimit=1.5", 8,
         "The saved option dwBoneLimit=1.5 is not a whole number from 1 to 1024; it is not restored."},
        {"dwBoneLimit=0x10", 8,
         "The saved option dwBoneLimit=0x10 is not a whole number from 1 to 1024; it is not restored."},
        {"bIndexed=2", 8, "The saved option bIndexed=2 is not 0 or 1; it is not restored."},
        {"sVcOptCol.nEnable=256", 8, "The saved option sVcOptCol.nEnable=256 is outside 0 to 255; it is not restored."},
        {"psVcOptUVW2.eType=0", 8, "The saved option psVcOptUVW2.eType=0 is outside 1 to 14; it is not restored."},
    };
    for (const auto &c : aCases)
    {
        SOptionsWindow w = OptionsWindowDefaults();
        const std::vector<std::string> vWarnings = RestoreOptionsWindow(w, c.pszSaved, nullptr, nullptr, nullptr);
        EXPECT_EQ(w.nBoneLimit, c.nBoneLimit) << c.pszSaved;
        // An empty warning text stands for an empty list, so a restored value must not cause any
        // message either.
        EXPECT_EQ(vWarnings, *c.pszWarning ? std::vector<std::string>{c.pszWarning} : std::vector<std::string>{})
            << c.pszSaved;
        // Nothing else of the window changes for a value that is not restored.
        if (*c.pszWarning)
        {
            // Comparing the whole Ok string covers the other controls too, not just the bone
            // limit.
            EXPECT_EQ(OptionsWindowOkString(w), OptionsWindowOkString(OptionsWindowDefaults())) << c.pszSaved;
        }
    }
}
