// Image kernels on working pixels: one template per routine, instantiated for the four channel types
// (uint8, uint16, uint32, float32). Images are rows of texels from the top with no gap unless a row
// length is named; texel (x, y) of a w-wide image lies at y * w + x.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "MathematicalMod.h"
#include "PixelType.h"
#include "YOLException.h"

namespace yoltexlib
{

    // ---------------------------------------------------------------------------------------------
    // Channel arithmetic

    // Real value to channel: truncated toward zero and kept inside the channel's range for integer
    // channels (NaN gives 0); float channels take the value as is.
    template<typename T>
    inline T channelFromReal(long double v)
    {
        if constexpr (std::is_floating_point<T>::value)
        {
            return static_cast<T>(v);
        }
        else
        {
            if (!(v > 0))
                return 0;
            if (v >= static_cast<long double>(ChannelTraits<T>::full()))
                return ChannelTraits<T>::full();
            return static_cast<T>(v);
        }
    }

    // Real value clamped to 0 .. full for every channel type, then converted.
    template<typename T>
    inline T channelClamped(long double v)
    {
        const long double full = static_cast<long double>(ChannelTraits<T>::full());
        if (!(v > 0))
            return 0;
        if (v > full)
            v = full;
        return channelFromReal<T>(v);
    }

    // Scratch memory; a failed allocation is reported with the caller's message.
    template<typename T>
    inline std::vector<T> allocScratch(std::size_t count, const char *message)
    {
        try
        {
            return std::vector<T>(count);
        }
        catch (const std::bad_alloc &)
        {
            throw YOLException(message);
        }
        catch (const std::length_error &)
        {
            throw YOLException(message);
        }
    }

    // Channel type of a working pixel type.
    template<typename P>
    struct PixelChannel;
    template<typename T>
    struct PixelChannel<Pixel<T>>
    {
        typedef T type;
    };
    template<typename P>
    using ChannelOf = typename PixelChannel<P>::type;

    // Runs f with a value of Pixel<T>* type (null) for the channel type of a precision; false for an
    // unknown precision.
    template<typename F>
    inline bool withChannelType(E_PRECMODE prec, F &&f)
    {
        switch (prec)
        {
            case ePREC_INT8: f(static_cast<Pixel<uint8> *>(nullptr)); return true;
            case ePREC_INT16: f(static_cast<Pixel<uint16> *>(nullptr)); return true;
            case ePREC_INT32: f(static_cast<Pixel<uint32> *>(nullptr)); return true;
            case ePREC_FLOAT32: f(static_cast<Pixel<float32> *>(nullptr)); return true;
        }
        return false;
    }

    // Bytes of one working texel of a precision, 0 for an unknown precision.
    inline unsigned int workingTexelSize(E_PRECMODE prec)
    {
        switch (prec)
        {
            case ePREC_INT8: return 4;
            case ePREC_INT16: return 8;
            case ePREC_INT32:
            case ePREC_FLOAT32: return 16;
        }
        return 0;
    }

    // ---------------------------------------------------------------------------------------------
    // Flips and quarter turns of one level

    template<typename T>
    void FlipVertical(Pixel<T> *texels, unsigned int width, unsigned int height)
    {
        for (unsigned int i = 0; i < height / 2; ++i)
        {
            Pixel<T> *top = texels + static_cast<std::size_t>(i) * width;
            Pixel<T> *bottom = texels + static_cast<std::size_t>(height - 1 - i) * width;
            std::swap_ranges(top, top + width, bottom);
        }
    }

    template<typename T>
    void FlipHorizontal(Pixel<T> *texels, unsigned int width, unsigned int height)
    {
        for (unsigned int i = 0; i < height; ++i)
        {
            Pixel<T> *row = texels + static_cast<std::size_t>(i) * width;
            std::reverse(row, row + width);
        }
    }

    // The level becomes height wide and width tall: new (c, r) is old (r, height - 1 - c).
    template<typename T>
    void RotateClockwise(Pixel<T> *texels, unsigned int width, unsigned int height)
    {
        const std::size_t n = static_cast<std::size_t>(width) * height;
        std::vector<Pixel<T>> old = allocScratch<Pixel<T>>(n, "Could not allocate memory for rotation.");
        std::copy(texels, texels + n, old.begin());
        for (unsigned int r = 0; r < width; ++r)
            for (unsigned int c = 0; c < height; ++c)
                texels[static_cast<std::size_t>(r) * height + c] =
                    old[static_cast<std::size_t>(height - 1 - c) * width + r];
    }

