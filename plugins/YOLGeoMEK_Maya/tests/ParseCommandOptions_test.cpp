// ParseCommandOptions: option string, output format and mode into export options.
#include <functional>

#include <gtest/gtest.h>

#include "MayaExportCommand.h"
#include "MayaOptionsFixture.h"

// Every value is read as every entry of a value reads one; a value the option does not take is named with what is
// kept, the record's default (cS the window's OpenGL).
TEST(ParseCommandOptions, keys_apply_within_the_back_ends_ranges)
{
    // The beginning and the end shared by the messages for the bone limit; the refused value goes
    // between them as it was written.
    const std::string kBoneLimit = "Warning: The option dwBoneLimit=";
    const std::string kNotWhole = " is not a whole number from 1 to 1024; 8 is kept instead.\n";
    // The last setting of a key counts even when it is refused: "eTriSort=2 eTriSort=-1" ends at
    // the default 0, not at the 2 before it. Only accepted settings are counted for the repeat
    // warning: cS=1, cS=0, cS=9 and cS=0 make three, since 9 is refused. A channel number beyond
    // the record, as in psVcOptUVW8, is treated like an unknown key and gives no message.
    const struct
    {
        const char *pszOptions;
        // A function that does nothing means that the options must equal the defaults, either
        // because the value was refused or because it is the default already.
        std::function<void(COptions &)> fnExpected; // the change from the record's defaults
        std::string sWarnings;
    } aCases[] = {
        {"eTriSort=7", [](COptions &) {}, "Warning: The option eTriSort=7 is outside 0 to 3; 0 is kept instead.\n"},
        {"eTriSort=3", [](COptions &o) { o.eTriSort = 3; }, ""},
        {"eTriSort=2 eTriSort=-1", [](COptions &) {},
         "Warning: The option eTriSort=-1 is outside 0 to 3; 0 is kept instead.\n"},
        {"exportSplines=1", [](COptions &) {}, ""},
        {"exportObjectSpace=0", [](COptions &) {}, ""},
        {"bIndexed=0  bFixedPoint=7", [](COptions &o) { o.bIndexed = false; },
         "Warning: The option bFixedPoint=7 is not 0 or 1; 0 is kept instead.\n"},
        // Out of range: the options window's default, OpenGL.
        {"cS=99", [](COptions &o) { o.cS = 2; }, "Warning: The option cS=99 is outside 0 to 2; 2 is kept instead.\n"},
        {"cS=1 cS=99", [](COptions &o) { o.cS = 2; },
         "Warning: The option cS=99 is outside 0 to 2; 2 is kept instead.\n"},
        {"cS=2", [](COptions &o) { o.cS = 2; }, ""},
        {"ePrimType=2", [](COptions &) {}, "Warning: The option ePrimType=2 is not 0 or 1; 0 is kept instead.\n"},
        {"ePrimType=1", [](COptions &o) { o.ePrimType = 1; }, ""},
        {"dwBoneLimit=1024", [](COptions &o) { o.dwBoneLimit = 1024; }, ""},
        {"dwBoneLimit=1", [](COptions &o) { o.dwBoneLimit = 1; }, ""},
        // 0 would write skins without the bone batches the viewer draws them by.
        {"dwBoneLimit=0", [](COptions &) {}, kBoneLimit + "0 is outside 1 to 1024; 8 is kept instead.\n"},
        {"dwBoneLimit=1025 ", [](COptions &) {}, kBoneLimit + "1025 is outside 1 to 1024; 8 is kept instead.\n"},
        {"dwBoneLimit=-1", [](COptions &) {}, kBoneLimit + "-1 is outside 1 to 1024; 8 is kept instead.\n"},
        {"dwBoneLimit=16x", [](COptions &) {}, kBoneLimit + "16x" + kNotWhole},
        {"dwBoneLimit=1.5", [](COptions &) {}, kBoneLimit + "1.5" + kNotWhole},
        {"dwBoneLimit=abc", [](COptions &) {}, kBoneLimit + "abc" + kNotWhole},
        {"dwBoneLimit=0x10", [](COptions &) {}, kBoneLimit + "0x10" + kNotWhole},
        {"dwBoneLimit=", [](COptions &) {},
         kBoneLimit + " is empty, not a whole number from 1 to 1024; 8 is kept instead.\n"},
        {"dwBoneLimit=16 dwBoneLimit=16x", [](COptions &) {}, kBoneLimit + "16x" + kNotWhole},
        // A key set more than once is named once, with the times it is set; unknown keys are not options, nor is a
        // value refused.
        {"cS=1 eTriSort=1 cS=0 studio=1 studio=2 cS=9 cS=0 exportSplines=1 exportSplines=1",
         [](COptions &o) { o.cS = 0, o.eTriSort = 1; },
         "Warning: The option cS=9 is outside 0 to 2; 2 is kept instead.\n"
         "Warning: The option cS is set 3 times; this last one applies.\n"
         "Warning: The option exportSplines is set 2 times; this last one applies.\n"},
        {"staticFrame=-5", [](COptions &o) { o.staticFrame = -5; }, ""},
        {"sVcOptPos.eType=15", [](COptions &) {},
         "Warning: The option sVcOptPos.eType=15 is outside 1 to 14; 1 is kept instead.\n"},
        {"sVcOptCol.eType=0", [](COptions &) {},
         "Warning: The option sVcOptCol.eType=0 is outside 1 to 14; 5 is kept instead.\n"},
        {"sVcOptCol.eType=9", [](COptions &o) { o.sVcOptCol.eType = 9; }, ""},
        {"psVcOptUVW3.eType=14 psVcOptUVW8.eType=2", [](COptions &o) { o.psVcOptUVW[3].eType = 14; }, ""},
        {"sVcOptNor.nEnable=143", [](COptions &o) { o.sVcOptNor.nEnable = 143; }, ""},
        {"sVcOptNor.nEnable=300", [](COptions &) {},
         "Warning: The option sVcOptNor.nEnable=300 is outside 0 to 255; 135 is kept instead.\n"},
        {"exportBoneGeometry=1 exportSkin=1", [](COptions &o) { o.exportBoneGeometry = o.exportSkin = true; }, ""},
        {"exportGeom=", [](COptions &) {},
         "Warning: The option exportGeom= is empty, not 0 or 1; 1 is kept instead.\n"},
        {"exportGeom=x", [](COptions &) {}, "Warning: The option exportGeom=x is not 0 or 1; 1 is kept instead.\n"},
        // A token without '=' is skipped; the value is all after the first '='; keys are compared exactly.
        {"bFixedPoint bSortVtx=1=0 BFIXEDPOINT=1 fTangentSpaceVtxSplit=1", [](COptions &) {},
         "Warning: The option bSortVtx=1=0 is not 0 or 1; 0 is kept instead.\n"},
        {"", [](COptions &) {}, ""},
    };
    for (const auto &c : aCases)
    {
        // A new command for each case, so that nothing set by the case before can hide a wrong
        // result.
        MayaExportCommand command;
        // The warnings go to standard output, so the capture has to begin before the call.
        testing::internal::CaptureStdout();
        command.ParseCommandOptions("scene.mek", c.pszOptions, 0);
        // The whole output is compared, not searched: an extra or repeated warning fails the case,
        // and an empty text demands silence.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.sWarnings) << c.pszOptions;
        // The expected record starts from the defaults and gets only the change of this case, so
        // the comparison below also catches an option that was altered by mistake.
        COptions expected;
        c.fnExpected(expected);
        EXPECT_EQ(OptionsText(command.Options()), OptionsText(expected)) << c.pszOptions;
    }
}

