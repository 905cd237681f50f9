// Export options: defaults, the key=value text and option files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ExportTestUtil.h"
#include "YOLExportOptions.h"
#include "YOLTModelMEK.h"
#include "YOLTestOptionDoors.h"

using namespace std::string_literals;

namespace
{
    // Splits at LF and leaves the LF out, so "a\n\nb\n" gives "a", "" and "b". A line end at the
    // end of the text adds no empty last entry, and an empty text gives an empty list.
    std::vector<std::string> Lines(const std::string &sText)
    {
        std::vector<std::string> v;
        for (size_t n = 0; n < sText.size();)
        {
            const size_t nEnd = sText.find('\n', n);
            // On a last line without LF, nEnd is npos and the count comes out far too large;
            // substr cuts it to what is left of the text.
            v.push_back(sText.substr(n, nEnd - n));
            n = nEnd == std::string::npos ? sText.size() : nEnd + 1;
        }
        return v;
    }

    // WriteTo appends, so the text starts from a fresh string. Comparing two records through this
    // text covers only what WriteTo writes; a field that has no line in it needs a check of its
    // own.
    std::string TextOf(const COptions &o)
    {
        CYOLTString s;
        o.WriteTo(s);
        return s.c_str();
    }
} // namespace

// Compares the whole default text, so a changed default, key name or order of keys has to be made
// in the data file as well.
TEST(ExportOptions, default_text_matches_golden_file)
{
    const COptions o;
    EXPECT_EQ(TextOf(o), ReadFileText(std::string(YOL_TEST_DATA) + "/default_options.txt"));
}

// WriteTo must add to the string it is given, while WriteConfig replaces sConfigText from the
// current fields.
TEST(ExportOptions, write_to_appends_and_write_config_regenerates)
{
    COptions o;
    CYOLTString s("keep\n");
    o.WriteTo(s);
    EXPECT_EQ(std::string(s.c_str()), "keep\n" + TextOf(o));
    // The stale text and the changed flag show that WriteConfig builds its text anew. It does so
    // even though a null path makes it return false, so sConfigText is current after that failed
    // write too.
    o.sConfigText = "stale";
    o.bIndexed = false;
    EXPECT_FALSE(o.WriteConfig(nullptr));
    EXPECT_EQ(std::string(o.sConfigText.c_str()), TextOf(o));
    EXPECT_NE(std::string(o.sConfigText.c_str()).find("bIndexed=0\n"), std::string::npos);
}

// Each field is first given a value that is not its default, so the checks tell what ConfigDefault
// writes from what it leaves. It puts back the enable mask of a UVW entry, the bone limit and the
// arguments, but not the position's type or sConfigText.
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

// Sends a record through WriteTo and ReadFrom into a second one that starts with the defaults. A
// key that is written but not read back leaves the default in b, and the two texts then differ.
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
    // The type comes first and the channel mask second: 129 in the next line lies above the
    // highest type the reader takes, but within a mask's 0 to 255.
    a.sVcOptCol = SVcOpt{1, 7};
    a.psVcOptUVW[5] = SVcOpt{12, 129};
    a.sClPostTarget = "viewer";
    // The percent signs must come back as plain characters; text used as a printf format anywhere
    // on the way would change them.
    a.sClPostArgs = "-x %s 100%";
    COptions b;
    b.ReadFrom(TextOf(a).c_str());
    EXPECT_EQ(TextOf(b), TextOf(a));
    // 0.25 has an exact binary form, so the float can be compared for equality after its trip
    // through decimal text.
    EXPECT_EQ(b.fTangentSpaceVtxSplit, 0.25f);
    EXPECT_TRUE(b.sClPostArgs == "-x %s 100%");
}

