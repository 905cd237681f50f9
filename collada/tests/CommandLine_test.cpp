// Command line: option tables, named and indexed values, option files, output names, help.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ColladaTestUtil.h"
#include "YOLTCommandLine.h"
#include "YOLTModelMEK.h"

using namespace collada_test;

namespace
{
    // Applies the words as the program's arguments and returns what was printed.
    std::string Apply(const std::vector<std::string> &vWords)
    {
        // The words go in as they are, with no program name in front, so the first option is at
        // index 0. The array holds pointers into the strings of vWords, which the caller keeps
        // alive for the whole call.
        std::vector<const char *> vArgs;
        for (const std::string &s : vWords)
            vArgs.push_back(s.c_str());
        CYOLTCommandLine cl(int(vArgs.size()), vArgs.data());
        // Cleared just before the arguments are applied, so that the returned text holds what this
        // command line printed and nothing from ResetHub or an earlier case. Tests compare the
        // result as a whole string, so stray output would fail them.
        ClearConsoleOutput();
        X2MHub::inst().SetCommandLine(cl);
        return TakeConsoleOutput();
    }

    // Compared character by character with the start of the output in
    // missing_input_prints_the_short_help. A change to the wording, tabs, blank lines or version
    // lines of the printed help has to be made here too.
    const char *kShortHelp = "Please supply a parameter\n\nUsage\n-----\n"
                             "Collada2MEK -i=<input file (.dae)> -o=<output file (.mek, .h)>\n\nExample\n-------\n"
                             "Collada2MEK -i=duck.dae -o=duck.mek\n\nOptions\n-------\n"
                             "For a full list of supported command-line options type Collada2MEK /?\n\n"
                             "About\n-----\nCollada2MEK Version: \t2.03\nSDK Build: \t\t2.05.25.0755\n";
} // namespace

// Adds nothing to HubTest; it gives the tests below their suite name. Tests that run several
// command lines call ResetHub between them, because the hub and g_ExportOptions are shared and
// would carry settings from one case to the next.
class CommandLine : public HubTest
{
};

