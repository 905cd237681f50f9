// Per-level YOLTC encoder: low-pass image, per-block principal colour axes, iterative fit of the A and B
// images and the modulation with progressive quantisation, and packing into twiddled blocks.
#include "DravelEncoder.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "DravelColourQuant.h"
#include "simutil_util.h"

BlkStatsEntry BlkStats[DRAVEL_MAX_BLOCKS][DRAVEL_MAX_BLOCKS];

namespace {

const float PrefAxis[4] = {1.0f, 1.5f, 0.7f, 10.0f};

inline int Wrapped(int v, int n)
{
    return ((v % n) + n) % n;
}

float Clamp255(float v)
{
    return (v < 0.0f) ? 0.0f : (v > 255.0f) ? 255.0f : v;
}

// Frees everything the encoder holds; null entries are skipped.
struct EncoderImages {
    FImage* Orig = nullptr;
    FImage* A = nullptr;
    FImage* B = nullptr;
    FImage* L = nullptr;
    FImage* D = nullptr;
    FImage* P1 = nullptr;
    FImage* P2 = nullptr;
    ModVals Mod = {0, 0, nullptr};
    PunchThroughMask Mask = {0, nullptr};
    ~EncoderImages()
    {
        FreeFImage(Orig);
        FreeFImage(A);
        FreeFImage(B);
        FreeFImage(L);
        FreeFImage(D);
        FreeFImage(P1);
        FreeFImage(P2);
        free(Mod.Vals);
        free(Mask.Flags);
    }
};

void DownUp(FImage* pImage, int bw, int Filter, int Forward)
{
    ApplyImageScaleTransform(pImage, 4, bw, Filter, DRAVEL_ANCHOR_CENTRE, Forward, 1);
}

// Clamps the low-resolution XB x YB corner with spreading.
void ClampLowRes(FImage* pImage, int XB, int YB)
{
    const int W = pImage->xDim, H = pImage->yDim;
    pImage->xDim = XB;
    pImage->yDim = YB;
    ClampImage(pImage, 0.0f, 255.0f, 1);
    pImage->xDim = W;
    pImage->yDim = H;
}

// Principal axis of M scaled by the square root of its eigenvalue; false when there is none.
bool ScaledPrincipalAxis(const float M[16], float Axis[4])
{
    bool AnyLarge = false;
    for (int i = 0; i < 16; ++i)
        AnyLarge = AnyLarge || std::fabs(M[i]) > 1e-20f;
    if (!AnyLarge)
        return false;
    float v[4];
    const float Lambda = FindPrincipalEigenvect(M, v);
    if (!(Lambda > 0.0f) || !std::isfinite(Lambda))
        return false;
    const float s = std::sqrt(Lambda);
    for (int c = 0; c < 4; ++c)
        Axis[c] = v[c] * s;
    return true;
}

void Normalise(float v[4])
{
    const float Len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
    if (Len > 0.0f)
        for (int c = 0; c < 4; ++c)
            v[c] /= Len;
}

// Builds the per-block axes from the detail image D into BlkStats and the full-resolution axis image.
// P3 and the axis image use caller storage (pP3, pAxis). 1 on allocation failure.
int GetAxisImageFromDeltaSignal(const FImage* pD, EncoderImages& Img, FImage* pP3, FImage* pAxis, int bw)
{
    const int W = pD->xDim, H = pD->yDim;
    Img.P1 = NewFImage(W, H);
    Img.P2 = NewFImage(W, H);
    if (!Img.P1 || !Img.P2)
        return 1;
    FImage* P1 = Img.P1;
    FImage* P2 = Img.P2;
    P1->xDim = P2->xDim = pP3->xDim = W;
    P1->yDim = P2->yDim = pP3->yDim = H;

    double Sum[10] = {0};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float* d = FImageTexel(pD, x, y);
            const float R = d[0], G = d[1], B = d[2], A = d[3];
            const float Prod[10] = {R * R, R * G, R * B, R * A, G * G, G * B, G * A, B * B, B * A, A * A};
            float* p1 = FImageTexel(P1, x, y);
            float* p2 = FImageTexel(P2, x, y);
            float* p3 = FImageTexel(pP3, x, y);
            p1[0] = Prod[0]; p1[1] = Prod[1]; p1[2] = Prod[2]; p1[3] = Prod[3];
            p2[0] = Prod[4]; p2[1] = Prod[5]; p2[2] = Prod[6]; p2[3] = 0.0f;
            p3[0] = Prod[7]; p3[1] = Prod[8]; p3[2] = Prod[9]; p3[3] = 0.0f;
            for (int i = 0; i < 10; ++i)
                Sum[i] += Prod[i];
        }
    const double Count = static_cast<double>(W) * H;
    float S[10];
    for (int i = 0; i < 10; ++i)
        S[i] = static_cast<float>(Sum[i] / Count);
    const float C[16] = {S[0], S[1], S[2], S[3], S[1], S[4], S[5], S[6],
                         S[2], S[5], S[7], S[8], S[3], S[6], S[8], S[9]};

