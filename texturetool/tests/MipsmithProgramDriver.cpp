// Driving the real YOLMipsmith program on an X server of its own.
#include "MipsmithProgramDriver.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace mipsmith_test
{

    // Drives a program in a separate process by sending keys and looking for its windows by class
    // and title. ProgramTest prepares the folders and environment; writeSettings can fill the
    // settings before a run and readSettings parse them after it. The press and quit helpers share
    // one pattern: send the keys, poll for the result, then send again until the deadline. The
    // keys may therefore arrive more than once, so they must be harmless when repeated.
    const char *const kProgramClass = "YOLMipsmith";

    namespace
    {
        // Polls for the awaited state between two key presses.
        const int kPolls = 10;
        // Ten polls of 300 ms make a round of about 3 seconds before the keys are sent again;
        // quitUntilEnded waits the same 3000 ms in one call.
        const int kPollMs = 300;
        // The vendor folder and settings file name, as the program's application object names them.
        const char *const kVendorFolder = ".foxrc/Tessaline Technologies";
        // The blank at the end belongs to the file name; without it another file would be read and
        // written.
        const char *const kSettingsName = "YOLMipsmith v3.10 ";
        // The file dialog's "File Name:" field, above its bottom edge.
        const int kFileNameRowFromBottom = 47;

        bool shown(fox_test::CProgramOnOwnDisplay &program, const char *title)
        {
            return !program.WaitForWindow(kProgramClass, 0, title).empty();
        }
    } // namespace

    void ProgramTest::SetUp()
    {
        fox_test::CAppTest::SetUp();
        options.sDir = work.Path();
        options.vEnv = {{"HOME", home.Path()}, {"FOXDIR", home.Path()}};
    }

    bool ProgramTest::copyIn(const std::string &source)
    {
        const std::string bytes = source.empty() ? std::string() : yol_test::ReadFileBytes(source);
        if (bytes.empty())
            return false;
        // The name is what follows the last slash: /data/a.png gives a.png. Without a slash rfind
        // returns npos, and npos + 1 wraps to 0, so the whole string is the name.
        const bool written = yol_test::WriteFileBytes(work / source.substr(source.rfind('/') + 1), bytes);
        EXPECT_TRUE(written) << source;
        return written;
    }

    std::string settingsFile(const std::string &home)
    {
        return home + "/" + kVendorFolder + "/" + kSettingsName;
    }

    bool writeSettings(FXRegistry &registry, const std::string &home)
    {
        // mkdir makes one level at a time, so the parent comes first. The results are ignored
        // because the folders may exist already; a real failure shows when the file is written.
        mkdir((home + "/.foxrc").c_str(), 0700);
        mkdir((home + "/" + kVendorFolder).c_str(), 0700);
        return registry.unparseFile(settingsFile(home).c_str()) == TRUE;
    }

    Settings readSettings(const std::string &path)
    {
        Settings settings;
        std::istringstream text(yol_test::ReadFileBytes(path));
        std::string line, section;
        while (std::getline(text, line))
        {
            // [Recent Files] has its closing bracket at 13, so 12 characters from 1 on are taken.
            // An entry is split at its first '=', so a value may hold more of them.
            if (!line.empty() && line[0] == '[')
                section = line.substr(1, line.find(']') - 1);
            else if (line.find('=') != std::string::npos)
                settings[section][line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        }
        return settings;
    }

    std::string pressUntilShown(fox_test::CProgramOnOwnDisplay &program, const std::string &window,
                                const std::vector<std::string> &keys, const char *title, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // The deadline is tested between rounds, so a call can outlast timeoutMs by the rest of a
        // round.
        while (std::chrono::steady_clock::now() < end)
        {
            program.SendKeys(window, keys);
            for (int poll = 0; poll < kPolls; ++poll)
            {
                const std::string id = program.WaitForWindow(kProgramClass, 0, title);
                if (!id.empty())
                    return id;
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            }
        }
        return std::string();
    }

    bool pressUntilClosed(fox_test::CProgramOnOwnDisplay &program, const std::string &window, const char *title,
                          const std::vector<std::string> &keys, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end)
        {
            program.SendKeys(window, keys);
            for (int poll = 0; poll < kPolls; ++poll)
            {
                if (!shown(program, title))
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            }
        }
        return false;
    }

    int quitUntilEnded(fox_test::CProgramOnOwnDisplay &program, const std::string &window, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = -1;
        while (status == -1 && std::chrono::steady_clock::now() < end)
        {
            program.SendKeys(window, {"ctrl+q"});
            status = program.WaitExit(kPolls * kPollMs);
        }
        return status;
    }

    bool typeFileName(fox_test::CProgramOnOwnDisplay &program, const std::string &dialog, const std::string &name)
    {
        const yol_test::SRun geometry =
            fox_test::RunOnDisplay(program.Display(), "xdotool", {"getwindowgeometry", dialog});
        const std::size_t at = geometry.sOut.find("Geometry: ");
        if (at == std::string::npos)
            return false;
        int width = 0, height = 0;
        if (std::sscanf(geometry.sOut.c_str() + at, "Geometry: %dx%d", &width, &height) != 2)
            return false;
        // A 400 x 300 dialog is clicked at x 200, y 253.
        const std::string x = std::to_string(width / 2), y = std::to_string(height - kFileNameRowFromBottom);
        // The click must succeed before anything is typed, since the keys go to the focused field;
        // Ctrl-A selects the old text so that the name replaces it.
        return fox_test::RunOnDisplay(
                   program.Display(), "xdotool",
                   {"windowfocus", "--sync", dialog, "mousemove", "--window", dialog, x, y, "click", "1"})
                       .nStatus == 0 &&
               fox_test::RunOnDisplay(program.Display(), "xdotool", {"key", "ctrl+a", "type", name}).nStatus == 0;
    }

} // namespace mipsmith_test
