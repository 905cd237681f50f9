// Every image operation against headers a broken or malicious file could bring: each is refused with its
// message before any texel is touched, and the caller's header and data stay exactly as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ImageOpsTestUtil.h"

using namespace texproc_test;

namespace
{

    // Each text is compared whole with what the operation throws, so a change of wording in the
    // library has to be made here as well.
    const char *const kTooLarge = "Texture size exceeds 4 GB.";
    const char *const kTooManyLevels = "MIP-map count exceeds the levels the texture's sides allow.";
    const char *const kShort = "Texture data is smaller than its header describes.";
    const char *const kEmpty = "The texture is empty.";
    const char *const kNoFormat = "Could not retrieve PixelFormat object.";
    const char *const kCannotDecode = "Cannot decode data.";

    // The parameterised test first asserts that the registry finds no format for this number. If a
    // format is ever registered under it, that assertion fails and another free number is needed.
    const PixelType kUnregistered = static_cast<PixelType>(250);

    // The values index Operation::messages, so their order must match the initialiser list in
    // operation(). A new kind goes before kHostilities, which is the array's length, and needs a
    // message at the same position there.
    enum Hostility
    {
        TooLarge,      // a side of 2^31 or more, or a total beyond 32 bits, with a few bytes of data
        TooManyLevels, // a MIP count beyond the chain of the sides
        ShortData,     // less data than the header describes
        ZeroSide,      // no texels at all
        Unregistered,  // a pixel type the registry does not know
        NonStandard,   // a registered type that is not one of the four working types
        WiderTexels,   // 16-bit working texels where 8-bit ones are required
        kHostilities
    };

    // Negative, so neither marker can be mistaken for a real byte count. hostileTexture resolves
    // them once the header exists, because the sizes depend on the pixel type of the operation
    // under test.
    const long long kOneByteShort = -1; // the header's total size less one byte
    const long long kOneSurface = -2;   // one surface of data for a header of several

    // One bad header with the amount of data that goes with it. The field mips counts the levels
    // below the top one: 4 x 4 allows 2 (2 x 2 and 1 x 1), so 3 is the first count refused.
    struct HostileCase
    {
        Hostility hostility;
        // Full unsigned range on purpose: 2^31 and above would turn negative in a signed int, and
        // products of such sides wrap in 32 bits.
        unsigned int w, h, mips, surfaces;
        bool cube;
        PixelType type;      // ePT_NONE: the operation's own working type
        long long dataBytes; // bytes of data, or kOneByteShort or kOneSurface
        const char *label;
    };

    // Some sizes are picked for where 32-bit arithmetic wraps: 65536 x 65536 is 2^32 texels, which
    // wraps to 0, and a 32768-texel face at 4 bytes a texel is exactly 2^32 bytes. Rows that test
    // something other than size carry ample data: 4 x 4 with two levels has 21 texels, at most 336
    // bytes at 16 bytes each, against 4096 given. That way only the intended check can refuse
    // them.
    const HostileCase kCases[] = {
        {TooLarge, 0x80000000u, 1, 0, 1, false, ePT_NONE, 64, "width 2^31"},
        {TooLarge, 1, 0x80000000u, 0, 1, false, ePT_NONE, 64, "height 2^31"},
        {TooLarge, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 1, false, ePT_NONE, 64, "sides 2^32 - 1"},
        {TooLarge, 65536, 65536, 0, 1, false, ePT_NONE, 64, "65536 x 65536"},
        {TooLarge, 32768, 32768, 0, 6, true, ePT_NONE, 64, "cube of 32768-texel faces"},
        {TooManyLevels, 16, 16, 0x40000000u, 1, false, ePT_NONE, 64, "MIP count 2^30"},
        {TooManyLevels, 16, 16, 0x80000000u, 1, false, ePT_NONE, 64, "MIP count 2^31"},
        {TooManyLevels, 16, 16, 0xFFFFFFFFu, 1, false, ePT_NONE, 64, "MIP count 2^32 - 1"},
        {TooManyLevels, 4, 4, 3, 1, false, ePT_NONE, 4096, "MIP count one past 1 x 1"},
        {ShortData, 8, 8, 3, 1, false, ePT_NONE, kOneByteShort, "one byte short"},
        {ShortData, 16, 16, 0, 6, true, ePT_NONE, kOneSurface, "cube header with one face of data"},
        {ShortData, 16, 16, 4, 2, false, ePT_NONE, 16, "two surfaces, 16 bytes"},
        {ZeroSide, 0, 16, 0, 1, false, ePT_NONE, 64, "0 x 16"},
        {ZeroSide, 16, 0, 4, 1, false, ePT_NONE, 64, "16 x 0 with levels"},
        {ZeroSide, 0, 0, 0, 6, true, ePT_NONE, 0, "0 x 0 cube"},
        {Unregistered, 4, 4, 0, 1, false, kUnregistered, 1024, "unregistered type"},
        {NonStandard, 4, 4, 0, 1, false, ePT_R8G8B8, 1024, "24-bit RGB"},
        {NonStandard, 4, 4, 0, 1, false, ePT_G16R16, 1024, "16:16 red-green"},
        {WiderTexels, 4, 4, 0, 1, false, ePT_A16B16G16R16, 1024, "16-bit working type"},
    };