    float g[4];
    if (!ScaledPrincipalAxis(C, g)) {
        g[0] = g[1] = g[2] = 1.0f;
        g[3] = 0.01f;
    }
    Normalise(g);
    bool Replaced = false;
    for (int c = 0; c < 4; ++c)
        if (std::fabs(g[c]) < 1e-4f) {
            g[c] = std::signbit(g[c]) ? -1e-4f : 1e-4f;
            Replaced = true;
        }
    if (Replaced)
        Normalise(g);
    if (g[0] + g[1] + g[2] + 100.0f * g[3] < 0.0f)
        for (int c = 0; c < 4; ++c)
            g[c] = -g[c];

    DownUp(P1, bw, DRAVEL_FILTER_SMOOTH, 1);
    DownUp(P2, bw, DRAVEL_FILTER_SMOOTH, 1);
    DownUp(pP3, bw, DRAVEL_FILTER_SMOOTH, 1);

    pAxis->xDim = W;
    pAxis->yDim = H;
    const int XB = W / bw, YB = H / 4;
    for (int by = 0; by < YB; ++by)
        for (int bx = 0; bx < XB; ++bx) {
            const float* p1 = FImageTexel(P1, bx, by);
            const float* p2 = FImageTexel(P2, bx, by);
            const float* p3 = FImageTexel(pP3, bx, by);
            const float M[16] = {p1[0], p1[1], p1[2], p1[3], p1[1], p2[0], p2[1], p2[2],
                                 p1[2], p2[1], p3[0], p3[1], p1[3], p2[2], p3[1], p3[2]};
            float a[4];
            if (!ScaledPrincipalAxis(M, a)) {
                a[0] = a[1] = a[2] = 1e-5f;
                a[3] = 1e-8f;
            }
            float Dot = 0.0f;
            for (int c = 0; c < 4; ++c)
                Dot += a[c] * g[c] * PrefAxis[c];
            if (Dot < 0.0f)
                for (int c = 0; c < 4; ++c)
                    a[c] = -a[c];
            for (int c = 0; c < 4; ++c)
                a[c] += g[c] * 0.03125f;
            memcpy(BlkStats[by][bx].Axis, a, sizeof(a));
            memcpy(FImageTexel(pAxis, bx, by), a, sizeof(a));
        }
    DownUp(pAxis, bw, DRAVEL_FILTER_SMOOTH, 0);

    FreeFImage(Img.P1);
    FreeFImage(Img.P2);
    Img.P1 = Img.P2 = nullptr;
    return 0;
}

