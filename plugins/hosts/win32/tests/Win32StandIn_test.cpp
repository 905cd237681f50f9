// The Win32 stand-in: message boxes, module loading, C-runtime files, program starts, file versions, the
// tick count, shell execution and string resources.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "YOLTestFileWritten.h"
#include "YOLTestScratch.h"
#include "YOLWin32Crt.h"
#include "YOLWin32Host.h"
#include "YOLWin32Process.h"
#include "YOLWin32Resources.h"
#include "shellapi.h"

namespace
{
    // Joins the recorded boxes as "caption:text " in the order shown, so one string comparison
    // checks their number, order and content. Each entry ends with a blank, which is why the
    // expected strings do too.
    std::string BoxTexts()
    {
        std::string s;
        for (const yolwin32::SMessageBox &b : yolwin32::MessageBoxes())
            s += b.sCaption + ":" + b.sText + " ";
        return s;
    }

    // A script that writes its arguments, one a line, to args.txt in its working folder and exits
    // with the status given in EXIT_WITH (0 without).
    std::string WriteArgsScript(const yol_test::CScratchDir &dir, const std::string &sName)
    {
        const std::string sPath = dir / sName;
        // "$@" in quotes keeps an argument with blanks in one piece, and printf '%s\n' prints it
        // as it is, so args.txt shows exactly what the program received.
        yol_test::WriteFileBytes(sPath, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done " +
                                            yol_test::WriteWholeThenRename("args.txt") + "\nexit ${EXIT_WITH:-0}\n");
        // The script is started by its path, so it needs the execute permission.
        chmod(sPath.c_str(), 0755);
        return sPath;
    }
} // namespace

