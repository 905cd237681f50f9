// The views render_scene draws from.
#include "RenderSceneView.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "SceneNavigation.h"
#include "YOLTGeometry.h"
#include "YOLTModelConventions.h"

namespace
{
    constexpr float kFittedFOV = 0.7853982f; // 45 degrees, vertical
    constexpr float kMargin = 1.1f;

    // Oblique, so that no face parallel to two axes is seen edge on.
    const YOLTVec3 kFromYUp(1.0f, 1.0f, 2.0f);
    const YOLTVec3 kFromZUp(1.0f, -2.0f, 1.0f); // 3ds Max coordinates: front is -y, up is z
}

SCamera render_scene::SceneView(CScene &scene, int nCamera, int nWidth, int nHeight)
{
    SCamera c{};
    if (nCamera >= 0)
    {
        if (unsigned(nCamera) >= scene.NumberOfCameras())
            throw std::runtime_error("the model has " + std::to_string(scene.NumberOfCameras()) +
                                     " cameras: no camera " + std::to_string(nCamera));
        c = scene.GetCamera(unsigned(nCamera));
        c.fEffectiveFOV = SceneNavigation::EffectiveFOV(c.fFOV, nWidth, nHeight);
        return c;
    }
    const bool bZUp = scene.GetCoordSystem() == kYOLTCoordSystemMax;
    const YOLTBOUNDINGBOX_TAG box = scene.GetSceneBoundingBox();
    float fRadius = BoundingBoxRadius(box);
    if (!(fRadius >= SceneNavigation::kMinFitRadius) || !std::isfinite(fRadius))
        fRadius = SceneNavigation::kMinFitRadius;
    c.nIndex = -1;
    c.fFOV = kFittedFOV;
    c.fEffectiveFOV = SceneNavigation::EffectiveFOV(c.fFOV, nWidth, nHeight);
    // The box's sphere inside the vertical field of view, with a margin.
    const float fDistance = fRadius / std::sin(c.fEffectiveFOV * 0.5f) * kMargin;
    c.vTo = BoundingBoxCentre(box);
    c.vFrom = c.vTo + (bZUp ? kFromZUp : kFromYUp).normalized() * fDistance;
    c.vUp = bZUp ? YOLTVec3(0.0f, 0.0f, 1.0f) : YOLTVec3(0.0f, 1.0f, 0.0f);
    c.fNear = (fDistance - fRadius) * 0.5f;
    c.fFar = (fDistance + fRadius) * 2.0f;
    return c;
}
