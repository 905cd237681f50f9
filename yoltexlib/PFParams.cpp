// Log lines of the encoder parameters.
#include "PFParams.h"

#include "YOLTextureUtilities.h"

namespace yoltexlib
{

    // PFParams has no fields, so the line shows the mode held by the YOLTextureUtilities
    // singleton.
    void PFParams::log() const
    {
        YOLTextureUtilities *pUtils = YOLTextureUtilities::getPointer();
        pUtils->log("Mode:%d", pUtils->getMode());
    }

    // Replaces the base line instead of adding to it, so no mode is logged. The pixel type is not
    // printed either.
    void YOLTCPFParams::log() const
    {
        const char *pszMethod;
        switch (m_eMethod)
        {
            case eYOLTC_NORMAL: pszMethod = "YOLTC_NORMAL"; break;
            case eYOLTC_ALT: pszMethod = "YOLTC_ALT"; break;
            default: pszMethod = "UNSET"; break;
        }
        YOLTextureUtilities::getPointer()->log("Method:%s Iterations:%d", pszMethod, m_iIterations);
    }

} // namespace yoltexlib