// Each row reads one text into a fresh record and asks a small function about the result. A new
// rule of the parser can be added as a row, without another test.
TEST(ExportOptions, parsing_follows_the_line_rules)
{
    struct SCase
    {
        const char *pszText;
        std::function<bool(const COptions &)> check;
    };
    // Keys match exactly: "exportGeom =0" and "exportgeom=0" set nothing, while blanks around a
    // value are dropped. A mask is not always held as given: 3 for the position reads as 131,
    // which is 128 + 3, and 255 for the colour reads as 15. When a key comes twice the later line
    // wins, and a last line needs no line end.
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
        // A line ends at LF, CR LF or CR; no value keeps its line end.
        {"sClPostCWD=dir\r\n", [](const COptions &o) { return o.sClPostCWD == "dir"; }},
        {"sClPostTarget=true\rcS=1\r\rdwBoneLimit=12",
         [](const COptions &o) { return o.sClPostTarget == "true" && o.cS == 1 && o.dwBoneLimit == 12; }},
        {"sClPostArgs=a\r\r\nbIndexed=0\n\r", [](const COptions &o) { return o.sClPostArgs == "a" && !o.bIndexed; }},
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
        // The preset tells an empty text value, which must leave "old" in place, from one that
        // clears the field.
        o.sClPostArgs = "old";
        o.ReadFrom(c.pszText);
        EXPECT_TRUE(c.check(o)) << c.pszText;
    }
    COptions o;
    // A null text must act like a text without options and leave the defaults.
    o.ReadFrom(nullptr);
    EXPECT_EQ(TextOf(o), TextOf(COptions()));

    // Each value left out is listed with the value kept; the next reading starts a new list.
    o.ReadFrom("eTriSort=7\nbIndexed=0\ndwBoneLimit=-5\nfTangentSpaceVtxSplit=inf\neTriSort=2\nbFlipTextureV=2\n"
               "sVcOptPos.nEnable=-5\n");
    // Five of the seven lines are listed, in the order of the text; bIndexed=0 and eTriSort=2 are
    // taken. The kept value is the one held when the line is read: the first message says 0 is
    // kept, although a later line sets eTriSort to 2.
    EXPECT_EQ(o.vRejectedValues, (std::vector<std::string>{
                                     "The option eTriSort=7 is outside 0 to 3; 0 is kept instead.",
                                     "The option dwBoneLimit=-5 is outside 1 to 1024; 8 is kept instead.",
                                     "The option fTangentSpaceVtxSplit=inf is not a finite number; 0 is kept instead.",
                                     "The option bFlipTextureV=2 is not 0 or 1; 0 is kept instead.",
                                     "The option sVcOptPos.nEnable=-5 is outside 0 to 255; 135 is kept instead.",
                                 }));
    // A reading without refused values must empty the list, or the messages of the reading before
    // would be reported again.
    o.ReadFrom("eTriSort=1\n");
    EXPECT_TRUE(o.vRejectedValues.empty());

    // Every line that changes nothing is listed by its line number; the lines that set an option are counted.
    o.ReadFrom(
        "cS=abc\nexportNormal=0\n\nbFixedPoint=1\n<?xml version=\"1.0\"?>\n<COLLADA>\nfTangentSpaceVtxSplit=x\n");
    // Of the seven lines, the blank third is no fault and the fourth sets bFixedPoint, which
    // leaves five.
    ASSERT_EQ(o.vLineFaults.size(), 5u);
    // The key is whatever stands before the equals sign. The xml line has one, so it is named as
    // an unknown option "<?xml version"; the line <COLLADA> has none and gets the other message.
    const std::pair<uint32_t, const char *> aFaults[] = {
        {1, "The option cS=abc is not a whole number from 0 to 2; 0 is kept instead."},
        {2, "Unknown option \"exportNormal\"."},
        {5, "Unknown option \"<?xml version\"."},
        {6, "\"<COLLADA>\" is not an option (key=value)."},
        {7, "The option fTangentSpaceVtxSplit=x is not a number; 0 is kept instead."},
    };
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(o.vLineFaults[i].nLine, aFaults[i].first);
        EXPECT_EQ(o.vLineFaults[i].sText, aFaults[i].second);
        // bOption is set where the key is known and only its value was refused, here cS and
        // fTangentSpaceVtxSplit. Unknown keys and lines without an equals sign leave it false.
        EXPECT_EQ(o.vLineFaults[i].bOption, i == 0 || i == 4);
    }
    EXPECT_EQ(o.nOptionLines, 1u);
    // Only the two refused values are in this list; vLineFaults holds them as well as the three
    // lines that name no option.
    EXPECT_EQ(o.vRejectedValues.size(), 2u);

    // An option set on several lines is named once, at the line that applies; a value left out does not count.
    o.ReadFrom("cS=1\r\neTriSort=1\r\ncS=2\r\ncS=0\r\neTriSort=9\r\nbIndexed=1\r\n");
    ASSERT_EQ(o.vRepeatedOptions.size(), 1u);
    EXPECT_EQ(o.vRepeatedOptions[0].nLine, 4u);
    EXPECT_EQ(o.vRepeatedOptions[0].sText, "The option cS is set 3 times; this last one applies.");
    EXPECT_EQ(o.cS, 0);
    EXPECT_EQ(o.eTriSort, 1);
    ASSERT_EQ(o.vLineFaults.size(), 2u);
    EXPECT_EQ(o.vLineFaults[0].nLine, 4u);
    EXPECT_EQ(o.vLineFaults[1].nLine, 5u);

    // A quoted value cannot act on the terminal that shows the message.
    o.ReadFrom("cS=\x1b[2J\r\nfTangentSpaceVtxSplit=nan\x07\n");
    // The control bytes must appear as the visible characters \x1b and \x07. The second value is
    // called "not a number", not "not a finite number", because with the extra byte the text is no
    // longer just nan.
    ASSERT_EQ(o.vRejectedValues.size(), 2u);
    EXPECT_EQ(o.vRejectedValues[0], "The option cS=\\x1b[2J is not a whole number from 0 to 2; 0 is kept instead.");
    EXPECT_EQ(o.vRejectedValues[1], "The option fTangentSpaceVtxSplit=nan\\x07 is not a number; 0 is kept instead.");
}

