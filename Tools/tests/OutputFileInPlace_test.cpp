// Saves written into the file itself (a hard-linked target) under a size limit, on a full disk, on a file system
// without fallocate, with a write failing halfway, a signal or a second save coming in the middle: the file ends
// whole, new or old byte for byte, and a failure names its true reason.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTSignals.h"
#include "YOLTestAccountFolders.h"
#include "YOLTestFullDisk.h"
#include "YOLTestHeldLock.h"
#include "YOLTestLeftLocks.h"
#include "YOLTestNeedsRoot.h"
#include "YOLTestOrdinaryUser.h"
#include "YOLTestScratch.h"
#include "YOLTestSmallFileSystem.h"
#include "YOLTestSyscallFault.h"
#include "YOLTestTornFile.h"

using yol_test::CopiesOf;
using yol_test::ReadFileBytes;

namespace
{
    const size_t kKiB = 1024;

    // n bytes of a model, different for each seed; no zero byte, so that no hole reads like them.
    std::string ModelBytes(size_t n, int nSeed)
    {
        std::string s(n, '\0');
        for (size_t i = 0; i < n; ++i)
            s[i] = char('A' + (i * 7 + size_t(nSeed) * 13 + i / 4096) % 58);
        return s;
    }

    struct SOldFile
    {
        size_t nSize;
        bool bSparse; // only its first and last 4 KiB hold data, the rest is a hole
        mode_t nMode;
    };

    // Makes sPath with the old bytes and a second name (a hard link), both the ordinary user's; returns the
    // bytes as a reader sees them (holes as zeros).
    std::string MakeLinkedTarget(const std::string &sPath, const SOldFile &old)
    {
        const std::string sData = ModelBytes(old.nSize, 1);
        const int fd = open(sPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0) << sPath;
        std::string sRead = sData;
        if (old.bSparse)
        {
            const size_t nEnds = 4 * kKiB;
            std::fill(sRead.begin() + nEnds, sRead.end() - nEnds, '\0');
            EXPECT_EQ(pwrite(fd, sData.data(), nEnds, 0), ssize_t(nEnds));
            EXPECT_EQ(pwrite(fd, sData.data() + sData.size() - nEnds, nEnds, off_t(sData.size() - nEnds)),
                      ssize_t(nEnds));
        }
        else
        {
            EXPECT_EQ(write(fd, sData.data(), sData.size()), ssize_t(sData.size()));
        }
        close(fd);
        EXPECT_EQ(link(sPath.c_str(), (sPath + ".link").c_str()), 0);
        const auto user = yol_test::OrdinaryUser();
        yol_test::SetOwnerAndMode(sPath, user.uid, user.gid, old.nMode);
        return sRead;
    }

    // Saves the bytes into sPath through the output file's stream, as the model writer does, or as the program's own
    // bytes (YOLTWriteFile); errno set where it fails.
    bool Save(const std::string &sPath, const std::string &sBytes, bool bStream)
    {
        if (!bStream)
            return YOLTWriteFile(sPath.c_str(), sBytes.data(), sBytes.size());
        CYOLTOutputFile file;
        if (file.Open(sPath.c_str()) && file.Write(sBytes.data(), sBytes.size()) && file.Commit())
            return true;
        errno = file.Error();
        return false;
    }

    // What a disk does to the save: a size limit (0: none), no fallocate (the C library's fallback runs).
    struct SDisk
    {
        rlim_t nLimit;
        bool bNoFallocate;
        bool bFsyncFails = false; // every fsync answers EIO, as a failing disk does
        bool bStream = false;     // the bytes go through the output file's stream
    };

    // Saves sNew into sPath as the ordinary user on that disk, and tells what became of the file: "saved",
    // "kept: <reason>", or what is wrong with it.
    std::string SaveAndLook(const std::string &sPath, const std::string &sOld, const std::string &sNew,
                            const SDisk &disk)
    {
        const std::string sError = yol_test::RunAsOrdinaryUser(
            [&]() -> std::string
            {
                YOLTHandleSignals();
                const rlimit limit = {disk.nLimit, disk.nLimit};
                if (disk.nLimit && setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return "no size limit";
                if (disk.bNoFallocate && !yol_test::FailSystemCall(SYS_fallocate, EOPNOTSUPP))
                    return "no seccomp filter";
                if (disk.bFsyncFails && !yol_test::FailSystemCall(SYS_fsync, EIO))
                    return "no seccomp filter";
                return Save(sPath, sNew, disk.bStream) ? "" : std::strerror(errno);
            });
        struct stat st;
        if (stat(sPath.c_str(), &st) != 0 || st.st_nlink != 2)
            return "the link is broken";
        chmod(sPath.c_str(), 0644); // a write-only file read back
        const std::string sNow = ReadFileBytes(sPath);
        if (sError.empty())
            return sNow == sNew ? "saved" : "claimed saved, holds " + std::to_string(sNow.size()) + " other bytes";
        if (sNow == sOld)
            return "kept: " + sError;
        return "damaged (" + sError + "): " + std::to_string(sNow.size()) + " bytes, neither old nor new";
    }

    // The cases of the table: the old file, the size of the new one, and the outcome on a 64 KiB size limit (which
    // the copy of the old bytes in the private folder must keep too), on a full disk with 16 KiB free, and on that
    // disk where the private folder lies on it too, so that the copy must fit first; without fallocate the outcome
    // is the same unless given.
    struct SInPlaceCase
    {
        const char *pszName;
        SOldFile old;
        size_t nNew;
        std::string sOnLimit, sOnFullDisk, sCopyOnFullDisk, sWithoutFallocate;
    };

    const std::string kTooLarge = "kept: File too large";
    const std::string kNoSpace = "kept: No space left on device";
    const std::string kRefused = "kept: Permission denied";

    std::vector<SInPlaceCase> InPlaceCases()
    {
        const SOldFile larger = {200 * kKiB, false, 0644}, smaller = {20 * kKiB, false, 0644};
        return {
            {"larger than the new bytes", larger, 120 * kKiB, kTooLarge, "saved", kNoSpace, ""},
            {"smaller than the new bytes", smaller, 120 * kKiB, kTooLarge, kNoSpace, kNoSpace, ""},
            {"sparse", {200 * kKiB, true, 0644}, 120 * kKiB, kTooLarge, kNoSpace, kNoSpace, ""},
            // Its old bytes are more than the process may write: no copy can be kept.
            {"shrinking below the limit", larger, 30 * kKiB, kTooLarge, "saved", kNoSpace, ""},
            {"growing within the limit", smaller, 30 * kKiB, "saved", "saved", kNoSpace, ""},
            // Its copy takes a page of the old bytes, one of the path and one of the judge: the new bytes' second
            // page fits beside them.
            {"growing within the space its copy leaves",
             {2 * kKiB, false, 0644},
             6 * kKiB,
             "saved",
             "saved",
             "saved",
             ""},
            // A file that may not be read cannot be kept: it is not rewritten in place.
            {"write-only", {20 * kKiB, false, 0200}, 30 * kKiB, kRefused, kRefused, kRefused, ""},
        };
    }

    const rlim_t kLimit = 64 * kKiB;
    const size_t kFree = 16 * kKiB;

    // This user's private folder of saves, as his saves find it.
    std::string ThisUsersPrivateFolder()
    {
        std::string sFolder, sWhy;
        const int fd = YOLTOpenPrivateFolder(sFolder, sWhy, false);
        if (fd >= 0)
            close(fd);
        return sFolder;
    }

    // The ordinary user's.
    std::string OrdinaryUsersPrivateFolder()
    {
        return yol_test::RunAsOrdinaryUser(ThisUsersPrivateFolder);
    }

} // namespace

namespace
{
    // Bytes written through the stream of a rewrite in place: where (a seek from the start), and how many.
    struct SStreamWrite
    {
        size_t nAt, nBytes;
    };

    // The old file's size (what the gathering's memory is mapped for at first) and the writes.
    struct SStreamCase
    {
        const char *pszName;
        size_t nOld;
        std::vector<SStreamWrite> vWrites;
    };
} // namespace

// A rewrite in place written through the stream, shorter or longer than the old file, with gaps a seek left and bytes
// written again: the file holds what was written, a gap zeros; so too where the system gives no memory file to
// gather the bytes in (a file of nobody's name in TMPDIR gathers them).
TEST(OutputFileInPlace, a_rewrite_through_the_stream_holds_what_was_written)
{
    const size_t kMiB = 1024 * kKiB;
    const std::vector<SStreamCase> vCases = {
        {"shorter than the old file", 3 * kMiB, {{0, 100 * kKiB}}},
        {"as long as the old file, in pieces", 3 * kMiB, {{0, kMiB}, {kMiB, kMiB}, {2 * kMiB, kMiB}}},
        {"longer than the old file", 20 * kKiB, {{0, 5 * kMiB}}},
        {"a gap left by a seek, the start written again", kMiB, {{3 * kMiB, 10 * kKiB}, {0, 4 * kKiB}}},
        {"a gap past the old end", 4 * kKiB, {{0, kKiB}, {6 * kMiB, kKiB}, {512, 100}}},
    };
    for (const bool bNoMemoryFile : {false, true})
        for (const SStreamCase &c : vCases)
        {
            SCOPED_TRACE(std::string(c.pszName) + (bNoMemoryFile ? ", no memory file" : ""));
            const yol_test::CScratchDir dir;
            const std::string sPath = dir / "model.mek";
            MakeLinkedTarget(sPath, {c.nOld, false, 0644});
            std::string sExpected;
            int nSeed = 2;
            for (const SStreamWrite &w : c.vWrites)
            {
                const std::string sBytes = ModelBytes(w.nBytes, nSeed++);
                if (sExpected.size() < w.nAt + w.nBytes)
                    sExpected.resize(w.nAt + w.nBytes, '\0');
                sExpected.replace(w.nAt, w.nBytes, sBytes);
            }
            const std::string sResult = yol_test::RunInChild(
                [&]() -> std::string
                {
                    if (bNoMemoryFile && !yol_test::FailSystemCall(SYS_memfd_create, ENOSYS))
                        return "no seccomp filter";
                    CYOLTOutputFile file;
                    if (!file.Open(sPath.c_str()))
                        return std::string("not opened: ") + std::strerror(errno);
                    int nWrite = 2;
                    for (const SStreamWrite &w : c.vWrites)
                    {
                        const std::string sBytes = ModelBytes(w.nBytes, nWrite++);
                        if (fseek(file.File(), long(w.nAt), SEEK_SET) != 0 || !file.Write(sBytes.data(), sBytes.size()))
                            return std::string("not written: ") + std::strerror(errno);
                    }
                    return file.Commit() ? "saved" : std::string("not saved: ") + std::strerror(file.Error());
                });
            EXPECT_EQ(sResult, "saved");
            const std::string sNow = ReadFileBytes(sPath);
            EXPECT_TRUE(sNow == sExpected)
                << "the file holds " << sNow.size() << " bytes, not the " << sExpected.size() << " written";
            struct stat st;
            EXPECT_TRUE(stat(sPath.c_str(), &st) == 0 && st.st_nlink == 2) << "not written in place";
        }
}

TEST(OutputFileInPlace, under_a_size_limit_a_save_is_whole_or_keeps_the_file)
{
    const yol_test::COpenScratchDir dir;
    // The saver's own folder, which takes the copy of the old bytes.
    const auto user = yol_test::OrdinaryUser();
    ASSERT_EQ(chown(dir.Path().c_str(), user.uid, user.gid), 0) << std::strerror(errno);
    int nCase = 0;
    // Through the stream the bytes past the limit are refused as they are gathered, and no signal (SIGXFSZ) ends
    // the program.
    for (const bool bStream : {false, true})
        for (const bool bNoFallocate : {false, true})
            for (const SInPlaceCase &c : InPlaceCases())
            {
                const std::string sPath = dir / ("model" + std::to_string(nCase++) + ".mek");
                const std::string sOld = MakeLinkedTarget(sPath, c.old);
                const std::string sExpected =
                    bNoFallocate && !c.sWithoutFallocate.empty() ? c.sWithoutFallocate : c.sOnLimit;
                EXPECT_EQ(SaveAndLook(sPath, sOld, ModelBytes(c.nNew, 2), {kLimit, bNoFallocate, false, bStream}),
                          sExpected)
                    << c.pszName << (bNoFallocate ? ", without fallocate" : "") << (bStream ? ", the stream" : "");
            }
}

TEST(OutputFileInPlace, on_a_full_disk_a_save_is_whole_or_keeps_the_file)
{
    const yol_test::COpenScratchDir dir;
    const std::string sMount = dir / "disk";
    ASSERT_EQ(mkdir(sMount.c_str(), 0755), 0);
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"mounting a small tmpfs (the size-limit test covers an ordinary user)"};
    const std::string sRefused = yol_test::TmpfsRefused(sMount);
    ASSERT_EQ(sRefused, "") << "no small tmpfs as root";
    for (const bool bCopyOnTheDisk : {false, true})
        for (const bool bNoFallocate : {false, true})
            for (const SInPlaceCase &c : InPlaceCases())
            {
                const std::string sResult = yol_test::RunOnSmallTmpfs(
                    sMount, 1024 * kKiB,
                    [&]() -> std::string
                    {
                        const std::string sPath = sMount + "/model.mek", sVarTmp = sMount + "/vartmp";
                        const std::string sOld = MakeLinkedTarget(sPath, c.old);
                        // His private folder follows his account: `nobody`'s lies in /var/tmp, put on the disk.
                        if (bCopyOnTheDisk && (mkdir(sVarTmp.c_str(), 0) != 0 || chmod(sVarTmp.c_str(), 01777) != 0 ||
                                               mount(sVarTmp.c_str(), "/var/tmp", nullptr, MS_BIND, nullptr) != 0))
                            return "no private folder on the disk";
                        if (!yol_test::LeaveFree(sMount, kFree))
                            return "the disk could not be filled";
                        return SaveAndLook(sPath, sOld, ModelBytes(c.nNew, 2), {0, bNoFallocate});
                    });
                const std::string sExpected = bNoFallocate && !c.sWithoutFallocate.empty() ? c.sWithoutFallocate
                                              : bCopyOnTheDisk                             ? c.sCopyOnFullDisk
                                                                                           : c.sOnFullDisk;
                EXPECT_EQ(sResult, sExpected) << c.pszName << (bNoFallocate ? ", without fallocate" : "")
                                              << (bCopyOnTheDisk ? ", the private folder on the disk" : "");
            }
}

