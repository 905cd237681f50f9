// Test fixture of the Maya scene walk: a scene file's text loaded into the Maya stand-in and exported
// by the 2009 build's command, giving back the scene content and the command's output.
#pragma once

#include <string>

#include "MayaExportCommand.h"
#include "MayaPluginFixture.h"
#include "YOLMayaSceneFile.h"
#include "YOLTestScratch.h"

struct SSceneExport
{
    bool bOk = false;
    std::string sOut; // standard output of the command
    SContent sContent;
};

// Exports the scene (the host's scene is replaced) with the option text and the export mode.
inline SSceneExport ExportScene(const std::string &sScene, const std::string &sOptions = "", int nMode = 5)
{
    CMayaHost &host = CMayaHost::Get();
    host.Scene().Clear();
    std::string sError;
    EXPECT_TRUE(ReadMayaSceneText(sScene, "scene", host.Scene(), host.OptionVars(), sError)) << sError;
    yol_test::CScratchDir dir;
    MArgList sArgs;
    sArgs.addArg(MString(dir / "out.mek"));
    sArgs.addArg(MString(sOptions));
    sArgs.addArg(MString(std::to_string(nMode)));
    MayaExportCommand sCommand;
    SSceneExport s;
    testing::internal::CaptureStdout();
    s.bOk = bool(sCommand.doIt(sArgs));
    s.sOut = testing::internal::GetCapturedStdout();
    if (sCommand.Content())
        s.sContent = *sCommand.Content();
    return s;
}

// A scene file's text of the node objects and further members.
inline std::string Scene(const std::string &sNodes, const std::string &sMore = "")
{
    return "{\"nodes\": [" + sNodes + "]" + sMore + "}";
}

// The nodes as "name kind parent", one a line; the parent by name, "-" at the top.
inline std::string Outline(const SContent &s)
{
    std::string sOutline;
    for (const CNode &n : s.vNodes)
        sOutline += std::string(n.sName.c_str()) + " " + std::to_string(n.eKind) + " " +
                    (n.nParentId < 0 ? std::string("-") : std::string(s.vNodes[size_t(n.nParentId)].sName.c_str())) +
                    "\n";
    return sOutline;
}

// The first node of that name, or null.
inline const CNode *NodeNamed(const SContent &s, const char *pszName)
{
    for (const CNode &n : s.vNodes)
        if (n.sName == pszName)
            return &n;
    return nullptr;
}

// How often the text occurs in the output.
inline size_t Occurrences(const std::string &sOut, const std::string &sText)
{
    size_t nCount = 0;
    for (size_t n = sOut.find(sText); n != std::string::npos; n = sOut.find(sText, n + 1))
        ++nCount;
    return nCount;
}

using MayaSceneTest = MayaPluginTest;