TEST(Win32MessageBox, records_each_box_and_answers_from_the_script_then_with_its_safe_button)
{
    // The list of boxes outlives a test. It is emptied first so that the size and the indexes
    // below count from this test's first box.
    yolwin32::ClearMessageBoxes();
    // Two answers for four boxes: the first two calls use them up in order, and the other two fall
    // back to the default for their buttons.
    yolwin32::ScriptAnswers({IDNO, IDRETRY});
    EXPECT_EQ(MessageBoxA(nullptr, "Replace?", "Export", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Retry?", "Export", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(MessageBoxA(nullptr, "Retry?", "Export", MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK | MB_ICONERROR), IDOK);

    const std::vector<yolwin32::SMessageBox> &v = yolwin32::MessageBoxes();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].sText, "Replace?");
    // The type is recorded whole, with its icon bits, not just the button bits that choose the
    // default answer.
    EXPECT_EQ(v[0].uType, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(v[1].bScripted);
    EXPECT_FALSE(v[2].bScripted);
    EXPECT_EQ(v[3].sCaption, "Error");
    EXPECT_EQ(v[3].sText, "");

    // The default is the answer that commits to least: Cancel where there is one, No for MB_YESNO,
    // Abort for MB_ABORTRETRYIGNORE. The rows with MB_TOPMOST and MB_ICONWARNING show that bits
    // outside MB_TYPEMASK do not change the choice.
    const struct
    {
        UINT uType;
        int nAnswer;
    } aDefaults[] = {{MB_OK, IDOK},
                     {MB_OKCANCEL, IDCANCEL},
                     {MB_ABORTRETRYIGNORE, IDABORT},
                     {MB_YESNOCANCEL, IDCANCEL},
                     {MB_YESNO | MB_TOPMOST, IDNO},
                     {MB_RETRYCANCEL | MB_ICONWARNING, IDCANCEL}};
    for (const auto &c : aDefaults)
        EXPECT_EQ(yolwin32::DefaultAnswer(c.uType), c.nAnswer) << c.uType;
    yolwin32::ClearMessageBoxes();
}

// The host hears of each box without a scripted answer as it is shown, and of the same box asked again in a
// row (a scripted box, a different one, or the host's break between calls into the plug-in ends the row).
TEST(Win32MessageBox, unanswered_boxes_are_told_to_the_host_with_repeats_marked)
{
    yolwin32::ClearMessageBoxes();
    std::vector<std::string> vTold;
    // The callback holds a reference to the local vTold, so it has to be taken off again before
    // this test returns.
    yolwin32::OnUnansweredBox(
        [&](const yolwin32::SMessageBox &b, bool bRepeated)
        { vTold.push_back(b.sText + " -> " + std::to_string(b.nAnswer) + (bRepeated ? " again" : "")); });
    yolwin32::ScriptAnswers({});
    MessageBoxA(nullptr, "Retry?", "Export", MB_RETRYCANCEL);
    MessageBoxA(nullptr, "Retry?", "Export", MB_RETRYCANCEL);
    yolwin32::BreakBoxRow();
    MessageBoxA(nullptr, "Retry?", "Export", MB_RETRYCANCEL);
    // Same text and caption but other buttons make a different box, so it is told without "again".
    // Its default is IDNO, the 7 in the expected list.
    MessageBoxA(nullptr, "Retry?", "Export", MB_YESNO);
    // The scripted answer goes to the next box, which the host does not hear of. It also ends the
    // row, so the same box after it is told as new although an equal one was told before.
    yolwin32::ScriptAnswers({IDYES});
    MessageBoxA(nullptr, "Retry?", "Export", MB_YESNO);
    MessageBoxA(nullptr, "Retry?", "Export", MB_YESNO);
    MessageBoxA(nullptr, "Done", "Export", MB_OK);
    // Only the caption differs from the box before, which is enough to make it a new one.
    MessageBoxA(nullptr, "Done", "Other", MB_OK);
    yolwin32::OnUnansweredBox(nullptr);
    MessageBoxA(nullptr, "Done", "Other", MB_OK);
    EXPECT_EQ(vTold, (std::vector<std::string>{"Retry? -> 2", "Retry? -> 2 again", "Retry? -> 2", "Retry? -> 7",
                                               "Retry? -> 7", "Done -> 1", "Done -> 1"}));
    // Nine boxes were shown and seven told. The scripted one and the one shown after the callback
    // was removed are recorded all the same.
    EXPECT_EQ(yolwin32::MessageBoxes().size(), 9u);
    yolwin32::ClearMessageBoxes();
}

// A harness's run ends, with the harness's status, at an unanswered box asked again in one row: the same box
// again, or boxes that alternate (A, B, A). The box throws SRunEnded out through the plug-in's frames, so their
// clean-up runs; a box after other work (a break of the row) is a new box and ends nothing.
TEST(Win32MessageBox, a_harness_run_ends_at_an_unanswered_box_asked_again_in_one_row)
{
    struct SCase
    {
        std::vector<const char *> vBoxes; // texts; "|" breaks the row
        int nEnded;                       // boxes shown when the run ended, 0: not ended
    };
    // The last case repeats B with C in between: the fourth box ends the run because the whole row
    // is remembered, not just the box before. In the fourth case A and B come back, but after a
    // break, so nothing ends.
    const SCase kCases[] = {
        {{"Retry?", "Retry?"}, 2},      {{"Retry?", "|", "Retry?"}, 0}, {{"A", "B", "A"}, 3},
        {{"A", "B", "|", "A", "B"}, 0}, {{"A", "B", "C", "B"}, 4},
    };
    for (const SCase &c : kCases)
    {
        // State carries over from case to case, and an ended run throws no more. Each case
        // therefore clears the boxes and the script and arms the ending again; otherwise the third
        // case could not end after the first one did.
        yolwin32::ClearMessageBoxes();
        yolwin32::ScriptAnswers({});
        yolwin32::EndRunOnRepeatedBox(
            "host", [] {}, 3);
        int nEnded = 0;
        bool bCleanedUp = false;
        try
        {
            // Stands for an object in a plug-in's frame. Its destructor runs when the exception
            // unwinds the try block and also when the block ends normally, so the flag must be set
            // in every case.
            struct SCleanUp
            {
                bool &b;
                ~SCleanUp() { b = true; }
            } sCleanUp{bCleanedUp};
            // Each "|" becomes a break between calls into the plug-in; the other texts become
            // boxes that differ only in their text.
            for (const char *psz : c.vBoxes)
                if (std::string(psz) == "|")
                    yolwin32::BreakBoxRow();
                else
                    MessageBoxA(nullptr, psz, "Export", MB_RETRYCANCEL);
        }
        catch (const yolwin32::SRunEnded &e)
        {
            EXPECT_EQ(e.nExitStatus, 3);
            // The box that ends the run is recorded before it throws, so the count includes it: A,
            // B, A gives 3.
            nEnded = int(yolwin32::MessageBoxes().size());
        }
        EXPECT_EQ(nEnded, c.nEnded) << c.vBoxes.size();
        EXPECT_TRUE(bCleanedUp);
    }
    // Once ended, the boxes shown while the plug-in unwinds are answered and throw nothing more.
    EXPECT_EQ(MessageBoxA(nullptr, "B", "Export", MB_RETRYCANCEL), IDCANCEL);
    yolwin32::OnUnansweredBox(nullptr);
    yolwin32::ClearMessageBoxes();
}

TEST(Win32Module, loads_once_per_process_calls_the_entry_point_and_finds_exports)
{
    yolwin32::ClearMessageBoxes();
    // A Windows-style name reaches the same file.
    std::string sWindowsName = YOLWIN32_TEST_MODULE;
    for (char &c : sWindowsName)
        if (c == '/')
            c = '\\';
    HMODULE h = LoadLibraryA(sWindowsName.c_str());
    ASSERT_NE(h, nullptr) << yolwin32::LastLoadError();
    char acName[4096];
    // The returned length leaves out the closing NUL, as strlen does.
    EXPECT_EQ(GetModuleFileNameA(h, acName, sizeof(acName)), strlen(YOLWIN32_TEST_MODULE));
    EXPECT_STREQ(acName, YOLWIN32_TEST_MODULE);
    // A buffer of 4 takes three characters and the NUL. The result is then the buffer size 4, not
    // the 3 copied, and that is how a caller can tell the name was cut.
    EXPECT_EQ(GetModuleFileNameA(h, acName, 4), 4u);
    EXPECT_STREQ(acName, std::string(YOLWIN32_TEST_MODULE).substr(0, 3).c_str());
    // A null handle asks for the running program. Just part of the name is compared, because its
    // folder depends on where the tests were built.
    ASSERT_GT(GetModuleFileNameA(nullptr, acName, sizeof(acName)), 0u);
    EXPECT_NE(std::string(acName).find("YOLWin32_tests"), std::string::npos);
    // The second load, now with forward slashes, gives the same handle and raises the count to
    // two. The entry point is not called again, so there is still a single attach box.
    HMODULE hAgain = LoadLibraryA(YOLWIN32_TEST_MODULE);
    EXPECT_EQ(hAgain, h);
    EXPECT_EQ(BoxTexts(), "DllMain:attach ");

    // This export is data: the address found is the character array itself, so it is cast to a
    // string pointer and not called.
    const char *pszName = reinterpret_cast<const char *>(GetProcAddress(h, "TestModule_Name"));
    ASSERT_NE(pszName, nullptr);
    EXPECT_STREQ(pszName, "test module");
    auto pfnInstance = yolwin32::ProcAs<HINSTANCE (*)()>(GetProcAddress(h, "TestModule_Instance"));
    ASSERT_NE(pfnInstance, nullptr);
    // The module keeps the instance its entry point was given on attach; it must be the handle the
    // loader returned.
    EXPECT_EQ(pfnInstance(), reinterpret_cast<HINSTANCE>(h));
    EXPECT_EQ(GetProcAddress(h, "NoSuchExport"), nullptr);

    // Two loads need two frees. This one takes the count from two to one and calls no entry point;
    // the next takes it to zero, which brings the detach box.
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(BoxTexts(), "DllMain:attach ");
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(BoxTexts(), "DllMain:attach DllMain:detach ");
    // The handle of an unloaded module names nothing any more.
    EXPECT_FALSE(FreeLibrary(h));
    EXPECT_EQ(GetProcAddress(h, "TestModule_Name"), nullptr);
    yolwin32::ClearMessageBoxes();
}

TEST(Win32Module, failed_loads_return_null_with_a_reason)
{
    EXPECT_EQ(LoadLibraryA("no/such/module.so"), nullptr);
    EXPECT_NE(yolwin32::LastLoadError().find("module.so"), std::string::npos) << yolwin32::LastLoadError();
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));

    // The module runs in this process, so its entry point sees the variable. It is removed right
    // after the load, or the later load would be refused as well.
    setenv("YOLWIN32_TEST_REFUSE", "1", 1);
    EXPECT_EQ(LoadLibraryA(YOLWIN32_TEST_MODULE), nullptr);
    unsetenv("YOLWIN32_TEST_REFUSE");
    EXPECT_EQ(yolwin32::LastLoadError(), "the module's entry point refused the load");
    // Refused means not loaded: the next load attaches afresh.
    yolwin32::ClearMessageBoxes();
    HMODULE h = LoadLibraryA(YOLWIN32_TEST_MODULE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(BoxTexts(), "DllMain:attach ");
    EXPECT_TRUE(FreeLibrary(h));
    yolwin32::ClearMessageBoxes();
}

