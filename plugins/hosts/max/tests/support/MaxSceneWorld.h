// Where a maxhost scene file's text puts the vertices of a node's mesh, as the host gives them to a plug-in, for
// the tests that compare an exported model with its scene.
#pragma once

#include <string>
#include <vector>

#include "YOLMaxIGameDetail.h"
#include "YOLMaxSceneFile.h"
#include "YOLTMaths.h"

namespace maxscene
{
    // The vertices of the mesh of the node with the ID through the object's offset and the node's world matrix
    // at time t, in the coordinate system nSystem (0 the host's own, 1 DirectX, 2 OpenGL). Empty for a scene
    // text that cannot be read or a node it does not have.
    inline std::vector<YOLTVECTOR3f> WorldPoints(const std::string &sScene, int nId, TimeValue t = 0, int nSystem = 0)
    {
        static const IGameConversionManager::CoordSystem aSystems[] = {
            IGameConversionManager::IGAME_MAX, IGameConversionManager::IGAME_D3D, IGameConversionManager::IGAME_OGL};
        CMaxScene scene;
        std::string sError;
        std::vector<YOLTVECTOR3f> v;
        if (!ReadMaxSceneText(sScene, "scene", scene, sError) || scene.Find(nId) < 0 || nSystem < 0 || nSystem > 2)
            return v;
        const int nIndex = scene.Find(nId);
        const SMaxNode &n = scene.Nodes()[size_t(nIndex)];
        const Matrix3 m = n.sObject.mOffset * scene.WorldTM(nIndex, t) * yolmaxhost::Basis(aSystems[nSystem]);
        for (const Point3 &p : n.sObject.sMesh.vVerts)
        {
            const Point3 w = p * m;
            v.push_back(YOLTVECTOR3f{w.x, w.y, w.z});
        }
        return v;
    }
} // namespace maxscene
