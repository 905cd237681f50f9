// The texture tool's save-path rules: what an extension saves as, when the file dialog is needed, the warning
// before a flipped texture goes into a container that cannot say so, the C header's array name and the cube-face
// file names.
#pragma once

#include <fx.h>

namespace texturetool
{

    // What a file name's extension (compared without regard to case) saves as.
    enum class ESaveKind
    {
        Container, // "yol", "ktx", "dds", "ngt": the library's texture writers
        CHeader,   // "h": a C array
        Image,     // "bmp", "gif", "tga", "pcx", "jpg" ("jpeg", "jpe"), "png": one level through the toolkit's image
                   // classes
        Other      // anything else, the empty extension included
    };
    ESaveKind saveKindOf(const FXString &extension);

    // The image formats, by extension (ImageFormatOfExtension); Other is not an image.
    enum class EImageKind
    {
        BMP,
        GIF,
        TGA,
        PCX,
        JPEG,
        PNG,
        Other
    };
    EImageKind imageKindOf(const FXString &extension);

    // The document save asks for a name unless the document's file is a texture container.
    bool needsSaveDialog(const FXString &fileName);

    // What the document save says before it writes a vertically flipped texture into a container that has no field
    // for the flip ("dds" or "ngt", in any case): the file will hold the texture flipped and open upside down here.
    // Empty for an unflipped texture and for every other extension.
    FXString flippedSaveWarning(bool flipped, const FXString &extension);

    // The C array name for a header file: the file name without folder and extension made a C identifier:
    // every character but ASCII letters, digits and '_' becomes '_', and a leading digit (or an empty name)
    // gets a '_' in front. "my-tex.h" gives "my_tex".
    FXString arrayNameOf(const FXString &path);

    // The file name offered for face `face` (0 to 5) of a cube map: "%s%s .bmp" with `path` without its
    // extension and the face's name ("FRONT", "BACK", "RIGHT", "LEFT", "TOP", "BASE").
    FXString cubeFaceFileName(const FXString &path, int face);

} // namespace texturetool
