// Driving the real YOLMipsmith program on an X server of its own: keys repeated until a window shows or closes
// (keys typed before a window takes input may be lost on a loaded machine), a file name typed into the file
// dialog, and the settings file the program reads and leaves behind. Every wait is bounded.
#pragma once

#include <fx.h>

#include <map>
#include <string>
#include <vector>

#include "FOXTestApp.h"
#include "FOXTestX11.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace mipsmith_test
{

    // Base of the program tests: a fresh home folder and a working folder for the program, which it runs in
    // with HOME and FOXDIR set to the home folder.
    class ProgramTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override;
        // Copies the file at source into the working folder under its own name; false when source is "" or
        // cannot be read.
        bool copyIn(const std::string &source);

        yol_test::CScratchDir home, work;
        yol_test::SRunOptions options;
    };

    // The program's X class and instance name.
    extern const char *const kProgramClass;

    // Section -> key -> value of a registry file.
    using Settings = std::map<std::string, std::map<std::string, std::string>>;

    // The program's settings file under a home folder.
    std::string settingsFile(const std::string &home);
    // Writes registry as the program's settings file under home (folders made); false on failure.
    bool writeSettings(FXRegistry &registry, const std::string &home);
    // The entries of a registry file; empty when it cannot be read.
    Settings readSettings(const std::string &path);

    // Types keys to window, again every few seconds, until a window titled title shows (within timeoutMs).
    // Returns that window's id, or "" on time-out.
    std::string pressUntilShown(fox_test::CProgramOnOwnDisplay &program, const std::string &window,
                                const std::vector<std::string> &keys, const char *title, int timeoutMs);

    // Types keys to window, again every few seconds, until no window titled title shows (within timeoutMs).
    bool pressUntilClosed(fox_test::CProgramOnOwnDisplay &program, const std::string &window, const char *title,
                          const std::vector<std::string> &keys, int timeoutMs);

    // Ctrl-Q to window, again every few seconds, until the program ends (within timeoutMs): its exit status, or
    // -1 when it still runs or was killed.
    int quitUntilEnded(fox_test::CProgramOnOwnDisplay &program, const std::string &window, int timeoutMs);

    // A click into the file dialog's "File Name:" field (second row from the bottom), then the name typed over
    // its text.
    bool typeFileName(fox_test::CProgramOnOwnDisplay &program, const std::string &dialog, const std::string &name);

} // namespace mipsmith_test
