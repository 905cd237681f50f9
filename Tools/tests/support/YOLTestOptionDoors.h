// An options text written as each kind of file holds it, for the tests of every program that reads options: an
// options file, the options block of a C header or C++ source (after lines of source), a model file's options block.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "YOLTModelMEK.h"
#include "YOLTestScratch.h"

namespace yol_test
{
    // Writes sText into sDir/options.<sDoor> ("cfg", "h", "cpp" or "mek", the last a model of no nodes) and returns
    // the path. The lines around a header's block end in sEnd, as the text's own lines do.
    inline std::string WriteOptionDoor(const std::string &sDir, const std::string &sDoor, const std::string &sText,
                                       const std::string &sEnd)
    {
        const std::string sPath = sDir + "/options." + sDoor;
        if (sDoor == "mek")
        {
            CYOLTModelMEK m;
            EXPECT_EQ(m.SaveMEK(sPath.c_str(), sText.c_str(), "history"), 0);
            return sPath;
        }
        std::string sFile = sText;
        if (sDoor != "cfg")
        {
            std::string sSource;
            for (int i = 0; i < 1000; ++i)
                sSource += "// source line " + std::to_string(i) + sEnd;
            sFile = sSource + "/*" + sEnd + "\tExpOpt{" + sEnd + sText + "\t}ExpOpt" + sEnd + "*/" + sEnd;
        }
        EXPECT_TRUE(WriteFileBytes(sPath, sFile));
        return sPath;
    }
} // namespace yol_test
