// The OpenVG samples' common set-up: the EGL surface's size, handed to the sample's OpenVG scene set-up.
#pragma once

#include "EGLSample.h"

#include <VG/openvg.h>

namespace yol_embedded
{
    class CVgSample : public CEGLSample
    {
    public:
        using CEGLSample::CEGLSample;

        // Queries the surface size, then SetUpScene.
        void SetUp(const SSampleTarget &target) final
        {
            EGLint nWidth, nHeight;
            QuerySurfaceSize(target, nWidth, nHeight);
            SetUpScene(nWidth, nHeight);
        }

        // The OpenVG part of set-up for a surface of nWidth x nHeight; runs without EGL on the recorder.
        virtual void SetUpScene(VGint nWidth, VGint nHeight)
        {
            m_nWidth = nWidth;
            m_nHeight = nHeight;
        }

    protected:
        VGint m_nWidth = 0, m_nHeight = 0;
    };
} // namespace yol_embedded
