// The format registry type and one registration function per format family.
#pragma once

#include <map>

#include "PixelType.h"

namespace yoltexlib
{

    class PixelFormat;

    // Registry: pixel type -> owned format object (deleted by the singleton).
    typedef std::map<PixelType, PixelFormat *> PixelFormatMap;

    // Takes ownership of pFormat and stores it under its own pixel type; deletes it if the insertion fails.
    // The key must not be registered yet.
    void registerFormat(PixelFormatMap &registry, PixelFormat *pFormat);

    void registerKRBFormats(PixelFormatMap &registry);
    void registerOGLFormats(PixelFormatMap &registry);
    void registerDX9Formats(PixelFormatMap &registry);
    void registerDX10Formats(PixelFormatMap &registry);
    void registerVGFormats(PixelFormatMap &registry);
    void registerYOLTCFormats(PixelFormatMap &registry);
    void registerDXTETCFormats(PixelFormatMap &registry);

} // namespace yoltexlib