    // The level becomes height wide and width tall: new (c, r) is old (width - 1 - r, c).
    template<typename T>
    void RotateAntiClockwise(Pixel<T> *texels, unsigned int width, unsigned int height)
    {
        const std::size_t n = static_cast<std::size_t>(width) * height;
        std::vector<Pixel<T>> old = allocScratch<Pixel<T>>(n, "Could not allocate memory for rotation.");
        std::copy(texels, texels + n, old.begin());
        for (unsigned int r = 0; r < width; ++r)
            for (unsigned int c = 0; c < height; ++c)
                texels[static_cast<std::size_t>(r) * height + c] =
                    old[static_cast<std::size_t>(c) * width + (width - 1 - r)];
    }

    // ---------------------------------------------------------------------------------------------
    // Channel operations (channel indices 0 red, 1 green, 2 blue, 3 alpha)

    template<typename T>
    void SwapChannels(unsigned int a, unsigned int b, Pixel<T> *texels, unsigned int count)
    {
        for (unsigned int i = 0; i < count; ++i)
            std::swap(texels[i][a], texels[i][b]);
    }

    template<typename T>
    void CopyChannel(unsigned int from, unsigned int to, Pixel<T> *texels, unsigned int count)
    {
        for (unsigned int i = 0; i < count; ++i)
            texels[i][to] = texels[i][from];
    }

    template<typename T>
    void ClearChannel(unsigned int channel, T value, Pixel<T> *texels, unsigned int count)
    {
        for (unsigned int i = 0; i < count; ++i)
            texels[i][channel] = value;
    }

    // ---------------------------------------------------------------------------------------------
    // MIP levels

    // Writes the (width / 2) x (height / 2) level below a width x height level by alpha-weighted
    // 2 x 2 averaging; transparent texels give no colour to their parent. Nothing is written when
    // height < 2.
    template<typename T>
    void TextureMipmap2x2(const Pixel<T> *src, Pixel<T> *dst, unsigned int width, unsigned int height)
    {
        if (width == 0 || height == 0)
            throw YOLException("Dimensions have to be greater than 0 when generating MIP-map levels.\n");
        if ((width & (width - 1)) != 0 || (height & (height - 1)) != 0)
            throw YOLException("Dimensions have to be powers of 2 when generating MIP-map levels.\n");
        if (height < 2)
            return;
        const unsigned int dw = width / 2, dh = height / 2;
        for (unsigned int y = 0; y < dh; ++y)
        {
            const Pixel<T> *row0 = src + static_cast<std::size_t>(2 * y) * width;
            const Pixel<T> *row1 = row0 + width;
            for (unsigned int x = 0; x < dw; ++x)
            {
                const Pixel<T> &a = row0[2 * x];
                const Pixel<T> &b = row0[2 * x + 1];
                const Pixel<T> &c = row1[2 * x];
                const Pixel<T> &d = row1[2 * x + 1];
                const long double aa = a[3], ab = b[3], ac = c[3], ad = d[3];
                const long double sum = aa + ab + ac + ad;
                Pixel<T> &out = dst[static_cast<std::size_t>(y) * dw + x];
                if (sum != 0)
                {
                    const long double rcp = 1.0L / sum;
                    for (unsigned int k = 0; k < 3; ++k)
                        out[k] = channelFromReal<T>((a[k] * aa + b[k] * ab + c[k] * ac + d[k] * ad) * rcp);
                    out[3] = channelFromReal<T>(sum * 0.25L);
                }
                else
                {
                    for (unsigned int k = 0; k < 3; ++k)
                        out[k] = channelFromReal<T>((static_cast<long double>(a[k]) + b[k] + c[k] + d[k]) * 0.25L);
                    out[3] = 0;
                }
            }
        }
    }

    // Tints a level with the colour of its level number (grey (R + 2G + B) / 4 in green, blue, cyan,
    // magenta, yellow, red for level mod 6 = 1 .. 5, 0); level 0 is copied. src may equal dst.
    template<typename T>
    void ColourMipmap(const Pixel<T> *src, Pixel<T> *dst, unsigned int width, unsigned int height, unsigned int level)
    {
        const std::size_t n = static_cast<std::size_t>(width) * height;
        if (level == 0)
        {
            if (src != dst)
                std::copy(src, src + n, dst);
            return;
        }
        const unsigned int lit = level % 3;
        const bool single = level % 6 < 3;
        for (std::size_t i = 0; i < n; ++i)
        {
            const Pixel<T> in = src[i];
            const T g = channelFromReal<T>((static_cast<long double>(in[0]) + 2.0L * in[1] + in[2]) * 0.25L);
            Pixel<T> out;
            for (unsigned int k = 0; k < 3; ++k)
                out[k] = ((k == lit) == single) ? g : T(0);
            out[3] = in[3];
            dst[i] = out;
        }
    }

