// The Collada2MEK program as a build step: exit status and messages of each kind of run, the output targets
// it writes (never the input, devices and FIFOs in place, links followed), effect files beside the model, and a
// document larger than the XML parser's default limits.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ColladaTestUtil.h"
#include "YOLTModelMEK.h"
#include "YOLTestFifo.h"
#include "YOLTestOptionDoors.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"
#include "YOLTestViewedModel.h"

using yol_test::CScratchDir;
using yol_test::ReadFileBytes;
using yol_test::SanitizerClean;
using yol_test::SRun;
using yol_test::WriteFileBytes;

namespace
{
    const char *kProgram = YOL_BINARY_DIR "/collada/Collada2MEK";

    // The run takes place in sDir, so the tests name files without a folder, and the messages,
    // which repeat those names, can be compared word for word.
    SRun RunConverter(const std::string &sDir, const std::vector<std::string> &vArgs)
    {
        return yol_test::RunProgram(kProgram, vArgs, {sDir, {}, {}});
    }

    // A scene of one camera and nothing else: no geometry and no material, so a successful run has
    // no effect file to write and the folder listings below need to allow only for the model.
    const char *kScene = R"(<?xml version="1.0"?>
<COLLADA version="1.4.1"><library_cameras><camera id="cam"><optics><technique_common><perspective><yfov>50</yfov>
</perspective></technique_common></optics></camera></library_cameras>
<library_visual_scenes><visual_scene id="vs"><node id="c"><translate>1 2 3</translate><instance_camera url="#cam"/>
</node></visual_scene></library_visual_scenes><scene><instance_visual_scene url="#vs"/></scene></COLLADA>
)";

    bool IsModel(const std::string &sBytes)
    {
        // Counts as a model what the model reader takes from memory with the result 0. The same
        // test thereby serves bytes from a file and bytes that came through a FIFO.
        CYOLTModelMEK m;
        return m.ReadFromMemory(sBytes.data(), sBytes.size()) == 0;
    }

    bool IsLink(const std::string &sPath)
    {
        // lstat looks at the link itself where stat would look at its target. A converter that
        // replaced the link by a regular file would make this false, and so does a path that does
        // not exist.
        struct stat st;
        return lstat(sPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }

    // Every name in the folder and below it, relative to it.
    std::set<std::string> Listing(const std::string &sDir)
    {
        // A set, because a folder is walked in no particular order and the callers compare the
        // whole listing for equality. Links are listed under their own names and, by the
        // iterator's default, linked folders are not entered.
        std::set<std::string> v;
        for (const auto &e : std::filesystem::recursive_directory_iterator(sDir))
            v.insert(e.path().lexically_relative(sDir).string());
        return v;
    }
} // namespace

