// VgInit: clears the window with OpenVG in two colours that alternate every 64 frames.
#pragma once

#include "VgSample.h"

namespace yol_embedded
{
    class CVgInit : public CVgSample
    {
    public:
        using CVgSample::CVgSample;
        const SSampleTraits &Traits() const override;
        bool DrawFrame(int nFrame) override;
    };
} // namespace yol_embedded