// The one value reader of every entry of an option's value: the whole text one decimal number of the range, or the
// reason that follows the value in a message.
TEST(ExportOptions, the_value_reader_takes_one_decimal_number_of_the_range)
{
    // The limits come from COptions itself, but the messages below spell them out, so a changed
    // limit needs changed rows too.
    const SOptionRange kBoneLimit = COptions::BoneLimitRange(), kFlag = COptions::FlagRange(),
                       kFinite = SOptionRange::Finite(), kSplit = COptions::VtxSplitRange();
    // A whole-number range refuses 8.0 and 1e2 by their form, while a range of real numbers takes
    // 1.0 and 2.5E-1. Too many digits count as outside the range, not as no number. The value is
    // judged as a double: 1e-50 is taken although a float cannot hold it, and 1.0000001 is already
    // above 1. An empty text has a wording of its own.
    const struct
    {
        const char *pszText;
        SOptionRange sRange;
        double fValue;      // taken when pszWhy is empty
        const char *pszWhy; // why it is not
    } aCases[] = {
        {"16", kBoneLimit, 16, ""},
        {" 12\t", kBoneLimit, 12, ""},
        {"+1024", kBoneLimit, 1024, ""},
        {"0016", kBoneLimit, 16, ""},
        {"0", kBoneLimit, 0, "is outside 1 to 1024"},
        {"1025", kBoneLimit, 0, "is outside 1 to 1024"},
        {"-1", kBoneLimit, 0, "is outside 1 to 1024"},
        {"99999999999999999999", kBoneLimit, 0, "is outside 1 to 1024"},
        {"", kBoneLimit, 0, "is empty, not a whole number from 1 to 1024"},
        {"  ", kBoneLimit, 0, "is empty, not a whole number from 1 to 1024"},
        {"8x", kBoneLimit, 0, "is not a whole number from 1 to 1024"},
        {"16x", kBoneLimit, 0, "is not a whole number from 1 to 1024"},
        {"1.5", kBoneLimit, 0, "is not a whole number from 1 to 1024"},
        {"8.0", kBoneLimit, 0, "is not a whole number from 1 to 1024"},
        {"1e2", kBoneLimit, 0, "is not a whole number from 1 to 1024"},
        {"0x10", kBoneLimit, 0, "is not a whole number from 1 to 1024"},
        {"abc", kBoneLimit, 0, "is not a whole number from 1 to 1024"},
        {"1 2", kBoneLimit, 0, "is not a whole number from 1 to 1024"},
        {"-", kBoneLimit, 0, "is not a whole number from 1 to 1024"},
        {"1", kFlag, 1, ""},
        {"2", kFlag, 0, "is not 0 or 1"},
        {"yes", kFlag, 0, "is not 0 or 1"},
        {"", kFlag, 0, "is empty, not 0 or 1"},
        {"-0.75", kFinite, -0.75, ""},
        {".5", kFinite, 0.5, ""},
        {"5.", kFinite, 5, ""},
        {"2.5E-1", kFinite, 0.25, ""},
        {"nan", kFinite, 0, "is not a finite number"},
        {"-INF", kFinite, 0, "is not a finite number"},
        {"infinity", kFinite, 0, "is not a finite number"},
        {"-1e39", kFinite, 0, "is outside -3.40282e+38 to 3.40282e+38"},
        {"1e99", kFinite, 0, "is outside -3.40282e+38 to 3.40282e+38"},
        {"0x1p3", kFinite, 0, "is not a number"},
        {"0,5", kFinite, 0, "is not a number"},
        {"1e", kFinite, 0, "is not a number"},
        {".", kFinite, 0, "is not a number"},
        {"", kFinite, 0, "is empty, not a finite number"},
        {"-1", kSplit, -1, ""},
        {"1.0", kSplit, 1, ""},
        {"1e-50", kSplit, 1e-50, ""},
        {"1.0000001", kSplit, 0, "is outside -1 to 1"},
        {"-2", kSplit, 0, "is outside -1 to 1"},
        {"nan", kSplit, 0, "is not a finite number"},
        {"", kSplit, 0, "is empty, not a number from -1 to 1"},
    };
    for (const auto &c : aCases)
    {
        // No row expects -7, so finding it afterwards proves that a refused text left the output
        // alone.
        double f = -7.0;
        std::string sWhy;
        const bool bTaken = YOLExportReadValue(c.pszText, c.sRange, f, sWhy);
        // An empty reason in the row means that the value is taken; the reader must then leave
        // sWhy empty too.
        EXPECT_EQ(bTaken, *c.pszWhy == '\0') << c.pszText;
        EXPECT_EQ(sWhy, c.pszWhy) << c.pszText;
        EXPECT_EQ(f, bTaken ? c.fValue : -7.0) << c.pszText; // nothing half-read
    }
    // The message is the key, the value as given, the reason and the value kept. The carriage
    // return at the end of 8x shows as the two characters \r.
    EXPECT_EQ(YOLExportRefusedValue("dwBoneLimit", "8x\r", "is not a whole number from 1 to 1024", "8"),
              "The option dwBoneLimit=8x\\r is not a whole number from 1 to 1024; 8 is kept instead.");
}

