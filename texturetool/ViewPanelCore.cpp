// ViewPanelCore: nearest-neighbour flat layouts with error-accumulated stepping, the cube view by ray
// direction per pixel, and the checkerboard blend.
#include "ViewPanelCore.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "DisplayLayout.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"

namespace texturetool
{

    namespace
    {

        // Zooms outside this range are drawn at its ends: the steps and sums stay far from overflowing. The
        // document's zooms run from 1/8 to 128.
        const float kMinZoom = 1.0f / 1024.0f;
        const float kMaxZoom = 1024.0f;

        // The cube view: offsets count 256 units per quarter turn; pi in single precision.
        const int kQuarterTurn = 256;
        const float kPi = 3.1415925f;
        const unsigned int kCubeFaces = 6;

        // Checkerboard squares of 64 pixels, grey where (x div 64 + y div 64) is even (the top-left square).
        const int kCheckerShift = 6;
        const unsigned int kCheckerEven = 170;
        const unsigned int kCheckerOdd = 255;

        const std::uint8_t kOpaque = 255;

        float clampedZoom(float zoom)
        {
            return std::isnan(zoom) ? 1.0f : std::clamp(zoom, kMinZoom, kMaxZoom);
        }

        // The sampling rule of the flat layouts: c(0) = 0, c(k+1) = c(k) + trunc(e(k) + s) and
        // e(k+1) = e(k) + s - trunc(e(k) + s), e(0) = 0, in single precision.
        class Stepper
        {
        public:
            explicit Stepper(float s) : step(s) {}
            std::int64_t next()
            {
                const std::int64_t current = sum;
                const float t = fraction + step;
                const std::int64_t whole = static_cast<std::int64_t>(t);
                sum += whole;
                fraction = t - float(whole);
                return current;
            }

        private:
            float step;
            float fraction = 0.0f;
            std::int64_t sum = 0;
        };

        // a modulo b, made non-negative.
        std::int64_t wrap(std::int64_t a, std::int64_t b)
        {
            const std::int64_t r = a % b;
            return r < 0 ? r + b : r;
        }

        // Zoomed out (s above 1), a start is rounded down to a multiple of the whole step, so that panning
        // does not shimmer.
        std::int64_t snapToStep(std::int64_t start, float s)
        {
            if (s <= 1.0f)
                return start;
            const std::int64_t whole = std::int64_t(s);
            return start - start % whole;
        }

        // One axis of the single layout: the offset clamped into the level when the level overflows the
        // image (else 0), and the number of image pixels drawn. Returns whether the level overflows.
        bool placeAxis(float zoom, float s, unsigned int side, int image, int &offset, std::int64_t &drawn)
        {
            const float shown = std::trunc(zoom * float(side));
            if (float(image) < shown)
            {
                const std::int64_t last =
                    std::max<std::int64_t>(0, std::int64_t(side) - std::int64_t(std::trunc(s * float(image))));
                offset = int(std::clamp<std::int64_t>(offset, 0, last));
                drawn = image;
                return true;
            }
            offset = 0;
            drawn = std::int64_t(shown);
            return false;
        }

    } // namespace

    ViewPanelCore::ViewPanelCore(yoltexlib::CYOLTextureData *data, yoltexlib::CYOLTextureHeader *header)
        : header(header), data(data)
    {
    }

    void ViewPanelCore::setImageSize(int width, int height)
    {
        assert(width >= 0 && height >= 0);
        const std::uint64_t texels = std::uint64_t(width) * std::uint64_t(height);
        if (texels > UINT32_MAX)
            throw yoltexlib::YOLException("Couldn't perform memory allocation for SafeArray class.");
        if (width == imageWidth && height == imageHeight && buffer.count == texels)
            return;
        if (texels != bufferSize)
        {
            yoltexlib::SafeArray<DisplayPixel> fresh(static_cast<std::uint32_t>(texels));
            buffer.swap(fresh);
            bufferSize = static_cast<unsigned int>(texels);
        }
        imageWidth = width;
        imageHeight = height;
        ClearImage();
    }

