// Where a maxhost scene file's text puts a node and the vertices of its mesh, as the host gives them to a plug-in,
// for the tests that compare an exported model with its scene.
#pragma once

#include <string>
#include <vector>

#include "YOLMaxIGameDetail.h"
#include "YOLMaxSceneFile.h"
#include "YOLTMaths.h"

namespace maxscene
{
    // The world matrix of the node with the ID at time t, taking a point of the node (p * M) to the coordinate
    // system nSystem (0 the host's own, 1 DirectX, 2 OpenGL); false for a scene text that cannot be read or a node
    // it does not have. With bObject, the object's offset in the node comes first.
    inline bool WorldMatrix(const std::string &sScene, int nId, TimeValue t, int nSystem, Matrix3 &m,
                            bool bObject = false)
    {
        static const IGameConversionManager::CoordSystem aSystems[] = {
            IGameConversionManager::IGAME_MAX, IGameConversionManager::IGAME_D3D, IGameConversionManager::IGAME_OGL};
        CMaxScene scene;
        std::string sError;
        if (!ReadMaxSceneText(sScene, "scene", scene, sError) || scene.Find(nId) < 0 || nSystem < 0 || nSystem > 2)
            return false;
        const int nIndex = scene.Find(nId);
        m = scene.WorldTM(nIndex, t) * yolmaxhost::Basis(aSystems[nSystem]);
        if (bObject)
            m = scene.Nodes()[size_t(nIndex)].sObject.mOffset * m;
        return true;
    }

    // The vertices of the mesh of the node with the ID through the object's offset and the node's world matrix
    // at time t, in the coordinate system nSystem (0 the host's own, 1 DirectX, 2 OpenGL). Empty for a scene
    // text that cannot be read or a node it does not have.
    inline std::vector<YOLTVECTOR3f> WorldPoints(const std::string &sScene, int nId, TimeValue t = 0, int nSystem = 0)
    {
        std::vector<YOLTVECTOR3f> v;
        Matrix3 m;
        CMaxScene scene;
        std::string sError;
        if (!WorldMatrix(sScene, nId, t, nSystem, m, true) || !ReadMaxSceneText(sScene, "scene", scene, sError))
            return v;
        for (const Point3 &p : scene.Nodes()[size_t(scene.Find(nId))].sObject.sMesh.vVerts)
        {
            const Point3 w = p * m;
            v.push_back(YOLTVECTOR3f{w.x, w.y, w.z});
        }
        return v;
    }
} // namespace maxscene
