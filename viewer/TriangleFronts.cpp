// The front of each triangle of an object at the current frame.
#include "TriangleFronts.h"

#include "PolyGrabber.h"
#include "Scene.h"
#include "YOLTModelConventions.h"

// Walks the object's triangles, combines each corner's own blend matrix with the object's world
// matrix, and lets the model's rule decide the front from those three matrices and the scene's
// coordinate system; the corner positions are fetched but play no part.
std::vector<bool> TriangleFrontsClockwise(CScene &scene, unsigned nObject)
{
    std::vector<bool> v;
    const YOLTMATRIXf mWorld = scene.GetObjectWorldMatrix(nObject);
    PolyGrabber walk(&scene, nObject);
    YOLTVec4 avCorner[3];
    YOLTMATRIXf amBlend[3], amPlace[3];
    while (walk.NextPoly(avCorner, nullptr, amBlend))
    {
        for (int k = 0; k < 3; ++k)
            YOLTMatrixMultiplyF(amPlace[k], amBlend[k], mWorld);
        v.push_back(YOLTModelTriangleFrontIsClockwise(amPlace, scene.GetCoordSystem()));
    }
    return v;
}
