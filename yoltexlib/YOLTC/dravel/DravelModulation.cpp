// Modulation quantisation (per-block choice of the modulation layout) and the per-block least-squares
// refit of colours A and B to a given modulation.
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DravelEncoder.h"
#include "DravelThreads.h"

namespace
{

    // Rounds per-texel modulation to the levels a block's layout offers, then refits colours A and
    // B to the rounded values. Quantisation tries two layouts per block, weighs their errors by
    // the squared distance of A and B, records the cheaper one in Mode and writes the rounded
    // values back. The refit reduces per-texel sums to one sample per block, solves a
    // least-squares line for each channel and repeats from the expanded colours. Both steps read A
    // and B at full texel resolution.
    const float Q4Reps[4] = {0.0f, 0.375f, 0.625f, 1.0f};
    // Entries 1 and 2 are both 0.5, leaving three distinct levels; Q3 returns 0, 1 or 3.
    const float Q3Reps[4] = {0.0f, 0.5f, 0.5f, 1.0f};

    // Index of the nearest Q4Reps level, ties going to the lower one. The limits are midpoints, so
    // DefineSeparators must have run: with both separators still zero, 0.1 would give 1 instead of
    // 0.
    int Q4(float m)
    {
        if (m <= 0.5f)
            return (m <= Separators[0]) ? 0 : 1;
        return (m <= Separators[1]) ? 2 : 3;
    }

    int Q3(float m)
    {
        if (m <= 0.25f)
            return 0;
        return (m <= 0.75f) ? 1 : 3;
    }

    // A modulation error e shifts the blended colour by e * (B - A), so its squared error over the
    // four channels is e * e times this weight.
    float TexelWeight(const FImage *pA, const FImage *pB, int x, int y)
    {
        const float *a = FImageTexel(pA, x, y);
        const float *b = FImageTexel(pB, x, y);
        float w = 0.0f;
        for (int c = 0; c < 4; ++c)
            w += (a[c] - b[c]) * (a[c] - b[c]);
        return w;
    }

    // Sets Mode to 0 for the four-level layout or 1 for the three-level one. A single masked texel
    // forces mode 1 on the whole block; pMask is read only when DoPunchThrough is set.
    void QuantiseBlock4bpp(ModVals *pMod, const FImage *pA, const FImage *pB, BlkStatsEntry &Entry, int bx, int by,
                           int DoPunchThrough, const PunchThroughMask *pMask)
    {
        const int x0 = 4 * bx;
        const int y0 = 4 * by;
        bool AnyMarked = false;
        if (DoPunchThrough)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    AnyMarked = AnyMarked || pMask->at(x0 + x, y0 + y);

        if (AnyMarked)
        {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    float &m = pMod->at(x0 + x, y0 + y);
                    m = pMask->at(x0 + x, y0 + y) ? 0.5f : Q3Reps[Q3(m)];
                }
            Entry.Mode = 1;
            return;
        }

