// Block-scale transform: cascaded two-to-one lifting steps (5/3 wavelet low-pass or [1 2 1] smoothing going
// down, linear interpolation going up) with periodic edges and samples anchored at each span's centre.
#include <cassert>
#include <cstring>

#include "DravelFImage.h"

namespace
{

    inline float *T(float *pLine, int i)
    {
        return pLine + 4 * i;
    }

    // One lifting step on a line of Length texels, indices taken modulo Length.
    void LinearWav(float *x, int Length, int Filter, int Forward)
    {
        assert((Length & 0x1) == 0);
        assert(Length >= 4);
        const int Half = Length / 2;
        if (Forward && Filter == DRAVEL_FILTER_WAVELET)
        {
            for (int i = 0; i < Half; ++i)
            {
                float *Odd = T(x, 2 * i + 1);
                const float *E0 = T(x, 2 * i);
                const float *E1 = T(x, (2 * i + 2) % Length);
                for (int c = 0; c < 4; ++c)
                    Odd[c] -= (E0[c] + E1[c]) / 2;
            }
            for (int i = 0; i < Half; ++i)
            {
                float *Even = T(x, 2 * i);
                const float *O0 = T(x, (2 * i - 1 + Length) % Length);
                const float *O1 = T(x, 2 * i + 1);
                for (int c = 0; c < 4; ++c)
                    Even[c] += (O0[c] + O1[c]) / 4;
            }
        }
        else if (Forward)
        {
            for (int i = 0; i < Half; ++i)
            {
                float *Even = T(x, 2 * i);
                const float *O0 = T(x, (2 * i - 1 + Length) % Length);
                const float *O1 = T(x, 2 * i + 1);
                for (int c = 0; c < 4; ++c)
                    Even[c] = Even[c] / 2 + (O0[c] + O1[c]) / 4;
            }
        }
        else
        {
            for (int i = 0; i < Half; ++i)
            {
                float *Odd = T(x, 2 * i + 1);
                const float *E0 = T(x, 2 * i);
                const float *E1 = T(x, (2 * i + 2) % Length);
                for (int c = 0; c < 4; ++c)
                    Odd[c] = (E0[c] + E1[c]) / 2;
            }
        }
    }

    // Gathers the even texels into the first Length / 2 places.
    void ReorderDataLFOnly(float *x, int Length)
    {
        for (int i = 1; i < Length / 2; ++i)
            memcpy(T(x, i), T(x, 2 * i), 4 * sizeof(float));
    }

    // Rotates the line left (Shift > 0) or right (Shift < 0).
    void RotateLine(float *x, int Length, int Shift)
    {
        float Tmp[DRAVEL_MAX_DIM * 4];
        memcpy(Tmp, x, sizeof(float) * 4 * static_cast<size_t>(Length));
        for (int i = 0; i < Length; ++i)
        {
            int Src = (i + Shift) % Length;
            if (Src < 0)
                Src += Length;
            memcpy(T(x, i), Tmp + 4 * Src, 4 * sizeof(float));
        }
    }

    int Stages(int ScaleFactor)
    {
        assert(ScaleFactor == 2 || ScaleFactor == 4 || ScaleFactor == 8);
        return (ScaleFactor == 2) ? 1 : (ScaleFactor == 4) ? 2 : 3;
    }

} // namespace

void SingleDimImageScaleTransform(float *pLine, int Length, int ScaleFactor, int Filter, int Anchor, int Forward,
                                  int /*Wrap: edges are always periodic*/)
{
    assert((Length & (ScaleFactor - 1)) == 0);
    assert(Anchor == DRAVEL_ANCHOR_CENTRE);
    (void)Anchor;
    const int n = Stages(ScaleFactor);
    if (Forward)
    {
        RotateLine(pLine, Length, ScaleFactor / 2);
        int m = Length;
        for (int s = 0; s < n; ++s)
        {
            LinearWav(pLine, m, Filter, 1);
            ReorderDataLFOnly(pLine, m);
            m /= 2;
        }
    }
    else
    {
        int m = 2 * Length / ScaleFactor;
        for (int s = 0; s < n; ++s)
        {
            for (int i = m / 2 - 1; i >= 1; --i)
                memcpy(T(pLine, 2 * i), T(pLine, i), 4 * sizeof(float));
            LinearWav(pLine, m, DRAVEL_FILTER_SMOOTH, 0);
            m *= 2;
        }
        RotateLine(pLine, Length, -ScaleFactor / 2);
    }
}

int ApplyImageScaleTransform(FImage *pImage, int ScaleY, int ScaleX, int Filter, int Anchor, int Forward, int Wrap)
{
    float Column[DRAVEL_MAX_DIM * 4];
    const int W = pImage->xDim;
    const int H = pImage->yDim;
    const int LowW = W / ScaleX;
    const int LowH = H / ScaleY;

    auto DoColumns = [&](int ReadCount, int WriteCount)
    {
        for (int x = 0; x < LowW; ++x)
        {
            for (int y = 0; y < ReadCount; ++y)
                memcpy(Column + 4 * y, FImageTexel(pImage, x, y), 4 * sizeof(float));
            SingleDimImageScaleTransform(Column, H, ScaleY, Filter, Anchor, Forward, Wrap);
            for (int y = 0; y < WriteCount; ++y)
                memcpy(FImageTexel(pImage, x, y), Column + 4 * y, 4 * sizeof(float));
        }
    };

    if (Forward)
    {
        for (int y = 0; y < H; ++y)
            SingleDimImageScaleTransform(pImage->Rows[y], W, ScaleX, Filter, Anchor, Forward, Wrap);
        DoColumns(H, LowH);
    }
    else
    {
        DoColumns(LowH, H);
        for (int y = 0; y < H; ++y)
            SingleDimImageScaleTransform(pImage->Rows[y], W, ScaleX, Filter, Anchor, Forward, Wrap);
    }
    return 0;
}