// Runs a table of command lines, one after the other, in a single folder. The files stay from case
// to case, so the order matters where two cases write the same file (out.mek), and the listing at
// the end judges all runs together.
TEST(ProgramOutputs, exit_status_messages_and_files_of_each_kind_of_run)
{
    const CScratchDir dir;
    const std::string sDir = dir.Path();
    ASSERT_TRUE(WriteFileBytes(dir / "a.dae", kScene));
    ASSERT_TRUE(WriteFileBytes(dir / "text.dae", "plain text, not XML\n"));
    ASSERT_TRUE(WriteFileBytes(dir / "target.mek", "old"));
    // A folder with the name of a document, for the case that gives a directory as input.
    mkdir((dir / "folder.dae").c_str(), 0755);
    // Has to exist for the path sub/../a.dae to lead anywhere: the system looks up sub before it
    // goes back up from it.
    mkdir((dir / "sub").c_str(), 0755);
    // The targets of both links are relative, which the system resolves from the folder that holds
    // the link.
    ASSERT_EQ(symlink("a.dae", (dir / "link.dae").c_str()), 0);
    ASSERT_EQ(symlink("target.mek", (dir / "link.mek").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "out.fifo").c_str(), 0644), 0);
    // The message names the input as -i gave it, so the same text is expected for all three
    // spellings of the output: a.dae, link.dae and sub/../a.dae.
    const std::string sRefused = "Error: The output file is the input file a.dae\n";

    // One run: its arguments, what it must return and print, and an optional look at the files
    // afterwards. The status, the input file's bytes and the sanitizer reports are checked for
    // every case by the loop, so a case need not repeat them.
    struct Case
    {
        const char *pszName;
        std::vector<std::string> vArgs;
        int nStatus;
        // Compared from the first character, so a case that starts with "Parsing a.dae" also
        // proves that no warning came before it.
        std::string sOutStart;                   // the output begins with it
        const char *pszOutHas;                   // and holds it
        // May be nullptr when the common checks are enough; the loop calls it only when it is set.
        std::function<void(const SRun &)> check; // what is on disk afterwards
    };
    // Declared ahead of the table because the FIFO case's check captures it by reference; the loop
    // fills it after the run and before that check.
    std::string sFifoBytes;
    // Output names differ between most cases so that the final listing can tell which run left a
    // file. spelt.mek, doc.mek, long.mek and saved.cfg belong to failing runs and must be missing
    // there, while opts.mek must be present, since an options file that cannot be read only gives
    // a warning.
    const std::vector<Case> cases = {
        {"success",
         {"-i=a.dae", "-o=out.mek"},
         0,
         "Parsing a.dae\nComplete.\n",
         "out.mek successfully written.\n",
         [&](const SRun &) { EXPECT_TRUE(IsModel(ReadFileBytes(dir / "out.mek"))); }},
        {"missing input",
         {"-i=missing.dae"},
         1,
         "Parsing missing.dae\nFailed to parse missing.dae\nError: missing.dae: No such file or directory\n",
         "",
         [&](const SRun &r) { EXPECT_EQ(r.sOut.find("Complete."), std::string::npos); }},
        {"directory as input",
         {"-i=folder.dae"},
         1,
         "Parsing folder.dae\nFailed to parse folder.dae\nError: folder.dae: Is a directory\n",
         "",
         nullptr},
        {"not XML",
         {"-i=text.dae"},
         1,
         "Parsing text.dae\nFailed to parse text.dae\nError: text.dae:1: ",
         "",
         [&](const SRun &r) { EXPECT_EQ(r.sOut.find("Complete."), std::string::npos); }},
        {"missing output folder",
         {"-i=a.dae", "-o=none/out.mek"},
         1,
         "Parsing a.dae\n",
         "File write failed!\nError: none/out.mek: No such file or directory\n",
         [&](const SRun &r) { EXPECT_EQ(r.sOut.find("successfully written"), std::string::npos); }},
        {"output is the input", {"-i=a.dae", "-o=a.dae"}, 1, sRefused, "", nullptr},
        {"output is the input through a link",
         {"-i=a.dae", "-o=link.dae"},
         1,
         sRefused,
         "",
         [&](const SRun &) { EXPECT_TRUE(IsLink(dir / "link.dae")); }},
        {"output is the input by a relative path", {"-i=a.dae", "-o=sub/../a.dae"}, 1, sRefused, "", nullptr},
        {"output is a FIFO with a reader",
         {"-i=a.dae", "-o=out.fifo"},
         0,
         "Parsing a.dae\n",
         "out.fifo successfully written.\n",
         [&](const SRun &)
         {
             // The FIFO must still be one after the run: a program that writes a temporary file
             // and renames it over the output would leave a regular file here.
             struct stat st;
             EXPECT_TRUE(stat((dir / "out.fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
             EXPECT_TRUE(IsModel(sFifoBytes));
         }},
        {"output is a link to a file",
         {"-i=a.dae", "-o=link.mek"},
         0,
         "Parsing a.dae\n",
         "link.mek successfully written.\n",
         [&](const SRun &)
         {
             // Two things must hold together: the link is still a link, and the file it points to,
             // which held "old" before, now holds the model.
             EXPECT_TRUE(IsLink(dir / "link.mek"));
             EXPECT_TRUE(IsModel(ReadFileBytes(dir / "target.mek")));
         }},
        {"misspelt option",
         {"-i=a.dae", "-o=spelt.mek", "-ExportNormal=0"},
         1,
         "Error: Unknown option -ExportNormal (Collada2MEK --help lists the options).\n",
         "Error: Unknown option -ExportNormal",
         nullptr},
        {"document as options file",
         {"-i=a.dae", "-o=doc.mek", "-LoadOptions=a.dae"},
         1,
         "Error: a.dae is not an options file: line 1: ",
         "Unknown option",
         nullptr},
        {"unreadable options file",
         {"-i=a.dae", "-o=opts.mek", "-LoadOptions=nothere.cfg"},
         0,
         "Warning: Could not read options file nothere.cfg: it does not exist; the defaults are kept.\nParsing a.dae\n",
         "opts.mek successfully written.\n",
         nullptr},
        {"options given twice",
         {"-i=a.dae", "-o=out.mek", "-cs=d3d", "-BoneLimit=4", "-CS=ogl", "-BoneLimit=6", "-boneLimit=7",
          "-BoneLimit=0"},
         0,
         "Warning: The value of -BoneLimit=0 is outside 1 to 1024; it is not applied.\n"
         "Warning: The option -cs is set 2 times; the last one applies.\n"
         "Warning: The option -BoneLimit is set 3 times; the last one applies.\nParsing a.dae\n",
         "out.mek successfully written.\n",
         [&](const SRun &)
         {
             // Option names count without regard to case: -cs=d3d and -CS=ogl are one option set
             // twice, and -BoneLimit=4, -BoneLimit=6 and -boneLimit=7 one set three times. The
             // refused -BoneLimit=0 is not counted. The last -CS=ogl must win, which the model
             // shows as coordinate system 2.
             yol_test::CViewedModel m;
             std::string sError;
             ASSERT_TRUE(m.Read(dir / "out.mek", sError)) << sError;
             EXPECT_EQ(m.CoordSystem(), 2);
         }},
        {"options too long to save",
         {"-i=a.dae", "-o=long.mek", "-LoadOptions=long.cfg", "-SaveOptions=saved.cfg"},
         1,
         "Error: Could not write options file saved.cfg: it would be ",
         " bytes, more than the 1048576 bytes an options text may hold\n",
         nullptr},
    };
    // The file itself is within the limit: 12 characters of name and sign, 1,048,376 of value and
    // a line end make 1,048,389 bytes, 187 below 1,048,576. The options written out in full need
    // more than those 187 bytes on top, so loading works and saving fails.
    ASSERT_TRUE(WriteFileBytes(dir / "long.cfg", "sClPostArgs=" + std::string((1u << 20) - 200, 'a') + "\n"));
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Read afresh for each case, so that a run which changes the input is reported under its
        // own name and not under those that follow.
        const std::string sInputBefore = ReadFileBytes(dir / "a.dae");
        std::unique_ptr<yol_test::CFifoReader> pReader;
        // The reader has to be there before the program starts, because an ordinary open of a FIFO
        // for writing waits until someone reads. The case is recognised by the word FIFO in its
        // name; renamed without it, it would run with no reader.
        if (std::string(c.pszName).find("FIFO") != std::string::npos)
            pReader = std::make_unique<yol_test::CFifoReader>(dir / "out.fifo");
        const SRun r = RunConverter(sDir, c.vArgs);
        // Collects what the reader received; this must come before the case's check, which tests
        // these bytes.
        if (pReader)
            sFifoBytes = pReader->Finish();
        EXPECT_EQ(r.nStatus, c.nStatus) << r.sOut;
        EXPECT_TRUE(SanitizerClean(r)) << r.sErr;
        // substr stops at the end of a shorter output, so a run that prints too little fails as a
        // difference and throws nothing.
        EXPECT_EQ(r.sOut.substr(0, c.sOutStart.size()), c.sOutStart) << r.sOut;
        EXPECT_NE(r.sOut.find(c.pszOutHas), std::string::npos) << r.sOut;
        EXPECT_EQ(ReadFileBytes(dir / "a.dae"), sInputBefore);
        if (c.check)
            c.check(r);
    }
    // Nothing else was made: no model of a failed run, no temporary file left over.
    EXPECT_EQ(Listing(sDir), (std::set<std::string>{"a.dae", "text.dae", "target.mek", "folder.dae", "sub", "link.dae",
                                                    "link.mek", "out.fifo", "out.mek", "opts.mek", "long.cfg"}));
}

// Options files as users' editors leave them: read to their end, a byte-order mark skipped, a zero byte named with
// its line, a file that gives no options named; the options applied stored in the model.
TEST(ProgramOutputs, options_files_are_read_whole_and_what_gives_no_option_is_named)
{
    const CScratchDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "a.dae", kScene));
    std::string sLong;
    for (int i = 0; i < 1000; ++i)
        sLong += "bSortVtx=0\n";
    // 15 values refused: the first 10 named, the rest counted.
    std::string sFaults, sFaultLines;
    // The value 9 is outside the range 0 to 2, so each of these lines is refused and the 2 already
    // in force stays.
    for (int i = 1; i <= 15; ++i)
        sFaults += "cS=9\r\n";
    for (int i = 1; i <= 10; ++i)
        sFaultLines += "Warning: faults.cfg, line " + std::to_string(i) +
                       ": The option cS=9 is outside 0 to 2; 2 is kept instead.\n";
    // A good line, number 16, after the 15 refused ones: it must still be applied, so neither the
    // faults nor the limit on named lines may end the reading.
    sFaults += "eTriSort=2\r\n";
    // FF FE is the byte-order mark of little-endian UTF-16. The loop then writes each ASCII
    // character as its own byte followed by a zero byte, which is that encoding for such
    // characters.
    std::string sUTF16 = "\xFF\xFE";
    for (char c : std::string("\tExpOpt{\r\neTriSort=2\r\n\t}ExpOpt\r\n"))
        sUTF16 += std::string(1, c) + '\0';
    // A model file under another name is read as the model it is.
    std::vector<unsigned char> vModel;
    {
        // A model without content is enough here, since only the options text stored in it is
        // read. Its name in the table, model.dat, has no model extension, so the file must be
        // recognised by what it holds.
        CYOLTModelMEK empty;
        ASSERT_EQ(empty.SaveMEKToMemory(vModel, "eTriSort=2\nbFixedPoint=0\n", "history"), 0);
    }
    // Built from the iterators, so zero bytes within the model are kept.
    const std::string sModel(vModel.begin(), vModel.end());
    const struct
    {
        const char *pszFile;
        // A std::string with a length, because some texts hold zero bytes. The text of zero.cfg is
        // given as 27 characters: 11 for the first line, 12 for "bFixedPoint=", the zero byte and
        // 3 after it. Without the number it would end at the zero byte.
        std::string sText;
        // Everything printed before "Parsing a.dae", compared as a whole: a missing warning, an
        // extra one or another order fails.
        std::string sWarnings;
        // The file as a whole may give warnings and still have this option applied, as long.cfg,
        // zero.cfg and faults.cfg do; a file that is refused outright leaves it false.
        bool bApplied; // eTriSort=2 reached the model
    } cases[] = {
        {"long.cfg", sLong + "eTriSort=2\nbIndexed=0\n",
         "Warning: long.cfg, line 1000: The option bSortVtx is set 1000 times; this last one applies.\n"
         "Warning: long.cfg, line 1002: bIndexed=0 is not applied: Collada2MEK always writes indexed, interleaved "
         "data with skins and animation, and bIndexed cannot be turned off.\n",
         true},
        {"zero.cfg", std::string("eTriSort=2\nbFixedPoint=\0 1\n", 27),
         "Warning: zero.cfg, line 2: The line holds a zero byte, which no option text has; it is not applied.\n", true},
        {"mark.cfg",
         "\xEF\xBB\xBF"
         "eTriSort=2\r\n",
         "", true},
        {"empty.cfg", "", "Warning: Could not read options file empty.cfg: it is empty; the defaults are kept.\n",
         false},
        {"zeros.cfg", std::string(100, '\0'),
         "Warning: Could not read options file zeros.cfg: it holds only zero bytes; the defaults are kept.\n", false},
        {"faults.cfg", sFaults,
         sFaultLines + "Warning: faults.cfg: 5 more lines that could not be applied are not listed.\n", true},
        {"utf16.h", sUTF16,
         "Warning: Could not read options file utf16.h: it is UTF-16 text; an options file is read as UTF-8 (or "
         "ASCII) text; the defaults are kept.\n",
         false},
        {"model.dat", sModel, "", true},
        {"large.cfg", std::string(1u << 20, '\n') + "eTriSort=2\n",
         "Warning: Could not read options file large.cfg: it is larger than the 1048576 bytes an options file may "
         "hold; the defaults are kept.\n",
         false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszFile);
        ASSERT_TRUE(WriteFileBytes(dir / c.pszFile, c.sText));
        const SRun r = RunConverter(dir.Path(), {"-i=a.dae", "-o=a.mek", std::string("-LoadOptions=") + c.pszFile});
        // A poor options file never fails the conversion in these cases: the model is written with
        // whatever could be applied.
        EXPECT_EQ(r.nStatus, 0) << r.sOut;
        EXPECT_TRUE(SanitizerClean(r)) << r.sErr;
        EXPECT_EQ(r.sOut.substr(0, r.sOut.find("Parsing a.dae\n")), c.sWarnings);
        // Filled with zeros and passed with one byte less than its size, so the text ends in a
        // zero byte however much is stored.
        char acOptions[10240] = {};
        CYOLTModelMEK m;
        ASSERT_EQ(m.ReadFromFile((dir / "a.mek").c_str(), acOptions, sizeof(acOptions) - 1), 0);
        // The line end is part of the search, so a value that merely begins with 2 would not pass
        // for it.
        EXPECT_EQ(std::string(acOptions).find("eTriSort=2\n") != std::string::npos, c.bApplied) << acOptions;
        // Holds for every file of the table. In zero.cfg the line that would set this option is
        // refused for its zero byte, model.dat sets 0 itself, and the others leave it alone.
        EXPECT_NE(std::string(acOptions).find("bFixedPoint=0\n"), std::string::npos) << acOptions;
    }
}