TEST(Win32Crt, both_slashes_separate_folders_and_text_mode_writes_crlf)
{
    // Only the separators change: upper and lower case, a leading double slash and a drive letter
    // stay as they are.
    EXPECT_EQ(yolwin32::CrtPath("out\\a.MEK"), "out/a.MEK");
    EXPECT_EQ(yolwin32::CrtPath("\\\\server\\share/a.mek"), "//server/share/a.mek");
    EXPECT_EQ(yolwin32::CrtPath("C:\\tools\\"), "C:/tools/");

    yol_test::CScratchDir dir;
    ASSERT_EQ(mkdir((dir / "out").c_str(), 0755), 0);
    // Mixes both separators in one path: the scratch folder's own slashes and a tail with
    // backslashes.
    const std::string sText = dir.Path() + "\\out\\text.h";
    FILE *pFile = yolwin32::CrtOpen(sText.c_str(), "w");
    ASSERT_NE(pFile, nullptr);
    // The stream is used with the ordinary stdio calls, so the line-end translation has to happen
    // beneath them.
    fprintf(pFile, "line %d\nline %d\n", 1, 2);
    EXPECT_EQ(fclose(pFile), 0);
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "out/text.h"), "line 1\r\nline 2\r\n");

    pFile = yolwin32::CrtOpen((dir / "out/text.h").c_str(), "rt");
    ASSERT_NE(pFile, nullptr);
    char ac[64] = {};
    // The file holds 16 bytes, two lines of six characters with CR LF. Each pair is read as one
    // LF, which leaves 14. Reading one byte less than the zeroed buffer holds keeps the text
    // terminated.
    EXPECT_EQ(fread(ac, 1, sizeof(ac) - 1, pFile), 14u);
    EXPECT_STREQ(ac, "line 1\nline 2\n");
    EXPECT_EQ(fclose(pFile), 0);

    // Binary mode keeps every byte; text reading keeps a lone CR.
    pFile = yolwin32::CrtOpen((dir / "out/binary.mek").c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    fputs("a\nb\r\r\nc\r", pFile);
    EXPECT_EQ(fclose(pFile), 0);
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "out/binary.mek"), "a\nb\r\r\nc\r");
    // Read as text, a CR is dropped only directly before an LF: "\r\r\n" becomes "\r\n", and the
    // CR at the end of the file stays.
    pFile = yolwin32::CrtOpen((dir / "out/binary.mek").c_str(), "r");
    ASSERT_NE(pFile, nullptr);
    std::string sRead;
    // c is an int so that EOF stays distinct from every byte value.
    for (int c; (c = fgetc(pFile)) != EOF;)
        sRead += char(c);
    EXPECT_EQ(sRead, "a\nb\r\nc\r");
    EXPECT_EQ(fclose(pFile), 0);

    // Appending in text mode.
    pFile = yolwin32::CrtOpen((dir / "out/text.h").c_str(), "a+");
    ASSERT_NE(pFile, nullptr);
    fputs("3\n", pFile);
    EXPECT_EQ(fclose(pFile), 0);
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "out/text.h"), "line 1\r\nline 2\r\n3\r\n");

    // Refused are an empty mode, an unknown first letter, a repeated b, b together with t, a
    // repeated + and an unknown later letter. The file exists, so it is the mode that fails, with
    // EINVAL.
    for (const char *pszMode : {"", "x", "rbb", "rbt", "r+b+", "wq"})
    {
        errno = 0;
        EXPECT_EQ(yolwin32::CrtOpen((dir / "out/text.h").c_str(), pszMode), nullptr) << pszMode;
        EXPECT_EQ(errno, EINVAL) << pszMode;
    }
    // A missing folder is not created for the file.
    EXPECT_EQ(yolwin32::CrtOpen((dir / "missing/x.h").c_str(), "w"), nullptr);
}