// Rebuilds a full-resolution colour image from widened block colours exactly as the decoder interpolates.
void RebuildDecoderColours(FImage* pImage, int bw, bool ColourA)
{
    const int W = pImage->xDim, H = pImage->yDim;
    const int XB = W / bw, YB = H / 4;
    const int Do2bit = (bw == 8);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int xs = Wrapped(x - bw / 2, W);
            const int ys = Wrapped(y - 2, H);
            const int bx = xs / bw, by = ys / 4;
            const int bx1 = (bx + 1) % XB, by1 = (by + 1) % YB;
            const BlkStatsEntry* Corner[4] = {&BlkStats[by][bx], &BlkStats[by][bx1], &BlkStats[by1][bx],
                                              &BlkStats[by1][bx1]};
            const int u = xs - bx * bw;
            const int v = ys - by * 4;
            float* Out = FImageTexel(pImage, x, y);
            for (int c = 0; c < 4; ++c) {
                int Val[4];
                for (int i = 0; i < 4; ++i)
                    Val[i] = ColourA ? Corner[i]->WidenedA[c] : Corner[i]->WidenedB[c];
                const int t1 = Val[0] * bw + u * (Val[1] - Val[0]);
                const int t2 = Val[2] * bw + u * (Val[3] - Val[2]);
                int r = 4 * t1 + v * (t2 - t1);
                if (c < 3) {
                    r = Do2bit ? (r >> 2) : (r >> 1);
                    Out[c] = static_cast<float>(r + (r >> 5));
                } else {
                    r = Do2bit ? (r >> 1) : r;
                    Out[c] = static_cast<float>(r + (r >> 4));
                }
            }
        }
}

void PackBlock(unsigned char* pOut, const BlkStatsEntry& Entry, const ModVals& Mod, const PunchThroughMask& Mask,
               int bx, int by, int Do2bitMode)
{
    uint32_t ColourWord = 0;
    uint32_t Packed;
    if (Entry.CodesB[3] == DRAVEL_ALPHA_OPAQUE)
        Packed = (Entry.CodesB[0] << 10) | (Entry.CodesB[1] << 5) | Entry.CodesB[2] | 0x8000;
    else
        Packed = (Entry.CodesB[3] << 12) | (Entry.CodesB[0] << 8) | (Entry.CodesB[1] << 4) | Entry.CodesB[2];
    assert(Packed < (1 << 16));
    ColourWord |= Packed << 16;
    if (Entry.CodesA[3] == DRAVEL_ALPHA_OPAQUE)
        Packed = (Entry.CodesA[0] << 9) | (Entry.CodesA[1] << 4) | Entry.CodesA[2] | 0x4000;
    else
        Packed = (Entry.CodesA[3] << 11) | (Entry.CodesA[0] << 7) | (Entry.CodesA[1] << 3) | Entry.CodesA[2];
    assert(Packed < (1 << 15));
    ColourWord |= Packed << 1;
    if (Entry.Mode > 0)
        ColourWord |= 1;

    const int bw = DravelBlockWidth(Do2bitMode);
    uint32_t ModWord = 0;
    int CurrentBitPos = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < bw; ++c) {
            const int x = bw * bx + c, y = 4 * by + r;
            const float m = Mod.at(x, y);
            uint32_t Code = (m <= Separators[0]) ? 0 : (m <= 0.5f) ? 1 : (m <= Separators[1]) ? 2 : 3;
            if (!Do2bitMode) {
                if (Entry.Mode == 1)
                    Code = Mask.at(x, y) ? 2 : (m <= 0.25f) ? 0 : (m <= 0.75f) ? 1 : 3;
                ModWord |= Code << CurrentBitPos;
                CurrentBitPos += 2;
            } else if (Entry.Mode == 0) {
                ModWord |= (Code >> 1) << CurrentBitPos;
                CurrentBitPos += 1;
            } else if (((r + c) & 1) == 0) {
                if (r == 0 && c == 0)
                    Code = (Code & 2) | (Entry.Mode == 1 ? 0 : 1);
                else if (r == 2 && c == 4 && Entry.Mode >= 2)
                    Code = (Code & 2) | (Entry.Mode == 2 ? 0 : 1);
                ModWord |= Code << CurrentBitPos;
                CurrentBitPos += 2;
            }
        }
    assert(CurrentBitPos == 32);
    (void)CurrentBitPos;
    DravelWriteWord(pOut, ModWord);
    DravelWriteWord(pOut + 4, ColourWord);
}

} // namespace

