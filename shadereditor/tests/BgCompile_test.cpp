// The background compile pipeline against the scripted stand-in compiler: command lines, argument splitting,
// profiles, failure states, effect files, and the real worker in document tabs (cancel, hand-over, wake-up).
#include "CompilePipeline.h"
#include "PathUtils.h"
#include "PathUtilsDetail.h"
#include "ShaderEditor.h"

#include "FOXTestApp.h"
#include "FOXTestLoop.h"
#include "FOXTestSuitePrograms.h"
#include "FOXTestX11.h"
#include "ShaderCorpus.h"
#include "YOLTestProcessEnded.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>

namespace
{
    // KOMPIL_SCRIPT for the scope: the stand-in follows the script file instead of compiling.
    class CScript
    {
    public:
        CScript(const yol_test::CScratchDir &dir, const std::string &sText) : m_sPath(dir / "script.txt")
        {
            yol_test::WriteFileBytes(m_sPath, sText);
            setenv("KOMPIL_SCRIPT", m_sPath.c_str(), 1);
        }
        ~CScript() { unsetenv("KOMPIL_SCRIPT"); }
        CScript(const CScript &) = delete;
        CScript &operator=(const CScript &) = delete;
        // The recorded calls: "cwd ...", "arg ..." lines, "end".
        std::string Calls() const { return yol_test::ReadFileBytes(m_sPath + ".calls"); }

    private:
        std::string m_sPath;
    };

    SCompile Profile(const yol_test::CScratchDir &dir, const std::string &sText, int nMaxLine = kMaxProfileLine)
    {
        const std::string sPath = dir / "p.prof";
        yol_test::WriteFileBytes(sPath, sText);
        SCompile r;
        ParseKompilProfile(sPath.c_str(), r, nMaxLine);
        return r;
    }

    const char *const kTotals = "Total consumed cycles = 12\nJXQ generated instructions = 3\n";
    const char *const kMalformed = "ERROR: Malformed profile file\n";

    // Files of the folder whose names start with "yolkompil".
    std::vector<std::string> TempFiles(const std::string &sFolder)
    {
        std::vector<std::string> v;
        for (const auto &entry : std::filesystem::directory_iterator(sFolder))
            if (entry.path().filename().string().rfind("yolkompil", 0) == 0)
                v.push_back(entry.path().filename().string());
        return v;
    }

    // One process as /proc/<id>/stat gives it: its state letter, parent and process group.
    struct SProcess
    {
        int nId = 0;
        char cState = 0;
        int nParent = 0, nGroup = 0;
    };

    // Every process /proc lists, in the order it lists them.
    std::vector<SProcess> Processes()
    {
        std::vector<SProcess> v;
        DIR *pDir = opendir("/proc");
        while (dirent *pEntry = pDir ? readdir(pDir) : nullptr)
        {
            std::ifstream stat(std::string("/proc/") + pEntry->d_name + "/stat");
            std::string sLine;
            if (!std::getline(stat, sLine) || sLine.rfind(')') == std::string::npos)
                continue;
            SProcess p;
            p.nId = std::atoi(pEntry->d_name);
            if (std::sscanf(sLine.c_str() + sLine.rfind(')') + 1, " %c %d %d", &p.cState, &p.nParent, &p.nGroup) == 3)
                v.push_back(p);
        }
        if (pDir)
            closedir(pDir);
        return v;
    }

    // The ids of this process's children, running or ended and not reaped (the test program's X server is one).
    std::vector<int> Children()
    {
        std::vector<int> v;
        for (const SProcess &p : Processes())
            if (p.nParent == getpid())
                v.push_back(p.nId);
        std::sort(v.begin(), v.end());
        return v;
    }

    double Since(std::chrono::steady_clock::time_point t0)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
}

TEST(BgCompilePipeline, CommandLineForEachFlag)
{
    const struct
    {
        int nFlags;
        const char *pszOptions;
    } aCases[] = {
        {SCompile::VERTEX, " -v"},
        {SCompile::FRAGMENT, " -f"},
        {SCompile::NOWARN, " -v -nowarn"},
        {SCompile::PROFILE, " -v -profile"},
        {SCompile::FRAGMENT | SCompile::NOWARN | SCompile::PROFILE | SCompile::DEL_OUTFILES, " -f -nowarn -profile"}};
    for (const auto &c : aCases)
        EXPECT_STREQ((FXString("\"/opt/k/kompil\" \"./yolkompil.tmp\" \"./yolkompil.tmp.out\"") + c.pszOptions).text(),
                     KompilCmdLine("/opt/k/kompil", "./yolkompil.tmp", "./yolkompil.tmp.out", c.nFlags).text());
    // A relative compiler is taken against the folder of the running program: from .../a/b/c/program,
    // "../../YOLKompil/kompil" is .../a/YOLKompil/kompil.
    const FXString sProgramDir = FXPath::directory(GetExePath());
    EXPECT_STREQ((FXPath::directory(FXPath::directory(sProgramDir)) + "/YOLKompil/kompil").text(),
                 KompilArgs("../../YOLKompil/kompil", "s", "o", 0)[0].c_str());
    EXPECT_STREQ((sProgramDir + "/kompil").text(), KompilArgs("kompil", "s", "o", 0)[0].c_str());
    EXPECT_STREQ("/opt/k/kompil", KompilArgs("/opt/k/kompil", "s", "o", 0)[0].c_str());
}

