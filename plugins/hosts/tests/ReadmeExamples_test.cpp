// The host stand-ins' README examples run as written, each in a shell, in a fresh copy of the project's tracked
// files with the harnesses on the path; and exports that fail say so and exit 1.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTModelMEK.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    // A guard against a run that never ends, not a measure of speed: such a run is what the examples must not do.
    const char kGuard[] = "60";

    // The project's tracked files copied into a fresh folder (once for all tests), or empty when git cannot list
    // them.
    const yol_test::CScratchDir &FreshCopy()
    {
        static const yol_test::CScratchDir s_Dir;
        static bool s_bCopied = false;
        if (!s_bCopied)
        {
            s_bCopied = true;
            const yol_test::SRun r = yol_test::RunProgram("/usr/bin/git", {"-C", YOL_SOURCE_DIR, "ls-files", "-z"});
            EXPECT_EQ(r.nStatus, 0) << r.sErr;
            for (size_t nStart = 0; nStart < r.sOut.size();)
            {
                const size_t nEnd = r.sOut.find('\0', nStart);
                const std::string sFile = r.sOut.substr(nStart, nEnd - nStart);
                nStart = nEnd == std::string::npos ? r.sOut.size() : nEnd + 1;
                const std::filesystem::path to = s_Dir / sFile;
                std::filesystem::create_directories(to.parent_path());
                std::filesystem::copy_file(std::string(YOL_SOURCE_DIR) + "/" + sFile, to);
            }
        }
        return s_Dir;
    }

    // Runs a shell command line in the fresh copy with the harnesses first on the path.
    yol_test::SRun Shell(const std::string &sLine)
    {
        const char *pszPath = std::getenv("PATH");
        return yol_test::RunProgram("/usr/bin/timeout", {kGuard, "/bin/sh", "-c", sLine},
                                    {FreshCopy().Path(),
                                     {{"PATH", std::string(YOL_MAYA_PLUGIN_DIR) + ":" + YOL_MAX_PLUGIN_DIR + ":" +
                                                   (pszPath ? pszPath : "/usr/bin:/bin")}},
                                     ""});
    }

    // The shell blocks (```sh) of the README's section "Running the examples", in order.
    std::vector<std::string> ExampleBlocks()
    {
        const std::string sReadme = yol_test::ReadFileBytes(FreshCopy() / "plugins/hosts/README.md");
        const size_t nSection = sReadme.find("\n## Running the examples\n");
        const size_t nEnd = sReadme.find("\n## ", nSection + 1);
        std::vector<std::string> v;
        for (size_t at = sReadme.find("\n```sh\n", nSection); at < nEnd; at = sReadme.find("\n```sh\n", at + 1))
        {
            const size_t nFrom = at + 7, nTo = sReadme.find("\n```\n", nFrom);
            v.push_back(sReadme.substr(nFrom, nTo - nFrom));
        }
        return v;
    }

    // Nodes of a model file, or -1 when the file is no model file.
    long ModelNodes(const std::string &sPath)
    {
        CYOLTModelMEK model;
        return model.ReadFromFile(sPath.c_str()) == 0 ? long(model.nNodes) : -1;
    }
} // namespace

