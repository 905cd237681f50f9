// A test's temporary folder goes with everything in it when the test ends, also where the test made folders in it
// read-only or closed, for an ordinary user as for root; links in it are not followed.
#include "YOLTestOrdinaryUser.h"
#include "YOLTestScratch.h"
#include "YOLTestTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

TEST(TempFolder, goes_whole_with_the_read_only_and_closed_folders_made_in_it)
{
    const std::string sResult = yol_test::RunAsOrdinaryUser(
        []() -> std::string
        {
            // Outside the folder: a read-only folder that a link inside names.
            const yol_test::CTempFolder outside("/tmp/yoltest_outside_");
            std::string sPath;
            {
                const yol_test::CTempFolder folder("/tmp/yoltest_removal_");
                sPath = folder.Path();
                const std::string sClosed = sPath + "/closed", sLocked = sPath + "/locked";
                if (sPath.empty() || outside.Path().empty() || mkdir(sClosed.c_str(), 0755) != 0 ||
                    !yol_test::WriteFileBytes(sClosed + "/file", "x") || mkdir(sLocked.c_str(), 0755) != 0 ||
                    mkdir((sLocked + "/inner").c_str(), 0755) != 0 ||
                    !yol_test::WriteFileBytes(sLocked + "/inner/file", "x") ||
                    symlink(outside.Path().c_str(), (sPath + "/link").c_str()) != 0 ||
                    chmod((sLocked + "/inner").c_str(), 0500) != 0 || chmod(sLocked.c_str(), 0) != 0 ||
                    chmod(sClosed.c_str(), 0555) != 0 || chmod(outside.Path().c_str(), 0555) != 0)
                    return "the folders could not be made";
            }
            struct stat st;
            if (lstat(sPath.c_str(), &st) == 0)
                return sPath + " is left";
            if (stat(outside.Path().c_str(), &st) != 0 || (st.st_mode & 07777) != 0555)
                return "the folder the link names was changed";
            return "";
        });
    EXPECT_EQ(sResult, "");
}