// Each case applies its words to a reset hub and then reads one option back. A value that cannot
// be used must leave the option as it was, so many expected numbers are simply the defaults: 0 for
// bFixedPoint, 2 for cS, 8 for dwBoneLimit. The warnings printed on the way are ignored here and
// checked in option_diagnostics_name_the_option_or_file.
TEST_F(CommandLine, option_values_follow_the_tables)
{
    struct Case
    {
        std::vector<std::string> vWords;
        // A function rather than a value, because the table is built before any words are applied;
        // the option has to be read after Apply has run for its case.
        std::function<int()> get;
        int nExpected;
    };
    const X2MOptions &o = g_ExportOptions;
    // A number given for a named option is a row of its table, not the stored value: -TriSort=2
    // stores 3, the same as the name YOLTTriStrip, and -BoneWtType=13 stores 14. Cases that first
    // set -cs=1 show that a bad value keeps the earlier setting instead of going back to the
    // default 2. The value 4294967296 is 2 to the power 32, which cut to 32 bits would become 0
    // and pass as a valid row. The split is multiplied by 10 so that 0.5 can be compared as the
    // integer 5.
    const std::vector<Case> cases = {
        {{"-FixedPoint=1"}, [&] { return int(o.bFixedPoint); }, 1},
        {{"-fixedpoint=1"}, [&] { return int(o.bFixedPoint); }, 1},
        {{"-FixedPoint=true"}, [&] { return int(o.bFixedPoint); }, 0},
        // A value is read whole: a number followed by more text is no value.
        {{"-FixedPoint=12abc"}, [&] { return int(o.bFixedPoint); }, 0},
        {{"-BoneLimit=1e10"}, [&] { return int(o.dwBoneLimit); }, 8},
        {{"-BoneLimit=12abc"}, [&] { return int(o.dwBoneLimit); }, 8},
        {{"-cs=1x"}, [&] { return o.cS; }, 2},
        {{"-TangentSpaceVtxSplit=0,5"}, [&] { return int(o.fTangentSpaceVtxSplit * 10); }, 0},
        {{"-TangentSpaceVtxSplit=0x1p-1"}, [&] { return int(o.fTangentSpaceVtxSplit * 10); }, 0},
        {{"-FixedPoint=1", "-FixedPoint=99999999999"}, [&] { return int(o.bFixedPoint); }, 1},
        {{"-ExportVertexColour=1"}, [&] { return int(o.exportVertexColor); }, 1},
        {{"-InvertTransparency=1"}, [&] { return int(o.bInvertTransparency); }, 1},
        {{"-ExportNormals=0"}, [&] { return int(o.exportNormals); }, 0},
        {{"-cs=D3D"}, [&] { return o.cS; }, 1},
        {{"-CS=directx"}, [&] { return o.cS; }, 1},
        {{"-cs=1"}, [&] { return o.cS; }, 1},
        {{"-cs=1", "-cs=foo"}, [&] { return o.cS; }, 1},
        {{"-cs=1", "-cs=5"}, [&] { return o.cS; }, 1},
        {{"-cs=1", "-cs=-1"}, [&] { return o.cS; }, 1},
        {{"-cs=1", "-cs=4294967296"}, [&] { return o.cS; }, 1},
        {{"-TriSort=YOLTTriStrip"}, [&] { return o.eTriSort; }, 3},
        {{"-TriSort=2"}, [&] { return o.eTriSort; }, 3},
        {{"-PrimitiveType=TriStrips"}, [&] { return o.ePrimType; }, 1},
        {{"-BoneLimit=12"}, [&] { return int(o.dwBoneLimit); }, 12},
        {{"-BoneLimit=0"}, [&] { return int(o.dwBoneLimit); }, 8},
        {{"-BoneLimit=x"}, [&] { return int(o.dwBoneLimit); }, 8},
        {{"-BoneLimit=-3"}, [&] { return int(o.dwBoneLimit); }, 8},
        {{"-BoneLimit=99999999999"}, [&] { return int(o.dwBoneLimit); }, 8},
        {{"-ColourType=ubyte"}, [&] { return o.sVcOptCol.eType; }, 10},
        {{"-UVW7Type=fixed 16.16"}, [&] { return o.psVcOptUVW[7].eType; }, 9},
        {{"-UVW3Type=shortN"}, [&] { return o.psVcOptUVW[3].eType; }, 12},
        {{"-BoneWtType=13"}, [&] { return o.sVcOptBoneWt.eType; }, 14},
        {{"-PosType=14"}, [&] { return o.sVcOptPos.eType; }, 1},
        {{"-TangentSpaceVtxSplit=0.5"}, [&] { return int(o.fTangentSpaceVtxSplit * 10); }, 5},
    };
    for (const Case &c : cases)
    {
        ResetHub();
        // Copied because the case is const and an input name is added. Without an input the
        // program reports an error and prints the short help, which is the subject of another
        // test.
        std::vector<std::string> vWords = c.vWords;
        vWords.push_back("-i=a.dae");
        Apply(vWords);
        // The failure message shows the last word of the case, which is the one under test where
        // an earlier word only sets the starting value.
        EXPECT_EQ(c.get(), c.nExpected) << c.vWords.back();
    }
}