    // An operation with the message it gives for each kind of hostile header: nullptr where the kind does
    // not apply, "" where it succeeds without changing the texture.
    struct Operation
    {
        // Doubles as the suffix of the generated test name, so it has to be unique and made of
        // letters, digits or underscores, as googletest requires.
        std::string name;
        // Working type the operation accepts. It replaces ePT_NONE in a case, so the size checks
        // are reached with a type that is not itself a reason to refuse.
        PixelType type;
        std::function<void(CYOLTexture &)> run;
        // Indexed by Hostility. The difference between nullptr and "" matters: the first skips the
        // case, the second runs it and demands that nothing is thrown.
        const char *messages[kHostilities];
        bool swapsSides; // a success on an empty texture turns its sides
    };

    // Googletest finds this by argument-dependent lookup and uses it when it prints a parameter.
    // Without it a failure would show the raw bytes of the struct.
    void PrintTo(const Operation &op, std::ostream *os)
    {
        *os << op.name;
    }

    // The usual row: the three size messages, then the given ones.
    Operation operation(const std::string &name, PixelType type, std::function<void(CYOLTexture &)> run,
                        const char *empty, const char *unregistered, const char *nonStandard,
                        const char *wider = nullptr, bool swapsSides = false)
    {
        // The seven messages stand in the order of Hostility. The first three are the same for
        // each row built here, so an operation with other size messages has to overwrite them
        // afterwards, as DecompressYOL does.
        return Operation{name,
                         type,
                         std::move(run),
                         {kTooLarge, kTooManyLevels, kShort, empty, unregistered, nonStandard, wider},
                         swapsSides};
    }

