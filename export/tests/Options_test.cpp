// Export options: defaults, the key=value text and option files.
#include <gtest/gtest.h>

#include <functional>

#include "ExportTestUtil.h"
#include "YOLExportOptions.h"

namespace
{
    std::string TextOf(const COptions &o)
    {
        CYOLTString s;
        o.WriteTo(s);
        return s.c_str();
    }
} // namespace

TEST(ExportOptions, default_text_matches_golden_file)
{
    const COptions o;
    EXPECT_EQ(TextOf(o), ReadFileText(std::string(YOL_TEST_DATA) + "/default_options.txt"));
}

TEST(ExportOptions, write_to_appends_and_write_config_regenerates)
{
    COptions o;
    CYOLTString s("keep\n");
    o.WriteTo(s);
    EXPECT_EQ(std::string(s.c_str()), "keep\n" + TextOf(o));
    o.sConfigText = "stale";
    o.bIndexed = false;
    EXPECT_FALSE(o.WriteConfig(nullptr));
    EXPECT_EQ(std::string(o.sConfigText.c_str()), TextOf(o));
    EXPECT_NE(std::string(o.sConfigText.c_str()).find("bIndexed=0\n"), std::string::npos);
}

TEST(ExportOptions, config_default_restores_only_what_it_names)
{
    COptions o;
    o.sVcOptPos.eType = 3;
    o.psVcOptUVW[2].nEnable = 7;
    o.dwBoneLimit = 2;
    o.sClPostArgs = "x";
    o.sConfigText = "text";
    o.ConfigDefault();
    EXPECT_EQ(o.sVcOptPos.eType, 3);
    EXPECT_EQ(o.psVcOptUVW[2].nEnable, 3);
    EXPECT_EQ(o.dwBoneLimit, 8u);
    EXPECT_EQ(o.sClPostArgs.size(), 0u);
    EXPECT_TRUE(o.sConfigText == "text");
}

TEST(ExportOptions, changed_record_reads_back_through_its_text)
{
    COptions a;
    a.bFixedPoint = a.bInterleaved = a.bTangentSpace = a.exportSkin = true;
    a.exportGeom = false;
    a.cS = 2;
    a.dwBoneLimit = 12;
    a.ePrimType = 1;
    a.eTriSort = 3;
    a.staticFrame = -4;
    a.fTangentSpaceVtxSplit = 0.25f;
    a.sVcOptCol = SVcOpt{1, 7};
    a.psVcOptUVW[5] = SVcOpt{12, 129};
    a.sClPostTarget = "viewer";
    a.sClPostArgs = "-x %s 100%";
    COptions b;
    b.ReadFrom(TextOf(a).c_str());
    EXPECT_EQ(TextOf(b), TextOf(a));
    EXPECT_EQ(b.fTangentSpaceVtxSplit, 0.25f);
    EXPECT_TRUE(b.sClPostArgs == "-x %s 100%");
}

