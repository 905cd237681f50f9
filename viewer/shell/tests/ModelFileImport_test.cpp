// The import's converter run with a stand-in converter that records its arguments and folder: names that a
// shell would read, the working folders, outputs outside the document's folder and converters that write
// nothing.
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
        s << "#!/bin/sh\n"
          << "pwd > '" << dir.Path() << "/cwd'\n"
          << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir.Path() << "/args'\n";
        if (bWrite)
            s << "for a in \"$@\"; do case \"$a\" in -o=*) printf converted > \"${a#-o=}\";; esac; done\n";
        EXPECT_TRUE(yol_test::WriteFileBytes(sPath, s.str()));
        ::chmod(sPath.c_str(), 0755);
        return sPath;
    }

    std::vector<std::string> Lines(const std::string &sText)
    {
        std::vector<std::string> v;
        std::istringstream s(sText);
        for (std::string sLine; std::getline(s, sLine);)
            v.push_back(sLine);
        return v;
    }

    std::string WorkingDir()
    {
        char sBuf[PATH_MAX];
        return ::getcwd(sBuf, sizeof sBuf) ? std::string(sBuf) : std::string();
    }
}

TEST(ModelFileImport, NamesReachTheConverterIntactInTheDocumentsFolder)
{
    const std::string vTitles[] = {"doc", "my doc", "a\"b", "$(touch x)", "back`touch y`quote"};
    for (const std::string &sTitle : vTitles)
    {
        SCOPED_TRACE(sTitle);
        yol_test::CScratchDir tools, docs;
        const std::string sConverter = WriteStandIn(tools, true);
        const std::string sDocument = docs / (sTitle + ".dae");
        ASSERT_TRUE(yol_test::WriteFileBytes(sDocument, "<COLLADA/>"));
        const std::string sOutput = ModelFileImport::OutputPathFor(sDocument);
        EXPECT_EQ(docs / (sTitle + ".mek"), sOutput);

        const std::string sBefore = WorkingDir();
        EXPECT_TRUE(
            ModelFileImport::RunConverter(ModelFileImport::ConverterRequest(sConverter, sDocument, sOutput), sOutput));
        EXPECT_EQ(sBefore, WorkingDir());
        const std::vector<std::string> vExpected = {"-i=" + sTitle + ".dae", "-o=" + sTitle + ".mek", "-ignore-tovan"};
        EXPECT_EQ(vExpected, Lines(yol_test::ReadFileBytes(tools / "args")));
        char sReal[PATH_MAX];
        ASSERT_TRUE(::realpath(docs.Path().c_str(), sReal));
        EXPECT_EQ(std::string(sReal) + "\n", yol_test::ReadFileBytes(tools / "cwd"));
        EXPECT_EQ("converted", yol_test::ReadFileBytes(sOutput));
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
        ModelFileImport::RunConverter(ModelFileImport::ConverterRequest(sConverter, sDocument, sOutput), sOutput));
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
    EXPECT_FALSE(ModelFileImport::RunConverter(request, sOutput));
    EXPECT_NE(0, ::access(sOutput.c_str(), F_OK));

    ASSERT_TRUE(yol_test::WriteFileBytes(sOutput, "stale"));
    EXPECT_FALSE(ModelFileImport::RunConverter(request, sOutput));
    EXPECT_EQ("stale", yol_test::ReadFileBytes(sOutput));

    // A converter that cannot be started fails too.
    EXPECT_FALSE(ModelFileImport::RunConverter(ModelFileImport::ConverterRequest(tools / "missing", sDocument, sOutput),
                                               sOutput));
}

TEST(ModelFileImport, ExtensionsAndOutputNames)
{
    struct Case
    {
        const char *pszPath;
        const char *pszExtension;
        bool bMatches;
    };
    const Case cases[] = {{"/m/a.mek", "mek", true},  {"/m/A.MEK", "mek", true},     {"/m/a.MeK", "mek", true},
                          {"/m/a.dae", "mek", false}, {"/m/a", "mek", false},        {"/m.mek/a", "mek", false},
                          {"a.DAE", "dae", true},     {"/m/a.mek.bak", "mek", false}};
    for (const Case &c : cases)
        EXPECT_EQ(c.bMatches, ModelFileImport::HasExtension(c.pszPath, c.pszExtension)) << c.pszPath;

    EXPECT_EQ("/d/duck.mek", ModelFileImport::OutputPathFor("/d/duck.dae"));
    EXPECT_EQ("/d/a.b.mek", ModelFileImport::OutputPathFor("/d/a.b.dae"));
    EXPECT_EQ("/duck.mek", ModelFileImport::OutputPathFor("/duck.dae"));
}