        float E4 = 0.0f, E3 = 0.0f;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const float m = pMod->at(x0 + x, y0 + y);
                const float w = TexelWeight(pA, pB, x0 + x, y0 + y);
                const float d4 = m - Q4Reps[Q4(m)];
                const float d3 = m - Q3Reps[Q3(m)];
                E4 += w * d4 * d4;
                E3 += w * d3 * d3;
            }
        // A tie, such as a block whose A and B are equal, goes to four levels. If they differ and
        // m is 0.5 everywhere, Q4 is 0.125 off per texel and Q3 exact, so mode 1 wins.
        Entry.Mode = (E4 <= E3) ? 0 : 1;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                float &m = pMod->at(x0 + x, y0 + y);
                m = Entry.Mode ? Q3Reps[Q3(m)] : Q4Reps[Q4(m)];
            }
    }

    // The least-squares sums of one texel: s = (m^2, m, 1, 0), d = texel - its current colour, md = m * d;
    // zero for a punch-through texel.
    void SumsOfTexel(const FImage *pOrig, const ModVals *pMod, const FImage *pA, const FImage *pB, int DoPunchThrough,
                     const PunchThroughMask *pMask, int x, int y, float *s, float *d, float *md)
    {
        if (DoPunchThrough && pMask->at(x, y))
        {
            for (int c = 0; c < 4; ++c)
                s[c] = d[c] = md[c] = 0.0f;
            return;
        }
        const float m = pMod->at(x, y);
        s[0] = m * m;
        s[1] = m;
        // Filtered along with the other sums, this constant becomes n, the total weight of the
        // texels that took part, which later turns sums into means.
        s[2] = 1.0f;
        s[3] = 0.0f;
        const float *t = FImageTexel(pOrig, x, y);
        const float *a = FImageTexel(pA, x, y);
        const float *b = FImageTexel(pB, x, y);
        for (int c = 0; c < 4; ++c)
        {
            // The residual of the present colours, so the fit solves for corrections to A and B,
            // not for the colours themselves.
            d[c] = t[c] - a[c] * (1.0f - m) - b[c] * m;
            md[c] = m * d[c];
        }
    }

    // Weight of every texel of the level: the squared distance of its A and B colours.
    struct TexelWeights
    {
        int xDim;
        std::vector<float> Values;
        float at(int x, int y) const { return Values[static_cast<std::size_t>(y) * xDim + x]; }
    };

    // Works on a window of 8 rows by 12 columns: the block at rows 2 to 5 and columns 2 to 9, plus
    // two texels on each side. Rounded values go straight to pMod, where later blocks read them as
    // neighbours, so the visiting order is part of the result.
    void QuantiseBlock2bpp(ModVals *pMod, const TexelWeights &Weights, BlkStatsEntry &Entry, int bx, int by)
    {
        const int W = pMod->xDim;
        const int H = pMod->yDim;
        const int x0 = 8 * bx;
        const int y0 = 4 * by;
        float m[8][12], w[8][12], P[8][12];
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 12; ++c)
            {
                // Wraps at the level's edges; the second remainder turns column -2 into W - 2.
                const int x = ((x0 - 2 + c) % W + W) % W;
                const int y = ((y0 - 2 + r) % H + H) % H;
                m[r][c] = pMod->at(x, y);
                w[r][c] = Weights.at(x, y);
            }

        // Direct layout: one bit per texel.
        float EDirect = 0.0f;
        for (int r = 2; r < 6; ++r)
            for (int c = 2; c < 10; ++c)
            {
                const float d = (m[r][c] > 0.5f) ? 1.0f : 0.0f;
                EDirect += w[r][c] * (m[r][c] - d) * (m[r][c] - d);
            }

        // Interpolated layout: predict odd texels, update even ones, quantise, reconstruct as the decoder will.
        memcpy(P, m, sizeof(P));
        // Where r + c is odd, only the difference from the mean of the four neighbours is kept. It
        // reads m alone, so loop order is irrelevant.
        for (int r = 1; r <= 6; ++r)
            for (int c = 1; c <= 10; ++c)
                if ((r + c) & 1)
                    P[r][c] = m[r][c] - (m[r - 1][c] + m[r + 1][c] + m[r][c - 1] + m[r][c + 1]) * 0.25f;
        // The outermost ring lacks a full set of neighbours in the window, so the update below
        // takes its differences as zero.
        for (int c = 0; c < 12; ++c)
            P[0][c] = P[7][c] = 0.0f;
        for (int r = 0; r < 8; ++r)
            P[r][0] = P[r][11] = 0.0f;
        // Even texels absorb an eighth of each surrounding difference, so the kept values partly
        // make up for what interpolation misses.
        for (int r = 1; r <= 6; ++r)
            for (int c = 1; c <= 10; ++c)
                if (((r + c) & 1) == 0)
                    P[r][c] = m[r][c] + (P[r - 1][c] + P[r + 1][c] + P[r][c - 1] + P[r][c + 1]) * 0.125f;
        // The block's first texel is limited to 0 or 1; Q4 then leaves either value unchanged.
        P[2][2] = (P[2][2] >= 0.5f) ? 1.0f : 0.0f;
        for (int r = 2; r < 6; ++r)
            for (int c = 2; c < 10; ++c)
                if (((r + c) & 1) == 0)
                    P[r][c] = Q4Reps[Q4(P[r][c])];
        for (int r = 2; r < 6; ++r)
            for (int c = 2; c < 10; ++c)
                if ((r + c) & 1)
                {
                    const float Sum = P[r - 1][c] + P[r + 1][c] + P[r][c - 1] + P[r][c + 1];
                    // Rounds the mean to eighths: neighbours 0.375, 0.375, 0.625 and 1 average
                    // 0.59375; times 8 plus a half is 5.25, cut to 5, giving 0.625.
                    float v = std::trunc(8.0f * 0.25f * Sum + 0.5f) / 8.0f;
                    // Even texels just outside the block are not rounded and can lie beyond 0 to 1
                    // after the update, so the mean can too.
                    P[r][c] = (v < 0.0f) ? 0.0f : (v > 1.0f) ? 1.0f : v;
                }
        float EInterp = 0.0f;
        for (int r = 2; r < 6; ++r)
            for (int c = 2; c < 10; ++c)
                EInterp += w[r][c] * (m[r][c] - P[r][c]) * (m[r][c] - P[r][c]);

        // Mode 1 means interpolated here, unlike at 4 bpp; a tie goes to the direct layout.
        Entry.Mode = (EInterp < EDirect) ? 1 : 0;
        for (int r = 2; r < 6; ++r)
            for (int c = 2; c < 10; ++c)
            {
                const float v = Entry.Mode ? P[r][c] : ((m[r][c] > 0.5f) ? 1.0f : 0.0f);
                pMod->at(x0 + c - 2, y0 + r - 2) = v;
            }
    }

} // namespace

