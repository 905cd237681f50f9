// The application log: numbered names in the working folder, lines on standard output.
#include "AppLog.h"

#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
    // Runs the test body in a scratch folder and returns to the former working folder.
    class CInFolder
    {
    public:
        explicit CInFolder(const std::string &sDir)
        {
            char sz[4096];
            m_sOld = getcwd(sz, sizeof(sz)) ? sz : ".";
            EXPECT_EQ(0, chdir(sDir.c_str()));
        }
        ~CInFolder() { EXPECT_EQ(0, chdir(m_sOld.c_str())); }

    private:
        std::string m_sOld;
    };

    TEST(AppLog, NamesAreNumberedFromTheWorkingFolder)
    {
        yol_test::CScratchDir dir;
        CInFolder in(dir.Path());
        char sz[4096];
        const std::string sCwd = getcwd(sz, sizeof(sz));
        EXPECT_EQ(sCwd + "/YOLTovan0002.log", GetFilename(2));
        EXPECT_EQ(sCwd + "/YOLTovan12345.log", GetFilename(12345));
        EXPECT_EQ(sCwd + "/YOLTovan0000.log", AppLog().GetLogFilename());

        // Indexes 0 and 1 taken: the log picks 2 and creates nothing.
        yol_test::WriteFileBytes(dir / "YOLTovan0000.log", "");
        yol_test::WriteFileBytes(dir / "YOLTovan0001.log", "");
        EXPECT_TRUE(FileExists(GetFilename(1)));
        EXPECT_EQ(GetFilename(2), AppLog().GetLogFilename());
        EXPECT_FALSE(FileExists(GetFilename(2)));
    }

    TEST(AppLog, AppendWritesTheLineToStandardOutput)
    {
        testing::internal::CaptureStdout();
        AppLog::Inst().Append("first line");
        AppLog::Inst().Append("");
        EXPECT_EQ("first line\n\n", testing::internal::GetCapturedStdout());
        EXPECT_EQ(&AppLog::Inst(), &AppLog::Inst());
    }
}