TEST(BgCompilePipeline, CommandLineSplitting)
{
    using V = std::vector<std::string>;
    EXPECT_EQ((V{"/a b/kompil", "x.tmp", "", "-v"}), SplitCmdLine("\"/a b/kompil\" x.tmp  -v"));
    EXPECT_EQ((V{"ab c", "d"}), SplitCmdLine("a\"b c\" d"));
    EXPECT_EQ((V{""}), SplitCmdLine(""));

    // A quoted compiler path with blanks runs as one argument; the stand-in records what it got.
    yol_test::CScratchDir dir;
    CScript script(dir, "[log]\nSuccess.\n");
    std::filesystem::create_directory(dir / "my tools");
    std::filesystem::create_symlink(KOMPIL_STANDIN, dir / "my tools/kompil");
    yol_test::WriteFileBytes(dir / "src", "void main() {}\n");
    FXString sLog = "before\n";
    const FXString sCommand = KompilCmdLine((dir / "my tools/kompil").c_str(), (dir / "src").c_str(),
                                            (dir / "src.out").c_str(), SCompile::FRAGMENT);
    EXPECT_EQ(SCompile::SUCCESS, RunCmdLine(sCommand, sLog, nullptr));
    EXPECT_STREQ("before\nSuccess.\n", sLog.text());
    EXPECT_NE(std::string::npos, script.Calls().find("arg " + dir / "src.out" + "\narg -f\nend\n"));
}

TEST(BgCompilePipeline, ProfileTable)
{
    yol_test::CScratchDir dir;
    const SCompile gaps = Profile(dir, std::string("line: 2, count: 7\nline: 5, count: 9\n") + kTotals);
    EXPECT_EQ((std::vector<int>{-1, 7, -1, -1, 9}), gaps.counts);
    EXPECT_EQ(12, gaps.totalCycles);
    EXPECT_EQ(3, gaps.generatedCycles);
    EXPECT_EQ(SCompile::SUCCESS, gaps.state);

    const struct
    {
        const char *pszName, *pszProfile;
    } aMalformed[] = {
        {"4 after 6", "line: 6, count: 1\nline: 4, count: 1\n"},
        {"3 twice", "line: 3, count: 1\nline: 3, count: 2\n"},
        {"line 0", "line: 0, count: 1\n"},
        {"line beyond the source", "line: 2000000000, count: 1\n"},
        {"count beyond 32 bits", "line: 1, count: 99999999999\n"},
        {"no generated-code total", "line: 1, count: 5\nTotal consumed cycles = 12\n"},
        {"total beyond 32 bits", "Total consumed cycles = 4294967296\nJXQ generated instructions = 3\n"},
    };
    for (const auto &c : aMalformed)
    {
        const bool bTotalsGiven = std::string(c.pszProfile).find("Total") == std::string::npos;
        const SCompile r = Profile(dir, std::string(c.pszProfile) + (bTotalsGiven ? kTotals : ""), 100);
        EXPECT_STREQ(kMalformed, r.log.text()) << c.pszName;
        EXPECT_EQ(SCompile::COMPILE_FAILED, r.state) << c.pszName;
        EXPECT_EQ(0, r.totalCycles) << c.pszName;
        EXPECT_TRUE(r.counts.empty()) << c.pszName;
    }

    SCompile missing;
    ParseKompilProfile((dir / "none.prof").c_str(), missing);
    EXPECT_STREQ("ERROR: Failed to read profile file\n", missing.log.text());
    EXPECT_EQ(SCompile::COMPILE_FAILED, missing.state);
}

