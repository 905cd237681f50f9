// YOLTC compressor entry points and level driver: input checks, punch-through pre-pass, MIP chain, one
// encoder call per level, single-level decoding and the version query.
#include "YOLTCCompressor.h"

#include <cstdlib>
#include <cstring>

#include "DravelDecompress.h"
#include "DravelEncoder.h"
#include "DravelThreads.h"
#include "simutil_bitmap.h"
#include "simutil_util.h"

// Drives compression and decoding of whole textures, level by level. YOLTexLibYOLTCCompress checks
// the arguments and calls CompressTexture, which keeps one working image, encodes it, shrinks or
// refills it in place for the next level and moves the output pointer on. YOLTexLibYOLTCDecompress
// finds a level by adding up the sizes of those before it, so its sizes must agree with the steps
// the compressor takes. Inner functions return 0 for success, while the exported compress and
// decompress calls return 1.
#define YOLTC_VERSION_TEXT "1.106"

// The do/while wrapper makes the macro a single statement, usable under an unbraced if. Arguments
// are not evaluated when there is no debug output.
#define DebugPrint(...)                                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        if (GlobDebugOutput)                                                                                           \
            fprintf_flush(GlobDebugOutput, __VA_ARGS__);                                                               \
    } while (0)

namespace
{

    // Rounds up: 8 gives 3, 5 also gives 3, and 1 gives 0.
    int Log2(int n)
    {
        int l = 0;
        while ((1 << l) < n)
            ++l;
        return l;
    }

} // namespace

// Half a byte per texel at 4 bpp and a quarter at 2 bpp, after raising each side to its minimum. A
// 4x4 level at 4 bpp therefore still takes 8 * 8 / 2 = 32 bytes.
int YOLTCLevelSize(int w, int h, int Is2bpp)
{
    if (Is2bpp)
        return (w > 16 ? w : 16) * (h > 8 ? h : 8) / 4;
    return (w > 8 ? w : 8) * (h > 8 ? h : 8) / 2;
}

// Works in place in row order, so neighbours above and to the left may already hold filled-in
// colours. Alpha ends at 0 for the texels it changes; others are left alone.
void PTPreprocess(DravelImage *pImage, int Wrap)
{
    const int W = pImage->xDim, H = pImage->yDim;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            unsigned char *p = pImage->Pixels[y][x];
            if (p[3] > 8)
                continue;
            int Sum[3] = {0, 0, 0};
            int Total = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    if (dx == 0 && dy == 0)
                        continue;
                    int nx = x + dx, ny = y + dy;
                    if (Wrap)
                    {
                        // Adding the size first keeps the remainder non-negative for an index of
                        // -1.
                        nx = (nx + W) % W;
                        ny = (ny + H) % H;
                    }
                    else
                    {
                        nx = nx < 0 ? 0 : (nx >= W ? W - 1 : nx);
                        ny = ny < 0 ? 0 : (ny >= H ? H - 1 : ny);
                    }
                    const unsigned char *q = pImage->Pixels[ny][nx];
                    // Nearly opaque neighbours dominate the mean. One of them with red 200 among
                    // seven others with red 0 gives (10 * 200 + 8) / 17 = 118. Total is at least
                    // 8, so the division is always defined.
                    const int Weight = (q[3] > 215) ? 10 : 1;
                    for (int c = 0; c < 3; ++c)
                        Sum[c] += Weight * q[c];
                    Total += Weight;
                }
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>((Sum[c] + Total / 2) / Total);
            p[3] = 0;
        }
}

