// Helpers of the tests that drive the real YOLTovan under Xvfb.
#include "DemoTestSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace demo_test
{
    bool HaveSamples(const std::vector<std::string> &vFiles)
    {
        for (const std::string &sFile : vFiles)
            if (::access((std::string(kSamples) + "/" + sFile).c_str(), R_OK) != 0)
                return false;
        return true;
    }

    bool ConvertSamples(const yol_test::CScratchDir &dir, const std::vector<std::string> &vFiles,
                        const std::vector<std::string> &vDocuments)
    {
        for (const std::string &sFile : vFiles)
            if (!yol_test::WriteFileBytes(dir / sFile, yol_test::ReadFileBytes(std::string(kSamples) + "/" + sFile)))
                return false;
        for (const std::string &sName : vDocuments)
        {
            const yol_test::SRun run = yol_test::RunProgram(
                COLLADA2MEK_PROGRAM, {"-i=" + sName + ".dae", "-o=" + sName + ".mek", "-ignore-tovan"},
                {dir.Path(), {}, ""});
            if (run.nStatus != 0 || ::access((dir / (sName + ".mek")).c_str(), F_OK) != 0)
                return false;
        }
        return true;
    }

    std::string PassSplash(fox_test::CProgramOnOwnDisplay &program, const char *pszMainTitle, int nTimeoutMs)
    {
        const std::string sSplash = program.WaitForWindow(kViewerClass, nTimeoutMs, "");
        if (sSplash.empty() || !KeysUntil(program.Display(), sSplash, {"Return"},
                                          [&] { return !Shown(program.Display(), kViewerClass, ""); }))
            return {};
        return program.WaitForWindow(kViewerClass, nTimeoutMs, pszMainTitle);
    }

    bool RepeatUntil(const std::function<void()> &fnAct, const std::function<bool()> &fnDone)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
        while (std::chrono::steady_clock::now() < end)
        {
            fnAct();
            for (int i = 0; i < 5; ++i)
            {
                if (fnDone())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            }
        }
        return fnDone();
    }

    bool KeysUntil(const std::string &sDisplay, const std::string &sWindow, const std::vector<std::string> &vKeys,
                   const std::function<bool()> &fnDone)
    {
        return RepeatUntil([&] { fox_test::SendKeys(sDisplay, sWindow, vKeys); }, fnDone);
    }

    bool Shown(const std::string &sDisplay, const char *pszClass, const char *pszTitle)
    {
        return !fox_test::WaitForWindow(sDisplay, pszClass, 0, pszTitle).empty();
    }
}