TEST(BgCompilePipeline, FailureStates)
{
    yol_test::CScratchDir dir;
    yol_test::WriteFileBytes(dir / "s.tmp", "void main() {}\n");
    const FXString sSource = (dir / "s.tmp").c_str(), sOutput = (dir / "s.tmp.out").c_str();
    const int nFlags = SCompile::PROFILE | SCompile::DEL_OUTFILES;

    // No "Success." although the exit status is 0: compile failed, the profile written anyway is not read.
    {
        CScript script(dir, std::string("[log]\n0:1: some error\n[profile]\nline: 1, count: 4\n") + kTotals);
        SCompile r;
        CompileGlsl(KOMPIL_STANDIN, sSource, sOutput, nFlags, r, nullptr);
        EXPECT_EQ(SCompile::COMPILE_FAILED, r.state);
        EXPECT_STREQ("0:1: some error\n", r.log.text());
        EXPECT_TRUE(r.counts.empty());
        EXPECT_FALSE(std::filesystem::exists(dir / "s.tmp.out")) << "output removed";
        EXPECT_FALSE(std::filesystem::exists(dir / "s.tmp.prof")) << "profile removed";
    }
    // Exit status 1: the compiler could not run.
    {
        CScript script(dir, "[log]\nno licence\n[exit]\n1\n");
        SCompile r;
        CompileGlsl(KOMPIL_STANDIN, sSource, sOutput, nFlags, r, nullptr);
        EXPECT_EQ(SCompile::CRITICAL_ERROR, r.state);
        EXPECT_STREQ("no licence\nPlease check compiler paths in Preferences\n", r.log.text());
    }
    // A compiler that does not exist.
    SCompile missing;
    CompileGlsl((dir / "no-such-compiler").c_str(), sSource, sOutput, nFlags, missing, nullptr);
    EXPECT_EQ(SCompile::CRITICAL_ERROR, missing.state);
    EXPECT_STREQ("ERROR: Failed to execute command line\nPlease check compiler paths in Preferences\n",
                 missing.log.text());

    // Starting from an argument vector, a compiler whose path holds a double quote runs.
    CScript script(dir, std::string("[log]\nSuccess.\n[profile]\nline: 1, count: 4\n") + kTotals);
    std::filesystem::create_symlink(KOMPIL_STANDIN, dir / "kom\"pil");
    SCompile quoted;
    CompileGlsl((dir / "kom\"pil").c_str(), sSource, sOutput, nFlags, quoted, nullptr);
    EXPECT_EQ(SCompile::SUCCESS, quoted.state) << quoted.log.text();
    EXPECT_EQ((std::vector<int>{4}), quoted.counts);

    // A profile line beyond the compiled source's lines.
    {
        CScript beyond(dir, std::string("[log]\nSuccess.\n[profile]\nline: 3, count: 4\n") + kTotals);
        SCompile r;
        CompileGlsl(KOMPIL_STANDIN, sSource, sOutput, nFlags, r, nullptr);
        EXPECT_EQ(SCompile::COMPILE_FAILED, r.state);
        EXPECT_STREQ((FXString("Success.\n") + kMalformed).text(), r.log.text());
    }

    // A source file that cannot be written: a link in its place is refused.
    std::filesystem::create_symlink(dir / "elsewhere", dir / "link.tmp");
    EXPECT_FALSE(WriteSrcFile((dir / "link.tmp").c_str(), 0, "x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
}

// Two vertex shaders, a fragment shader and a shader from a FILE; the invented profile gives each code line 1
// cycle plus 1 per operator character and "(".
TEST(BgCompilePipeline, EffectFileCountsAtItsOwnLines)
{
    yol_test::CScratchDir dir;
    CScript script(dir, "[log]\nSuccess.\n");
    yol_test::WriteFileBytes(dir / "file.vert", "a;\nb;\n");
    // Code on lines 4 (2 cycles), 6 (3), 12 (1) and 22 (3); the code tags on lines 3, 11 and 21.
    std::string sEffect = R"([VERTEXSHADER]
	NAME	V1
	[GLSL_CODE]
		x = 1;

		y = f(2);
	[/GLSL_CODE]
[/VERTEXSHADER]
[VERTEXSHADER]
	NAME	V2
	[GLSL_CODE]
		z;
	[/GLSL_CODE]
[/VERTEXSHADER]
[VERTEXSHADER]
	NAME	V3
	FILE	@FILE@
[/VERTEXSHADER]
[FRAGMENTSHADER]
	NAME	F1
	[GLSL_CODE]
		c = a * b;
	[/GLSL_CODE]
[/FRAGMENTSHADER]
[EFFECT]
	NAME	E
	VERTEXSHADER	V1
	FRAGMENTSHADER	F1
[/EFFECT]
)";
    sEffect.replace(sEffect.find("@FILE@"), 6, dir / "file.vert");
    SCompile r;
    CompileGobo(KOMPIL_STANDIN, sEffect.c_str(), dir.Path().c_str(), SCompile::PROFILE | SCompile::DEL_OUTFILES, r,
                nullptr);
    EXPECT_EQ(SCompile::SUCCESS, r.state) << r.log.text();
    EXPECT_EQ(4, r.shaderCount);
    EXPECT_EQ(5 + 1 + 2 + 3, r.totalCycles);
    EXPECT_EQ(2 + 1 + 2 + 1, r.generatedCycles);
    std::vector<int> vExpected(22, -1);
    vExpected[3 - 1] = 5; // V1's code tag: its total
    vExpected[4 - 1] = 2;
    vExpected[6 - 1] = 3;
    vExpected[11 - 1] = 1; // V2
    vExpected[12 - 1] = 1;
    vExpected[21 - 1] = 3; // F1
    vExpected[22 - 1] = 3;
    EXPECT_EQ(vExpected, r.counts);
    EXPECT_STREQ("- Vertex shader: V1\nSuccess.\n- Vertex shader: V2\nSuccess.\n- Vertex shader: V3\nSuccess.\n"
                 "- Fragment shader: F1\nSuccess.\n",
                 r.log.text());
    EXPECT_EQ((std::vector<std::string>{}), TempFiles(dir.Path()));

    SCompile bad;
    CompileGobo(KOMPIL_STANDIN, "[VERTEXSHADER]\n\tNAME\tV\n", dir.Path().c_str(), SCompile::PROFILE, bad, nullptr);
    EXPECT_EQ(SCompile::COMPILE_FAILED, bad.state);
    EXPECT_EQ(0, bad.log.find("Error while parsing GOBO: ")) << bad.log.text();
    CompileGobo(KOMPIL_STANDIN, "[VERTEXSHADER]\n\tNAME\tV\n\t[GLSL_CODE]\n\t\tx;\n[/VERTEXSHADER]\n",
                dir.Path().c_str(), SCompile::PROFILE, bad, nullptr);
    EXPECT_STREQ("Error while parsing GOBO: [GLSL_CODE] block opened on line 3 has no end line\n\n", bad.log.text());
}

// ---- The worker in document tabs -----------------------------------------------------------------------------

namespace
{
    class CLogReceiver : public FXObject
    {
    public:
        long onDefault(FXObject *, FXSelector sel, void *ptr) override
        {
            if (FXSELTYPE(sel) == SEL_COMMAND && FXSELID(sel) == FXWindow::ID_SETSTRINGVALUE)
                vLogs.push_back(static_cast<FXString *>(ptr)->text());
            return 1;
        }
        std::vector<std::string> vLogs;
    };

    class BgCompileTab : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            if (IsSkipped())
                return;
            m_pWindow = new FXMainWindow(m_pApp, "Editor", nullptr, nullptr, DECOR_ALL, 0, 0, 800, 500);
            m_pEditor = new CShaderEditor(m_pWindow, nullptr, 0, LAYOUT_FILL);
            m_pEditor->SetOutputLogReceiver(&m_receiver);
            m_pEditor->SetEsCompilerPath(KOMPIL_STANDIN);
            m_pEditor->SetTempDir(m_temp.Path().c_str());
            m_pWindow->create();
            m_pWindow->show();
            fox_test::Settle(m_pApp);
        }
        void TearDown() override
        {
            delete m_pWindow;
            // The editor's own settings file: the next test starts from the defaults again.
            std::filesystem::remove(fox_test::TestHome() + "/.foxrc/Tessaline Technologies/YOLShaderEditor");
        }

        CShaderTabPage *Tab(CShaderTabPage::eTypes eType, const char *pszText)
        {
            CShaderTabPage *pTab = m_pEditor->AddNew(eType);
            pTab->GetTextBox()->setText(FXString(pszText));
            return pTab;
        }

        // Runs the event loop until bDone or nMs pass: no X event is made meanwhile, so whatever arrives earlier
        // came through the wake-up pipe. kLongMs bounds a wait only to end a test that would hang: a result that
        // works arrives long before, on any machine.
        bool RunUntil(const std::function<bool()> &fnDone, int nMs) { return fox_test::RunUntil(m_pApp, fnDone, nMs); }
        static constexpr int kLongMs = 60000;

        yol_test::CScratchDir m_temp;
        CLogReceiver m_receiver;
        FXMainWindow *m_pWindow = nullptr;
        CShaderEditor *m_pEditor = nullptr;
    };
}

