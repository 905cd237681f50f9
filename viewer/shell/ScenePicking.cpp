// Object picking by a ray from the eye: box rejection, then the strict ray-triangle test.
#include "ScenePicking.h"

#include <cmath>

#include "PolyGrabber.h"
#include "Scene.h"
#include "YOLTModelConventions.h"

namespace ScenePicking
{
    // PickObject reads this count once, before its loop, and passes each number below it to the
    // other three methods. The numbers are the scene's own, so the one it returns names an object
    // of the scene without translation.
    unsigned CScenePickSource::NumberOfObjects()
    {
        return m_scene.NumberOfObjects();
    }

    YOLTMATRIXf CScenePickSource::WorldMatrix(unsigned nObject)
    {
        return m_scene.GetObjectWorldMatrix(nObject);
    }

    YOLTBOUNDINGBOX_TAG CScenePickSource::BoundingBox(unsigned nObject)
    {
        return m_scene.GetObjectBoundingBox(nObject);
    }

    void CScenePickSource::WalkTriangles(unsigned nObject, const std::function<void(const YOLTVec3 *)> &fnTriangle)
    {
        PolyGrabber grabber(&m_scene, nObject);
        YOLTVec4 vCorners[3];
        while (grabber.NextPoly(vCorners))
        {
            // This array lives for one callback only, so a callback that needs the corners later
            // must copy them and not keep the pointer.
            const YOLTVec3 v[3] = {YOLTVec3(vCorners[0]), YOLTVec3(vCorners[1]), YOLTVec3(vCorners[2])};
            fnTriangle(v);
        }
    }

    // Both x and y are divided by half the height, so y runs from 1 at the top to -1 at the bottom
    // and the aspect ratio shows up in x. On an 800 x 600 canvas pixel (400, 300) gives x 0 and y
    // 0, and pixel (0, 0) gives x -1.333 and y 1. nHeight must not be zero.
    YOLTVec3 ViewRayPoint(int nX, int nY, int nWidth, int nHeight, float fEffectiveFOV, bool bMirrorX)
    {
        const float fHalfHeight = 0.5f * static_cast<float>(nHeight);
        float x = (static_cast<float>(nX) - 0.5f * static_cast<float>(nWidth)) / fHalfHeight;
        const float y = (static_cast<float>(nY) - fHalfHeight) / -fHalfHeight;
        // The view looks down negative z. A plane whose half height is 1 lies 1 / tan(half the
        // angle) from the eye, so a 90 degree field of view gives z = -1 and a narrower one moves
        // the point farther away. The angle is in radians.
        const float z = -1.0f / std::tan(0.5f * fEffectiveFOV);
        if (bMirrorX)
            x = -x;
        return YOLTVec3(x, y, z);
    }

    namespace
    {
        YOLTVec3 Transform(const YOLTVec3 &v, const YOLTMATRIXf &m)
        {
            // With w set to 1 the matrix's translation applies. The result's w is dropped without
            // a division, so this is right for affine matrices only.
            YOLTVECTOR4f in = {v.x, v.y, v.z, 1.0f}, out;
            YOLTTransform(&out, &in, &m);
            return YOLTVec3(out.x, out.y, out.z);
        }

        // The inverse of an affine matrix; false when it is singular.
        bool Invert(YOLTMATRIXf &mInverse, const YOLTMATRIXf &m)
        {
            // The inverse leaves its output unchanged for a singular matrix; a zero w column marks that.
            mInverse = YOLTMATRIXf{};
            YOLTMatrixInverseF(mInverse, m);
            return mInverse.f[15] != 0.0f;
        }

        bool Within(float v, float fMin, float fMax)
        {
            // Both limits are included, so an eye on a box face counts as inside, and a box that
            // is flat along one axis can still be hit.
            return v >= fMin && v <= fMax;
        }

        // Where the ray from O through P enters the box (first face hit in a fixed order), or O itself when O
        // is inside; false when it misses.
        bool EnterBox(const YOLTBOUNDINGBOX_TAG &box, const YOLTVec3 &O, const YOLTVec3 &P, YOLTVec3 &H, bool &bInside)
        {
            const YOLTVec3 m = box.Point[0], M = box.Point[7];
            bInside = true;
            for (int a = 0; a < 3; ++a)
                bInside = bInside && Within(O[a], m[a], M[a]);
            // H is not written in this case, so the caller must look at bInside before it uses the
            // entry point.
            if (bInside)
                return true;
            // Faces: z max, z min, x max, x min, y max, y min.
            static const int kAxes[3] = {2, 0, 1};
            for (int nAxis : kAxes)
            {
                const float fFaces[2] = {M[nAxis], m[nAxis]};
                for (int nSide = 0; nSide < 2; ++nSide)
                {
                    const float c = fFaces[nSide];
                    // The eye must lie strictly outside the face and the ray must head towards it.
                    // This also makes O and P differ on this axis, so the division below has no
                    // zero divisor.
                    const bool bFacing =
                        nSide == 0 ? (O[nAxis] > c && O[nAxis] > P[nAxis]) : (c > O[nAxis] && O[nAxis] < P[nAxis]);
                    if (!bFacing)
                        continue;
                    // P only gives the direction, so t may exceed 1: with O at 5, P at 4 and the
                    // face at 1, t is 4 and the hit lies at 5 - 4 = 1.
                    const float t = (O[nAxis] - c) / (O[nAxis] - P[nAxis]);
                    YOLTVec3 vHit = O + (P - O) * t;
                    // Rounding in the line above can leave this component slightly off the face,
                    // so it is set to the face exactly.
                    vHit[nAxis] = c;
                    const int a1 = (nAxis + 1) % 3, a2 = (nAxis + 2) % 3;
                    if (Within(vHit[a1], m[a1], M[a1]) && Within(vHit[a2], m[a2], M[a2]))
                    {
                        H = vHit;
                        return true;
                    }
                }
            }
            return false;
        }

