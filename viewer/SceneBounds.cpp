// The scene's bounding geometry: object boxes from the triangle walk, per-object bounding data in world
// space, object centres, and the scene's centre and box.
#include "Scene.h"

#include "PolyGrabber.h"

namespace
{
    // Half the side of the box given to an object without triangles.
    const float kEmptyBoxHalfSide = 2.0f;

    YOLTBOUNDINGBOX_TAG BoxOf(const YOLTVec3 &vMin, const YOLTVec3 &vMax)
    {
        const YOLTVECTOR3f av[2] = {vMin, vMax};
        YOLTBOUNDINGBOX_TAG box;
        YOLTBoundingBoxCompute(&box, av, 2);
        return box;
    }

    // Widens the range in place to hold v. The range must start from a real point: started at zero
    // it would take in the origin, so x values from 5 to 7 would give 0 to 7.
    void TakeIn(YOLTVec3 &vMin, YOLTVec3 &vMax, const YOLTVECTOR3f &v)
    {
        for (int c = 0; c < 3; ++c)
        {
            vMin[c] = (&v.x)[c] < vMin[c] ? (&v.x)[c] : vMin[c];
            vMax[c] = (&v.x)[c] > vMax[c] ? (&v.x)[c] : vMax[c];
        }
    }
}

void CScene::GenerateBoundingBoxes()
{
    const unsigned nObjects = NumberOfObjects();
    m_vObjectBoundingBoxes.assign(nObjects, YOLTBOUNDINGBOX_TAG());
    for (unsigned i = 0; i < nObjects; ++i)
    {
        PolyGrabber walker(this, i);
        YOLTVec4 av[3];
        // The first triangle is fetched before the loop, both to detect an object that has none
        // and to seed the range below.
        if (!walker.NextPoly(av))
        {
            m_vObjectBoundingBoxes[i] = BoxOf(YOLTVec3(-kEmptyBoxHalfSide, -kEmptyBoxHalfSide, -kEmptyBoxHalfSide),
                                              YOLTVec3(kEmptyBoxHalfSide, kEmptyBoxHalfSide, kEmptyBoxHalfSide));
            continue;
        }
        YOLTVec3 vMin(av[0]), vMax(av[0]);
        do
        {
            for (const YOLTVec4 &v : av)
                TakeIn(vMin, vMax, YOLTVec3(v));
        } while (walker.NextPoly(av));
        m_vObjectBoundingBoxes[i] = BoxOf(vMin, vMax);
    }
}

YOLTBOUNDINGBOX_TAG CScene::GetObjectBoundingBox(unsigned nObject) const
{
    return nObject < m_vObjectBoundingBoxes.size() ? m_vObjectBoundingBoxes[nObject] : YOLTBOUNDINGBOX_TAG();
}

// Moves the stored box by the object's world matrix at the current frame. After a rotation the
// extremes no longer sit at fixed corners, so callers that need a range run the corners through
// TakeIn.
YOLTBOUNDINGBOX_TAG CScene::WorldBox(unsigned nObject)
{
    YOLTBOUNDINGBOX_TAG box = GetObjectBoundingBox(nObject);
    BoundingBoxTransform(box, box, GetObjectWorldMatrix(nObject));
    return box;
}

// Appends one entry per object, so entry i belongs to object i only when the list was empty
// before. GenerateBoundingBoxes must have run first, and the sizes stay those of the frame current
// at the call.
void CScene::GetBoundingBoxData()
{
    for (unsigned i = 0; i < NumberOfObjects(); ++i)
    {
        const YOLTBOUNDINGBOX_TAG box = WorldBox(i);
        YOLTVec3 vMin(box.Point[0]), vMax(box.Point[0]);
        for (const YOLTVECTOR3f &p : box.Point)
            TakeIn(vMin, vMax, p);
        SBoundingBoxData s;
        for (int c = 0; c < 3; ++c)
            s.vBoxSize[c] = vMax[c] - vMin[c];
        // The radius is taken from the transformed box itself, not from the axis-aligned size
        // stored above.
        s.fSphereRadius = BoundingBoxRadius(box);
        m_vBoundingBoxData.push_back(s);
    }
}

SBoundingBoxData CScene::GetBoundingBoxData(unsigned nObject) const
{
    return nObject < m_vBoundingBoxData.size() ? m_vBoundingBoxData[nObject] : SBoundingBoxData();
}

YOLTVec4 CScene::GetObjectCentre(unsigned nObject)
{
    return YOLTVec4(BoundingBoxCentre(WorldBox(nObject)), 0.0f);
}

bool CScene::SceneExtents(YOLTVec3 &vMin, YOLTVec3 &vMax)
{
    if (NumberOfObjects() == 0)
        return false;
    vMin = vMax = YOLTVec3(WorldBox(0).Point[0]);
    for (unsigned i = 0; i < NumberOfObjects(); ++i)
        for (const YOLTVECTOR3f &p : WorldBox(i).Point)
            TakeIn(vMin, vMax, p);
    return true;
}

// The middle of the overall extents, not the mean of the object centres: objects spanning x 0 to 1
// and 9 to 11 give 5.5.
YOLTVec3 CScene::CalculateSceneCentre()
{
    YOLTVec3 vMin, vMax;
    return SceneExtents(vMin, vMax) ? (vMin + vMax) * 0.5f : YOLTVec3();
}

YOLTBOUNDINGBOX_TAG CScene::GetSceneBoundingBox()
{
    YOLTVec3 vMin, vMax;
    return SceneExtents(vMin, vMax) ? BoxOf(vMin, vMax) : YOLTBOUNDINGBOX_TAG();
}
