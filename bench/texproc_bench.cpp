// Milliseconds per megapixel of the texture operations on a 2048 x 2048 working texture: resizing
// with each filter, MIP-chain generation, and the pipeline's encode to an uncompressed type.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "YOLTexture.h"
#include "YOLTextureUtilities.h"

using namespace yoltexlib;

namespace
{

    // The run names and the chain length of 11 in main are written out for this side and have to
    // change with it: 2048 halved 11 times is 1.
    const unsigned int kSide = 2048;
    // Odd, so that index kRuns / 2 = 2 of the five sorted times is the true median.
    const int kRuns = 5;

    CYOLTexture makeSource(PixelType type)
    {
        CYOLTextureHeader header(kSide, kSide, 0, 1, false, false, false, false, false, false, false, type, 0.0f);
        CYOLTextureData data(header.getTotalTextureSize());
        std::uint8_t *p = data.getData();
        // The unsigned product wraps at 32 bits and its top byte is kept, which gives the same
        // scattered bytes in every run: i = 1 gives 158, i = 2 gives 60.
        for (unsigned int i = 0; i < data.getDataSize(); ++i)
            p[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
        // Scattered bytes read as floats would include NaNs and huge values, so they are replaced
        // by steps of 1/250 from 0 to 1: i = 125 gives 0.5, i = 251 starts again at 0.
        if (type == ePT_A32B32G32R32F)
        {
            float *f = reinterpret_cast<float *>(p);
            for (unsigned int i = 0; i < data.getDataSize() / 4; ++i)
                f[i] = float(i % 251) / 250.0f;
        }
        return CYOLTexture(header, data);
    }

    // Median over kRuns of one run on a fresh copy of the source.
    void report(const char *name, const CYOLTexture &source, const std::function<void(CYOLTexture &)> &run)
    {
        std::vector<double> ms;
        for (int i = 0; i < kRuns; ++i)
        {
            // Copied before the clock starts, so the copy isn't timed. The operations work on t's
            // own header and data, so a reused t would start from the previous run's result.
            CYOLTexture t = source;
            const auto start = std::chrono::steady_clock::now();
            run(t);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        // The source's top level, about 4.19 megapixels, is the divisor for every operation,
        // whatever size it writes: a median of 42 ms prints as about 10 ms/MP.
        const double megapixels = double(kSide) * kSide / 1e6;
        std::printf("%-44s %8.2f ms/MP (median %.1f ms)\n", name, ms[kRuns / 2] / megapixels, ms[kRuns / 2]);
    }

} // namespace

int main()
{
    YOLTextureUtilities &lib = *YOLTextureUtilities::getPointer();
    const char *filters[3] = {"nearest", "bilinear", "bicubic"};
    for (PixelType type : {ePT_DX10_R8G8B8A8_UNORM, ePT_A32B32G32R32F})
    {
        const CYOLTexture source = makeSource(type);
        const char *prec = type == ePT_A32B32G32R32F ? "float" : "8-bit";
        for (int mode = 0; mode < 3; ++mode)
        {
            char name[64];
            std::snprintf(name, sizeof(name), "resize 2048->1536 %s, %s", filters[mode], prec);
            // The mode goes to Resize as it is, so the order of the names in filters has to follow
            // Resize's numbering.
            report(name, source, [&](CYOLTexture &t) { lib.Resize(t.getHeader(), t.getData(), 1536, 1536, mode); });
        }
        char name[64];
        std::snprintf(name, sizeof(name), "MIP chain (11 levels), %s", prec);
        report(name, source, [&](CYOLTexture &t) { lib.RegenerateMIPMaps(t.getHeader(), t.getData(), 11, 0); });
    }
    CYOLTexture withMips = makeSource(ePT_DX10_R8G8B8A8_UNORM);
    lib.RegenerateMIPMaps(withMips.getHeader(), withMips.getData(), 11, 0);
    report("encode 8-bit, 11 MIPs, flipped, to OGL RGBA 8888", withMips,
           [&](CYOLTexture &t)
           {
               // The output texture is built inside the timed function, so its cost counts as part
               // of the encode.
               CYOLTexture out;
               out.getHeader() = CYOLTextureHeader(kSide, kSide, 11, 1, false, false, false, false, false, false, true,
                                                   ePT_OGL_RGBA_8888, 0.0f);
               lib.CompressYOL(t.getHeader(), t.getData(), out.getHeader(), out.getData(), 0);
           });
    report("encode 8-bit to OGL RGB 565", makeSource(ePT_DX10_R8G8B8A8_UNORM),
           [&](CYOLTexture &t)
           {
               CYOLTexture out;
               out.getHeader() = CYOLTextureHeader(kSide, kSide, 0, 1, false, false, false, false, false, false, false,
                                                   ePT_OGL_RGB_565, 0.0f);
               lib.CompressYOL(t.getHeader(), t.getData(), out.getHeader(), out.getData(), 0);
           });
    return 0;
}
