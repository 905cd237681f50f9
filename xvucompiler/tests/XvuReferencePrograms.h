// Test fixture: the hand-written reference programs in data/programs and the option sets each runs with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "YOLTestScratch.h"
#include "compiler_driver.h"

namespace xvu_test
{
    const char *const kReferencePrograms[] = {"mvp",       "invariant", "userclip", "lighting",    "fog",
                                              "texcoord1", "skinning",  "macros",   "colourmasks", "component"};

    struct SOptionSet
    {
        const char *pszName;
        std::vector<std::string> vArgs; // after -i, -o and -t
        uint32_t uOptions;              // the options word the arguments give
        int nTarget;
    };

    const SOptionSet kOptionSets[] = {
        {"default", {}, kXVUOptionOptimise, kXVUTargetGeneric},
        {"do", {"-do"}, 0, kXVUTargetGeneric},
        {"xvulite", {"-xvulite"}, kXVUOptionOptimise | kXVUOptionXVULite, kXVUTargetGeneric},
        {"armvp", {"-target=armvp"}, kXVUOptionOptimise, kXVUTargetARMVP},
    };

    inline std::string ReferenceProgramPath(const std::string &sName)
    {
        return std::string(YOL_TEST_DATA) + "/programs/" + sName + ".vp";
    }

    // User clipping is refused for XVU Lite.
    inline bool ReferenceProgramCompiles(const std::string &sName, const SOptionSet &set)
    {
        return !(sName == "userclip" && (set.uOptions & kXVUOptionXVULite));
    }
} // namespace xvu_test
