// The options window (mirrored): the Ok string of the initial controls, what the export command makes
// of it, and saved settings restored into the controls.
#include <utility>

#include <gtest/gtest.h>

#include "MayaExportCommand.h"
#include "MayaOptionsFixture.h"
#include "OptionsWindowMirror.h"
#include "YOLTestScratch.h"

TEST(OptionsWindow, ok_string_of_the_initial_controls_matches_the_golden)
{
    const std::string sOk = OptionsWindowOkString(OptionsWindowDefaults());
    EXPECT_EQ(sOk + "\n", yol_test::ReadFileBytes(YOL_TEST_DATA "/default_options.txt"));
    EXPECT_EQ(sOk.rfind("bFixedPoint=", 0), 0u);
    for (const char *psz : {"exportObjectSpace", "exportBoneGeometry", "staticFrame"})
        EXPECT_EQ(sOk.find(psz), std::string::npos) << psz;
}

TEST(OptionsWindow, ok_string_parses_into_the_expected_options)
{
    MayaExportCommand command;
    command.ParseCommandOptions("C:/out/scene.mek", OptionsWindowOkString(OptionsWindowDefaults()).c_str(), 5);
    EXPECT_EQ(OptionsText(command.Options()), OptionsText(DefaultWindowOptions()));
    EXPECT_EQ(command.Options().nExportFormat, 0);
    EXPECT_FALSE(command.SelectionOnly());
}

TEST(OptionsWindow, restoring_saved_settings_gives_the_same_ok_string_back)
{
    const std::string sDefaults = OptionsWindowOkString(OptionsWindowDefaults());
    SOptionsWindow w = OptionsWindowDefaults();
    RestoreOptionsWindow(w, sDefaults, nullptr, nullptr, nullptr);
    EXPECT_EQ(OptionsWindowOkString(w), sDefaults);

    // Every kind of control away from its initial value.
    SOptionsWindow changed = OptionsWindowDefaults();
    changed.Checks["bFixedPoint"] = false;
    changed.Checks["exportSkin"] = true;
    changed.Checks["exportSplines"] = false;
    changed.nCoordinateItem = 1;
    changed.nPrimTypeItem = 2;
    changed.nTriSortItem = 4;
    changed.nBoneLimit = 16;
    changed.vRows[3].nType = 14;
    changed.vRows[11].abAxis[0] = false;
    changed.vRows[11].abAxis[3] = false;
    const std::string sChanged = OptionsWindowOkString(changed);
    ASSERT_NE(sChanged, sDefaults);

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
    RestoreOptionsWindow(w,
                         "  dwBoneLimit=16  exportGeom =1 bIndexed eTriSort=9 cS=0 ePrimType=x sVcOptPos.eType=15 "
                         "sVcOptCol.nEnable=5 a.b.c=1 sVcOptNone.eType=2 exportSkin==1 bSortVtx=0",
                         nullptr, nullptr, nullptr);
    SOptionsWindow expected = OptionsWindowDefaults();
    expected.nBoneLimit = 16;
    expected.nPrimTypeItem = 1; // "x" reads as 0, the first item
    expected.vRows[11].abAxis[0] = true;
    expected.vRows[11].abAxis[1] = false;
    expected.vRows[11].abAxis[2] = true;
    expected.vRows[11].abAxis[3] = false;
    expected.Checks["exportSkin"] = true; // empty pieces drop out: "exportSkin", "1"
    expected.Checks["bSortVtx"] = false;
    EXPECT_EQ(OptionsWindowOkString(w), OptionsWindowOkString(expected));

    // The bone limit's field holds 1 to 1024: a value outside is set as the nearest end.
    for (const auto &c : {std::make_pair("dwBoneLimit=0", 1), std::make_pair("dwBoneLimit=5000", 1024)})
    {
        RestoreOptionsWindow(w, c.first, nullptr, nullptr, nullptr);
        EXPECT_EQ(w.nBoneLimit, c.second) << c.first;
    }
}