    // ---------------------------------------------------------------------------------------------
    // Normal map from the blue channel of a float height map (wrap-around at every edge).
    // src may equal dst. False when the scratch row cannot be had (nothing written).
    bool TextureBumpmap(const Pixel<float32> *src, Pixel<float32> *dst, unsigned int width, unsigned int height,
                        float scale);

    // ---------------------------------------------------------------------------------------------
    // Resampling

    // Weighted blend of two texels; weights are normalised to sum 1.
    template<typename T>
    Pixel<T> InterpolateColors(const Pixel<T> &a, float weightA, const Pixel<T> &b, float weightB)
    {
        const float total = weightA + weightB;
        if (total == 0.0f)
            return a;
        const float na = weightA / total;
        const float nb = weightB / total;
        Pixel<T> out;
        for (unsigned int k = 0; k < 4; ++k)
            out[k] = channelFromReal<T>(static_cast<double>(a[k]) * na + static_cast<double>(b[k]) * nb);
        return out;
    }

    // Corner-aligned bilinear shrink in place: the newWidth x newHeight result lands at the top-left
    // with row length width. Both sides must shrink (or become 1).
    template<typename T>
    void ShrinkImage(Pixel<T> *pixels, int width, int height, int newWidth, int newHeight)
    {
        const float stepX = newWidth > 1 ? static_cast<float>(width - 1) / static_cast<float>(newWidth - 1) : 0.0f;
        const float stepY = newHeight > 1 ? static_cast<float>(height - 1) / static_cast<float>(newHeight - 1) : 0.0f;
        auto at = [&](int x, int y) -> const Pixel<T> & { return pixels[static_cast<std::size_t>(y) * width + x]; };
        float sy = 0.0f;
        for (int i = 0; i < newHeight; ++i)
        {
            float sx = 0.0f;
            const int y0 = std::min(static_cast<int>(sy), height - 1);
            const int y1 = std::min(y0 + 1, height - 1);
            for (int j = 0; j < newWidth; ++j)
            {
                const int x0 = std::min(static_cast<int>(sx), width - 1);
                const int x1 = std::min(x0 + 1, width - 1);
                const float wl = static_cast<float>(x0 + 1) - sx, wr = sx - static_cast<float>(x0);
                const Pixel<T> top = InterpolateColors(at(x0, y0), wl, at(x1, y0), wr);
                const Pixel<T> bottom = InterpolateColors(at(x0, y1), wl, at(x1, y1), wr);
                pixels[static_cast<std::size_t>(i) * width + j] =
                    InterpolateColors(top, static_cast<float>(y0 + 1) - sy, bottom, sy - static_cast<float>(y0));
                sx += stepX;
            }
            sy += stepY;
        }
    }

    // Square images only: false (nothing changed) unless width == height and 1 <= newWidth, newHeight < width.
    template<typename T>
    bool DownSizeImage(Pixel<T> *pixels, int width, int height, int newWidth, int newHeight)
    {
        if (width != height || newWidth < 1 || newHeight < 1 || newWidth >= width || newHeight >= width)
            return false;
        ShrinkImage(pixels, width, width, newWidth, newHeight);
        return true;
    }

