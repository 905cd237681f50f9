// Encoder parameters that a caller hands to the library for one compress: base and YOLTC parameters.
#pragma once

#include "PixelType.h"

namespace yoltexlib
{

    // Which YOLTC compressor an encode runs.
    enum E_YOLTC_ENCODING_MODE : int32
    {
        eYOLTC_NORMAL = 0, // main compressor
        eYOLTC_ALT = 1,    // alternative coder
        eYOLTC_ALT2 = 2    // alternative coder with a 9x9 colour window
    };

    // Base of per-format encoder parameters; owned by the caller, never by the library.
    class PFParams
    {
    public:
        virtual ~PFParams() = default;
        // Writes the parameters to the library log.
        virtual void log() const;
    };

    class YOLTCPFParams : public PFParams
    {
    public:
        YOLTCPFParams(PixelType ePixelType, E_YOLTC_ENCODING_MODE eMethod, int iIterations)
            : m_ePixelType(ePixelType), m_eMethod(eMethod), m_iIterations(iIterations)
        {
        }
        void log() const override;

        PixelType m_ePixelType; // an encode of any other type ignores these parameters
        E_YOLTC_ENCODING_MODE m_eMethod;
        int m_iIterations; // refinement iterations of the main compressor
    };

} // namespace yoltexlib