float FindPrincipalEigenvect(const float M[16], float v[4])
{
    float P[16];
    memcpy(P, M, sizeof(P));
    for (int Iter = 0; Iter < 4; ++Iter) {
        float s = 0.0f;
        for (int i = 0; i < 16; ++i)
            s = std::fmax(s, std::fabs(P[i]));
        if (s == 0.0f) {
            v[0] = v[1] = v[2] = v[3] = 0.0f;
            return 0.0f;
        }
        float Q[16];
        for (int i = 0; i < 16; ++i)
            Q[i] = P[i] / s;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                float Sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    Sum += Q[4 * r + k] * Q[4 * k + c];
                P[4 * r + c] = Sum;
            }
    }

    int BestRow = 0;
    float BestSum = -1.0f;
    for (int r = 0; r < 4; ++r) {
        float Sum = 0.0f;
        for (int c = 0; c < 4; ++c)
            Sum += P[4 * r + c] * P[4 * r + c];
        if (Sum > BestSum) {
            BestSum = Sum;
            BestRow = r;
        }
    }
    for (int c = 0; c < 4; ++c)
        v[c] = P[4 * BestRow + c];

    for (int Step = 0; Step < 40; ++Step) {
        float w[4];
        for (int r = 0; r < 4; ++r)
            w[r] = P[4 * r] * v[0] + P[4 * r + 1] * v[1] + P[4 * r + 2] * v[2] + P[4 * r + 3] * v[3];
        const float Len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2] + w[3] * w[3]);
        if (!(Len > 0.0f))
            break;
        float Change = 0.0f;
        for (int c = 0; c < 4; ++c) {
            const float n = w[c] / Len;
            Change += std::fabs(n - v[c]);
            v[c] = n;
        }
        if (Change < 0.005f)
            break;
    }

    float w[4];
    for (int r = 0; r < 4; ++r)
        w[r] = M[4 * r] * v[0] + M[4 * r + 1] * v[1] + M[4 * r + 2] * v[2] + M[4 * r + 3] * v[3];
    const float Lambda = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2] + w[3] * w[3]);
    if (!(Lambda > 0.0f)) {
        // No principal direction: the caller falls back to its default axis.
        v[0] = v[1] = v[2] = v[3] = 0.0f;
        return 0.0f;
    }
    for (int c = 0; c < 4; ++c)
        v[c] = w[c] / Lambda;
    return Lambda;
}

void ComputeModulation(const FImage* pOrig, const FImage* pA, const FImage* pB, float Lower, float Upper,
                       int DoPunchThrough, PunchThroughMask* pMask, ModVals* pMod)
{
    for (int y = 0; y < pOrig->yDim; ++y)
        for (int x = 0; x < pOrig->xDim; ++x) {
            const float* P = FImageTexel(pOrig, x, y);
            const float* A = FImageTexel(pA, x, y);
            const float* B = FImageTexel(pB, x, y);
            float d[4], o = 0.0f, Proj = 0.0f;
            for (int c = 0; c < 4; ++c) {
                d[c] = B[c] - A[c];
                o += d[c] * d[c];
                Proj += (P[c] - A[c]) * d[c];
            }
            float m;
            if (o < 1e-4f)
                m = static_cast<float>((x ^ y) & 1);
            else
                m = Proj / o;
            if (m <= Lower)
                m = Lower;
            else if (m >= Upper)
                m = Upper;
            if (DoPunchThrough) {
                float ePT = P[3] * P[3];
                float e = 0.0f;
                for (int c = 0; c < 4; ++c) {
                    if (c < 3) {
                        const float h = P[c] - (A[c] + d[c] / 2);
                        ePT += h * h;
                    }
                    const float r = P[c] - (A[c] + m * d[c]);
                    e += r * r;
                }
                if (ePT > e) {
                    pMask->at(x, y) = 0;
                } else {
                    pMask->at(x, y) = 1;
                    m = 0.5f;
                }
            }
            pMod->at(x, y) = m;
        }
}