// A write that fails halfway (the size limit lowered while the file is half written, as a disk filled from
// elsewhere, or a copy-on-write file system running out), of the program's bytes or of those its stream gathered:
// the bytes already written are put back, and no copy of them stays.
TEST(OutputFileInPlace, a_write_that_fails_halfway_puts_the_old_bytes_back)
{
    const yol_test::CScratchDir dir;
    const std::string sPath = dir / "model.mek";
    const std::string sOld = MakeLinkedTarget(sPath, {3072 * kKiB, false, 0644});
    const std::string sNew = ModelBytes(2560 * kKiB, 2);
    for (const bool bStream : {false, true})
    {
        SCOPED_TRACE(bStream ? "through the stream" : "the program's bytes");
        const std::string sResult = yol_test::RunInChild(
            [&]
            {
                YOLTHandleSignals();
                YOLTSetOutputStepHook(
                    [](EYOLTOutputStep eStep, int)
                    {
                        const rlimit limit = {1536 * kKiB, 1536 * kKiB};
                        if (eStep == EYOLTOutputStep::WritingInPlace)
                            setrlimit(RLIMIT_FSIZE, &limit);
                    });
                return Save(sPath, sNew, bStream) ? std::string("saved") : std::string(std::strerror(errno));
            });
        EXPECT_EQ(sResult, yol_test::FileTooLarge());
        EXPECT_TRUE(ReadFileBytes(sPath) == sOld) << "the old bytes are back";
        EXPECT_EQ(yol_test::FolderNames(dir.Path()), (std::set<std::string>{"model.mek", "model.mek.link"}));
        EXPECT_EQ(CopiesOf(ThisUsersPrivateFolder(), sPath), std::vector<std::string>{});
    }
}

namespace
{
    // The second thread of the signal test, and the saving thread's hook that calls on it halfway.
    std::mutex g_mutex;
    std::condition_variable g_changed;
    bool g_bSend = false, g_bSent = false;

    void SendFromTheOtherThread(EYOLTOutputStep eStep, int)
    {
        if (eStep != EYOLTOutputStep::WritingInPlace)
            return;
        std::unique_lock<std::mutex> lock(g_mutex);
        g_bSend = true;
        g_changed.notify_all();
        g_changed.wait(lock, [] { return g_bSent; });
    }
} // namespace

// A SIGTERM that reaches another thread of the program while the file is half written: the write goes on to
// its end, and then the program ends by the signal.
TEST(OutputFileInPlace, a_signal_to_another_thread_comes_when_the_file_is_whole)
{
    const yol_test::CScratchDir dir;
    const std::string sPath = dir / "model.mek";
    MakeLinkedTarget(sPath, {3072 * kKiB, false, 0644});
    const std::string sNew = ModelBytes(2560 * kKiB, 2);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        YOLTHandleSignals();
        std::thread other(
            []
            {
                std::unique_lock<std::mutex> lock(g_mutex);
                g_changed.wait(lock, [] { return g_bSend; });
                // Sent to the process from this thread, the signal is handled here, before kill returns.
                kill(getpid(), SIGTERM);
                g_bSent = true;
                g_changed.notify_all();
            });
        other.detach();
        YOLTSetOutputStepHook(SendFromTheOtherThread);
        YOLTWriteFile(sPath.c_str(), sNew.data(), sNew.size());
        _exit(g_bSent ? 3 : 4); // the signal did not end the program
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGTERM) << "status " << nStatus;
    EXPECT_TRUE(ReadFileBytes(sPath) == sNew) << "the file is whole";
}

namespace
{
    // The two saves of the lock test: A stops before cutting its file to size until B waits for the lock (or,
    // without a lock, has ended).
    thread_local bool t_bSaveA = false;
    bool g_bAtTruncate = false, g_bBWaitsOrEnded = false;

    void HoldAAtItsTruncate(EYOLTOutputStep eStep, int)
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        if (eStep == EYOLTOutputStep::TruncatingInPlace && t_bSaveA)
        {
            g_bAtTruncate = true;
            g_changed.notify_all();
            g_changed.wait(lock, [] { return g_bBWaitsOrEnded; });
        }
        else if (eStep == EYOLTOutputStep::WaitingForLock && !t_bSaveA)
        {
            g_bBWaitsOrEnded = true;
            g_changed.notify_all();
        }
    }
} // namespace

// Two saves into one file through its two names (two conversions into a hard-linked model), the first one
// stopped just before it cuts the file to its size: the second waits for it, and the file ends as the second
// model, whole, also while a reader holds a read lock on the file (anyone who may read it can take one: it
// neither holds the saves nor lets them mix), and also where the second name lies in another folder.
TEST(OutputFileInPlace, two_saves_of_one_linked_file_do_not_mix)
{
    const struct
    {
        const char *pszName;
        bool bReader, bOfd, bOneByte, bOtherFolder;
    } aReaders[] = {
        {"no reader", false, false, false, false},
        {"a reader's read lock of an open file description", true, true, false, false},
        {"a reader's read lock of a process", true, false, false, false},
        {"a reader's read lock on one byte", true, true, true, false},
        {"the second name in another folder", false, false, false, true},
        {"the second name in another folder, a reader's read lock of an open file description", true, true, false,
         true},
        {"the second name in another folder, a reader's read lock of a process", true, false, false, true},
    };
    for (const auto &r : aReaders)
    {
        SCOPED_TRACE(r.pszName);
        const yol_test::CScratchDir dir;
        const std::string sPath = dir / "t.mek";
        MakeLinkedTarget(sPath, {400 * kKiB, false, 0644});
        std::string sSecond = sPath + ".link";
        if (r.bOtherFolder)
        {
            sSecond = dir / "other/t.mek";
            ASSERT_EQ(mkdir((dir / "other").c_str(), 0755), 0);
            ASSERT_EQ(rename((sPath + ".link").c_str(), sSecond.c_str()), 0);
        }
        const std::string sA = ModelBytes(300 * kKiB, 3), sB = ModelBytes(100 * kKiB, 4);
        const std::string sResult = yol_test::RunInChild(
            [&]
            {
                const int fdReader = r.bReader ? yol_test::TakeReadLock(sPath, r.bOfd, r.bOneByte) : -1;
                if (r.bReader && fdReader < 0)
                    return std::string("no read lock");
                YOLTSetOutputStepHook(HoldAAtItsTruncate);
                std::string sA_Result, sB_Result;
                std::thread a(
                    [&]
                    {
                        t_bSaveA = true;
                        sA_Result = YOLTWriteFile(sPath.c_str(), sA.data(), sA.size()) ? "A saved" : "A failed";
                    });
                {
                    std::unique_lock<std::mutex> lock(g_mutex);
                    g_changed.wait(lock, [] { return g_bAtTruncate; });
                }
                std::thread b(
                    [&]
                    {
                        sB_Result = YOLTWriteFile(sSecond.c_str(), sB.data(), sB.size()) ? "B saved" : "B failed";
                        const std::lock_guard<std::mutex> lock(g_mutex);
                        g_bBWaitsOrEnded = true;
                        g_changed.notify_all();
                    });
                a.join();
                b.join();
                return sA_Result + ", " + sB_Result;
            });
        EXPECT_EQ(sResult, "A saved, B saved");
        const std::string sNow = ReadFileBytes(sPath);
        EXPECT_TRUE(sNow == sB) << "the file holds " << sNow.size()
                                << " bytes: " << (sNow == sA ? "model A" : "neither model whole");
        EXPECT_EQ(yol_test::FolderNames(dir.Path()),
                  (std::set<std::string>{"t.mek", r.bOtherFolder ? "other" : "t.mek.link"}));
        EXPECT_TRUE(!r.bOtherFolder || yol_test::FolderNames(dir / "other") == std::set<std::string>{"t.mek"});
    }
}

namespace
{
    // The two processes of the environment test: A tells the test through g_fdTell when it is about to cut its file
    // to size and goes on once the test writes to g_fdGo; B tells it when it waits for the lock.
    int g_fdTell = -1, g_fdGo = -1;

    void TellAndWaitAtTruncate(EYOLTOutputStep eStep, int)
    {
        char c = 0;
        if (eStep == EYOLTOutputStep::TruncatingInPlace && write(g_fdTell, "t", 1) == 1)
            (void)!read(g_fdGo, &c, 1);
    }

    void TellTheWait(EYOLTOutputStep eStep, int)
    {
        if (eStep == EYOLTOutputStep::WaitingForLock)
            (void)!write(g_fdTell, "w", 1);
    }

    // A process that saves sBytes into sPath with HOME and XDG_STATE_HOME as vEnv sets them (unset where empty),
    // the step hook telling the test through fdTell; it ends with 0 where the save succeeded.
    pid_t StartSave(const std::string &sPath, const std::string &sBytes,
                    const std::vector<std::pair<std::string, std::string>> &vEnv, YOLTOutputStepHook pfnHook,
                    int fdTell, int fdGo)
    {
        const pid_t pid = fork();
        if (pid != 0)
            return pid;
        for (const auto &[sName, sValue] : vEnv)
            if (sValue.empty())
                unsetenv(sName.c_str());
            else
                setenv(sName.c_str(), sValue.c_str(), 1);
        g_fdTell = fdTell;
        g_fdGo = fdGo;
        YOLTSetOutputStepHook(pfnHook);
        _exit(YOLTWriteFile(sPath.c_str(), sBytes.data(), sBytes.size()) ? 0 : 1);
    }
} // namespace

