// Per-level YOLTC encoder: shared records (block statistics, modulation image, punch-through mask) and steps.
#pragma once

#include <cstddef>

#include "DravelFImage.h"

enum
{
    DRAVEL_MAX_BLOCKS = 512
};

struct BlkStatsEntry
{
    float Axis[4];
    float LowerBound[4];
    float UpperBound[4];
    float ColourA[4];
    float ColourB[4];
    unsigned char CodesA[4];
    unsigned char CodesB[4];
    unsigned char WidenedA[4];
    unsigned char WidenedB[4];
    int Mode;
};

typedef BlkStatsEntry (*BlkStatsTable)[DRAVEL_MAX_BLOCKS];

// Process-wide block statistics, indexed [block row][block column].
extern BlkStatsEntry BlkStats[DRAVEL_MAX_BLOCKS][DRAVEL_MAX_BLOCKS];

// Thresholds of the 2-bit modulation codes, set on first use.
extern float Separators[2];
extern int SeparatorsDefined;
void DefineSeparators();

// One modulation value per texel (0 = colour A, 1 = colour B), sized to the level.
struct ModVals
{
    int xDim;
    int yDim;
    float *Vals;
    float &at(int x, int y) { return Vals[static_cast<std::size_t>(y) * xDim + x]; }
    float at(int x, int y) const { return Vals[static_cast<std::size_t>(y) * xDim + x]; }
};

// 1 where a texel is encoded transparent (punch-through), sized to the level.
struct PunchThroughMask
{
    int xDim;
    unsigned char *Flags;
    unsigned char &at(int x, int y) { return Flags[static_cast<std::size_t>(y) * xDim + x]; }
    unsigned char at(int x, int y) const { return Flags[static_cast<std::size_t>(y) * xDim + x]; }
};

// Encodes the working image's level into XB x YB blocks at pDst (may be null); 0 on success, 1 on failure.
int DravelNewMethod(const DravelImage *pImage, int Wrap, int HasAlpha, int Do2bitMode, int DoPunchThrough, void *pDst,
                    int IterationsA, int IterationsB);

void ComputeModulation(const FImage *pOrig, const FImage *pA, const FImage *pB, float Lower, float Upper,
                       int DoPunchThrough, PunchThroughMask *pMask, ModVals *pMod);

void GenerateLFABSignal(int XDim, int YDim, int BlockWidth, BlkStatsTable Stats, float QuantisationBlendFactor,
                        FImage *pA, FImage *pB, int Wrap);

// Principal eigenvector of a symmetric 4x4 matrix (row-major) by power iteration; returns the eigenvalue,
// 0 (with v zero) when there is no principal direction.
float FindPrincipalEigenvect(const float M[16], float v[4]);

// Per-block axes of the detail image D into BlkStats and the per-texel axis image pAxis; pP3 is scratch
// storage of the level's size. 1 when its own images cannot be allocated.
int GetAxisImageFromDeltaSignal(const FImage *pD, FImage *pP3, FImage *pAxis, int bw);

// Writes the level's XB x YB blocks to pDst in twiddled order.
void ProducePackedCompressedData(void *pDst, int XB, int YB, BlkStatsTable Stats, const ModVals &Mod,
                                 const PunchThroughMask &Mask, int Do2bitMode);

// Down (Forward != 0) or up by one sample per block of bw x 4 texels, anchored at block centres, wrapping.
inline void BlockScaleTransform(FImage *pImage, int bw, int Filter, int Forward)
{
    ApplyImageScaleTransform(pImage, 4, bw, Filter, DRAVEL_ANCHOR_CENTRE, Forward, 1);
}

// Modulation quantisation and the A/B least-squares fit.
void QuantiseModulation(ModVals *pMod, const FImage *pA, const FImage *pB, BlkStatsTable Stats, int Do2bitMode,
                        int DoPunchThrough, const PunchThroughMask *pMask);

// 0 on success, 1 when its temporary images cannot be allocated.
int AdjustABsUsingModulation(const FImage *pOrig, const ModVals *pMod, int Passes, FImage *pA, FImage *pB,
                             int DoPunchThrough, const PunchThroughMask *pMask, int Expand, int Bound,
                             BlkStatsTable Stats, int Filter, int XBlockSize, int Wrap);
