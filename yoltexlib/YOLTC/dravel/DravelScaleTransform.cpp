// Block-scale transform: cascaded two-to-one lifting steps (5/3 wavelet low-pass or [1 2 1] smoothing going
// down, linear interpolation going up) with periodic edges and samples anchored at each span's centre.
// Rows are transformed in place as lines; columns are transformed a band of rows at a time, every row of the
// band a run of texels, with the same arithmetic per value as the line transform. Rows and column bands are
// spread over the compressor's threads; each value is computed as on one thread.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "DravelFImage.h"
#include "DravelThreads.h"

namespace
{

    inline float *T(float *pLine, int i)
    {
        return pLine + 4 * i;
    }

    // One texel's four channels as one value, so that the compiler does the channels' identical arithmetic
    // together.
    typedef float Texel4 __attribute__((vector_size(16)));

    inline Texel4 Load(const float *p)
    {
        Texel4 v;
        memcpy(&v, p, sizeof(v));
        return v;
    }

    inline void Store(float *p, Texel4 v)
    {
        memcpy(p, &v, sizeof(v));
    }

    // Forward lifting step on the first Length texels of a line, indices modulo Length, in place. The wavelet
    // updates the odd texels first and then the even ones from them; smoothing updates the even ones.
    void LiftForward(float *x, int Length, int Filter)
    {
        assert((Length & 0x1) == 0);
        assert(Length >= 4);
        const int Half = Length / 2;
        if (Filter == DRAVEL_FILTER_WAVELET)
        {
            for (int i = 0; i < Half; ++i)
            {
                float *Odd = T(x, 2 * i + 1);
                const Texel4 E0 = Load(T(x, 2 * i)), E1 = Load(T(x, i + 1 < Half ? 2 * i + 2 : 0));
                Store(Odd, Load(Odd) - (E0 + E1) / 2);
            }
            for (int i = 0; i < Half; ++i)
            {
                float *Even = T(x, 2 * i);
                const Texel4 O0 = Load(T(x, i > 0 ? 2 * i - 1 : Length - 1)), O1 = Load(T(x, 2 * i + 1));
                Store(Even, Load(Even) + (O0 + O1) / 4);
            }
        }
        else
        {
            for (int i = 0; i < Half; ++i)
            {
                float *Even = T(x, 2 * i);
                const Texel4 O0 = Load(T(x, i > 0 ? 2 * i - 1 : Length - 1)), O1 = Load(T(x, 2 * i + 1));
                Store(Even, Load(Even) / 2 + (O0 + O1) / 4);
            }
        }
    }

    // Inverse step: the odd texels of the first Length become the mean of their even neighbours.
    void LiftInverse(float *x, int Length)
    {
        assert((Length & 0x1) == 0);
        assert(Length >= 4);
        const int Half = Length / 2;
        for (int i = 0; i < Half; ++i)
        {
            const Texel4 E0 = Load(T(x, 2 * i)), E1 = Load(T(x, i + 1 < Half ? 2 * i + 2 : 0));
            Store(T(x, 2 * i + 1), (E0 + E1) / 2);
        }
    }

    int Stages(int ScaleFactor)
    {
        assert(ScaleFactor == 2 || ScaleFactor == 4 || ScaleFactor == 8);
        return (ScaleFactor == 2) ? 1 : (ScaleFactor == 4) ? 2 : 3;
    }

    // Rows of a band: Count rows of Floats floats each.
    struct RowSet
    {
        std::vector<float> Data;
        int Count = 0;
        int Floats = 0;
        void Resize(int count, int floats)
        {
            Count = count;
            Floats = floats;
            if (Data.size() < static_cast<size_t>(count) * floats)
                Data.resize(static_cast<size_t>(count) * floats);
        }
        float *Row(int i) { return Data.data() + static_cast<size_t>(i) * Floats; }
        // Grown only, so that a thread's bands reuse one allocation.
    };