TEST_F(BgCompileTab, MissingCompilerDeliversOnceAndSwitchesOff)
{
    // No GLSL ES compiler anywhere: the log ends saying that none comes with the suite.
    fox_test::CSuiteProgramPlaces nowhere;
    m_pEditor->SetEsCompilerPath((m_temp / "no-such-compiler").c_str());
    CShaderTabPage *pTab = Tab(CShaderTabPage::eGLSLESFragment, "void main() {}\n");
    pTab->EnableBgCompile(true);
    ASSERT_TRUE(RunUntil([&] { return !pTab->IsBgCompileOn(); }, kLongMs));
    fox_test::Settle(m_pApp);
    ASSERT_EQ(1u, m_receiver.vLogs.size());
    EXPECT_EQ("ERROR: Failed to execute command line\nPlease check compiler paths in Preferences\nNo GLSL ES offline "
              "compiler at " +
                  m_temp / "no-such-compiler" +
                  ": none comes with the suite; set \"GLSL ES Compiler\" in Preferences, Compiler Settings.\n",
              m_receiver.vLogs[0]);
    EXPECT_FALSE(pTab->AreCountsShown());
}

// A temporary folder that cannot take the source file: the log says which file and why, and the compile goes off.
TEST_F(BgCompileTab, AnUnwritableTemporaryFileIsNamedInTheLog)
{
    const std::string sFolder = m_temp / "missing";
    m_pEditor->SetTempDir(sFolder.c_str());
    const char *const pszEffect =
        "[VERTEXSHADER]\n\tNAME\tv\n\t[GLSL_CODE]\n\t\tx;\n\t[/GLSL_CODE]\n[/VERTEXSHADER]\n"
        "[FRAGMENTSHADER]\n\tNAME\tf\n\t[GLSL_CODE]\n\t\ty;\n\t[/GLSL_CODE]\n[/FRAGMENTSHADER]\n"
        "[EFFECT]\n\tNAME\te\n\tVERTEXSHADER\tv\n\tFRAGMENTSHADER\tf\n[/EFFECT]\n";
    for (const auto eType : {CShaderTabPage::eGLSLESFragment, CShaderTabPage::eGOBOGLES})
    {
        m_receiver.vLogs.clear();
        CShaderTabPage *pTab = Tab(eType, pszEffect);
        pTab->EnableBgCompile(true);
        ASSERT_TRUE(RunUntil([&] { return !pTab->IsBgCompileOn(); }, kLongMs)) << eType;
        ASSERT_EQ(1u, m_receiver.vLogs.size()) << eType;
        EXPECT_NE(std::string::npos,
                  m_receiver.vLogs[0].find("ERROR: Could not write temp file " + sFolder +
                                           "/yolkompil-*.tmp (No such file or directory). Please check temp dir in "
                                           "Preferences.\n"))
            << m_receiver.vLogs[0];
    }
}

