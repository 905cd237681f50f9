// The export command run as Maya runs it: arguments, the written model file, the output name and the
// post-export command.
#include <sys/stat.h>

#include <filesystem>

#include "MayaExportCommand.h"
#include "MayaOptionsFixture.h"
#include "MayaPluginFixture.h"
#include "YOLExportConsole.h"
#include "YOLTModelMEK.h"
#include "YOLTestScratch.h"

namespace
{
    // The result of one command run: whether the host reported success, and what the command
    // printed without the texts of loading and unloading.
    struct SCommandRun
    {
        bool bOk;
        std::string sOut;
    };

    // Loads the 2009 build and runs its command with the arguments; standard output is captured.
    SCommandRun RunExport(const std::vector<std::string> &vArgs)
    {
        CLoadedPlugin plugin;
        // Loading prints a line of its own. It is captured and thrown away so that tests can
        // compare sOut with exact texts.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(plugin.Initialize());
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        const bool bOk = bool(CMayaHost::Get().RunCommand("YOLGeoMEK_Execute", vArgs));
        // The output is taken before the plug-in is unloaded, which keeps anything printed by
        // unloading out of sOut.
        SCommandRun r{bOk, testing::internal::GetCapturedStdout()};
        EXPECT_TRUE(plugin.Uninitialize());
        return r;
    }

    // A script that writes its arguments, one a line, to args.txt beside itself.
    std::string WriteRecordScript(const yol_test::CScratchDir &dir)
    {
        // The script finds its folder from its own path, so args.txt lands there whatever the
        // working directory is. One argument a line shows where the argument text was split.
        const std::string sPath = dir / "record.sh";
        yol_test::WriteFileBytes(sPath, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                                        "\"$(dirname \"$0\")/args.txt\"\n");
        // The file is started as a program, so it needs the execute permission.
        chmod(sPath.c_str(), 0755);
        return sPath;
    }

    // The progress texts up to the start of saving. A successful export adds one more "Complete."
    // and a failed one its message, so each test appends its own ending.
    const char kProgress[] = "GenA\nComplete.\nGenB\nComplete.\nGenC\nComplete.\nGenD\nComplete.\nSave\n";
} // namespace

TEST_F(MayaPluginTest, fewer_than_three_arguments_fail_with_a_message)
{
    // Two arguments are one short. The expected output holds no progress text, so the command must
    // stop before the first export step.
    const SCommandRun r = RunExport({"out.mek", "bFixedPoint=1"});
    EXPECT_FALSE(r.bOk);
    EXPECT_EQ(r.sOut, "Error: Insufficient arguments to complete export.\n\n");
}

TEST_F(MayaPluginTest, export_writes_the_model_with_options_and_history_through_the_c_runtime_model)
{
    yol_test::CScratchDir dir;
    ASSERT_EQ(mkdir((dir / "out").c_str(), 0755), 0);
    // These values are compared below through the parser, so the test needs no literal copy of the
    // complete option text.
    const std::string sOptions = "bFixedPoint=1 eTriSort=2 bSortVtx=1 cS=1";
    const SCommandRun r = RunExport({dir / "out/a.MEK", sOptions, "6"});
    EXPECT_TRUE(r.bOk) << r.sOut;
    EXPECT_EQ(r.sOut, std::string(kProgress) + "Complete.\n");
    // Written as "...\out\a.MEK", which the C runtime takes as out/a.MEK.
    CYOLTModelMEK model;
    char szOptions[8192] = {}, szHistory[512] = {};
    // A failed read ends the test here, since the checks below would otherwise look at empty
    // buffers.
    ASSERT_EQ(
        model.ReadFromFile((dir / "out/a.MEK").c_str(), szOptions, sizeof(szOptions), szHistory, sizeof(szHistory)), 0);
    EXPECT_EQ(model.nNodes, 0u);
    EXPECT_STREQ(szHistory, "YOLGeoMEK v1.12 | Maya API v200900 | 2.05.25.0755");
    // A second command object parses the same string and mode, and its options give the expected
    // text. It gets the bare file name, so the stored options must not depend on the folder.
    MayaExportCommand expected;
    expected.ParseCommandOptions("a.MEK", sOptions.c_str(), 6);
    EXPECT_EQ(szOptions, OptionsText(expected.Options()));
}

TEST_F(MayaPluginTest, c_header_and_cpp_outputs_follow_the_extension)
{
    yol_test::CScratchDir dir;
    EXPECT_TRUE(RunExport({dir / "model.H", "", "5"}).bOk);
    // rfind with position 0 tests the beginning of the file only, so the header must open with the
    // options comment. The mixed case of ".H" and ".Cpp" checks that the extension is matched
    // without regard to case.
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "model.H").rfind("/*\n\tExpOpt{\n", 0), 0u);
    EXPECT_TRUE(RunExport({dir / "model.Cpp", "", "5"}).bOk);
    EXPECT_NE(yol_test::ReadFileBytes(dir / "model.Cpp").find("CYOLTMemoryFileSystem"), std::string::npos);
}