// Expects dimensions already checked against DRAVEL_MAX_DIM. Returns non-zero if the working image
// cannot be allocated or a level fails to encode, and stops at the first failing level.
int CompressTexture(const unsigned char *pSource, int Width, int Height, void *pDestination, int MipMode, int HasAlpha,
                    int PunchThrough, int Is2bpp, int DebugColours, int IterationsA, int IterationsB)
{
    DravelImage *pImage = static_cast<DravelImage *>(malloc(sizeof(DravelImage)));
    if (!pImage)
        return 1;
    pImage->xDim = Width;
    pImage->yDim = Height;
    for (int y = 0; y < Height; ++y)
        memcpy(pImage->Pixels[y], pSource + 4 * static_cast<size_t>(Width) * y, 4 * static_cast<size_t>(Width));
    // Supplied MIP levels follow the top map directly in the source, tightly packed.
    const unsigned char *pNextSource = pSource + 4 * static_cast<size_t>(Width) * Height;

    DebugPrint("\nCompressing data. Please wait...\n\n");

    int MaxLevels = 0;
    if (MipMode)
    {
        if (util_number_is_power_2(Width) && util_number_is_power_2(Height))
        {
            MaxLevels = Log2(Width > Height ? Width : Height);
        }
        else
        {
            DebugPrint("Warning: Size is not compatible with MIP mapping. Ignoring -m\n");
            MipMode = 0;
        }
    }

    // The encoder's punch-through mode also needs alpha and 4 bpp, whereas the pre-pass below
    // depends on PunchThrough alone.
    const int DoPunchThrough = (HasAlpha && PunchThrough && !Is2bpp) ? 1 : 0;
    if (PunchThrough)
    {
        DebugPrint("Doing \"Punch-Through\" preprocess of top map.....\n");
        PTPreprocess(pImage, 1);
    }

    DebugPrint("Compressing top map (%d * %d).....\n", pImage->xDim, pImage->yDim);
    unsigned char *pLevelDst = static_cast<unsigned char *>(pDestination);
    int Failed = DravelNewMethod(pImage, 1, HasAlpha, Is2bpp, DoPunchThrough, pLevelDst, IterationsA, IterationsB);
    DebugPrint("\n");

    for (int k = 1; k <= MaxLevels && !Failed; ++k)
    {
        int &xDim = pImage->xDim;
        int &yDim = pImage->yDim;
        // Must run before the dimensions change, as it skips the level just written: 64x64 at 4
        // bpp moves on by 256 * 8 = 2048 bytes.
        pLevelDst += Is2bpp ? (xDim * yDim / 32) * 8 : (xDim * yDim / 16) * 8;

        // Levels below the smallest encodable size are tiled up to it.
        if (xDim == (Is2bpp ? 16 : 8))
        {
            // Doubling a side at its minimum cancels the halving below, so the side stays
            // encodable while the picture repeats. Columns are doubled before rows, because the
            // row copy uses the new width.
            for (int y = 0; y < yDim; ++y)
                memcpy(pImage->Pixels[y][xDim], pImage->Pixels[y][0], 4 * static_cast<size_t>(xDim));
            xDim *= 2;
        }
        if (yDim == 8)
        {
            for (int y = 0; y < 8; ++y)
                memcpy(pImage->Pixels[y + 8], pImage->Pixels[y], 4 * static_cast<size_t>(xDim));
            yDim = 16;
        }
        xDim /= 2;
        yDim /= 2;

        for (int y = 0; y < yDim; ++y)
            for (int x = 0; x < xDim; ++x)
            {
                unsigned char *p = pImage->Pixels[y][x];
                if (DebugColours)
                {
                    // Levels cycle through seven colours: level 1 sets just the first channel,
                    // level 3 the first two, level 7 gives white and level 8 starts again.
                    const int c = ((k - 1) % 7) + 1;
                    p[0] = (c & 1) ? 255 : 0;
                    p[1] = (c & 2) ? 255 : 0;
                    p[2] = (c & 4) ? 255 : 0;
                    p[3] = 255;
                }
                else if (MipMode == 1)
                {
                    // Filtering in place works because each target is at or before its four
                    // sources in row order, so no texel is overwritten before it is read. Adding 2
                    // rounds to nearest: 1, 2, 2, 2 gives 9 / 4 = 2.
                    for (int c = 0; c < 4; ++c)
                        p[c] = static_cast<unsigned char>(
                            (pImage->Pixels[2 * y][2 * x][c] + pImage->Pixels[2 * y][2 * x + 1][c] +
                             pImage->Pixels[2 * y + 1][2 * x][c] + pImage->Pixels[2 * y + 1][2 * x + 1][c] + 2) /
                            4);
                }
                else
                {
                    // Reads as many texels as the level has after the minimum size is applied, so
                    // small levels must be supplied at that size.
                    memcpy(p, pNextSource, 4);
                    pNextSource += 4;
                }
            }

        DebugPrint("\nDoing Level %d (%d x %d).....\n", k, xDim, yDim);
        Failed = DravelNewMethod(pImage, 1, HasAlpha, Is2bpp, DoPunchThrough, pLevelDst, IterationsA, IterationsB);
    }

    free(pImage);
    return Failed;
}