void GenerateLFABSignal(int XDim, int YDim, int BlockWidth, BlkStatsTable Stats, float QuantisationBlendFactor,
                        FImage* pA, FImage* pB, int Wrap)
{
    assert((QuantisationBlendFactor >= 0.0f) && (QuantisationBlendFactor <= 1.0f));
    const float t = QuantisationBlendFactor;
    const int XB = XDim / BlockWidth, YB = YDim / 4;
    for (int by = 0; by < YB; ++by)
        for (int bx = 0; bx < XB; ++bx) {
            BlkStatsEntry& Entry = Stats[by][bx];
            float a[4], b[4];
            for (int k = 0; k < 4; ++k) {
                a[k] = Entry.ColourA[k];
                b[k] = Entry.ColourB[k];
                if (a[k] == b[k]) {
                    const float s = std::signbit(Entry.Axis[k]) ? -0.001f : 0.001f;
                    a[k] = Clamp255(a[k] - s);
                    b[k] = Clamp255(b[k] + s);
                }
            }
            if (t > 0.0f) {
                float qa[4], qb[4];
                QuantiseColourPair(a, b, qa, qb, Entry.CodesA, Entry.CodesB, Entry.WidenedA, Entry.WidenedB);
                for (int k = 0; k < 4; ++k) {
                    a[k] = a[k] + t * (qa[k] - a[k]);
                    b[k] = b[k] + t * (qb[k] - b[k]);
                }
            }
            memcpy(Entry.ColourA, a, sizeof(a));
            memcpy(Entry.ColourB, b, sizeof(b));
            memcpy(FImageTexel(pA, bx, by), a, sizeof(a));
            memcpy(FImageTexel(pB, bx, by), b, sizeof(b));
        }
    pA->xDim = pB->xDim = XDim;
    pA->yDim = pB->yDim = YDim;
    if (t < 0.999f) {
        ApplyImageScaleTransform(pA, 4, BlockWidth, DRAVEL_FILTER_WAVELET, DRAVEL_ANCHOR_CENTRE, 0, Wrap);
        ApplyImageScaleTransform(pB, 4, BlockWidth, DRAVEL_FILTER_WAVELET, DRAVEL_ANCHOR_CENTRE, 0, Wrap);
    } else {
        RebuildDecoderColours(pA, BlockWidth, true);
        RebuildDecoderColours(pB, BlockWidth, false);
    }
}

