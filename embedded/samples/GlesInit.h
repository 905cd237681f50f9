// GlesInit: clears the window with OpenGL ES 1.x in two colours that alternate every 64 frames.
#pragma once

#include "EGLSample.h"

namespace yol_embedded
{
    class CGlesInit : public CEGLSample
    {
    public:
        using CEGLSample::CEGLSample;
        const SSampleTraits &Traits() const override;
        void SetUp(const SSampleTarget &) override {}
        bool DrawFrame(int nFrame) override;
    };
} // namespace yol_embedded
