// The converter writing its model to standard output, as a build step does: appended to a log after its lines,
// into a pipe, never renamed over what standard output is; its messages then go to standard error.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "ColladaSamples.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    const char *kProgram = YOL_BINARY_DIR "/collada/Collada2MEK";

    // A real document of the sample package.
    const std::string kDuck = std::string(kSamples) + "/duck.dae";

    // Runs the shell command line with the converter as $0, in sDir.
    yol_test::SRun Shell(const std::string &sDir, const std::string &sCommand)
    {
        return yol_test::RunProgram("/bin/sh", {"-c", sCommand, kProgram}, {sDir, {}, {}});
    }

    ino_t InodeOf(const std::string &sPath)
    {
        struct stat st;
        return stat(sPath.c_str(), &st) == 0 ? st.st_ino : 0;
    }
} // namespace

TEST(StandardOutputModel, the_model_goes_through_standard_output)
{
    const yol_test::CScratchDir dir;
    ASSERT_EQ(symlink(kDuck.c_str(), (dir / "duck.dae").c_str()), 0);
    ASSERT_EQ(yol_test::RunProgram(kProgram, {"-i=duck.dae", "-o=model.mek"}, {dir.Path(), {}, {}}).nStatus, 0);
    const std::string sModel = yol_test::ReadFileBytes(dir / "model.mek");
    ASSERT_FALSE(sModel.empty());

    // Appended to a build log after its lines; the log stays the log.
    const std::string sLines = "line one\nline two\n";
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "build.log", sLines));
    const ino_t nLog = InodeOf(dir / "build.log");
    const yol_test::SRun append = Shell(dir.Path(), "\"$0\" -i=duck.dae -o=/dev/stdout >> build.log");
    EXPECT_EQ(append.nStatus, 0) << append.sErr;
    EXPECT_TRUE(yol_test::ReadFileBytes(dir / "build.log") == sLines + sModel) << "the log's lines, then the model";
    EXPECT_EQ(InodeOf(dir / "build.log"), nLog);
    EXPECT_NE(append.sErr.find("/dev/stdout successfully written."), std::string::npos) << append.sErr;

    // Into a pipe: the model alone, the messages on standard error.
    const yol_test::SRun count = Shell(dir.Path(), "\"$0\" -i=duck.dae -o=/dev/stdout 2>/dev/null | wc -c");
    EXPECT_EQ(count.nStatus, 0);
    EXPECT_EQ(count.sOut, std::to_string(sModel.size()) + "\n");
    const yol_test::SRun piped = yol_test::RunProgram(kProgram, {"-i=duck.dae", "-o=/dev/fd/1"}, {dir.Path(), {}, {}});
    EXPECT_EQ(piped.nStatus, 0) << piped.sErr;
    EXPECT_TRUE(piped.sOut == sModel) << piped.sOut.size() << " bytes on standard output";
    EXPECT_NE(piped.sErr.find("/dev/fd/1 successfully written."), std::string::npos) << piped.sErr;
    EXPECT_TRUE(yol_test::SanitizerClean(piped)) << piped.sErr;
}
