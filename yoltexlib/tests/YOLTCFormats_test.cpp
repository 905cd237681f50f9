// YOLTC pixel formats: registry entries, encoder-parameter routing, failures and the library round trip.
#include <gtest/gtest.h>

#include <string>

#include "PFParams.h"
#include "PixelFormat.h"
#include "ThrownMessage.h"
#include "YOLException.h"
#include "YOLTC/YOLTCAltCoder.h"
#include "YOLTC/YOLTCAltDecoder.h"
#include "YOLTCCompressor.h"
#include "YOLTCFormats.h"
#include "YOLTCTestImages.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

using namespace yoltexlib;
using testutil::thrownMessage;
using yoltctest::Rgba;

namespace
{

    // The utilities are a single shared object, so parameters, mode and log set in one test would
    // still be there in the next one without the fixture's cleanup.
    YOLTextureUtilities &Utils()
    {
        return *YOLTextureUtilities::getPointer();
    }

    PixelFormat &Format(PixelType e)
    {
        return Utils().getPixelFormat(e);
    }

    // Clears the operation context the formats read, whatever a test leaves behind.
    class YOLTCFormats : public testing::Test
    {
    protected:
        // The tests hand over addresses of local parameter objects. Resetting the pointer here
        // keeps later tests from reading one that has gone out of scope.
        void TearDown() override
        {
            Utils().setPFParams(nullptr);
            Utils().setMode(0);
            Utils().getConsoleLog().setEnabled(false);
            Utils().clearLog();
        }
    };

    // Reference output straight from the compressor, for comparison with what a format's encode
    // produces. A 16 x 16 image takes 128 bytes at 4 bpp and 64 at 2 bpp. The one Iterations value
    // is used for both iteration arguments.
    Rgba MainEncode(const Rgba &Src, int W, int H, int Is2bpp, int Iterations)
    {
        Rgba Out(Is2bpp ? W * H / 4 : W * H / 2);
        EXPECT_EQ(1, YOLTexLibYOLTCCompress(Src.data(), Out.data(), W, H, 0, 0, 0xF1, Is2bpp, Iterations, Iterations));
        return Out;
    }

    // An empty log yields an empty string, so a line that was not written shows up as a failed
    // comparison instead of a call to back() on an empty vector.
    std::string LastLogLine()
    {
        std::vector<CYOLTString> &Log = Utils().getLog();
        return Log.empty() ? std::string() : std::string(Log.back().c_str());
    }

} // namespace

// The OGL variants share their display names with the plain ones, so only the id and the API list
// tell them apart.
TEST_F(YOLTCFormats, registry_holds_the_four_formats)
{
    struct Case
    {
        PixelType Type;
        const char *Name;
        const char *Id;
        unsigned Bpp, MinW, MinH;
        E_API FirstApi;
        size_t Apis;
    } Cases[] = {
        {ePT_YOLTC2, "YOLTC 2BPP", "YOLTC 2", 2, 16, 8, eAPI_D3DM, 5},
        {ePT_YOLTC4, "YOLTC 4BPP", "YOLTC 4", 4, 8, 8, eAPI_D3DM, 5},
        {ePT_OGL_YOLTC2, "YOLTC 2BPP", "OGL YOLTC 2BPP", 2, 16, 8, eAPI_OGL, 3},
        {ePT_OGL_YOLTC4, "YOLTC 4BPP", "OGL YOLTC 4", 4, 8, 8, eAPI_OGL, 3},
    };
    for (const Case &c : Cases)
    {
        PixelFormat &f = Format(c.Type);
        EXPECT_EQ(c.Type, f.getPixelType());
        EXPECT_STREQ(c.Name, f.getName().c_str());
        EXPECT_STREQ(c.Id, f.getId().c_str());
        EXPECT_EQ(c.Bpp, f.getBitsPerPixel());
        EXPECT_EQ(c.MinW, f.getMinBlockWidth());
        EXPECT_EQ(c.MinH, f.getMinBlockHeight());
        EXPECT_EQ(ePREC_INT8, f.getPrecMode());
        EXPECT_TRUE(f.hasAlpha());
        EXPECT_TRUE(f.isAlwaysTwiddled());
        EXPECT_FALSE(f.isNeverTwiddled());
        // Fatal on purpose, because the next line indexes the list and needs at least one entry.
        ASSERT_EQ(c.Apis, f.getAPIs().size());
        EXPECT_EQ(c.FirstApi, f.getAPIs()[0]);
        EXPECT_TRUE(f.dimensionsAreLegal(256, 64));
        // 96 is a multiple of both minimum block sizes but not a power of two, so this shows that
        // divisibility by the block is not enough.
        EXPECT_FALSE(f.dimensionsAreLegal(96, 96));
        EXPECT_FALSE(f.dimensionsAreLegal(0, 64));
    }
    EXPECT_NE(std::string::npos,
              std::string(Format(ePT_OGL_YOLTC4).getDescription().c_str()).find("orientated for OpenGL APIs"));
}

