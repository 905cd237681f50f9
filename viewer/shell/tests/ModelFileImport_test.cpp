// The import's converter run with a stand-in converter that records its arguments and folder: names that a
// shell would read, the working folders, outputs outside the document's folder, converters that write nothing,
// the converter's lines and the reason of a failed run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <vector>

#include "ModelFileImport.h"
#include "YOLTestScratch.h"

namespace
{
    // A converter stand-in in its own folder: records each argument on a line of "args" and its working
    // folder in "cwd"; writes "converted" to its -o= output when bWrite.
    std::string WriteStandIn(const yol_test::CScratchDir &dir, bool bWrite)
    {
        const std::string sPath = dir / "standin";
        std::ostringstream s;
        // The folder path stands in single quotes so that the shell takes it literally, and each
        // redirection replaces the record of an earlier run. printf with a format of its own is
        // used because echo may interpret backslashes or a leading dash. One argument gives one
        // line, so "my doc.dae" split at its space would show up as two.
        s << "#!/bin/sh\n"
          << "pwd > '" << dir.Path() << "/cwd'\n"
          << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir.Path() << "/args'\n";
        // The pattern picks the -o= argument and ${a#-o=} strips the prefix: "-o=doc.mek" leaves
        // doc.mek. A relative name resolves against the script's working folder, so the output
        // lands beside the document only when the script was started there.
        if (bWrite)
            s << "for a in \"$@\"; do case \"$a\" in -o=*) printf converted > \"${a#-o=}\";; esac; done\n";
        EXPECT_TRUE(yol_test::WriteFileBytes(sPath, s.str()));
        ::chmod(sPath.c_str(), 0755);
        return sPath;
    }

    // Splits at line feeds. A final line feed adds no empty entry, so "a\nb\n" gives two lines,
    // and empty text gives an empty vector.
    std::vector<std::string> Lines(const std::string &sText)
    {
        std::vector<std::string> v;
        std::istringstream s(sText);
        for (std::string sLine; std::getline(s, sLine);)
            v.push_back(sLine);
        return v;
    }

    // Empty when getcwd fails.
    std::string WorkingDir()
    {
        char sBuf[PATH_MAX];
        return ::getcwd(sBuf, sizeof sBuf) ? std::string(sBuf) : std::string();
    }

    // A converter stand-in that prints the given text and writes its -o= output when bWrite.
    std::string WriteTalkingStandIn(const yol_test::CScratchDir &dir, const std::string &sText, bool bWrite,
                                    int nStatus = 0)
    {
        // The text goes through a file that the script prints with cat, so quotes, carriage
        // returns and a missing last line feed arrive unchanged without shell quoting. A second
        // call with the same folder replaces both this text and the script.
        yol_test::WriteFileBytes(dir / "said", sText);
        std::ostringstream s;
        s << "#!/bin/sh\ncat '" << dir.Path() << "/said'\n";
        if (bWrite)
            s << "for a in \"$@\"; do case \"$a\" in -o=*) printf converted > \"${a#-o=}\";; esac; done\n";
        // An explicit exit keeps the status independent of the last command run before it.
        s << "exit " << nStatus << "\n";
        const std::string sPath = dir / "talking";
        EXPECT_TRUE(yol_test::WriteFileBytes(sPath, s.str()));
        ::chmod(sPath.c_str(), 0755);
        return sPath;
    }
}