// What the compiler gets to work on, under the usual umask: its source, output and profile are new files of this
// compile's own, under names made at random, readable by the user alone; none is left afterwards. The same for
// each shader of an effect file.
TEST_F(BgCompileTab, TheCompilersFilesAreTheUsersAlone)
{
    const std::string sModes = m_temp / "modes";
    const std::string sCompiler = m_temp / "kompil.sh";
    yol_test::WriteFileBytes(sCompiler, "#!/bin/sh\nstat -c '%a %n' \"$1\" \"$2\" \"${2%.*}.prof\" >>'" + sModes +
                                            "'\nprintf 'Total consumed cycles = 1\\nJXQ generated instructions = "
                                            "1\\n' >\"${2%.*}.prof\"\necho Success.\n");
    ASSERT_EQ(0, chmod(sCompiler.c_str(), 0755));
    m_pEditor->SetEsCompilerPath(sCompiler.c_str());
    const mode_t nOldMask = umask(022);
    const char *const pszEffect =
        "[VERTEXSHADER]\n\tNAME\tv\n\t[GLSL_CODE]\n\t\tx;\n\t[/GLSL_CODE]\n[/VERTEXSHADER]\n"
        "[FRAGMENTSHADER]\n\tNAME\tf\n\t[GLSL_CODE]\n\t\ty;\n\t[/GLSL_CODE]\n[/FRAGMENTSHADER]\n"
        "[EFFECT]\n\tNAME\te\n\tVERTEXSHADER\tv\n\tFRAGMENTSHADER\tf\n[/EFFECT]\n";
    for (const auto &c :
         {std::make_pair(CShaderTabPage::eGLSLESFragment, 1), std::make_pair(CShaderTabPage::eGOBOGLES, 2)})
    {
        SCOPED_TRACE(c.first);
        std::remove(sModes.c_str());
        m_receiver.vLogs.clear();
        CShaderTabPage *pTab = Tab(c.first, pszEffect);
        pTab->EnableBgCompile(true);
        ASSERT_TRUE(RunUntil([&] { return !m_receiver.vLogs.empty(); }, kLongMs));
        EXPECT_NE(std::string::npos, m_receiver.vLogs[0].find("Success.")) << m_receiver.vLogs[0];
        pTab->EnableBgCompile(false);
        // One line per file: "600 <folder>/yolkompil-<16 digits>.tmp", then ".tmp.out" and ".tmp.prof".
        std::istringstream lines(yol_test::ReadFileBytes(sModes));
        std::set<std::string> names;
        int nLines = 0;
        for (std::string sMode, sPath; lines >> sMode >> sPath; ++nLines)
        {
            EXPECT_EQ("600", sMode) << sPath;
            const std::string sName = sPath.substr(sPath.rfind('/') + 1);
            EXPECT_EQ(0u, sName.find("yolkompil-")) << sName;
            EXPECT_EQ(std::string::npos, sName.find(std::to_string(getpid()))) << sName;
            names.insert(sName.substr(0, sName.find('.')));
        }
        EXPECT_EQ(3 * c.second, nLines);
        EXPECT_EQ(std::size_t(c.second), names.size()) << "each shader through files of its own";
        EXPECT_EQ((std::vector<std::string>{}), TempFiles(m_temp.Path()));
    }
    umask(nOldMask);
}

TEST_F(BgCompileTab, CompilersAreFoundWithoutSettingsAndTheFoundOneIsStored)
{
    // Programs named as the compilers beside the running program (here a folder that stands for it).
    const std::string sOwn = m_temp / "own";
    std::filesystem::create_directory(sOwn);
    std::filesystem::create_symlink(KOMPIL_STANDIN, sOwn + "/YOLKompil");
    std::filesystem::create_symlink(KOMPIL_STANDIN, sOwn + "/XVUCompiler");
    PathUtilsDetail::SProgramPlaces places;
    places.sOwnFolder = sOwn.c_str();
    fox_test::CSuiteProgramPlaces beside(places);

    // A setting that names a program is kept as it is.
    EXPECT_STREQ(KOMPIL_STANDIN, m_pEditor->FindEsCompiler().text());
    EXPECT_STREQ(KOMPIL_STANDIN, m_pEditor->GetEsCompilerPath().text());
    // The defaults name nothing here: the programs beside are found and become the settings.
    m_pEditor->SetEsCompilerPath("../../YOLKompil/OGLES/Linux/YOLKompil");
    EXPECT_EQ(sOwn + "/XVUCompiler", m_pEditor->FindXvuCompiler().text());
    EXPECT_EQ(sOwn + "/XVUCompiler", m_pEditor->GetXvuCompilerPath().text());

    // The background compile runs the one it finds.
    CShaderTabPage *pTab = Tab(CShaderTabPage::eGLSLESFragment, "void main() { gl_FragColor = vec4(1.0); }\n");
    pTab->EnableBgCompile(true);
    ASSERT_TRUE(RunUntil([&] { return !m_receiver.vLogs.empty(); }, 10000));
    EXPECT_NE(std::string::npos, m_receiver.vLogs[0].find("Success.\n")) << m_receiver.vLogs[0];
    EXPECT_EQ(sOwn + "/YOLKompil", m_pEditor->GetEsCompilerPath().text());

    // Nothing anywhere: nothing found, the setting stays.
    fox_test::CSuiteProgramPlaces nowhere;
    m_pEditor->SetXvuCompilerPath("/no/such/XVUCompiler");
    EXPECT_STREQ("", m_pEditor->FindXvuCompiler().text());
    EXPECT_STREQ("/no/such/XVUCompiler", m_pEditor->GetXvuCompilerPath().text());
}

