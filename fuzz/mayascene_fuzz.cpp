// Fuzz target of the Maya stand-in's scene file reader: any text is read into a scene and option
// variables, or refused with a message. An accepted scene is walked by its DAG nodes' full path names,
// and what the API classes read of it is checked: polygons within the points, per-face-vertex lists of
// the right length, skin weights per influence, transforms and normals that can be evaluated.
#include <array>
#include <cstdint>
#include <string>

#include "YOLMayaSceneFile.h"

namespace
{
    void Check(bool b)
    {
        if (!b)
            __builtin_trap();
    }

    void CheckMesh(const SMayaMesh &m)
    {
        Check(m.vPolygonStarts.back() == m.vFaceVertices.size());
        for (size_t p = 0; p < m.PolygonCount(); ++p)
            Check(m.vPolygonStarts[p + 1] >= m.vPolygonStarts[p] + 3);
        for (int n : m.vFaceVertices)
            Check(n >= 0 && size_t(n) < m.vPoints.size());
        for (const SMayaUVSet &s : m.vUVSets)
            Check(s.vUVs.empty() || s.vUVs.size() == m.vFaceVertices.size());
        Check(m.vColours.empty() || m.vColours.size() == m.vFaceVertices.size());
        std::array<float, 3> v;
        for (size_t n = 0; n < m.vFaceVertices.size(); ++n)
            m.Normal(n, v);
    }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const std::string sText(reinterpret_cast<const char *>(pData), nSize);
    CMayaScene sScene;
    std::map<std::string, std::string> OptionVars;
    std::string sError;
    if (!ReadMayaSceneText(sText, "fuzz.json", sScene, OptionVars, sError))
        return 0;
    for (size_t n = 0; n < sScene.NodeCount(); ++n)
    {
        const SMayaNode &s = sScene.Node(int(n));
        if (s.IsDag())
            Check(sScene.Find(sScene.FullPathName(int(n))) == int(n));
        else
            Check(sScene.FindNamed(s.sName) == int(n));
        CheckMesh(s.sMesh);
        for (const std::vector<double> &v : s.sSkin.vWeights)
            Check(v.size() == s.sSkin.vInfluences.size());
        double m[4][4];
        s.sTransform.Matrix(sScene.Time().fCurrent, m);
        s.sTransform.Matrix(sScene.Time().fPlaybackMax + 0.5, m);
    }
    return 0;
}
