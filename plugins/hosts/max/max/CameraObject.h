// Stand-in of the 3ds Max SDK's camera object and the state it evaluates to.
#pragma once

#include "max/LightObject.h"
#include "max/Object.h"

namespace yolmax
{
    class CameraState
    {
    public:
        float fov = 0.0f;    // the host's field of view: horizontal, radians
        float hither = 0.0f; // near clip distance
        float yon = 0.0f;    // far clip distance
    };

    class CameraObject : public Object
    {
    public:
        SClass_ID SuperClassID() override { return CAMERA_CLASS_ID; }
        virtual RefResult EvalCameraState(TimeValue t, Interval &valid, CameraState *cs) = 0;
    };
} // namespace yolmax