    // Resamples oldWidth x oldHeight texels at the start of the buffer into newWidth x newHeight texels
    // at the same place; mode 0 nearest, 1 bilinear, 2 bicubic (wrapping at the edges), any other does
    // nothing. The buffer holds at least the larger of the two texel counts. 0 for a null pointer.
    template<typename T>
    int StretchImage(Pixel<T> *pixels, int oldWidth, int oldHeight, int newWidth, int newHeight, int mode)
    {
        if (pixels == nullptr)
            return 0;
        if (mode < 0 || mode > 2 || oldWidth <= 0 || oldHeight <= 0 || newWidth <= 0 || newHeight <= 0)
            return 1;
        const std::size_t oldCount = static_cast<std::size_t>(oldWidth) * oldHeight;
        std::vector<Pixel<T>> src = allocScratch<Pixel<T>>(oldCount, "Could not allocate memory for resizing.");
        std::copy(pixels, pixels + oldCount, src.begin());
        auto S = [&](int x, int y) -> const Pixel<T> & { return src[static_cast<std::size_t>(y) * oldWidth + x]; };

        const float sx = static_cast<float>(oldWidth) / static_cast<float>(newWidth);
        const float sy = static_cast<float>(oldHeight) / static_cast<float>(newHeight);
        for (int y = 0; y < newHeight; ++y)
        {
            const float v = static_cast<float>(y) * sy;
            const int y0 = std::min(static_cast<int>(v), oldHeight - 1);
            for (int x = 0; x < newWidth; ++x)
            {
                const float u = static_cast<float>(x) * sx;
                const int x0 = std::min(static_cast<int>(u), oldWidth - 1);
                Pixel<T> &out = pixels[static_cast<std::size_t>(y) * newWidth + x];
                if (mode == 0)
                {
                    out = S(x0, y0);
                }
                else if (mode == 1)
                {
                    const int x1 = x0 + 1 < oldWidth ? x0 + 1 : 0;
                    const int y1 = y0 + 1 < oldHeight ? y0 + 1 : 0;
                    const double fx = u - static_cast<float>(x0), fy = v - static_cast<float>(y0);
                    for (unsigned int k = 0; k < 4; ++k)
                    {
                        const double lower = (1 - fx) * S(x0, y1)[k] + fx * S(x1, y1)[k];
                        const double upper = (1 - fx) * S(x0, y0)[k] + fx * S(x1, y0)[k];
                        out[k] = channelFromReal<T>(fy * lower + (1 - fy) * upper);
                    }
                }
                else
                {
                    // Four-point Lagrange weights at offsets -1, 0, 1, 2.
                    auto weights = [](float t, float w[4])
                    {
                        const float sixth = 0.16666667f;
                        w[0] = -t * (t - 1.0f) * (t - 2.0f) * sixth;
                        w[1] = (t + 1.0f) * (t - 1.0f) * (t - 2.0f) * 0.5f;
                        w[2] = t * (t + 1.0f) * (t - 2.0f) * -0.5f;
                        w[3] = t * (t + 1.0f) * (t - 1.0f) * sixth;
                    };
                    float wx[4], wy[4];
                    weights(u - static_cast<float>(x0), wx);
                    weights(v - static_cast<float>(y0), wy);
                    int cols[4], rows[4];
                    for (int i = 0; i < 4; ++i)
                    {
                        cols[i] = mathematicalMod(x0 - 1 + i, oldWidth);
                        rows[i] = mathematicalMod(y0 - 1 + i, oldHeight);
                    }
                    for (unsigned int k = 0; k < 4; ++k)
                    {
                        long double sum = 0;
                        for (int j = 0; j < 4; ++j)
                            for (int i = 0; i < 4; ++i)
                                sum += static_cast<long double>(wy[j]) * wx[i] * S(cols[i], rows[j])[k];
                        out[k] = channelClamped<T>(sum);
                    }
                }
            }
        }
        return 1;
    }

    // ---------------------------------------------------------------------------------------------
    // Borders

    // Moves the image at the top-left of a width x height buffer (row length width) to (borderX,
    // borderY) and mirrors it across each edge into the margin, the edge texel repeated. oddX / oddY
    // make the right / bottom border one texel wider. The image must be at least as large as its
    // borders (borderX + oddX columns, borderY + oddY rows).
    template<typename T>
    bool TileImage(Pixel<T> *pixels, int width, int height, int borderX, int borderY, bool oddX, bool oddY)
    {
        const int fx = oddX ? 1 : 0, fy = oddY ? 1 : 0;
        auto at = [&](int x, int y) -> Pixel<T> & { return pixels[static_cast<std::size_t>(y) * width + x]; };
        const int blockW = width - 2 * borderX, blockH = height - 2 * borderY;
        if (borderX != 0 || borderY != 0)
        {
            for (int y = blockH - 1; y >= 0; --y)
                for (int x = blockW - 1; x >= 0; --x)
                    at(x + borderX, y + borderY) = at(x, y);
        }
        const int c0 = borderX, c1 = width - borderX; // columns of the top and bottom strips
        for (int r = 0; r < borderY; ++r)
            std::copy(&at(c0, 2 * borderY - 1 - r), &at(c0, 2 * borderY - 1 - r) + (c1 - c0), &at(c0, r));
        const int b0 = height - borderY - fy;
        for (int i = 0; i < borderY + fy; ++i)
            std::copy(&at(c0, b0 - 1 - i), &at(c0, b0 - 1 - i) + (c1 - c0), &at(c0, b0 + i));
        const int r0 = width - borderX - fx;
        for (int row = 0; row < height; ++row)
        {
            for (int c = 0; c < borderX; ++c)
                at(c, row) = at(2 * borderX - 1 - c, row);
            for (int i = 0; i < borderX + fx; ++i)
                at(r0 + i, row) = at(r0 - 1 - i, row);
        }
        return true;
    }