TEST(Win32Process, command_lines_split_at_blanks_outside_double_quotes)
{
    using V = std::vector<std::string>;
    // Quotes group and are then removed: "b c"d joins to one argument, b cd, and "" gives an empty
    // one. A backslash is an ordinary character, a run of blanks separates once, and an unclosed
    // quote reaches to the end of the line.
    const struct
    {
        const char *pszLine;
        V vArgs;
    } aCases[] = {
        {"run.bat -x", {"run.bat", "-x"}},
        {"\"C:/tools/run.bat\" -x y", {"C:/tools/run.bat", "-x", "y"}},
        {"\"C:\\My Tools\\run.bat\"  \t-x", {"C:\\My Tools\\run.bat", "-x"}},
        {"a \"b c\"d \"\" e", {"a", "b cd", "", "e"}},
        {"  ", {}},
        {"\"unclosed quote", {"unclosed quote"}},
    };
    for (const auto &c : aCases)
        EXPECT_EQ(yolwin32::SplitCommandLine(c.pszLine), c.vArgs) << c.pszLine;
}

TEST(Win32Process, waited_starts_pass_arguments_unchanged_and_report_the_exit_status)
{
    yol_test::CScratchDir dir;
    // The program lies in a subfolder, so its relative name can be found only from the folder it
    // starts in.
    ASSERT_EQ(mkdir((dir / "tools").c_str(), 0755), 0);
    WriteArgsScript(dir, "tools/record.sh");
    yolwin32::ClearProgramStarts();

    // The program as a Windows path, relative to the folder it starts in.
    setenv("EXIT_WITH", "3", 1);
    // The arguments hold a blank, a shell substitution and quotes, each of which a shell would
    // change. They must reach the program untouched.
    const yolwin32::SProgramStart s =
        yolwin32::StartProgram({"tools\\record.sh", "-x", "y z", "$(touch x)", "\"q\""}, dir.Path(), true);
    unsetenv("EXIT_WITH");
    EXPECT_TRUE(s.bStarted) << s.sError;
    EXPECT_EQ(s.nExitCode, 3);
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "args.txt"), "-x\ny z\n$(touch x)\n\"q\"\n");
    // A shell on the way would have run the substitution and created this file.
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
    ASSERT_EQ(yolwin32::ProgramStarts().size(), 1u);
    // The record keeps the name as the caller gave it, backslash included, although the program
    // was found under the translated path.
    EXPECT_EQ(yolwin32::ProgramStarts()[0].vArgv[0], "tools\\record.sh");

    const yolwin32::SProgramStart sMissing = yolwin32::StartProgram({dir / "none.sh"}, "", true);
    EXPECT_FALSE(sMissing.bStarted);
    EXPECT_NE(sMissing.sError.find("cannot run"), std::string::npos) << sMissing.sError;
    // The program itself can be found, so the folder is what makes this start fail.
    const yolwin32::SProgramStart sNoDir = yolwin32::StartProgram({"true"}, dir / "nowhere", true);
    EXPECT_FALSE(sNoDir.bStarted);
    EXPECT_NE(sNoDir.sError.find("cannot enter the folder"), std::string::npos) << sNoDir.sError;
    EXPECT_FALSE(yolwin32::StartProgram({}, "", true).bStarted);
    // Failed starts are recorded too: the script, the missing program, the missing folder and the
    // empty argument list make four.
    EXPECT_EQ(yolwin32::ProgramStarts().size(), 4u);
    yolwin32::ClearProgramStarts();
}