// An argument the program does not take is an error that names it, and nothing is applied; values the tables cannot
// use, lines of an options file it cannot apply (by file and line) and option files that cannot be read or written
// are named in a warning, and the run goes on; a document given as options file is refused.
TEST_F(CommandLine, option_diagnostics_name_the_option_or_file)
{
    // A real file, because one case names it as the target of -SaveOptions as well. Its content is
    // compared at the end to show that the refused save did not overwrite it.
    const std::string sInput = WriteFile("input.dae", "<COLLADA/>");
    // The folder "none" is not created, so opening the file for writing fails with the system's
    // text "No such file or directory", which the expected error repeats.
    const std::string sNoFolder = TempPath("none/options.cfg");
    const std::string sMissing = TempPath("missing.cfg");
    const std::string sNoBlock = WriteFile("header.h", "#define NOTHING 1\n");
    const std::string sFolder = TempPath("folder");
    // The folder has to exist before the cases run: otherwise -LoadOptions would report a missing
    // file instead of a folder, and the case would test the wrong message.
    ASSERT_EQ(mkdir(sFolder.c_str(), 0700), 0);
    const std::string sSaved = TempPath("saved.cfg");
    // One unusable setting per line, in the order of the expected warnings, so the line numbers 1
    // to 6 can be read off directly. The value named as kept is the one the option had before the
    // file was read, such as 2 for cS and 135 for sVcOptPos.nEnable.
    const std::string sOutOfRange =
        WriteFile("range.cfg", "cS=9\nbIndexed=0\nfTangentSpaceVtxSplit=nan\nsVcOptPos.nEnable=-5\nbFlipTextureV=2\n"
                               "dwBoneLimit=0\n");
    const std::string sTypos =
        WriteFile("typos.cfg", "cS=abc\r\nexportNormal=0\n\ndwBoneLimit=1e10\nbFixedPoint=1\nexportGeom\n");
    // The text before the first equals sign is taken as the key, which is why the expected error
    // quotes "<?xml version" as the unknown option.
    const std::string sDocument = WriteFile("doc.dae", "<?xml version=\"1.0\"?>\n<COLLADA>\n  <asset/>\n</COLLADA>\n");
    const std::string sHelp = " (Collada2MEK --help lists the options).\n";
    // sExpected is the complete output, so an empty string also demands that nothing is printed.
    // bApplied is separate from success: a wrong argument stops the command line before the input
    // name is taken, whereas a failed -SaveOptions is an error that leaves the input name set.
    struct
    {
        std::vector<std::string> vWords;
        std::string sExpected;
        bool bApplied; // the input name was taken
    } const cases[] = {
        {{"-Indexd=1"}, "Error: Unknown option -Indexd" + sHelp, false},
        {{"--bogus"}, "Error: Unknown option --bogus" + sHelp, false},
        {{"duck.dae"},
         "Error: The argument \"duck.dae\" is not an option; the input document is given as -i=duck.dae" + sHelp,
         false},
        {{"-i", "duck.dae"},
         "Error: The option -i needs a value, written -i=<value> without blanks" + sHelp +
             "Error: The argument \"duck.dae\" is not an option; the input document is given as -i=duck.dae" + sHelp,
         false},
        {{"-LoadOptions"},
         "Error: The option -LoadOptions needs a value, written -LoadOptions=<value> without blanks" + sHelp,
         false},
        {{"=x"}, "Error: The argument \"=x\" names no option" + sHelp, false},
        {{"-ignore-tovan"}, "", true},
        {{"-cs=d3d", "-FixedPoint=1", "-BoneLimit=12", "-TangentSpaceVtxSplit=0.5"}, "", true},
        {{"-FixedPoint=1x", "-BoneLimit=1e10", "-TangentSpaceVtxSplit=0,5"},
         "Warning: The value of -FixedPoint=1x is not 0 or 1; it is not applied.\n"
         "Warning: The value of -BoneLimit=1e10 is not a whole number from 1 to 1024; it is not applied.\n"
         "Warning: The value of -TangentSpaceVtxSplit=0,5 is not a number; it is not applied.\n",
         true},
        {{"-FixedPoint=yes", "-FlipTextureV=2", "-ExportSkin=-1"},
         "Warning: The value of -FixedPoint=yes is not 0 or 1; it is not applied.\n"
         "Warning: The value of -FlipTextureV=2 is not 0 or 1; it is not applied.\n"
         "Warning: The value of -ExportSkin=-1 is not 0 or 1; it is not applied.\n",
         true},
        // The settings the converter always uses: turning one off is said and not applied; turning one on is
        // what it does anyway.
        {{"-Indexed=0", "-interleaved=0", "-ExportSkin=0", "-ExportControllers=0", "-Indexed=1", "-ExportSkin=1"},
         "Warning: -Indexed=0 is not applied: Collada2MEK always writes indexed, interleaved data with skins and "
         "animation, and -Indexed cannot be turned off.\n"
         "Warning: -interleaved=0 is not applied: Collada2MEK always writes indexed, interleaved data with skins and "
         "animation, and -Interleaved cannot be turned off.\n"
         "Warning: -ExportSkin=0 is not applied: Collada2MEK always writes indexed, interleaved data with skins and "
         "animation, and -ExportSkin cannot be turned off.\n"
         "Warning: -ExportControllers=0 is not applied: Collada2MEK always writes indexed, interleaved data with "
         "skins and animation, and -ExportControllers cannot be turned off.\n"
         "Warning: The option -Indexed is set 2 times; the last one applies.\n"
         "Warning: The option -ExportSkin is set 2 times; the last one applies.\n",
         true},
        {{"-cs=foo", "-cs=5", "-PosType=14"},
         "Warning: The value of -cs=foo names none of its values nor a row 0 to 1 (Collada2MEK --help lists them); it "
         "is not applied.\nWarning: The value of -cs=5 names none of its values nor a row 0 to 1 (Collada2MEK --help "
         "lists them); it is not applied.\nWarning: The value of -PosType=14 names none of its values nor a row 0 to "
         "13 (Collada2MEK --help lists them); it is not applied.\n",
         true},
        {{"-BoneLimit=0", "-boneLimit=x", "-BoneLimit=1025", "-BoneLimit=-1", "-BoneLimit=8x", "-BoneLimit=1.5",
          "-BoneLimit=0x10", "-BoneLimit="},
         "Warning: The value of -BoneLimit=0 is outside 1 to 1024; it is not applied.\n"
         "Warning: The value of -boneLimit=x is not a whole number from 1 to 1024; it is not applied.\n"
         "Warning: The value of -BoneLimit=1025 is outside 1 to 1024; it is not applied.\n"
         "Warning: The value of -BoneLimit=-1 is outside 1 to 1024; it is not applied.\n"
         "Warning: The value of -BoneLimit=8x is not a whole number from 1 to 1024; it is not applied.\n"
         "Warning: The value of -BoneLimit=1.5 is not a whole number from 1 to 1024; it is not applied.\n"
         "Warning: The value of -BoneLimit=0x10 is not a whole number from 1 to 1024; it is not applied.\n"
         "Warning: The value of -BoneLimit= is empty, not a whole number from 1 to 1024; it is not applied.\n",
         true},
        {{"-TangentSpaceVtxSplit=abc", "-TangentSpaceVtxSplit=1e99", "-TangentSpaceVtxSplit=nan",
          "-TangentSpaceVtxSplit=-1e39", "-TangentSpaceVtxSplit=2", "-TangentSpaceVtxSplit=-2",
          "-TangentSpaceVtxSplit=-1"},
         "Warning: The value of -TangentSpaceVtxSplit=abc is not a number; it is not applied.\n"
         "Warning: The value of -TangentSpaceVtxSplit=1e99 is outside -1 to 1; it is not applied.\n"
         "Warning: The value of -TangentSpaceVtxSplit=nan is not a finite number; it is not applied.\n"
         "Warning: The value of -TangentSpaceVtxSplit=-1e39 is outside -1 to 1; it is not applied.\n"
         "Warning: The value of -TangentSpaceVtxSplit=2 is outside -1 to 1; it is not applied.\n"
         "Warning: The value of -TangentSpaceVtxSplit=-2 is outside -1 to 1; it is not applied.\n",
         true},
        {{"-LoadOptions=" + sMissing},
         "Warning: Could not read options file " + sMissing + ": it does not exist; the defaults are kept.\n",
         true},
        {{"-LoadOptions=" + sNoBlock},
         "Warning: Could not read options file " + sNoBlock +
             ": it holds no block of options that can be read; the defaults are kept.\n",
         true},
        {{"-LoadOptions=" + sFolder},
         "Warning: Could not read options file " + sFolder + ": it is a folder, not a file; the defaults are kept.\n",
         true},
        {{"-LoadOptions=" + sOutOfRange},
         "Warning: " + sOutOfRange +
             ", line 1: The option cS=9 is outside 0 to 2; 2 is kept instead.\nWarning: " + sOutOfRange +
             ", line 2: bIndexed=0 is not applied: Collada2MEK always writes indexed, interleaved data with skins "
             "and animation, and bIndexed cannot be turned off.\nWarning: " +
             sOutOfRange +
             ", line 3: The option fTangentSpaceVtxSplit=nan is not a finite number; 0 is kept instead.\nWarning: " +
             sOutOfRange + ", line 4: The option sVcOptPos.nEnable=-5 is outside 0 to 255; 135 is kept instead.\n" +
             "Warning: " + sOutOfRange + ", line 5: The option bFlipTextureV=2 is not 0 or 1; 0 is kept instead.\n" +
             "Warning: " + sOutOfRange +
             ", line 6: The option dwBoneLimit=0 is outside 1 to 1024; 8 is kept instead.\n",
         true},
        {{"-LoadOptions=" + sTypos},
         "Warning: " + sTypos +
             ", line 1: The option cS=abc is not a whole number from 0 to 2; 2 is kept instead.\nWarning: " + sTypos +
             ", line 2: Unknown option \"exportNormal\".\nWarning: " + sTypos +
             ", line 4: The option dwBoneLimit=1e10 is not a whole number from 1 to 1024; 8 is kept "
             "instead.\nWarning: " +
             sTypos + ", line 6: \"exportGeom\" is not an option (key=value).\n",
         true},
        {{"-LoadOptions=" + sDocument, "-FixedPoint=1"},
         "Error: " + sDocument + " is not an options file: line 1: Unknown option \"<?xml version\".\n",
         false},
        {{"-SaveOptions=" + sNoFolder},
         "Error: Could not write options file " + sNoFolder + ": No such file or directory\n",
         true},
        {{"-SaveOptions=" + sInput}, "Error: The output file is the input file " + sInput + "\n", true},
        {{"-SaveOptions=" + sSaved}, "", true},
    };
    for (const auto &c : cases)
    {
        ResetHub();
        std::vector<std::string> vWords = c.vWords;
        // The input comes last, after the words under test. A case with bApplied false therefore
        // shows that a faulty argument also holds back the valid ones that follow it.
        vWords.push_back("-i=" + sInput);
        // Taken after the reset and used as a baseline, so the check below measures the errors of
        // this case whatever the counter held before.
        const int nErrors = X2MHub::inst().GetErrorCount();
        EXPECT_EQ(Apply(vWords), c.sExpected) << c.vWords[0];
        EXPECT_EQ(X2MHub::inst().GetInputFileName().length() > 0, c.bApplied) << c.vWords[0];
        // rfind with position 0 can match only at the start, so this asks whether the expected
        // text begins with "Error:". The error count must rise in exactly those cases; a warning
        // must leave it unchanged.
        EXPECT_EQ(X2MHub::inst().GetErrorCount() > nErrors, c.sExpected.rfind("Error:", 0) == 0) << c.vWords[0];
    }
    // The options file with faults applied what it could; the document applied nothing, nor the later option.
    ResetHub();
    // Run again on a reset hub, because the cases after this one in the table have replaced its
    // options. cS and dwBoneLimit keep 2 and 8, since their lines held no usable number.
    Apply({"-LoadOptions=" + sTypos, "-i=" + sInput});
    EXPECT_TRUE(g_ExportOptions.bFixedPoint);
    EXPECT_EQ(g_ExportOptions.cS, 2);
    EXPECT_EQ(g_ExportOptions.dwBoneLimit, 8u);
    ResetHub();
    Apply({"-LoadOptions=" + sDocument, "-FixedPoint=1", "-i=" + sInput});
    EXPECT_FALSE(g_ExportOptions.bFixedPoint);
    EXPECT_EQ(ReadFile(sInput), "<COLLADA/>");
    // Written by the last case of the table, which expects no output; finding a key in the file
    // shows that the silent run really saved something.
    EXPECT_NE(ReadFile(sSaved).find("bIndexed"), std::string::npos);
    for (const std::string &s : {sInput, sSaved, sOutOfRange, sTypos, sDocument})
        remove(s.c_str());
}