TEST_F(BgCompileTab, AForegroundCompileOfACompilerFoundNowhereNamesItAndWhereOneComesFrom)
{
    fox_test::CSuiteProgramPlaces nowhere;
    m_pEditor->SetEsCompilerPath("/no/such/YOLKompil");
    m_pEditor->SetGlCompilerPath("/no/such/YOLKompilGL");
    m_pEditor->SetXvuCompilerPath("/no/such/XVUCompiler");
    const std::string sEsNote = "No GLSL ES offline compiler at /x/C: none comes with the suite; set \"GLSL ES "
                                "Compiler\" in Preferences, Compiler Settings.\n";
    const std::string sGlNote = "No GLSL offline compiler at /x/C: none comes with the suite; set \"GLSL Compiler\" "
                                "in Preferences, Compiler Settings.\n";
    const std::string sXvuNote = "No vertex-program compiler XVUCompiler at /x/C, beside this program, in the build "
                                 "folder that made it or on PATH: build it (bash scripts/build.sh builds every "
                                 "program) or set \"TSL Vertex Program Compiler\" in Preferences, Compiler "
                                 "Settings.\n";
    const std::string sFailed = "ERROR: Failed to execute command line\nError: Compiler execution failed.";
    const struct
    {
        int nType;
        std::string sLog, sExpected;
    } cases[] = {
        {CShaderTabPage::eGLSLESVertex, sFailed, sFailed + "\n" + sEsNote},
        {CShaderTabPage::eGOBOGLES, sFailed + "\n", sFailed + "\n" + sEsNote},
        {CShaderTabPage::eGLSLESFragment, "Success.\n", "Success.\n"},
        {CShaderTabPage::eGLSLVertex, sFailed, sFailed + "\n" + sGlNote},
        {CShaderTabPage::eGOBOGL, sFailed, sFailed + "\n" + sGlNote},
        {CShaderTabPage::eVertexProgram, sFailed, sFailed + "\n" + sXvuNote},
        {CShaderTabPage::eVertexProgram, "broken\nError: Compiler execution failed.",
         "broken\nError: Compiler execution failed."},
        {CShaderTabPage::eText, sFailed, sFailed},
    };
    for (const auto &c : cases)
    {
        FXString sLog = c.sLog.c_str();
        m_pEditor->AddMissingCompilerNote(c.nType, "/x/C", sLog);
        EXPECT_EQ(c.sExpected, sLog.text()) << c.nType;
    }
    // Each compiler found: no note (the stand-in serves as any of them).
    m_pEditor->SetEsCompilerPath(KOMPIL_STANDIN);
    m_pEditor->SetGlCompilerPath(KOMPIL_STANDIN);
    m_pEditor->SetXvuCompilerPath(KOMPIL_STANDIN);
    for (int nType : {CShaderTabPage::eGLSLESVertex, CShaderTabPage::eGLSLFragment, CShaderTabPage::eVertexProgram})
    {
        FXString sLog = sFailed.c_str();
        m_pEditor->AddMissingCompilerNote(nType, "/x/C", sLog);
        EXPECT_EQ(sFailed, sLog.text()) << nType;
    }
}

// The child sleeps ten seconds after writing its profile and log, then notes "slept": a cancel that waited for
// it, or left it running, is caught without timing anything.
TEST_F(BgCompileTab, CancelDuringALongCompileReturnsAtOnce)
{
    CScript script(m_temp, "[log]\nSuccess.\n[sleep]\n10\n");
    CShaderTabPage *pTab = Tab(CShaderTabPage::eGLSLESVertex, "void main() {}\n");
    const std::vector<int> vChildren = Children();
    pTab->EnableBgCompile(true);
    const auto tWait = std::chrono::steady_clock::now();
    const auto fnProfileWritten = [&]
    {
        for (const std::string &sName : TempFiles(m_temp.Path()))
            if (FXPath::extension(sName.c_str()) == "prof" && !yol_test::ReadFileBytes(m_temp / sName).empty())
                return true;
        return false;
    };
    while (!fnProfileWritten() && Since(tWait) < 60)
        usleep(10000);
    ASSERT_TRUE(fnProfileWritten()) << "the stand-in did not start";
    pTab->CancelBgCompile();
    EXPECT_EQ(std::string::npos, script.Calls().find("slept")) << "the cancel waited for the child's end";
    EXPECT_EQ(vChildren, Children()) << "the child is still there, or not reaped";
    EXPECT_EQ((std::vector<std::string>{}), TempFiles(m_temp.Path()));
    EXPECT_FALSE(m_pApp->hasChore(pTab, CShaderTabPage::ID_BG_COMPILE_READY));
    fox_test::Settle(m_pApp);
    EXPECT_TRUE(m_receiver.vLogs.empty()) << "a cancelled compile hands over nothing";
}