// A float shown in a text field reads back as itself, in the fewest digits.
TEST(ExportOptions, a_float_is_shown_as_the_shortest_text_that_reads_back_as_it)
{
    // Eight digits are enough for 0.123456789f, so it shows as 0.12345679, and 0.1f needs only
    // one. A fixed number of digits would either lose values such as 1/3 or show 0.1f with a tail.
    const struct
    {
        float f;
        const char *pszText;
    } aCases[] = {
        {0.0f, "0"},
        {-1.0f, "-1"},
        {0.1f, "0.1"},
        {1e-7f, "1e-07"},
        {0.123456789f, "0.12345679"},
        {1.0f / 3.0f, "0.33333334"},
        {3.5e-39f, "3.5e-39"}, // below the normal floats
        {FLT_MAX, "3.4028235e+38"},
    };
    for (const auto &c : aCases)
    {
        const std::string s = YOLExportFloatText(c.f);
        EXPECT_EQ(s, c.pszText);
        // strtod gives a double, and the cast rounds it to the nearest float. The comparison has
        // no tolerance: the text must lead back to the very same value.
        EXPECT_EQ(float(strtod(s.c_str(), nullptr)), c.f) << s;
    }
}

// A value an option text gives that the option does not take is named with the line; an empty text value changes
// nothing, an empty number is named.
TEST(ExportOptions, option_texts_name_each_value_they_do_not_take)
{
    // Each line is read by itself into a default record, so the kept value in a message is that
    // option's default, such as 8 for the bone limit or 5 for the colour type.
    const struct
    {
        const char *pszLine;
        const char *pszNamed; // empty: taken
    } aCases[] = {
        {"dwBoneLimit=16", ""},
        {"dwBoneLimit=16x", "The option dwBoneLimit=16x is not a whole number from 1 to 1024; 8 is kept instead."},
        {"dwBoneLimit=1.5", "The option dwBoneLimit=1.5 is not a whole number from 1 to 1024; 8 is kept instead."},
        {"dwBoneLimit=0x10", "The option dwBoneLimit=0x10 is not a whole number from 1 to 1024; 8 is kept instead."},
        {"dwBoneLimit=", "The option dwBoneLimit= is empty, not a whole number from 1 to 1024; 8 is kept instead."},
        {"dwBoneLimit=1025", "The option dwBoneLimit=1025 is outside 1 to 1024; 8 is kept instead."},
        {"bIndexed=", "The option bIndexed= is empty, not 0 or 1; 1 is kept instead."},
        {"fTangentSpaceVtxSplit=-1e39",
         "The option fTangentSpaceVtxSplit=-1e39 is outside -1 to 1; 0 is kept instead."},
        {"fTangentSpaceVtxSplit=2", "The option fTangentSpaceVtxSplit=2 is outside -1 to 1; 0 is kept instead."},
        {"fTangentSpaceVtxSplit=-1", ""},
        {"sVcOptCol.eType=15", "The option sVcOptCol.eType=15 is outside 1 to 14; 5 is kept instead."},
        {"sClPostArgs=", ""},
    };
    for (const auto &c : aCases)
    {
        COptions o;
        o.ReadFrom(c.pszLine);
        // A row without a message expects an empty list, not a list that holds one empty text.
        const std::vector<std::string> vExpected =
            *c.pszNamed ? std::vector<std::string>{c.pszNamed} : std::vector<std::string>{};
        EXPECT_EQ(o.vRejectedValues, vExpected) << c.pszLine;
        // A refused line does not count as an option line. The empty sClPostArgs does count,
        // although it changes nothing.
        EXPECT_EQ(o.nOptionLines, *c.pszNamed ? 0u : 1u) << c.pszLine;
        if (*c.pszNamed)
        {
            // A refused value must leave the other options alone as well, so the whole text is
            // compared with the defaults.
            EXPECT_EQ(TextOf(o), TextOf(COptions())) << c.pszLine;
        }
    }
}

