// Test fixture of the Maya scene walk: a scene file's text loaded into the Maya stand-in and exported
// by the 2009 build's command, giving back the scene content and the command's output; and where the scene
// puts its points, for comparison with the model.
#pragma once

#include <map>
#include <string>
#include <vector>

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

// Where the scene puts the point p of the node at the full path name: through the node's local matrix (when
// it is a transform, joint or look-at group) and those of the nodes above it, at the scene's current time.
inline YOLTVECTOR3f ScenePlace(const CMayaScene &scene, const std::vector<int> &vPath, const TMayaVec3 &p)
{
    double a[3] = {p[0], p[1], p[2]};
    for (size_t i = vPath.size(); i-- > 0;)
    {
        const SMayaNode &n = scene.Node(vPath[i]);
        if (n.eType != yolmaya::ENodeType::Transform && n.eType != yolmaya::ENodeType::Joint &&
            n.eType != yolmaya::ENodeType::LookAt)
            continue;
        double m[4][4];
        n.sTransform.Matrix(scene.Time().fCurrent, m);
        const double b[3] = {a[0], a[1], a[2]};
        for (int c = 0; c < 3; ++c)
            a[c] = b[0] * m[0][c] + b[1] * m[1][c] + b[2] * m[2][c] + m[3][c];
    }
    return YOLTVECTOR3f{float(a[0]), float(a[1]), float(a[2])};
}

// Where the scene puts the points of the mesh shape at the full path name, or the origin of any other node
// there. Empty for a path the scene text does not have.
inline std::vector<YOLTVECTOR3f> SceneWorldPoints(const std::string &sScene, const std::string &sPath)
{
    CMayaScene scene;
    std::map<std::string, std::string> vars;
    std::string sError;
    std::vector<int> vPath;
    std::vector<YOLTVECTOR3f> v;
    if (!ReadMayaSceneText(sScene, "scene", scene, vars, sError) || !scene.FindPath(sPath, vPath))
        return v;
    const SMayaNode &n = scene.Node(vPath.back());
    if (n.eType != yolmaya::ENodeType::Mesh)
        return {ScenePlace(scene, vPath, TMayaVec3{0.0, 0.0, 0.0})};
    for (const TMayaVec3 &p : n.sMesh.vPoints)
        v.push_back(ScenePlace(scene, vPath, p));
    return v;
}

using MayaSceneTest = MayaPluginTest;
