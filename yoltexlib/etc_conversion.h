// ETC1 codec: block layout tables, decoders, encoder block primitives, the
// fast, medium and slow block searches, and the encoder driver.
#pragma once

#include <array>
#include <cstdint>

namespace yoltexlib
{

    // Quality modes of the encoder.
    enum E_ETC_ENCODING_MODE
    {
        eETC_FAST = 0,
        eETC_MEDIUM = 1,
        eETC_SLOW = 2,
        eETC_FAST_PERCEPTUAL = 3,
        eETC_MEDIUM_PERCEPTUAL = 4,
        eETC_SLOW_PERCEPTUAL = 5
    };

    // Display names of the modes, in value order.
    extern const char *const kstrETCEncodingMode[6];

    // Diff and flip bits of bytes 0-3 of a colour block read as a little-endian word.
    constexpr std::uint32_t ETC_DIFF = 0x02000000;
    constexpr std::uint32_t ETC_FLIP = 0x01000000;

    // Modifier tables. mod[t][p] is table t's modifier for pixel index p: {a, b, -a, -b}.
    extern const int mod[8][4];
    // Rows 2t and 2t+1 hold table t in ascending order {-b, -a, a, b}. Constant data, so
    // encoders may run on several threads.
    extern const int compressParams[16][4];
    extern const int scramble[4];                            // column of a compressParams row -> pixel index
    extern const int unscramble[4];                          // pixel index -> column of a compressParams row
    extern const std::array<unsigned char, 256> reverseByte; // entry n: n with its bits reversed

    // Kept for callers that fill the table before encoding; the table is constant.
    void readCompressParams();

    // Perceptual weights of the squared channel differences.
    constexpr double wR2 = 0.299;
    constexpr double wG2 = 0.587;
    constexpr double wB2 = 0.114;

    // Decoders ---------------------------------------------------------------

    // Decodes width x height texels (multiples of 4) into RGBA8 rows. alphaKind 0: colour
    // blocks only; 1: explicit alpha block before each; 2: interpolated alpha block before each.
    // Returns the bytes read (width*height/2 for kind 0, width*height for kinds 1 and 2), or 0
    // with nothing written for an unknown kind or a size that does not fit an int.
    int ETCTextureDecompress(void const *src, int const &width, int const &height, void *dst, int const &alphaKind);

    // Decodes one block given as its two big-endian words into a packed RGB image at (startx, starty).
    void decompressBlockDiffFlip(unsigned int word1, unsigned int word2, unsigned char *image, int width, int height,
                                 int startx, int starty);

    // Block primitives (packed RGB working image) ------------------------------

    void computeAverageColor2x4noQuantFloat(unsigned char *image, int width, int height, int startx, int starty,
                                            float *avg);
    void computeAverageColor4x2noQuantFloat(unsigned char *image, int width, int height, int startx, int starty,
                                            float *avg);

    // Fit of one half block to table row `row` (2t): returns the summed error, fills the bit planes.
    int compressBlockWithTable2x4(unsigned char *image, int width, int height, int startx, int starty,
                                  unsigned char *base, int row, unsigned int *msb, unsigned int *lsb);
    int compressBlockWithTable4x2(unsigned char *image, int width, int height, int startx, int starty,
                                  unsigned char *base, int row, unsigned int *msb, unsigned int *lsb);
    float compressBlockWithTable2x4percep(unsigned char *image, int width, int height, int startx, int starty,
                                          unsigned char *base, int row, unsigned int *msb, unsigned int *lsb);
    float compressBlockWithTable4x2percep(unsigned char *image, int width, int height, int startx, int starty,
                                          unsigned char *base, int row, unsigned int *msb, unsigned int *lsb);