// WriteTo puts one space for each line break character, so LF becomes one space and CR LF two. The
// value then stays on its own line; written as it is, exportGeom=0 would start a line and be read
// back as an option.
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
    // The arguments hold printf conversions on purpose. They have to reach the file as plain
    // characters, and %n in a format would even write to memory.
    a.sClPostArgs = "%d%s%n";
    a.eTriSort = 1;
    const std::string sPath = sDir + "/opts.cfg";
    ASSERT_TRUE(a.WriteConfig(sPath.c_str()));
    EXPECT_EQ(ReadFileText(sPath), std::string(a.sConfigText.c_str()));
    EXPECT_NE(ReadFileText(sPath).find("sClPostArgs=%d%s%n\n"), std::string::npos);

    COptions b;
    ASSERT_TRUE(b.ReadConfig(sPath.c_str()));
    EXPECT_EQ(b.eTriSort, 1);
    // Reading keeps the text in sConfigText, so after a write and a read both records hold the
    // same text.
    EXPECT_TRUE(b.sConfigText == a.sConfigText.c_str());

    WriteFileText(sDir + "/empty.txt", "");
    COptions c;
    // An empty file counts as read, whereas a file that cannot be opened gives false.
    EXPECT_TRUE(c.ReadConfig((sDir + "/empty.txt").c_str()));
    EXPECT_FALSE(c.ReadConfig((sDir + "/missing.txt").c_str()));
    EXPECT_FALSE(c.ReadConfig((sDir + "/nodot").c_str()));
    EXPECT_FALSE(c.WriteConfig((sDir + "/no/such/dir.cfg").c_str()));
    // A file is read by what it is, not by its name: an options text named as a model is an options file, and no
    // model an export wrote.
    WriteFileText(sDir + "/text.MEK", "eTriSort=3\n");
    // ReadExported takes only a model and must leave eTriSort at 0 here; ReadConfig then reads the
    // same file as options text and sets 3.
    EXPECT_FALSE(c.ReadExported((sDir + "/text.MEK").c_str()));
    EXPECT_EQ(c.sConfigProblem, "is not a model file");
    EXPECT_EQ(c.eTriSort, 0);
    EXPECT_TRUE(c.ReadConfig((sDir + "/text.MEK").c_str()));
    EXPECT_EQ(c.eTriSort, 3);
}

TEST(ExportOptions, option_files_are_read_to_their_end_and_name_what_gives_no_option)
{
    const CTempDir tempDir;
    // 1,000 lines of notes (13 KB), then the options.
    std::string sNotes;
    // The number is padded to four digits, as in 0007, so each note has the same length. A note
    // has no equals sign and is therefore a line fault.
    for (int i = 1; i <= 1000; ++i)
        sNotes += "# note " + std::string(4 - std::to_string(i).size(), '0') + std::to_string(i) + "\n";
    // One byte more than the limit, the smallest file that must be refused.
    const std::string sLarge(COptions::s_nMaxConfigFileBytes + 1, '\n');
    // bRead is what ReadConfig returns. Files that are empty, blank or all zero bytes are read and
    // give true, with the reason in sConfigProblem; only the one that is too large gives false.
    // The s suffix on the zero byte row keeps the text whole, since a plain literal would end at
    // its first zero byte.
    const struct
    {
        const char *pszName;
        std::string sText;
        bool bRead;
        int nTriSort;
        std::vector<uint32_t> vFaultLines;
        std::vector<uint32_t> vZeroByteLines;
        const char *pszProblem;
    } cases[] = {
        {"option at line 1,001", sNotes + "eTriSort=2\nbIndexed=0\n", true, 2, std::vector<uint32_t>(1000), {}, ""},
        {"zero byte", "eTriSort=2\nbSortVtx=\0 1\nePrimType=\0\n\nbIndexed=0\n"s, true, 2, {2, 3}, {2, 3}, ""},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "eTriSort=2\r\nbIndexed=0\r\n",
         true,
         2,
         {},
         {},
         ""},
        {"empty", "", true, 0, {}, {}, "is empty"},
        {"byte-order mark alone", "\xEF\xBB\xBF", true, 0, {}, {}, "is empty"},
        {"zero bytes", std::string(64, '\0') + "\n" + std::string(8, '\0'), true, 0, {}, {}, "holds only zero bytes"},
        {"blank lines", "\n \t\r\n\n", true, 0, {}, {}, "holds only blank lines"},
        {"too large", sLarge, false, 0, {}, {}, "is larger than the 1048576 bytes an options file may hold"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const std::string sPath = tempDir.Path() + "/options.cfg";
        WriteFileText(sPath, c.sText);
        COptions o;
        EXPECT_EQ(o.ReadConfig(sPath.c_str()), c.bRead);
        EXPECT_EQ(o.eTriSort, c.nTriSort);
        // The rows that set eTriSort to 2 also set bIndexed=0 further down, so bIndexed shows that
        // reading went on past the notes or the zero bytes. In the other rows both keep their
        // defaults, 0 and true.
        EXPECT_EQ(o.bIndexed, c.nTriSort == 0);
        std::vector<uint32_t> vFaultLines;
        for (const COptions::SLineFault &f : o.vLineFaults)
            vFaultLines.push_back(f.nLine);
        // For the notes only the number of faults is compared; the thousand zeros in the row just
        // carry that size.
        if (c.vFaultLines.size() == 1000)
            EXPECT_EQ(vFaultLines.size(), 1000u); // each note
        else
            EXPECT_EQ(vFaultLines, c.vFaultLines);
        EXPECT_EQ(o.vZeroByteLines, c.vZeroByteLines);
        if (!c.vZeroByteLines.empty())
        {
            ASSERT_FALSE(o.vLineFaults.empty());
            EXPECT_EQ(o.vLineFaults[0].sText,
                      "The line holds a zero byte, which no option text has; it is not applied.");
        }
        EXPECT_EQ(o.sConfigProblem, c.pszProblem);
        // In the zero byte row the line is "bSortVtx=", a zero byte and " 1". A reader that
        // skipped the byte would set the flag, so false shows that the line was dropped whole.
        EXPECT_FALSE(o.bSortVtx);
        EXPECT_EQ(o.ePrimType, 0);
    }
}

