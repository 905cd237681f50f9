// The foreground compile run with its whole log (the scripted stand-in compiler and the vertex-program compiler
// as children), and the profile reader against an independent regular-expression oracle. No X.
#include "CompileRun.h"

#include "CompilePipeline.h"
#include "CompileWorker.h"
#include "ShaderTabPage.h"

#include "ScratchFilesDetail.h"
#include "YOLTestFullDisk.h"
#include "YOLTestProcessEnded.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>

namespace
{
    // KOMPIL_SCRIPT for the stand-in while it exists.
    class CScriptEnv
    {
    public:
        CScriptEnv(const std::string &sScript, const std::string &sText)
        {
            yol_test::WriteFileBytes(sScript, sText);
            setenv("KOMPIL_SCRIPT", sScript.c_str(), 1);
        }
        // The environment belongs to the whole test process, so the variable is taken away before
        // another test can inherit it. The script file itself stays in the scratch folder.
        ~CScriptEnv() { unsetenv("KOMPIL_SCRIPT"); }
    };

    // The sources the stand-in received, in call order (its ".inputs" file).
    std::vector<std::string> Inputs(const std::string &sScript)
    {
        // A source may hold newlines itself, so each record carries its length: six characters,
        // the byte count, a newline, the source and one closing byte. For a 10-byte source at
        // position 0 the newline is at 8, the source starts at 9 and the next record at 20.
        const std::string s = yol_test::ReadFileBytes(sScript + ".inputs");
        std::vector<std::string> v;
        for (std::size_t nPos = 0; nPos < s.size();)
        {
            const std::size_t nEnd = s.find('\n', nPos);
            const std::size_t nSize = std::stoul(s.substr(nPos + 6, nEnd - nPos - 6));
            v.push_back(s.substr(nEnd + 1, nSize));
            nPos = nEnd + 1 + nSize + 1;
        }
        return v;
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with its own
    // scratch folder and no files of an earlier compile.
    class CompileRunTest : public testing::Test
    {
    protected:
        // Source and output share the scratch folder, so x.vsh is compiled to x.vsc beside it and
        // Names() sees whatever a compile leaves behind. The command comes from
        // BuildCompileCommand, so these tests cover the building of the command line together with
        // the run.
        SCompileRunRequest Request(int nType, const std::string &sSource, bool bProfile,
                                   const char *pszCompiler = KOMPIL_STANDIN)
        {
            SCompileChoices c;
            c.nType = nType;
            c.sSource = sSource.c_str();
            c.sOutDir = m_dir.Path().c_str();
            c.sCompiler = pszCompiler;
            c.bProfile = bProfile;
            SCompileRunRequest request;
            request.nType = nType;
            request.sSource = c.sSource;
            request.command = BuildCompileCommand(c);
            request.sOutDir = c.sOutDir;
            request.bProfile = bProfile;
            return request;
        }
        std::string Path(const char *pszName) const { return m_dir / pszName; }
        std::string Script() const { return m_dir / "script"; }
        // The names in the folder, sorted.
        std::vector<std::string> Names() const
        {
            // The set gives the sorted order. Tests compare the whole list, so one unexpected
            // leftover file is enough to fail them.
            const std::set<std::string> names = yol_test::FolderNames(m_dir.Path());
            return std::vector<std::string>(names.begin(), names.end());
        }

        yol_test::CScratchDir m_dir;
    };

    const char *const kEffect = "[HEADER]\nVERSION 1\n[/HEADER]\n"
                                "[VERTEXSHADER]\nNAME vsA\n[GLSL_CODE]\nvoid main()\n{\n}\n[/GLSL_CODE]\n"
                                "[/VERTEXSHADER]\n"
                                "[VERTEXSHADER]\nNAME vsB\n[GLSL_CODE]\nattribute vec4 p;\n"
                                "void main() { gl_Position = p; }\n[/GLSL_CODE]\n[/VERTEXSHADER]\n"
                                "[FRAGMENTSHADER]\nNAME fs\n[GLSL_CODE]\nvoid main()\n{\n}\n[/GLSL_CODE]\n"
                                "[/FRAGMENTSHADER]\n"
                                "[EFFECT]\nNAME e\nVERTEXSHADER vsA\nFRAGMENTSHADER fs\n[/EFFECT]\n";
}

TEST_F(CompileRunTest, SingleShaderWithProfile)
{
    const std::string sSource = Path("x.vsh");
    yol_test::WriteFileBytes(sSource, "a\nb\nc\nd\ne\n");
    CScriptEnv env(Script(), "[log]\nok\nSuccess.\n[profile]\nline: 2, count: 7\nline: 5, count: 3\n"
                             "Total consumed cycles = 10\nJXQ generated instructions = 4\n");
    const SCompileRunRequest request = Request(CShaderTabPage::eGLSLESVertex, sSource, true);
    const SCompileRunResult result = RunCompile(request);
    EXPECT_EQ("-- Compiling " + sSource + "\n-- Command Line: \"" KOMPIL_STANDIN "\" \"" + sSource + "\" \"" +
                  Path("x.vsc") + "\" -v -profile\nok\nSuccess.\n",
              result.sLog.text());
    EXPECT_TRUE(result.bShowCounts);
    EXPECT_EQ((std::vector<int>{-1, 7, -1, -1, 3}), result.vCounts);
    EXPECT_EQ(10, result.nTotalCycles);
    EXPECT_EQ(4, result.nGeneratedCycles);
    // Only effect files count their shaders; a single shader leaves this at 0.
    EXPECT_EQ(0, result.nShaderCount);
    EXPECT_EQ(std::vector<std::string>{"a\nb\nc\nd\ne\n"}, Inputs(Script()));
}

// Each case checks the complete log, so it fixes which error line appears as well as the absence
// of a second one. The cases go from a compiler that runs and fails, through missing results, to a
// program that cannot be started.
TEST_F(CompileRunTest, SingleCommandFailures)
{
    const std::string sSource = Path("x.fsh");
    yol_test::WriteFileBytes(sSource, "void main() {}\n");
    const std::string sHead = "-- Compiling " + sSource + "\n-- Command Line: ";
    {
        // Exit status 1: the compiler could not run.
        CScriptEnv env(Script(), "[log]\nbroken\n[exit]\n1\n");
        // A profile was requested, but a run that ended with status 1 must report just the failed
        // execution and not a profile error on top.
        const SCompileRunResult result = RunCompile(Request(CShaderTabPage::eGLSLFragment, sSource, true));
        EXPECT_EQ(sHead + "\"" KOMPIL_STANDIN "\" \"" + sSource + "\" \"" + Path("x.fsc") +
                      "\" -f -profile\nbroken\nError: Compiler execution failed. Please check compiler paths in "
                      "preferences",
                  result.sLog.text());
        EXPECT_FALSE(result.bShowCounts);
    }
    {
        // Success without the profile the option asked for.
        CScriptEnv env(Script(), "[profile]\nno totals\n");
        // The script has no [log] part, and the run still counts as a success. The profile exists
        // but lacks both totals, so the error names the file that could not be parsed and no
        // counts are shown.
        const SCompileRunResult result = RunCompile(Request(CShaderTabPage::eGLSLFragment, sSource, true));
        EXPECT_EQ(sHead + "\"" KOMPIL_STANDIN "\" \"" + sSource + "\" \"" + Path("x.fsc") +
                      "\" -f -profile\nSuccess.\nError: Failed to parse profile file " + Path("x.prof"),
                  result.sLog.text());
        EXPECT_FALSE(result.bShowCounts);
    }
    // The previous case left its malformed profile here. Unless it goes, the next case would read
    // that file again instead of meeting a missing one. The assertion also shows that the profile
    // had really been written.
    ASSERT_EQ(0, unlink(Path("x.prof").c_str()));
    {
        // Success, and no profile at all.
        const std::string sFake = Path("fake-kompil");
        // This compiler reports success but writes no file. It needs the execute bit set below, or
        // the case would turn into a failure to start.
        yol_test::WriteFileBytes(sFake, "#!/bin/sh\necho Success.\n");
        ASSERT_EQ(0, chmod(sFake.c_str(), 0700));
        const SCompileRunResult result =
            RunCompile(Request(CShaderTabPage::eGLSLFragment, sSource, true, sFake.c_str()));
        EXPECT_EQ(sHead + "\"" + sFake + "\" \"" + sSource + "\" \"" + Path("x.fsc") +
                      "\" -f -profile\nSuccess.\nError: Failed to parse profile file " + Path("x.prof"),
                  result.sLog.text());
    }
    const std::string sMissing = Path("no-such-compiler");
    // A program that cannot be started gives two lines: the launch error, then the same advice
    // about compiler paths that exit status 1 gives.
    SCompileRunResult result = RunCompile(Request(CShaderTabPage::eGLSLFragment, sSource, false, sMissing.c_str()));
    EXPECT_EQ(sHead + "\"" + sMissing + "\" \"" + sSource + "\" \"" + Path("x.fsc") +
                  "\" -f\nERROR: Failed to execute command line\nError: Compiler execution failed. Please check "
                  "compiler paths in preferences",
              result.sLog.text());
    SCompileRunRequest custom = Request(CShaderTabPage::eText, sSource, false);
    // The first member is the text shown in the log, the second the program and arguments that are
    // run. Here they differ, so the log reads "nothing" while the missing program is what fails to
    // start.
    custom.command = {"nothing", {sMissing}};
    // With the text type the advice speaks of the command line the user provided, not of the
    // compiler paths in the preferences.
    result = RunCompile(custom);
    EXPECT_EQ("-- Compiling " + sSource +
                  "\n-- Command Line: nothing\nERROR: Failed to execute command line\n"
                  "Error: Execution failed. Please make sure the command line provided is "
                  "correct",
              result.sLog.text());
}

TEST_F(CompileRunTest, VertexProgramThatFailsToCompileExitsWithZero)
{
    const std::string sSource = Path("bad.vp");
    yol_test::WriteFileBytes(sSource, "!!TSLvp1.0\nMOV result.position, nothing;\nEND\n");
    const std::string sHead = "-- Compiling " + sSource + "\n-- Command Line: \"";
    // The -i and -o options are joined to their quoted paths without a blank. The requests below
    // ask for a profile, yet the command has no -profile option and the log no complaint about a
    // missing profile.
    const std::string sArgs = "\" -i\"" + sSource + "\" -o\"" + Path("bad.h") + "\"\n";
    // A compiler that reports the failure in its log and exits with 0: no error line.
    const std::string sFake = Path("fake-xvu");
    yol_test::WriteFileBytes(sFake, "#!/bin/sh\nprintf 'Failed to compile.\\n'\nexit 0\n");
    ASSERT_EQ(0, chmod(sFake.c_str(), 0700));
    SCompileRunResult result = RunCompile(Request(CShaderTabPage::eVertexProgram, sSource, true, sFake.c_str()));
    EXPECT_EQ(sHead + sFake + sArgs + "Failed to compile.\n", result.sLog.text());
    EXPECT_FALSE(result.bShowCounts);

    // The project's compiler, which exits with 2 for a program with errors: its log, no error line either.
    result = RunCompile(Request(CShaderTabPage::eVertexProgram, sSource, true, XVU_COMPILER));
    // The real compiler's wording is its own, so only fixed pieces are checked: the log must begin
    // with the header and the compiler's banner, and must mention the undefined name from the
    // source. Unlike status 1, status 2 must not add the execution error.
    const std::string sLog = result.sLog.text();
    EXPECT_EQ(0u, sLog.find(sHead + XVU_COMPILER + sArgs + "\n\n*************** Compiler Log")) << sLog;
    EXPECT_NE(std::string::npos, sLog.find("nothing")) << sLog;
    EXPECT_EQ(std::string::npos, sLog.find("Error: Compiler execution")) << sLog;
}

TEST_F(CompileRunTest, CustomCommandKeepsHostileFolderWhole)
{
    // A folder named with blanks, quotes, a shell substitution and a placeholder reaches the program as it is.
    const std::string sFolder = Path("my \"dir\" $(touch x) %b%");
    ASSERT_EQ(0, mkdir(sFolder.c_str(), 0700));
    const std::string sSource = sFolder + "/s.vsh";
    yol_test::WriteFileBytes(sSource, "void main() {}\n");
    CScriptEnv env(Script(), "[log]\nSuccess.\n");
    SCompileChoices c;
    c.nType = CShaderTabPage::eText;
    c.sSource = sSource.c_str();
    c.sOutDir = m_dir.Path().c_str();
    // For this source %i% gives the hostile folder, %f% "s.vsh", %o% the scratch folder and %b%
    // "s". The quotes belong to the template and must group the first argument without being
    // confused with those in the folder name.
    c.sCustom = KOMPIL_STANDIN " \"%i%/%f%\" %o%/%b%.out -v";
    SCompileRunRequest request;
    request.sSource = c.sSource;
    request.command = BuildCompileCommand(c);
    request.sOutDir = c.sOutDir;
    const SCompileRunResult result = RunCompile(request);
    EXPECT_NE(-1, result.sLog.find("\nSuccess.\n")) << result.sLog.text();
    const std::string sCalls = yol_test::ReadFileBytes(Script() + ".calls");
    // The match runs through to "end", so the source has to arrive as one argument, followed by
    // the output and -v and nothing more. Splitting at a blank in the folder name would break the
    // sequence.
    EXPECT_NE(std::string::npos, sCalls.find("arg " + sSource + "\narg " + Path("s.out") + "\narg -v\nend\n"))
        << sCalls;
    // Had a shell run the substitution, touch would have left a file x in the current folder or in
    // the scratch folder.
    EXPECT_NE(0, access("x", F_OK));
    EXPECT_NE(0, access(Path("x").c_str(), F_OK));
}

TEST_F(CompileRunTest, EffectFileShaderByShader)
{
    const std::string sSource = Path("e.gobo");
    yol_test::WriteFileBytes(sSource, kEffect);
    CScriptEnv env(Script(), "[log]\nSuccess.\n");
    const SCompileRunResult result = RunCompile(Request(CShaderTabPage::eGOBOGLES, sSource, true));
    EXPECT_EQ("-- Compiling " + sSource + "\n- Vertex shader: vsA\nSuccess.\n\n- Vertex shader: vsB\nSuccess.\n\n" +
                  "- Fragment shader: fs\nSuccess.\n\n",
              result.sLog.text());
    // Each shader's code keeps its effect-file line numbers.
    EXPECT_EQ((std::vector<std::string>{std::string(6, '\n') + "void main()\n{\n}\n",
                                        std::string(14, '\n') + "attribute vec4 p;\nvoid main() { gl_Position = p; }\n",
                                        std::string(21, '\n') + "void main()\n{\n}\n"}),
              Inputs(Script()));
    // The temporary file is both the compiler's source and its output; it and its profile are gone.
    const std::string sCalls = yol_test::ReadFileBytes(Script() + ".calls");
    // The name has a random part, so it is taken from the call record. The last match is the
    // output argument of the last call, the fragment shader's, which is why -f is expected below.
    // Adding 4 skips "arg ".
    const std::size_t nTemp = sCalls.rfind("arg " + Path("gobotemp-"));
    ASSERT_NE(std::string::npos, nTemp) << sCalls;
    const std::string sTemp = sCalls.substr(nTemp + 4, sCalls.find('\n', nTemp) - nTemp - 4);
    EXPECT_NE(std::string::npos, sCalls.find("arg " + sTemp + "\narg " + sTemp + "\narg -f\narg -profile\nend\n"));
    EXPECT_EQ((std::vector<std::string>{"e.gobo", "script", "script.calls", "script.inputs"}), Names());
    // The invented counts: each code line costs 1 plus its operators; a shader's total stands on its tag line.
    ASSERT_TRUE(result.bShowCounts);
    // The three shaders cost 4 each: 2 + 1 + 1 for vsA, 1 + 3 for vsB and 2 + 1 + 1 for fs. Their
    // sum is the effect's total of 12.
    EXPECT_EQ(3, result.nShaderCount);
    EXPECT_EQ(12, result.nTotalCycles);
    EXPECT_EQ(8, result.nGeneratedCycles);
    // The vector ends at the last counted line, 24, not at the end of the effect file. Lines
    // between the shaders, such as 10 to 13, keep -1.
    std::vector<int> vExpected(24, -1);
    const std::pair<int, int> aLines[] = {{6, 4},  {7, 2},  {8, 1},  {9, 1},  {14, 4}, {15, 1},
                                          {16, 3}, {21, 4}, {22, 2}, {23, 1}, {24, 1}};
    for (const auto &line : aLines)
        vExpected[std::size_t(line.first - 1)] = line.second;
    EXPECT_EQ(vExpected, result.vCounts);
}

// A 0600 effect file compiled under the usual umask: each shader goes to new files of the compile's own, readable
// by the user alone, never to a name someone took first (here a link to another file, left as it stands), and
// none of them is left.
TEST_F(CompileRunTest, EffectTempFilesAreTheUsersAlone)
{
    const std::string sSource = Path("e.gobo");
    yol_test::WriteFileBytes(sSource, kEffect);
    // The source is private, so its code must not become readable by others through a temporary
    // copy.
    ASSERT_EQ(0, chmod(sSource.c_str(), 0600));
    const std::string sCompiler = Path("kompil.sh");
    // The script records mode and name of its source and of the matching .prof while the compile
    // is running, since both files are gone afterwards. The expansion ${1%.*} cuts the last
    // extension, turning a .tmp name into the .prof name beside it.
    yol_test::WriteFileBytes(sCompiler, "#!/bin/sh\nstat -c '%a %n' \"$1\" \"${1%.*}.prof\" >>'" + Path("modes") +
                                            "'\necho Success.\n");
    ASSERT_EQ(0, chmod(sCompiler.c_str(), 0755));
    yol_test::WriteFileBytes(Path("precious"), "keep");
    // The link occupies the name that the first random part would give. Opening it for writing
    // would overwrite the file it points to.
    ASSERT_EQ(0, symlink(Path("precious").c_str(), Path("gobotemp-0000000000000001.tmp").c_str()));
    // Fixed parts make the names predictable: 1 meets the link and is passed over, leaving 2, 3
    // and 4 for the three shaders.
    yol_process::scratch_detail::UseRandomParts({1, 2, 3, 4});
    // Under this mask a file created with the common mode 0666 would show up as 644, so the 600
    // expected below must come from the compile itself. The mask applies to the whole process and
    // is put back right after the run.
    const mode_t nOldMask = umask(022);
    const SCompileRunResult result = RunCompile(Request(CShaderTabPage::eGOBOGLES, sSource, false, sCompiler.c_str()));
    umask(nOldMask);
    EXPECT_EQ("-- Compiling " + sSource + "\n- Vertex shader: vsA\nSuccess.\n\n- Vertex shader: vsB\nSuccess.\n\n" +
                  "- Fragment shader: fs\nSuccess.\n\n",
              result.sLog.text());
    // Each shader gives two rows, .tmp and then .prof. The .prof row is expected although no
    // profile was requested, so that file must already exist, with mode 600, when the compiler
    // starts.
    std::string sExpected;
    for (const char *pszPart : {"2", "3", "4"})
        for (const char *pszExtension : {".tmp", ".prof"})
            sExpected += "600 " + Path("gobotemp-000000000000000") + pszPart + pszExtension + "\n";
    EXPECT_EQ(sExpected, yol_test::ReadFileBytes(Path("modes")));
    EXPECT_EQ((std::vector<std::string>{"e.gobo", "gobotemp-0000000000000001.tmp", "kompil.sh", "modes", "precious"}),
              Names());
    // Writing through the link would have replaced this content.
    EXPECT_EQ("keep", yol_test::ReadFileBytes(Path("precious")));
}

TEST_F(CompileRunTest, EffectWithFragmentSectionFirstIsCounted)
{
    const std::string sSource = Path("f.gobo");
    yol_test::WriteFileBytes(sSource, "[FRAGMENTSHADER]\nNAME fs\n[GLSL_CODE]\nvoid main()\n{\n}\n[/GLSL_CODE]\n"
                                      "[/FRAGMENTSHADER]\n"
                                      "[VERTEXSHADER]\nNAME vs\n[GLSL_CODE]\nvoid main()\n{\n}\n[/GLSL_CODE]\n"
                                      "[/VERTEXSHADER]\n"
                                      "[EFFECT]\nNAME e\nVERTEXSHADER vs\nFRAGMENTSHADER fs\n[/EFFECT]\n");
    CScriptEnv env(Script(), "[log]\nSuccess.\n");
    const SCompileRunResult result = RunCompile(Request(CShaderTabPage::eGOBOGL, sSource, true));
    EXPECT_EQ(-1, result.sLog.find("Error")) << result.sLog.text();
    EXPECT_EQ(2, result.nShaderCount);
    ASSERT_EQ(14u, result.vCounts.size());
    EXPECT_EQ(4, result.vCounts[2]); // the fragment shader's total on its tag line
    EXPECT_EQ(2, result.vCounts[3]);
    EXPECT_EQ(4, result.vCounts[10]); // the vertex shader's
    EXPECT_EQ(2, result.vCounts[11]);
}

TEST_F(CompileRunTest, EffectFailures)
{
    const std::string sSource = Path("e.gobo");
    // The section is never closed, so parsing fails before there is a shader to compile.
    yol_test::WriteFileBytes(sSource, "[VERTEXSHADER]\nNAME v\n");
    CScriptEnv env(Script(), "[log]\nSuccess.\n");
    SCompileRunResult result = RunCompile(Request(CShaderTabPage::eGOBOGL, sSource, true));
    // Only the start of the log is fixed here; the parser's own message follows it.
    EXPECT_EQ(0, result.sLog.find(("-- Compiling " + sSource + "\nError: While parsing GOBO:\n").c_str()))
        << result.sLog.text();
    EXPECT_NE(0, access((Script() + ".calls").c_str(), F_OK));
    // A code block without its end line is named with the line that opens it.
    yol_test::WriteFileBytes(sSource, "[VERTEXSHADER]\nNAME v\n[GLSL_CODE]\nvoid main() {}\n[/VERTEXSHADER]\n");
    result = RunCompile(Request(CShaderTabPage::eGOBOGL, sSource, true));
    EXPECT_EQ("-- Compiling " + sSource +
                  "\nError: While parsing GOBO:\n[GLSL_CODE] block opened on line 3 has no end line\n",
              result.sLog.text());

    // An output folder that takes no file.
    yol_test::WriteFileBytes(sSource, kEffect);
    SCompileRunRequest request = Request(CShaderTabPage::eGOBOGL, sSource, true);
    // The folder is not created, so the first temporary file cannot be opened. The log ends at
    // vsA: the run stops there instead of repeating the error for vsB and fs.
    request.sOutDir = Path("missing").c_str();
    result = RunCompile(request);
    EXPECT_EQ("-- Compiling " + sSource + "\n- Vertex shader: vsA\nError: Could not open temporary file for writing",
              result.sLog.text());
    EXPECT_FALSE(result.bShowCounts);

    // A shader whose profile is malformed is reported; the others are still counted.
    yol_test::WriteFileBytes(Script(), "[log]\nSuccess.\n[profile]\nline: 1, count: 1\n");
    result = RunCompile(Request(CShaderTabPage::eGOBOGL, sSource, true));
    EXPECT_EQ("-- Compiling " + sSource +
                  "\n- Vertex shader: vsA\nSuccess.\nError: Failed to parse profile file\n"
                  "- Vertex shader: vsB\nSuccess.\nError: Failed to parse profile file\n"
                  "- Fragment shader: fs\nSuccess.\nError: Failed to parse profile file\n",
              result.sLog.text());
    EXPECT_FALSE(result.bShowCounts);
}

// ---- Profile reading -------------------------------------------------------------------------------------------

namespace
{
    // The reading as the expressions define it, for texts whose numbers fit.
    bool OracleProfile(const std::string &sText, int nMaxLine, std::vector<int> &vCounts, int &nTotal, int &nGen)
    {
        vCounts.clear();
        const std::regex line("line: (\\d+), count: (\\d+)");
        for (auto it = std::sregex_iterator(sText.begin(), sText.end(), line); it != std::sregex_iterator(); ++it)
        {
            const long long nLine = std::stoll((*it)[1]), nCount = std::stoll((*it)[2]);
            if (nLine > nMaxLine || nLine <= long(vCounts.size()))
                return false;
            vCounts.resize(std::size_t(nLine - 1), -1);
            vCounts.push_back(int(nCount));
        }
        std::smatch m;
        // The search finds the first match anywhere in the text, so the totals may stand before,
        // between or after the line entries. Both are required.
        if (!std::regex_search(sText, m, std::regex("Total consumed cycles = (\\d+)")))
            return false;
        nTotal = std::stoi(m[1]);
        if (!std::regex_search(sText, m, std::regex("JXQ generated instructions = (\\d+)")))
            return false;
        nGen = std::stoi(m[1]);
        return true;
    }
}

TEST_F(CompileRunTest, ProfileCases)
{
    const std::string sTotals = "Total consumed cycles = 12\nJXQ generated instructions = 3\n";
    const struct
    {
        std::string sText;
        bool bOk;
        std::vector<int> vCounts;
    } aCases[] = {
        {"line: 2, count: 20\nline: 5, count: 50\n" + sTotals, true, {-1, 20, -1, -1, 50}},
        {sTotals, true, {}},
        {"line: line: 5, count: 3\n" + sTotals, true, {-1, -1, -1, -1, 3}},
        {"line: 2, count: 1\nline: 2, count: 1\n" + sTotals, false, {}},
        {"line: 3, count: 1\nline: 2, count: 1\n" + sTotals, false, {}},
        {"line: 0, count: 1\n" + sTotals, false, {}},
        {"line: 2, count: 1\nJXQ generated instructions = 3\n", false, {}},
        {"line: 2, count: 1\nTotal consumed cycles = 12\n", false, {}},
        {"line: 99999999999, count: 1\n" + sTotals, false, {}},
        {"line: 1, count: 2147483648\n" + sTotals, false, {}},
        {"line: 101, count: 1\n" + sTotals, false, {}},
        {"line: 1, count: 2147483647\n" + sTotals, true, {2147483647}},
    };
    for (const auto &test : aCases)
    {
        yol_test::WriteFileBytes(Path("p.prof"), test.sText);
        std::vector<int> vCounts;
        int nTotal = 0, nGen = 0;
        EXPECT_EQ(test.bOk, ReadKompilProfile(Path("p.prof").c_str(), 100, vCounts, nTotal, nGen)) << test.sText;
        // After a refusal the outputs are not compared, so the test promises nothing about their
        // content.
        if (test.bOk)
        {
            EXPECT_EQ(test.vCounts, vCounts) << test.sText;
            // The accepted cases share sTotals, hence the constant 12.
            EXPECT_EQ(12, nTotal);
        }
    }
    std::vector<int> vCounts;
    int nTotal = 0, nGen = 0;
    EXPECT_FALSE(ReadKompilProfile(Path("missing.prof").c_str(), 100, vCounts, nTotal, nGen));
}

TEST_F(CompileRunTest, ProfileAgreesWithRegularExpressions)
{
    // Texts built from near misses of the three patterns, in random order.
    const char *const aPieces[] = {"line: ",
                                   "line: 3",
                                   ", count: ",
                                   "count: 4",
                                   "line: 7, count: 2\n",
                                   "line: 12, count: 9\n",
                                   "lin: 4, count: 1\n",
                                   "line:  5, count: 1\n",
                                   "Total consumed cycles = 40\n",
                                   "Total consumed cycles= 1\n",
                                   "JXQ generated instructions = 6\n",
                                   "JXQ generated instructions = \n",
                                   "x",
                                   "\n",
                                   "1",
                                   "line: 30, count: 5",
                                   "line: 15, count: 0\n"};
    // The fixed seed yields the same texts on each run, so a disagreement can be reproduced.
    std::mt19937 random(47);
    for (int nText = 0; nText < 150; ++nText)
    {
        std::string sText;
        // Between 0 and 11 pieces are joined, so the empty text is possible too. Pieces can also
        // combine into a match: "line: 3", ", count: " and "1" together make a valid entry.
        const int nPieces = int(random() % 12);
        for (int i = 0; i < nPieces; ++i)
            sText += aPieces[random() % (sizeof(aPieces) / sizeof(aPieces[0]))];
        yol_test::WriteFileBytes(Path("r.prof"), sText);
        std::vector<int> vCounts, vOracle;
        int nTotal = -1, nGen = -1, nOracleTotal = -1, nOracleGen = -1;
        const bool bOk = ReadKompilProfile(Path("r.prof").c_str(), 20, vCounts, nTotal, nGen);
        // Reader and oracle must first agree on whether the text is valid. The assertion stops at
        // the first text where they differ and prints it.
        ASSERT_EQ(OracleProfile(sText, 20, vOracle, nOracleTotal, nOracleGen), bOk) << sText;
        if (bOk)
        {
            EXPECT_EQ(vOracle, vCounts) << sText;
            EXPECT_EQ(nOracleTotal, nTotal) << sText;
            EXPECT_EQ(nOracleGen, nGen) << sText;
        }
    }
}

namespace
{
    // A compiler that never ends: it starts a helper that sleeps, notes the helper's process id and waits.
    std::string HangingCompiler(const std::string &sPath, const std::string &sPids)
    {
        // The helper is started in the background and its id written only then, so a reader who
        // sees the id knows the helper was started. Appending gives one id for each start of the
        // compiler, which lets a test count the starts. The final wait keeps the compiler itself
        // alive.
        yol_test::WriteFileBytes(sPath, "#!/bin/sh\nsleep 1000 &\necho $! >>'" + sPids + "'\nwait\n");
        chmod(sPath.c_str(), 0755);
        return sPath;
    }

