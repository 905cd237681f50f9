// VgInit's frame: the alternating clear colour, then a clear of the whole surface.
#include "VgInit.h"

#include "SampleColours.h"

namespace yol_embedded
{
    const SSampleTraits &CVgInit::Traits() const
    {
        static const SSampleTraits traits = {
            "VgInit", EClientApi::OpenVG, 1000,
            "clears the window with OpenVG, switching between two colours every 64 frames"};
        return traits;
    }

    bool CVgInit::DrawFrame(int nFrame)
    {
        vgSetfv(VG_CLEAR_COLOR, 4, AlternatingClearColour(nFrame));
        vgClear(0, 0, m_nWidth, m_nHeight);
        return true;
    }
} // namespace yol_embedded
