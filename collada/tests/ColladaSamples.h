// The real COLLADA documents of the sample package, shared by the tests and the benchmark.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

// Real COLLADA documents of the sample package, when it is installed.
const char *const kSamples = "/usr/share/assimp/models/Collada";

// The ".dae" files (any case) in kSamples, sorted; empty without the package.
inline std::vector<std::string> SampleDocuments()
{
    std::vector<std::string> v;
    if (DIR *d = opendir(kSamples))
    {
        while (dirent *e = readdir(d))
        {
            std::string sLower = e->d_name;
            std::transform(sLower.begin(), sLower.end(), sLower.begin(), ::tolower);
            if (sLower.size() > 4 && sLower.compare(sLower.size() - 4, 4, ".dae") == 0)
                v.push_back(std::string(kSamples) + "/" + e->d_name);
        }
        closedir(d);
    }
    std::sort(v.begin(), v.end());
    return v;
}

// A test name from a document's path: its file name with every character but letters and digits as '_'.
inline std::string SampleTestName(const std::string &sPath)
{
    std::string s = sPath.substr(sPath.rfind('/') + 1);
    for (char &c : s)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}
