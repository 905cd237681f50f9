// The command-line programs name the files a user gave them with control characters escaped: a name holding a
// line feed and a terminal's colour sequence reaches standard output and error as "\n\x1b[31m", never as the
// bytes a terminal would act on, whether the run succeeds or names a failure.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    const std::string kRaw = "x\n\x1b[31mred";
    const std::string kShown = "x\\n\\x1b[31mred";

    // The project's folder: this program's test data folder is <project>/tests/data.
    std::string ProjectFile(const std::string &sPath)
    {
        const std::string sData = YOL_TEST_DATA;
        return sData.substr(0, sData.size() - std::string("/tests/data").size()) + "/" + sPath;
    }
    const std::string kDocument = ProjectFile("collada/tests/data/camera_light_scene.dae");
    const std::string kVertexProgram = ProjectFile("xvucompiler/tests/data/programs/fog.vp");

    std::string Program(const char *pszPath)
    {
        return std::string(YOL_BINARY_DIR) + "/" + pszPath;
    }
} // namespace

TEST(ProgramNames, a_name_with_controls_reaches_the_terminal_escaped)
{
    const yol_test::CScratchDir dir;
    const std::string &sProgram = kVertexProgram;
    const std::string sName = dir / kRaw;
    const struct
    {
        const char *pszWhat;
        const char *pszProgram;
        std::vector<std::string> vArgs;
    } aRuns[] = {
        {"a model written", "collada/Collada2MEK", {"-i=" + kDocument, "-o=" + sName + ".mek"}},
        {"a document missing", "collada/Collada2MEK", {"-i=" + sName + ".dae", "-o=" + (dir / "a.mek")}},
        {"a model into a missing folder", "collada/Collada2MEK", {"-i=" + kDocument, "-o=" + sName + "/a.mek"}},
        {"an options file missing",
         "collada/Collada2MEK",
         {"-i=" + kDocument, "-o=" + (dir / "b.mek"), "-LoadOptions=" + sName + ".cfg"}},
        {"code files written", "xvucompiler/XVUCompiler", {"-i" + sProgram, "-o" + sName}},
        {"a source missing", "xvucompiler/XVUCompiler", {"-i" + sName + ".vp", "-o" + (dir / "q")}},
        {"code files into a missing folder", "xvucompiler/XVUCompiler", {"-i" + sProgram, "-o" + sName + "/q"}},
        {"an image of no format", "viewer/render_scene", {dir / "in.mek", sName + ".xyz"}},
        {"a texture missing", "viewer/render_scene", {dir / "in.mek", dir / "out.png", "--texture=" + sName + ".png"}},
        {"a model missing", "Tools/mek_summary", {sName + ".mek"}},
        {"an effect file missing", "viewer/gobo_dump", {sName + ".gobo"}},
    };
    for (const auto &run : aRuns)
    {
        SCOPED_TRACE(std::string(run.pszProgram) + ": " + run.pszWhat);
        const yol_test::SRun r = yol_test::RunProgram(Program(run.pszProgram), run.vArgs, {dir.Path(), {}, ""});
        const std::string sSaid = r.sOut + r.sErr;
        EXPECT_EQ(sSaid.find('\x1b'), std::string::npos) << sSaid;
        EXPECT_NE(sSaid.find(kShown), std::string::npos) << sSaid;
    }
}