    // Builds one row per operation. A row names the working type, the call, and then the messages
    // for an empty texture, an unregistered type, a non-standard type and, where given, wider
    // texels.
    std::vector<Operation> operations()
    {
        // Each of these texts serves both the unregistered and the non-standard column of its
        // operation. Resize is different: it gives kNoFormat for an unregistered type and a text
        // of its own for a non-standard one.
        const char *const flipV = "Cannot vertically flip texture of non-standard pixel type.";
        const char *const flipH = "Cannot horizontally flip texture of non-standard pixel type.";
        const char *const rotate = "Cannot rotate texture of non-standard pixel type.";
        const char *const colour = "Cannot colour MIP-maps of non-standard pixel type.";
        const char *const mips = "Regenerate MIP-maps requested for non-standard pixel type.";
        const char *const border = "Unrecognised precision mode for Border calculation.";
        const char *const bleed = "Bleed colour does not match the texture's precision.";
        const char *const normal = "Normal map generation requires float precision data.";
        const char *const premultiply =
            "Pre-Multiply Alpha requires standard pixel format: ARGB8888, ABGR16161616, ABGR32323232F";
        const char *const clear = "Cannot clear channel of texture of non-standard pixel type.";
        const char *const maxRGB = "Maximum RGB to alpha requires the 8-bit standard pixel type.";
        const char *const compress = "Can't compress data that isn't in one of YOLTexLib's standard formats.";
        // The 8-bit working type. Rows that use it and also accept 16-bit texels leave the last
        // message at nullptr, so the WiderTexels case is skipped for them.
        const PixelType t8 = ePT_DX10_R8G8B8A8_UNORM;

        // Only Bleed, NormalMap and maxRGBToAlpha fill the wider column, because they are tied to
        // one precision: Bleed is called with 8-bit channels, NormalMap needs floats, and
        // maxRGBToAlpha needs the 8-bit type. On an empty texture, four rows expect kEmpty,
        // CompressYOL has its own text, and the others succeed and do nothing.
        std::vector<Operation> ops = {
            operation(
                "FlipVertical", t8, [](CYOLTexture &t) { lib().FlipVertical(t.getHeader(), t.getData(), -1, true); },
                "", flipV, flipV),
            operation(
                "FlipHorizontal", t8,
                [](CYOLTexture &t) { lib().FlipHorizontal(t.getHeader(), t.getData(), -1, true); }, "", flipH, flipH),
            operation(
                "RotateClockwise", t8,
                [](CYOLTexture &t) { lib().RotateClockwise(t.getHeader(), t.getData(), -1, true); }, "", rotate, rotate,
                nullptr, true),
            operation(
                "RotateAntiClockwise", t8,
                [](CYOLTexture &t) { lib().RotateAntiClockwise(t.getHeader(), t.getData(), 0, true); }, "", rotate,
                rotate, nullptr, true),
            operation(
                "ColourMipmaps", t8, [](CYOLTexture &t) { lib().ColourMipmaps(t.getHeader(), t.getData(), 1); }, "",
                colour, colour),
            operation(
                "RegenerateMIPMaps", t8,
                [](CYOLTexture &t) { lib().RegenerateMIPMaps(t.getHeader(), t.getData(), 1, 0); }, kEmpty, mips, mips),
            operation(
                "Resize", t8, [](CYOLTexture &t) { lib().Resize(t.getHeader(), t.getData(), 8, 8, 1); }, kEmpty,
                kNoFormat, "Cannot resize texture of non-standard pixel type."),
            operation(
                "Border", t8, [](CYOLTexture &t) { lib().Border(t.getHeader(), t.getData(), 4); }, kEmpty, border,
                border),
            operation(
                "Bleed", t8,
                [](CYOLTexture &t) { lib().Bleed<uint8>(t.getHeader(), t.getData(), px<uint8>(255, 0, 255, 255)); },
                kEmpty, bleed, bleed, bleed),
            operation(
                "NormalMap", ePT_A32B32G32R32F,
                [](CYOLTexture &t) { lib().NormalMap(t.getHeader(), t.getData(), 1.0f); }, "", normal, normal, normal),
            operation(
                "preMultiplyAlpha", ePT_A16B16G16R16,
                [](CYOLTexture &t) { lib().preMultiplyAlpha(t.getHeader(), t.getData()); }, "", premultiply,
                premultiply),
            operation(
                "ClearChannel", ePT_A32B32G32R32F, [](CYOLTexture &t) { t.getData().ClearChannel(t.getHeader(), 3); },
                "", clear, clear),
            operation(
                "maxRGBToAlpha", t8,
                [](CYOLTexture &t)
                {
                    // The source is a separate object made before the call, so the operation is
                    // not handed the object it writes to as its input.
                    const CYOLTextureData source = t.getData();
                    t.getData().maxRGBToAlpha(0, t.getHeader(), source);
                },
                "", maxRGB, maxRGB, maxRGB),
            operation(
                "CompressYOL", t8,
                [](CYOLTexture &t)
                {
                    // The output header starts as a copy of the hostile one, so sides, levels and
                    // surfaces agree and only the pixel type differs. A refusal therefore comes
                    // from the bad values themselves and not from a mismatch between the two
                    // headers.
                    CYOLTextureHeader out = t.getHeader();
                    out.setPixelType(ePT_A8R8G8B8);
                    CYOLTextureData outData;
                    lib().CompressYOL(t.getHeader(), t.getData(), out, outData, 0);
                },
                "The dimensions of this image are illegal for the chosen pixel format.", compress, compress),
        };
        // The decoder reports every input it cannot read with its own message; it never changes its input.
        Operation decompress = operation(
            "DecompressYOL", t8,
            [](CYOLTexture &t)
            {
                // Decoding writes to a texture of its own, so t can be compared with its earlier
                // copy even when the call succeeds.
                CYOLTexture out;
                lib().DecompressYOL(t, out, 0);
            },
            kCannotDecode, kNoFormat, "");
        // operation() has already filled these three entries with the general size messages, so
        // they must be replaced after the row is built. The empty string for NonStandard stays:
        // 24-bit RGB and 16:16 are registered formats, and decoding them is expected to work.
        decompress.messages[TooLarge] = decompress.messages[TooManyLevels] = decompress.messages[ShortData] =
            kCannotDecode;
        ops.push_back(decompress);
        return ops;
    }