    // Forward column transform of floats [first, last) of every row: the LowH rows it leaves are written back
    // to rows 0..LowH-1. Row r of the rotated column is image row (r + Scale / 2) mod H.
    void ForwardColumns(FImage *pImage, int Scale, int Filter, int First, int Last)
    {
        const int H = pImage->yDim;
        const int n = Last - First;
        thread_local RowSet In, Odd, Out;
        // First stage reads the image rows; later stages the previous stage's rows.
        auto Source = [&](int Stage, int r) -> const float *
        {
            if (Stage == 0)
                return pImage->Rows[(r + Scale / 2) % H] + First;
            return In.Row(r);
        };
        int m = H;
        const int StageCount = Stages(Scale);
        for (int s = 0; s < StageCount; ++s)
        {
            const int Half = m / 2;
            Out.Resize(Half, n);
            if (Filter == DRAVEL_FILTER_WAVELET)
            {
                Odd.Resize(Half, n);
                for (int i = 0; i < Half; ++i)
                {
                    const float *O = Source(s, 2 * i + 1);
                    const float *E0 = Source(s, 2 * i);
                    const float *E1 = Source(s, i + 1 < Half ? 2 * i + 2 : 0);
                    float *D = Odd.Row(i);
                    for (int k = 0; k < n; ++k)
                        D[k] = O[k] - (E0[k] + E1[k]) / 2;
                }
                for (int i = 0; i < Half; ++i)
                {
                    const float *E = Source(s, 2 * i);
                    const float *O0 = Odd.Row(i > 0 ? i - 1 : Half - 1);
                    const float *O1 = Odd.Row(i);
                    float *D = Out.Row(i);
                    for (int k = 0; k < n; ++k)
                        D[k] = E[k] + (O0[k] + O1[k]) / 4;
                }
            }
            else
            {
                for (int i = 0; i < Half; ++i)
                {
                    const float *E = Source(s, 2 * i);
                    const float *O0 = Source(s, i > 0 ? 2 * i - 1 : m - 1);
                    const float *O1 = Source(s, 2 * i + 1);
                    float *D = Out.Row(i);
                    for (int k = 0; k < n; ++k)
                        D[k] = E[k] / 2 + (O0[k] + O1[k]) / 4;
                }
            }
            std::swap(In, Out);
            m = Half;
        }
        for (int r = 0; r < m; ++r)
            memcpy(pImage->Rows[r] + First, In.Row(r), sizeof(float) * static_cast<size_t>(n));
    }

    // Inverse column transform of floats [first, last) of rows 0..LowH-1 up to all H rows.
    void InverseColumns(FImage *pImage, int Scale, int First, int Last)
    {
        const int H = pImage->yDim;
        const int n = Last - First;
        int m = H / Scale;
        thread_local RowSet In, Out;
        In.Resize(m, n);
        for (int r = 0; r < m; ++r)
            memcpy(In.Row(r), pImage->Rows[r] + First, sizeof(float) * static_cast<size_t>(n));
        const int StageCount = Stages(Scale);
        for (int s = 0; s < StageCount; ++s)
        {
            Out.Resize(2 * m, n);
            for (int i = 0; i < m; ++i)
            {
                const float *E0 = In.Row(i);
                const float *E1 = In.Row(i + 1 < m ? i + 1 : 0);
                memcpy(Out.Row(2 * i), E0, sizeof(float) * static_cast<size_t>(n));
                float *D = Out.Row(2 * i + 1);
                for (int k = 0; k < n; ++k)
                    D[k] = (E0[k] + E1[k]) / 2;
            }
            std::swap(In, Out);
            m *= 2;
        }
        for (int r = 0; r < H; ++r)
            memcpy(pImage->Rows[(r + Scale / 2) % H] + First, In.Row(r), sizeof(float) * static_cast<size_t>(n));
    }

} // namespace