// Parameters take effect only when their pixel type equals that of the encoding format. In the
// other cases the format falls back to the main compressor with 8 iterations. In the case names,
// 13 is ePT_YOLTC4 and 25 is ePT_OGL_YOLTC4.
TEST_F(YOLTCFormats, encode_routes_by_the_parameters_of_its_own_type)
{
    const Rgba Src = yoltctest::MakeImage(16, 16, yoltctest::Waves);
    Rgba Alt2(128);
    // The expected bytes for the ALT2 mode come from calling that coder directly. The cast only
    // satisfies its non-const source parameter.
    yoltexlib::yoltcCompressQX2(const_cast<unsigned char *>(Src.data()), Alt2.data(), 16, 16, true, true, false);

    struct Case
    {
        const char *Name;
        PixelType Encoded;
        YOLTCPFParams *Params;
        Rgba Expected;
    };
    YOLTCPFParams Normal0(ePT_YOLTC4, eYOLTC_NORMAL, 0), Alt2For13(ePT_YOLTC4, eYOLTC_ALT2, 8);
    Case Cases[] = {
        {"no parameters: main with 8", ePT_YOLTC4, nullptr, MainEncode(Src, 16, 16, 0, 8)},
        {"parameters for 13 on 25 ignored", ePT_OGL_YOLTC4, &Alt2For13, MainEncode(Src, 16, 16, 0, 8)},
        {"13 normal 0", ePT_YOLTC4, &Normal0, MainEncode(Src, 16, 16, 0, 0)},
        {"13 alt2", ePT_YOLTC4, &Alt2For13, Alt2},
        {"2 bpp", ePT_YOLTC2, nullptr, MainEncode(Src, 16, 16, 1, 8)},
    };
    for (Case &c : Cases)
    {
        SCOPED_TRACE(c.Name);
        Utils().setPFParams(c.Params);
        // The buffer has exactly the expected size and starts as 0xEE, so blocks that encode
        // leaves unwritten make the comparison fail. The return value is checked separately as the
        // number of bytes produced.
        Rgba Dst(c.Expected.size(), 0xEE);
        EXPECT_EQ(c.Expected.size(),
                  Format(c.Encoded).encode(const_cast<unsigned char *>(Src.data()), Dst.data(), 16, 16));
        EXPECT_EQ(c.Expected, Dst);
    }
    Utils().setPFParams(nullptr);
    Rgba Small = yoltctest::MakeImage(16, 8, yoltctest::Waves), Dst(32);
    // Both calls use the smallest legal size of their rate, and both come to 32 bytes: 16 * 8 / 4
    // and 8 * 8 / 2. The 4 bpp call reads only the first half of Small.
    EXPECT_EQ(32u, Format(ePT_OGL_YOLTC2).encode(Small.data(), Dst.data(), 16, 8));
    EXPECT_EQ(32u, Format(ePT_OGL_YOLTC4).encode(Small.data(), Dst.data(), 8, 8));
}

// The three rows fail for different reasons: a mode that has no 2 bpp version, a mode number that
// is not handled, and dimensions that are refused. The last one runs without parameters, yet
// reports the same text as the unknown mode.
TEST_F(YOLTCFormats, encode_failures_throw_their_messages)
{
    // Sized for the largest case, 4096 x 4 texels with four bytes each.
    Rgba Src(4 * 4096 * 4, 100), Dst(4096 * 4, 0xEE);
    YOLTCPFParams Alt12(ePT_YOLTC2, eYOLTC_ALT, 8), Method3(ePT_YOLTC4, E_YOLTC_ENCODING_MODE(3), 8);
    struct Case
    {
        PixelType Type;
        YOLTCPFParams *Params;
        unsigned W, H;
        const char *Message;
    } Cases[] = {
        {ePT_YOLTC2, &Alt12, 16, 8, "No 2BPP in YOLTC Alt at this time!!!"},
        {ePT_YOLTC4, &Method3, 8, 8, "YOLTC compressor invoked with unknown mode"},
        {ePT_YOLTC4, nullptr, 4096, 4, "YOLTC compressor invoked with unknown mode"},
    };
    for (const Case &c : Cases)
    {
        Utils().setPFParams(c.Params);
        EXPECT_EQ(thrownMessage([&] { Format(c.Type).encode(Src.data(), Dst.data(), c.W, c.H); }), c.Message);
        // A failing encode must not write to the destination. Dst is shared by the cases and not
        // refilled, so one stray write would also fail the rows after it.
        EXPECT_EQ(Rgba(Dst.size(), 0xEE), Dst) << c.Message;
    }
}

