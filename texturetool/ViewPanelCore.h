// ViewPanelCore: the view panel's renderer over plain buffers: one level of one surface of a display buffer
// drawn single, tiled or as a view from inside a cube map, through a pixel functor, over a checkerboard.
#pragma once

#include <cstdint>
#include <vector>

#include "SafeArray.h"
#include "ViewPanelDraw.h"

namespace yoltexlib
{
    class CYOLTextureHeader;
    class CYOLTextureData;
}

namespace texturetool
{

    // Layouts of Render.
    enum EViewMode : unsigned int
    {
        eViewSingle = 0,
        eViewTiled = 1,
        eViewCube = 2
    };

    // The canvas image is `buffer`: imageWidth x imageHeight pixels, rows top to bottom, each the bytes
    // R, G, B, A (the toolkit's 32-bit colour). The texels come from `data`, a display-layout buffer
    // (DisplayLayout.h) that `header` describes; neither is owned and both must outlive the renderer.
    // Levels, surfaces and faces are located with the display layout and checked against the data's size: a
    // level that is missing or outside the data renders as a cleared (fully transparent) image.
    class ViewPanelCore
    {
    public:
        // One cube face for the cube view: the level's size, its texels per row and its first texel.
        struct ImageStruct
        {
            int width = 0;
            int height = 0;
            int rowLength = 0;
            const DisplayPixel *pixels = nullptr;
        };

        ViewPanelCore() = default;
        ViewPanelCore(yoltexlib::CYOLTextureData *data, yoltexlib::CYOLTextureHeader *header);

        // Sizes the image. A different size allocates a new, cleared buffer (the old contents are not kept);
        // throws YOLException("Couldn't perform memory allocation for SafeArray class.") when that fails.
        void setImageSize(int width, int height);
        int getImageWidth() const { return imageWidth; }
        int getImageHeight() const { return imageHeight; }

        // Chooses the functor from the toggles and the difference mode, renders `level` of `surface` in
        // layout `mode` (EViewMode; any other value renders nothing) and blends the result over the
        // checkerboard. Does nothing while the image has no buffer.
        void Render(unsigned int mode, unsigned int level, unsigned int surface, bool red, bool green, bool blue,
                    bool alpha, float multiplier);

        // One copy of the level with the pan offsets clamped into it (and stored), the rest cleared.
        void RenderSingle(int level, int surface);
        // The level repeated over the whole image from the pan offsets.
        void RenderTiled(int level, int surface);
        // The view from inside the cube of six faces, turned by pitch and yaw (radians), at view-plane
        // distance `zoom`.
        void RenderSkyBox(ImageStruct *faces, float pitch, float yaw, float zoom, bool red, bool green, bool blue,
                          bool alpha, float multiplier);
        // Every pixel over a 64-pixel grey (170) and white (255) checkerboard by its alpha; alpha unchanged.
        void AlphaBlend();
        // Every byte 0.
        void ClearImage();
        // Pixel (x, y) of the image.
        DisplayPixel *getPixel(int x, int y);

        yoltexlib::CYOLTextureHeader *header = nullptr;
        yoltexlib::CYOLTextureData *data = nullptr;

        yoltexlib::SafeArray<DisplayPixel> buffer; // imageWidth x imageHeight pixels, or none
        unsigned int bufferSize = 0;               // texels

        DrawRGBA drawRGBA;
        DrawRGB drawRGB;
        DrawA drawA;
        DrawDiffRGBA drawDiffRGBA;
        DrawDiffRGB drawDiffRGB;
        DrawDiffA drawDiffA;

        bool diffMode = false;  // the data holds differences
        Draw *drawer = nullptr; // chosen by the last Render
        int offsetX = 0;        // flat layouts: texel column at the left edge; cube view: yaw, 256 a quarter turn
        int offsetY = 0;        // flat layouts: texel row at the top edge; cube view: pitch
        float zoom = 1.0f;      // flat layouts: screen pixels per texel; cube view: view-plane distance

    private:
        // The level's first texel, or null (with the size unset) when it cannot be shown.
        const DisplayPixel *findLevel(int level, int surface, unsigned int &width, unsigned int &height) const;
        void chooseDrawer(bool red, bool green, bool blue, bool alpha, float multiplier);
        void renderCube(int level);

        int imageWidth = 0;
        int imageHeight = 0;
        std::vector<std::int64_t> columns; // per paint: the texel column of each image column
    };

} // namespace texturetool