// UpdateConfig changes the value on lines that already name an option, adds the options the file
// lacks at the end and leaves the other bytes as they are. The expected file is built by hand from
// those three rules.
TEST(ExportOptions, an_option_file_is_updated_keeping_every_other_line)
{
    const CTempDir tempDir;
    const std::string sPath = tempDir.Path() + "/YOLGeoMEK.cfg";
    // A user's file: a byte-order mark, notes, an unknown key, CR LF lines, a line with a zero byte, and an option
    // as its last line without a line break, line 1,053.
    std::string sUser = "\xEF\xBB\xBF; my settings\r\neTriSort=1\r\nmyTool=on\n" + "bSortVtx=\0\n"s;
    for (int i = 5; i <= 1052; ++i)
        sUser += "\n";
    sUser += "exportVertexColor=1";
    WriteFileText(sPath, sUser);
    COptions o;
    ASSERT_TRUE(o.ReadConfig(sPath.c_str()));
    EXPECT_TRUE(o.exportVertexColor);
    EXPECT_EQ(o.eTriSort, 1);
    o.eTriSort = 3;
    o.sClPostArgs = "-v";
    ASSERT_TRUE(o.UpdateConfig(sPath.c_str()));

    // Only the value of eTriSort differs from the user's text. The last line gains a CR LF,
    // because further options follow it and would otherwise run on in the same line.
    std::string sExpected = "\xEF\xBB\xBF; my settings\r\neTriSort=3\r\nmyTool=on\n" + "bSortVtx=\0\n"s +
                            std::string(1052 - 4, '\n') + "exportVertexColor=1\r\n";
    // The options the file did not name follow, as the text writes them, in the line end of its first line.
    std::string sRest;
    // rfind with position 0 tests whether the line starts with the key. The two options the file
    // already sets are skipped, as adding them again would set them twice.
    for (const std::string &sLine : Lines(std::string(o.sConfigText.c_str())))
        if (sLine.rfind("eTriSort=", 0) != 0 && sLine.rfind("exportVertexColor=", 0) != 0)
            sRest += sLine + "\r\n";
    EXPECT_EQ(ReadFileText(sPath), sExpected + sRest);
    // The user's bSortVtx line holds a zero byte and so does not count as naming the option; it
    // stays in place, and a proper line is added at the end.
    EXPECT_NE(sRest.find("bSortVtx=0\r\n"), std::string::npos);
    EXPECT_NE(sRest.find("sClPostArgs=-v\r\n"), std::string::npos);

    // Updated again, the file stays as it is; read back, it gives the same options.
    ASSERT_TRUE(o.UpdateConfig(sPath.c_str()));
    // A second update finds each option named and adds nothing, so the file does not grow from one
    // export to the next.
    EXPECT_EQ(ReadFileText(sPath), sExpected + sRest);
    COptions back;
    ASSERT_TRUE(back.ReadConfig(sPath.c_str()));
    EXPECT_EQ(TextOf(back), TextOf(o));

    // A missing file is written as WriteConfig writes it; one that cannot be read whole is not written.
    const std::string sNew = tempDir.Path() + "/new.cfg";
    ASSERT_TRUE(o.UpdateConfig(sNew.c_str()));
    EXPECT_EQ(ReadFileText(sNew), TextOf(o));
    // Ten bytes over the limit. Writing back a file that was only partly read would lose the rest
    // of it, so the update must fail and leave the bytes alone.
    const std::string sLarge = std::string(COptions::s_nMaxConfigFileBytes, '\n') + "eTriSort=1\n";
    WriteFileText(sPath, sLarge);
    EXPECT_FALSE(o.UpdateConfig(sPath.c_str()));
    EXPECT_EQ(o.sConfigProblem, "is larger than the 1048576 bytes an options file may hold");
    EXPECT_EQ(ReadFileText(sPath), sLarge);
}

