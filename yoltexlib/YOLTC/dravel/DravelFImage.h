// The compressor's 8-bit working image, its float image record and the block-scale transforms.
#pragma once

#include "DravelBlock.h"

// One level of 8-bit R, G, B, A texels; rows always DRAVEL_MAX_DIM texels apart.
struct DravelImage
{
    int xDim;
    int yDim;
    unsigned char Pixels[DRAVEL_MAX_DIM][DRAVEL_MAX_DIM][4];
};

// Float R, G, B, A image; header, row pointers and texels are one allocation (free with FreeFImage).
struct FImage
{
    int xDim;
    int yDim;
    int MaxXDim;
    int MaxYDim;
    float *Rows[DRAVEL_MAX_DIM]; // row y: MaxXDim texels of 4 floats
};

inline float *FImageTexel(FImage *pImage, int x, int y)
{
    return pImage->Rows[y] + 4 * x;
}
inline const float *FImageTexel(const FImage *pImage, int x, int y)
{
    return pImage->Rows[y] + 4 * x;
}

// Null when the memory cannot be had.
FImage *NewFImage(int MaxXDimNeeded, int MaxYDimNeeded);
void FreeFImage(FImage *pImage);
void CopyFImageStruct(FImage *pDst, const FImage *pSrc);
void ToFloatForm(const DravelImage *pImage, int HasAlpha, FImage *pDst);
void ComputeImageDiff2(FImage *pDst, const FImage *pA, const FImage *pB);
void ClampImage(FImage *pImage, float Lower, float Upper, int Spread);

enum
{
    DRAVEL_FILTER_WAVELET = 4,
    DRAVEL_FILTER_SMOOTH = 5,
    DRAVEL_ANCHOR_CENTRE = 0x11
};

// Separable down (Forward != 0) or up transform by ScaleX horizontally and ScaleY vertically, in place.
int ApplyImageScaleTransform(FImage *pImage, int ScaleY, int ScaleX, int Filter, int Anchor, int Forward, int Wrap);

// The column half of a forward or inverse ApplyImageScaleTransform (by ScaleY) on every column of the image.
void ApplyColumnScaleTransform(FImage *pImage, int ScaleY, int Filter, int Forward);

// One line of Length texels (4 floats each), in place.
void SingleDimImageScaleTransform(float *pLine, int Length, int ScaleFactor, int Filter, int Anchor, int Forward,
                                  int Wrap);