// Without a usable -o the output name is the input name with its extension replaced by .mek. Only
// a dot after the last slash and not at the start of the file name begins an extension, so
// dir.v2/scene gives dir.v2/scene.mek and dir/.hidden gives dir/.hidden.mek; of several, the last
// one goes, as in a.b.dae to a.b.mek. An empty -o= counts as not given, a given name keeps its own
// extension, and quotes around a name are dropped.
TEST_F(CommandLine, output_name_rules)
{
    struct Case
    {
        std::vector<std::string> vWords;
        const char *pszInput;
        const char *pszOutput;
    } const cases[] = {
        {{"-i=duck.dae"}, "duck.dae", "duck.mek"},
        {{"-i=scene"}, "scene", "scene.mek"},
        {{"-i=../scene"}, "../scene", "../scene.mek"},
        {{"-i=dir.v2/scene"}, "dir.v2/scene", "dir.v2/scene.mek"},
        {{"-i=dir/.hidden"}, "dir/.hidden", "dir/.hidden.mek"},
        {{"-i=a.b.dae"}, "a.b.dae", "a.b.mek"},
        {{"-i=a.dae", "-o="}, "a.dae", "a.mek"},
        {{"-I=a.dae", "-O=b.CPP"}, "a.dae", "b.CPP"},
        {{"-i=\"my scene.dae\""}, "my scene.dae", "my scene.mek"},
        {{"-i=a.dae", "-ignore-tovan"}, "a.dae", "a.mek"},
    };
    for (const Case &c : cases)
    {
        ResetHub();
        // None of these input files is created by the test, so the names have to be worked out
        // without a message about a document that is not there.
        EXPECT_EQ(Apply(c.vWords), "");
        EXPECT_STREQ(X2MHub::inst().GetInputFileName().c_str(), c.pszInput);
        EXPECT_STREQ(X2MHub::inst().GetOutputFileName().c_str(), c.pszOutput);
    }
}

