// A child process run while the windows keep drawing: timers and repaints are handled during the wait, input is
// not, and the child's end returns its result.
#include "ModalChildRun.h"

#include "FOXTestApp.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
    // Makes the flag file when its timeout fires.
    class CFlagOnTimeout : public FXObject
    {
    public:
        explicit CFlagOnTimeout(std::string sFlag) : m_sFlag(std::move(sFlag)) {}
        long onDefault(FXObject *, FXSelector sel, void *) override
        {
            if (FXSELTYPE(sel) == SEL_TIMEOUT)
                bFired = yol_test::WriteFileBytes(m_sFlag, "go");
            return 1;
        }
        bool bFired = false;

    private:
        std::string m_sFlag;
    };

    class ModalChildRunTest : public fox_test::CAppTest
    {
    };
}

// The child waits (20 s at most) for a file that only a timeout of the GUI thread makes: it ends with status 0
// only when timers run during the wait.
TEST_F(ModalChildRunTest, TimersRunWhileTheChildRunsAndItsEndReturns)
{
    yol_test::CScratchDir dir;
    const std::string sFlag = dir / "go";
    yol_process::SChildRequest request;
    request.vArgs = {"sh", "-c",
                     "i=0; while [ ! -e \"$0\" ] && [ $i -lt 2000 ]; do sleep 0.01; i=$((i+1)); done; "
                     "[ -e \"$0\" ]",
                     sFlag};
    request.bCaptureOutput = false;
    CFlagOnTimeout timer(sFlag);
    m_pApp->addTimeout(&timer, 0, 50);
    const yol_process::SChildResult result = RunChildWhileDrawing(m_pApp, request);
    EXPECT_TRUE(timer.bFired);
    EXPECT_EQ(yol_process::EChildEnd::Exited, result.eEnd);
    EXPECT_EQ(0, result.nExitStatus) << "the child did not see the file";

    // A program that cannot be started returns at once.
    request.vArgs = {(dir / "none").c_str()};
    EXPECT_EQ(yol_process::EChildEnd::NotStarted, RunChildWhileDrawing(m_pApp, request).eEnd);
}
