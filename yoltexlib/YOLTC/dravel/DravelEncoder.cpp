// Per-level YOLTC encoder: low-pass image, per-block principal colour axes, iterative fit of the A and B
// images and the modulation with progressive quantisation, and packing into twiddled blocks.
#include "DravelEncoder.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "DravelColourQuant.h"
#include "DravelThreads.h"
#include "simutil_util.h"

// Per-block state indexed [by][bx] and shared by the fitting, colour generation, modulation and
// packing steps. It holds one level at a time, so calls of DravelNewMethod must not overlap.
BlkStatsEntry BlkStats[DRAVEL_MAX_BLOCKS][DRAVEL_MAX_BLOCKS];

namespace
{

    // Brings any v into 0..n-1 for positive n. The extra addition is needed because % keeps the
    // sign of v: for v = -3, n = 8 it gives -3, then 5.
    inline int Wrapped(int v, int n)
    {
        return ((v % n) + n) % n;
    }

    float Clamp255(float v)
    {
        return (v < 0.0f) ? 0.0f : (v > 255.0f) ? 255.0f : v;
    }

    // Frees everything the encoder holds; null entries are skipped.
    struct EncoderImages
    {
        FImage *Orig = nullptr;
        FImage *A = nullptr;
        FImage *B = nullptr;
        FImage *L = nullptr;
        FImage *D = nullptr;
        ModVals Mod = {0, 0, nullptr};
        PunchThroughMask Mask = {0, nullptr};
        // Runs on each early return of DravelNewMethod, so the failure paths there need no cleanup
        // of their own. A member freed earlier must be set to null first.
        ~EncoderImages()
        {
            FreeFImage(Orig);
            FreeFImage(A);
            FreeFImage(B);
            FreeFImage(L);
            FreeFImage(D);
            free(Mod.Vals);
            free(Mask.Flags);
        }
    };

    // Clamps the low-resolution XB x YB corner with spreading.
    void ClampLowRes(FImage *pImage, int XB, int YB)
    {
        // The image is made to look XB x YB while it is clamped, so the spreading does not take in
        // texels outside the block corner. The full size has to be put back because later steps
        // read it from the image.
        const int W = pImage->xDim, H = pImage->yDim;
        pImage->xDim = XB;
        pImage->yDim = YB;
        ClampImage(pImage, 0.0f, 255.0f, 1);
        pImage->xDim = W;
        pImage->yDim = H;
    }

    // Rebuilds a full-resolution colour image from widened block colours exactly as the decoder interpolates.
    void RebuildDecoderColours(FImage *pImage, int bw, bool ColourA)
    {
        // Reads only the widened colours in BlkStats and writes only its own rows, so the rows can
        // run in parallel. Those colours must be up to date: GenerateLFABSignal calls this only
        // after quantising each block in the same call.
        const int W = pImage->xDim, H = pImage->yDim;
        const int XB = W / bw, YB = H / 4;
        const int Do2bit = (bw == 8);
        DravelParallelFor(H, DravelThreadedSize(W, H),
                          [&](int FirstRow, int LastRow)
                          {
                              for (int y = FirstRow; y < LastRow; ++y)
                                  for (int x = 0; x < W; ++x)
                                  {
                                      // Wraps at the level's edges whatever the caller's Wrap
                                      // setting, as Decompress does; at x = 0 the left-hand
                                      // corners come from the last block column.
                                      const int xs = Wrapped(x - bw / 2, W);
                                      const int ys = Wrapped(y - 2, H);
                                      const int bx = xs / bw, by = ys / 4;
                                      const int bx1 = (bx + 1) % XB, by1 = (by + 1) % YB;
                                      const BlkStatsEntry *Corner[4] = {&BlkStats[by][bx], &BlkStats[by][bx1],
                                                                        &BlkStats[by1][bx], &BlkStats[by1][bx1]};
                                      const int u = xs - bx * bw;
                                      const int v = ys - by * 4;
                                      float *Out = FImageTexel(pImage, x, y);
                                      for (int c = 0; c < 4; ++c)
                                      {
                                          int Val[4];
                                          for (int i = 0; i < 4; ++i)
                                              Val[i] = ColourA ? Corner[i]->WidenedA[c] : Corner[i]->WidenedB[c];
                                          // Must stay in step with Interpolate and
                                          // InterpolateColours in the decoder, shifts included.
                                          // Otherwise the modulation would be fitted to colours
                                          // that decoding does not reproduce.
                                          const int t1 = Val[0] * bw + u * (Val[1] - Val[0]);
                                          const int t2 = Val[2] * bw + u * (Val[3] - Val[2]);
                                          int r = 4 * t1 + v * (t2 - t1);
                                          if (c < 3)
                                          {
                                              r = Do2bit ? (r >> 2) : (r >> 1);
                                              Out[c] = static_cast<float>(r + (r >> 5));
                                          }
                                          else
                                          {
                                              r = Do2bit ? (r >> 1) : r;
                                              Out[c] = static_cast<float>(r + (r >> 4));
                                          }
                                      }
                                  }
                          });
    }

} // namespace