TEST(Win32Process, detached_starts_return_at_once_and_leave_no_child_behind)
{
    yol_test::CScratchDir dir;
    const std::string sScript = dir / "late.sh";
    // The delay keeps the program running after the start has returned, so the check for children
    // below happens while it still works.
    yol_test::WriteFileBytes(sScript,
                             "#!/bin/sh\nsleep 0.2\necho done " + yol_test::WriteWholeThenRename("late.txt") + "\n");
    chmod(sScript.c_str(), 0755);

    const yolwin32::SProgramStart s = yolwin32::StartProgram({sScript}, dir.Path(), false);
    EXPECT_TRUE(s.bStarted) << s.sError;
    // Nobody waits for a detached program, so there is no exit status and -1 stands in its place.
    EXPECT_EQ(s.nExitCode, -1);
    // No child of this process is left, running or dead: the program belongs to the system.
    errno = 0;
    // With WNOHANG a running child would give 0 and a finished one its process id; -1 with ECHILD
    // means there is no child at all.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(yol_test::WhenWritten(dir / "late.txt"), "done\n");

    // A detached start still learns that the program could not be run and reports it to the
    // caller.
    const yolwin32::SProgramStart sMissing = yolwin32::StartProgram({dir / "none.sh"}, "", false);
    EXPECT_FALSE(sMissing.bStarted);
    // The folder is named only when one was given, and a failed start ends with its error in place
    // of ", detached".
    EXPECT_EQ(yolwin32::DescribeStart(s), "program start [" + sScript + "] in " + dir.Path() + ", detached");
    EXPECT_EQ(yolwin32::DescribeStart(sMissing), "program start [" + (dir / "none.sh") + "]: cannot run " +
                                                     (dir / "none.sh") + ": No such file or directory");
    yolwin32::ClearProgramStarts();
}

