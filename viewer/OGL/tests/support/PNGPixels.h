// The pixels of PNG files the programs under test write (render_scene's images, the viewer's screenshots).
#pragma once

#include <fx.h>

#include <string>
#include <vector>

namespace gl_test
{
    // Decodes PNG file bytes with the toolkit's reader into vPixels, top row first, and their size; false when
    // the bytes are no PNG the toolkit reads (the outputs then unspecified).
    bool DecodePNG(const std::string &vBytes, std::vector<FXColor> &vPixels, int &nWidth, int &nHeight);
}