TEST_F(MayaPluginTest, empty_or_unwritable_outputs_fail_with_a_message)
{
    SCommandRun r = RunExport({"", "", "5"});
    EXPECT_FALSE(r.bOk);
    // The last 5 characters of kProgress are "Save" and its newline. Cutting them off shows that
    // an empty name is refused after the four steps but before saving starts.
    EXPECT_EQ(r.sOut,
              std::string(kProgress).substr(0, std::string(kProgress).size() - 5) + "Error: No output file given.\n\n");

    yol_test::CScratchDir dir;
    const std::string sMissing = dir / "missing/a.mek";
    // The folder does not exist, so this failure comes during saving and the full kProgress is
    // expected. The command is given to show that it is named in the message but not started.
    r = RunExport({sMissing, "", "5", dir / "never.sh", ""});
    EXPECT_FALSE(r.bOk);
    EXPECT_EQ(r.sOut, std::string(kProgress) + "File write failed!\nError: " + sMissing +
                          ": No such file or directory\nFailed to write to " + sMissing +
                          ".\n\nThe post-export command \"" + dir / "never.sh" +
                          "\" is not started: the export failed.\n\n");
    EXPECT_TRUE(yolwin32::ProgramStarts().empty());
}

TEST(MayaExportCommand, output_names_take_backslashes_in_place)
{
    // Each slash becomes one backslash and nothing else changes: doubled slashes stay doubled,
    // which keeps the start of a network path, and letter case is kept.
    EXPECT_EQ(MayaOutputName("C:/a/b.MEK"), "C:\\a\\b.MEK");
    EXPECT_EQ(MayaOutputName("//server/share/a.mek"), "\\\\server\\share\\a.mek");
    EXPECT_EQ(MayaOutputName("out//a.mek"), "out\\\\a.mek");
    EXPECT_EQ(MayaOutputName(""), "");
}

TEST(MayaExportCommand, post_export_command_lines)
{
    // A directory puts the joined path in quotes, with a slash added unless it already ends in
    // either kind of slash. Without one the command stands unquoted, and empty arguments still
    // leave the blank after it.
    const struct
    {
        const char *pszCommand, *pszArgs, *pszDir, *pszLine;
    } aCases[] = {
        {"run.bat", "-x", "C:/tools", "\"C:/tools/run.bat\" -x"},
        {"run.bat", "-x", "C:/tools/", "\"C:/tools/run.bat\" -x"},
        {"run.bat", "-x", "C:\\tools\\", "\"C:\\tools\\run.bat\" -x"},
        {"run.bat", "-x", "", "run.bat -x"},
        {"run.bat", "", "", "run.bat "},
    };
    for (const auto &c : aCases)
        EXPECT_EQ(PostExportCommandLine(c.pszCommand, c.pszArgs, c.pszDir), c.pszLine) << c.pszDir;
}

TEST_F(MayaPluginTest, post_export_command_starts_from_its_argument_vector_and_is_waited_for)
{
    yol_test::CScratchDir dir;
    const std::string sScript = WriteRecordScript(dir);

    // Five arguments: no directory; the command is the script's own path.
    SCommandRun r = RunExport({dir / "a.mek", "", "5", sScript, "-o \"my file.txt\" $(touch x);"});
    EXPECT_TRUE(r.bOk) << r.sOut;
    // The quotes group "my file.txt" into one argument and are removed. "$(touch x);" is split at
    // its blank and arrives as plain text, which shows that no shell interpreted it.
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "args.txt"), "-o\nmy file.txt\n$(touch\nx);\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
    // The count must hold before element 0 is read below.
    ASSERT_EQ(yolwin32::ProgramStarts().size(), 1u);
    // Because the export waits for the program, args.txt is complete when RunExport returns.
    EXPECT_TRUE(yolwin32::ProgramStarts()[0].bWait);
    EXPECT_EQ(yolwin32::ProgramStarts()[0].nExitCode, 0);

    // Six arguments: the directory is joined to the command inside quotes.
    std::filesystem::remove(dir / "args.txt");
    r = RunExport({dir / "a.mek", "", "5", "record.sh", "-x", dir.Path()});
    EXPECT_TRUE(r.bOk) << r.sOut;
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "args.txt"), "-x\n");
    // The first element is the joined path without the quotes of the command line. back() takes
    // the latest start, whatever was recorded before it.
    EXPECT_EQ(yolwin32::ProgramStarts().back().vArgv, (std::vector<std::string>{sScript, "-x"}));

    // An empty command starts nothing; a command that cannot start leaves the export a success.
    yolwin32::ClearProgramStarts();
    EXPECT_TRUE(RunExport({dir / "a.mek", "", "5", "", "-x", dir.Path()}).bOk);
    EXPECT_TRUE(yolwin32::ProgramStarts().empty());
    // The model is already written when the command fails to start, so the result stays true and
    // the problem appears as a warning.
    r = RunExport({dir / "a.mek", "", "5", "none.sh", "", dir.Path()});
    EXPECT_TRUE(r.bOk);
    EXPECT_NE(r.sOut.find("Warning: the post-export command did not start: cannot run " + dir / "none.sh"),
              std::string::npos)
        << r.sOut;
}

TEST(MayaConsole, progress_texts_of_any_length_reach_standard_output_and_log_texts_do_not)
{
    // 5000 characters would overflow or be cut by a small fixed buffer, and the "|7" after them
    // shows that the end of the text survives.
    const std::string sLong(5000, 'p');
    testing::internal::CaptureStdout();
    ProgressUpdate(40, "%s|%d", sLong.c_str(), 7);
    Log("dropped");
    // The expected text shows that ProgressUpdate adds the newline and does not print its first
    // argument, 40.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), sLong + "|7\n");
}
