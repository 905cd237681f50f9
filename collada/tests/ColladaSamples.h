// The real COLLADA documents of the sample package, shared by the tests and the benchmark.
#pragma once

#include <dirent.h>
#include <unistd.h>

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

// The package's documents and pictures that tests name one by one: scripts/setup.sh installs them.
const char *const kNamedSamples[] = {
    "COLLADA.dae",          "box_nested_animation.dae",    "cameras.dae", "duck.dae",   "duckCM.tga",
    "earthCylindrical.DAE", "library_animation_clips.dae", "lights.dae",  "teapots.DAE"};

// The entries of kNamedSamples that are missing: a document not listed by SampleDocuments, a picture not readable
// in kSamples.
inline std::vector<std::string> MissingNamedSamples()
{
    const std::vector<std::string> vDocuments = SampleDocuments();
    std::vector<std::string> vMissing;
    for (const char *pszName : kNamedSamples)
    {
        const std::string sPath = std::string(kSamples) + "/" + pszName;
        const bool bDocument = std::string(pszName).find(".tga") == std::string::npos;
        const bool bFound = bDocument ? std::find(vDocuments.begin(), vDocuments.end(), sPath) != vDocuments.end()
                                      : access(sPath.c_str(), R_OK) == 0;
        if (!bFound)
            vMissing.push_back(pszName);
    }
    return vMissing;
}

// A test name from a document's path: its file name with every character other than a letter or digit as '_'.
inline std::string SampleName(const std::string &sPath)
{
    std::string s = sPath.substr(sPath.rfind('/') + 1);
    for (char &c : s)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}
