// VgTriangle: a pale-yellow triangle on sky blue, filled with OpenVG in coordinates that are fractions of
// the surface.
#pragma once

#include "VgSample.h"

namespace yol_embedded
{
    class CVgTriangle : public CVgSample
    {
    public:
        using CVgSample::CVgSample;
        const SSampleTraits &Traits() const override;
        // The path-user-to-surface matrix scaled to the surface, the triangle path, its paint, the clear colour.
        void SetUpScene(VGint nWidth, VGint nHeight) override;
        bool DrawFrame(int nFrame) override;
        // Destroys the path and the paint when they were made.
        void TearDown() override;

    private:
        VGPath m_path = VG_INVALID_HANDLE;
        VGPaint m_paint = VG_INVALID_HANDLE;
    };
} // namespace yol_embedded
