// SurfaceList: the labels of the surfaces bar's tree for a texture, and the surface and level a label names.
#pragma once

#include <fx.h>

#include <vector>

namespace yoltexlib
{
    class CYOLTextureHeader;
}

namespace texturetool
{

    // One top item of the tree with its level items.
    struct SurfaceListItem
    {
        FXString label;               // "%s Face: %i X %i" for a cube face, else "Texture: %i X %i"
        std::vector<FXString> levels; // "MIP-map %i: %i X %i" for levels 0 to the MIP count
    };

    // The tree of `header`: six items in face order (FRONT, BACK, RIGHT, LEFT, TOP, BASE) for a cube map, else
    // one. A level's size halves from the top level's, never below 1, and is shown no smaller than the pixel
    // type's minimum block.
    std::vector<SurfaceListItem> surfaceListItems(const yoltexlib::CYOLTextureHeader &header);

    // A level item's label starts with 'M'; its level is the number after "MIP-map". False, `level`
    // unchanged, for any other label.
    bool levelOfLabel(const FXString &label, int &level);

    // The first face name found in `label`, searched in face order, as a surface index; false, `surface`
    // unchanged, when the label names no face.
    bool surfaceOfLabel(const FXString &label, int &surface);

} // namespace texturetool