// Two saves of one user into one file with two names whose processes carry different HOME or XDG_STATE_HOME (a
// cron job, a build with a home of its own, another login): both find the one private folder of the account and
// its lock, so the second waits for the first, stopped before it cuts the file to size, and the file ends as the
// second's bytes, whole. Nothing is made in the folders the environment names.
TEST(OutputFileInPlace, two_saves_with_different_environments_do_not_mix)
{
    const yol_test::CScratchDir dir;
    const std::string sA = dir / "a", sB = dir / "b";
    const struct
    {
        const char *pszName;
        std::vector<std::pair<std::string, std::string>> vA, vB;
    } aCases[] = {
        {"HOME elsewhere for each", {{"HOME", sA}}, {{"HOME", sB}}},
        {"XDG_STATE_HOME elsewhere for each", {{"XDG_STATE_HOME", sA + "/state"}}, {{"XDG_STATE_HOME", sB + "/state"}}},
        {"both elsewhere for one, unset for the other",
         {{"HOME", sA}, {"XDG_STATE_HOME", sA + "/state"}},
         {{"HOME", ""}, {"XDG_STATE_HOME", ""}}},
    };
    ASSERT_EQ(mkdir(sA.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(sB.c_str(), 0700), 0);
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const std::string sPath = dir / (std::to_string(&c - aCases) + ".mek");
        MakeLinkedTarget(sPath, {400 * kKiB, false, 0644});
        const std::string sBytesA = ModelBytes(300 * kKiB, 3), sBytesB = ModelBytes(100 * kKiB, 4);
        int aTellA[2], aGoA[2], aTellB[2];
        ASSERT_EQ(pipe2(aTellA, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(aGoA, O_CLOEXEC), 0);
        const pid_t a = StartSave(sPath, sBytesA, c.vA, TellAndWaitAtTruncate, aTellA[1], aGoA[0]);
        close(aTellA[1]);
        char cA = 0, cB = 0;
        ASSERT_EQ(read(aTellA[0], &cA, 1), 1) << "A came to its truncate";
        // Made now, so that B alone holds its end for writing.
        ASSERT_EQ(pipe2(aTellB, O_CLOEXEC), 0);
        const pid_t b = StartSave(sPath + ".link", sBytesB, c.vB, TellTheWait, aTellB[1], -1);
        close(aTellB[1]);
        // B says that it waits, or ends without waiting; then A goes on.
        const bool bWaited = read(aTellB[0], &cB, 1) == 1;
        EXPECT_EQ(write(aGoA[1], "g", 1), 1);
        int nStatusA = -1, nStatusB = -1;
        ASSERT_EQ(waitpid(a, &nStatusA, 0), a);
        ASSERT_EQ(waitpid(b, &nStatusB, 0), b);
        for (const int fd : {aTellA[0], aGoA[0], aGoA[1], aTellB[0]})
            close(fd);
        EXPECT_TRUE(bWaited) << "B waited for A";
        EXPECT_EQ(nStatusA, 0);
        EXPECT_EQ(nStatusB, 0);
        const std::string sNow = ReadFileBytes(sPath);
        EXPECT_TRUE(sNow == sBytesB) << "the file holds " << sNow.size()
                                     << " bytes: " << (sNow == sBytesA ? "A's" : "neither save's whole");
        EXPECT_EQ(yol_test::FolderNames(sA), std::set<std::string>{});
        EXPECT_EQ(yol_test::FolderNames(sB), std::set<std::string>{});
    }
}

// A file this user may write but not read, which a save has to rewrite in place (it has a second name): its old
// bytes cannot be kept, so it is refused before anything changes and stays as it was, even where the disk then
// fails (every fsync answering EIO). A readable file under the same failure gets its old bytes back.
TEST(OutputFileInPlace, a_file_that_may_not_be_read_is_not_rewritten_in_place)
{
    const yol_test::COpenScratchDir dir;
    const struct
    {
        const char *pszName;
        mode_t nMode;
        std::string sResult;
    } cases[] = {
        {"write-only", 0200, "kept: " + std::string(std::strerror(EACCES))},
        {"readable", 0644, "kept: " + std::string(std::strerror(EIO))},
    };
    for (const auto &c : cases)
    {
        const std::string sPath = dir / (std::string(c.pszName) + ".mek");
        const std::string sOld = MakeLinkedTarget(sPath, {30, false, c.nMode});
        SDisk failing = {0, false};
        failing.bFsyncFails = true;
        EXPECT_EQ(SaveAndLook(sPath, sOld, ModelBytes(20, 2), failing), c.sResult) << c.pszName;
    }
}

namespace
{
    // Lowers the size limit while a file of the commit is half written, as a disk filled from elsewhere would.
    void FailHalfway(EYOLTOutputStep eStep, int)
    {
        const rlimit limit = {1536 * kKiB, 1536 * kKiB};
        if (eStep == EYOLTOutputStep::WritingInPlace)
            setrlimit(RLIMIT_FSIZE, &limit);
    }
} // namespace

// The same file committed together with a hard-linked model whose write fails halfway, named by its path or
// through a descriptor the program holds open for writing only: all or none, so both keep their old bytes.
TEST(OutputFileInPlace, a_file_that_may_not_be_read_stays_as_it_was_in_a_failing_commit)
{
    const yol_test::COpenScratchDir dir;
    for (const bool bDescriptor : {false, true})
    {
        SCOPED_TRACE(bDescriptor ? "through a descriptor" : "by its path");
        const std::string sPath = dir / (bDescriptor ? "fd.mek" : "path.mek");
        const std::string sBig = dir / (bDescriptor ? "fd-big.mek" : "path-big.mek");
        const std::string sOld = MakeLinkedTarget(sPath, {30, false, 0200});
        const std::string sOldBig = MakeLinkedTarget(sBig, {3072 * kKiB, false, 0644});
        const std::string sNew = ModelBytes(20, 2), sNewBig = ModelBytes(2560 * kKiB, 2);
        const std::string sResult = yol_test::RunAsOrdinaryUser(
            [&]() -> std::string
            {
                YOLTHandleSignals();
                YOLTSetOutputStepHook(FailHalfway);
                std::string sTarget = sPath;
                if (bDescriptor)
                {
                    const int fd = open(sPath.c_str(), O_WRONLY | O_CLOEXEC);
                    if (fd < 0)
                        return std::string("no descriptor: ") + std::strerror(errno);
                    sTarget = "/dev/fd/" + std::to_string(fd);
                }
                CYOLTOutputFile a, b;
                if (!a.Open(sTarget.c_str()) || !a.Write(sNew.data(), sNew.size()))
                    return std::string("not opened: ") + std::strerror(errno);
                if (!b.Open(sBig.c_str()) || !b.Write(sNewBig.data(), sNewBig.size()))
                    return std::string("the second not opened: ") + std::strerror(errno);
                CYOLTOutputFile *apFiles[] = {&a, &b};
                if (CYOLTOutputFile::CommitTogether(apFiles, 2))
                    return std::string("committed");
                return std::string(std::strerror(errno)) + (a.Error() ? " at 0" : "") + (b.Error() ? " at 1" : "");
            });
        EXPECT_EQ(sResult, bDescriptor ? std::string(std::strerror(EACCES)) + " at 0"
                                       : "not opened: " + std::string(std::strerror(EACCES)));
        chmod(sPath.c_str(), 0644);
        EXPECT_TRUE(ReadFileBytes(sPath) == sOld) << "the write-only file holds " << ReadFileBytes(sPath).size()
                                                  << " bytes: " << (ReadFileBytes(sPath) == sOld ? "old" : "others");
        EXPECT_TRUE(ReadFileBytes(sBig) == sOldBig) << "the model is as it was";
    }
}

namespace
{
    // Ends the process by SIGKILL at the step of the kill tests, as the OOM killer or a hard CPU limit would.
    EYOLTOutputStep g_eKillAt = EYOLTOutputStep::WritingInPlace;

    void KillAtTheStep(EYOLTOutputStep eStep, int)
    {
        if (eStep == g_eKillAt)
            kill(getpid(), SIGKILL);
    }

    // The names in sPrivate of the copy whose old bytes are sOld ("<...>.old"): the old bytes, the path and the
    // judge.
    std::set<std::string> NamesOfTheCopy(const std::string &sPrivate, const std::string &sOld)
    {
        std::set<std::string> names;
        const std::string sBase = sOld.substr(0, sOld.size() - 4);
        for (const std::string &sName : yol_test::FolderNames(sPrivate))
            if (sName.compare(0, sBase.size() + 1, sBase + ".") == 0)
                names.insert(sName);
        return names;
    }

    // What a save reads as a file's identity (YOLTSetIdentityFilter): a device number and an inode (0: the file's
    // own), and whether its birth time and generation are left, as a file system without them gives none; or,
    // where bClone, the inode, birth time and generation of g_cloned (a copy of its disk's file, made by dd or a
    // snapshot) on the device nDevice (0: g_cloned's).
    struct SIdentitySeen
    {
        dev_t nDevice = 0;
        ino_t nInode = 0;
        bool bMarks = true;
        bool bClone = false;
    };
    SIdentitySeen g_seen;
    SYOLTFileIdentity g_cloned;

    void SeeIdentity(SYOLTFileIdentity &identity)
    {
        if (g_seen.bClone)
        {
            const dev_t nDevice = identity.nDevice;
            identity = g_cloned;
            identity.nDevice = nDevice;
        }
        if (g_seen.nDevice)
            identity.nDevice = g_seen.nDevice;
        if (g_seen.nInode)
            identity.nInode = g_seen.nInode;
        if (!g_seen.bMarks)
            identity.bBirth = identity.bGeneration = false;
    }

    // Saves sNew into sPath as the ordinary user under a size limit (0: none), or killed at a step (bKill), each
    // file's identity read as seen says, through the stream where bStream says so: "saved", "killed" or the reason,
    // and each warning the save gave.
    std::string SaveAsTheUser(const std::string &sPath, const std::string &sNew, rlim_t nLimit, bool bKill = false,
                              EYOLTOutputStep eKillAt = EYOLTOutputStep::WritingInPlace, const SIdentitySeen &seen = {},
                              bool bStream = false)
    {
        const std::string sResult = yol_test::RunAsOrdinaryUser(
            [&]() -> std::string
            {
                YOLTHandleSignals();
                g_seen = seen;
                YOLTSetIdentityFilter(SeeIdentity);
                static std::string s_sWarnings;
                YOLTSetSaveWarning([](const char *pszText) { s_sWarnings += std::string("; warned: ") + pszText; });
                const rlimit limit = {nLimit, nLimit};
                if (nLimit && setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return "no size limit";
                g_eKillAt = eKillAt;
                if (bKill)
                    YOLTSetOutputStepHook(KillAtTheStep);
                const bool bSaved = Save(sPath, sNew, bStream);
                return (bSaved ? std::string("saved") : std::string(std::strerror(errno))) + s_sWarnings;
            });
        return sResult == "the child did not end normally" ? "killed" : sResult;
    }

    // The states a save killed in the middle of a rewrite in place can leave the folder in, made by a kill at a
    // step and what came after it, and what becomes of the file when the next save fails under a size limit.
    enum class EAfterTheKill
    {
        Nothing,
        PutBackKilled, // the next save killed as it puts the old bytes back
        NewBytesWhole, // the killed save's new bytes whole in the file (a power loss once it had ended)
        BackupCopied,  // a backup copied over the file since (cp: the same inode)
        InodeReused,   // the file removed, a new file with the same inode made, holding what the file held
        LinkRemoved,   // the file's second name removed: the next save replaces it by a rename
    };

    struct SLeftCase
    {
        const char *pszName;
        EYOLTOutputStep eKillAt;
        EAfterTheKill eAfter;
        const char *pszKept;    // what the file holds after the failed save: "old", "torn", "killed save's", "backup"
        const char *pszSettled; // the end of the succeeding save's warning, naming the copy it removed ("": none)
        bool bOtherFolder = false; // the next saves go through a name of the file in another folder
        bool bStream = false;      // the killed save writes through the stream
    };
} // namespace

// A save killed by SIGKILL at any moment of a rewrite in place leaves the file old, new, or torn with its old bytes
// whole in the saving user's private folder (readable by him alone, and put back with cp), never changed with no
// copy. The next save makes of each state what the user expects, even when it then fails (a size limit): a copy
// goes back only over the torn file it was made for, through the path it recorded, and that save, failing, leaves
// the file as it found it and every copy as it was. A save that succeeds leaves its bytes, nothing beside the file
// and no copy of it, naming each copy it removed that was made for other bytes than the file held; the copy of a file
// that is gone (its inode another file's now, holding the same bytes) is left to both. The saves through another name
// of the file, in another folder, take the copy as the saves through its own path do, while that path names the file;
// once the file's names but that one are removed, they leave the copy whole and name it.
TEST(OutputFileInPlace, a_save_killed_at_any_moment_leaves_a_state_the_next_save_settles)
{
    const char *const kNewWhole = "the file held that save's new bytes whole when this save replaced them.";
    const char *const kSince = "the file held bytes written since when this save replaced them.";
    const SLeftCase aCases[] = {
        {"the copy named, the file not yet changed", EYOLTOutputStep::CopyKept, EAfterTheKill::Nothing, "old", ""},
        {"half the new bytes written", EYOLTOutputStep::WritingInPlace, EAfterTheKill::Nothing, "torn", ""},
        {"half the stream's bytes written", EYOLTOutputStep::WritingInPlace, EAfterTheKill::Nothing, "torn", "", false,
         true},
        {"the new bytes written, the old tail not yet cut", EYOLTOutputStep::TruncatingInPlace, EAfterTheKill::Nothing,
         "torn", ""},
        {"the stream's bytes written, the old tail not yet cut", EYOLTOutputStep::TruncatingInPlace,
         EAfterTheKill::Nothing, "torn", "", false, true},
        {"torn, then the next save killed putting the old bytes back", EYOLTOutputStep::TruncatingInPlace,
         EAfterTheKill::PutBackKilled, "torn", ""},
        {"the new bytes whole beside the copy", EYOLTOutputStep::WritingInPlace, EAfterTheKill::NewBytesWhole,
         "killed save's", kNewWhole},
        {"a backup copied over the torn file", EYOLTOutputStep::WritingInPlace, EAfterTheKill::BackupCopied, "backup",
         kSince},
        {"the file removed, its inode given to a new file", EYOLTOutputStep::WritingInPlace, EAfterTheKill::InodeReused,
         "torn", ""},
        {"torn, its second name removed", EYOLTOutputStep::WritingInPlace, EAfterTheKill::LinkRemoved, "torn", ""},
        // The next saves go through the file's name in another folder: the copy is taken while the path it recorded
        // names the file, else kept and named.
        {"the copy named, saved through another folder", EYOLTOutputStep::CopyKept, EAfterTheKill::Nothing, "old", "",
         true},
        {"torn, saved through another folder", EYOLTOutputStep::WritingInPlace, EAfterTheKill::Nothing, "torn", "",
         true},
        {"a backup copied over the torn file, saved through another folder", EYOLTOutputStep::WritingInPlace,
         EAfterTheKill::BackupCopied, "backup", kSince, true},
        {"torn, its names but one in another folder removed", EYOLTOutputStep::WritingInPlace,
         EAfterTheKill::LinkRemoved, "torn", "", true},
    };
    const auto user = yol_test::OrdinaryUser();
    const std::string sPrivate = OrdinaryUsersPrivateFolder();
    for (const SLeftCase &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::COpenScratchDir scratch;
        const std::string sFolder = scratch / "own";
        ASSERT_EQ(mkdir(sFolder.c_str(), 0755), 0);
        yol_test::SetOwnerAndMode(sFolder, user.uid, user.gid, 0755);
        const std::string sModel = sFolder + "/model.mek";
        const std::string sOld = MakeLinkedTarget(sModel, {2560 * kKiB, false, 0644});
        // A third name in a folder of its own, which the next saves go through where the case says so.
        const std::string sOtherFolder = scratch / "other", sOther = sOtherFolder + "/model.mek";
        ASSERT_EQ(mkdir(sOtherFolder.c_str(), 0755), 0);
        yol_test::SetOwnerAndMode(sOtherFolder, user.uid, user.gid, 0755);
        ASSERT_EQ(link(sModel.c_str(), sOther.c_str()), 0);
        const std::string sSaved = c.bOtherFolder ? sOther : sModel;
        const std::string sKilledNew = ModelBytes(1536 * kKiB + 5, 2), sBackup = ModelBytes(2560 * kKiB, 5);
        const std::string sNext = ModelBytes(3 * 1024 * kKiB, 3);
        ASSERT_EQ(SaveAsTheUser(sModel, sKilledNew, 0, true, c.eKillAt, {}, c.bStream), "killed");
        const std::vector<std::string> vCopies = CopiesOf(sPrivate, sModel);
        ASSERT_EQ(vCopies.size(), 1u);
        const std::string sCopy = sPrivate + "/" + vCopies[0];
        EXPECT_TRUE(ReadFileBytes(sCopy) == sOld) << "the old bytes as they were in " << vCopies[0];
        struct stat st;
        ASSERT_EQ(stat(sCopy.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_uid, user.uid);
        // Nothing of the save in the user's folders.
        EXPECT_EQ(yol_test::FolderNames(sFolder), (std::set<std::string>{"model.mek", "model.mek.link"}));

        switch (c.eAfter)
        {
            case EAfterTheKill::Nothing: break;
            case EAfterTheKill::PutBackKilled:
                ASSERT_EQ(SaveAsTheUser(sModel, sNext, 0, true, EYOLTOutputStep::PuttingBack), "killed");
                break;
            case EAfterTheKill::NewBytesWhole: ASSERT_TRUE(yol_test::WriteFileBytes(sModel, sKilledNew)); break;
            case EAfterTheKill::BackupCopied: ASSERT_TRUE(yol_test::WriteFileBytes(sModel, sBackup)); break;
            case EAfterTheKill::LinkRemoved:
                ASSERT_EQ(unlink((sModel + ".link").c_str()), 0);
                ASSERT_EQ(unlink((c.bOtherFolder ? sModel : sOther).c_str()), 0);
                break;
            case EAfterTheKill::InodeReused:
            {
                const std::string sTorn = ReadFileBytes(sModel);
                ASSERT_EQ(stat(sModel.c_str(), &st), 0);
                ASSERT_EQ(unlink(sModel.c_str()), 0);
                ASSERT_EQ(unlink((sModel + ".link").c_str()), 0);
                ASSERT_EQ(unlink(sOther.c_str()), 0);
                // Empty new files until one gets the freed inode (the file system gives the lowest free ones of the
                // folder's group, which other programs free and take meanwhile too); that one gets the bytes.
                std::vector<std::string> vTried;
                struct stat made = {};
                for (int i = 0; i < 100000 && made.st_ino != st.st_ino; ++i)
                {
                    vTried.push_back(sFolder + "/new" + std::to_string(i));
                    ASSERT_TRUE(yol_test::WriteFileBytes(vTried.back(), ""));
                    ASSERT_EQ(stat(vTried.back().c_str(), &made), 0);
                }
                ASSERT_EQ(made.st_ino, st.st_ino) << "the file system gave the inode to no new file";
                ASSERT_TRUE(yol_test::WriteFileBytes(vTried.back(), sTorn));
                ASSERT_EQ(rename(vTried.back().c_str(), sModel.c_str()), 0);
                vTried.pop_back();
                for (const std::string &sTried : vTried)
                    unlink(sTried.c_str());
                ASSERT_EQ(link(sModel.c_str(), (sModel + ".link").c_str()), 0);
                ASSERT_EQ(link(sModel.c_str(), sOther.c_str()), 0);
                yol_test::SetOwnerAndMode(sModel, user.uid, user.gid, 0644);
                break;
            }
        }
        const std::string sFound = ReadFileBytes(sSaved);
        const auto what = [&](const std::string &s)
        {
            return s == sOld         ? "old"
                   : s == sKilledNew ? "killed save's"
                   : s == sBackup    ? "backup"
                   : s == sNext      ? "next"
                                     : "torn";
        };
        const auto warned = [&](const std::string &sOf, const char *pszEnd)
        {
            return *pszEnd ? "; warned: Removed " + sCopy + ": a save of " + sOf +
                                 " that ended early kept its old bytes there, and " + pszEnd
                           : std::string();
        };
        char *pszReal = realpath(sFolder.c_str(), nullptr); // the file's own name may be gone
        const std::string sMadeFor = std::string(pszReal ? pszReal : "") + "/model.mek";
        free(pszReal);
        const std::string sKept = "; warned: Kept " + sCopy + ": a save that ended early kept there the old bytes of " +
                                  sMadeFor + ", with the device, inode and birth time of " + sOther + ", which " +
                                  sMadeFor +
                                  " does not name now (the file moved or that name removed, or a copy of its disk); "
                                  "only a save of the file while " +
                                  sMadeFor + " names it puts them back or removes them.";

        // The next save fails for the size limit, after whatever it put back.
        const rlim_t nLimit = 2816 * kKiB;
        EXPECT_EQ(SaveAsTheUser(sSaved, sNext, nLimit), yol_test::FileTooLarge());
        const std::string sNow = ReadFileBytes(sSaved);
        EXPECT_EQ(what(sNow), std::string(c.pszKept));
        EXPECT_TRUE(std::string(c.pszKept) != "torn" || sNow == sFound) << "the torn file as the save found it";
        EXPECT_EQ(CopiesOf(sPrivate, sModel), vCopies);
        EXPECT_TRUE(ReadFileBytes(sCopy) == sOld);

        // A save that succeeds leaves its bytes, and nothing beside the file nor in the private folder for it; the
        // copy of the file that is gone, or that the path it recorded no longer names, stays, for the user to remove.
        const bool bNamedNoMore = c.bOtherFolder && c.eAfter == EAfterTheKill::LinkRemoved;
        const bool bGone = c.eAfter == EAfterTheKill::InodeReused || bNamedNoMore;
        EXPECT_EQ(SaveAsTheUser(sSaved, sNext, 0), "saved" + (bNamedNoMore ? sKept : warned(sSaved, c.pszSettled)));
        EXPECT_TRUE(ReadFileBytes(sSaved) == sNext);
        std::set<std::string> vLeft = {"model.mek", "model.mek.link"};
        if (c.eAfter == EAfterTheKill::LinkRemoved)
            vLeft = c.bOtherFolder ? std::set<std::string>{} : std::set<std::string>{"model.mek"};
        EXPECT_EQ(yol_test::FolderNames(sFolder), vLeft);
        EXPECT_EQ(yol_test::FolderNames(sOtherFolder),
                  (c.eAfter == EAfterTheKill::LinkRemoved && !c.bOtherFolder ? std::set<std::string>{}
                                                                             : std::set<std::string>{"model.mek"}));
        const std::set<std::string> copy = NamesOfTheCopy(sPrivate, vCopies[0]);
        EXPECT_EQ(copy.size(), bGone ? 3u : 0u);
        EXPECT_TRUE(!bGone || ReadFileBytes(sCopy) == sOld);
        for (const std::string &sName : copy)
            unlink((sPrivate + "/" + sName).c_str());
    }
}

namespace
{
    // Saves sNew into sPath as the ordinary user, killed at its nth write (yol_test::KillAtWrite; 0: never): "killed",
    // or "saved" or the reason with each warning the save gave.
    std::string SaveKilledAtWrite(const std::string &sPath, const std::string &sNew, int nWrite)
    {
        const std::string sResult = yol_test::RunAsOrdinaryUser(
            [&]() -> std::string
            {
                YOLTHandleSignals();
                static std::string s_sWarnings;
                YOLTSetSaveWarning([](const char *pszText) { s_sWarnings += std::string("; warned: ") + pszText; });
                yol_test::KillAtWrite(nWrite);
                const bool bSaved = YOLTWriteFile(sPath.c_str(), sNew.data(), sNew.size());
                return (bSaved ? std::string("saved") : std::string(std::strerror(errno))) + s_sWarnings;
            });
        return sResult == "the child did not end normally" ? "killed" : sResult;
    }

    // The copy the ordinary user's programs name on opening the file at sPath (yol_test::CopyTheNoticeNames).
    std::string TornCopyNamed(const std::string &sPath)
    {
        return yol_test::RunAsOrdinaryUser([&] { return yol_test::CopyTheNoticeNames(sPath); });
    }

    // The ordinary user's model with two names in the scratch folder, f and g, holding sOld, the folder his too; its
    // path by the first.
    std::string TwoNamedModel(const yol_test::COpenScratchDir &scratch, const std::string &sOld)
    {
        const auto user = yol_test::OrdinaryUser();
        const std::string sPath = scratch / "f";
        yol_test::SetOwnerAndMode(scratch.Path(), user.uid, user.gid, 0755);
        EXPECT_TRUE(yol_test::WriteFileBytes(sPath, sOld));
        EXPECT_EQ(link(sPath.c_str(), (scratch / "g").c_str()), 0);
        yol_test::SetOwnerAndMode(sPath, user.uid, user.gid, 0644);
        return sPath;
    }
} // namespace

// A save through f killed halfway leaves the file torn, its old bytes kept for f. A save through g, another name of
// the file, then finds the copy as a save through f would: it puts the old bytes back, writes its own and removes the
// copy. So even a newer save whose every block is, at its place, a block of the old bytes or of the killed save's (a
// model of which only one of two changed meshes moves) is never called torn, and a save through f killed at any of its
// writes then leaves that newer save in the file or in a copy.
TEST(OutputFileInPlace, a_whole_save_through_another_name_settles_the_copy_a_killed_save_left)
{
    const std::string sPrivate = OrdinaryUsersPrivateFolder();
    const std::string sOld = ModelBytes(1536 * kKiB, 1), sKilled = ModelBytes(1536 * kKiB, 2);
    // The killed save's first mesh, the old second one.
    const std::string sNewer = sKilled.substr(0, 512 * kKiB) + sOld.substr(512 * kKiB);
    const std::string sLast = ModelBytes(1536 * kKiB, 3);
    for (int nWrite = 1;; ++nWrite)
    {
        SCOPED_TRACE("the last save killed at its write " + std::to_string(nWrite));
        ASSERT_LT(nWrite, 20) << "a save that never ends";
        const yol_test::COpenScratchDir scratch;
        const std::string sF = TwoNamedModel(scratch, sOld), sG = scratch / "g";
        ASSERT_EQ(SaveAsTheUser(sF, sKilled, 0, true), "killed");
        ASSERT_TRUE(yol_test::CopiedBytes(sPrivate, {sF, sG}) == std::vector<std::string>{sOld})
            << "the old bytes copied";
        ASSERT_NE(TornCopyNamed(sF), "");

        EXPECT_EQ(SaveAsTheUser(sG, sNewer, 0), "saved");
        EXPECT_TRUE(ReadFileBytes(sF) == sNewer);
        EXPECT_EQ(yol_test::CopiedBytes(sPrivate, {sF, sG}).size(), 0u);
        EXPECT_EQ(TornCopyNamed(sF), "");
        EXPECT_EQ(TornCopyNamed(sG), "");

        const std::string sSaid = SaveKilledAtWrite(sF, sLast, nWrite);
        const std::string sNow = ReadFileBytes(sF);
        const std::vector<std::string> vCopied = yol_test::CopiedBytes(sPrivate, {sF, sG});
        if (sSaid == "saved")
        {
            EXPECT_TRUE(sNow == sLast);
            EXPECT_EQ(vCopied.size(), 0u);
            break;
        }
        ASSERT_EQ(sSaid, "killed");
        EXPECT_TRUE(sNow == sNewer || std::find(vCopied.begin(), vCopied.end(), sNewer) != vCopied.end())
            << "the newer save lost";
        const std::string sNamed = TornCopyNamed(sF);
        EXPECT_TRUE(sNamed.empty() || ReadFileBytes(sNamed) == sNewer) << sNamed << " holds other bytes";
        EXPECT_EQ(SaveKilledAtWrite(sF, sLast, 0).substr(0, 5), "saved");
        EXPECT_TRUE(ReadFileBytes(sF) == sLast);
        EXPECT_EQ(yol_test::CopiedBytes(sPrivate, {sF, sG}).size(), 0u);
    }
}

// Two saves killed in a row, the first through f, the second, at each of its writes, through g: the second puts the
// old bytes back before it copies them, so that no copy holds torn bytes as old ones, and the old bytes stay in the
// file or in a copy until a save succeeds.
TEST(OutputFileInPlace, a_second_kill_through_another_name_keeps_the_old_bytes_whole)
{
    const std::string sPrivate = OrdinaryUsersPrivateFolder();
    const std::string sOld = ModelBytes(1536 * kKiB, 1), sFirst = ModelBytes(1536 * kKiB, 2);
    const std::string sSecond = ModelBytes(1536 * kKiB, 3), sLast = ModelBytes(1024 * kKiB, 4);
    for (int nWrite = 1;; ++nWrite)
    {
        SCOPED_TRACE("the second save killed at its write " + std::to_string(nWrite));
        ASSERT_LT(nWrite, 20) << "a save that never ends";
        const yol_test::COpenScratchDir scratch;
        const std::string sF = TwoNamedModel(scratch, sOld), sG = scratch / "g";
        ASSERT_EQ(SaveAsTheUser(sF, sFirst, 0, true), "killed");

        const std::string sSaid = SaveKilledAtWrite(sG, sSecond, nWrite);
        const std::vector<std::string> vCopied = yol_test::CopiedBytes(sPrivate, {sF, sG});
        for (const std::string &sCopied : vCopied)
            EXPECT_TRUE(sCopied == sOld) << "a copy of other bytes than the old ones";
        if (sSaid == "saved")
        {
            EXPECT_TRUE(ReadFileBytes(sF) == sSecond);
            EXPECT_EQ(vCopied.size(), 0u);
            break;
        }
        ASSERT_EQ(sSaid, "killed");
        EXPECT_TRUE(ReadFileBytes(sF) == sOld || !vCopied.empty()) << "the old bytes lost";
        for (const std::string &sPath : {sF, sG})
        {
            const std::string sNamed = TornCopyNamed(sPath);
            EXPECT_TRUE(sNamed.empty() || ReadFileBytes(sNamed) == sOld) << sNamed << " holds other bytes";
        }
        EXPECT_EQ(SaveAsTheUser(sF, sLast, 0).substr(0, 5), "saved");
        EXPECT_TRUE(ReadFileBytes(sF) == sLast);
        EXPECT_EQ(yol_test::CopiedBytes(sPrivate, {sF, sG}).size(), 0u);
    }
}

namespace
{
    // What the saves after a killed one are of: the torn file, or another file with the torn file's numbers.
    enum class ENext
    {
        Torn,        // the torn file itself
        Backup,      // the torn file, a backup copied over it by another program since (cp: the same inode)
        CloneBefore, // a copy of its disk made before the killed save (dd, a snapshot): the old bytes
        CloneAfter,  // a copy of its disk made after it: the torn bytes
        OtherFile,   // another file, with its own bytes and birth time
    };

    // What becomes of the copy of the torn file's old bytes.
    enum class ECopy
    {
        PutBack,     // put back over the torn file by a failing save, removed by the save that succeeds
        Removed,     // removed by the save that succeeds, named: the file held bytes written since
        Named,       // never judged nor removed; the save that succeeds names it as made on another device
        NamedByPath, // the same, named as made through a path that names another file
        Left,        // never judged nor removed, without a word
    };

    // A torn file's copy against the next saves, of the file or of another with its numbers, and how each save sees
    // its file's identity: a file of another disk (a copy of the torn file's disk, mounted beside it or in its
    // place, or another file that got its numbers), or the torn file itself under another device number (its disk
    // mounted again).
    struct SOwnerCase
    {
        const char *pszName;
        SIdentitySeen killed; // how the killed save saw its file
        ENext eNext;
        SIdentitySeen next; // how the next saves see theirs
        bool bInItsPlace;   // the next saves' file lies at the torn file's path, the torn file away meanwhile
        ECopy eCopy;
        bool bOneName = false;     // the next saves' file has one name: it is replaced, not written in place
        bool bOthersNames = false; // the copy's names are another user's (root put them there)
    };
} // namespace

// A copy is judged, put back or removed only by a save of the file it was made for: the file with its device, inode
// and birth time or generation, through the path it recorded or while that path names the very file; on a file system
// without birth time and generation, the file with its device, inode and path alike, over which it is only put back,
// torn as it left it. The table of states
// a save can find a copy in: its own torn file, or that file since written whole by another program; a copy of its
// disk (dd, a snapshot: the same inode, birth time and generation on another device), made before the killed save or
// after it, mounted beside the torn file's disk or in its place; the same copy on the disk's device number (a loop
// device freed and taken by it), mounted at another path; the torn file's disk mounted again under another device
// number, which nothing tells from a copy in its place; a stale copy (its file gone, another file with its inode);
// names that another user put in the private folder. The saves of another file, failing or succeeding, leave the
// copy whole (a copy of the disk's file names it, as the torn file may be that file), and the torn file's own save
// then puts it back and removes it.
TEST(OutputFileInPlace, a_copy_is_settled_only_by_a_save_of_its_own_file)
{
    const SIdentitySeen kOwn = {}, kDisk = {7, 12, true}, kDiskWithoutMarks = {7, 12, false};
    const SOwnerCase aCases[] = {
        {"its own torn file", kOwn, ENext::Torn, kOwn, true, ECopy::PutBack},
        {"its own file, a backup copied over it since", kOwn, ENext::Backup, kOwn, true, ECopy::Removed},
        {"a copy of its disk made before the save, mounted beside it",
         kOwn,
         ENext::CloneBefore,
         {1, 0, true, true},
         false,
         ECopy::Named},
        {"a copy of its disk made after the kill, mounted beside it",
         kOwn,
         ENext::CloneAfter,
         {1, 0, true, true},
         false,
         ECopy::Named},
        {"a copy of its disk made after the kill, its file with one name",
         kOwn,
         ENext::CloneAfter,
         {1, 0, true, true},
         false,
         ECopy::Named,
         true},
        {"a copy of its disk made before the save, on its device number at another path",
         kOwn,
         ENext::CloneBefore,
         {0, 0, true, true},
         false,
         ECopy::NamedByPath},
        {"a copy of its disk made after the kill, on its device number at another path",
         kOwn,
         ENext::CloneAfter,
         {0, 0, true, true},
         false,
         ECopy::NamedByPath},
        {"a copy of its disk made before the save, mounted in its place",
         kOwn,
         ENext::CloneBefore,
         {1, 0, true, true},
         true,
         ECopy::Named},
        {"a copy of its disk made after the kill, mounted in its place",
         kOwn,
         ENext::CloneAfter,
         {1, 0, true, true},
         true,
         ECopy::Named},
        {"its disk mounted again under another device number",
         {7, 0, true},
         ENext::Torn,
         {8, 0, true},
         true,
         ECopy::Named},
        {"the same, without birth time or generation", {7, 0, false}, ENext::Torn, {8, 0, false}, true, ECopy::Left},
        {"no birth time or generation, the same device and path",
         {0, 0, false},
         ENext::Torn,
         {0, 0, false},
         true,
         ECopy::PutBack},
        {"a stale copy: another file with its device and inode in its place", kDisk, ENext::OtherFile, kDisk, true,
         ECopy::Left},
        {"the same, on a file system without birth time or generation", kDiskWithoutMarks, ENext::OtherFile,
         kDiskWithoutMarks, true, ECopy::Left},
        {"its names in the private folder another user's", kOwn, ENext::Torn, kOwn, true, ECopy::Left, false, true},
    };
    const auto user = yol_test::OrdinaryUser();
    const std::string sPrivate = OrdinaryUsersPrivateFolder();
    const rlim_t nLimit = 2816 * kKiB;
    for (const SOwnerCase &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        if (c.bOthersNames && geteuid() != 0)
        {
            std::cout << "[ row left out ] " << c.pszName << ": needs root: names of another user's\n";
            continue;
        }
        const yol_test::COpenScratchDir scratch;
        const std::string sFolder = scratch / "disk", sAway = scratch / "away", sBeside = scratch / "beside";
        for (const std::string &sMade : {sFolder, sAway, sBeside})
        {
            ASSERT_EQ(mkdir(sMade.c_str(), 0755), 0);
            yol_test::SetOwnerAndMode(sMade, user.uid, user.gid, 0755);
        }
        const std::string sModel = sFolder + "/model.mek";
        const std::string sOld = MakeLinkedTarget(sModel, {2560 * kKiB, false, 0644});
        const std::string sNext = ModelBytes(3 * 1024 * kKiB, 3);
        ASSERT_EQ(
            SaveAsTheUser(sModel, ModelBytes(1536 * kKiB + 5, 2), 0, true, EYOLTOutputStep::WritingInPlace, c.killed),
            "killed");
        const std::string sTorn = ReadFileBytes(sModel);
        {
            const int fd = open(sModel.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_TRUE(fd >= 0 && g_cloned.Read(fd));
            close(fd);
        }
        const std::vector<std::string> vCopies = CopiesOf(sPrivate, sModel);
        ASSERT_EQ(vCopies.size(), 1u);
        const std::set<std::string> copy = NamesOfTheCopy(sPrivate, vCopies[0]);
        ASSERT_EQ(copy.size(), 3u);
        const std::string sCopy = sPrivate + "/" + vCopies[0];
        for (const std::string &sName : c.bOthersNames ? copy : std::set<std::string>{})
            ASSERT_EQ(lchown((sPrivate + "/" + sName).c_str(), 1, 1), 0);

        // The torn file's disk away, or another beside it; the file the next saves are of.
        const auto move = [&](const std::string &sFrom, const std::string &sTo)
        {
            for (const char *pszName : {"/model.mek", "/model.mek.link"})
                ASSERT_EQ(rename((sFrom + pszName).c_str(), (sTo + pszName).c_str()), 0);
        };
        const bool bTornItself = c.eNext == ENext::Torn || c.eNext == ENext::Backup;
        const std::string sSaved = c.bInItsPlace ? sModel : sBeside + "/model.mek";
        std::string sFound = sTorn;
        if (!bTornItself && c.bInItsPlace)
            move(sFolder, sAway);
        if (c.eNext == ENext::Backup)
        {
            ASSERT_TRUE(yol_test::WriteFileBytes(sModel, sFound = ModelBytes(2560 * kKiB, 5)));
        }
        if (c.eNext == ENext::OtherFile)
            sFound = MakeLinkedTarget(sSaved, {1024 * kKiB, false, 0644});
        if (c.eNext == ENext::CloneBefore || c.eNext == ENext::CloneAfter)
        {
            sFound = c.eNext == ENext::CloneBefore ? sOld : sTorn;
            MakeLinkedTarget(sSaved, {sFound.size(), false, 0644});
            ASSERT_TRUE(yol_test::WriteFileBytes(sSaved, sFound));
            ASSERT_EQ(c.bOneName ? unlink((sSaved + ".link").c_str()) : 0, 0);
        }

        const auto warned = [&]() -> std::string
        {
            char *pszReal = realpath(sModel.c_str(), nullptr);
            const std::string sMadeFor = pszReal ? pszReal : "";
            free(pszReal);
            switch (c.eCopy)
            {
                case ECopy::Removed:
                    return "; warned: Removed " + sCopy + ": a save of " + sSaved +
                           " that ended early kept its old bytes there, and the file held bytes written since when "
                           "this save replaced them.";
                case ECopy::Named:
                    return "; warned: Kept " + sCopy + ": a save that ended early kept there the old bytes of " +
                           sMadeFor + " on another device, with the inode and birth time of " + sSaved +
                           " (a copy of its disk, or that disk mounted again); no save puts them back or removes them.";
                case ECopy::NamedByPath:
                    return "; warned: Kept " + sCopy + ": a save that ended early kept there the old bytes of " +
                           sMadeFor + ", with the device, inode and birth time of " + sSaved + ", which " + sMadeFor +
                           " does not name now (the file moved or that name removed, or a copy of its disk); only a "
                           "save of the file while " +
                           sMadeFor + " names it puts them back or removes them.";
                default: return "";
            }
        };
        EXPECT_EQ(SaveAsTheUser(sSaved, sNext, nLimit, false, EYOLTOutputStep::WritingInPlace, c.next),
                  yol_test::FileTooLarge());
        EXPECT_TRUE(ReadFileBytes(sSaved) == sFound) << "the file as the failing save found it";
        EXPECT_EQ(NamesOfTheCopy(sPrivate, vCopies[0]), copy);
        EXPECT_EQ(SaveAsTheUser(sSaved, sNext, 0, false, EYOLTOutputStep::WritingInPlace, c.next), "saved" + warned());
        EXPECT_TRUE(ReadFileBytes(sSaved) == sNext);
        const bool bGone = c.eCopy == ECopy::PutBack || c.eCopy == ECopy::Removed;
        EXPECT_EQ(NamesOfTheCopy(sPrivate, vCopies[0]), bGone ? std::set<std::string>{} : copy);
        EXPECT_TRUE(bGone || ReadFileBytes(sCopy) == sOld) << "the old bytes whole";
        if (!bTornItself)
        {
            // The torn file's disk back in its place, the other away: its save puts the copy back, and removes it.
            for (const char *pszName : {"/model.mek", "/model.mek.link"})
                unlink((sSaved + pszName).c_str());
            if (c.bInItsPlace)
                move(sAway, sFolder);
            ASSERT_TRUE(ReadFileBytes(sModel) == sTorn);
            EXPECT_EQ(SaveAsTheUser(sModel, sNext, nLimit, false, EYOLTOutputStep::WritingInPlace, c.killed),
                      yol_test::FileTooLarge());
            EXPECT_TRUE(ReadFileBytes(sModel) == sTorn) << "torn as the failing save found it";
            EXPECT_EQ(SaveAsTheUser(sModel, sNext, 0, false, EYOLTOutputStep::WritingInPlace, c.killed), "saved");
            EXPECT_TRUE(ReadFileBytes(sModel) == sNext);
            EXPECT_EQ(NamesOfTheCopy(sPrivate, vCopies[0]), std::set<std::string>{});
        }
        for (const std::string &sName : NamesOfTheCopy(sPrivate, vCopies[0]))
            unlink((sPrivate + "/" + sName).c_str());
    }
}

// The same for real: an ext4 disk image whose file a save killed left torn, and a copy of the image (dd) made
// then, mounted beside it and then in its place (the original moved elsewhere, its loop device kept), and a copy made
// the same way attached to the disk's own loop device once the disk is detached (a USB stick and its backup plugged
// in one after the other), mounted at another path: the saves of the copy's file, whose inode, birth time and
// generation are the torn file's (and, on the disk's loop device, its device number), succeed and name the torn
// file's copy without touching it; the torn file's own save, where its disk is, puts the copy back and removes it.
TEST(OutputFileInPlace, a_copy_of_a_disk_never_takes_its_torn_files_copy)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"mounting ext4 images on loop devices"};
    if (access("/dev/loop-control", F_OK) != 0)
        GTEST_SKIP() << "needs loop devices: /dev/loop-control is missing";
    const auto user = yol_test::OrdinaryUser();
    const std::string sPrivate = OrdinaryUsersPrivateFolder();
    const yol_test::COpenScratchDir scratch;
    const std::string sImage = scratch / "disk.img", sCopyImage = scratch / "copy.img";
    const std::string sCloneImage = scratch / "clone.img";
    const std::string sDisk = scratch / "disk", sBeside = scratch / "beside", sMoved = scratch / "moved";
    const std::string sOld = ModelBytes(2560 * kKiB, 1), sKilledNew = ModelBytes(1536 * kKiB + 5, 2);
    const std::string sNext = ModelBytes(3 * 1024 * kKiB, 3);
    const std::string sLog = yol_test::RunInChild(
        [&]() -> std::string
        {
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return std::string("no mount namespace: ") + std::strerror(errno);
            const auto run = [](const std::string &sProgram, const std::vector<std::string> &vArgs)
            { return yol_test::RunProgram(sProgram, vArgs).nStatus == 0; };
            // Each image on a loop device of its own, freed when unmounted; sLoop: that one (it may have to wait
            // until the kernel has freed it).
            const auto mountImage = [&](const std::string &sFile, const std::string &sOn, const std::string &sLoop = "")
            {
                const std::string sBacking = "/sys/block/" + sLoop.substr(sLoop.rfind('/') + 1) + "/loop/backing_file";
                for (int i = 0; !sLoop.empty() && i < 500 && access(sBacking.c_str(), F_OK) == 0; ++i)
                    usleep(10000);
                return run("/bin/mount", {"-o", sLoop.empty() ? "loop" : "loop=" + sLoop, sFile, sOn});
            };
            for (const std::string &sDir : {sDisk, sBeside, sMoved})
                if (mkdir(sDir.c_str(), 0755) != 0)
                    return "no folder " + sDir;
            if (!yol_test::WriteFileBytes(sImage, "") || truncate(sImage.c_str(), 32 << 20) != 0 ||
                !run("/sbin/mkfs.ext4", {"-q", "-F", sImage}) || !mountImage(sImage, sDisk))
                return "no ext4 disk";
            // The disk's loop device, which it keeps until it is detached.
            const std::string sLoop = yol_test::RunProgram("/bin/findmnt", {"-n", "-o", "SOURCE", sDisk}).sOut;
            const std::string sDiskLoop = sLoop.substr(0, sLoop.find('\n'));
            const std::string sWork = sDisk + "/work", sModel = sWork + "/model.mek";
            if (mkdir(sWork.c_str(), 0755) != 0 || chown(sWork.c_str(), user.uid, user.gid) != 0 ||
                !yol_test::WriteFileBytes(sModel, sOld) || link(sModel.c_str(), (sModel + ".link").c_str()) != 0 ||
                chown(sModel.c_str(), user.uid, user.gid) != 0)
                return "no model";
            std::string sLog = "killed save: " + SaveAsTheUser(sModel, sKilledNew, 0, true);
            const std::string sTorn = ReadFileBytes(sModel);
            const std::vector<std::string> vCopies = CopiesOf(sPrivate, sModel);
            if (vCopies.size() != 1 || sTorn == sOld || sTorn == sKilledNew)
                return sLog + ", not torn with one copy";
            struct stat torn;
            if (stat(sModel.c_str(), &torn) != 0)
                return sLog + ", the torn file gone";
            const std::string sCopy = sPrivate + "/" + vCopies[0];
            const std::set<std::string> copy = NamesOfTheCopy(sPrivate, vCopies[0]);
            // What the saves say and leave: the copy's path named as <copy>, the original as <torn file>.
            const auto state = [&](const std::string &sSaved, const std::string &sTornAt)
            {
                std::string sSaid = SaveAsTheUser(sSaved, sNext, 0);
                for (const auto &[sFrom, sTo] : {std::pair{sCopy, std::string("<copy>")}, {sModel, "<torn file>"}})
                    for (size_t n; (n = sSaid.find(sFrom)) != std::string::npos;)
                        sSaid.replace(n, sFrom.size(), sTo);
                return "\n" + sSaid + (ReadFileBytes(sSaved) == sNext ? "; new" : "; not new") +
                       (NamesOfTheCopy(sPrivate, vCopies[0]) == copy && ReadFileBytes(sCopy) == sOld ? "; copy whole"
                                                                                                     : "; no copy") +
                       (sTornAt.empty()                   ? ""
                        : ReadFileBytes(sTornAt) == sTorn ? "; torn file torn"
                                                          : "; torn file not");
            };
            // Whether the file at sPath has the torn file's inode on its device (bSameDevice) or on another one.
            const auto numbers = [&](const std::string &sPath, bool bSameDevice)
            {
                struct stat st;
                return stat(sPath.c_str(), &st) == 0 && st.st_ino == torn.st_ino &&
                       (st.st_dev == torn.st_dev) == bSameDevice;
            };
            // A copy of the disk as the kill left it, beside it: another device, the file's numbers.
            if (umount(sDisk.c_str()) != 0 || !run("/bin/cp", {sImage, sCopyImage}) ||
                !run("/bin/cp", {sImage, sCloneImage}) || !mountImage(sImage, sDisk, sDiskLoop) ||
                !mountImage(sCopyImage, sBeside))
                return sLog + ", no copy of the disk";
            const std::string sCopied = sBeside + "/work/model.mek";
            if (!numbers(sModel, true) || !numbers(sCopied, false) || ReadFileBytes(sCopied) != sTorn)
                return sLog + ", the copy's file is not the torn file's on another device";
            sLog += state(sCopied, sModel);
            // The copy in the original's place, the original moved elsewhere.
            if (mount(sDisk.c_str(), sMoved.c_str(), nullptr, MS_MOVE, nullptr) != 0 || umount(sBeside.c_str()) != 0 ||
                !mountImage(sCopyImage, sDisk))
                return sLog + ", the copy not in the original's place";
            sLog += state(sModel, sMoved + "/work/model.mek");
            // The original detached, the other copy on its loop device, at another path.
            if (umount(sDisk.c_str()) != 0 || umount(sMoved.c_str()) != 0 ||
                !mountImage(sCloneImage, sBeside, sDiskLoop))
                return sLog + ", the clone not on the disk's loop device " + sDiskLoop;
            if (!numbers(sCopied, true) || ReadFileBytes(sCopied) != sTorn)
                return sLog + ", the clone's file is not the torn file's on its device";
            sLog += state(sCopied, "");
            // The original back in its place, on its loop device.
            if (umount(sBeside.c_str()) != 0 || !mountImage(sImage, sDisk, sDiskLoop) || !numbers(sModel, true) ||
                ReadFileBytes(sModel) != sTorn)
                return sLog + ", the original not back torn";
            sLog += state(sModel, "");
            return sLog;
        });
    const std::string sKept = "saved; warned: Kept <copy>: a save that ended early kept there the old bytes of <torn "
                              "file>";
    const std::string sElsewhere = " on another device, with the inode and birth time of ";
    const std::string sTail = " (a copy of its disk, or that disk mounted again); no save puts them back or removes "
                              "them.; new; copy whole";
    EXPECT_EQ(sLog, "killed save: killed\n" + sKept + sElsewhere + sBeside + "/work/model.mek" + sTail +
                        "; torn file torn\n" + sKept + sElsewhere + "<torn file>" + sTail + "; torn file torn\n" +
                        sKept + ", with the device, inode and birth time of " + sBeside +
                        "/work/model.mek, which <torn file> does not name now (the file moved or that name removed, or "
                        "a copy of its disk); only a save of the file while <torn file> names it puts them back or "
                        "removes them.; new; copy whole\nsaved; new; no copy");
}

// Where the ordinary user's private folder cannot be used (`nobody`'s, in /var/tmp: another user's folder there
// first, a folder open to others, a link, a file, a disk without free inodes), what needs it is refused before
// anything changes, naming the folder and what is wrong with it: a rewrite in place (no copy of the old bytes can be
// kept) and a commit of several files (no lock keeps another such commit from mixing with it). Where there is none
// (the user database does not answer for him: a user id without an account, or a lookup that fails), the rewrite in
// place is refused all the same, and the commit of several files goes on without exclusion, as no save of his can
// be kept apart, and says so. A single new file is saved all the same, without exclusion, and says so. Nothing is
// made through the folder's name.
TEST(OutputFileInPlace, a_rewrite_in_place_needs_the_private_folder_and_a_joint_commit_one_that_can_be_used_or_none)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"another user's /var/tmp of its own in a mount namespace"};
    const auto user = yol_test::OrdinaryUser();
    const std::string sPrivate = "/var/tmp/corvane-tools-" + std::to_string(user.uid);
    const struct
    {
        const char *pszName;
        std::function<bool()> fnMake; // as root, in the child's /var/tmp
        int nError;
        std::string sWhy;
        unsigned nInodes = 0;    // /var/tmp a tmpfs with that many inodes
        bool bNoneKnown = false; // no private folder is known: the joint commit goes on
    } aCases[] = {
        {"another user's folder", [&] { return mkdir(sPrivate.c_str(), 0700) == 0; }, EACCES,
         sPrivate + " is root's, not nobody's"},
        {"a folder open to others",
         [&] { return mkdir(sPrivate.c_str(), 0755) == 0 && chown(sPrivate.c_str(), user.uid, user.gid) == 0; }, EACCES,
         sPrivate + " is open to others (mode 0755): saves keep their copies and locks only in a folder of the saving "
                    "user's alone, mode 0700"},
        {"a link to a folder of his",
         [&]
         {
             return mkdir("/var/tmp/his", 0700) == 0 && chown("/var/tmp/his", user.uid, user.gid) == 0 &&
                    symlink("his", sPrivate.c_str()) == 0 && lchown(sPrivate.c_str(), user.uid, user.gid) == 0;
         },
         EACCES, sPrivate + " is a link"},
        {"a file", [&] { return yol_test::WriteFileBytes(sPrivate, ""); }, ENOTDIR, sPrivate + " is not a folder"},
        {"a disk without free inodes",
         [&]
         {
             if (mkdir(sPrivate.c_str(), 0700) != 0 || chown(sPrivate.c_str(), user.uid, user.gid) != 0)
                 return false;
             for (int i = 0; yol_test::WriteFileBytes("/var/tmp/fill-" + std::to_string(i), ""); ++i)
             {
             }
             return errno == ENOSPC;
         },
         ENOSPC, sPrivate + " cannot be used: its disk has no free inodes", 8},
        // No folder at all where the user database does not answer: none is made in /var/tmp.
        {"the user database not read", [] { return yol_test::SilenceUserDatabase(EIO), true; }, EIO,
         "the private folder of user id " + std::to_string(user.uid) +
             " cannot be found: the user database cannot be read (Input/output error)",
         0, true},
        {"no account for his user id", [] { return yol_test::SilenceUserDatabase(0), true; }, ENOENT,
         "the private folder of user id " + std::to_string(user.uid) +
             " cannot be found: the user database gives no account for that id (it has none, or it cannot be read)",
         0, true},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::COpenScratchDir dir;
        const std::string sWork = dir / "work", sPath = sWork + "/t.mek";
        ASSERT_EQ(mkdir(sWork.c_str(), 0755), 0);
        yol_test::SetOwnerAndMode(sWork, user.uid, user.gid, 0755);
        const std::string sOld = MakeLinkedTarget(sPath, {200 * kKiB, false, 0644});
        const std::string sResult = yol_test::RunWithAccountFolders(
            {dir.Path(), 0, "", c.nInodes},
            [&]() -> std::string
            {
                if (!c.fnMake())
                    return std::string("not made: ") + std::strerror(errno);
                struct stat made = {};
                const bool bMade = lstat(sPrivate.c_str(), &made) == 0;
                const std::string sResults = yol_test::RunAsOrdinaryUser(
                    [&]() -> std::string
                    {
                        static std::string s_sWarnings;
                        YOLTSetSaveWarning([](const char *pszText) { s_sWarnings += std::string("\n  ") + pszText; });
                        const std::string sNew = ModelBytes(100 * kKiB, 2);
                        std::string sOut = "in place: ";
                        sOut += YOLTWriteFile(sPath.c_str(), sNew.data(), sNew.size()) ? "saved" : std::strerror(errno);
                        sOut += s_sWarnings + "\njoint: ";
                        s_sWarnings.clear();
                        CYOLTOutputFile a, b;
                        if (!a.Open((sWork + "/a.bin").c_str()) || !a.Write("a", 1) ||
                            !b.Open((sWork + "/a.h").c_str()) || !b.Write("b", 1))
                            return "not opened";
                        CYOLTOutputFile *apFiles[] = {&a, &b};
                        sOut += CYOLTOutputFile::CommitTogether(apFiles, 2) ? "saved" : std::strerror(errno);
                        sOut += s_sWarnings + "\nalone: ";
                        s_sWarnings.clear();
                        sOut += YOLTWriteFile((sWork + "/new.mek").c_str(), "new", 3) ? "saved" : std::strerror(errno);
                        return sOut + s_sWarnings;
                    });
                // The folder's name holds what it held, and a folder there nothing new.
                struct stat now = {};
                const bool bAsItWas =
                    (lstat(sPrivate.c_str(), &now) == 0) == bMade && now.st_ino == made.st_ino &&
                    now.st_uid == made.st_uid && now.st_mode == made.st_mode &&
                    (!S_ISDIR(now.st_mode) || yol_test::FolderNames(sPrivate).empty()) &&
                    (!std::filesystem::exists("/var/tmp/his") || std::filesystem::is_empty("/var/tmp/his"));
                return sResults + (bAsItWas ? "" : "\nthe private folder's name changed");
            });
        const std::string sError = std::strerror(c.nError);
        const std::string sJoint =
            c.bNoneKnown ? "saved\n  " + sWork +
                               "/a.bin and the files saved with it are saved without exclusion from "
                               "other saves: " +
                               c.sWhy + "."
                         : sError + "\n  " + sWork +
                               "/a.bin and the files saved with it are not saved: other saves of them cannot be kept "
                               "apart, as " +
                               c.sWhy + ".";
        EXPECT_EQ(sResult, "in place: " + sError + "\n  " + sPath +
                               " is not rewritten: no copy of its old bytes can be kept, as " + c.sWhy +
                               ".\njoint: " + sJoint + "\nalone: saved\n  " + sWork +
                               "/new.mek is saved without exclusion from other saves: " + c.sWhy + ".");
        EXPECT_TRUE(ReadFileBytes(sPath) == sOld) << "the file as it was";
        std::set<std::string> names = {"new.mek", "t.mek", "t.mek.link"};
        if (c.bNoneKnown)
            names.insert({"a.bin", "a.h"});
        EXPECT_EQ(yol_test::FolderNames(sWork), names);
        EXPECT_TRUE(!c.bNoneKnown || (ReadFileBytes(sWork + "/a.bin") == "a" && ReadFileBytes(sWork + "/a.h") == "b"))
            << "the files committed together";
    }
}