    // Builds header and data independently, which is what lets the header describe far more than
    // the buffer holds. Only the two marker values derive the buffer size from the header, and the
    // cases that use them have small, valid headers.
    CYOLTexture hostileTexture(const HostileCase &c, PixelType opType)
    {
        // A case without a type of its own takes the operation's, so the same row can mean 4, 8 or
        // 16 bytes a texel.
        const PixelType type = c.type == ePT_NONE ? opType : c.type;
        CYOLTexture t;
        t.getHeader() = CYOLTextureHeader(c.w, c.h, c.mips, c.surfaces, false, false, c.cube, false, false, false,
                                          false, type, 0.0f);
        // For the two markers this conversion gives a huge value, which the branches below replace
        // before it is used. For example, 8 x 8 with 3 levels is 64 + 16 + 4 + 1 = 85 texels, or
        // 340 bytes at 4 bytes each, so one byte short means 339.
        std::size_t bytes = static_cast<std::size_t>(c.dataBytes);
        if (c.dataBytes == kOneByteShort)
            bytes = t.getHeader().getTotalTextureSize() - 1;
        else if (c.dataBytes == kOneSurface)
            bytes = t.getHeader().getSurfaceSize();
        // The size may be 0, as in the 0 x 0 cube. The fill loop then does not run.
        t.getData() = CYOLTextureData(static_cast<unsigned int>(bytes));
        // As 37 is odd, any 256 neighbouring bytes all differ (11, 48, 85 and so on), so moved or
        // swapped bytes show up in the comparison as well as overwritten ones.
        for (std::size_t i = 0; i < bytes; ++i)
            t.getData().getData()[i] = static_cast<std::uint8_t>(i * 37 + 11);
        return t;
    }

    // Compares header fields and raw bytes. With swapped set, only width and height trade places;
    // the other fields and the data must still match.
    void expectSameTexture(const CYOLTexture &before, const CYOLTexture &after, bool swapped)
    {
        const CYOLTextureHeader &a = before.getHeader(), &b = after.getHeader();
        EXPECT_EQ(swapped ? a.getHeight() : a.getWidth(), b.getWidth());
        EXPECT_EQ(swapped ? a.getWidth() : a.getHeight(), b.getHeight());
        EXPECT_EQ(a.getMipMapCount(), b.getMipMapCount());
        EXPECT_EQ(a.getNumSurfaces(), b.getNumSurfaces());
        EXPECT_EQ(a.getPixelType(), b.getPixelType());
        EXPECT_EQ(a.isCubeMap(), b.isCubeMap());
        EXPECT_EQ(a.hasAlpha(), b.hasAlpha());
        EXPECT_EQ(a.isBordered(), b.isBordered());
        // Has to stop here on a mismatch, because the memcmp below reads the old size from both
        // buffers. An ASSERT leaves only this function, so the calling loop goes on with its next
        // case.
        ASSERT_EQ(before.getData().getDataSize(), after.getData().getDataSize());
        // memcmp requires valid pointers even for a length of 0, which an empty buffer need not
        // have. Comparing bytes also keeps float data simple, since a NaN pattern equals itself
        // here.
        if (before.getData().getDataSize() != 0)
        {
            EXPECT_EQ(
                0, std::memcmp(before.getData().getData(), after.getData().getData(), before.getData().getDataSize()));
        }
    }

    // Needs no state of its own; it only ties the tests to the Operation parameter.
    class HostileHeaders : public ::testing::TestWithParam<Operation>
    {
    };