float Separators[2];
int SeparatorsDefined = 0;

void DefineSeparators()
{
    if (SeparatorsDefined)
        return;
    Separators[0] = 0.1875f;
    Separators[1] = 0.8125f;
    SeparatorsDefined = 1;
}

void QuantiseModulation(ModVals *pMod, const FImage *pA, const FImage *pB, BlkStatsTable Stats, int Do2bitMode,
                        int DoPunchThrough, const PunchThroughMask *pMask)
{
    // Done before any worker starts, so Q4 only reads the separators in parallel.
    DefineSeparators();
    const int bw = DravelBlockWidth(Do2bitMode);
    const int W = pMod->xDim, H = pMod->yDim;
    const int XB = W / bw;
    const int YB = H / 4;
    const bool Threaded = DravelThreadedSize(W, H);
    if (!Do2bitMode)
    {
        // A 4 bpp block reads and writes its own texels only.
        DravelParallelFor(YB, Threaded,
                          [&](int FirstRow, int LastRow)
                          {
                              for (int by = FirstRow; by < LastRow; ++by)
                                  for (int bx = 0; bx < XB; ++bx)
                                      QuantiseBlock4bpp(pMod, pA, pB, Stats[by][bx], bx, by, DoPunchThrough, pMask);
                          });
        return;
    }
    // A 2 bpp block reads its neighbours' texels, some already quantised: the blocks go in order, with the
    // weights worked out beforehand.
    TexelWeights Weights{W, std::vector<float>(static_cast<std::size_t>(W) * H)};
    DravelParallelFor(H, Threaded,
                      [&](int FirstRow, int LastRow)
                      {
                          for (int y = FirstRow; y < LastRow; ++y)
                              for (int x = 0; x < W; ++x)
                                  Weights.Values[static_cast<std::size_t>(y) * W + x] = TexelWeight(pA, pB, x, y);
                      });
    for (int by = 0; by < YB; ++by)
        for (int bx = 0; bx < XB; ++bx)
            QuantiseBlock2bpp(pMod, Weights, Stats[by][bx], bx, by);
}

