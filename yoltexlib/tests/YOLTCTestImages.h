// Synthetic RGBA test images and PSNR for the YOLTC tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace yoltctest
{

    // Generates RGBA test pictures from per-channel formulas and measures how far two such buffers
    // differ. MakeImage calls a pattern function once per byte with the position, channel and
    // image size, and channel 3 is alpha. The patterns keep no state between calls, so equal sizes
    // give equal bytes. Psnr then reduces two buffers to one figure in decibels.
    typedef std::vector<unsigned char> Rgba;

    inline Rgba MakeImage(int w, int h, unsigned char (*f)(int x, int y, int c, int w, int h))
    {
        // Rows are packed without padding: with w = 8, channel 3 of texel (1, 2) is byte 4 * 17 +
        // 3 = 71.
        Rgba img(4u * w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    img[4u * (y * w + x) + c] = f(x, y, c, w, h);
        return img;
    }

    // Both w and h must be at least 2, since w - 1 and h - 1 are divisors. Blue falls from 255 at
    // the origin to 128 at the far corner.
    inline unsigned char Gradient(int x, int y, int c, int w, int h)
    {
        switch (c)
        {
            case 0: return static_cast<unsigned char>(255 * x / (w - 1));
            case 1: return static_cast<unsigned char>(255 * y / (h - 1));
            case 2: return static_cast<unsigned char>(255 - 127 * (x + y) / (w + h - 2));
            default: return 255;
        }
    }

    inline unsigned char Checker(int x, int y, int c, int, int)
    {
        // Squares are 4 texels wide: (5, 2) gives 1 + 0, which is on, and (5, 6) gives 1 + 1,
        // which is off.
        const bool On = ((x / 4) + (y / 4)) & 1;
        if (c == 3)
            return 255;
        return On ? (c == 0 ? 220 : 40) : (c == 2 ? 200 : 30);
    }

    inline unsigned char Flat(int, int, int c, int, int)
    {
        static const unsigned char Colour[4] = {200, 120, 40, 255};
        return Colour[c];
    }

    // Smooth colours with a smooth alpha ramp.
    inline unsigned char AlphaRamp(int x, int y, int c, int w, int h)
    {
        if (c == 3)
            return static_cast<unsigned char>(255 * y / (h - 1));
        return Gradient(x, y, c, w, h);
    }

    // Opaque disc on a fully transparent background (punch-through material).
    inline unsigned char Cutout(int x, int y, int c, int w, int h)
    {
        // Doubled coordinates keep the centre in integers. For w = 16 the limit is 85, a radius of
        // about 4.6 texels.
        const int dx = 2 * x - w, dy = 2 * y - h;
        const bool Inside = dx * dx + dy * dy < (w * w) / 3;
        if (c == 3)
            return Inside ? 255 : 0;
        return Inside ? Gradient(x, y, c, w, h) : 0;
    }

    // PSNR over the channels [c0, c1] (inclusive) of the texels whose alpha in a exceeds MinAlpha; 99 when equal.
    inline double Psnr(const Rgba &a, const Rgba &b, int c0, int c1, int MinAlpha = -1)
    {
        double Sum = 0;
        size_t n = 0;
        // b is indexed by a's size, so it must be at least as long. The default MinAlpha of -1
        // admits alpha 0 too.
        for (size_t i = 0; i < a.size(); i += 4)
            if (a[i + 3] > MinAlpha)
                for (int c = c0; c <= c1; ++c)
                {
                    const double d = double(a[i + c]) - double(b[i + c]);
                    Sum += d * d;
                    ++n;
                }
        // Also taken when no texel passes the alpha test, which keeps n = 0 out of the division.
        if (Sum == 0)
            return 99.0;
        return 10.0 * std::log10(255.0 * 255.0 / (Sum / n));
    }

} // namespace yoltctest

namespace yoltctest
{

    // Smooth periodic colours (no seam where the decoder wraps around).
    inline unsigned char Waves(int x, int y, int c, int w, int h)
    {
        const double Pi = 3.14159265358979;
        // Dividing by w, not w - 1, puts x = w in phase with x = 0.
        const double u = 2 * Pi * x / w, v = 2 * Pi * y / h;
        double s;
        switch (c)
        {
            case 0: s = std::sin(u); break;
            case 1: s = std::cos(v); break;
            case 2: s = std::sin(u + v); break;
            default: return 255;
        }
        // The result stays within 27 to 227, so the cast needs no clamp.
        return static_cast<unsigned char>(127.5 + 100 * s);
    }

    inline unsigned char WavesAlpha(int x, int y, int c, int w, int h)
    {
        if (c == 3)
        {
            const double Pi = 3.14159265358979;
            return static_cast<unsigned char>(127.5 + 120 * std::sin(2 * Pi * (x + y) / w));
        }
        return Waves(x, y, c, w, h);
    }

} // namespace yoltctest