TEST(ExportOptions, parsing_follows_the_line_rules)
{
    struct SCase
    {
        const char *pszText;
        std::function<bool(const COptions &)> check;
    };
    const SCase aCases[] = {
        // A value that is no whole number, or not only one, changes nothing.
        {"bIndexed=word\n", [](const COptions &o) { return o.bIndexed; }},
        {"cS=abc\ndwBoneLimit=1e10\nbFixedPoint=1x\n",
         [](const COptions &o) { return o.cS == 0 && o.dwBoneLimit == 8 && !o.bFixedPoint; }},
        {"dwBoneLimit=12 \r\n", [](const COptions &o) { return o.dwBoneLimit == 12; }},
        {"dwBoneLimit= 12\n", [](const COptions &o) { return o.dwBoneLimit == 12; }},
        {"exportGeom =0\n", [](const COptions &o) { return o.exportGeom; }},
        {"sVcOptPos.nEnable=3\n", [](const COptions &o) { return o.sVcOptPos.nEnable == 131; }},
        {"sVcOptCol.nEnable=255\n", [](const COptions &o) { return o.sVcOptCol.nEnable == 15; }},
        {"sClPostArgs=\n", [](const COptions &o) { return o.sClPostArgs == "old"; }},
        {"eTriSort=1\nePrimType=1", [](const COptions &o) { return o.eTriSort == 1 && o.ePrimType == 1; }},
        {"\n\n\neTriSort=3\n\n", [](const COptions &o) { return o.eTriSort == 3; }},
        {"eTriSort=1\neTriSort=3\n", [](const COptions &o) { return o.eTriSort == 3; }},
        {"no equals sign\n=5\ncS\n", [](const COptions &o) { return o.cS == 0; }},
        {"sClPostCWD=dir\r\n", [](const COptions &o) { return o.sClPostCWD == "dir\r"; }},
        {"exportgeom=0\n", [](const COptions &o) { return o.exportGeom; }},
        {"fTangentSpaceVtxSplit=0.5e0\n", [](const COptions &o) { return o.fTangentSpaceVtxSplit == 0.5f; }},
        {"psVcOptUVW[7].eType=13\n", [](const COptions &o) { return o.psVcOptUVW[7].eType == 13; }},
        // Values out of range keep the current value.
        {"sVcOptPos.eType=0\nsVcOptNor.eType=99\n",
         [](const COptions &o) { return o.sVcOptPos.eType == 1 && o.sVcOptNor.eType == 1; }},
        {"dwBoneLimit=-5\n", [](const COptions &o) { return o.dwBoneLimit == 8; }},
        {"dwBoneLimit=0\n", [](const COptions &o) { return o.dwBoneLimit == 8; }},
        {"dwBoneLimit=4000000000\n", [](const COptions &o) { return o.dwBoneLimit == 8; }},
        {"eTriSort=7\nePrimType=2\ncS=-1\n",
         [](const COptions &o) { return o.eTriSort == 0 && o.ePrimType == 0 && o.cS == 0; }},
        {"fTangentSpaceVtxSplit=nan\n", [](const COptions &o) { return o.fTangentSpaceVtxSplit == 0.0f; }},
        {"staticFrame=99999999999\n", [](const COptions &o) { return o.staticFrame == 0; }},
        // A flag is 0 or 1, a channel mask a byte.
        {"bFlipTextureV=2\nexportGeom=-1\n", [](const COptions &o) { return !o.bFlipTextureV && o.exportGeom; }},
        {"sVcOptPos.nEnable=-5\npsVcOptUVW[2].nEnable=256\n",
         [](const COptions &o) { return o.sVcOptPos.nEnable == 135 && o.psVcOptUVW[2].nEnable == 131; }},
    };
    for (const SCase &c : aCases)
    {
        COptions o;
        o.sClPostArgs = "old";
        o.ReadFrom(c.pszText);
        EXPECT_TRUE(c.check(o)) << c.pszText;
    }
    COptions o;
    o.ReadFrom(nullptr);
    EXPECT_EQ(TextOf(o), TextOf(COptions()));

    // Each value left out is listed with the value kept; the next reading starts a new list.
    o.ReadFrom("eTriSort=7\nbIndexed=0\ndwBoneLimit=-5\nfTangentSpaceVtxSplit=inf\neTriSort=2\nbFlipTextureV=2\n"
               "sVcOptPos.nEnable=-5\n");
    EXPECT_EQ(o.vRejectedValues, (std::vector<std::string>{
                                     "The option eTriSort=7 is outside 0 to 3; 0 is kept instead.",
                                     "The option dwBoneLimit=-5 is outside 1 to 1024; 8 is kept instead.",
                                     "The option fTangentSpaceVtxSplit=inf is not a finite number; 0 is kept instead.",
                                     "The option bFlipTextureV=2 is outside 0 to 1; 0 is kept instead.",
                                     "The option sVcOptPos.nEnable=-5 is outside 0 to 255; 135 is kept instead.",
                                 }));
    o.ReadFrom("eTriSort=1\n");
    EXPECT_TRUE(o.vRejectedValues.empty());

    // Every line that changes nothing is listed by its line number; the lines that set an option are counted.
    o.ReadFrom(
        "cS=abc\nexportNormal=0\n\nbFixedPoint=1\n<?xml version=\"1.0\"?>\n<COLLADA>\nfTangentSpaceVtxSplit=x\n");
    ASSERT_EQ(o.vLineFaults.size(), 5u);
    const std::pair<uint32_t, const char *> aFaults[] = {
        {1, "The option cS=abc is not a whole number; 0 is kept instead."},
        {2, "Unknown option \"exportNormal\"."},
        {5, "Unknown option \"<?xml version\"."},
        {6, "\"<COLLADA>\" is not an option (key=value)."},
        {7, "The option fTangentSpaceVtxSplit=x is not a number; 0 is kept instead."},
    };
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(o.vLineFaults[i].nLine, aFaults[i].first);
        EXPECT_EQ(o.vLineFaults[i].sText, aFaults[i].second);
        EXPECT_EQ(o.vLineFaults[i].bOption, i == 0 || i == 4);
    }
    EXPECT_EQ(o.nOptionLines, 1u);
    EXPECT_EQ(o.vRejectedValues.size(), 2u);

    // A quoted value cannot act on the terminal that shows the message.
    o.ReadFrom("cS=\x1b[2J\r\nfTangentSpaceVtxSplit=nan\x07\n");
    ASSERT_EQ(o.vRejectedValues.size(), 2u);
    EXPECT_EQ(o.vRejectedValues[0], "The option cS=\\x1b[2J\\r is not a whole number; 0 is kept instead.");
    EXPECT_EQ(o.vRejectedValues[1], "The option fTangentSpaceVtxSplit=nan\\x07 is not a number; 0 is kept instead.");
}