void SingleDimImageScaleTransform(float *pLine, int Length, int ScaleFactor, int Filter, int Anchor, int Forward,
                                  int /*Wrap: edges are always periodic*/)
{
    assert((Length & (ScaleFactor - 1)) == 0);
    assert(Anchor == DRAVEL_ANCHOR_CENTRE);
    assert(Length <= DRAVEL_MAX_DIM);
    (void)Anchor;
    const int n = Stages(ScaleFactor);
    const int Shift = ScaleFactor / 2;
    float Tmp[DRAVEL_MAX_DIM * 4];
    const size_t Texel = 4 * sizeof(float);
    if (Forward)
    {
        // Rotate left by Shift, then lift and keep the even texels in front, stage by stage.
        memcpy(Tmp, T(pLine, Shift), Texel * static_cast<size_t>(Length - Shift));
        memcpy(T(Tmp, Length - Shift), pLine, Texel * static_cast<size_t>(Shift));
        int m = Length;
        for (int s = 0; s < n; ++s)
        {
            LiftForward(Tmp, m, Filter);
            for (int i = 1; i < m / 2; ++i)
                memcpy(T(Tmp, i), T(Tmp, 2 * i), Texel);
            m /= 2;
        }
        memcpy(pLine, Tmp, Texel * static_cast<size_t>(Length));
    }
    else
    {
        int m = 2 * Length / ScaleFactor;
        for (int s = 0; s < n; ++s)
        {
            for (int i = m / 2 - 1; i >= 1; --i)
                memcpy(T(pLine, 2 * i), T(pLine, i), Texel);
            LiftInverse(pLine, m);
            m *= 2;
        }
        // Rotate right by Shift.
        memcpy(Tmp, pLine, Texel * static_cast<size_t>(Length));
        memcpy(T(pLine, Shift), Tmp, Texel * static_cast<size_t>(Length - Shift));
        memcpy(pLine, T(Tmp, Length - Shift), Texel * static_cast<size_t>(Shift));
    }
}

int ApplyImageScaleTransform(FImage *pImage, int ScaleY, int ScaleX, int Filter, int Anchor, int Forward, int Wrap)
{
    const int W = pImage->xDim;
    const int H = pImage->yDim;
    const int LowW = W / ScaleX;
    // Columns go in bands of this many floats (texels of 4), sized for the cache.
    const int BandFloats = 4 * 64;
    const int Bands = (4 * LowW + BandFloats - 1) / BandFloats;
    auto Rows = [&](int First, int Last)
    {
        for (int y = First; y < Last; ++y)
            SingleDimImageScaleTransform(pImage->Rows[y], W, ScaleX, Filter, Anchor, Forward, Wrap);
    };
    auto Columns = [&](int First, int Last)
    {
        for (int b = First; b < Last; ++b)
        {
            const int From = b * BandFloats, To = std::min(4 * LowW, From + BandFloats);
            if (Forward)
                ForwardColumns(pImage, ScaleY, Filter, From, To);
            else
                InverseColumns(pImage, ScaleY, From, To);
        }
    };
    const bool Threaded = DravelThreadedSize(W, H);
    if (Forward)
    {
        DravelParallelFor(H, Threaded, Rows);
        DravelParallelFor(Bands, Threaded, Columns);
    }
    else
    {
        DravelParallelFor(Bands, Threaded, Columns);
        DravelParallelFor(H, Threaded, Rows);
    }
    return 0;
}

void ApplyColumnScaleTransform(FImage *pImage, int ScaleY, int Filter, int Forward)
{
    const int BandFloats = 4 * 64;
    const int Floats = 4 * pImage->xDim;
    const int Bands = (Floats + BandFloats - 1) / BandFloats;
    DravelParallelFor(Bands, DravelThreadedSize(pImage->xDim * 4, pImage->yDim),
                      [&](int First, int Last)
                      {
                          for (int b = First; b < Last; ++b)
                          {
                              const int From = b * BandFloats, To = std::min(Floats, From + BandFloats);
                              if (Forward)
                                  ForwardColumns(pImage, ScaleY, Filter, From, To);
                              else
                                  InverseColumns(pImage, ScaleY, From, To);
                          }
                      });
}
