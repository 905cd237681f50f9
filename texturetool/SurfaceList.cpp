// SurfaceList: tree labels from a texture header and surface and level choices from labels.
#include "SurfaceList.h"

#include <algorithm>
#include <cstdio>

#include "DisplayLayout.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

namespace texturetool
{

    namespace
    {
        // Also the bound for indexing the face names, in making labels and in searching them.
        const unsigned int kCubeFaces = 6;
    }

    std::vector<SurfaceListItem> surfaceListItems(const yoltexlib::CYOLTextureHeader &header)
    {
        unsigned int minWidth = 1, minHeight = 1;
        yoltexlib::YOLTextureUtilities::getFormatMinDims(header.getPixelType(), minWidth, minHeight);

        std::vector<FXString> levels;
        // The bound is inclusive because the MIP count leaves out the top level: a count of 3
        // gives the four labels 0 to 3.
        for (unsigned int level = 0; level <= header.getMipMapCount(); ++level)
        {
            // For a 64 X 16 texture with a 4 X 4 minimum, level 3 halves to 8 X 2 and is shown as
            // 8 X 4.
            const unsigned int width = std::max(displayLevelSide(header.getWidth(), level), minWidth);
            const unsigned int height = std::max(displayLevelSide(header.getHeight(), level), minHeight);
            // levelOfLabel reads this text back, so its "MIP-map" prefix and the number after it
            // must change in both places together.
            levels.push_back(FXStringFormat("MIP-map %i: %i X %i", int(level), int(width), int(height)));
        }

        std::vector<SurfaceListItem> items;
        const int width = int(header.getWidth()), height = int(header.getHeight());
        if (header.isCubeMap())
        {
            // Each face gets its own copy of the same level labels, since the faces share one
            // size.
            for (unsigned int face = 0; face < kCubeFaces; ++face)
                items.push_back(
                    {FXStringFormat("%s Face: %i X %i", yoltexlib::g_pszCubeFaceNames[face], width, height), levels});
        }
        else
        {
            items.push_back({FXStringFormat("Texture: %i X %i", width, height), levels});
        }
        return items;
    }

    bool levelOfLabel(const FXString &label, int &level)
    {
        // Parsed into a local, so that a failed scan leaves the caller's level as it was.
        int parsed = 0;
        // The empty test guards label[0]. For "MIP-map 2: 16 X 16" the scan stops at the colon and
        // gives 2; "Texture: 64 X 64" fails at its first letter.
        if (label.empty() || label[0] != 'M' || std::sscanf(label.text(), "MIP-map %d", &parsed) != 1)
            return false;
        level = parsed;
        return true;
    }

    bool surfaceOfLabel(const FXString &label, int &surface)
    {
        for (unsigned int face = 0; face < kCubeFaces; ++face)
        {
            // find returns -1 when the name is absent and matches case, so "RIGHT Face: 64 X 64"
            // gives 2 while "Texture: 64 X 64" names no face.
            if (label.find(yoltexlib::g_pszCubeFaceNames[face]) >= 0)
            {
                surface = int(face);
                return true;
            }
        }
        return false;
    }

} // namespace texturetool