TEST(ModelFileImport, NamesReachTheConverterIntactInTheDocumentsFolder)
{
    // The double quote would unbalance a quoted command line, and the two touch commands would
    // create the files x and y if a shell expanded the names.
    const std::string vTitles[] = {"doc", "my doc", "a\"b", "$(touch x)", "back`touch y`quote"};
    for (const std::string &sTitle : vTitles)
    {
        SCOPED_TRACE(sTitle);
        // New folders for each title, so no record, x or y is left from the title before. The
        // tools lie apart from the documents, which lets the cwd record tell the two folders
        // apart.
        yol_test::CScratchDir tools, docs;
        const std::string sConverter = WriteStandIn(tools, true);
        const std::string sDocument = docs / (sTitle + ".dae");
        ASSERT_TRUE(yol_test::WriteFileBytes(sDocument, "<COLLADA/>"));
        const std::string sOutput = ModelFileImport::OutputPathFor(sDocument);
        EXPECT_EQ(docs / (sTitle + ".mek"), sOutput);

        // The working folder belongs to the whole process, so the converter's folder must be set
        // without moving the caller's.
        const std::string sBefore = WorkingDir();
        EXPECT_TRUE(
            ModelFileImport::RunConverter(ModelFileImport::ConverterRequest(sConverter, sDocument, sOutput), sOutput)
                .bConverted);
        EXPECT_EQ(sBefore, WorkingDir());
        // Bare file names suffice because the converter runs in the document's folder. The whole
        // list is compared, so the order and the last option count too.
        const std::vector<std::string> vExpected = {"-i=" + sTitle + ".dae", "-o=" + sTitle + ".mek", "-ignore-tovan"};
        EXPECT_EQ(vExpected, Lines(yol_test::ReadFileBytes(tools / "args")));
        // The scratch path may lead through a symbolic link while pwd reports the resolved folder,
        // hence realpath. The added line feed is the one pwd prints.
        char sReal[PATH_MAX];
        ASSERT_TRUE(::realpath(docs.Path().c_str(), sReal));
        EXPECT_EQ(std::string(sReal) + "\n", yol_test::ReadFileBytes(tools / "cwd"));
        EXPECT_EQ("converted", yol_test::ReadFileBytes(sOutput));
        // An expanded touch would have run in the converter's working folder, so the files are
        // looked for there.
        EXPECT_NE(0, ::access((docs / "x").c_str(), F_OK));
        EXPECT_NE(0, ::access((docs / "y").c_str(), F_OK));
    }
}

TEST(ModelFileImport, AnOutputElsewhereGoesAsAnAbsolutePath)
{
    yol_test::CScratchDir tools, docs, elsewhere;
    const std::string sConverter = WriteStandIn(tools, true);
    const std::string sDocument = docs / "doc.dae";
    const std::string sOutput = elsewhere / "chosen.mek";
    EXPECT_TRUE(
        ModelFileImport::RunConverter(ModelFileImport::ConverterRequest(sConverter, sDocument, sOutput), sOutput)
            .bConverted);
    // The output is the second argument; at() throws on a shorter list instead of reading past its
    // end.
    EXPECT_EQ("-o=" + sOutput, Lines(yol_test::ReadFileBytes(tools / "args")).at(1));
    EXPECT_EQ("converted", yol_test::ReadFileBytes(sOutput));
}

TEST(ModelFileImport, AConverterThatWritesNothingFailsAndLeavesAnOldOutput)
{
    yol_test::CScratchDir tools, docs;
    const std::string sConverter = WriteStandIn(tools, false);
    const std::string sDocument = docs / "doc.dae";
    const std::string sOutput = docs / "doc.mek";
    const auto request = ModelFileImport::ConverterRequest(sConverter, sDocument, sOutput);
    // The script still ends with status 0, so a clean exit alone does not count as a conversion.
    EXPECT_FALSE(ModelFileImport::RunConverter(request, sOutput).bConverted);
    EXPECT_NE(0, ::access(sOutput.c_str(), F_OK));

    // With an old output in place, the file's mere existence must not pass for success either, and
    // the failed run has to leave its bytes alone.
    ASSERT_TRUE(yol_test::WriteFileBytes(sOutput, "stale"));
    EXPECT_FALSE(ModelFileImport::RunConverter(request, sOutput).bConverted);
    EXPECT_EQ("stale", yol_test::ReadFileBytes(sOutput));

    // A converter that cannot be started fails too.
    EXPECT_FALSE(
        ModelFileImport::RunConverter(ModelFileImport::ConverterRequest(tools / "missing", sDocument, sOutput), sOutput)
            .bConverted);
}