    // Best of the eight tables for one half block: returns the error, fills codeword and planes.
    int tryalltables_3bittable2x4(unsigned char *image, int width, int height, int startx, int starty,
                                  unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb);
    int tryalltables_3bittable4x2(unsigned char *image, int width, int height, int startx, int starty,
                                  unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb);
    int tryalltables_3bittable2x4percep(unsigned char *image, int width, int height, int startx, int starty,
                                        unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb);
    int tryalltables_3bittable4x2percep(unsigned char *image, int width, int height, int startx, int starty,
                                        unsigned char *base, unsigned int &table, unsigned int &msb, unsigned int &lsb);

    // Base-colour quantisers: average colour -> 4-bit (444) or 5-bit (555) levels.
    void quantize444ColorCombined(const float *avg, int *levels);
    void quantize444ColorCombinedPerceptual(const float *avg, int *levels);
    void quantize555ColorCombined(const float *avg, int *levels);
    void quantize555ColorCombinedPerceptual(const float *avg, int *levels);

    // Error of the 4x4 block at (startx, starty) of `decoded` against `image`.
    double calcBlockErrorRGB(unsigned char *image, unsigned char *decoded, int width, int height, int startx,
                             int starty);
    double calcBlockPerceptualErrorRGB(unsigned char *image, unsigned char *decoded, int width, int height, int startx,
                                       int starty);

    // Block searches: encode the block at (x0, y0) into its two words (host order) ----

    void compressBlockDiffFlipAverage(unsigned char *image, int width, int height, int x0, int y0, unsigned int &word1,
                                      unsigned int &word2);
    void compressBlockDiffFlipCombined(unsigned char *image, int width, int height, int x0, int y0, unsigned int &word1,
                                       unsigned int &word2);
    void compressBlockDiffFlipAveragePerceptual(unsigned char *image, int width, int height, int x0, int y0,
                                                unsigned int &word1, unsigned int &word2);
    void compressBlockDiffFlipCombinedPerceptual(unsigned char *image, int width, int height, int x0, int y0,
                                                 unsigned int &word1, unsigned int &word2);
    void compressBlockDiffFlipFast(unsigned char *image, int width, int height, int x0, int y0, unsigned int &word1,
                                   unsigned int &word2);
    void compressBlockDiffFlipFastPerceptual(unsigned char *image, int width, int height, int x0, int y0,
                                             unsigned int &word1, unsigned int &word2);

    void compressBlockDiffFlipMedium(unsigned char *image, int width, int height, int x0, int y0, unsigned int &word1,
                                     unsigned int &word2);
    void compressBlockDiffFlipMediumPerceptual(unsigned char *image, int width, int height, int x0, int y0,
                                               unsigned int &word1, unsigned int &word2);
    void compressBlockDiffFlipSlow(unsigned char *image, int width, int height, int x0, int y0, unsigned int &word1,
                                   unsigned int &word2);
    void compressBlockDiffFlipSlowPerceptual(unsigned char *image, int width, int height, int x0, int y0,
                                             unsigned int &word1, unsigned int &word2);

    // Encoder driver ------------------------------------------------------------

    // Explicit alpha block of the block at (startx, starty) of an RGBA8 image seen as 32-bit texels.
    void compressExplicitAlpha(const std::uint32_t *image, int &width, int &height, int &startx, int &starty,
                               std::uint32_t &alpha1, std::uint32_t &alpha2);

    // Encodes an RGBA8 image (sides multiples of 4) at `mode` 0..5. Returns the bytes written:
    // width*height/2 for alphaKind 0, width*height for kinds 1 and 2; 0 with nothing written
    // for an unknown mode or alpha kind, an empty image, or a failed allocation.
    // The medium and slow modes spread block rows over the hardware's threads; the result
    // is the same as on one thread.
    int ETCTextureCompress(void *src, void *dst, int width, int height, int mode, int alphaKind);

    // As above with an explicit thread count (1: on the calling thread only).
    int ETCTextureCompress(void *src, void *dst, int width, int height, int mode, int alphaKind, unsigned int threads);

} // namespace yoltexlib