TEST_F(CommandLine, missing_input_prints_the_short_help)
{
    const std::string sNoInput = "Error: No input document: it is given as -i=<file>.\n";
    // The first element spells out the type, which lets the plain braces after it become vectors
    // too. "-i=." and an empty "-i=" both count as no input.
    for (const std::vector<std::string> &vWords : {std::vector<std::string>{}, {"-i=."}, {"-i="}, {"-o=x.mek"}})
    {
        ResetHub();
        const int nErrors = X2MHub::inst().GetErrorCount();
        const std::string sOut = Apply(vWords);
        // Without arguments the help alone; otherwise an error first.
        const std::string sExpected = (vWords.empty() ? "" : sNoInput) + kShortHelp;
        // Only the beginning is compared; whatever the program prints after the version lines is
        // left open.
        EXPECT_EQ(sOut.substr(0, sExpected.size()), sExpected);
        // Starting the program with no arguments is not counted as an error, though it prints the
        // same help; arguments without an input add exactly one.
        EXPECT_EQ(X2MHub::inst().GetErrorCount() - nErrors, vWords.empty() ? 0 : 1);
        // The short help is printed for want of an input, which must not be mistaken for a request
        // for help such as /?.
        EXPECT_FALSE(X2MHub::inst().IsHelpAsked());
        // A given -o is kept even though the input is missing. In the other cases there is no
        // input name to derive one from, so the output name stays empty. The size test comes first
        // because vWords[0] does not exist for the empty case.
        EXPECT_STREQ(X2MHub::inst().GetOutputFileName().c_str(),
                     vWords.size() == 1 && vWords[0] == "-o=x.mek" ? "x.mek" : "");
    }
}