    // Runs as one test per operation, with all cases that apply to it inside. The checks in the
    // loop are EXPECT, so one wrong message does not hide the results of later cases.
    TEST_P(HostileHeaders, are_refused_with_their_message_and_change_nothing)
    {
        // If the number were registered, the Unregistered row would test an ordinary type and its
        // expected messages would have no meaning.
        ASSERT_EQ(lib().findPixelFormat(kUnregistered), nullptr);
        const Operation &op = GetParam();
        for (const HostileCase &c : kCases)
        {
            const char *expected = op.messages[c.hostility];
            if (expected == nullptr)
                continue;
            // A new texture for each case, so a change made by one run cannot carry over into the
            // next.
            CYOLTexture t = hostileTexture(c, op.type);
            const CYOLTexture before = t;
            EXPECT_EQ(expected, thrownMessage([&] { op.run(t); })) << op.name << ": " << c.label;
            // Turned sides are expected only where a rotation succeeds, which is on an empty
            // texture: 0 x 16 must come back as 16 x 0. When the rotation is refused, the sides
            // must stay as they were.
            expectSameTexture(before, t, op.swapsSides && *expected == '\0' && c.hostility == ZeroSide);
        }
    }

    // The stored lambdas call lib() only when a test runs, so building the table needs nothing
    // from the library beyond its type constants.
    INSTANTIATE_TEST_SUITE_P(EveryOperation, HostileHeaders, ::testing::ValuesIn(operations()),
                             [](const ::testing::TestParamInfo<Operation> &info) { return info.param.name; });

} // namespace

namespace
{

    // The counterpart of the header tests: here the texture is valid and the argument is wrong.
    // Nothing may change in this case either.
    TEST(CallerArguments, counts_sides_channels_and_surfaces_are_checked_before_any_buffer_is_sized)
    {
        auto fill = [](unsigned int s, unsigned int l, unsigned int x, unsigned int y)
        { return placeTexel<uint8>(s, l, x, y); };
        // The limits follow from the 8 x 4 texture with one level and two surfaces made below. Its
        // sides allow 3 levels (4 x 2, 2 x 1, 1 x 1), so 4 is one too many. One surface is 32 + 8
        // = 40 texels or 160 bytes, so a 60-byte source is too short. A side of 2^31 has its own
        // message, unlike 65536 x 65536, which fails on the total size.
        struct Case
        {
            const char *label;
            std::function<void(CYOLTexture &)> run;
            const char *message;
        } cases[] = {
            {"MIP count 2^30", [](CYOLTexture &t) { lib().RegenerateMIPMaps(t.getHeader(), t.getData(), 1u << 30, 0); },
             kTooManyLevels},
            {"MIP count 2^31", [](CYOLTexture &t) { lib().RegenerateMIPMaps(t.getHeader(), t.getData(), 1u << 31, 0); },
             kTooManyLevels},
            {"MIP count 2^32 - 1",
             [](CYOLTexture &t) { lib().RegenerateMIPMaps(t.getHeader(), t.getData(), 0xFFFFFFFFu, 0); },
             kTooManyLevels},
            {"MIP count one past 1 x 1",
             [](CYOLTexture &t) { lib().RegenerateMIPMaps(t.getHeader(), t.getData(), 4, 1); }, kTooManyLevels},
            {"resize to 65536 x 65536",
             [](CYOLTexture &t) { lib().Resize(t.getHeader(), t.getData(), 65536, 65536, 1); }, kTooLarge},
            {"resize to a side of 2^31",
             [](CYOLTexture &t) { lib().Resize(t.getHeader(), t.getData(), 0x80000000u, 1, 0); },
             "Cannot resize texture to the requested dimensions."},
            {"clear channel 4", [](CYOLTexture &t) { t.getData().ClearChannel(t.getHeader(), 4); },
             "Channel index must be 0 to 3."},
            {"alpha of surface 2 of 2",
             [](CYOLTexture &t)
             {
                 // Surfaces count from 0, so with two of them index 2 is the first that does not
                 // exist. The source is complete, which leaves the index as the only reason to
                 // refuse.
                 const CYOLTextureData source = t.getData();
                 t.getData().maxRGBToAlpha(2, t.getHeader(), source);
             },
             "The requested surface does not exist."},
            {"alpha from a source shorter than a surface",
             [](CYOLTexture &t) { t.getData().maxRGBToAlpha(0, t.getHeader(), CYOLTextureData(60)); }, kShort},
        };
        for (const Case &c : cases)
        {
            // Made afresh for each case, with texels that encode their position, so a partial
            // write would be noticed.
            CYOLTexture t = makeTexture<uint8>(8, 4, 1, 2, fill);
            const CYOLTexture before = t;
            EXPECT_EQ(c.message, thrownMessage([&] { c.run(t); })) << c.label;
            expectSameTexture(before, t, false);
        }
    }

} // namespace
