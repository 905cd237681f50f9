// Float images of the compressor: allocation, copy, conversion, difference and clamping.
#include "DravelFImage.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

// Keeps float RGBA images in which header, row table and texels share one malloc block, so a
// single free releases everything. Current size and capacity are separate: a new image is 0 x 0
// until a copy, conversion or difference sets its size, which asserts hold within the capacity.
// Clamping can also pass the amount it cuts off to neighbouring texels.
FImage *NewFImage(int MaxXDimNeeded, int MaxYDimNeeded)
{
    assert(MaxXDimNeeded <= (2048));
    assert(MaxYDimNeeded <= (2048));
    assert(MaxXDimNeeded > 0 && MaxYDimNeeded > 0);
    const size_t TexelBytes = 16u * static_cast<size_t>(MaxXDimNeeded) * static_cast<size_t>(MaxYDimNeeded);
    unsigned char *pMem = static_cast<unsigned char *>(malloc(sizeof(FImage) + TexelBytes));
    if (!pMem)
        return nullptr;
    FImage *pImage = reinterpret_cast<FImage *>(pMem);
    pImage->xDim = 0;
    pImage->yDim = 0;
    pImage->MaxXDim = MaxXDimNeeded;
    pImage->MaxYDim = MaxYDimNeeded;
    float *pTexels = reinterpret_cast<float *>(pMem + sizeof(FImage));
    // Rows are spaced by the capacity, not the current width, so changing xDim or yDim later moves
    // no texel. Entries past the capacity are null.
    for (int y = 0; y < DRAVEL_MAX_DIM; ++y)
        pImage->Rows[y] = (y < MaxYDimNeeded) ? pTexels + static_cast<size_t>(4) * MaxXDimNeeded * y : nullptr;
    return pImage;
}

void FreeFImage(FImage *pImage)
{
    free(pImage);
}

void CopyFImageStruct(FImage *pDst, const FImage *pSrc)
{
    assert(pSrc->xDim <= pDst->MaxXDim);
    assert(pSrc->yDim <= pDst->MaxYDim);
    pDst->xDim = pSrc->xDim;
    pDst->yDim = pSrc->yDim;
    // Goes row by row because the two images may differ in capacity and so in row spacing.
    for (int y = 0; y < pSrc->yDim; ++y)
        memcpy(pDst->Rows[y], pSrc->Rows[y], sizeof(float) * 4 * static_cast<size_t>(pSrc->xDim));
}

void ToFloatForm(const DravelImage *pImage, int HasAlpha, FImage *pDst)
{
    assert(pImage->xDim <= pDst->MaxXDim && pImage->yDim <= pDst->MaxYDim);
    pDst->xDim = pImage->xDim;
    pDst->yDim = pImage->yDim;
    for (int y = 0; y < pImage->yDim; ++y)
        for (int x = 0; x < pImage->xDim; ++x)
        {
            const unsigned char *p = pImage->Pixels[y][x];
            float *f = FImageTexel(pDst, x, y);
            f[0] = p[0];
            f[1] = p[1];
            f[2] = p[2];
            f[3] = HasAlpha ? static_cast<float>(p[3]) : 255.0f;
        }
}

void ComputeImageDiff2(FImage *pDst, const FImage *pA, const FImage *pB)
{
    assert((pA->yDim == pB->yDim) && (pA->xDim == pB->xDim));
    assert(pA->xDim <= pDst->MaxXDim && pA->yDim <= pDst->MaxYDim);
    pDst->xDim = pA->xDim;
    pDst->yDim = pA->yDim;
    // Each float is read before the same position is written, so pDst may be pA or pB.
    for (int y = 0; y < pA->yDim; ++y)
        for (int i = 0; i < 4 * pA->xDim; ++i)
            pDst->Rows[y][i] = pA->Rows[y][i] - pB->Rows[y][i];
}

void ClampImage(FImage *pImage, float Lower, float Upper, int Spread)
{
    const int W = pImage->xDim;
    const int H = pImage->yDim;
    if (!Spread)
    {
        for (int y = 0; y < H; ++y)
            for (int i = 0; i < 4 * W; ++i)
            {
                float &v = pImage->Rows[y][i];
                if (v < Lower)
                    v = Lower;
                else if (v > Upper)
                    v = Upper;
            }
        return;
    }

    bool Clamped = false;
    // Scan order matters: texels to the right and below are tested later with the share they
    // received, while those to the left and above have had their turn.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 4; ++c)
            {
                float *p = FImageTexel(pImage, x, y);
                const float v = p[c];
                float Excess;
                if (v > Upper)
                {
                    p[c] = Upper;
                    // A quarter of the signed overshoot per side: with Upper 255, a value of 263
                    // becomes 255 and its four neighbours gain 2 each.
                    Excess = (v - Upper) / 4;
                }
                else if (v < Lower)
                {
                    p[c] = Lower;
                    Excess = (v - Lower) / 4;
                }
                else
                {
                    continue;
                }
                Clamped = true;
                // At an edge the texel stands in for its missing neighbour and gets that share
                // back.
                const int Left = (x > 0) ? x - 1 : 0;
                const int Right = (x < W - 1) ? x + 1 : W - 1;
                const int Above = (y > 0) ? y - 1 : 0;
                const int Below = (y < H - 1) ? y + 1 : H - 1;
                FImageTexel(pImage, Left, y)[c] += Excess;
                FImageTexel(pImage, Right, y)[c] += Excess;
                FImageTexel(pImage, x, Above)[c] += Excess;
                FImageTexel(pImage, x, Below)[c] += Excess;
            }
    // Catches texels that a share pushed out of range after their own test.
    if (Clamped)
        ClampImage(pImage, Lower, Upper, 0);
}