// The format comes from the path alone, the selection flag from the mode and the corner order from
// cS; the option text is empty or sets cS only, to keep the three apart.
TEST(ParseCommandOptions, path_sets_the_format_mode_six_the_selection_and_cs_the_corner_order)
{
    // Only the ending of the path decides, in either case of letters: .h gives 1, .cpp gives 2 and
    // the rest 0. "a.b.h" goes by its last dot, "dir.h/f" has its dot in the folder, and ".cpp"
    // has no name before the ending and stays at 0.
    const struct
    {
        const char *pszPath;
        int nFormat;
    } aFormats[] = {{"C:/out/a.MEK", 0}, {"x.CPP", 2}, {"x.cpp", 2},   {"x.h", 1},   {"x.H", 1},
                    {".cpp", 0},         {"a.hpp", 0}, {"dir.h/f", 0}, {"a.b.h", 1}, {"noext", 0}};
    for (const auto &c : aFormats)
    {
        MayaExportCommand command;
        command.ParseCommandOptions(c.pszPath, "", 0);
        EXPECT_EQ(command.Options().nExportFormat, c.nFormat) << c.pszPath;
    }

    // One command is used for both calls on purpose: the second must take back the selection flag
    // and the corner order that the first has set.
    MayaExportCommand command;
    command.ParseCommandOptions("a.mek", "cS=1", 6);
    EXPECT_TRUE(command.SelectionOnly());
    // CornerOrder points to three corner numbers. With cS=1 the first two are swapped, the order
    // in which the mirrored meshes store the corners of their faces.
    EXPECT_EQ(std::vector<int32_t>(command.CornerOrder(), command.CornerOrder() + 3), (std::vector<int32_t>{1, 0, 2}));
    command.ParseCommandOptions("a.mek", "cS=2", 5);
    EXPECT_FALSE(command.SelectionOnly());
    // With cS=2 the corners keep the order of the scene.
    EXPECT_EQ(std::vector<int32_t>(command.CornerOrder(), command.CornerOrder() + 3), (std::vector<int32_t>{0, 1, 2}));
}