    // Widens the rows of an image at the start of the buffer from width to width + extraX texels in
    // place and adds extraY to the height; the new texels keep stale bytes. Texel size by precision
    // (0: 4 bytes, 1: 8, 2 and 3: 16). 0 for a null pointer or an unknown precision, else 1.
    int ExpandImage(uint32 *pixels, unsigned int &width, unsigned int &height, int extraX, int extraY, int precision);

    // ---------------------------------------------------------------------------------------------
    // Colour bleeding: texels whose red, green and blue equal the bleed colour are empty.

    template<typename T>
    inline bool isBleedColour(const Pixel<T> &p, T r, T g, T b)
    {
        return p[0] == r && p[1] == g && p[2] == b;
    }

    // MIP level below a width x height level, ignoring bleed-coloured texels.
    template<typename T>
    bool BleedTextureMIPmap_2x2(const Pixel<T> *src, Pixel<T> *dst, unsigned int width, unsigned int height,
                                const Pixel<T> &colour)
    {
        if (width == 0 || height == 0)
            throw YOLException("BleedTextureMIPmap_2x2: Dimension have to be greater than 0.\n");
        if ((width & (width - 1)) != 0 || (height & (height - 1)) != 0)
            throw YOLException("BleedTextureMIPmap_2x2: dimensions have to be power of 2.\n");
        const unsigned int dw = width / 2, dh = height / 2;
        for (unsigned int i = 0; i < dh; ++i)
        {
            for (unsigned int j = 0; j < dw; ++j)
            {
                const Pixel<T> *block[4] = {
                    &src[static_cast<std::size_t>(2 * i) * width + 2 * j],
                    &src[static_cast<std::size_t>(2 * i) * width + 2 * j + 1],
                    &src[static_cast<std::size_t>(2 * i + 1) * width + 2 * j],
                    &src[static_cast<std::size_t>(2 * i + 1) * width + 2 * j + 1],
                };
                long double sum[3] = {0, 0, 0}, weighted[3] = {0, 0, 0}, alpha = 0;
                unsigned int used = 0;
                for (const Pixel<T> *p : block)
                {
                    if (isBleedColour(*p, colour[0], colour[1], colour[2]))
                        continue;
                    ++used;
                    alpha += (*p)[3];
                    for (unsigned int k = 0; k < 3; ++k)
                    {
                        sum[k] += (*p)[k];
                        weighted[k] += static_cast<long double>((*p)[3]) * (*p)[k];
                    }
                }
                Pixel<T> &out = dst[static_cast<std::size_t>(i) * dw + j];
                if (used == 0)
                {
                    out[0] = colour[0];
                    out[1] = colour[1];
                    out[2] = colour[2];
                    out[3] = ChannelTraits<T>::full();
                }
                else if (alpha > 0)
                {
                    for (unsigned int k = 0; k < 3; ++k)
                        out[k] = channelFromReal<T>(weighted[k] / alpha);
                    out[3] = channelFromReal<T>(alpha / used);
                }
                else
                {
                    for (unsigned int k = 0; k < 3; ++k)
                        out[k] = channelFromReal<T>(sum[k] / used);
                    out[3] = 0;
                }
            }
        }
        return true;
    }

    // Four passes that fill each bleed-coloured texel with the mean colour of its used neighbours
    // (eight-neighbourhood, no wrap-around); alpha is kept.
    template<typename T>
    void BleedImage(Pixel<T> *pixels, int width, int height, T red, T green, T blue)
    {
        if (width <= 0 || height <= 0)
            return;
        const std::size_t n = static_cast<std::size_t>(width) * height;
        std::vector<Pixel<T>> scratch = allocScratch<Pixel<T>>(n, "Could not allocate data for bleed operation.");
        for (int pass = 0; pass < 4; ++pass)
        {
            std::copy(pixels, pixels + n, scratch.begin());
            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width; ++x)
                {
                    if (!isBleedColour(scratch[static_cast<std::size_t>(y) * width + x], red, green, blue))
                        continue;
                    long double sum[3] = {0, 0, 0};
                    unsigned int count = 0;
                    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
                    {
                        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
                        {
                            const Pixel<T> &q = scratch[static_cast<std::size_t>(ny) * width + nx];
                            if ((nx == x && ny == y) || isBleedColour(q, red, green, blue))
                                continue;
                            ++count;
                            for (unsigned int k = 0; k < 3; ++k)
                                sum[k] += q[k];
                        }
                    }
                    if (count == 0)
                        continue;
                    Pixel<T> &out = pixels[static_cast<std::size_t>(y) * width + x];
                    for (unsigned int k = 0; k < 3; ++k)
                        out[k] = channelFromReal<T>(sum[k] / count);
                }
            }
        }
    }

} // namespace yoltexlib