TEST(ReadmeExamples, each_runs_as_written_to_the_result_the_readme_describes)
{
    const yol_test::CScratchDir &copy = FreshCopy();
    struct Example
    {
        const char *pszCommand;           // what tells the block
        std::vector<std::string> vOutput; // lines it prints
        std::vector<std::string> vModels; // model files it writes, with their nodes
        std::vector<long> vNodes;
        std::vector<std::string> vFiles; // other files it writes
    };
    const std::vector<Example> vExamples = {
        {"export PATH=", {}, {}, {}, {}},
        {"--execute out/scene.MEK",
         {"record.sh: -x\nrecord.sh: y\n",
          "mayahost: program start [./plugins/hosts/examples/record.sh] [-x] [y], exit status 0\n",
          "mayahost: command \"YOLGeoMEK_Execute\" kSuccess\n"},
         {"out/scene.MEK"},
         {0},
         {}},
        {"--execute out/rig.mek", {"mayahost: command \"YOLGeoMEK_Execute\" kSuccess\n"}, {"out/rig.mek"}, {14}, {}},
        {"--export out/scene.mek",
         {"maxhost: message box \"YOLGeoMEK: export complete\": \"Time: ", "maxhost: DoExport 1\n"},
         {"out/scene.mek"},
         {10},
         {"cfg/YOLGeoMEK.cfg"}},
        {"--export out/scene.h", {"maxhost: DoExport 1\n"}, {}, {}, {"out/scene.h", "out/scene.htx", "cfg/YOLEXP.CFG"}},
    };
    const std::vector<std::string> vBlocks = ExampleBlocks();
    ASSERT_EQ(vBlocks.size(), vExamples.size());
    for (size_t i = 0; i < vBlocks.size(); ++i)
    {
        const Example &e = vExamples[i];
        SCOPED_TRACE(vBlocks[i]);
        ASSERT_NE(vBlocks[i].find(e.pszCommand), std::string::npos);
        const yol_test::SRun r = Shell(vBlocks[i]);
        EXPECT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
        for (const std::string &sLine : e.vOutput)
            EXPECT_NE(r.sOut.find(sLine), std::string::npos) << sLine << "\n" << r.sOut;
        for (size_t m = 0; m < e.vModels.size(); ++m)
            EXPECT_EQ(ModelNodes(copy / e.vModels[m]), e.vNodes[m]) << e.vModels[m];
        for (const std::string &sFile : e.vFiles)
            EXPECT_FALSE(yol_test::ReadFileBytes(copy / sFile).empty()) << sFile;
    }
}

// Into a folder that does not exist: the 3ds Max exporter's Retry/Cancel box is printed as it comes and answered
// Cancel (or as scripted), the Maya exporter names the path with '/', and both runs exit 1.
TEST(ReadmeExamples, a_failed_export_says_so_and_exits_1)
{
    const std::string sMax = "maxhost --igame-version 8.0.1.24 --plugin YOLGeoMEK --scene "
                             "plugins/YOLGeoMEK_Max/tests/data/max.json --export none/scene.mek --suppress-prompts";
    const struct
    {
        std::string sLine;
        std::vector<std::string> vOutput;
    } aCases[] = {
        {sMax,
         {"maxhost: message box \"YOLGeoMEK: error\": \"File-write failed.\" -> 2\nmaxhost: progress end\n"
          "maxhost: message box \"YOLGeoMEK: export failed\": ",
          "maxhost: DoExport 1\nmaxhost: the export reported failure\n"}},
        {sMax + " --answers retry",
         {"maxhost: message box \"YOLGeoMEK: error\": \"File-write failed.\" -> 4\n",
          "maxhost: message box \"YOLGeoMEK: error\": \"File-write failed.\" -> 2\n",
          "maxhost: the export reported failure\n"}},
        {"mayahost --build 2009 --execute none/scene.MEK \"\" 5",
         {"Failed to write to none/scene.MEK.\n", "mayahost: command \"YOLGeoMEK_Execute\" failed\n"}},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.sLine);
        const yol_test::SRun r = Shell(c.sLine);
        EXPECT_EQ(r.nStatus, 1) << r.sOut << r.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
        for (const std::string &sLine : c.vOutput)
            EXPECT_NE(r.sOut.find(sLine), std::string::npos) << sLine << "\n" << r.sOut;
    }
}

// The same failed exports to a folder whose name holds a line feed and a terminal's colour sequence: the exporters'
// logs name the file with them escaped, and no byte of the name reaches the terminal as a control (the 3ds Max
// stand-in quotes the log's backslashes once more as it prints the box).
TEST(ReadmeExamples, a_failed_export_names_the_file_escaped)
{
    const std::string sName = "\"$(printf 'no\\n\\033[31mne')/scene.MEK\"";
    const struct
    {
        std::string sLine;
        const char *pszShown;
    } aCases[] = {
        {"maxhost --igame-version 8.0.1.24 --plugin YOLGeoMEK --scene plugins/YOLGeoMEK_Max/tests/data/max.json "
         "--export " +
             sName + " --suppress-prompts",
         "no\\\\n\\\\x1b[31mne/scene.MEK"},
        {"mayahost --build 2009 --execute " + sName + " \"\" 5", "no\\n\\x1b[31mne/scene.MEK"},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.sLine);
        const yol_test::SRun r = Shell(c.sLine);
        EXPECT_EQ(r.nStatus, 1) << r.sOut << r.sErr;
        const std::string sSaid = r.sOut + r.sErr;
        EXPECT_EQ(sSaid.find('\x1b'), std::string::npos) << sSaid;
        EXPECT_NE(sSaid.find(c.pszShown), std::string::npos) << sSaid;
    }
}