TEST(ModelFileImport, TheConvertersLinesComeOneByOneAndItsLastErrorIsTheReason)
{
    yol_test::CScratchDir tools, docs;
    const std::string sDocument = docs / "doc.dae", sOutput = docs / "doc.mek";
    // CR LF and LF line ends, an empty line, a last line without a line feed.
    const std::string sSaid = "Parsing doc.dae\r\nError: first\n\nWarning: careful\nError: No supported geometry "
                              "data found for mesh \"Box\".\nFile write failed!";
    // The carriage return goes with its line feed, the empty line is kept, and the unterminated
    // last line is delivered as well.
    const std::vector<std::string> vExpected = {"Parsing doc.dae",
                                                "Error: first",
                                                "",
                                                "Warning: careful",
                                                "Error: No supported geometry data found for mesh \"Box\".",
                                                "File write failed!"};
    // The written output comes first and is removed at the end of the pass, so the second pass
    // starts without one.
    for (bool bWrite : {true, false})
    {
        std::vector<std::string> vLines;
        const ModelFileImport::SConversion conversion = ModelFileImport::RunConverter(
            ModelFileImport::ConverterRequest(WriteTalkingStandIn(tools, sSaid, bWrite), sDocument, sOutput), sOutput,
            [&](const std::string &sLine) { vLines.push_back(sLine); });
        EXPECT_EQ(vExpected, vLines);
        EXPECT_EQ(bWrite, conversion.bConverted);
        // Error lines do not fail a run that wrote its output, and the reason is then empty.
        // Otherwise the last "Error:" line wins, over both "Error: first" and the later "File
        // write failed!".
        EXPECT_EQ(bWrite ? "" : "Error: No supported geometry data found for mesh \"Box\".", conversion.sReason);
        ::unlink(sOutput.c_str());
    }

    // The prefix counts only at the very start, in this case and with its colon.
    const struct
    {
        const char *pszLine;
        ModelFileImport::ELineKind eKind;
    } kinds[] = {{"Error: x", ModelFileImport::ELineKind::Error},
                 {"Warning: y", ModelFileImport::ELineKind::Warning},
                 {"error: lower case", ModelFileImport::ELineKind::Plain},
                 {" Error: indented", ModelFileImport::ELineKind::Plain},
                 {"Errors", ModelFileImport::ELineKind::Plain}};
    for (const auto &k : kinds)
        EXPECT_EQ(k.eKind, ModelFileImport::ConverterLineKind(k.pszLine)) << k.pszLine;
}

TEST(ModelFileImport, WithoutAnErrorLineTheReasonIsTheSystems)
{
    yol_test::CScratchDir tools, docs;
    const std::string sDocument = docs / "doc.dae", sOutput = docs / "doc.mek";
    const auto reason = [&](const std::string &sConverter, const std::string &sOut) {
        return ModelFileImport::RunConverter(ModelFileImport::ConverterRequest(sConverter, sDocument, sOut), sOut)
            .sReason;
    };

    EXPECT_EQ(tools / "missing: No such file or directory", reason(tools / "missing", sOutput));
    // "Save" is a plain line and the status is 0, so what remains to report is the absent output.
    EXPECT_EQ(sOutput + " was not written", reason(WriteTalkingStandIn(tools, "Save\n", false), sOutput));
    EXPECT_EQ(tools / "talking ended with exit status 3", reason(WriteTalkingStandIn(tools, "", false, 3), sOutput));
    // An output folder that does not exist (a read-only folder reads the same, but not for root).
    EXPECT_EQ(docs / "gone: No such file or directory",
              reason(WriteTalkingStandIn(tools, "Warning: w\n", false), docs / "gone/doc.mek"));

    const std::string sKilled = tools / "killed";
    // $$ is the script's own process number, so it dies by the signal and has no exit status to
    // report.
    ASSERT_TRUE(yol_test::WriteFileBytes(sKilled, "#!/bin/sh\nkill -TERM $$\n"));
    ::chmod(sKilled.c_str(), 0755);
    EXPECT_EQ(sKilled + " was ended by signal 15 (Terminated)", reason(sKilled, sOutput));
}

TEST(ModelFileImport, ExtensionsAndOutputNames)
{
    struct Case
    {
        const char *pszPath;
        const char *pszExtension;
        bool bMatches;
    };
    // Case is ignored, and only the text after the last dot of the file name counts: neither the
    // folder m.mek nor the inner .mek of a.mek.bak matches.
    const Case cases[] = {{"/m/a.mek", "mek", true},  {"/m/A.MEK", "mek", true},     {"/m/a.MeK", "mek", true},
                          {"/m/a.dae", "mek", false}, {"/m/a", "mek", false},        {"/m.mek/a", "mek", false},
                          {"a.DAE", "dae", true},     {"/m/a.mek.bak", "mek", false}};
    for (const Case &c : cases)
        EXPECT_EQ(c.bMatches, ModelFileImport::HasExtension(c.pszPath, c.pszExtension)) << c.pszPath;

    EXPECT_EQ("/d/duck.mek", ModelFileImport::OutputPathFor("/d/duck.dae"));
    // Only the last extension is replaced, so a.b.dae keeps its "a.b".
    EXPECT_EQ("/d/a.b.mek", ModelFileImport::OutputPathFor("/d/a.b.dae"));
    EXPECT_EQ("/duck.mek", ModelFileImport::OutputPathFor("/duck.dae"));
}
