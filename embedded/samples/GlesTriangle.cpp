// GlesTriangle's set-up (clear colour, vertex buffer), frame (clear, vertex and colour arrays, one triangle)
// and teardown.
#include "GlesTriangle.h"

#include "SampleColours.h"

namespace yol_embedded
{
    namespace
    {
        // Position and colour are interleaved in one buffer; this count fixes both the stride and
        // the colour offset in DrawFrame.
        constexpr int kFloatsPerVertex = 7; // x, y, z, r, g, b, a
        constexpr GLsizei kStride = kFloatsPerVertex * sizeof(GLfloat);
        constexpr GLfloat kVertices[3 * kFloatsPerVertex] = {
            -0.4f, -0.4f, 0.0f, kPaleYellow[0], kPaleYellow[1], kPaleYellow[2], kPaleYellow[3],
            0.4f,  -0.4f, 0.0f, kPaleYellow[0], kPaleYellow[1], kPaleYellow[2], kPaleYellow[3],
            0.0f,  0.4f,  0.0f, kPaleYellow[0], kPaleYellow[1], kPaleYellow[2], kPaleYellow[3],
        };
        // Stops the build if the vertex layout changes without the stride and size following it.
        static_assert(sizeof(kVertices) == 84 && kStride == 28, "three vertices of seven floats");
    } // namespace

    const SSampleTraits &CGlesTriangle::Traits() const
    {
        static const SSampleTraits traits = {"GlesTriangle", EClientApi::OpenGLES, 800,
                                             "draws a pale yellow triangle on sky blue with OpenGL ES 1.x"};
        return traits;
    }

    void CGlesTriangle::SetUp(const SSampleTarget &)
    {
        // The clear colour is context state and does not change in this sample, so setting it once
        // is enough.
        glClearColor(kSkyBlue[0], kSkyBlue[1], kSkyBlue[2], kSkyBlue[3]);
        glGenBuffers(1, &m_buffer);
        // The buffer stays bound after set-up, and DrawFrame relies on that.
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
    }

    bool CGlesTriangle::DrawFrame(int)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        if (!TestEGLError("glClear", Out()))
            return false;
        glEnableClientState(GL_VERTEX_ARRAY);
        // With a buffer bound, the last argument is a byte offset into it and not an address;
        // positions start at 0.
        glVertexPointer(3, GL_FLOAT, kStride, reinterpret_cast<const void *>(0));
        glEnableClientState(GL_COLOR_ARRAY);
        // Colours follow the three position floats, so they start at byte 12 of each 28-byte
        // vertex.
        glColorPointer(4, GL_FLOAT, kStride, reinterpret_cast<const void *>(3 * sizeof(GLfloat)));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        return TestEGLError("glDrawArrays", Out());
    }

    void CGlesTriangle::TearDown()
    {
        glDeleteBuffers(1, &m_buffer);
        // Forgetting the name makes a repeated teardown harmless, as deleting name 0 is ignored.
        m_buffer = 0;
    }
} // namespace yol_embedded