    const DisplayPixel *ViewPanelCore::findLevel(int level, int surface, unsigned int &width,
                                                 unsigned int &height) const
    {
        assert(header && data);
        DisplayLevel found;
        if (level < 0 || surface < 0 || !data->getData() ||
            !findDisplayLevel(*header, unsigned(surface), unsigned(level), data->getDataSize(), found))
            return nullptr;
        width = found.width;
        height = found.height;
        return reinterpret_cast<const DisplayPixel *>(data->getData() + found.byteOffset());
    }

    void ViewPanelCore::chooseDrawer(bool red, bool green, bool blue, bool alpha, float multiplier)
    {
        if (alpha && (red || green || blue))
            drawer = diffMode ? static_cast<Draw *>(&drawDiffRGBA) : &drawRGBA;
        else if (alpha)
            drawer = diffMode ? static_cast<Draw *>(&drawDiffA) : &drawA;
        else
            drawer = diffMode ? static_cast<Draw *>(&drawDiffRGB) : &drawRGB;
        drawer->mask = 0xFF000000u | (red ? 0x000000FFu : 0u) | (green ? 0x0000FF00u : 0u) | (blue ? 0x00FF0000u : 0u);
        drawer->multiplier = multiplier;
    }

    void ViewPanelCore::Render(unsigned int mode, unsigned int level, unsigned int surface, bool red, bool green,
                               bool blue, bool alpha, float multiplier)
    {
        if (!buffer.data)
            return;
        chooseDrawer(red, green, blue, alpha, multiplier);
        const int lvl = int(std::min<unsigned int>(level, INT32_MAX));
        const int srf = int(std::min<unsigned int>(surface, INT32_MAX));
        switch (mode)
        {
            case eViewSingle: RenderSingle(lvl, srf); break;
            case eViewTiled: RenderTiled(lvl, srf); break;
            case eViewCube:
            {
                // Pitch stops at straight up and straight down.
                offsetY = std::clamp(offsetY, -kQuarterTurn, kQuarterTurn);
                ImageStruct faces[kCubeFaces];
                for (unsigned int face = 0; face < kCubeFaces; ++face)
                {
                    unsigned int width = 0, height = 0;
                    faces[face].pixels = findLevel(lvl, int(face), width, height);
                    if (!faces[face].pixels)
                    {
                        ClearImage(); // not a cube map in this buffer
                        return AlphaBlend();
                    }
                    faces[face].width = faces[face].rowLength = int(width);
                    faces[face].height = int(height);
                }
                const float pitch = -float(offsetY) / float(kQuarterTurn) * kPi / 2.0f;
                const float yaw = float(offsetX) / float(kQuarterTurn) * kPi / 2.0f;
                RenderSkyBox(faces, pitch, yaw, zoom, red, green, blue, alpha, multiplier);
                break;
            }
            default: break;
        }
        AlphaBlend();
    }

    void ViewPanelCore::RenderSingle(int level, int surface)
    {
        assert(drawer);
        unsigned int width = 0, height = 0;
        const DisplayPixel *texels = findLevel(level, surface, width, height);
        if (!texels || !buffer.data)
            return ClearImage();
        const float z = clampedZoom(zoom);
        const float s = 1.0f / z;

        // Pan clamped into the level where it overflows the image; the rest of the image is cleared.
        std::int64_t drawnWidth = 0, drawnHeight = 0;
        const bool overflowX = placeAxis(z, s, width, imageWidth, offsetX, drawnWidth);
        const bool overflowY = placeAxis(z, s, height, imageHeight, offsetY, drawnHeight);
        if (!(overflowX && overflowY))
            ClearImage();

        offsetX = int(snapToStep(offsetX, s));
        offsetY = int(snapToStep(offsetY, s));

        // Columns and rows are clamped to the level: float rounding of a fractional zoom can reach its edge.
        columns.resize(std::size_t(drawnWidth));
        Stepper columnSteps(s);
        for (std::int64_t k = 0; k < drawnWidth; ++k)
            columns[std::size_t(k)] = std::min<std::int64_t>(offsetX + columnSteps.next(), width - 1);
        Stepper rowSteps(s);
        for (std::int64_t j = 0; j < drawnHeight; ++j)
        {
            const std::int64_t row = std::min<std::int64_t>(offsetY + rowSteps.next(), height - 1);
            const DisplayPixel *source = texels + row * width;
            DisplayPixel *destination = buffer.data + j * imageWidth;
            for (std::int64_t k = 0; k < drawnWidth; ++k)
                drawer->DrawPixel(destination[k], source[columns[std::size_t(k)]]);
        }
    }