TEST_F(CommandLine, full_help_matches_the_golden_text_and_stops_the_options)
{
    // The help token stands in the middle on purpose: what precedes it is taken, what follows it
    // is not. The output must equal the golden file exactly, so a change to an option table that
    // shows in the help needs that file updated.
    const std::string sOut = Apply({"-i=a.dae", "-o=b.mek", "/?", "-FixedPoint=1"});
    EXPECT_EQ(sOut, ReadFile(YOL_TEST_DATA "/help_full.txt"));
    // Names before the help token were set; the option after it was not applied.
    EXPECT_STREQ(X2MHub::inst().GetOutputFileName().c_str(), "b.mek");
    EXPECT_FALSE(g_ExportOptions.bFixedPoint);

    // Clears b.mek from the first run, which would otherwise still be the output name below.
    ResetHub();
    Apply({"-i=a.dae", "/?"});
    // The same input without the help token would give a.mek, as output_name_rules shows. Here the
    // name stays empty, because the derived name is not formed once help has ended the options.
    EXPECT_STREQ(X2MHub::inst().GetOutputFileName().c_str(), "");
}

TEST_F(CommandLine, option_files_load_first_and_save_last)
{
    const std::string sLoad = WriteFile("load.txt", "bFixedPoint=1\nbFlipTextureV=1\ndwBoneLimit=5\n");
    const std::string sSave1 = TempPath("save1.txt"), sSave2 = TempPath("save2.txt");
    // Leftovers of an earlier run are removed, so that text found in these files later must come
    // from this one.
    remove(sSave1.c_str());
    remove(sSave2.c_str());
    // The option file is applied first whatever its position; the flag after it wins.
    Apply({"-i=a.dae", "-FixedPoint=0", "-SaveOptions=" + sSave1, "-LoadOptions=" + sLoad,
           "-LoadOptions=/nonexistent.txt", "-SaveOptions=" + sSave2});
    // The file sets 1 and the flag sets 0. The flag stands before -LoadOptions on the command line
    // and still wins, which it could not do if the words were applied strictly in order.
    EXPECT_FALSE(g_ExportOptions.bFixedPoint);
    EXPECT_TRUE(g_ExportOptions.bFlipTextureV);
    // The value comes from the first options file; the second one, which cannot be read, must not
    // undo it.
    EXPECT_EQ(g_ExportOptions.dwBoneLimit, 5u);
    // Only the last save path is written.
    EXPECT_EQ(ReadFile(sSave1), "");
    const std::string sSaved = ReadFile(sSave2);
    EXPECT_NE(sSaved.find("bFlipTextureV=1"), std::string::npos) << sSaved;
    // The file loaded 1 and the flag changed it to 0, so finding 0 here shows that saving happens
    // after both have been applied.
    EXPECT_NE(sSaved.find("bFixedPoint=0"), std::string::npos) << sSaved;

    // The saved options are those the conversion uses: the converter's forced settings whatever was asked.
    ResetHub();
    // Without this a failed second save would leave the first file in place, and its lines could
    // satisfy the checks below.
    remove(sSave2.c_str());
    Apply({"-i=a.dae", "-Interleaved=0", "-ExportSkin=0", "-ExportControllers=0", "-Indexed=0",
           "-SaveOptions=" + sSave2});
    const std::string sForced = ReadFile(sSave2);
    // The line breaks on both sides make each search match a whole line, so a longer key ending in
    // the same letters or a value such as 10 does not count.
    for (const char *pszLine :
         {"\nbIndexed=1\n", "\nbInterleaved=1\n", "\nexportSkin=1\n", "\nexportControllers=1\n", "\ncS=2\n"})
        EXPECT_NE(sForced.find(pszLine), std::string::npos) << pszLine << sForced;

    // A missing file changes nothing.
    ResetHub();
    Apply({"-i=a.dae", "-LoadOptions=/nonexistent.txt"});
    EXPECT_FALSE(g_ExportOptions.bFlipTextureV);
    EXPECT_EQ(g_ExportOptions.cS, 2);
    remove(sLoad.c_str());
    remove(sSave2.c_str());
}

