// A file torn as a save of the suite leaves it that is killed (SIGKILL) in the middle of a rewrite in place, with the
// copy of its old bytes in this user's private folder of saves: what the programs that open such a file warn of.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTTornFile.h"
#include "YOLTestChildRun.h"
#include "YOLTestFullDisk.h"
#include "YOLTestLeftLocks.h"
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

    // The names of the copies of old bytes (".old") of the file at sPath in this user's private folder of saves, as a
    // save of it finds them (the folder is the account's: other processes of the user may keep copies of other files
    // there meanwhile).
    inline std::set<std::string> OldBytesCopies(const std::string &sPath)
    {
        std::set<std::string> names;
        std::string sFolder, sWhy;
        SYOLTFileIdentity file;
        const int fd = open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
        const int fdPrivate = fd >= 0 && file.Read(fd) ? YOLTOpenPrivateFolder(sFolder, sWhy, false) : -1;
        if (fdPrivate >= 0)
        {
            std::vector<CYOLTOldBytesCopy> vCopies;
            if (CYOLTOldBytesCopy::Find(fdPrivate, file, YOLTPathOf(fd, sPath), fd, false, vCopies) == 0)
                for (const CYOLTOldBytesCopy &copy : vCopies)
                    names.insert(copy.Name());
            close(fdPrivate);
        }
        if (fd >= 0)
            close(fd);
        return names;
    }

    // The copies of old bytes made for the file at sFile in the private folder sPrivate, found as the README tells:
    // by the ".path" beside each, which names the file (its folder as the system names it, and its name), ending in
    // a NUL. The names of the old bytes, "<time>-<device>-<inode>-<letters>.old", oldest first.
    inline std::vector<std::string> CopiesOf(const std::string &sPrivate, const std::string &sFile)
    {
        const size_t nSlash = sFile.rfind('/');
        char *pszFolder = realpath(sFile.substr(0, nSlash).c_str(), nullptr);
        const std::string sRecord = std::string(pszFolder ? pszFolder : "") + sFile.substr(nSlash) + '\0';
        free(pszFolder);
        std::vector<std::string> v;
        for (const std::string &sName : FolderNames(sPrivate))
            if (sName.size() > 5 && sName.compare(sName.size() - 5, 5, ".path") == 0 &&
                ReadFileBytes(sPrivate + "/" + sName) == sRecord)
                v.push_back(sName.substr(0, sName.size() - 5) + ".old");
        return v;
    }

    // The old bytes of each copy in sPrivate made for a file through any of the paths (CopiesOf).
    inline std::vector<std::string> CopiedBytes(const std::string &sPrivate, const std::vector<std::string> &vPaths)
    {
        std::vector<std::string> v;
        for (const std::string &sPath : vPaths)
            for (const std::string &sCopy : CopiesOf(sPrivate, sPath))
                v.push_back(ReadFileBytes(sPrivate + "/" + sCopy));
        return v;
    }

    // From now on this process ends by SIGKILL at the nth step of a rewrite in place that comes between two of its
    // writes: a piece of the old bytes put back, the copy of the old bytes named, a piece of the new bytes, the new
    // bytes all in before the old tail is cut. For a child that saves once.
    inline void KillAtWrite(int nWrite)
    {
        static int s_nLeft;
        s_nLeft = nWrite;
        YOLTSetOutputStepHook(
            [](EYOLTOutputStep eStep, int)
            {
                const bool bWrite = eStep == EYOLTOutputStep::PuttingBack || eStep == EYOLTOutputStep::CopyKept ||
                                    eStep == EYOLTOutputStep::WritingInPlace ||
                                    eStep == EYOLTOutputStep::TruncatingInPlace;
                if (bWrite && --s_nLeft == 0)
                    kill(getpid(), SIGKILL);
            });
    }

    // The copy of old bytes that the torn-file notice of the file at sPath names (the path of its ".old"), "" where
    // the file is not torn.
    inline std::string CopyTheNoticeNames(const std::string &sPath)
    {
        const std::string sNotice = YOLTTornFileNotice(sPath.c_str()), sBefore = "Its old bytes are kept whole in ";
        const size_t nAt = sNotice.find(sBefore);
        if (nAt == std::string::npos)
            return sNotice;
        const size_t nFrom = nAt + sBefore.size();
        return sNotice.substr(nFrom, sNotice.find(". To put them back", nFrom) - nFrom);
    }

    // The copies TearBySave made, removed when the test program ends (in the process that made them), so that none
    // outlives the file it was made for in the user's private folder.
    class CTornCopies
    {
    public:
        ~CTornCopies()
        {
            if (getpid() != m_pid)
                return;
            for (const std::string &sCopy : m_vCopies)
                for (const char *pszEnd : {".old", ".judge", ".path"})
                {
                    const std::string sPath = sCopy.substr(0, sCopy.size() - 4) + pszEnd;
                    unlink(sPath.c_str());
                }
        }
        void Add(const std::string &sCopy) { m_vCopies.push_back(sCopy); }

    private:
        pid_t m_pid = getpid();
        std::vector<std::string> m_vCopies;
    };
    inline CTornCopies g_tornCopies;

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
        const std::set<std::string> before = OldBytesCopies(sPath);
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
        for (const std::string &sName : OldBytesCopies(sPath))
            if (!before.count(sName))
                made.insert(sName);
        if (sResult != "the child did not end normally" || made.size() != 1)
        {
            ADD_FAILURE() << "the save of " << sPath << " was not killed with one copy kept: " << sResult << ", "
                          << made.size() << " copies";
            return "";
        }
        const std::string sCopy = PrivateFolderOfSaves() + "/" + *made.begin();
        g_tornCopies.Add(sCopy);
        return sCopy;
    }
} // namespace yol_test
