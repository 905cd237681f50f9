// Stand-in of the 3ds Max SDK's light object and the state it evaluates to.
#pragma once

#include "max/Color.h"
#include "max/Object.h"

namespace yolmax
{
    // The stand-in's light types: 0 omni, 1 target spot, 2 free directional, 3 free spot, 4 target
    // directional.
    class LightState
    {
    public:
        int type = 0;
        Color color;
        float intens = 1.0f;
        float hotsize = 0.0f;  // degrees
        float fallsize = 0.0f; // degrees
    };

    typedef int RefResult;
    const RefResult REF_SUCCEED = 1;

    class LightObject : public Object
    {
    public:
        SClass_ID SuperClassID() override { return LIGHT_CLASS_ID; }
        virtual RefResult EvalLightState(TimeValue t, Interval &valid, LightState *ls) = 0;
    };
} // namespace yolmax