int DravelNewMethod(const DravelImage* pImage, int Wrap, int HasAlpha, int Do2bitMode, int DoPunchThrough,
                    void* pDst, int IterationsA, int IterationsB)
{
    // Step 1: sizes.
    const int bw = DravelBlockWidth(Do2bitMode);
    const int W = pImage->xDim, H = pImage->yDim;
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
    Img.Mod.Vals = static_cast<float*>(calloc(static_cast<size_t>(W) * H, sizeof(float)));
    Img.Mask.Flags = static_cast<unsigned char*>(calloc(static_cast<size_t>(W) * H, 1));
    if (!Img.Orig || !Img.A || !Img.B || !Img.Mod.Vals || !Img.Mask.Flags)
        return 1;
    Img.Mod.xDim = W;
    Img.Mod.yDim = H;
    Img.Mask.xDim = W;
    FImage* Orig = Img.Orig;
    FImage* A = Img.A;
    FImage* B = Img.B;
    ModVals& Mod = Img.Mod;
    PunchThroughMask& Mask = Img.Mask;
    ToFloatForm(pImage, HasAlpha, Orig);
    DefineSeparators();

    // Step 3: initial punch-through mask.
    int NumPunchThrough = 0;
    if (DoPunchThrough)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (static_cast<int>(FImageTexel(Orig, x, y)[3]) > 7)
                    continue;
                int Opaque = 0;
                for (int dy = -4; dy <= 4; ++dy)
                    for (int dx = -4; dx <= 4; ++dx) {
                        if (dx == 0 && dy == 0)
                            continue;
                        if (static_cast<int>(FImageTexel(Orig, Wrapped(x + dx, W), Wrapped(y + dy, H))[3]) > 64)
                            ++Opaque;
                    }
                if (Opaque > 2) {
                    Mask.at(x, y) = 1;
                    ++NumPunchThrough;
                }
            }

    // Step 4: low-pass image.
    Img.L = NewFImage(W, H);
    if (!Img.L)
        return 1;
    FImage* L = Img.L;
    CopyFImageStruct(L, Orig);
    DownUp(L, bw, DRAVEL_FILTER_SMOOTH, 1);
    ClampImage(L, 0.0f, 255.0f, 0);

    // Step 5: keep transparent texels from pulling the low-pass colours.
    if (DoPunchThrough && NumPunchThrough > 0)
        for (int Pass = 0; Pass < 3; ++Pass) {
            DownUp(L, bw, DRAVEL_FILTER_SMOOTH, 0);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const float* o = FImageTexel(Orig, x, y);
                    float* l = FImageTexel(L, x, y);
                    l[0] = o[0];
                    l[1] = o[1];
                    l[2] = o[2];
                    if (!Mask.at(x, y))
                        l[3] = o[3];
                }
            DownUp(L, bw, DRAVEL_FILTER_WAVELET, 1);
            ClampLowRes(L, XB, YB);
        }

    // Step 6: detail.
    DownUp(L, bw, DRAVEL_FILTER_SMOOTH, 0);
    Img.D = NewFImage(W, H);
    if (!Img.D)
        return 1;
    FImage* D = Img.D;
    ComputeImageDiff2(D, Orig, L);
    if (DoPunchThrough && NumPunchThrough > 0)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (Mask.at(x, y))
                    FImageTexel(D, x, y)[3] = 0.0f;

    // Step 7: axes (P3 in A's storage, the axis image in B's).
    if (GetAxisImageFromDeltaSignal(D, Img, A, B, bw))
        return 1;

    // Step 8: initial modulation and colours.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float* d = FImageTexel(D, x, y);
            const float* ax = FImageTexel(B, x, y);
            const float Dot = d[0] * ax[0] + d[1] * ax[1] + d[2] * ax[2] + d[3] * ax[3];
            Mod.at(x, y) = (Dot >= 0.0f) ? 1.0f : 0.0f;
        }
    CopyFImageStruct(A, L);
    CopyFImageStruct(B, L);
    // L and D are not read again: release them before the fit needs its own images.
    FreeFImage(Img.L);
    FreeFImage(Img.D);
    Img.L = Img.D = nullptr;

    // Step 9: initial fit.
    if (AdjustABsUsingModulation(Orig, &Mod, 1, A, B, 0, &Mask, 1, 0, BlkStats, DRAVEL_FILTER_SMOOTH, bw, Wrap))
        return 1;
    ClampImage(A, 0.0f, 255.0f, 1);
    ClampImage(B, 0.0f, 255.0f, 1);
    DownUp(A, bw, DRAVEL_FILTER_WAVELET, 1);
    DownUp(B, bw, DRAVEL_FILTER_WAVELET, 1);
    ClampLowRes(A, XB, YB);
    ClampLowRes(B, XB, YB);
    DownUp(A, bw, DRAVEL_FILTER_SMOOTH, 0);
    DownUp(B, bw, DRAVEL_FILTER_SMOOTH, 0);
    ClampImage(A, 0.0f, 255.0f, 1);
    ClampImage(B, 0.0f, 255.0f, 1);

    // Step 10: block windows and bounds.
    for (int by = 0; by < YB; ++by)
        for (int bx = 0; bx < XB; ++bx) {
            float Lo[4] = {255.0f, 255.0f, 255.0f, 255.0f}, Hi[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            const int cx = bw * bx + bw / 2, cy = 4 * by + 2;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -(bw - 1); dx <= bw - 1; ++dx) {
                    const float* o = FImageTexel(Orig, Wrapped(cx + dx, W), Wrapped(cy + dy, H));
                    for (int c = 0; c < 4; ++c) {
                        Lo[c] = std::fmin(Lo[c], o[c]);
                        Hi[c] = std::fmax(Hi[c], o[c]);
                    }
                }
            BlkStatsEntry& Entry = BlkStats[by][bx];
            for (int c = 0; c < 4; ++c) {
                const float l = Lo[c] - 8.0f, h = Hi[c] + 8.0f;
                Entry.LowerBound[c] = (l > 0.0f) ? l : 0.0f;
                Entry.UpperBound[c] = (h < 255.0f) ? h : 255.0f;
            }
        }

    // Step 11: first refinement loop.
    for (int Pass = 0; Pass < IterationsA; ++Pass) {
        ComputeModulation(Orig, A, B, -0.75f, 1.75f, DoPunchThrough, &Mask, &Mod);
        QuantiseModulation(&Mod, A, B, BlkStats, Do2bitMode, DoPunchThrough, &Mask);
        if (AdjustABsUsingModulation(Orig, &Mod, 2, A, B, DoPunchThrough, &Mask, 1, 1, BlkStats,
                                     DRAVEL_FILTER_SMOOTH, bw, Wrap))
            return 1;
    }

    // Step 12: first quantisation of the block colours, ordered along the block axis.
    DownUp(A, bw, DRAVEL_FILTER_WAVELET, 1);
    DownUp(B, bw, DRAVEL_FILTER_WAVELET, 1);
    ClampImage(A, 0.0f, 255.0f, 1);
    ClampImage(B, 0.0f, 255.0f, 1);
    for (int by = 0; by < YB; ++by)
        for (int bx = 0; bx < XB; ++bx) {
            BlkStatsEntry& Entry = BlkStats[by][bx];
            float a[4], b[4];
            memcpy(a, FImageTexel(A, bx, by), sizeof(a));
            memcpy(b, FImageTexel(B, bx, by), sizeof(b));
            const int Channels = HasAlpha ? 4 : 3;
            if (!HasAlpha)
                a[3] = b[3] = 255.0f;
            for (int k = 0; k < Channels; ++k) {
                const float x = Entry.Axis[k];
                if (a[k] == b[k]) {
                    if (x < 0.0f) {
                        a[k] = std::fmin(a[k] + 0.01f, 255.0f);
                        b[k] = std::fmax(b[k] - 0.01f, 0.0f);
                    }
                } else if ((b[k] - a[k] < 0.0f && x > 0.0f) || (b[k] - a[k] > 0.0f && x < 0.0f)) {
                    const float t = a[k];
                    a[k] = b[k];
                    b[k] = t;
                }
            }
            float qa[4], qb[4];
            QuantiseColourPair(a, b, qa, qb, Entry.CodesA, Entry.CodesB, Entry.WidenedA, Entry.WidenedB);
            memcpy(Entry.ColourA, a, sizeof(a));
            memcpy(Entry.ColourB, b, sizeof(b));
        }

    // Step 13.
    GenerateLFABSignal(W, H, bw, BlkStats, 0.1f, A, B, Wrap);
    ComputeModulation(Orig, A, B, -0.75f, 1.75f, DoPunchThrough, &Mask, &Mod);

    // Step 14: final refinement loop, pulling the colours onto storable values.
    for (int n = IterationsB; n >= 0; --n) {
        float t = 3.75f * (1.0f - static_cast<float>(n) / 8.0f) + 0.25f;
        t = (t < 0.0f) ? 0.0f : (t > 1.0f) ? 1.0f : t;
        QuantiseModulation(&Mod, A, B, BlkStats, Do2bitMode, DoPunchThrough, &Mask);
        if (AdjustABsUsingModulation(Orig, &Mod, 2, A, B, DoPunchThrough, &Mask, 0, 1, BlkStats,
                                     DRAVEL_FILTER_SMOOTH, bw, Wrap))
            return 1;
        GenerateLFABSignal(W, H, bw, BlkStats, t, A, B, Wrap);
        ComputeModulation(Orig, A, B, -0.25f, 1.25f, DoPunchThrough, &Mask, &Mod);
    }

    // Step 15.
    QuantiseModulation(&Mod, A, B, BlkStats, Do2bitMode, DoPunchThrough, &Mask);

    // Step 16: packing.
    if (pDst) {
        unsigned char* pOut = static_cast<unsigned char*>(pDst);
        for (int by = 0; by < YB; ++by)
            for (int bx = 0; bx < XB; ++bx)
                PackBlock(pOut + DRAVEL_BLOCK_BYTES * static_cast<size_t>(TwiddleUV(YB, XB, by, bx)),
                          BlkStats[by][bx], Mod, Mask, bx, by, Do2bitMode);
    }
    return 0;
}