// A compile that finished and posted its result just before the compile is switched off (or the text changes)
// shows nothing: its chore goes with the cancel.
TEST_F(BgCompileTab, CancelDropsAResultAlreadyPosted)
{
    CScript script(m_temp, "[log]\nSuccess.\n");
    CShaderTabPage *pTab = Tab(CShaderTabPage::eGLSLESVertex, "a = b;\n");
    pTab->EnableBgCompile(true);
    ASSERT_TRUE(RunUntil([&] { return m_pApp->hasChore(pTab, CShaderTabPage::ID_BG_COMPILE_READY); }, kLongMs));
    pTab->EnableBgCompile(false);
    EXPECT_FALSE(m_pApp->hasChore(pTab, CShaderTabPage::ID_BG_COMPILE_READY));
    fox_test::Settle(m_pApp);
    EXPECT_FALSE(pTab->AreCountsShown());
    EXPECT_TRUE(m_receiver.vLogs.empty());
}

// Both tabs compile (one after the other, through the same temporary names) and each shows the counts of its own
// text; the results arrive through the wake-up pipe, without any X event.
TEST_F(BgCompileTab, TwoTabsGetTheirOwnCountsWithoutAnXEvent)
{
    CScript script(m_temp, "[log]\nSuccess.\n");
    CShaderTabPage *pA = Tab(CShaderTabPage::eGLSLESVertex, "a = b + c;\n");
    CShaderTabPage *pB = Tab(CShaderTabPage::eGLSLESFragment, "x;\n\ny = f(1) * 2;\n");
    fox_test::Settle(m_pApp);
    pA->EnableBgCompile(true);
    pB->EnableBgCompile(true);
    ASSERT_TRUE(RunUntil([&] { return pA->AreCountsShown() && pB->AreCountsShown(); }, kLongMs));
    EXPECT_EQ((std::vector<int>{3}), pA->GetResult().counts);
    EXPECT_EQ((std::vector<int>{1, -1, 4}), pB->GetResult().counts);
    EXPECT_STREQ("Total Cycles: 5 -- additional cycles from generated code: 2", pB->GetTotalLine()->getText().text());
    EXPECT_EQ(2u, m_receiver.vLogs.size());
    EXPECT_NE(std::string::npos, script.Calls().find("arg -f\narg -profile\n"));
    EXPECT_NE(std::string::npos, script.Calls().find("cwd ")) << "the stand-in recorded its folder";
    EXPECT_EQ((std::vector<std::string>{}), TempFiles(m_temp.Path()));
}

namespace
{
    // The processes (zombies left out) whose process group is one of vGroups.
    int CountGroupMembers(const std::vector<int> &vGroups)
    {
        int nMembers = 0;
        for (const SProcess &p : Processes())
            if (p.cState != 'Z' && std::find(vGroups.begin(), vGroups.end(), p.nGroup) != vGroups.end())
                ++nMembers;
        return nMembers;
    }

    std::vector<int> NumbersOf(const std::string &sText)
    {
        std::vector<int> v;
        std::istringstream in(sText);
        for (int n; in >> n;)
            v.push_back(n);
        return v;
    }
}

// A compiler that is a wrapper script starting two helpers: each edit restarts the compile, and neither a restart
// nor the end of the editor leaves a process of any compile's group behind.
TEST_F(BgCompileTab, NoProcessOfACompileOutlivesItsRestartOrTheEditor)
{
    // Each run notes its process group and its two helpers.
    const std::string sRuns = m_temp / "runs.txt";
    const std::string sWrapper = m_temp / "wrapper.sh";
    yol_test::WriteFileBytes(sWrapper, "#!/bin/sh\nsleep 1000 & a=$!\nsleep 1000 & b=$!\n"
                                       "read -r pid name state parent group rest </proc/$$/stat\n"
                                       "echo \"$group $a $b\" >>" +
                                           sRuns + "\nwait\n");
    ASSERT_EQ(0, chmod(sWrapper.c_str(), 0755));
    const auto fnRuns = [&] { return NumbersOf(yol_test::ReadFileBytes(sRuns)).size() / 3; };
    const auto fnWaitForRuns = [&](std::size_t nRuns)
    {
        const auto t0 = std::chrono::steady_clock::now();
        while (fnRuns() < nRuns && Since(t0) < 60)
            usleep(10000);
        return fnRuns() == nRuns;
    };
    m_pEditor->SetGlCompilerPath(sWrapper.c_str());
    CShaderTabPage *pTab = Tab(CShaderTabPage::eGLSLFragment, "void main() {}\n");
    pTab->EnableBgCompile(true);
    // Five edits, each once the compile before it has started its helpers; the sixth compile runs as the editor
    // ends.
    for (std::size_t nEdits = 0; nEdits < 5; ++nEdits)
    {
        ASSERT_TRUE(fnWaitForRuns(nEdits + 1)) << "the compiler did not start";
        pTab->GetTextBox()->insertText(0, "x", 1, TRUE);
    }
    ASSERT_TRUE(fnWaitForRuns(6)) << "the compiler did not start";
    delete m_pWindow;
    m_pWindow = nullptr;

    std::vector<int> vGroups, vHelpers;
    const std::vector<int> vNumbers = NumbersOf(yol_test::ReadFileBytes(sRuns));
    for (std::size_t i = 0; i < vNumbers.size(); ++i)
        (i % 3 ? vHelpers : vGroups).push_back(vNumbers[i]);
    EXPECT_TRUE(std::none_of(vGroups.begin(), vGroups.end(), [](int n) { return n == int(getpgrp()); }))
        << "the compiler ran in the editor's process group";
    // A kill takes effect when the kernel delivers it: the helpers are looked at until they have ended.
    for (int nHelper : vHelpers)
        if (!yol_test::ProcessEnded(nHelper))
        {
            ADD_FAILURE() << "helper " << nHelper << " outlives its compile";
            kill(nHelper, SIGKILL);
        }
    EXPECT_EQ(0, CountGroupMembers(vGroups));
}