// A torn file longer than the next save may write (a save killed as it grew the file, then a smaller size limit):
// that save puts the old bytes back and, failing, cannot write the torn bytes back whole; the file keeps the old
// bytes, whole, with their copy beside it, and a later save settles both.
TEST(OutputFileInPlace, a_torn_file_beyond_the_size_limit_keeps_the_old_bytes_when_the_next_save_fails)
{
    const auto user = yol_test::OrdinaryUser();
    const yol_test::COpenScratchDir scratch;
    const std::string sFolder = scratch / "own";
    ASSERT_EQ(mkdir(sFolder.c_str(), 0755), 0);
    yol_test::SetOwnerAndMode(sFolder, user.uid, user.gid, 0755);
    const std::string sModel = sFolder + "/model.mek";
    const std::string sOld = MakeLinkedTarget(sModel, {512 * kKiB, false, 0644});
    const std::string sPrivate = OrdinaryUsersPrivateFolder();
    ASSERT_EQ(SaveAsTheUser(sModel, ModelBytes(3 * 1024 * kKiB, 2), 0, true), "killed");
    ASSERT_EQ(CopiesOf(sPrivate, sModel).size(), 1u);
    ASSERT_GT(ReadFileBytes(sModel).size(), 768 * kKiB) << "torn beyond the limit the next save has";

    const std::string sNext = ModelBytes(2 * 1024 * kKiB, 3);
    EXPECT_EQ(SaveAsTheUser(sModel, sNext, 768 * kKiB), yol_test::FileTooLarge());
    EXPECT_TRUE(ReadFileBytes(sModel) == sOld) << "the old bytes, whole";
    EXPECT_EQ(CopiesOf(sPrivate, sModel).size(), 1u);

    EXPECT_EQ(SaveAsTheUser(sModel, sNext, 0), "saved");
    EXPECT_TRUE(ReadFileBytes(sModel) == sNext);
    EXPECT_EQ(yol_test::FolderNames(sFolder), (std::set<std::string>{"model.mek", "model.mek.link"}));
    EXPECT_EQ(CopiesOf(sPrivate, sModel).size(), 0u);
}