// Runs Passes + 1 fits, each from full-size A and B. Filter brings the sums down, while colours
// are expanded with the wavelet filter whatever Filter is. With Expand set, pA and pB end at full
// size and the Stats colours stay as they were; without it, the block colours go to Stats and also
// remain packed in the top-left XB x YB texels of pA and pB. A return of 1 comes before either
// image is changed.
int AdjustABsUsingModulation(const FImage *pOrig, const ModVals *pMod, int Passes, FImage *pA, FImage *pB,
                             int DoPunchThrough, const PunchThroughMask *pMask, int Expand, int Bound,
                             BlkStatsTable Stats, int Filter, int XBlockSize, int Wrap)
{
    assert(XBlockSize == 4 || XBlockSize == 8);
    const int W = pOrig->xDim;
    const int H = pOrig->yDim;
    const int XB = W / XBlockSize;
    const int YB = H / 4;

    // The sums are only read at block resolution: each row is made and brought down to block columns at once,
    // then the columns come down, so the full-size sums are never stored.
    FImage *pS = NewFImage(XB, H);
    FImage *pD = NewFImage(XB, H);
    FImage *pMD = NewFImage(XB, H);
    float *pNew = static_cast<float *>(malloc(sizeof(float) * 8 * static_cast<size_t>(XB) * YB));
    if (!pS || !pD || !pMD || !pNew)
    {
        FreeFImage(pS);
        FreeFImage(pD);
        FreeFImage(pMD);
        free(pNew);
        return 1;
    }
    pS->xDim = pD->xDim = pMD->xDim = XB;
    pS->yDim = pD->yDim = pMD->yDim = H;

    const bool Threaded = DravelThreadedSize(W, H);
    for (int Pass = 0; Pass <= Passes; ++Pass)
    {
        DravelParallelFor(
            H, Threaded,
            [&](int FirstRow, int LastRow)
            {
                std::vector<float> Line(3 * 4 * static_cast<size_t>(W));
                float *s = Line.data(), *d = s + 4 * W, *md = d + 4 * W;
                for (int y = FirstRow; y < LastRow; ++y)
                {
                    for (int x = 0; x < W; ++x)
                        SumsOfTexel(pOrig, pMod, pA, pB, DoPunchThrough, pMask, x, y, s + 4 * x, d + 4 * x, md + 4 * x);
                    float *Lines[3] = {s, d, md};
                    FImage *Images[3] = {pS, pD, pMD};
                    for (int k = 0; k < 3; ++k)
                    {
                        SingleDimImageScaleTransform(Lines[k], W, XBlockSize, Filter, DRAVEL_ANCHOR_CENTRE, 1, Wrap);
                        memcpy(Images[k]->Rows[y], Lines[k], sizeof(float) * 4 * static_cast<size_t>(XB));
                    }
                }
            });
        ApplyColumnScaleTransform(pS, 4, Filter, 1);
        ApplyColumnScaleTransform(pD, 4, Filter, 1);
        ApplyColumnScaleTransform(pMD, 4, Filter, 1);

        // Fit every block before writing any: block values overwrite other blocks' centre texels.
        DravelParallelFor(YB, Threaded,
                          [&](int FirstRow, int LastRow)
                          {
                              for (int by = FirstRow; by < LastRow; ++by)
                                  for (int bx = 0; bx < XB; ++bx)
                                  {
                                      // A block's current colour is taken from its centre texel,
                                      // matching the centre anchor used when the colours are
                                      // expanded.
                                      const float *A0 = FImageTexel(pA, XBlockSize * bx + XBlockSize / 2, 4 * by + 2);
                                      const float *B0 = FImageTexel(pB, XBlockSize * bx + XBlockSize / 2, 4 * by + 2);
                                      float *NewA = pNew + 8 * (static_cast<size_t>(by) * XB + bx);
                                      float *NewB = NewA + 4;
                                      const float *s = FImageTexel(pS, bx, by);
                                      const float *d = FImageTexel(pD, bx, by);
                                      const float *md = FImageTexel(pMD, bx, by);
                                      const float n = s[2];
                                      // Hardly any weight took part, as when punch-through masks
                                      // all the texels; keeping the old colours avoids dividing by
                                      // almost zero.
                                      if (n < 1e-5f)
                                      {
                                          for (int c = 0; c < 4; ++c)
                                          {
                                              NewA[c] = A0[c];
                                              NewB[c] = B0[c];
                                          }
                                          continue;
                                      }
                                      const float mu = s[1] / n;
                                      const float var = s[0] / n - mu * mu;
                                      for (int c = 0; c < 4; ++c)
                                      {
                                          if (var >= 1e-10f)
                                          {
                                              // Fits d = DeltaA + Slope * m: the value at m = 0
                                              // corrects A, the value at m = 1 corrects B. With
                                              // equally weighted m = 0, 0, 1, 1 and d = 2, 2, 10,
                                              // 10, mu is 0.5, var 0.25 and the slope (5 - 3) /
                                              // 0.25 = 8, so A gains 2 and B gains 10.
                                              const float Slope = (md[c] / n - mu * d[c] / n) / var;
                                              float DeltaA = d[c] / n - mu * Slope;
                                              float DeltaB = DeltaA + Slope;
                                              // A small variance can make the slope huge, so the
                                              // correction of one pass is limited.
                                              DeltaA = std::fmin(std::fmax(DeltaA, -200.0f), 200.0f);
                                              DeltaB = std::fmin(std::fmax(DeltaB, -200.0f), 200.0f);
                                              NewA[c] = A0[c] + DeltaA;
                                              NewB[c] = B0[c] + DeltaB;
                                          }
                                          else
                                          {
                                              // With nearly constant modulation only the blend at
                                              // mu can be judged, so the mean error is shared out
                                              // by blend weight: at mu = 0 it all goes to A.
                                              const float a =
                                                  std::fmin(std::fmax(A0[c] + (1.0f - mu) * d[c] / n, 0.0f), 255.0f);
                                              const float b = std::fmin(std::fmax(B0[c] + mu * d[c] / n, 0.0f), 255.0f);
                                              float Diff = b - a;
                                              if (std::fabs(Diff) < 1.0f)
                                                  Diff = 0.0f;
                                              // Draws the colours together without changing their
                                              // blend at mu: for mu = 0.5, 100 and 140 become 110
                                              // and 130, still blending to 120. Differences below
                                              // 1 are left as they are.
                                              NewA[c] = a + 0.5f * mu * Diff;
                                              NewB[c] = b - 0.5f * (1.0f - mu) * Diff;
                                          }
                                      }
                                  }
                          });
        // Block (bx, by) goes to texel (bx, by), packing the colours into the top-left corner.
        // With 4-wide blocks, block (2, 2) lands on the centre texel of block (0, 0).
        for (int by = 0; by < YB; ++by)
            for (int bx = 0; bx < XB; ++bx)
            {
                const float *NewA = pNew + 8 * (static_cast<size_t>(by) * XB + bx);
                memcpy(FImageTexel(pA, bx, by), NewA, 4 * sizeof(float));
                memcpy(FImageTexel(pB, bx, by), NewA + 4, 4 * sizeof(float));
            }

        // Shrinks the images to the packed grid so that clamping spreads excess between
        // neighbouring blocks and leaves other texels alone. Row pointers do not depend on xDim,
        // so the full size can be restored below.
        pA->xDim = pB->xDim = XB;
        pA->yDim = pB->yDim = YB;
        ClampImage(pA, 0.0f, 255.0f, 1);
        ClampImage(pB, 0.0f, 255.0f, 1);
        // Comes after clamping so that the block's bounds have the last word; only A is bounded.
        if (Bound)
            for (int by = 0; by < YB; ++by)
                for (int bx = 0; bx < XB; ++bx)
                {
                    float *a = FImageTexel(pA, bx, by);
                    const BlkStatsEntry &Entry = Stats[by][bx];
                    for (int c = 0; c < 4; ++c)
                        a[c] = std::fmin(std::fmax(a[c], Entry.LowerBound[c]), Entry.UpperBound[c]);
                }
        pA->xDim = pB->xDim = W;
        pA->yDim = pB->yDim = H;

        // Earlier passes must expand, because the next one reads A and B at every texel.
        const bool LastPass = (Pass == Passes);
        if (!LastPass || Expand)
        {
            ApplyImageScaleTransform(pA, 4, XBlockSize, DRAVEL_FILTER_WAVELET, DRAVEL_ANCHOR_CENTRE, 0, Wrap);
            ApplyImageScaleTransform(pB, 4, XBlockSize, DRAVEL_FILTER_WAVELET, DRAVEL_ANCHOR_CENTRE, 0, Wrap);
        }
        else
        {
            for (int by = 0; by < YB; ++by)
                for (int bx = 0; bx < XB; ++bx)
                {
                    memcpy(Stats[by][bx].ColourA, FImageTexel(pA, bx, by), 4 * sizeof(float));
                    memcpy(Stats[by][bx].ColourB, FImageTexel(pB, bx, by), 4 * sizeof(float));
                }
        }
    }

    FreeFImage(pS);
    FreeFImage(pD);
    FreeFImage(pMD);
    free(pNew);
    return 0;
}