// An options file that turns off a setting the converter always uses gets the command line's warning, by file and
// line, in every form the converter reads: as the plug-ins write it, a C header's block and a model file's block.
TEST_F(CommandLine, an_options_file_turning_a_forced_setting_off_is_warned_as_the_command_line_is)
{
    // sWhere is passed in because the forms count differently: a plain file and a header give the
    // line of the file, a model file the line inside its options block.
    const auto warning = [](const std::string &sFile, const std::string &sWhere, const std::string &sKey)
    {
        return "Warning: " + sFile + ", " + sWhere + ": " + sKey +
               "=0 is not applied: Collada2MEK always writes indexed, interleaved data with skins and animation, and " +
               sKey + " cannot be turned off.\n";
    };
    // The plug-ins' form, every option written: the four turned off, each named on its own line.
    COptions written;
    // Set directly in the object and written by WriteConfig, so the file really holds four zeros;
    // the command line could not produce it, since it saves these settings as on.
    written.bIndexed = written.bInterleaved = written.exportSkin = written.exportControllers = false;
    const std::string sWritten = TempPath("plugin.cfg");
    ASSERT_TRUE(written.WriteConfig(sWritten.c_str()));
    const std::string sText = ReadFile(sWritten);
    // The expected text is built from the file itself, so the test does not depend on where
    // WriteConfig puts the four keys. The warnings are collected in file order, the order in which
    // they must be printed.
    std::string sFromPlugin;
    uint32_t nLine = 1;
    for (size_t nStart = 0; nStart < sText.size(); nStart = sText.find('\n', nStart) + 1, ++nLine)
        for (const char *pszKey : {"bIndexed", "bInterleaved", "exportSkin", "exportControllers"})
            if (sText.compare(nStart, strlen(pszKey) + 3, std::string(pszKey) + "=0\n") == 0)
                sFromPlugin += warning(sWritten, "line " + std::to_string(nLine), pszKey);
    // One line break per warning, so four means that each key was found. If the writer left one
    // out, the comparison below would otherwise pass with too few warnings.
    ASSERT_EQ(std::count(sFromPlugin.begin(), sFromPlugin.end(), '\n'), 4) << sText;

    const std::string sHeader =
        WriteFile("options.h", "// exported\n\tExpOpt{\nexportSkin=0\nbIndexed=1\nbFixedPoint=1\n\t}ExpOpt\n");
    const std::string sModel = TempPath("options.mek");
    ASSERT_EQ(CYOLTModelMEK().SaveMEK(sModel.c_str(), "bInterleaved=0\nexportControllers= 0\nbFixedPoint=1\n", ""), 0);
    const std::string sOn = WriteFile("on.cfg", "bIndexed=1\nbInterleaved=1\nexportSkin=1\nexportControllers=1\n");
    struct
    {
        std::string sFile;
        std::string sExpected;
    } const cases[] = {
        {sWritten, sFromPlugin},
        {sHeader, warning(sHeader, "line 3", "exportSkin")},
        {sModel, warning(sModel, "options block line 1", "bInterleaved") +
                     warning(sModel, "options block line 2", "exportControllers")},
        {sOn, ""},
    };
    for (const auto &c : cases)
    {
        ResetHub();
        EXPECT_EQ(Apply({"-LoadOptions=" + c.sFile, "-i=a.dae"}), c.sExpected);
        // The rest of the file applies; the forced settings stay on.
        EXPECT_TRUE(g_ExportOptions.bIndexed && g_ExportOptions.bInterleaved && g_ExportOptions.exportSkin &&
                    g_ExportOptions.exportControllers);
        // Only the header and the model file set bFixedPoint=1. The written file holds its default
        // of 0 and on.cfg does not mention it, so this also shows that a warning does not stop the
        // remaining lines from being applied.
        EXPECT_EQ(g_ExportOptions.bFixedPoint, c.sFile == sHeader || c.sFile == sModel) << c.sFile;
    }
    for (const std::string &s : {sWritten, sHeader, sModel, sOn})
        remove(s.c_str());
}
