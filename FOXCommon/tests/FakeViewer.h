// Fake external programs for the process tests: shell scripts that record their argument vector.
#pragma once

#include "YOLTestFileWritten.h"
#include "YOLTestScratch.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace foxcommon_test
{
    // Writes an executable script sDir/sName that records its arguments (NUL-separated) in sDir/sName.args and
    // then creates sDir/sName.done. It uses shell built-ins only, so it runs with any PATH.
    inline std::string MakeRecordingProgram(const std::string &sDir, const std::string &sName)
    {
        const std::string sPath = sDir + "/" + sName;
        yol_test::WriteFileBytes(sPath, "#!/bin/sh\n"
                                        ": > '" +
                                            sPath +
                                            ".args'\n"
                                            "for a in \"$@\"; do printf '%s\\0' \"$a\" >> '" +
                                            sPath +
                                            ".args'; done\n"
                                            ": > '" +
                                            sPath + ".done'\n");
        chmod(sPath.c_str(), 0755);
        return sPath;
    }

    // The arguments the program at sPath recorded, once it has finished; empty when it never ran.
    inline std::vector<std::string> RecordedArguments(const std::string &sPath)
    {
        yol_test::WhenWritten(sPath + ".done");
        std::vector<std::string> v;
        const std::string s = yol_test::ReadFileBytes(sPath + ".args");
        for (size_t i = 0; i < s.size();)
        {
            const size_t j = s.find('\0', i);
            v.push_back(s.substr(i, j == std::string::npos ? std::string::npos : j - i));
            if (j == std::string::npos)
                break;
            i = j + 1;
        }
        return v;
    }
}
