// Object picking: the ray from the eye through a pixel, a box test per object, then a strict ray-triangle test
// over the object's triangles; the nearest hit in front of the near plane wins. Widget-free: the objects come
// through a small source interface (the scene panel's adapts the scene and its triangle walker).
#pragma once

#include <functional>

#include "SceneRecords.h"
#include "YOLTGeometry.h"

class CScene;

namespace ScenePicking
{
    // The pickable objects, numbered 0 to NumberOfObjects() - 1.
    class CPickSource
    {
    public:
        virtual ~CPickSource() = default;
        virtual unsigned NumberOfObjects() = 0;
        // The object's world matrix at the current frame (row vectors).
        virtual YOLTMATRIXf WorldMatrix(unsigned nObject) = 0;
        // The object's box in its own space: corner 0 the minimum, corner 7 the maximum.
        virtual YOLTBOUNDINGBOX_TAG BoundingBox(unsigned nObject) = 0;
        // Calls fnTriangle with each triangle's three corners in the object's own space.
        virtual void WalkTriangles(unsigned nObject, const std::function<void(const YOLTVec3 *)> &fnTriangle) = 0;
    };

    // The objects of a scene at its current frame, triangles through PolyGrabber. The scene is not owned.
    class CScenePickSource : public CPickSource
    {
    public:
        explicit CScenePickSource(CScene &scene) : m_scene(scene) {}
        unsigned NumberOfObjects() override;
        YOLTMATRIXf WorldMatrix(unsigned nObject) override;
        YOLTBOUNDINGBOX_TAG BoundingBox(unsigned nObject) override;
        void WalkTriangles(unsigned nObject, const std::function<void(const YOLTVec3 *)> &fnTriangle) override;

    private:
        CScene &m_scene;
    };

    // The second point of the view-space ray from the eye (0, 0, 0) through pixel (x, y) of a w x h canvas at
    // the camera's effective field of view; x is mirrored when bMirrorX (coordinate system 1).
    YOLTVec3 ViewRayPoint(int nX, int nY, int nWidth, int nHeight, float fEffectiveFOV, bool bMirrorX);

    // The number of the nearest object under pixel (x, y), or -1. Only triangles whose corners run
    // counter-clockwise around the ray are hit, and a ray through an edge misses; hits nearer than the camera's
    // near distance are ignored; equal depths keep the lower number. Objects whose world-view matrix is
    // singular are skipped. nCoordSystem is the scene's (1 mirrors x).
    int PickObject(CPickSource &source, const SCamera &camera, int nCoordSystem, int nX, int nY, int nWidth,
                   int nHeight);
}
