// ETC1 encoder driver: builds the packed RGB working image, runs the block search of the
// chosen quality mode on every block (block rows spread over threads when asked) and
// writes the optional alpha block and the two big-endian colour words of each block.
#include "etc_conversion.h"

#include "dxt_conversion.h"
#include "etc_block.h"
#include "YOLFileBytes.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace yoltexlib
{
    namespace
    {

        // Copying the four bytes with memcpy lets the caller's byte buffer be viewed as texels
        // without needing 4-byte alignment. The word comes back in the host's byte order.
        std::uint32_t texelWord(const std::uint32_t *image, std::size_t index)
        {
            std::uint32_t w;
            std::memcpy(&w, reinterpret_cast<const unsigned char *>(image) + 4 * index, 4);
            return w;
        }

        bool isFast(int mode)
        {
            return mode == eETC_FAST || mode == eETC_FAST_PERCEPTUAL;
        }

        // Job description shared by the threads of one run. The pointers are borrowed, so the
        // buffers must outlive runJob. The encoder is const, and each block row writes its own
        // range of output, so rows need no locking.
        struct EncodeJob
        {
            unsigned char *source;
            unsigned char *output;
            unsigned char *working;
            int width, height, mode, alphaKind;

            void encodeBlockRow(int by) const
            {
                const int blocksPerRow = width / 4;
                const std::size_t unitBytes = alphaKind == 0 ? 8 : 16;
                // Each row's start is computed from its index alone, so rows can be encoded in any
                // order. With width 16 and alphaKind 1, a row takes 4 * 16 = 64 bytes and row 2
                // starts at byte 128.
                unsigned char *out = output + static_cast<std::size_t>(by) * blocksPerRow * unitBytes;
                int y = 4 * by;
                for (int x = 0; x + 4 <= width; x += 4, out += unitBytes)
                {
                    unsigned int word1 = 0, word2 = 0;
                    // ETCTextureCompress has already rejected modes outside 0..5, so the default
                    // case is reached only by eETC_SLOW_PERCEPTUAL.
                    switch (mode)
                    {
                        case eETC_FAST: compressBlockDiffFlipFast(working, width, height, x, y, word1, word2); break;
                        case eETC_MEDIUM:
                            compressBlockDiffFlipMedium(working, width, height, x, y, word1, word2);
                            break;
                        case eETC_SLOW: compressBlockDiffFlipSlow(working, width, height, x, y, word1, word2); break;
                        case eETC_FAST_PERCEPTUAL:
                            compressBlockDiffFlipFastPerceptual(working, width, height, x, y, word1, word2);
                            break;
                        case eETC_MEDIUM_PERCEPTUAL:
                            compressBlockDiffFlipMediumPerceptual(working, width, height, x, y, word1, word2);
                            break;
                        default: compressBlockDiffFlipSlowPerceptual(working, width, height, x, y, word1, word2); break;
                    }
                    unsigned char *colour = out;
                    // Alpha has to come from the RGBA source, because the working image keeps only
                    // R, G and B.
                    const std::uint32_t *texels = reinterpret_cast<const std::uint32_t *>(source);
                    if (alphaKind == 1)
                    {
                        // compressExplicitAlpha takes non-const references, which cannot bind to
                        // the members inside this const method, so it gets local copies.
                        int w = width, h = height, sx = x, sy = y;
                        std::uint32_t alpha1, alpha2;
                        compressExplicitAlpha(texels, w, h, sx, sy, alpha1, alpha2);
                        putLE32(out, alpha1);
                        putLE32(out + 4, alpha2);
                        colour += 8;
                    }
                    else if (alphaKind == 2)
                    {
                        std::uint32_t alpha[2];
                        // Byte address of the block's top-left texel, at four bytes per texel: x =
                        // 4, y = 8 in a 16-wide image gives 4 * (8 * 16 + 4) = 528.
                        const std::uint32_t *corner = reinterpret_cast<const std::uint32_t *>(
                            source + 4 * (static_cast<std::size_t>(y) * width + x));
                        storeInterpolatedAlpha(corner, alpha, width);
                        putLE32(out, alpha[0]);
                        putLE32(out + 4, alpha[1]);
                        colour += 8;
                    }
                    // Colour words are stored big-endian, unlike the little-endian alpha words,
                    // and follow the alpha block when there is one.
                    etc::writeBE32(colour, word1);
                    etc::writeBE32(colour + 4, word2);
                }
            }
        };

        // Encodes the block rows on `threads` threads, the calling one included; rows are taken in
        // turn, and every block depends only on its own texels, so the output does not depend on
        // the thread count.
        void runJob(const EncodeJob &job, unsigned int threads)
        {
            const int rows = job.height / 4;
            std::atomic<int> next{0};
            auto work = [&]()
            {
                // The atomic increment hands each row number to exactly one thread. A thread stops
                // at the first number past the last row.
                for (int row = next++; row < rows; row = next++)
                    job.encodeBlockRow(row);
            };
            std::vector<std::thread> helpers;
            // Counting starts at 1 because the calling thread also works. Helpers are capped by
            // the row count: 8 threads for 3 rows start only 2 helpers.
            for (unsigned int i = 1; i < threads && static_cast<int>(i) < rows; ++i)
            {
                // A failed thread start must not escape here, since destroying the vector with
                // helpers still joinable would terminate the program.
                try
                {
                    helpers.emplace_back(work);
                }
                catch (const std::exception &)
                {
                    break; // fewer helpers; the calling thread still encodes every remaining row
                }
            }
            work();
            // The helpers use `next`, `rows` and `job` by reference, so all of them must finish
            // before this function returns.
            for (std::thread &t : helpers)
                t.join();
        }

    } // namespace

    void compressExplicitAlpha(const std::uint32_t *image, int &width, int & /*height*/, int &startx, int &starty,
                               std::uint32_t &alpha1, std::uint32_t &alpha2)
    {
        std::uint32_t words[2] = {0, 0};
        for (int y = 0; y < 4; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                const std::size_t index = static_cast<std::size_t>(starty + y) * width + startx + x;
                // The top four bits of the word are the high half of the fourth byte, alpha, when
                // the host is little-endian. The low half is dropped, so alpha 0x8F becomes 8.
                const std::uint32_t nibble = texelWord(image, index) >> 28;
                // Rows 0-1 fill the first word and rows 2-3 the second, lowest bits first. Texel x
                // = 2, y = 3 goes to words[1] at shift 4 * (4 * 1 + 2) = 24.
                words[y / 2] |= nibble << (4 * (4 * (y % 2) + x));
            }
        }
        alpha1 = words[0];
        alpha2 = words[1];
    }

    int ETCTextureCompress(void *src, void *dst, int width, int height, int mode, int alphaKind, unsigned int threads)
    {
        if (width <= 0 || height <= 0 || mode < eETC_FAST || mode > eETC_SLOW_PERCEPTUAL || alphaKind < 0 ||
            alphaKind > 2)
            return 0;
        const std::size_t texels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        // A 16-texel block takes 8 bytes without alpha and 16 with it, so 64x64 texels give 2048
        // or 4096 bytes.
        const std::size_t bytes = alphaKind == 0 ? texels / 2 : texels;
        // The byte count is returned as an int, so larger results are refused before anything is
        // written.
        if (bytes > static_cast<std::size_t>(INT_MAX))
            return 0;

        // Packed RGB copy, left uninitialised until filled.
        std::unique_ptr<unsigned char[]> working(new (std::nothrow) unsigned char[3 * texels]);
        if (!working)
            return 0;
        const unsigned char *in = static_cast<const unsigned char *>(src);
        for (std::size_t i = 0; i < texels; ++i)
            std::memcpy(&working[3 * i], in + 4 * i, 3);
        readCompressParams();

        const EncodeJob job{static_cast<unsigned char *>(src),
                            static_cast<unsigned char *>(dst),
                            working.get(),
                            width,
                            height,
                            mode,
                            alphaKind};
        // runJob joins its helpers before returning, so the working image, owned here, outlives
        // every use of it.
        runJob(job, threads == 0 ? 1 : threads);
        return static_cast<int>(bytes);
    }

    int ETCTextureCompress(void *src, void *dst, int width, int height, int mode, int alphaKind)
    {
        // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one
        // thread.
        const unsigned int threads = isFast(mode) ? 1 : std::max(1u, std::thread::hardware_concurrency());
        return ETCTextureCompress(src, dst, width, height, mode, alphaKind, threads);
    }

} // namespace yoltexlib
