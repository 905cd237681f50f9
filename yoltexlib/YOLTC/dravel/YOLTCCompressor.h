/* Plain-C entry points of the YOLTC compressor core. */
#pragma once

#ifdef __cplusplus
extern "C"
{
#endif

/* Flags of YOLTexLibYOLTCCompress. */
#define YOLTC_FLAG_MIP_MASK 3      /* 0 none, 1 box-filtered chain, 2 or 3 chain read from the source */
#define YOLTC_FLAG_DEBUG_COLOURS 4 /* generated levels get flat debug colours */
#define YOLTC_MODE_NON_SQUARE 0xF0 /* (mode & 0xF0) == 0xF0 accepts non-square images */

    /* Encodes 8-bit RGBA texels into YOLTC blocks (with an optional MIP chain). 1 on success, 0 on failure. */
    int YOLTexLibYOLTCCompress(const void *pSource, void *pDestination, int Width, int Height, int Flags, int HasAlpha,
                               int Mode, int Is2bpp, int IterationsA, int IterationsB);

    /* Decodes one level (0 and 1: the top level; L >= 2: the L-th level) into 8-bit RGBA texels of that level.
   1 on success, 0 when the sizes are not powers of two up to 2048 or the decoder bitmap cannot be made. */
    int YOLTexLibYOLTCDecompress(void *pDestination, const void *pSource, int Width, int Height, int Level,
                                 int Reserved, int Is2bpp);

    /* Threads of the compressor: 0 (the default) as many as the machine runs at once, 1 the calling thread only.
   The blocks are the same whatever the count. Process-wide, like the compressor's other tables. */
    void YOLTexLibYOLTCSetThreads(int Threads);

    /* Compressor version 1.106 as 1, 106, 0, 0. */
    void yoltc_get_version(int *pMajor, int *pMinor, int *pThird, int *pFourth);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
/* Level driver behind YOLTexLibYOLTCCompress; 0 on success, non-zero on failure. */
int CompressTexture(const unsigned char *pSource, int Width, int Height, void *pDestination, int MipMode, int HasAlpha,
                    int PunchThrough, int Is2bpp, int DebugColours, int IterationsA, int IterationsB);
struct DravelImage;
/* Punch-through pre-pass: transparent texels (alpha <= 8) take the weighted colour of their neighbours. */
void PTPreprocess(DravelImage *pImage, int Wrap);
/* Bytes of one encoded level of w x h texels, at least one 8x8 (4 bpp) or 16x8 (2 bpp) level. */
int YOLTCLevelSize(int w, int h, int Is2bpp);
#endif