TEST(Win32Crt, whole_files_are_read_up_to_a_limit)
{
    yol_test::CScratchDir dir;
    yol_test::WriteFileBytes(dir / "a.txt", "one\r\ntwo");
    std::string sText = "old", sError;
    // The file is 8 bytes long, so the limit is inclusive. The CR LF comes back as it is, unlike
    // in a text-mode read.
    ASSERT_TRUE(yolwin32::ReadWholeFile(dir.Path() + "\\a.txt", 8, sText, sError)) << sError;
    EXPECT_EQ(sText, "one\r\ntwo");
    // What is not read says why, and leaves the text alone; a pipe without a writer does not block.
    mkdir((dir / "folder").c_str(), 0755);
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    const struct
    {
        std::string sPath;
        size_t nMax;
        const char *pszError;
    } aRefused[] = {
        {dir / "a.txt", 7, "the file is too large (8 bytes; at most 7)"},
        {dir / "none.txt", 8, "cannot open the file: No such file or directory"},
        {dir / "folder", 8, "it is a folder, not a file"},
        {dir / "pipe", 8, "it is not a regular file"},
    };
    for (const auto &c : aRefused)
    {
        EXPECT_FALSE(yolwin32::ReadWholeFile(c.sPath, c.nMax, sText, sError)) << c.sPath;
        EXPECT_EQ(sError, c.pszError);
        EXPECT_EQ(sText, "one\r\ntwo");
    }
}