// Finds each texel's least-squares position on the line from A to B: 0 at A, 1 at B. Texels are
// independent and the images are only read, so rows run in parallel; only the mask and the
// modulation are written.
void ComputeModulation(const FImage *pOrig, const FImage *pA, const FImage *pB, float Lower, float Upper,
                       int DoPunchThrough, PunchThroughMask *pMask, ModVals *pMod)
{
    DravelParallelFor(pOrig->yDim, DravelThreadedSize(pOrig->xDim, pOrig->yDim),
                      [&](int FirstRow, int LastRow)
                      {
                          for (int y = FirstRow; y < LastRow; ++y)
                              for (int x = 0; x < pOrig->xDim; ++x)
                              {
                                  const float *P = FImageTexel(pOrig, x, y);
                                  const float *A = FImageTexel(pA, x, y);
                                  const float *B = FImageTexel(pB, x, y);
                                  float d[4], o = 0.0f, Proj = 0.0f;
                                  for (int c = 0; c < 4; ++c)
                                  {
                                      d[c] = B[c] - A[c];
                                      o += d[c] * d[c];
                                      Proj += (P[c] - A[c]) * d[c];
                                  }
                                  float m;
                                  // When A and B nearly coincide the projection would divide by
                                  // almost zero. A checkerboard of 0 and 1 is used instead, so
                                  // both colours still receive texels in the next fit.
                                  if (o < 1e-4f)
                                      m = static_cast<float>((x ^ y) & 1);
                                  else
                                      m = Proj / o;
                                  // Callers pass limits beyond 0..1, such as -0.75 and 1.75, so a
                                  // texel lying past an end can still pull that colour outward in
                                  // the following fit.
                                  if (m <= Lower)
                                      m = Lower;
                                  else if (m >= Upper)
                                      m = Upper;
                                  if (DoPunchThrough)
                                  {
                                      // A punched-through texel decodes with alpha 0 and the
                                      // colour halfway between A and B, so its error is the whole
                                      // alpha squared plus the distance from that midpoint.
                                      float ePT = P[3] * P[3];
                                      float e = 0.0f;
                                      for (int c = 0; c < 4; ++c)
                                      {
                                          if (c < 3)
                                          {
                                              const float h = P[c] - (A[c] + d[c] / 2);
                                              ePT += h * h;
                                          }
                                          const float r = P[c] - (A[c] + m * d[c]);
                                          e += r * r;
                                      }
                                      // Equal errors go to punch-through. The flag is rewritten in
                                      // both branches, so the choice is made afresh on each call,
                                      // and m = 0.5 matches the midpoint used for the error.
                                      if (ePT > e)
                                      {
                                          pMask->at(x, y) = 0;
                                      }
                                      else
                                      {
                                          pMask->at(x, y) = 1;
                                          m = 0.5f;
                                      }
                                  }
                                  pMod->at(x, y) = m;
                              }
                      });
}

