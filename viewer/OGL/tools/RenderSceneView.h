// The views render_scene draws from: a model camera or a view fitted to the scene box, with the scene panel's
// effective field of view for the image size. Its tests compute the same views to know where objects appear.
#pragma once

#include "Scene.h"

namespace render_scene
{
    // Model camera nCamera, or for -1 a view from in front, right and above that holds the whole scene box. Throws
    // std::runtime_error for a camera the model does not have.
    SCamera SceneView(CScene &scene, int nCamera, int nWidth, int nHeight);
}
