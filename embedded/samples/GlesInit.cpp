// GlesInit's frame: the alternating clear colour through glClearColor, then a clear.
#include "GlesInit.h"

#include "SampleColours.h"

#include <GLES/gl.h>

namespace yol_embedded
{
    const SSampleTraits &CGlesInit::Traits() const
    {
        // Static because the caller receives a reference, which CSampleRun keeps for the whole
        // run.
        static const SSampleTraits traits = {
            "GlesInit", EClientApi::OpenGLES, 1000,
            "clears the window with OpenGL ES 1.x, switching between two colours every 64 frames"};
        return traits;
    }

    bool CGlesInit::DrawFrame(int nFrame)
    {
        const Rgba &colour = AlternatingClearColour(nFrame);
        // glClear uses the colour in force when it is called, so the colour must be set first, and
        // anew as frames alternate.
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        return TestEGLError("glClear", Out());
    }
} // namespace yol_embedded
