// A small file system for a piece of a test: a tmpfs of a given size, mounted in a forked child's own mount
// namespace (so it goes with the child, whatever happens to the test), and filled up to a given free space.
// Mounting needs root: callers skip the part without it (SNeedsRoot); as root a tmpfs that cannot be had fails.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "YOLTestChildRun.h"

namespace yol_test
{
    // Runs fnPiece in a child with a tmpfs of nBytes (mode 0777, so that the ordinary user may use it too)
    // mounted on sDir, an existing folder; returns the text fnPiece returns, or one that starts with "no tmpfs: "
    // when the mount is refused.
    inline std::string RunOnSmallTmpfs(const std::string &sDir, size_t nBytes,
                                       const std::function<std::string()> &fnPiece)
    {
        return RunInChild(
            [&]() -> std::string
            {
                const std::string sOptions = "size=" + std::to_string(nBytes) + ",mode=0777";
                if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    mount("tmpfs", sDir.c_str(), "tmpfs", 0, sOptions.c_str()) != 0)
                    return std::string("no tmpfs: ") + std::strerror(errno);
                return fnPiece();
            });
    }

    // Why a tmpfs cannot be mounted on sDir ("" when it can): the system's reason for refusing the mount, or what
    // became of the probe's child.
    inline std::string TmpfsRefused(const std::string &sDir)
    {
        const std::string sResult = RunOnSmallTmpfs(sDir, 64 * 1024, [] { return std::string(); });
        const std::string sRefused = "no tmpfs: ";
        return sResult.compare(0, sRefused.size(), sRefused) == 0 ? sResult.substr(sRefused.size()) : sResult;
    }

    // Fills the file system of sDir until nFree bytes are left: the file sDir/filler is written until the disk is
    // full, then cut back by nFree. False when it cannot be.
    inline bool LeaveFree(const std::string &sDir, size_t nFree)
    {
        const std::string sFiller = sDir + "/filler";
        const int fd = open(sFiller.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        static const char acBytes[4096] = {1};
        size_t nWritten = 0;
        ssize_t n;
        while ((n = write(fd, acBytes, sizeof(acBytes))) > 0)
            nWritten += size_t(n);
        const bool bFull = n < 0 && errno == ENOSPC;
        const bool bCut = bFull && nWritten >= nFree && ftruncate(fd, off_t(nWritten - nFree)) == 0;
        close(fd);
        return bCut;
    }
} // namespace yol_test