// Moves each block's colours towards storable values by the blend factor, records them in Stats,
// and rebuilds full-size A and B images from them. Since the moved colours are written back, the
// next call starts from them and not from the unquantised ones.
void GenerateLFABSignal(int XDim, int YDim, int BlockWidth, BlkStatsTable Stats, float QuantisationBlendFactor,
                        FImage *pA, FImage *pB, int Wrap)
{
    assert((QuantisationBlendFactor >= 0.0f) && (QuantisationBlendFactor <= 1.0f));
    const float t = QuantisationBlendFactor;
    const int XB = XDim / BlockWidth, YB = YDim / 4;
    DravelParallelFor(YB, DravelThreadedSize(XDim, YDim),
                      [&](int FirstRow, int LastRow)
                      {
                          for (int by = FirstRow; by < LastRow; ++by)
                              for (int bx = 0; bx < XB; ++bx)
                              {
                                  BlkStatsEntry &Entry = Stats[by][bx];
                                  float a[4], b[4];
                                  for (int k = 0; k < 4; ++k)
                                  {
                                      a[k] = Entry.ColourA[k];
                                      b[k] = Entry.ColourB[k];
                                      // Splits equal ends by a hair in the direction of the axis,
                                      // so ChoosePair sees a definite order to keep. With a = b =
                                      // 100 and a negative axis, a becomes 100.001 and b 99.999;
                                      // at 0 or 255 the clamp lets only one of them move.
                                      if (a[k] == b[k])
                                      {
                                          const float s = std::signbit(Entry.Axis[k]) ? -0.001f : 0.001f;
                                          a[k] = Clamp255(a[k] - s);
                                          b[k] = Clamp255(b[k] + s);
                                      }
                                  }
                                  if (t > 0.0f)
                                  {
                                      float qa[4], qb[4];
                                      // Codes and widened values are those of the full
                                      // quantisation, even when the colours themselves move only
                                      // part of the way.
                                      QuantiseColourPair(a, b, qa, qb, Entry.CodesA, Entry.CodesB, Entry.WidenedA,
                                                         Entry.WidenedB);
                                      for (int k = 0; k < 4; ++k)
                                      {
                                          // With t = 0.25 a colour of 100 whose storable value is
                                          // 108 moves to 102; with t = 1 it lands on 108.
                                          a[k] = a[k] + t * (qa[k] - a[k]);
                                          b[k] = b[k] + t * (qb[k] - b[k]);
                                      }
                                  }
                                  memcpy(Entry.ColourA, a, sizeof(a));
                                  memcpy(Entry.ColourB, b, sizeof(b));
                                  // The block colours go into the XB x YB corner of each image,
                                  // which is where the enlarging step below takes them from.
                                  memcpy(FImageTexel(pA, bx, by), a, sizeof(a));
                                  memcpy(FImageTexel(pB, bx, by), b, sizeof(b));
                              }
                      });
    // The full size must be set before the rebuild, since RebuildDecoderColours derives its loops
    // and block counts from the image's own dimensions.
    pA->xDim = pB->xDim = XDim;
    pA->yDim = pB->yDim = YDim;
    // While colours are only partly quantised the smooth enlargement is used. Once they are fully
    // quantised the images are built with the decoder's integer arithmetic, so the next modulation
    // is measured against what will be decoded.
    if (t < 0.999f)
    {
        ApplyImageScaleTransform(pA, 4, BlockWidth, DRAVEL_FILTER_WAVELET, DRAVEL_ANCHOR_CENTRE, 0, Wrap);
        ApplyImageScaleTransform(pB, 4, BlockWidth, DRAVEL_FILTER_WAVELET, DRAVEL_ANCHOR_CENTRE, 0, Wrap);
    }
    else
    {
        RebuildDecoderColours(pA, BlockWidth, true);
        RebuildDecoderColours(pB, BlockWidth, false);
    }
}