    void ViewPanelCore::RenderTiled(int level, int surface)
    {
        assert(drawer);
        unsigned int width = 0, height = 0;
        const DisplayPixel *texels = findLevel(level, surface, width, height);
        if (!texels || !buffer.data)
            return ClearImage();
        const float s = 1.0f / clampedZoom(zoom);

        const std::int64_t column = snapToStep(wrap(offsetX, width), s);
        const std::int64_t row = snapToStep(wrap(offsetY, height), s);

        columns.resize(std::size_t(imageWidth));
        Stepper columnSteps(s);
        for (int k = 0; k < imageWidth; ++k)
            columns[std::size_t(k)] = (column + columnSteps.next()) % width;
        Stepper rowSteps(s);
        for (int j = 0; j < imageHeight; ++j)
        {
            const DisplayPixel *source = texels + (row + rowSteps.next()) % height * width;
            DisplayPixel *destination = buffer.data + std::int64_t(j) * imageWidth;
            for (int k = 0; k < imageWidth; ++k)
                drawer->DrawPixel(destination[k], source[columns[std::size_t(k)]]);
        }
    }

    void ViewPanelCore::RenderSkyBox(ImageStruct *faces, float pitch, float yaw, float zoom, bool red, bool green,
                                     bool blue, bool alpha, float multiplier)
    {
        if (!buffer.data)
            return;
        for (unsigned int face = 0; face < kCubeFaces; ++face)
            assert(faces[face].pixels && faces[face].width > 0 && faces[face].height > 0 &&
                   faces[face].rowLength >= faces[face].width);

        const float cp = std::cos(pitch), sp = std::sin(pitch);
        const float cy = std::cos(yaw), sy = std::sin(yaw);
        const float f = zoom;

        // The view plane spans -1 to 1 across the shorter side of the image; x grows to the right, y falls
        // downwards, and each pixel's ray passes through its corner.
        const float iw = float(imageWidth), ih = float(imageHeight);
        const float x0 = imageWidth > imageHeight ? -iw / ih : -1.0f;
        const float y0 = imageWidth > imageHeight ? 1.0f : ih / iw;
        const float dx = -2.0f * x0 / iw;
        const float dy = -2.0f * y0 / ih;

        const bool colour = red || green || blue;
        const DisplayPixel *texel = faces[0].pixels; // a tie repeats the previous pixel's texel
        for (int j = 0; j < imageHeight; ++j)
        {
            // The ray (x, y, f) turned by the pitch about the horizontal axis, then by the yaw about the
            // vertical axis; along a row only x changes.
            const float y = y0 + float(j) * dy;
            const float pitched = sp * y + cp * f;
            const float rowX = -sy * pitched, rowY = cp * y - sp * f, rowZ = cy * pitched;
            DisplayPixel *destination = buffer.data + std::int64_t(j) * imageWidth;
            for (int i = 0; i < imageWidth; ++i)
            {
                const float x = x0 + float(i) * dx;
                const float X = cy * x + rowX, Y = rowY, Z = sy * x + rowZ;
                const float ax = std::fabs(X), ay = std::fabs(Y), az = std::fabs(Z);

                // The face of the strictly largest component, and the coordinates a, b on it in -1 to 1.
                int face = -1;
                float a = 0.0f, b = 0.0f;
                if (ax > ay && ax > az)
                {
                    const float inverse = 1.0f / X;
                    face = X > 0.0f ? 2 : 3;
                    a = -Z * inverse;
                    b = X > 0.0f ? -Y * inverse : Y * inverse;
                }
                else if (ay > ax && ay > az)
                {
                    const float inverse = 1.0f / Y;
                    face = Y > 0.0f ? 4 : 5;
                    a = Y > 0.0f ? X * inverse : -X * inverse;
                    b = Z * inverse;
                }
                else if (az > ax && az > ay)
                {
                    const float inverse = 1.0f / Z;
                    face = Z > 0.0f ? 0 : 1;
                    a = X * inverse;
                    b = Z > 0.0f ? -Y * inverse : Y * inverse;
                }
                if (face >= 0)
                {
                    // Clamped to the face: a or b of exactly 1 (or rounding past it) would reach one past the edge.
                    const ImageStruct &side = faces[face];
                    const int u = std::clamp(int((a + 1.0f) * float(side.width) * 0.5f), 0, side.width - 1);
                    const int v = std::clamp(int((b + 1.0f) * float(side.height) * 0.5f), 0, side.height - 1);
                    texel = side.pixels + std::int64_t(v) * side.rowLength + u;
                }

                DisplayPixel &out = destination[i];
                if (!colour)
                {
                    const std::uint8_t grey = diffMode ? scaleChannel(multiplier, texel->Alpha) : texel->Alpha;
                    out = {grey, grey, grey, kOpaque};
                }
                else if (diffMode)
                {
                    out = {red ? scaleChannel(multiplier, texel->Red) : std::uint8_t(0),
                           green ? scaleChannel(multiplier, texel->Green) : std::uint8_t(0),
                           blue ? scaleChannel(multiplier, texel->Blue) : std::uint8_t(0),
                           alpha ? std::uint8_t(kOpaque - scaleChannel(multiplier, texel->Alpha)) : kOpaque};
                }
                else
                {
                    out = {red ? texel->Red : std::uint8_t(0), green ? texel->Green : std::uint8_t(0),
                           blue ? texel->Blue : std::uint8_t(0), alpha ? texel->Alpha : kOpaque};
                }
            }
        }
    }