// In a header only the lines between the two ExpOpt marks are options. The ePrimType=1 after the
// comment is not applied, and sConfigText holds just the block, with its CR LF turned into LF.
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

    // Without the closing mark the block has no known end, so the read fails and not even its
    // complete line is applied.
    WriteFileText(sDir + "/b.h", "/*\n\tExpOpt{\neTriSort=3\n");
    COptions b;
    EXPECT_FALSE(b.ReadConfig((sDir + "/b.h").c_str()));
    EXPECT_EQ(b.eTriSort, 0);
}

// The same options text read through every door on every line end: the same options, no value with a line end, an
// argument of 10,300 characters whole.
TEST(ExportOptions, every_door_reads_every_line_end_alike)
{
    const CTempDir tempDir;
    const std::string sArgument(10300, 'a');
    // Three line ends and four kinds of file give twelve runs. Each compares the text values
    // whole, so a CR left on "true" or a cut argument fails.
    for (const std::string sEnd : {"\n", "\r\n", "\r"})
        for (const char *pszDoor : {"cfg", "h", "cpp", "mek"})
        {
            SCOPED_TRACE(std::string(pszDoor) + (sEnd == "\n" ? " LF" : sEnd == "\r" ? " CR" : " CR LF"));
            const std::string sText = "sClPostTarget=true" + sEnd + "sClPostArgs=" + sArgument + sEnd + "cS=1" + sEnd +
                                      "dwBoneLimit=12" + sEnd + "eTriSort=1" + sEnd;
            COptions o;
            ASSERT_TRUE(o.ReadConfig(yol_test::WriteOptionDoor(tempDir.Path(), pszDoor, sText, sEnd).c_str()));
            EXPECT_EQ(std::string(o.sClPostTarget.c_str()), "true");
            EXPECT_EQ(std::string(o.sClPostArgs.c_str()), sArgument);
            EXPECT_EQ(o.cS, 1);
            EXPECT_EQ(o.dwBoneLimit, 12u);
            EXPECT_EQ(o.eTriSort, 1);
            EXPECT_TRUE(o.vLineFaults.empty());
            EXPECT_TRUE(o.sConfigProblem.empty()) << o.sConfigProblem;
        }
}

// A zero byte inside a block's line: that line is named and not applied, the next line is.
TEST(ExportOptions, a_zero_byte_in_a_block_is_named_with_its_line)
{
    const CTempDir tempDir;
    const struct
    {
        const char *pszDoor;
        const char *pszLine;
    } cases[] = {{"h", "line 1004"}, {"cpp", "line 1004"}, {"mek", "options block line 2"}, {"cfg", "line 2"}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszDoor);
        // The X becomes the zero byte in the file (a model's writer takes a text up to its first zero byte).
        const std::string sPath =
            yol_test::WriteOptionDoor(tempDir.Path(), c.pszDoor, "cS=1\r\neTriSort=X 2\r\ndwBoneLimit=12\r\n", "\r\n");
        std::string sBytes = ReadFileText(sPath);
        // "eTriSort=" is nine characters long, so offset 9 is the X. One byte replaces another,
        // which keeps the file's length and any sizes stored in it.
        sBytes[sBytes.find("eTriSort=X") + 9] = '\0';
        WriteFileText(sPath, sBytes);
        COptions o;
        ASSERT_TRUE(o.ReadConfig(sPath.c_str()));
        EXPECT_EQ(o.cS, 1);
        // Without the zero byte the value " 2" would be taken as 2. The 0 shows that the line was
        // dropped, and the 12 below that reading went on after it.
        EXPECT_EQ(o.eTriSort, 0);
        EXPECT_EQ(o.dwBoneLimit, 12u);
        EXPECT_EQ(o.vZeroByteLines, std::vector<uint32_t>{2});
        ASSERT_EQ(o.vLineFaults.size(), 1u);
        EXPECT_EQ(o.LineName(o.vLineFaults[0].nLine), c.pszLine);
    }
}