// ---- The demo under its own X server with the Mesa stand-in ---------------------------------------------------

namespace
{
    // Waits until the program's standard output holds sText.
    bool WaitForOutput(fox_test::CProgramOnOwnDisplay &program, const std::string &sText, int nMs)
    {
        const auto t0 = std::chrono::steady_clock::now();
        while (program.Stdout().find(sText) == std::string::npos)
        {
            if (Since(t0) * 1000 > nMs)
                return false;
            usleep(50000);
        }
        return true;
    }
}

// A glmark2 fragment shader with a precision line compiles in the background and shows its counts; a copy with an
// undeclared name gives an error row whose double click goes to its line; Replace all over three tabs reports
// the count. Screenshots in artefacts/.
TEST(BgCompileDemo, CountsErrorRowAndReplaceAll)
{
    const std::filesystem::path glmark = shader_test::Glmark2ShaderDir();
    if (glmark.empty())
        GTEST_SKIP() << "glmark2-data is not installed";
    yol_test::CScratchDir dir, home, temp;
    const std::string sShader = yol_test::ReadFileBytes((glmark / "light-basic.frag").string());
    ASSERT_NE(std::string::npos, sShader.find("gl_FragColor = Color;"));
    std::string sBad = "precision mediump float;\n" + sShader;
    sBad.replace(sBad.find("gl_FragColor = Color;"), 21, "gl_FragColor = Colr;");
    yol_test::WriteFileBytes(dir / "light-basic.frag", "precision mediump float;\n" + sShader);
    yol_test::WriteFileBytes(dir / "broken.frag", sBad);
    const int nErrorLine = 1 + int(std::count(sBad.begin(), sBad.begin() + long(sBad.find("Colr")), '\n'));
    yol_test::SRunOptions opt;
    opt.vEnv = {{"HOME", home.Path()}, {"FOXDIR", home.Path()}};

    {
        fox_test::CProgramOnOwnDisplay program(
            SHADER_EDIT_DEMO,
            {"--bg", "--temp", temp.Path(), "--goto-first-error", dir / "broken.frag", dir / "light-basic.frag"}, opt,
            1024, 768);
        if (!program.Started())
            GTEST_SKIP() << "no Xvfb";
        ASSERT_FALSE(program.WaitForWindow("ShaderEditDemo", 20000).empty()) << program.Stderr();
        ASSERT_TRUE(WaitForOutput(program, "log light-basic.frag", 20000)) << program.Stdout() << program.Stderr();
        ASSERT_TRUE(WaitForOutput(program, "log broken.frag", 20000)) << program.Stdout() << program.Stderr();
        usleep(400000);
        std::cout << "screenshot: " << program.Screenshot("shader_editor_bg_compile_counts") << "\n";
        ASSERT_TRUE(WaitForOutput(program, "line " + std::to_string(nErrorLine) + " of broken.frag", 10000))
            << program.Stdout();
        EXPECT_NE(std::string::npos, program.Stdout().find("row error: 0:" + std::to_string(nErrorLine) + ": "))
            << program.Stdout();
        EXPECT_NE(std::string::npos, program.Stdout().find("totals light-basic.frag: Total Cycles: "))
            << program.Stdout();
        EXPECT_EQ(std::string::npos, program.Stdout().find("totals broken.frag")) << "no counts for a failed compile";
        usleep(400000);
        std::cout << "screenshot: " << program.Screenshot("shader_editor_error_row_goto_line") << "\n";
        EXPECT_EQ((std::vector<std::string>{}), TempFiles(temp.Path()));
    }
    {
        for (const char *pszName : {"a.frag", "b.frag", "c.frag"})
            yol_test::WriteFileBytes(dir / pszName, "uniform float x;\n");
        fox_test::CProgramOnOwnDisplay program(
            SHADER_EDIT_DEMO, {"--replace-all", "x", "y", dir / "a.frag", dir / "b.frag", dir / "c.frag"}, opt, 1024,
            768);
        ASSERT_FALSE(program.WaitForWindow("ShaderEditDemo", 20000).empty()) << program.Stderr();
        ASSERT_TRUE(WaitForOutput(program, "status Replaced 3 occurrences of 'x'", 10000)) << program.Stdout();
        usleep(300000);
        std::cout << "screenshot: " << program.Screenshot("shader_editor_replace_all") << "\n";
    }
}
