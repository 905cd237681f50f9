// TextureLoading: the working texture of a new document window, read from texture files through the texture
// library and from images through the toolkit's image classes: one file, a colour file with an alpha file, an
// alpha file alone, or a cube map from six faces.
#pragma once

#include <fx.h>

#include <vector>

#include "YOLTextureData.h"
#include "YOLTextureHeader.h"

namespace yoltexlib
{
    class CYOLTexture;
}

namespace texturetool
{

    // What a document is built from, kept for reloading it.
    struct TextureSources
    {
        FXString colour;                  // may be empty when `alpha` is not
        FXString alpha;                   // may be empty
        std::vector<FXString> faces;      // a composed cube map: six colour files in face order, else empty
        std::vector<FXString> faceAlphas; // with six alpha files (each may be empty)

        bool isComposedCubeMap() const { return !faces.empty(); }
    };

    // A document's texture as loaded: the header of what was opened (blank for an alpha file alone), the
    // working header and the working data, in one of the four working pixel types (97, 47, 81, 53).
    struct LoadedTexture
    {
        yoltexlib::CYOLTextureHeader fileHeader;
        yoltexlib::CYOLTextureHeader inputHeader;
        yoltexlib::CYOLTextureData data;
    };

    // Reads the file at `path` into a working texture, first saying so where a save that ended early left the
    // file torn (ReportTornFile). Texture files (extensions yol, ngt, dds, ktx and h, in
    // any case) are read by the library and decoded into their working precision with the decode mode `mode`
    // (1 for a document's main file, 0 for alpha files and cube faces); `fileHdr` gets the header as stored.
    // A .yol file written with an older header is offered an update of its header ("Old YOL"); the file is
    // rewritten through a temporary file beside it only on Yes, and the load goes on whether or not that
    // worked. Any other file is an image (loadImageFile): `fileHdr` and `workHdr` get its header, and sides
    // that are both powers of two get the full MIP chain. Throws YOLException on any failure, leaving the
    // three outputs unchanged; a texture the library read but cannot decode is reported with a line naming the
    // file and what it holds, then the library's message ("'<path>' holds 4096 x 8 texels of YOLTC 2BPP that
    // cannot be decoded.\nCannot decode data: YOLTC 2BPP is decoded up to 2048 texels a side, ...").
    void loadTextureFile(FXApp *app, yoltexlib::CYOLTextureHeader &fileHdr, yoltexlib::CYOLTextureHeader &workHdr,
                         yoltexlib::CYOLTextureData &data, const FXString &path, int mode);

    // Reads an image into an 8-bit RGBA texture (bytes R, G, B, A) of one surface without MIP levels, its
    // alpha flag set when any texel is not opaque. An image read with a warning is reported in a "Load Image"
    // warning box (reportImageWarning). Throws YOLException("Couldn't load image") when the file
    // cannot be read as an image or its pixels would pass 4 GB, with a second line that names the file and why:
    // "'<path>' does not exist.", "'<path>' is a folder, not a file.", "'<path>' is cut short.", ...
    void loadImageFile(FXApp *app, yoltexlib::CYOLTextureHeader &hdr, yoltexlib::CYOLTextureData &data,
                       const FXString &path);

    // A document from a colour file (decode mode 1) with an optional alpha file whose max(R, G, B) becomes the
    // alpha of surface 0; an alpha texture that is not surface-compatible with the colour texture is ignored.
    // With an empty colour path the alpha file alone gives a white texture whose alpha is its max(R, G, B).
    // Alpha files decoding to wider channels are made 8-bit first. Throws YOLException: "Unable to open
    // texture without valid original filenames" for two empty paths, "Texture appears empty: file may be
    // corrupt." for a texture without texels, and every loading failure.
    void loadColourAndAlpha(FXApp *app, const FXString &colour, const FXString &alpha, LoadedTexture &out);

    // A cube map from six faces in face order (FRONT, BACK, RIGHT, LEFT, TOP, BASE), each one surface of the
    // same size, MIP count, twiddling and pixel type, else YOLException("Images incompatible."); each face's
    // optional alpha file gives that face's alpha when it is compatible, and is ignored otherwise. Both
    // vectors hold six names.
    void loadCubeMap(FXApp *app, const std::vector<FXString> &faces, const std::vector<FXString> &alphas,
                     LoadedTexture &out);

    // Rewrites `path` as `texture` with the current header version, through a temporary file in the same folder
    // that replaces the file only when it was written whole. False, the file untouched, on any failure.
    bool updateOldYOL(const yoltexlib::CYOLTexture &texture, const FXString &path);

} // namespace texturetool