namespace
{
    // Saves sNew into sPath as this user in a child, under a size limit (0: none) or killed at WritingInPlace.
    std::string SaveAsThisUser(const std::string &sPath, const std::string &sNew, rlim_t nLimit, bool bKill)
    {
        const std::string sResult = yol_test::RunInChild(
            [&]() -> std::string
            {
                YOLTHandleSignals();
                const rlimit limit = {nLimit, nLimit};
                if (nLimit && setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return "no size limit";
                g_eKillAt = EYOLTOutputStep::WritingInPlace;
                if (bKill)
                    YOLTSetOutputStepHook(KillAtTheStep);
                return YOLTWriteFile(sPath.c_str(), sNew.data(), sNew.size()) ? "saved" : std::strerror(errno);
            });
        return sResult == "the child did not end normally" ? "killed" : sResult;
    }
} // namespace

// Another user puts a name of his where the suite's saves once kept their locks (".~lock<user id>": an empty file,
// a FIFO, a link) in a folder everyone may write, sticky (1777) or not (0777): nothing of a save lies in the folder,
// so the name changes nothing. Root's rewrite in place killed halfway leaves the file torn with its old bytes whole
// in root's private folder, where `cp` puts them back as they were; a save that then fails leaves the file torn as
// it found it and the copy as it was; one that succeeds leaves the new bytes, no copy, and his name as it was.
TEST(OutputFileInPlace, another_users_names_in_the_folder_change_nothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"another user's names in a shared folder"};
    const auto user = yol_test::OrdinaryUser();
    const std::string sPrivate = ThisUsersPrivateFolder();
    const std::string sLockName = ".~lock" + std::to_string(geteuid());
    for (const mode_t nFolderMode : {mode_t(01777), mode_t(0777)})
        for (const char *pszKind : {"an empty file", "a FIFO", "a link"})
        {
            SCOPED_TRACE(std::string(pszKind) + (nFolderMode == 01777 ? " in a sticky folder" : " in an open folder"));
            const yol_test::COpenScratchDir scratch;
            const std::string sFolder = scratch / "shared", sHis = sFolder + "/" + sLockName;
            ASSERT_EQ(mkdir(sFolder.c_str(), 0755), 0);
            ASSERT_EQ(chmod(sFolder.c_str(), nFolderMode), 0);
            ASSERT_EQ(yol_test::RunAsOrdinaryUser(
                          [&]() -> std::string
                          {
                              const std::string sKind = pszKind;
                              const bool bMade = sKind == "a FIFO"   ? mkfifo(sHis.c_str(), 0666) == 0
                                                 : sKind == "a link" ? symlink("/tmp", sHis.c_str()) == 0
                                                                     : yol_test::WriteFileBytes(sHis, "");
                              return bMade ? "made" : std::strerror(errno);
                          }),
                      "made");
            struct stat his;
            ASSERT_EQ(lstat(sHis.c_str(), &his), 0);
            ASSERT_EQ(his.st_uid, user.uid);
            const std::string sModel = sFolder + "/model.mek";
            const std::string sOld = MakeLinkedTarget(sModel, {1024 * kKiB, false, 0644});
            const std::string sNew = ModelBytes(1536 * kKiB, 2);

            ASSERT_EQ(SaveAsThisUser(sModel, sNew, 0, true), "killed");
            const std::string sTorn = ReadFileBytes(sModel);
            ASSERT_TRUE(sTorn != sOld && sTorn != sNew) << "torn";
            const std::vector<std::string> vCopies = CopiesOf(sPrivate, sModel);
            ASSERT_EQ(vCopies.size(), 1u);
            EXPECT_TRUE(ReadFileBytes(sPrivate + "/" + vCopies[0]) == sOld) << "the old bytes whole";

            EXPECT_EQ(SaveAsThisUser(sModel, sNew, 768 * kKiB, false), yol_test::FileTooLarge());
            EXPECT_TRUE(ReadFileBytes(sModel) == sTorn) << "torn as the save found it";
            EXPECT_EQ(CopiesOf(sPrivate, sModel), vCopies);

            // Put back by hand, as the README tells.
            const yol_test::CScratchDir copied;
            ASSERT_EQ(yol_test::RunProgram("/bin/cp", {sPrivate + "/" + vCopies[0], copied / "model.mek"}).nStatus, 0);
            EXPECT_TRUE(ReadFileBytes(copied / "model.mek") == sOld);

            EXPECT_EQ(SaveAsThisUser(sModel, sNew, 0, false), "saved");
            EXPECT_TRUE(ReadFileBytes(sModel) == sNew);
            EXPECT_EQ(CopiesOf(sPrivate, sModel), std::vector<std::string>{});
            EXPECT_EQ(yol_test::FolderNames(sFolder),
                      (std::set<std::string>{sLockName, "model.mek", "model.mek.link"}));
            struct stat now;
            ASSERT_EQ(lstat(sHis.c_str(), &now), 0);
            EXPECT_TRUE(now.st_ino == his.st_ino && now.st_uid == user.uid && now.st_mode == his.st_mode);
        }
}