    void ViewPanelCore::AlphaBlend()
    {
        if (!buffer.data)
            return;
        for (int y = 0; y < imageHeight; ++y)
        {
            DisplayPixel *row = buffer.data + std::int64_t(y) * imageWidth;
            for (int x = 0; x < imageWidth; ++x)
            {
                DisplayPixel &p = row[x];
                const unsigned int a = p.Alpha;
                if (a == kOpaque)
                    continue; // the blend leaves opaque pixels unchanged
                const unsigned int k = ((x >> kCheckerShift) + (y >> kCheckerShift)) & 1 ? kCheckerOdd : kCheckerEven;
                const unsigned int under = k * (kOpaque - a);
                p.Red = std::uint8_t((p.Red * a + under) / kOpaque);
                p.Green = std::uint8_t((p.Green * a + under) / kOpaque);
                p.Blue = std::uint8_t((p.Blue * a + under) / kOpaque);
            }
        }
    }

    void ViewPanelCore::ClearImage()
    {
        if (buffer.data)
            std::memset(static_cast<void *>(buffer.data), 0, std::size_t(bufferSize) * sizeof(DisplayPixel));
    }

    DisplayPixel *ViewPanelCore::getPixel(int x, int y)
    {
        assert(buffer.data && x >= 0 && x < imageWidth && y >= 0 && y < imageHeight);
        return buffer.data + std::int64_t(y) * imageWidth + x;
    }

} // namespace texturetool
