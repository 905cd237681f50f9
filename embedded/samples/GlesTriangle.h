// GlesTriangle: a pale-yellow triangle on sky blue, drawn with OpenGL ES 1.x from a vertex buffer object.
#pragma once

#include "EGLSample.h"

#include <GLES/gl.h>

namespace yol_embedded
{
    class CGlesTriangle : public CEGLSample
    {
    public:
        using CEGLSample::CEGLSample;
        const SSampleTraits &Traits() const override;
        void SetUp(const SSampleTarget &target) override;
        bool DrawFrame(int nFrame) override;
        // Deletes the buffer object; harmless when none was made (name 0).
        void TearDown() override;

    private:
        GLuint m_buffer = 0;
    };
} // namespace yol_embedded