TEST(Win32Version, files_named_by_the_host_have_a_root_block_with_their_two_words)
{
    // Set and asked for in different case: file names are compared without regard to it.
    yolwin32::SetFileVersion("IGame.DLL", 0x00080000, 0x00010018);
    // Starts at a value other than 0 to show that the call writes the handle.
    DWORD dwHandle = 7;
    const DWORD dwSize = GetFileVersionInfoSizeA("igame.dll", &dwHandle);
    ASSERT_GT(dwSize, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(dwHandle, 0u);
    std::vector<char> vBlock(dwSize);
    // One byte short of the reported size is refused; nothing is cut to fit.
    EXPECT_FALSE(GetFileVersionInfoA("igame.dll", 0, dwSize - 1, vBlock.data()));
    ASSERT_TRUE(GetFileVersionInfoA("igame.dll", 0, dwSize, vBlock.data()));

    void *p = nullptr;
    UINT nLength = 0;
    ASSERT_TRUE(VerQueryValueA(vBlock.data(), "\\", &p, &nLength));
    ASSERT_EQ(nLength, sizeof(VS_FIXEDFILEINFO));
    const VS_FIXEDFILEINFO *pInfo = static_cast<const VS_FIXEDFILEINFO *>(p);
    EXPECT_EQ(pInfo->dwSignature, DWORD(VS_FFI_SIGNATURE));
    EXPECT_EQ(pInfo->dwFileVersionMS, 0x00080000u);
    EXPECT_EQ(pInfo->dwFileVersionLS, 0x00010018u);
    EXPECT_FALSE(VerQueryValueA(vBlock.data(), "\\StringFileInfo", &p, &nLength));
    const char acNotABlock[64] = {};
    EXPECT_FALSE(VerQueryValueA(acNotABlock, "\\", &p, &nLength));

    yolwin32::ClearFileVersion("igame.dll");
    EXPECT_EQ(GetFileVersionInfoSizeA("igame.dll", &dwHandle), 0u);
    // The length is still the one that worked before, so the refusal comes from the cleared
    // version and not from the buffer.
    EXPECT_FALSE(GetFileVersionInfoA("igame.dll", 0, dwSize, vBlock.data()));
    EXPECT_EQ(GetFileVersionInfoSizeA("other.dll", nullptr), 0u);
}

TEST(Win32Clock, scripted_tick_counts_come_first_then_the_system_clock)
{
    // The last value lies just below 2^32, where the count wraps, and must come through unchanged.
    yolwin32::ScriptTickCounts({1000, 1250, 0xFFFFFFF0u});
    EXPECT_EQ(GetTickCount(), 1000u);
    EXPECT_EQ(GetTickCount(), 1250u);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    const DWORD a = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const DWORD b = GetTickCount();
    // Unsigned subtraction gives the right span even if the count wraps in between: from
    // 0xFFFFFFF0 to 4 is 20. The bounds leave room for a coarse clock and a busy machine.
    EXPECT_GE(DWORD(b - a), 15u);
    EXPECT_LT(DWORD(b - a), 5000u);
}

TEST(Win32Clock, the_local_time_is_the_set_one_until_it_is_cleared)
{
    std::tm t = {};
    // tm_year counts from 1900 and tm_mon from 0, so this is 14 March 2009, 09:05.
    t.tm_year = 109;
    t.tm_mon = 2;
    t.tm_mday = 14;
    t.tm_hour = 9;
    t.tm_min = 5;
    yolwin32::ScriptLocalTime(&t);
    const std::tm a = yolwin32::CrtLocalTime();
    EXPECT_EQ(a.tm_year, 109);
    EXPECT_EQ(a.tm_mday, 14);
    EXPECT_EQ(a.tm_min, 5);
    // Null gives the system clock back, also for the tests that run after this one.
    yolwin32::ScriptLocalTime(nullptr);
    const time_t now = time(nullptr);
    std::tm b = {};
    localtime_r(&now, &b);
    const std::tm c = yolwin32::CrtLocalTime();
    EXPECT_EQ(c.tm_year, b.tm_year);
    EXPECT_EQ(c.tm_yday, b.tm_yday);
}

TEST(Win32Shell, shell_execution_starts_the_program_detached_with_its_parameters_split)
{
    yol_test::CScratchDir dir;
    WriteArgsScript(dir, "record.sh");
    yolwin32::ClearProgramStarts();
    yolwin32::ClearMessageBoxes();
    // Shown before the start so that the two sequence numbers can be compared below.
    MessageBoxA(nullptr, "before", "order", MB_OK);
    const HINSTANCE h =
        ShellExecuteA(nullptr, nullptr, "./record.sh", "-x \"y z\" $(touch bad)", dir.Path().c_str(), SW_SHOWNORMAL);
    // ShellExecuteA reports success with a value above 32; lower ones are error codes.
    EXPECT_GT(reinterpret_cast<intptr_t>(h), 32);
    // The parameters are split at blanks outside quotes, with no shell: "y z" stays whole, while
    // $(touch bad) falls into two plain arguments.
    EXPECT_EQ(yol_test::WhenWritten(dir / "args.txt"), "-x\ny z\n$(touch\nbad)\n");
    struct stat st;
    EXPECT_NE(stat((dir / "bad)").c_str(), &st), 0);

    ASSERT_EQ(yolwin32::ProgramStarts().size(), 1u);
    const yolwin32::SProgramStart &s = yolwin32::ProgramStarts()[0];
    EXPECT_FALSE(s.bWait);
    EXPECT_EQ(s.sDirectory, dir.Path());
    // Boxes and program starts draw on one sequence, so a harness can tell in which order they
    // happened.
    EXPECT_GT(s.nSequence, yolwin32::MessageBoxes().back().nSequence);

    // 2 is the code for a file not found. The failed start is recorded nevertheless, as the count
    // below shows.
    EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", (dir / "none.sh").c_str(), "", nullptr, 1)), 2);
    EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "print", "./record.sh", "", nullptr, 1)), 31);
    // An empty name gives the same code but adds no record.
    EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, nullptr, "", "", nullptr, 1)), 2);
    EXPECT_EQ(yolwin32::ProgramStarts().size(), 2u); // the print verb started nothing
    yolwin32::ClearProgramStarts();
    yolwin32::ClearMessageBoxes();
}

