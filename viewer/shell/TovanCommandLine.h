// The viewer's command line: a start file (the last MEK model file or COLLADA document named) and the
// screenshot switch "--screenshot=<file>".
#pragma once

#include <string>
#include <vector>

struct STovanCommandLine
{
    std::string sStartFile;      // empty: nothing to open at start
    std::string sScreenshotFile; // the text after the switch; may be empty
    bool bScreenshot = false;
};

// The prefix of the screenshot switch, compared with exact case.
constexpr const char *kScreenshotSwitch = "--screenshot=";

// Scans every argument (argument 0, the program, included). An argument starting with the switch sets the
// screenshot file (the last one wins) and is never a start file. Of the others, the last whose extension
// (after the last "." of its file part), lower-cased, is "mek" or "dae" becomes the start file.
STovanCommandLine ParseTovanCommandLine(const std::vector<std::string> &vArgs);