// A file torn twice (two of this user's saves killed one after the other), torn again by a save whose copy this user
// cannot see (another user's: bytes written since), or torn within one page (a power loss leaves a page half
// written): a save that then fails leaves the file as it found it and the old bytes whole in a copy the next save
// finds; the save that succeeds leaves its bytes and no copy.
TEST(OutputFileInPlace, a_failing_save_keeps_the_old_bytes_of_a_file_torn_twice_or_within_a_page)
{
    const struct
    {
        const char *pszName;
        bool bKilledTwice, bOtherBytes, bHalfPage;
        size_t nCopies; // left in the private folder after the failing save
    } aCases[] = {
        {"two saves killed", true, false, false, 2},
        {"torn again by a save this user cannot see", false, true, false, 1},
        {"a page torn within itself", false, false, true, 1},
    };
    const std::string sPrivate = ThisUsersPrivateFolder();
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::CScratchDir dir;
        const std::string sModel = dir / "model.mek";
        const std::string sOld = MakeLinkedTarget(sModel, {2048 * kKiB, false, 0644});
        const std::string sNew = ModelBytes(1536 * kKiB, 2), sNext = ModelBytes(2560 * kKiB, 3);
        ASSERT_EQ(SaveAsThisUser(sModel, sNew, 0, true), "killed");
        if (c.bKilledTwice)
        {
            // The second copy's name sorts after the first's: the names tell which copy is newer.
            const std::vector<std::string> vFirst = CopiesOf(sPrivate, sModel);
            ASSERT_EQ(SaveAsThisUser(sModel, ModelBytes(1800 * kKiB, 4), 0, true), "killed");
            const std::vector<std::string> vBoth = CopiesOf(sPrivate, sModel);
            ASSERT_EQ(vBoth.size(), 2u);
            EXPECT_EQ(vBoth[0], vFirst.at(0));
        }
        std::string sTorn = ReadFileBytes(sModel);
        if (c.bOtherBytes || c.bHalfPage)
        {
            // The bytes before the first 1 MiB written: half a page of them, or a page of another save's.
            const size_t nAt = 1024 * kKiB - (c.bHalfPage ? 2 * kKiB : 8 * kKiB);
            const std::string sBytes = c.bHalfPage ? sOld.substr(nAt, 2 * kKiB) : ModelBytes(4 * kKiB, 9);
            sTorn.replace(nAt, sBytes.size(), sBytes);
            ASSERT_TRUE(yol_test::WriteFileBytes(sModel, sTorn));
        }
        ASSERT_TRUE(sTorn != sOld);

        EXPECT_EQ(SaveAsThisUser(sModel, sNext, 1536 * kKiB, false), yol_test::FileTooLarge());
        EXPECT_TRUE(ReadFileBytes(sModel) == sTorn) << "the file as the save found it";
        const std::vector<std::string> vCopies = CopiesOf(sPrivate, sModel);
        EXPECT_EQ(vCopies.size(), c.nCopies);
        bool bOldKept = false;
        for (const std::string &sCopy : vCopies)
            bOldKept = bOldKept || ReadFileBytes(sPrivate + "/" + sCopy) == sOld;
        EXPECT_TRUE(bOldKept) << "the old bytes whole in a copy";

        EXPECT_EQ(SaveAsThisUser(sModel, sNext, 0, false), "saved");
        EXPECT_TRUE(ReadFileBytes(sModel) == sNext);
        EXPECT_EQ(CopiesOf(sPrivate, sModel), std::vector<std::string>{});
        EXPECT_EQ(yol_test::FolderNames(dir.Path()), (std::set<std::string>{"model.mek", "model.mek.link"}));
    }
}