extern "C" int YOLTexLibYOLTCCompress(const void *pSource, void *pDestination, int Width, int Height, int Flags,
                                      int HasAlpha, int Mode, int Is2bpp, int IterationsA, int IterationsB)
{
    if (Width > DRAVEL_MAX_DIM || Height > DRAVEL_MAX_DIM)
    {
        DebugPrint("\nERROR: Texture too big. Maximum dimension is %d.\n", DRAVEL_MAX_DIM);
        return 0;
    }
    if (!util_number_is_power_2(Width) || !util_number_is_power_2(Height))
    {
        DebugPrint("\nERROR: Texture dimensions are not power of two.\n");
        return 0;
    }
    // All four bits of the mask must be set; a mode of 0x70 still rejects non-square images.
    if (Width != Height && (Mode & YOLTC_MODE_NON_SQUARE) != YOLTC_MODE_NON_SQUARE)
    {
        DebugPrint("\nERROR: Only square textures supported.\n");
        return 0;
    }
    if (!pSource || !pDestination)
        return 0;
    const int Failed = CompressTexture(static_cast<const unsigned char *>(pSource), Width, Height, pDestination,
                                       Flags & YOLTC_FLAG_MIP_MASK, HasAlpha, (HasAlpha && !Is2bpp) ? 1 : 0, Is2bpp,
                                       Flags & YOLTC_FLAG_DEBUG_COLOURS, IterationsA, IterationsB);
    return Failed ? 0 : 1;
}

extern "C" int YOLTexLibYOLTCDecompress(void *pDestination, const void *pSource, int Width, int Height, int Level,
                                        int /*Reserved*/, int Is2bpp)
{
    if (!pDestination || !pSource || Width > DRAVEL_MAX_DIM || Height > DRAVEL_MAX_DIM ||
        !util_number_is_power_2(Width) || !util_number_is_power_2(Height))
        return 0;
    BITMAP_STRUCT *pBitmap = new_bitmap(Width, Height, 1, nullptr);
    if (!pBitmap)
        return 0;

    size_t Offset = 0;
    int w = Width, h = Height;
    // Levels 0 and 1 skip the loop and leave the offset at 0. For 64x64 at 4 bpp, level 3 starts
    // at 2048 + 512 = 2560 and measures 16x16.
    for (int l = 2; l <= Level; ++l)
    {
        if (Is2bpp == 0 || Is2bpp == 1)
            Offset += static_cast<size_t>(YOLTCLevelSize(w, h, Is2bpp));
        if (w > 1)
            w /= 2;
        if (h > 1)
            h /= 2;
    }

    pBitmap->Width = w;
    pBitmap->Height = h;
    Decompress(static_cast<const unsigned char *>(pSource) + Offset, Is2bpp, w, h, pBitmap);

    unsigned char *pOut = static_cast<unsigned char *>(pDestination);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The bitmap is stored by column in BGRA order and the output by row in RGBA, hence
            // the swapped indices and channels.
            const unsigned char *p = pBitmap->Columns[x] + 4 * y;
            unsigned char *q = pOut + 4 * (static_cast<size_t>(y) * w + x);
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = p[3];
        }
    // delete_bitmap passes these dimensions on when freeing the columns, so they must be the
    // allocated ones again, not the level's.
    pBitmap->Width = Width;
    pBitmap->Height = Height;
    delete_bitmap(pBitmap);
    return 1;
}

extern "C" void YOLTexLibYOLTCSetThreads(int Threads)
{
    DravelSetThreadCount(Threads);
}

// Writes through all four pointers, so each must be valid. Parts absent from the text stay 0.
void yoltc_get_version(int *pMajor, int *pMinor, int *pThird, int *pFourth)
{
    static char VersionText[512];
    int *Outputs[4] = {pMajor, pMinor, pThird, pFourth};
    for (int *p : Outputs)
        *p = 0;
    // strtok_r writes into its input, so the literal is copied afresh on each call.
    strncpy(VersionText, YOLTC_VERSION_TEXT, sizeof(VersionText) - 1);
    char *pSave = nullptr;
    char *pToken = strtok_r(VersionText, ".", &pSave);
    for (int i = 0; i < 4 && pToken; ++i)
    {
        *Outputs[i] = static_cast<int>(strtol(pToken, nullptr, 10));
        pToken = strtok_r(nullptr, ".", &pSave);
    }
}
