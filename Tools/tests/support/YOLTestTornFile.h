// A file torn as a save of the suite leaves it that is killed (SIGKILL) in the middle of a rewrite in place, with the
// copy of its old bytes in this user's private folder of saves: what the programs that open such a file warn of.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTestChildRun.h"
#include "YOLTestFullDisk.h"
#include "YOLTestScratch.h"

namespace yol_test
{
    // This user's private folder of saves (made where missing), or "".
    inline std::string PrivateFolderOfSaves()
    {
        std::string sFolder, sWhy;
        const int fd = YOLTOpenPrivateFolder(sFolder, sWhy);
        if (fd < 0)
            return "";
        close(fd);
        return sFolder;
    }

    // The names of the copies of old bytes (".old") in this user's private folder of saves.
    inline std::set<std::string> OldBytesCopies()
    {
        std::set<std::string> names;
        for (const std::string &sName : FolderNames(PrivateFolderOfSaves()))
            if (sName.size() > 4 && sName.compare(sName.size() - 4, 4, ".old") == 0)
                names.insert(sName);
        return names;
    }

    // Writes sOld to sPath with a second name beside it (sPath + ".link"), so that a save rewrites it in place, then
    // saves sNew into it in a child of this user's killed at the step eKillAt: the path of the copy of the old bytes
    // that save kept, or "" with a failure added to the test. Killed before the old tail is cut (the default), a file
    // whose new bytes are shorter than its old ones is left holding the new bytes and then the old tail.
    inline std::string TearBySave(const std::string &sPath, const std::string &sOld, const std::string &sNew,
                                  EYOLTOutputStep eKillAt = EYOLTOutputStep::TruncatingInPlace)
    {
        if (!WriteFileBytes(sPath, sOld) || link(sPath.c_str(), (sPath + ".link").c_str()) != 0)
        {
            ADD_FAILURE() << "cannot make " << sPath << " with a second name";
            return "";
        }
        const std::set<std::string> before = OldBytesCopies();
        const std::string sResult = RunInChild(
            [&]
            {
                static EYOLTOutputStep s_eKillAt;
                s_eKillAt = eKillAt;
                YOLTSetOutputStepHook(
                    [](EYOLTOutputStep eStep, int)
                    {
                        if (eStep == s_eKillAt)
                            kill(getpid(), SIGKILL);
                    });
                return YOLTWriteFile(sPath.c_str(), sNew.data(), sNew.size()) ? std::string("saved")
                                                                              : std::string("failed");
            });
        std::set<std::string> made;
        for (const std::string &sName : OldBytesCopies())
            if (!before.count(sName))
                made.insert(sName);
        if (sResult != "the child did not end normally" || made.size() != 1)
        {
            ADD_FAILURE() << "the save of " << sPath << " was not killed with one copy kept: " << sResult << ", "
                          << made.size() << " copies";
            return "";
        }
        return PrivateFolderOfSaves() + "/" + *made.begin();
    }
} // namespace yol_test