// Where the identity of a file cannot be read (a sandbox's seccomp profile refuses statx), nothing would tell it
// from another file: a save over it, in place or by a rename, fails with the reason, named in a warning, the file and
// a torn file's copy as they were; a new file has no identity to read and is saved.
TEST(OutputFileInPlace, a_file_whose_identity_cannot_be_read_is_not_saved_over)
{
    const yol_test::CScratchDir dir;
    const std::string sModel = dir / "model.mek", sHeader = dir / "model.h", sNew = dir / "new.h";
    const std::string sOld = MakeLinkedTarget(sModel, {2048 * kKiB, false, 0644});
    ASSERT_TRUE(yol_test::WriteFileBytes(sHeader, "old header\n"));
    ASSERT_EQ(SaveAsThisUser(sModel, ModelBytes(1536 * kKiB, 2), 0, true), "killed");
    const std::string sTorn = ReadFileBytes(sModel);
    const std::string sPrivate = ThisUsersPrivateFolder();
    const std::vector<std::string> vCopies = CopiesOf(sPrivate, sModel);
    ASSERT_EQ(vCopies.size(), 1u);
    const std::string sRefused = std::strerror(EPERM);
    const struct
    {
        std::string sPath, sResult;
    } aCases[] = {
        {sModel, sRefused + "; warned: The identity of " + sModel +
                     " (its device, inode and birth time) cannot be read: " + sRefused + ". The file is not saved."},
        {sHeader, sRefused + "; warned: The identity of " + sHeader +
                      " (its device, inode and birth time) cannot be read: " + sRefused + ". The file is not saved."},
        {sNew, "saved"},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.sPath);
        const std::string sResult = yol_test::RunInChild(
            [&]() -> std::string
            {
                static std::string s_sWarnings;
                YOLTSetSaveWarning([](const char *pszText) { s_sWarnings += std::string("; warned: ") + pszText; });
                if (!yol_test::FailSystemCall(SYS_statx, EPERM))
                    return "no seccomp filter";
                return (YOLTWriteFile(c.sPath.c_str(), "new", 3) ? std::string("saved") : std::strerror(errno)) +
                       s_sWarnings;
            });
        EXPECT_EQ(sResult, c.sResult);
    }
    EXPECT_TRUE(ReadFileBytes(sModel) == sTorn);
    EXPECT_EQ(ReadFileBytes(sHeader), "old header\n");
    EXPECT_EQ(ReadFileBytes(sNew), "new");
    EXPECT_EQ(CopiesOf(sPrivate, sModel), vCopies);
    EXPECT_TRUE(ReadFileBytes(sPrivate + "/" + vCopies[0]) == sOld);
    EXPECT_EQ(SaveAsThisUser(sModel, "new", 0, false), "saved");
    EXPECT_EQ(CopiesOf(sPrivate, sModel), std::vector<std::string>{});
}

// A file system whose locks fail (ENOLCK) keeps no save apart, and stops none: the save goes on, says that it runs
// without exclusion, and still keeps the copy of the old bytes, which a kill leaves for the next save.
TEST(OutputFileInPlace, without_locks_a_save_goes_on_and_says_so)
{
    const yol_test::CScratchDir dir;
    const std::string sModel = dir / "model.mek";
    const std::string sOld = MakeLinkedTarget(sModel, {2048 * kKiB, false, 0644});
    const std::string sNew = ModelBytes(1536 * kKiB, 2);
    const std::string sPrivate = ThisUsersPrivateFolder();
    for (const bool bKill : {true, false})
    {
        SCOPED_TRACE(bKill ? "killed" : "saved");
        const std::string sResult = yol_test::RunInChild(
            [&]() -> std::string
            {
                YOLTHandleSignals();
                static std::string s_sWarnings;
                YOLTSetSaveWarning([](const char *pszText) { s_sWarnings += std::string("; warned: ") + pszText; });
                if (!yol_test::FailSystemCallWith(SYS_fcntl, 1, F_OFD_SETLK, ENOLCK) ||
                    !yol_test::FailSystemCallWith(SYS_fcntl, 1, F_OFD_SETLKW, ENOLCK))
                    return "no seccomp filter";
                g_eKillAt = EYOLTOutputStep::WritingInPlace;
                if (bKill)
                    YOLTSetOutputStepHook(KillAtTheStep);
                return (YOLTWriteFile(sModel.c_str(), sNew.data(), sNew.size()) ? std::string("saved")
                                                                                : std::strerror(errno)) +
                       s_sWarnings;
            });
        if (bKill)
        {
            ASSERT_EQ(sResult, "the child did not end normally");
            const std::vector<std::string> vCopies = CopiesOf(sPrivate, sModel);
            ASSERT_EQ(vCopies.size(), 1u);
            EXPECT_TRUE(ReadFileBytes(sPrivate + "/" + vCopies[0]) == sOld);
        }
        else
        {
            EXPECT_EQ(sResult, "saved; warned: " + sModel + " is saved without exclusion from other saves: " +
                                   sPrivate + " gives no locks: " + std::strerror(ENOLCK) + ".");
            EXPECT_TRUE(ReadFileBytes(sModel) == sNew);
            EXPECT_EQ(CopiesOf(sPrivate, sModel), std::vector<std::string>{});
        }
    }
    EXPECT_EQ(yol_test::FolderNames(dir.Path()), (std::set<std::string>{"model.mek", "model.mek.link"}));
}

// No room for the copy of the old bytes in the private folder (its disk full: every write answers ENOSPC): the
// rewrite in place fails before the file changes, and says where to make room.
TEST(OutputFileInPlace, no_room_for_the_copy_fails_the_rewrite_and_says_where_to_make_room)
{
    const yol_test::CScratchDir dir;
    const std::string sModel = dir / "model.mek";
    const std::string sOld = MakeLinkedTarget(sModel, {64 * kKiB, false, 0644});
    const std::string sPrivate = ThisUsersPrivateFolder();
    const std::string sResult = yol_test::RunInChild(
        [&]() -> std::string
        {
            static std::string s_sWarnings;
            YOLTSetSaveWarning([](const char *pszText) { s_sWarnings += std::string("; warned: ") + pszText; });
            if (!yol_test::FailSystemCall(SYS_pwrite64, ENOSPC))
                return "no seccomp filter";
            return (YOLTWriteFile(sModel.c_str(), "new", 3) ? std::string("saved") : std::strerror(errno)) +
                   s_sWarnings;
        });
    EXPECT_EQ(sResult, std::string(std::strerror(ENOSPC)) + "; warned: No copy of the old bytes of " + sModel +
                           " could be kept in " + sPrivate + ": " + std::strerror(ENOSPC) +
                           "; make room on the disk of " + sPrivate + ". The file is not rewritten.");
    EXPECT_TRUE(ReadFileBytes(sModel) == sOld);
    EXPECT_EQ(CopiesOf(sPrivate, sModel), std::vector<std::string>{});
    EXPECT_EQ(yol_test::FolderNames(dir.Path()), (std::set<std::string>{"model.mek", "model.mek.link"}));
}

namespace
{
    // The descriptor of the memory file a stream gathers its bytes in, -1 where there is none.
    int GatheringMemoryFile()
    {
        for (const std::string &sName : yol_test::FolderNames("/proc/self/fd"))
        {
            char szLink[256] = {};
            const std::string sFd = "/proc/self/fd/" + sName;
            if (readlink(sFd.c_str(), szLink, sizeof(szLink) - 1) > 0 &&
                std::string(szLink).rfind("/memfd:gathered", 0) == 0)
                return std::atoi(sName.c_str());
        }
        return -1;
    }

    // Reads of the gathered bytes fail from the first piece written in place on (the disk behind them failing).
    void GatheredReadsFail(EYOLTOutputStep eStep, int)
    {
        static bool s_bFailing = false;
        const int fd = eStep == EYOLTOutputStep::WritingInPlace && !s_bFailing ? GatheringMemoryFile() : -1;
        if (fd >= 0 && yol_test::FailSystemCallWith(SYS_pread64, 0, unsigned(fd), EIO))
            s_bFailing = true;
    }
} // namespace

// A rewrite in place through the stream whose gathered bytes cannot all be read back while they are written: the
// save fails with the reason, the file holds its old bytes and no copy of them stays.
TEST(OutputFileInPlace, a_stream_whose_bytes_fail_midway_keeps_the_old_file)
{
    const yol_test::CScratchDir dir;
    const std::string sModel = dir / "model.mek";
    const std::string sOld = MakeLinkedTarget(sModel, {3 * 1024 * kKiB, false, 0644});
    const std::string sNew = ModelBytes(4 * 1024 * kKiB + 5, 7);
    const std::string sResult = yol_test::RunInChild(
        [&]() -> std::string
        {
            YOLTSetOutputStepHook(GatheredReadsFail);
            CYOLTOutputFile file;
            if (!file.Open(sModel.c_str()) || !file.Write(sNew.data(), sNew.size()))
                return std::string("not written: ") + std::strerror(errno);
            if (GatheringMemoryFile() < 0)
                return "no memory file"; // nothing to fail here
            return file.Commit() ? "saved" : std::strerror(file.Error());
        });
    if (sResult == "no memory file")
        GTEST_SKIP() << "the system gives no memory files";
    EXPECT_EQ(sResult, std::strerror(EIO));
    EXPECT_TRUE(ReadFileBytes(sModel) == sOld);
    EXPECT_EQ(CopiesOf(ThisUsersPrivateFolder(), sModel), std::vector<std::string>{});
    EXPECT_EQ(yol_test::FolderNames(dir.Path()), (std::set<std::string>{"model.mek", "model.mek.link"}));
}

namespace
{
    // What ext4 does with a reservation it has no room for: it takes part of the space (here the first 2 MiB, kept
    // past the file's end) and then fails with ENOSPC, keeping what it took. Set on the step just before the save
    // reserves; s_bTook tells whether the file system reserved the part.
    bool s_bTook = false;

    void ReservationFailsHavingTaken(EYOLTOutputStep eStep, int fd)
    {
        if (eStep == EYOLTOutputStep::CopyKept && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(2048 * kKiB)) == 0)
            s_bTook = yol_test::FailSystemCall(SYS_fallocate, ENOSPC);
    }
} // namespace

// A reservation of the new bytes' space that fails for want of room having taken part of it: the save fails with the
// reason and gives back what was taken, the file with its old bytes and no more blocks than before, and no copy left.
TEST(OutputFileInPlace, a_reservation_that_fails_for_want_of_room_gives_back_what_it_took)
{
    const yol_test::CScratchDir dir;
    const std::string sModel = dir / "model.mek";
    const std::string sOld = MakeLinkedTarget(sModel, {64 * kKiB, false, 0644});
    const std::string sNew = ModelBytes(4096 * kKiB, 2);
    struct stat before, after;
    ASSERT_EQ(stat(sModel.c_str(), &before), 0);
    const std::string sResult = yol_test::RunInChild(
        [&]() -> std::string
        {
            YOLTSetOutputStepHook(ReservationFailsHavingTaken);
            const bool bSaved = YOLTWriteFile(sModel.c_str(), sNew.data(), sNew.size());
            if (!s_bTook)
                return "no reservation";
            return bSaved ? "saved" : std::strerror(errno);
        });
    if (sResult == "no reservation")
        GTEST_SKIP() << "the file system of " << dir.Path() << " reserves no space (fallocate)";
    EXPECT_EQ(sResult, std::strerror(ENOSPC));
    EXPECT_TRUE(ReadFileBytes(sModel) == sOld);
    ASSERT_EQ(stat(sModel.c_str(), &after), 0);
    EXPECT_EQ(after.st_blocks, before.st_blocks) << "blocks of 512 bytes the failed reservation kept";
    EXPECT_EQ(CopiesOf(ThisUsersPrivateFolder(), sModel), std::vector<std::string>{});
}

namespace
{
    int SyncFails(int)
    {
        errno = EIO;
        return -1;
    }
} // namespace

// A folder that cannot be synced fails the save: after the rename of a new file (which then stays, its name
// perhaps not on the disk), and before a rewrite in place changes anything, once its copy is named (the file and
// the private folder as they were).
TEST(OutputFileInPlace, a_folder_that_cannot_be_synced_fails_the_save)
{
    const yol_test::CScratchDir dir;
    const std::string sNewFile = dir / "new.mek", sModel = dir / "model.mek";
    const std::string sOld = MakeLinkedTarget(sModel, {64 * kKiB, false, 0644});
    const std::string sPrivate = ThisUsersPrivateFolder();
    for (const std::string &sPath : {sNewFile, sModel})
    {
        SCOPED_TRACE(sPath);
        const std::string sResult = yol_test::RunInChild(
            [&]() -> std::string
            {
                YOLTSetFolderSyncer(SyncFails);
                return YOLTWriteFile(sPath.c_str(), "new", 3) ? "saved" : std::strerror(errno);
            });
        EXPECT_EQ(sResult, std::strerror(EIO));
    }
    EXPECT_TRUE(ReadFileBytes(sModel) == sOld);
    EXPECT_EQ(CopiesOf(sPrivate, sModel), std::vector<std::string>{});
}