TEST_F(YOLTCFormats, parameters_write_their_log_lines)
{
    Utils().getConsoleLog().setEnabled(true);
    YOLTCPFParams(ePT_YOLTC4, eYOLTC_NORMAL, 0).log();
    EXPECT_EQ("Method:YOLTC_NORMAL Iterations:0", LastLogLine());
    YOLTCPFParams(ePT_YOLTC4, eYOLTC_ALT, 3).log();
    EXPECT_EQ("Method:YOLTC_ALT Iterations:3", LastLogLine());
    YOLTCPFParams(ePT_YOLTC4, eYOLTC_ALT2, 8).log();
    // ALT2 has no name of its own in the log and appears as UNSET, while its iteration count is
    // still written.
    EXPECT_EQ("Method:UNSET Iterations:8", LastLogLine());
    Utils().setMode(1);
    // The base class logs the mode held by the utilities, not a value of its own, which is why
    // setMode has to come first.
    PFParams().log();
    EXPECT_EQ("Mode:1", LastLogLine());
}

// Whichever decoder a format picks, the output must match the main decompressor byte for byte, for
// both types of each rate and in both modes.
TEST_F(YOLTCFormats, decode_uses_the_alternative_decoder_only_for_four_bpp_in_mode_one)
{
    const Rgba Src = yoltctest::MakeImage(32, 16, yoltctest::Waves);
    for (int Is2bpp = 0; Is2bpp <= 1; ++Is2bpp)
    {
        Rgba Blocks = MainEncode(Src, 32, 16, Is2bpp, 1);
        Rgba Reference(4 * 32 * 16);
        ASSERT_EQ(1, YOLTexLibYOLTCDecompress(Reference.data(), Blocks.data(), 32, 16, 0, 1, Is2bpp));
        for (int Mode : {0, 1})
        {
            Utils().setMode(Mode);
            for (PixelType Type : Is2bpp ? std::vector<PixelType>{ePT_YOLTC2, ePT_OGL_YOLTC2}
                                         : std::vector<PixelType>{ePT_YOLTC4, ePT_OGL_YOLTC4})
            {
                Rgba Out(4 * 32 * 16, 0x5A);
                // decode returns the number of compressed bytes it consumed, not the bytes it
                // wrote: 256 for this image at 4 bpp, against 2048 bytes of output.
                EXPECT_EQ(Blocks.size(), Format(Type).decode(Blocks.data(), Out.data(), 32, 16));
                EXPECT_EQ(Reference, Out) << "type " << Type << " mode " << Mode;
            }
        }
    }
}

TEST_F(YOLTCFormats, library_round_trip_through_compress_and_decompress)
{
    // A 4 x 4 texture is tiled up to the 8 x 8 minimum block; 32 x 16 is encoded as it is.
    struct Case
    {
        unsigned W, H;
        PixelType Type;
        unsigned char (*Make)(int, int, int, int, int);
        double MinPsnr;
    } Cases[] = {
        {32, 16, ePT_YOLTC4, yoltctest::Waves, 30.0},
        {32, 16, ePT_OGL_YOLTC2, yoltctest::Waves, 24.0},
        {4, 4, ePT_YOLTC4, yoltctest::Flat, 38.0},
    };
    for (const Case &c : Cases)
    {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " type " << c.Type);
        const Rgba Src = yoltctest::MakeImage(c.W, c.H, c.Make);
        CYOLTextureHeader InHeader(c.W, c.H, 0, 1, false, false, false, false, false, false, false,
                                   ePT_DX10_R8G8B8A8_UNORM, 0.0f);
        CYOLTextureData InData(Src.data(), unsigned(Src.size()));
        CYOLTextureHeader OutHeader(c.W, c.H, 0, 1, false, false, false, false, false, false, false, c.Type, 0.0f);
        CYOLTextureData OutData;
        YOLTCPFParams Params(c.Type, eYOLTC_NORMAL, 2);
        // CompressYOL clears the parameter pointer, as checked below, so it has to be set again
        // for each case. Params must stay alive until the call returns.
        Utils().setPFParams(&Params);
        Utils().CompressYOL(InHeader, InData, OutHeader, OutData, 0);
        // The header was built with its flags false. Compression has to turn the twiddled flag on,
        // in line with isAlwaysTwiddled.
        EXPECT_TRUE(OutHeader.isTwiddled());
        EXPECT_EQ(nullptr, Utils().getPFParams());

        CYOLTextureHeader DecHeader;
        CYOLTextureData DecData;
        Utils().DecompressYOL(OutHeader, OutData, DecHeader, DecData, 0);
        // For the 4 x 4 case this also proves that the padding is undone: 64 bytes must come back,
        // not the 256 of the 8 x 8 block. It is fatal because the comparison below needs buffers
        // of equal size.
        ASSERT_EQ(Src.size(), DecData.getDataSize());
        const Rgba Out(DecData.getData(), DecData.getData() + DecData.getDataSize());
        EXPECT_GE(yoltctest::Psnr(Src, Out, 0, 2), c.MinPsnr);
    }
}