    // The helper ids written so far; waits up to ten seconds for the first.
    std::vector<pid_t> HelperPids(const std::string &sPids)
    {
        // A thousand pauses of 10 ms make the ten seconds. If no id appears in that time the
        // result is empty, and the caller's check on the size fails.
        for (int i = 0; i < 1000 && yol_test::ReadFileBytes(sPids).empty(); ++i)
            usleep(10000);
        std::vector<pid_t> v;
        std::istringstream in(yol_test::ReadFileBytes(sPids));
        for (long n; in >> n;)
            v.push_back(pid_t(n));
        return v;
    }
}

// The worker runs the compile off the calling thread, says when it has ended and hands over the whole result.
TEST_F(CompileRunTest, WorkerSignalsItsEndAndHandsOverTheResult)
{
    const std::string sSource = Path("x.vsh");
    yol_test::WriteFileBytes(sSource, "void main() {}\n");
    CScriptEnv env(Script(), "[log]\nok\nSuccess.\n[profile]\nline: 1, count: 5\n"
                             "Total consumed cycles = 5\nJXQ generated instructions = 2\n");
    CCompileWorker worker;
    worker.Start(Request(CShaderTabPage::eGLSLESVertex, sSource, true));
    // The descriptor is valid once the worker has been started and is -1 again after Finish, as
    // the last check shows. It has to be polled between the two.
    ASSERT_GE(worker.DoneFd(), 0);
    pollfd done = {worker.DoneFd(), POLLIN, 0};
    // A result of 1 means that the descriptor became readable. The limit of 60 seconds turns a
    // worker that never signals into a failed test instead of an endless wait.
    ASSERT_EQ(1, poll(&done, 1, 60000));
    const SCompileRunResult result = worker.Finish();
    EXPECT_FALSE(result.bCancelled);
    EXPECT_EQ("-- Compiling " + sSource + "\n-- Command Line: \"" KOMPIL_STANDIN "\" \"" + sSource + "\" \"" +
                  Path("x.vsc") + "\" -v -profile\nok\nSuccess.\n",
              result.sLog.text());
    EXPECT_TRUE(result.bShowCounts);
    EXPECT_EQ(std::vector<int>{5}, result.vCounts);
    EXPECT_EQ(5, result.nTotalCycles);
    EXPECT_EQ(2, result.nGeneratedCycles);
    // One recorded source shows that the compiler ran exactly once.
    EXPECT_EQ(std::vector<std::string>{"void main() {}\n"}, Inputs(Script()));
    EXPECT_EQ(-1, worker.DoneFd());
}

// Cancel while the compiler runs: the compiler and the helper it started end, nothing further is compiled, the
// effect file's temporary file goes, and the log says so.
TEST_F(CompileRunTest, CancelEndsTheCompilerAndWhatItStarted)
{
    const std::string sPids = Path("pids");
    const std::string sCompiler = HangingCompiler(Path("hang.sh"), sPids);
    const std::string sEffect = Path("e.gobo");
    yol_test::WriteFileBytes(sEffect, kEffect);
    const std::string sShader = Path("x.vsh");
    yol_test::WriteFileBytes(sShader, "void main() {}\n");
    // The single shader and the effect file are both cancelled: the second also has a temporary
    // file to remove and further shaders that must not be started.
    const struct
    {
        int nType;
        std::string sSource;
        const char *pszBeforeCancel; // the log's text between the command line (or file header) and the cancel
    } cases[] = {
        {CShaderTabPage::eGLSLESVertex, sShader, ""},
        {CShaderTabPage::eGOBOGLES, sEffect, "- Vertex shader: vsA\n"},
    };
    for (const auto &c : cases)
    {
        // Ids left from the previous case would let HelperPids return at once, before this
        // compiler has started its helper.
        std::remove(sPids.c_str());
        SCompileRunRequest request = Request(c.nType, c.sSource, true, sCompiler.c_str());
        CCompileWorker worker;
        worker.Start(request);
        // Waiting for the helper's id makes sure that Cancel meets a compiler already running, not
        // a compile that has yet to start.
        const std::vector<pid_t> vHelpers = HelperPids(sPids);
        ASSERT_EQ(1u, vHelpers.size()) << c.sSource;
        worker.Cancel();
        const SCompileRunResult result = worker.Finish();
        EXPECT_TRUE(result.bCancelled);
        EXPECT_FALSE(result.bShowCounts);
        const std::string sLog = result.sLog.text();
        EXPECT_EQ(0u, sLog.find("-- Compiling " + c.sSource + "\n")) << sLog;
        // The end of the log is cut off by the combined length of both texts and compared whole.
        // For the effect file the cancel message must directly follow the vsA heading, with no
        // output or profile error between them. For the single shader only the message is
        // compared.
        EXPECT_EQ(std::string(c.pszBeforeCancel) + kCompileCancelled,
                  sLog.substr(sLog.size() - std::strlen(kCompileCancelled) - std::strlen(c.pszBeforeCancel)))
            << sLog;
        // The helper is a child of the compiler, not of the test, so ending the compiler process
        // alone would leave it sleeping.
        EXPECT_TRUE(yol_test::ProcessEnded(vHelpers[0])) << "the compiler's helper was killed with it";
        // The file is read again after the end of the run. Had vsB been started, its compiler
        // would have appended a second id.
        EXPECT_EQ(vHelpers, HelperPids(sPids)) << "no further shader was compiled";
        // The cancel came while vsA was being compiled from its temporary file, so that file must
        // be removed on this path too.
        for (const std::string &sName : Names())
            EXPECT_NE(0u, sName.find("gobotemp")) << sName;
    }
}
