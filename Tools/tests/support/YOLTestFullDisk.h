// Writing into a file system that fills up partway: a write run in a child process whose files may not grow
// beyond a limit (RLIMIT_FSIZE; SIGXFSZ is ignored there, so a write past the limit fails with EFBIG, "File too
// large"), and the checks every writer owes such a failure.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "YOLTestChildRun.h"
#include "YOLTestScratch.h"

namespace yol_test
{
    // The system's text for a write past the limit.
    inline std::string FileTooLarge()
    {
        return std::strerror(EFBIG);
    }

    // Runs fnWrite in a child process whose files may grow to nLimit bytes at most, and returns the text it
    // returns (the writer's error message, or what the test makes of its result). A child that throws or
    // does not end normally returns a text that says so.
    inline std::string WriteWithFileSizeLimit(rlim_t nLimit, const std::function<std::string()> &fnWrite)
    {
        return RunInChild(
            [&]() -> std::string
            {
                signal(SIGXFSZ, SIG_IGN);
                const rlimit limit = {nLimit, nLimit};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return "the file size limit could not be set";
                try
                {
                    return fnWrite();
                }
                catch (const std::exception &e)
                {
                    return std::string("unexpected exception: ") + e.what();
                }
                catch (...)
                {
                    return "unexpected exception";
                }
            });
    }

    // The same in this process, for writes that run windows on the test's display (which a child must not
    // touch): the limit and SIGXFSZ's handling are set for the call and put back after it.
    inline std::string WriteWithFileSizeLimitHere(rlim_t nLimit, const std::function<std::string()> &fnWrite)
    {
        rlimit saved;
        if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
            return "the file size limit could not be read";
        rlimit limited = saved;
        limited.rlim_cur = nLimit;
        const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
        std::string sResult = "the file size limit could not be set";
        if (setrlimit(RLIMIT_FSIZE, &limited) == 0)
        {
            try
            {
                sResult = fnWrite();
            }
            catch (...)
            {
                sResult = "unexpected exception";
            }
            setrlimit(RLIMIT_FSIZE, &saved);
        }
        signal(SIGXFSZ, previousHandler);
        return sResult;
    }

    // The names in a folder.
    inline std::set<std::string> FolderNames(const std::string &sDir)
    {
        std::set<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(sDir))
            names.insert(entry.path().filename().string());
        return names;
    }

    // One writer made to fail by a file system that fills up: sTarget exists with known bytes before the call;
    // fnWrite writes more than nLimit bytes to it and returns the error the writer reports. It runs in a child
    // process unless bHere (WriteWithFileSizeLimitHere).
    struct SFullDiskWrite
    {
        std::string sTarget;
        rlim_t nLimit;
        std::function<std::string()> fnWrite;
        bool bHere = false;
    };

    // Puts sOld at the target, runs the write in a limited child and checks the outcome: the target holds
    // sOld byte for byte, its folder holds the same names as before (no temporary is left), and the error
    // names the target and the reason. Returns the error, for checks of its wording.
    inline std::string ExpectFullDiskKeepsTheOldFile(const SFullDiskWrite &w,
                                                     const std::string &sOld = "old contents\n")
    {
        EXPECT_TRUE(WriteFileBytes(w.sTarget, sOld)) << w.sTarget;
        const std::string sDir = std::filesystem::path(w.sTarget).parent_path().string();
        const std::set<std::string> before = FolderNames(sDir);
        const std::string sError =
            w.bHere ? WriteWithFileSizeLimitHere(w.nLimit, w.fnWrite) : WriteWithFileSizeLimit(w.nLimit, w.fnWrite);
        const std::string sNow = ReadFileBytes(w.sTarget);
        EXPECT_TRUE(sNow == sOld) << "the old file is unchanged: " << w.sTarget << " holds " << sNow.size()
                                  << " bytes, not the " << sOld.size() << " it held";
        EXPECT_EQ(FolderNames(sDir), before) << "no temporary file is left beside " << w.sTarget;
        EXPECT_NE(sError.find(w.sTarget), std::string::npos) << "the error names the file: " << sError;
        EXPECT_NE(sError.find(FileTooLarge()), std::string::npos) << "the error gives the reason: " << sError;
        return sError;
    }
} // namespace yol_test
