// ParseCommandOptions: option string, output format and mode into export options.
#include <functional>

#include <gtest/gtest.h>

#include "MayaExportCommand.h"
#include "MayaOptionsFixture.h"

TEST(ParseCommandOptions, keys_apply_within_the_back_ends_ranges)
{
    const struct
    {
        const char *pszOptions;
        std::function<void(COptions &)> fnExpected; // the change from the record's defaults
    } aCases[] = {
        {"eTriSort=7", [](COptions &) {}},
        {"eTriSort=3", [](COptions &o) { o.eTriSort = 3; }},
        {"eTriSort=2 eTriSort=-1", [](COptions &) {}},
        {"exportSplines=1", [](COptions &) {}},
        {"exportObjectSpace=0", [](COptions &) {}},
        {"bIndexed=0  bFixedPoint=7", [](COptions &o) { o.bIndexed = false, o.bFixedPoint = true; }},
        // Out of range: the options window's default, OpenGL.
        {"cS=99", [](COptions &o) { o.cS = 2; }},
        {"cS=1 cS=99", [](COptions &o) { o.cS = 2; }},
        {"cS=2", [](COptions &o) { o.cS = 2; }},
        {"ePrimType=2", [](COptions &) {}},
        {"ePrimType=1", [](COptions &o) { o.ePrimType = 1; }},
        {"dwBoneLimit=1025 ", [](COptions &) {}},
        {"dwBoneLimit=-1", [](COptions &) {}},
        {"dwBoneLimit=1024", [](COptions &o) { o.dwBoneLimit = 1024; }},
        // 0 would write skins without the bone batches the viewer draws them by.
        {"dwBoneLimit=0", [](COptions &) {}},
        {"dwBoneLimit=1", [](COptions &o) { o.dwBoneLimit = 1; }},
        {"staticFrame=-5", [](COptions &o) { o.staticFrame = -5; }},
        {"sVcOptPos.eType=15", [](COptions &) {}},
        {"sVcOptCol.eType=0", [](COptions &) {}},
        {"sVcOptCol.eType=9", [](COptions &o) { o.sVcOptCol.eType = 9; }},
        {"psVcOptUVW3.eType=14 psVcOptUVW8.eType=2", [](COptions &o) { o.psVcOptUVW[3].eType = 14; }},
        {"sVcOptNor.nEnable=300", [](COptions &o) { o.sVcOptNor.nEnable = 300; }},
        {"exportBoneGeometry=1 exportSkin=2", [](COptions &o) { o.exportBoneGeometry = o.exportSkin = true; }},
        {"exportGeom=", [](COptions &o) { o.exportGeom = false; }},
        {"exportGeom=x", [](COptions &o) { o.exportGeom = false; }},
        {"bFixedPoint bSortVtx=1=0 BFIXEDPOINT=1 fTangentSpaceVtxSplit=1", [](COptions &o) { o.bSortVtx = true; }},
        {"", [](COptions &) {}},
    };
    for (const auto &c : aCases)
    {
        MayaExportCommand command;
        command.ParseCommandOptions("scene.mek", c.pszOptions, 0);
        COptions expected;
        c.fnExpected(expected);
        EXPECT_EQ(OptionsText(command.Options()), OptionsText(expected)) << c.pszOptions;
    }
}

TEST(ParseCommandOptions, path_sets_the_format_mode_six_the_selection_and_cs_the_corner_order)
{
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

    MayaExportCommand command;
    command.ParseCommandOptions("a.mek", "cS=1", 6);
    EXPECT_TRUE(command.SelectionOnly());
    EXPECT_EQ(std::vector<int32_t>(command.CornerOrder(), command.CornerOrder() + 3), (std::vector<int32_t>{1, 0, 2}));
    command.ParseCommandOptions("a.mek", "cS=2", 5);
    EXPECT_FALSE(command.SelectionOnly());
    EXPECT_EQ(std::vector<int32_t>(command.CornerOrder(), command.CornerOrder() + 3), (std::vector<int32_t>{0, 1, 2}));
}