// UTF-16 text is named as such, not applied, and not written to.
TEST(ExportOptions, utf16_option_files_are_named_and_left_alone)
{
    const CTempDir tempDir;
    // Widens ASCII text only: each character gets a zero byte as its other half, in front for big
    // endian and behind for little endian. The zero bytes are built with a count, since a literal
    // would end at them.
    const auto utf16 = [](const std::string &sText, bool bBigEndian, bool bMark)
    {
        std::string s = bMark ? (bBigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (char c : sText)
            s += bBigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
        return s;
    };
    // The third file has no byte-order mark, so it has to be recognised by its bytes alone.
    for (const std::string &sFile :
         {utf16("cS=1\r\n", false, true), utf16("cS=1\r\n", true, true), utf16("cS=1\r\n", false, false)})
    {
        const std::string sPath = tempDir.Path() + "/YOLGeoMEK.cfg";
        WriteFileText(sPath, sFile);
        COptions o;
        EXPECT_TRUE(o.ReadConfig(sPath.c_str()));
        EXPECT_EQ(o.cS, 0);
        EXPECT_EQ(o.sConfigProblem, "is UTF-16 text; an options file is read as UTF-8 (or ASCII) text");
        // The problem is named once for the whole file, not once for each line that holds zero
        // bytes.
        EXPECT_TRUE(o.vLineFaults.empty());
        EXPECT_FALSE(o.UpdateConfig(sPath.c_str()));
        EXPECT_EQ(o.sConfigProblem, "is UTF-16 text; an options file is read as UTF-8 (or ASCII) text");
        EXPECT_EQ(ReadFileText(sPath), sFile);
    }
}

// Options text longer than the readers take is neither read nor written, and the length is named.
TEST(ExportOptions, text_longer_than_the_readers_take_is_refused_and_named)
{
    const CTempDir tempDir;
    const std::string &sDir = tempDir.Path();
    const uint32_t nMax = COptions::s_nMaxConfigFileBytes;
    // The key with its equals sign takes 12 bytes and the LF one, so nMax - 13 characters fill the
    // limit exactly.
    const std::string sFits = "sClPostArgs=" + std::string(nMax - 13, 'a') + "\n"; // nMax bytes with its line end
    // The five bytes in front push the text over the limit. They are a valid option, so cS still
    // being 0 below shows that nothing is applied before the length is refused.
    const std::string sLonger = "cS=1\n" + sFits;

    // Read: a model's block and a header's block, at the limit and past it.
    for (const char *pszDoor : {"mek", "h"})
    {
        SCOPED_TRACE(pszDoor);
        COptions o;
        EXPECT_TRUE(o.ReadConfig(yol_test::WriteOptionDoor(sDir, pszDoor, sFits, "\n").c_str())) << o.sConfigProblem;
        EXPECT_EQ(o.sClPostArgs.size(), nMax - 13);
        COptions p;
        EXPECT_FALSE(p.ReadConfig(yol_test::WriteOptionDoor(sDir, pszDoor, sLonger, "\n").c_str()));
        EXPECT_EQ(p.cS, 0);
        EXPECT_EQ(p.sConfigProblem,
                  std::string(pszDoor) == "mek"
                      ? "has an options block of 1048582 bytes, more than the 1048576 bytes an options text may hold"
                      : "has an options block longer than the 1048576 bytes an options text may hold");
    }

    // Written: an option file, and a rewrite that would grow past the limit; both leave the file as it was.
    COptions o;
    // The value alone fills the limit, so with its key and the other options the text must be
    // longer.
    o.sClPostArgs = std::string(nMax, 'a').c_str();
    const std::string sPath = sDir + "/long.cfg";
    WriteFileText(sPath, "old\n");
    const bool bWritten = o.WriteConfig(sPath.c_str());
    // errno is saved at once, because the checks that follow may make calls that change it.
    const int nError = errno;
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(nError, EFBIG);
    // Only the start of the message is compared; the size after it depends on the length of all
    // the other option lines.
    EXPECT_EQ(o.sConfigProblem.rfind("would be ", 0), 0u) << o.sConfigProblem;
    EXPECT_EQ(ReadFileText(sPath), "old\n");

    COptions q;
    // The file is nMax - 594 bytes long, so it can be read, and the options it lacks need more
    // than the 594 bytes left. If the options text ever became that short, the update would fit
    // and this case would need a longer note.
    const std::string sNotes = std::string(nMax - 600, '#') + "\ncS=1\n";
    WriteFileText(sPath, sNotes);
    ASSERT_TRUE(q.ReadConfig(sPath.c_str()));
    EXPECT_EQ(q.cS, 1);
    EXPECT_FALSE(q.UpdateConfig(sPath.c_str()));
    EXPECT_EQ(q.sConfigProblem.rfind("would grow to 10", 0), 0u) << q.sConfigProblem;
    EXPECT_NE(q.sConfigProblem.find(", more than the 1048576 bytes an options text may hold"), std::string::npos);
    EXPECT_EQ(ReadFileText(sPath), sNotes);
}