// A file system that cannot change modes (FAT through FUSE answers fchmod with ENOSYS) still saves over a file:
// the new file keeps the mode it was given, named in a warning where it is not the old one; EPERM where the mode
// is the old one already stops nothing either.
TEST(OutputFileInPlace, a_file_system_that_cannot_change_modes_still_saves_over_a_file)
{
    const struct
    {
        const char *pszName;
        mode_t nOldMode;
        int nError;
        const char *pszWarned;
    } aCases[] = {
        {"ENOSYS, another mode", 0644, ENOSYS,
         "; warned: The file system of * cannot change modes: the file has "
         "the mode it gives, 0600, not 0644."},
        {"ENOSYS, the same mode", 0600, ENOSYS, ""},
        {"EPERM, the same mode", 0600, EPERM, ""},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::CScratchDir dir;
        const std::string sPath = dir / "model.mek";
        ASSERT_TRUE(yol_test::WriteFileBytes(sPath, "old"));
        ASSERT_EQ(chmod(sPath.c_str(), c.nOldMode), 0);
        const std::string sResult = yol_test::RunInChild(
            [&]() -> std::string
            {
                static std::string s_sWarnings;
                YOLTSetSaveWarning([](const char *pszText) { s_sWarnings += std::string("; warned: ") + pszText; });
                umask(077);
                if (!yol_test::FailSystemCall(SYS_fchmod, c.nError))
                    return "no seccomp filter";
                return (YOLTWriteFile(sPath.c_str(), "new", 3) ? std::string("saved") : std::strerror(errno)) +
                       s_sWarnings;
            });
        std::string sWarned = c.pszWarned;
        if (const size_t nStar = sWarned.find('*'); nStar != std::string::npos)
            sWarned.replace(nStar, 1, sPath);
        EXPECT_EQ(sResult, "saved" + sWarned);
        EXPECT_EQ(ReadFileBytes(sPath), "new");
        EXPECT_EQ(yol_test::FolderNames(dir.Path()), std::set<std::string>{"model.mek"});
    }
}

namespace
{
    // The lock test: the test holds the file's save lock until the save waits for it.
    yol_test::CHeldLock *g_pOtherLock = nullptr;
    bool g_bWaited = false;
    std::string g_sNotices;

    void NoteTheWait(const char *pszPath)
    {
        g_sNotices += std::string(g_sNotices.empty() ? "" : "; ") + "waits for " + pszPath;
    }

    void ReleaseWhenWaited(EYOLTOutputStep eStep, int)
    {
        if (eStep != EYOLTOutputStep::WaitingForLock)
            return;
        g_bWaited = true;
        g_pOtherLock->Release();
    }
} // namespace

// A save through a descriptor of a file the user may write but not read (a shell's `>> build.log` on a 0200 log)
// is locked as any other: it waits while another save holds the file, and the program's notice is told so once.
TEST(OutputFileInPlace, a_save_through_a_write_only_descriptor_waits_for_the_lock)
{
    const yol_test::COpenScratchDir dir;
    const std::string sLog = dir / "build.log";
    ASSERT_TRUE(yol_test::WriteFileBytes(sLog, "line one\n"));
    const auto user = yol_test::OrdinaryUser();
    yol_test::SetOwnerAndMode(sLog, user.uid, user.gid, 0600);
    const std::string sResult = yol_test::RunAsOrdinaryUser(
        [&]() -> std::string
        {
            yol_test::CHeldLock other(sLog);
            if (!other.Held() || chmod(sLog.c_str(), 0200) != 0)
                return std::string("no lock: ") + std::strerror(errno);
            g_pOtherLock = &other;
            const int fdAppend = open(sLog.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fdAppend < 0)
                return std::string("not opened: ") + std::strerror(errno);
            YOLTSetOutputStepHook(ReleaseWhenWaited);
            YOLTSetSaveWaitNotice(NoteTheWait);
            const std::string sName = "/dev/fd/" + std::to_string(fdAppend);
            const bool bSaved = YOLTWriteFile(sName.c_str(), "model", 5);
            const std::string sTold = g_sNotices == "waits for " + sName ? "told once" : "told: " + g_sNotices;
            return std::string(g_bWaited ? "waited, " : "did not wait, ") +
                   (bSaved ? "saved, " : std::strerror(errno)) + sTold;
        });
    EXPECT_EQ(sResult, "waited, saved, told once");
    chmod(sLog.c_str(), 0644);
    EXPECT_EQ(ReadFileBytes(sLog), "line one\nmodel");
}

namespace
{
    // The poll test: the poll is asked while another description holds the lock; it gives the save up at its
    // nGiveUpAt-th ask, or frees the lock at its nFreeAt-th (0: never).
    struct SPollCase
    {
        const char *pszName;
        bool bHeld;
        int nGiveUpAt, nFreeAt;
        const char *pszResult;
        bool bRead = false; // held as a reader holds it: a read lock on a description open for reading
    };

    yol_test::CHeldLock *g_pPollLock = nullptr;
    const SPollCase *g_pPollCase = nullptr;
    int g_nAsks = 0;
    std::string g_sAsked;

    bool Poll(const char *pszPath)
    {
        ++g_nAsks;
        if (g_sAsked != pszPath)
            g_sAsked += std::string(g_sAsked.empty() ? "" : "; ") + pszPath;
        if (g_nAsks == g_pPollCase->nFreeAt)
            g_pPollLock->Release();
        return g_nAsks != g_pPollCase->nGiveUpAt;
    }
} // namespace

// A program that must not block (a GUI's save) sets a poll: a save that finds the file locked by another save asks
// it after the notice and then while it waits; a poll that answers false gives the save up with ECANCELED, the file
// and its folder as they were; one that lets it wait sees it go on once the lock is free; a free file asks nothing,
// and so does one a reader holds a read lock on (anyone who may read a file can take one): a reader holds no save.
TEST(OutputFileInPlace, a_poll_can_give_up_a_save_that_waits_for_the_lock)
{
    const SPollCase aCases[] = {
        {"given up at the third ask", true, 3, 0, "Operation canceled, asked 3 times, told once"},
        {"freed at the second ask", true, 0, 2, "saved, asked 2 times, told once"},
        {"never held", false, 1, 0, "saved, asked 0 times, told 0 times"},
        {"read-locked by a reader", true, 1, 0, "saved, asked 0 times, told 0 times", true},
    };
    for (const SPollCase &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::CScratchDir dir;
        const std::string sModel = dir / "model.mek";
        const std::string sOld = MakeLinkedTarget(sModel, {64 * kKiB, false, 0644});
        const std::string sNew = ModelBytes(48 * kKiB, 2);
        const std::string sResult = yol_test::RunInChild(
            [&]() -> std::string
            {
                yol_test::CHeldLock lock(sModel, c.bRead);
                if (!lock.Held())
                    return "no lock";
                if (!c.bHeld)
                    lock.Release();
                g_pPollLock = &lock;
                g_pPollCase = &c;
                YOLTSetSaveWaitNotice(NoteTheWait);
                YOLTSetSaveWaitPoll(Poll);
                const bool bSaved = YOLTWriteFile(sModel.c_str(), sNew.data(), sNew.size());
                const int nError = errno;
                if (!g_sAsked.empty() && g_sAsked != sModel)
                    return "asked about " + g_sAsked;
                const size_t nTold = g_sNotices.empty() ? 0 : g_sNotices == "waits for " + sModel ? 1 : 99;
                return std::string(bSaved ? "saved" : std::strerror(nError)) + ", asked " + std::to_string(g_nAsks) +
                       " times, told " + (nTold == 1 ? "once" : std::to_string(nTold) + " times");
            });
        EXPECT_EQ(sResult, c.pszResult);
        EXPECT_TRUE(ReadFileBytes(sModel) == (c.nGiveUpAt && c.bHeld && !c.bRead ? sOld : sNew));
        EXPECT_TRUE(ReadFileBytes(sModel + ".link") == ReadFileBytes(sModel)) << "one file under both names";
        EXPECT_EQ(yol_test::FolderNames(dir.Path()), (std::set<std::string>{"model.mek", "model.mek.link"}));
    }
}

namespace
{
    // The allocator of the kept bytes when memory runs out: it answers null, or throws as operator new does.
    void *NoMemory(size_t)
    {
        return nullptr;
    }

    void *ThrowsNoMemory(size_t)
    {
        throw std::bad_alloc();
    }

    // The names in the private folder sPrivate that belong to the copies of the file st describes, or that a save
    // of it began ("<time>-<device>-<inode>-..."); the lock files of saves at work left out.
    std::set<std::string> NamesFor(const std::string &sPrivate, const struct stat &st)
    {
        const std::string sKey = "-" + std::to_string(static_cast<unsigned long long>(st.st_dev)) + "-" +
                                 std::to_string(static_cast<unsigned long long>(st.st_ino)) + "-";
        std::set<std::string> names;
        for (const std::string &sName : yol_test::FolderNames(sPrivate))
            if (sName.find(sKey) != std::string::npos)
                names.insert(sName);
        return names;
    }
} // namespace

// Memory for the old bytes a rewrite keeps runs out (a hard-linked model rewritten in place, committed together
// with a header that is renamed): the commit fails with ENOMEM before any byte or name changes, the model keeps
// its size and bytes, the header its old bytes, nothing is thrown and no temporary is left.
TEST(OutputFileInPlace, no_memory_for_the_kept_bytes_fails_before_anything_changes)
{
    for (const YOLTKeptBytesAllocator pfnAllocate : {NoMemory, ThrowsNoMemory})
    {
        SCOPED_TRACE(pfnAllocate == NoMemory ? "null" : "std::bad_alloc");
        const yol_test::CScratchDir dir;
        const std::string sModel = dir / "model.mek", sHeader = dir / "model.h";
        const std::string sOld = MakeLinkedTarget(sModel, {1024 * kKiB, false, 0644});
        ASSERT_TRUE(yol_test::WriteFileBytes(sHeader, "old header\n"));
        const std::string sNew = ModelBytes(1536 * kKiB, 2);
        std::string sPrivate, sWhy;
        const int fdPrivate = YOLTOpenPrivateFolder(sPrivate, sWhy);
        ASSERT_GE(fdPrivate, 0) << sWhy;
        close(fdPrivate);
        // Only this test's names: other programs of the suite save beside it in an ordinary user's folder.
        struct stat stModel = {}, stHeader = {};
        ASSERT_EQ(stat(sModel.c_str(), &stModel), 0);
        ASSERT_EQ(stat(sHeader.c_str(), &stHeader), 0);
        const auto namesOfTheFiles = [&]
        {
            std::set<std::string> names = NamesFor(sPrivate, stModel);
            names.merge(NamesFor(sPrivate, stHeader));
            return names;
        };
        const std::set<std::string> privateBefore = namesOfTheFiles();
        const std::string sResult = yol_test::RunInChild(
            [&]() -> std::string
            {
                YOLTHandleSignals();
                YOLTSetKeptBytesAllocator(pfnAllocate);
                CYOLTOutputFile header, model;
                if (!header.Open(sHeader.c_str()) || !header.Write("new header\n", 11) || !model.Open(sModel.c_str()) ||
                    !model.Write(sNew.data(), sNew.size()))
                    return "not opened";
                CYOLTOutputFile *apFiles[] = {&header, &model};
                try
                {
                    if (CYOLTOutputFile::CommitTogether(apFiles, 2))
                        return "committed";
                }
                catch (...)
                {
                    return "an exception left the commit";
                }
                return std::string(std::strerror(errno)) + (model.Error() ? " at the model" : "");
            });
        EXPECT_EQ(sResult, std::string(std::strerror(ENOMEM)) + " at the model");
        const std::string sNow = ReadFileBytes(sModel);
        EXPECT_TRUE(sNow == sOld) << "the model holds " << sNow.size() << " bytes";
        EXPECT_EQ(ReadFileBytes(sHeader), "old header\n");
        EXPECT_EQ(yol_test::FolderNames(dir.Path()), (std::set<std::string>{"model.h", "model.mek", "model.mek.link"}));
        EXPECT_EQ(namesOfTheFiles(), privateBefore) << "the failed save left part of a copy";
    }
}

namespace
{
    // A point at which the copy of a rewrite's old bytes fails to be made, in the saving process.
    struct SCopyFault
    {
        const char *pszName;
        YOLTKeptBytesAllocator pfnAllocate; // null: memory as usual
        long nCall;                         // a system call that fails with nError (0: none)
        int nError;
        bool bSyncFails = false; // the private folder cannot be synced once every name of the copy is made
    };
} // namespace

// Every way the copy of the old bytes can fail to be made, a thrown std::bad_alloc among them, fails the rewrite
// in place before the file changes and takes with it whatever of the copy was begun: the ordinary user's private
// folder holds the same names before and after.
TEST(OutputFileInPlace, a_copy_that_cannot_be_made_leaves_nothing_in_the_private_folder)
{
    const SCopyFault aFaults[] = {
        {"no memory (null)", NoMemory, 0, ENOMEM},
        {"no memory (std::bad_alloc)", ThrowsNoMemory, 0, ENOMEM},
        {"a write error", nullptr, SYS_pwrite64, EIO},
        {"no room", nullptr, SYS_pwrite64, ENOSPC},
        {"the private folder not synced", nullptr, 0, EIO, true},
    };
    const yol_test::COpenScratchDir dir;
    const std::string sModel = dir / "model.mek";
    const std::string sOld = MakeLinkedTarget(sModel, {1024 * kKiB, false, 0644});
    const std::string sNew = ModelBytes(1536 * kKiB, 2);
    struct stat st;
    ASSERT_EQ(stat(sModel.c_str(), &st), 0);
    // His private folder, made where it is not there yet.
    const std::string sPrivate = yol_test::RunAsOrdinaryUser(
        []
        {
            std::string sFolder, sWhy;
            const int fd = YOLTOpenPrivateFolder(sFolder, sWhy);
            if (fd >= 0)
                close(fd);
            return sFolder;
        });
    for (const SCopyFault &c : aFaults)
    {
        SCOPED_TRACE(c.pszName);
        const std::set<std::string> before = NamesFor(sPrivate, st);
        const std::string sResult = yol_test::RunAsOrdinaryUser(
            [&]() -> std::string
            {
                YOLTSetKeptBytesAllocator(c.pfnAllocate);
                if (c.bSyncFails)
                    YOLTSetFolderSyncer(SyncFails);
                if (c.nCall && !yol_test::FailSystemCall(c.nCall, c.nError))
                    return "no seccomp filter";
                try
                {
                    return YOLTWriteFile(sModel.c_str(), sNew.data(), sNew.size()) ? "saved" : std::strerror(errno);
                }
                catch (...)
                {
                    return "an exception left the save";
                }
            });
        EXPECT_EQ(sResult, std::strerror(c.nError));
        EXPECT_TRUE(ReadFileBytes(sModel) == sOld);
        EXPECT_EQ(NamesFor(sPrivate, st), before);
        EXPECT_EQ(yol_test::FolderNames(dir.Path()), (std::set<std::string>{"model.mek", "model.mek.link"}));
    }
}
