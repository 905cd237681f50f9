// Test fixture: a texture's header with a display-layout buffer of exactly the layout's size.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "DisplayLayout.h"
#include "ViewPanelDraw.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"

namespace texturetool_test
{

    using texturetool::DisplayPixel;

    // The buffer is allocated at the exact size, so that AddressSanitizer reports any read past it.
    struct DisplayTexture
    {
        DisplayTexture(unsigned int width, unsigned int height, unsigned int mipMaps, unsigned int surfaces = 1,
                       yoltexlib::PixelType type = yoltexlib::ePT_DX10_R8G8B8A8_UNORM)
            : header(width, height, mipMaps, surfaces, false, false, surfaces == 6, false, false, false, false, type,
                     0.0f),
              data(unsigned(texturetool::displayTextureTexels(header) * texturetool::kDisplayTexelBytes))
        {
        }

        texturetool::DisplayLevel level(unsigned int surface, unsigned int lvl) const
        {
            texturetool::DisplayLevel found;
            EXPECT_TRUE(texturetool::findDisplayLevel(header, surface, lvl, data.getDataSize(), found));
            return found;
        }

        DisplayPixel &texel(unsigned int surface, unsigned int lvl, unsigned int x, unsigned int y)
        {
            const texturetool::DisplayLevel l = level(surface, lvl);
            return reinterpret_cast<DisplayPixel *>(data.getData())[l.offset + std::size_t(y) * l.width + x];
        }

        // Sets every texel of every level of every surface to f(surface, level, x, y).
        template<class F>
        void fill(F f)
        {
            for (unsigned int s = 0; s < texturetool::displaySurfaces(header); ++s)
                for (unsigned int l = 0; l <= header.getMipMapCount(); ++l)
                {
                    const texturetool::DisplayLevel found = level(s, l);
                    for (unsigned int y = 0; y < found.height; ++y)
                        for (unsigned int x = 0; x < found.width; ++x)
                            texel(s, l, x, y) = f(s, l, x, y);
                }
        }

        yoltexlib::CYOLTextureHeader header;
        yoltexlib::CYOLTextureData data;
    };

} // namespace texturetool_test