// Returns 0 on success and 1 for an unsupported size or a step that fails. With a null pDst the
// whole fit still runs and only the output is left out.
int DravelNewMethod(const DravelImage *pImage, int Wrap, int HasAlpha, int Do2bitMode, int DoPunchThrough, void *pDst,
                    int IterationsA, int IterationsB)
{
    // Step 1: sizes.
    const int bw = DravelBlockWidth(Do2bitMode);
    const int W = pImage->xDim, H = pImage->yDim;
    // Punch-through needs an alpha channel and 4 bpp blocks, as the decoder signals it only in
    // that mode; the request is dropped otherwise.
    if (!(HasAlpha && !Do2bitMode))
        DoPunchThrough = 0;
    if (W <= 0 || H <= 0 || W > DRAVEL_MAX_DIM || H > DRAVEL_MAX_DIM || (W % bw) != 0 || (H % 4) != 0)
        return 1;
    const int XB = W / bw, YB = H / 4;
    // The filters need two blocks in each direction.
    if (!util_number_is_power_2(XB) || !util_number_is_power_2(YB) || XB < 2 || YB < 2)
        return 1;

    // Step 2: output and memory.
    if (pDst)
        memset(pDst, 0, static_cast<size_t>(XB) * YB * DRAVEL_BLOCK_BYTES);
    EncoderImages Img;
    Img.Orig = NewFImage(W, H);
    Img.A = NewFImage(W, H);
    Img.B = NewFImage(W, H);
    Img.Mod.Vals = static_cast<float *>(calloc(static_cast<size_t>(W) * H, sizeof(float)));
    Img.Mask.Flags = static_cast<unsigned char *>(calloc(static_cast<size_t>(W) * H, 1));
    if (!Img.Orig || !Img.A || !Img.B || !Img.Mod.Vals || !Img.Mask.Flags)
        return 1;
    Img.Mod.xDim = W;
    Img.Mod.yDim = H;
    Img.Mask.xDim = W;
    FImage *Orig = Img.Orig;
    FImage *A = Img.A;
    FImage *B = Img.B;
    ModVals &Mod = Img.Mod;
    PunchThroughMask &Mask = Img.Mask;
    ToFloatForm(pImage, HasAlpha, Orig);
    DefineSeparators();

    // Step 3: initial punch-through mask.
    int NumPunchThrough = 0;
    if (DoPunchThrough)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                // A texel is a candidate if its alpha is at most 7 and more than 2 of its 80
                // neighbours in the 9 x 9 window, wrapped at the edges, have alpha above 64.
                // Nearly clear texels deep inside a transparent area stay unmarked.
                if (static_cast<int>(FImageTexel(Orig, x, y)[3]) > 7)
                    continue;
                int Opaque = 0;
                for (int dy = -4; dy <= 4; ++dy)
                    for (int dx = -4; dx <= 4; ++dx)
                    {
                        if (dx == 0 && dy == 0)
                            continue;
                        if (static_cast<int>(FImageTexel(Orig, Wrapped(x + dx, W), Wrapped(y + dy, H))[3]) > 64)
                            ++Opaque;
                    }
                if (Opaque > 2)
                {
                    Mask.at(x, y) = 1;
                    ++NumPunchThrough;
                }
            }

    // Step 4: low-pass image.
    Img.L = NewFImage(W, H);
    if (!Img.L)
        return 1;
    FImage *L = Img.L;
    CopyFImageStruct(L, Orig);
    // Leaves L reduced to block resolution. The loop below starts and ends in that state too, so
    // step 6 can enlarge L whether or not the loop ran.
    BlockScaleTransform(L, bw, DRAVEL_FILTER_SMOOTH, 1);
    ClampImage(L, 0.0f, 255.0f, 0);

    // Step 5: keep transparent texels from pulling the low-pass colours.
    if (DoPunchThrough && NumPunchThrough > 0)
        for (int Pass = 0; Pass < 3; ++Pass)
        {
            // Each pass enlarges L, restores the original colours, and restores alpha except at
            // masked texels, which keep their low-pass alpha. After reducing again, the holes have
            // been filled from their surroundings and drag the block's alpha down less with each
            // pass.
            BlockScaleTransform(L, bw, DRAVEL_FILTER_SMOOTH, 0);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                {
                    const float *o = FImageTexel(Orig, x, y);
                    float *l = FImageTexel(L, x, y);
                    l[0] = o[0];
                    l[1] = o[1];
                    l[2] = o[2];
                    if (!Mask.at(x, y))
                        l[3] = o[3];
                }
            BlockScaleTransform(L, bw, DRAVEL_FILTER_WAVELET, 1);
            ClampLowRes(L, XB, YB);
        }

    // Step 6: detail.
    BlockScaleTransform(L, bw, DRAVEL_FILTER_SMOOTH, 0);
    Img.D = NewFImage(W, H);
    if (!Img.D)
        return 1;
    FImage *D = Img.D;
    ComputeImageDiff2(D, Orig, L);
    // The alpha drop at a masked texel will be expressed by punch-through, so it is taken out of
    // the detail and cannot tilt the block's axis towards alpha.
    if (DoPunchThrough && NumPunchThrough > 0)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (Mask.at(x, y))
                    FImageTexel(D, x, y)[3] = 0.0f;

    // Step 7: axes (P3 in A's storage, the axis image in B's).
    if (GetAxisImageFromDeltaSignal(D, A, B, bw))
        return 1;

    // Step 8: initial modulation and colours.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const float *d = FImageTexel(D, x, y);
            const float *ax = FImageTexel(B, x, y);
            const float Dot = d[0] * ax[0] + d[1] * ax[1] + d[2] * ax[2] + d[3] * ax[3];
            // Texels whose detail points along the axis start at B and the others at A. This fixes
            // the convention that the axis runs from A to B, which step 12 restores per channel.
            // It has to finish before B is overwritten with L below.
            Mod.at(x, y) = (Dot >= 0.0f) ? 1.0f : 0.0f;
        }
    CopyFImageStruct(A, L);
    CopyFImageStruct(B, L);
    // L and D are not read again: release them before the fit needs its own images.
    FreeFImage(Img.L);
    FreeFImage(Img.D);
    // Nulling the pointers keeps the destructor of EncoderImages from freeing these images a
    // second time.
    Img.L = Img.D = nullptr;

    // Step 9: initial fit.
    if (AdjustABsUsingModulation(Orig, &Mod, 1, A, B, 0, &Mask, 1, 0, BlkStats, DRAVEL_FILTER_SMOOTH, bw, Wrap))
        return 1;
    ClampImage(A, 0.0f, 255.0f, 1);
    ClampImage(B, 0.0f, 255.0f, 1);
    // Reducing to block resolution and enlarging again leaves only colour variation that one value
    // per block can carry. The clamps in between are needed because filtering and fitting can
    // overshoot 0..255.
    BlockScaleTransform(A, bw, DRAVEL_FILTER_WAVELET, 1);
    BlockScaleTransform(B, bw, DRAVEL_FILTER_WAVELET, 1);
    ClampLowRes(A, XB, YB);
    ClampLowRes(B, XB, YB);
    BlockScaleTransform(A, bw, DRAVEL_FILTER_SMOOTH, 0);
    BlockScaleTransform(B, bw, DRAVEL_FILTER_SMOOTH, 0);
    ClampImage(A, 0.0f, 255.0f, 1);
    ClampImage(B, 0.0f, 255.0f, 1);

    // Step 10: block windows and bounds.
    for (int by = 0; by < YB; ++by)
        for (int bx = 0; bx < XB; ++bx)
        {
            float Lo[4] = {255.0f, 255.0f, 255.0f, 255.0f}, Hi[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            // The window is centred where the block's colours have full weight. Reaching bw - 1
            // and 3 texels each way covers exactly the texels they influence when interpolated: 7
            // x 7 at 4 bpp, 15 x 7 at 2 bpp.
            const int cx = bw * bx + bw / 2, cy = 4 * by + 2;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -(bw - 1); dx <= bw - 1; ++dx)
                {
                    const float *o = FImageTexel(Orig, Wrapped(cx + dx, W), Wrapped(cy + dy, H));
                    for (int c = 0; c < 4; ++c)
                    {
                        Lo[c] = std::fmin(Lo[c], o[c]);
                        Hi[c] = std::fmax(Hi[c], o[c]);
                    }
                }
            BlkStatsEntry &Entry = BlkStats[by][bx];
            for (int c = 0; c < 4; ++c)
            {
                // The bounds allow 8 units beyond the window's own range, cut to 0..255: a channel
                // spanning 5 to 200 gets bounds 0 and 208.
                const float l = Lo[c] - 8.0f, h = Hi[c] + 8.0f;
                Entry.LowerBound[c] = (l > 0.0f) ? l : 0.0f;
                Entry.UpperBound[c] = (h < 255.0f) ? h : 255.0f;
            }
        }

    // Step 11: first refinement loop.
    for (int Pass = 0; Pass < IterationsA; ++Pass)
    {
        // Alternates between the two unknowns: modulation is found for fixed colours and
        // quantised, then the colours are refitted to that modulation. With IterationsA at 0 the
        // loop is skipped and the initial fit is used as it is.
        ComputeModulation(Orig, A, B, -0.75f, 1.75f, DoPunchThrough, &Mask, &Mod);
        QuantiseModulation(&Mod, A, B, BlkStats, Do2bitMode, DoPunchThrough, &Mask);
        if (AdjustABsUsingModulation(Orig, &Mod, 2, A, B, DoPunchThrough, &Mask, 1, 1, BlkStats, DRAVEL_FILTER_SMOOTH,
                                     bw, Wrap))
            return 1;
    }

    // Step 12: first quantisation of the block colours, ordered along the block axis.
    BlockScaleTransform(A, bw, DRAVEL_FILTER_WAVELET, 1);
    BlockScaleTransform(B, bw, DRAVEL_FILTER_WAVELET, 1);
    ClampImage(A, 0.0f, 255.0f, 1);
    ClampImage(B, 0.0f, 255.0f, 1);
    for (int by = 0; by < YB; ++by)
        for (int bx = 0; bx < XB; ++bx)
        {
            BlkStatsEntry &Entry = BlkStats[by][bx];
            float a[4], b[4];
            memcpy(a, FImageTexel(A, bx, by), sizeof(a));
            memcpy(b, FImageTexel(B, bx, by), sizeof(b));
            const int Channels = HasAlpha ? 4 : 3;
            // Without alpha both ends are forced to 255, which selects the opaque encodings, and
            // the ordering loop leaves that channel alone.
            if (!HasAlpha)
                a[3] = b[3] = 255.0f;
            for (int k = 0; k < Channels; ++k)
            {
                const float x = Entry.Axis[k];
                // Equal ends are separated here only for a negative axis; for the other signs they
                // stay equal, and GenerateLFABSignal splits them in step 13.
                if (a[k] == b[k])
                {
                    if (x < 0.0f)
                    {
                        a[k] = std::fmin(a[k] + 0.01f, 255.0f);
                        b[k] = std::fmax(b[k] - 0.01f, 0.0f);
                    }
                }
                else if ((b[k] - a[k] < 0.0f && x > 0.0f) || (b[k] - a[k] > 0.0f && x < 0.0f))
                {
                    const float t = a[k];
                    a[k] = b[k];
                    b[k] = t;
                }
            }
            float qa[4], qb[4];
            // Only the codes and widened values are kept from this call. The unquantised a and b
            // go into the block entry, so the pull towards storable values can be gradual.
            QuantiseColourPair(a, b, qa, qb, Entry.CodesA, Entry.CodesB, Entry.WidenedA, Entry.WidenedB);
            memcpy(Entry.ColourA, a, sizeof(a));
            memcpy(Entry.ColourB, b, sizeof(b));
        }

    // Step 13.
    GenerateLFABSignal(W, H, bw, BlkStats, 0.1f, A, B, Wrap);
    ComputeModulation(Orig, A, B, -0.75f, 1.75f, DoPunchThrough, &Mask, &Mod);

    // Step 14: final refinement loop, pulling the colours onto storable values.
    for (int n = IterationsB; n >= 0; --n)
    {
        // The pull grows as n falls: n = 8 gives 0.25, n = 7 gives about 0.72, and from n = 6 down
        // the value is cut to 1. Above 8 it is cut to 0. The last pass therefore always uses 1, so
        // colours, codes and the decoder's interpolation agree when the loop ends.
        float t = 3.75f * (1.0f - static_cast<float>(n) / 8.0f) + 0.25f;
        t = (t < 0.0f) ? 0.0f : (t > 1.0f) ? 1.0f : t;
        // Quantises the modulation left by the previous pass, or by step 13 the first time, so the
        // colours are refitted to weights that can be stored.
        QuantiseModulation(&Mod, A, B, BlkStats, Do2bitMode, DoPunchThrough, &Mask);
        if (AdjustABsUsingModulation(Orig, &Mod, 2, A, B, DoPunchThrough, &Mask, 0, 1, BlkStats, DRAVEL_FILTER_SMOOTH,
                                     bw, Wrap))
            return 1;
        GenerateLFABSignal(W, H, bw, BlkStats, t, A, B, Wrap);
        // The limits are tighter than in the first loop, so outlying texels pull less on colours
        // that are settling onto their final values.
        ComputeModulation(Orig, A, B, -0.25f, 1.25f, DoPunchThrough, &Mask, &Mod);
    }

    // Step 15.
    QuantiseModulation(&Mod, A, B, BlkStats, Do2bitMode, DoPunchThrough, &Mask);

    // Step 16: packing.
    if (pDst)
        ProducePackedCompressedData(pDst, XB, YB, BlkStats, Mod, Mask, Do2bitMode);
    return 0;
}