// -LoadOptions through every kind of options file, on every line end, with a post-export argument of 10,300
// characters before the other options: the model has their coordinate system (DirectX) as the viewer reads it, and
// stores the options without a line end in a value.
TEST(ProgramOutputs, options_of_every_kind_of_file_apply_on_every_line_end)
{
    const CScratchDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "a.dae", kScene));
    // Longer than the 10,240 bytes in which the test before this one takes the options, so here
    // the stored text is read as a block of the model file instead.
    const std::string sArgument(10300, 'a');
    // Three line ends by four kinds of file, twelve runs in all; each overwrites a.mek.
    for (const std::string sEnd : {"\n", "\r\n", "\r"})
        for (const char *pszDoor : {"cfg", "h", "cpp", "mek"})
        {
            SCOPED_TRACE(std::string(pszDoor) + (sEnd == "\n" ? " LF" : sEnd == "\r" ? " CR" : " CR LF"));
            const std::string sOptions = yol_test::WriteOptionDoor(
                dir.Path(), pszDoor,
                "sClPostTarget=true" + sEnd + "sClPostArgs=" + sArgument + sEnd + "cS=1" + sEnd + "eTriSort=1" + sEnd,
                sEnd);
            const SRun r = RunConverter(dir.Path(), {"-i=a.dae", "-o=a.mek", "-LoadOptions=" + sOptions});
            EXPECT_EQ(r.nStatus, 0) << r.sOut;
            EXPECT_TRUE(SanitizerClean(r)) << r.sErr;
            EXPECT_EQ(r.sOut.find("Warning"), std::string::npos) << r.sOut;
            yol_test::CViewedModel m;
            std::string sError;
            ASSERT_TRUE(m.Read(dir / "a.mek", sError)) << sError;
            // cS=1 stands after the long argument and differs from the 2 that applies without it,
            // so a 1 here shows that reading went on past the argument.
            EXPECT_EQ(m.CoordSystem(), 1);
            const std::string sModel = ReadFileBytes(dir / "a.mek");
            SMEKTextBlock block;
            ASSERT_EQ(
                YOLTModelMEKReadTextBlock(sModel.data(), sModel.size(), MEK_OPTIONS, uint32_t(sModel.size()), block),
                0);
            // rfind from position 0 tests the beginning only. The value must be followed directly
            // by a line feed, so a carriage return left from a CR LF or CR file would fail here.
            EXPECT_EQ(block.sBytes.rfind("sClPostTarget=true\nsClPostArgs=" + sArgument + "\n", 0), 0u);
            EXPECT_NE(block.sBytes.find("\ncS=1\n"), std::string::npos);
            EXPECT_NE(block.sBytes.find("\neTriSort=1\n"), std::string::npos);
        }

    // An options file that fits, whose options written out would not: no model is written, and the length is named.
    ASSERT_TRUE(WriteFileBytes(dir / "long.cfg", "sClPostArgs=" + std::string((1u << 20) - 200, 'a') + "\n"));
    // The same text as in the first test, but without -SaveOptions, so the run gets as far as the
    // model, and the error names long.mek instead of an options file.
    const SRun r = RunConverter(dir.Path(), {"-i=a.dae", "-o=long.mek", "-LoadOptions=long.cfg"});
    EXPECT_EQ(r.nStatus, 1) << r.sOut;
    EXPECT_NE(r.sOut.find("Error: long.mek: the export options text is "), std::string::npos) << r.sOut;
    EXPECT_NE(r.sOut.find(" bytes, more than the 1048576 bytes an options text may hold\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "long.mek"));
}

// Converts a document with effects from one folder into another, compares the effect names stored
// in the model with the files on disk, and then tries two runs that must fail without writing.
TEST(ProgramOutputs, effect_files_go_beside_the_model_under_their_stored_names)
{
    const CScratchDir dir;
    std::filesystem::create_directories(dir / "work");
    // The output folder is not the working folder. Effect files written relative to the working
    // folder would then appear in the wrong place in the listing.
    std::filesystem::create_directories(dir / "work/sub/dir");
    const std::string sDoc = YOL_TEST_DATA "/GOBOWriter_effect.dae";
    const SRun r = RunConverter(dir / "work", {"-i=" + sDoc, "-o=sub/dir/x.mek"});
    ASSERT_EQ(r.nStatus, 0) << r.sOut;

    CYOLTModelMEK model;
    ASSERT_EQ(model.ReadFromFile((dir / "work/sub/dir/x.mek").c_str()), 0);
    // A set, because several materials may name the same effect file, while the folder holds it
    // once.
    std::set<std::string> vStored;
    for (uint32_t i = 0; i < model.nMaterials; ++i)
        if (const char *psz = model.psMaterials[i].pszEffectFileName)
            vStored.insert(psz);
    // Without a stored name the loop below would check nothing and the test would pass for no
    // reason.
    ASSERT_FALSE(vStored.empty());
    std::set<std::string> vExpected = {"x.mek"};
    for (const std::string &s : vStored)
    {
        // The stored name must have no folder part, although the output was given as
        // sub/dir/x.mek.
        EXPECT_EQ(s.find('/'), std::string::npos) << s;
        EXPECT_EQ(ReadFileBytes(dir / ("work/sub/dir/" + s)).rfind("[HEADER]\n", 0), 0u) << s;
        vExpected.insert(s);
    }
    // The model and its effect files in sub/dir, nothing in the working folder itself.
    std::set<std::string> vListing = {"sub", "sub/dir"};
    for (const std::string &s : vExpected)
        vListing.insert("sub/dir/" + s);
    // Equality in both directions: each effect file named by the model exists, and no file exists
    // that the model does not name.
    EXPECT_EQ(Listing(dir / "work"), vListing);

    // A model that cannot be written has no effect file written after it; one that would be the input is refused.
    SRun r2 = RunConverter(dir / "work", {"-i=" + sDoc, "-o=none/x.mek"});
    EXPECT_EQ(r2.nStatus, 1);
    EXPECT_NE(r2.sOut.find("Error: none/x.mek: No such file or directory\n"), std::string::npos) << r2.sOut;
    EXPECT_EQ(r2.sOut.find("Brick.gobo"), std::string::npos) << r2.sOut;
    // The document is put under the name of one of its effect files. The model goes to brick.mek,
    // so the clash is not with -o but with an effect file, which would overwrite the input while
    // it is being converted.
    ASSERT_TRUE(WriteFileBytes(dir / "work/Brick.gobo", ReadFileBytes(sDoc)));
    r2 = RunConverter(dir / "work", {"-i=Brick.gobo", "-o=brick.mek"});
    EXPECT_EQ(r2.nStatus, 1);
    EXPECT_NE(r2.sOut.find("Error: The output file is the input file Brick.gobo\n"), std::string::npos) << r2.sOut;
    EXPECT_EQ(ReadFileBytes(dir / "work/Brick.gobo"), ReadFileBytes(sDoc));
}

// A float array of about 40 MB (every value written with a long run of digits) for one mesh of 60,000
// vertices: larger than the XML parser's default text limit; the triangles read back from the model file.
TEST(ProgramOutputs, forty_megabyte_float_array_converts_and_its_triangles_read_back)
{
    // 60,000 is below 65,536, so the vertex indices fit into 16 bits, as the reading at the end
    // requires.
    const int kColumns = 250, kRows = 240; // 60,000 vertices
    // With 225 zeros behind each number a vertex takes 688 to 692 characters, about 41.4 million
    // for the whole array, while the values remain small numbers that a float holds exactly.
    const std::string sZeros(225, '0');
    std::string sFloats;
    // 3 times 233, or 699 characters for each vertex, is a little more than the longest line
    // needs, so the string does not have to grow while it is filled.
    sFloats.reserve(size_t(kColumns) * kRows * 3 * (sZeros.size() + 8));
    // Row by row, so that vertex number y * kColumns + x lies at (x + 0.5, y + 0.25, 0.5). The
    // different fractions would show x and y exchanged.
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            sFloats +=
                std::to_string(x) + ".5" + sZeros + " " + std::to_string(y) + ".25" + sZeros + " 0.5" + sZeros + "\n";
    // Guards the purpose of the test: with shorter numbers the array could fit the parser's
    // default limit and the conversion would prove nothing.
    ASSERT_GT(sFloats.size(), size_t(40000000));
    std::vector<std::array<int, 3>> vTriangles;
    std::string sIndices;
    for (int y = 0; y + 1 < kRows; ++y)
        for (int x = 0; x + 1 < kColumns; ++x)
        {
            // The corners of one grid cell. For the first cell a, b, c and d are 0, 1, 250 and
            // 251, which gives the triangles 0 250 1 and 1 250 251; both turn the same way. There
            // are 249 by 239 cells and so 119,022 triangles.
            const int a = y * kColumns + x, b = a + 1, c = a + kColumns, d = c + 1;
            for (const std::array<int, 3> &t : {std::array<int, 3>{a, c, b}, std::array<int, 3>{b, c, d}})
            {
                vTriangles.push_back(t);
                sIndices += std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]) + " ";
            }
        }
    const std::string sDoc =
        "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\"><library_geometries><geometry id=\"g\"><mesh>"
        "<source id=\"p\"><float_array id=\"pa\" count=\"" +
        std::to_string(kColumns * kRows * 3) + "\">" + sFloats +
        "</float_array><technique_common><accessor source=\"#pa\" count=\"" + std::to_string(kColumns * kRows) +
        "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
        "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>"
        "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices><triangles count=\"" +
        std::to_string(vTriangles.size()) + "\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>" + sIndices +
        "</p></triangles></mesh></geometry></library_geometries><library_visual_scenes><visual_scene id=\"vs\">"
        "<node id=\"n\"><instance_geometry url=\"#g\"/></node></visual_scene></library_visual_scenes>"
        "<scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>\n";
    sFloats.clear();
    const CScratchDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "big.dae", sDoc));

    const SRun r = RunConverter(dir.Path(), {"-i=big.dae", "-o=big.mek"});
    ASSERT_EQ(r.nStatus, 0) << r.sOut;
    EXPECT_TRUE(SanitizerClean(r)) << r.sErr;

    CYOLTModelMEK model;
    ASSERT_EQ(model.ReadFromFile((dir / "big.mek").c_str()), 0);
    ASSERT_EQ(model.nMeshes, 1u);
    SMEKMesh &m = model.psMeshes[0];
    if (m.pInterleavedData)
        YOLTModelMEKToggleInterleaved(m); // the converter writes interleaved data; separate channels read simply
    // These have to be assertions that stop the test: the loop below reads three indices for each
    // face and takes them as 16-bit numbers, so a wrong count or type would make it read wrong
    // memory.
    ASSERT_EQ(m.nFaces, vTriangles.size());
    ASSERT_EQ(m.nVertices, uint32_t(kColumns * kRows));
    ASSERT_EQ(m.sFaceIndices.eDataType, EYOLTDataTypeUnsignedShort);
    // Each corner's position names its grid vertex; the triangles, as grid vertices, are those written.
    auto gridVertex = [&](uint32_t nVertex)
    {
        // Copied out byte by byte, since an address computed from a stride need not be aligned for
        // a float.
        float af[3];
        std::memcpy(af, m.sPosition.pData + size_t(nVertex) * m.sPosition.nByteStride, sizeof(af));
        EXPECT_EQ(af[2], 0.5f);
        // Turns a position back into the number it had in the document: (3.5, 2.25) gives 2 * 250
        // + 3 = 503. The converter may therefore store the vertices in any order.
        return int(af[1] - 0.25f) * kColumns + int(af[0] - 0.5f);
    };
    std::vector<std::array<int, 3>> vRead;
    const uint16_t *pw = reinterpret_cast<const uint16_t *>(m.sFaceIndices.pData);
    for (uint32_t i = 0; i < m.nFaces; ++i)
        vRead.push_back({gridVertex(pw[3 * i]), gridVertex(pw[3 * i + 1]), gridVertex(pw[3 * i + 2])});
    // Sorting removes the order of the triangles, which the converter may change. The three
    // corners within a triangle are not sorted, so a reversed winding or another first corner
    // still counts as a difference.
    std::sort(vRead.begin(), vRead.end());
    std::sort(vTriangles.begin(), vTriangles.end());
    EXPECT_EQ(vRead, vTriangles);
}
