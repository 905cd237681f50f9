// The per-frame queries on a model file that the reader accepted, shared by the model-file tests and the
// model-file fuzz target: whatever the file held, none of them may read outside the model's arrays.
#pragma once

#include "YOLTModelMEK.h"

namespace yol_test
{
    // Node world and bone matrices, cameras and lights at frames inside, between and outside the animation.
    inline void QueryEveryFrame(CYOLTModelMEK &m)
    {
        const float afFrames[] = {0.0f, 0.5f, 1.25f, float(m.nFrames), -3.0f};
        for (float f : afFrames)
        {
            m.SetFrame(f);
            for (uint32_t i = 0; i < m.nNodes; ++i)
            {
                YOLTMATRIXf mOut;
                m.GetWorldMatrix(mOut, m.psNodes[i]);
                m.GetBoneWorldMatrix(mOut, m.psNodes[0], m.psNodes[i]);
            }
            YOLTVECTOR3f a, b, c;
            for (uint32_t i = 0; i < m.nCameras; ++i)
                m.GetCamera(a, b, c, i);
            for (uint32_t i = 0; i < m.nLights; ++i)
                m.GetLight(a, b, i);
        }
    }
} // namespace yol_test
