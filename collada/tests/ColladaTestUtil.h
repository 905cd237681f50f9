// Helpers of the converter tests: documents from text, a clean hub, output kept by the tests' console sinks.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CDAEParser.h"
#include "CaptureConsole.h"
#include "ColladaSamples.h"
#include "CEl_Collada.h"
#include "X2MHub.h"
#include "YOLTestScratch.h"

namespace collada_test
{
    // The folder of the files this test program makes: created on first use and removed with everything in
    // it when the program ends, whatever the tests' results.
    inline const std::string &ScratchFolder()
    {
        static const yol_test::CScratchDir s_Dir;
        return s_Dir.Path();
    }

    // A file path in the scratch folder.
    inline std::string TempPath(const std::string &sName)
    {
        return ScratchFolder() + "/" + sName;
    }

    inline std::string WriteFile(const std::string &sName, const std::string &sText)
    {
        const std::string sPath = TempPath(sName);
        std::ofstream(sPath, std::ios::binary) << sText;
        return sPath;
    }

    inline std::string ReadFile(const std::string &sPath)
    {
        std::ifstream f(sPath, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

    // Default options (with the converter's OpenGL default) and no document.
    inline void ResetHub()
    {
        X2MHub &hub = X2MHub::inst();
        hub.Destroy();
        g_ExportOptions = X2MOptions();
        g_ExportOptions.cS = 2;
        hub.CalcSystemConversion(g_ExportOptions);
        hub.Reset();
    }

    // Parses the text as a document file; the hub owns the result. What the reader printed goes to pConsole.
    inline CEl_Collada *ParseText(const std::string &sXml, const std::string &sName = "doc.dae",
                                  std::string *pConsole = nullptr)
    {
        const std::string sPath = WriteFile(sName, sXml);
        ClearConsoleOutput();
        {
            CDAEParser parser;
            parser.ParseFile(sPath.c_str());
        }
        const std::string sConsole = TakeConsoleOutput();
        if (pConsole)
            *pConsole = sConsole;
        remove(sPath.c_str());
        return X2MHub::inst().GetColladaDoc();
    }

    // A document with the given library and scene content.
    inline std::string Document(const std::string &sBody, const std::string &sUpAxis = "Y_UP")
    {
        return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
               "version=\"1.4.1\">\n<asset><up_axis>" +
               sUpAxis + "</up_axis></asset>\n" + sBody + "\n</COLLADA>\n";
    }

    class HubTest : public testing::Test
    {
    protected:
        void SetUp() override { ResetHub(); }
        void TearDown() override { ResetHub(); }
    };

    // The text with each placeholder replaced by its value, longer placeholders first.
    inline std::string Filled(std::string s, std::vector<std::pair<std::string, std::string>> vValues)
    {
        std::sort(vValues.begin(), vValues.end(),
                  [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
        for (const auto &v : vValues)
            for (size_t at = s.find(v.first); at != std::string::npos; at = s.find(v.first, at + v.second.size()))
                s.replace(at, v.first.size(), v.second);
        return s;
    }
} // namespace collada_test