        // The strict edge tests: the ray from O along D passes inside the triangle, corners counter-clockwise
        // around it.
        bool RayHitsTriangle(const YOLTVec3 *v, const YOLTVec3 &O, const YOLTVec3 &D)
        {
            // Each product tells on which side of one edge the ray passes, and all three must be
            // negative. For O (0, 0, 0), D (0, 0, -1) and corners (-1, -1, -1), (1, -1, -1), (0,
            // 1, -1) they are -2, -1 and -1, a hit. Reversed corners turn the signs round and
            // miss; a triangle with two equal corners gives a zero and misses too.
            return (v[0] - O).dot((v[1] - v[0]).cross(D)) < 0.0f && (v[1] - O).dot((v[2] - v[1]).cross(D)) < 0.0f &&
                   (v[2] - O).dot((v[0] - v[2]).cross(D)) < 0.0f;
        }
    }

    int PickObject(CPickSource &source, const SCamera &camera, int nCoordSystem, int nX, int nY, int nWidth,
                   int nHeight)
    {
        // An empty canvas has no pixel to pick, and a zero height would be a divisor in
        // ViewRayPoint.
        if (nWidth <= 0 || nHeight <= 0)
            return -1;
        const YOLTVec3 vRayPoint =
            ViewRayPoint(nX, nY, nWidth, nHeight, camera.fEffectiveFOV,
                         nCoordSystem != kYOLTCoordSystemOpenGL && nCoordSystem != kYOLTCoordSystemMax);
        YOLTMATRIXf mView;
        YOLTMatrixLookAtRHF(mView, camera.vFrom, camera.vTo, camera.vUp);

        // This start value is never compared: each test against fBest first checks that nResult is
        // no longer -1.
        float fBest = 0.0f;
        int nResult = -1;
        const unsigned nObjects = source.NumberOfObjects();
        for (unsigned i = 0; i < nObjects; ++i)
        {
            // The ray in the object's own space.
            YOLTMATRIXf mWorldView, mInverse;
            // With row vectors the world matrix comes first. The inverse then takes the eye and
            // the ray point into the object's space, so the box and the triangles can be tested
            // there without transforming their corners.
            YOLTMatrixMultiplyF(mWorldView, source.WorldMatrix(i), mView);
            if (!Invert(mInverse, mWorldView))
                continue;
            const YOLTVec3 O = Transform(YOLTVec3(0.0f, 0.0f, 0.0f), mInverse);
            const YOLTVec3 P = Transform(vRayPoint, mInverse);

            // Box rejection: missed, or entered behind the nearest hit so far.
            YOLTVec3 vEntry;
            bool bInside = false;
            if (!EnterBox(source.BoundingBox(i), O, P, vEntry, bInside))
                continue;
            // Depths are compared in view space, because lengths in object space change with each
            // object's scale. With a best depth of 9, a box entered at 12 is skipped; this relies
            // on the box enclosing all of its object's triangles.
            if (!bInside && nResult != -1 && -Transform(vEntry, mWorldView).z > fBest)
                continue;

            // Triangles.
            const YOLTVec3 D = P - O;
            source.WalkTriangles(i,
                                 [&](const YOLTVec3 *v)
                                 {
                                     if (!RayHitsTriangle(v, O, D))
                                         return;
                                     const YOLTVec3 N = (v[0] - v[2]).cross(v[0] - v[1]);
                                     // The plane through the triangle as N.p + d = 0, with d taken
                                     // from corner 0. N is not normalized.
                                     const float fPlane[4] = {N.x, N.y, N.z, -N.dot(v[0])};
                                     YOLTVECTOR3f vHit;
                                     if (!YOLTMiscCalculateIntersectionLinePlane(&vHit, fPlane, &O, &P))
                                         return;
                                     const float fDepth = -Transform(vHit, mWorldView).z;
                                     // The edge tests treat the ray as an endless line, so a
                                     // triangle behind the eye can pass them. Its depth is
                                     // negative, and the near limit drops it as long as fNear is
                                     // not negative.
                                     if (fDepth >= camera.fNear && (nResult == -1 || fDepth < fBest))
                                     {
                                         nResult = static_cast<int>(i);
                                         fBest = fDepth;
                                     }
                                 });
        }
        return nResult;
    }
}