TEST(ExportOptions, line_breaks_inside_texts_cannot_inject_keys)
{
    COptions a;
    a.sClPostArgs = "-a\nexportGeom=0\r\nbIndexed=0";
    const std::string sText = TextOf(a);
    EXPECT_NE(sText.find("sClPostArgs=-a exportGeom=0  bIndexed=0\n"), std::string::npos);
    COptions b;
    b.ReadFrom(sText.c_str());
    EXPECT_TRUE(b.exportGeom);
    EXPECT_TRUE(b.bIndexed);
}

TEST(ExportOptions, option_files_write_and_read_back)
{
    const CTempDir tempDir;
    const std::string &sDir = tempDir.Path();
    COptions a;
    a.sClPostArgs = "%d%s%n";
    a.eTriSort = 1;
    const std::string sPath = sDir + "/opts.cfg";
    ASSERT_TRUE(a.WriteConfig(sPath.c_str()));
    EXPECT_EQ(ReadFileText(sPath), std::string(a.sConfigText.c_str()));
    EXPECT_NE(ReadFileText(sPath).find("sClPostArgs=%d%s%n\n"), std::string::npos);

    COptions b;
    ASSERT_TRUE(b.ReadConfig(sPath.c_str()));
    EXPECT_EQ(b.eTriSort, 1);
    EXPECT_TRUE(b.sConfigText == a.sConfigText.c_str());

    WriteFileText(sDir + "/empty.txt", "");
    COptions c;
    EXPECT_TRUE(c.ReadConfig((sDir + "/empty.txt").c_str()));
    EXPECT_FALSE(c.ReadConfig((sDir + "/missing.txt").c_str()));
    EXPECT_FALSE(c.ReadConfig((sDir + "/nodot").c_str()));
    EXPECT_FALSE(c.WriteConfig((sDir + "/no/such/dir.cfg").c_str()));
    WriteFileText(sDir + "/bad.MEK", "eTriSort=3\n");
    EXPECT_FALSE(c.ReadConfig((sDir + "/bad.MEK").c_str()));
    EXPECT_EQ(c.eTriSort, 0);

    // Bytes after a zero byte are not part of the text.
    WriteFileText(sDir + "/zero.cfg", std::string("eTriSort=3\n\0ePrimType=1\n", 25));
    COptions d;
    ASSERT_TRUE(d.ReadConfig((sDir + "/zero.cfg").c_str()));
    EXPECT_EQ(d.eTriSort, 3);
    EXPECT_EQ(d.ePrimType, 0);
}

TEST(ExportOptions, header_comment_block_reads_back)
{
    const CTempDir tempDir;
    const std::string &sDir = tempDir.Path();
    WriteFileText(sDir + "/a.H", "/*\r\n\tExpOpt{\r\neTriSort=3\r\nbIndexed=0\r\n\t}ExpOpt\r\n*/\r\nePrimType=1\n");
    COptions a;
    ASSERT_TRUE(a.ReadConfig((sDir + "/a.H").c_str()));
    EXPECT_EQ(a.eTriSort, 3);
    EXPECT_FALSE(a.bIndexed);
    EXPECT_EQ(a.ePrimType, 0);
    EXPECT_TRUE(a.sConfigText == "eTriSort=3\nbIndexed=0\n");

    WriteFileText(sDir + "/b.h", "/*\n\tExpOpt{\neTriSort=3\n");
    COptions b;
    EXPECT_FALSE(b.ReadConfig((sDir + "/b.h").c_str()));
    EXPECT_EQ(b.eTriSort, 0);
}