TEST(Win32Resources, strings_are_found_by_number_and_cut_to_the_buffer)
{
    // Registered by its address, so it is static and stays valid throughout.
    static const yolwin32::SResourceTable s_Table = {{{3, "IGame exporter"}}, {}, {}, {}};
    int nFake = 0;
    // The address of a local variable serves as a handle that no loaded module has.
    HINSTANCE hFake = reinterpret_cast<HINSTANCE>(&nFake);
    yolwin32::RegisterResources(hFake, &s_Table);
    char ac[8] = "x";
    // Eight bytes hold seven characters and the NUL, so "IGame exporter" is cut to "IGame e" and 7
    // is returned.
    EXPECT_EQ(LoadStringA(hFake, 3, ac, sizeof(ac)), 7);
    EXPECT_STREQ(ac, "IGame e");
    // The buffer still holds the text from the call before; a missing string must empty it and not
    // leave the old text.
    EXPECT_EQ(LoadStringA(hFake, 2, ac, sizeof(ac)), 0);
    EXPECT_STREQ(ac, "");
    // Null removes the table. This has to happen before nFake goes out of scope, as its address
    // may be used again.
    yolwin32::RegisterResources(hFake, nullptr);
    EXPECT_EQ(LoadStringA(hFake, 3, ac, sizeof(ac)), 0);
    EXPECT_EQ(LoadStringA(nullptr, 3, ac, sizeof(ac)), 0);
}
