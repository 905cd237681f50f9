// The viewer's command line: start file and screenshot switch.
#include "TovanCommandLine.h"

#include <algorithm>
#include <cctype>

namespace
{
    // The lower-cased text after the last "." of the file part; empty without one.
    std::string LowerExtension(const std::string &sPath)
    {
        const size_t nSlash = sPath.find_last_of('/');
        const size_t nStart = nSlash == std::string::npos ? 0 : nSlash + 1;
        const size_t nDot = sPath.find_last_of('.');
        // A dot before the file part belongs to a folder name: "a.b/model" has its last dot at 1
        // and nStart at 4, so the result is empty.
        if (nDot == std::string::npos || nDot < nStart)
            return {};
        std::string s = sPath.substr(nDot + 1);
        // The lambda takes an unsigned char because std::tolower is undefined for negative char
        // values.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    }
}

STovanCommandLine ParseTovanCommandLine(const std::vector<std::string> &vArgs)
{
    STovanCommandLine result;
    const std::string sSwitch = kScreenshotSwitch;
    for (const std::string &sArg : vArgs)
    {
        // compare stops at the argument's end, so an argument shorter than the 13-character
        // switch, even an empty one, simply does not match.
        if (sArg.compare(0, sSwitch.size(), sSwitch) == 0)
        {
            result.sScreenshotFile = sArg.substr(sSwitch.size());
            result.bScreenshot = true;
            continue;
        }
        const std::string sExtension = LowerExtension(sArg);
        if (sExtension == "mek" || sExtension == "dae")
            result.sStartFile = sArg;
    }
    return result;
}
