// The pixel-format registry: invariants of every registered format, the Direct3D 9 / DirectX 10 golden dump,
// and the singleton's pixel-type queries.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "PixelFormat.h"
#include "ThrownMessage.h"
#include "YOLTextureUtilities.h"

using namespace yoltexlib;
using testutil::thrownMessage;

namespace
{

    // The singleton and its log are shared by all tests in the process, so a test that switches
    // logging on clears the log and switches it off again.
    YOLTextureUtilities &lib()
    {
        return *YOLTextureUtilities::getPointer();
    }

    // Builds one line of the golden dump. Flags print as 0 or 1 and enums as numbers. Any change
    // to the field order or the separators means that the golden file no longer matches.
    std::string dumpFormat(const PixelFormat &f)
    {
        std::ostringstream s;
        s << f.getPixelType() << " | " << f.getName().c_str() << " | " << f.getId().c_str() << " | "
          << f.getDescription().c_str() << " | bpp=" << f.getBitsPerPixel() << " | block=" << f.getMinBlockWidth()
          << "x" << f.getMinBlockHeight() << " | prec=" << f.getPrecMode() << " | alpha=" << f.hasAlpha()
          << " | always=" << f.isAlwaysTwiddled() << " | never=" << f.isNeverTwiddled() << " | apis=";
        for (size_t i = 0; i < f.getAPIs().size(); ++i)
            s << (i ? "," : "") << f.getAPIs()[i];
        return s.str();
    }

    // The numbers form three separate ranges. 54 is left out because it is the ETC type, and 96
    // because no pixel type has that number.
    bool isDX9OrDX10Key(int key)
    {
        return (key >= 39 && key <= 53) || (key >= 64 && key <= 66) || (key >= 80 && key <= 124 && key != 96);
    }

} // namespace

TEST(Registry, every_registered_format_keeps_the_registry_invariants)
{
    const PixelFormatMap &registry = lib().getPixelFormats();
    // An empty registry would skip the loop and let the test pass without checking anything.
    ASSERT_FALSE(registry.empty());
    for (const auto &entry : registry)
    {
        // Adds the key to the failure messages below, which would not otherwise say which format
        // broke.
        SCOPED_TRACE(entry.first);
        ASSERT_NE(entry.second, nullptr);
        PixelFormat &f = *entry.second;
        // The map key and the type stored in the format must agree, since lookups go by one and
        // callers read the other.
        EXPECT_EQ(f.getPixelType(), entry.first);
        EXPECT_GE(entry.first, 0);
        EXPECT_LE(entry.first, 181);
        EXPECT_GE(f.getMinBlockWidth(), 1u);
        EXPECT_GE(f.getMinBlockHeight(), 1u);
        // Formats that pack several pixels into a block work at 8-bit precision. The reverse does
        // not hold: plain 8-bit formats have a 1 x 1 block.
        if (f.getMinBlockWidth() > 1 || f.getMinBlockHeight() > 1)
        {
            EXPECT_EQ(f.getPrecMode(), ePREC_INT8);
        }
        // Both flags may be false, which leaves twiddling as an option for the caller, but they
        // must not both be true.
        EXPECT_FALSE(f.isAlwaysTwiddled() && f.isNeverTwiddled());
        EXPECT_GE(f.getBitsPerPixel(), 1u);
        EXPECT_LE(f.getBitsPerPixel(), 128u);
        EXPECT_FALSE(f.getAPIs().empty());
        std::set<E_API> seen;
        for (E_API api : f.getAPIs())
        {
            EXPECT_GT(api, eAPI_ALL);
            EXPECT_LE(api, eAPI_KRB);
            // Inserting into the set reports false in second when the API is already there.
            EXPECT_TRUE(seen.insert(api).second) << "API listed twice";
        }
        // eAPI_ALL is not a wildcard. It never appears in a format's list, so asking for it gives
        // false.
        EXPECT_FALSE(lib().isFormatSupportedByAPI(entry.first, eAPI_ALL));
        // One single block is the smallest legal size, and a zero in either dimension is refused
        // even when the other is fine.
        EXPECT_TRUE(f.dimensionsAreLegal(f.getMinBlockWidth(), f.getMinBlockHeight()));
        EXPECT_FALSE(f.dimensionsAreLegal(0, 8));
        EXPECT_FALSE(f.dimensionsAreLegal(8, 0));
        EXPECT_GT(f.getName().size(), 0u);
        EXPECT_GT(f.getId().size(), 0u);
    }
}

TEST(Registry, unused_numbers_have_no_format)
{
    // Takes the edges of the gaps between the number ranges, the first number past the last type
    // (182), and -1 for ePT_NONE. 20 is different: it has an enumerator but still no format.
    for (int key : {14, 15, 20, 28, 31, 37, 38, 55, 63, 67, 79, 96, 125, 127, 134, 143, 182, 255, -1})
        EXPECT_EQ(lib().findPixelFormat(static_cast<PixelType>(key)), nullptr) << key;
}

TEST(Registry, dx9_and_dx10_formats_match_the_golden_dump)
{
    // The path is joined at compile time, so YOL_TEST_DATA must expand to a string literal.
    std::ifstream file(YOL_TEST_DATA "/registry_dx9_dx10.txt");
    ASSERT_TRUE(file.good());
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    std::string actual;
    // Lines are appended in the registry's iteration order, so the golden file has to list the
    // formats in that order too.
    for (const auto &entry : lib().getPixelFormats())
        if (isDX9OrDX10Key(entry.first))
            actual += dumpFormat(*entry.second) + "\n";
    EXPECT_EQ(actual, expected);

    // Walks the numbers instead of the registry, so a format that is missing is named by its key
    // and not just seen as a difference between two long strings.
    for (int key = 0; key <= 181; ++key)
    {
        if (isDX9OrDX10Key(key))
        {
            EXPECT_NE(lib().findPixelFormat(static_cast<PixelType>(key)), nullptr) << key;
        }
    }
}

TEST(Registry, standard_types_are_the_working_pixels)
{
    struct Case
    {
        E_PRECMODE prec;
        PixelType type;
        const char *name;
        unsigned int bits;
    } cases[] = {{ePREC_INT8, ePT_DX10_R8G8B8A8_UNORM, "R8G8B8A8 UNORM", 32},
                 {ePREC_INT16, ePT_A16B16G16R16, "ABGR 16161616", 64},
                 {ePREC_INT32, ePT_DX10_R32G32B32A32_UINT, "R32G32B32A32 UINT", 128},
                 {ePREC_FLOAT32, ePT_A32B32G32R32F, "ABGR 32323232F", 128}};
    for (const Case &c : cases)
    {
        // Checks the mapping both ways: the precision gives the type, and the type gives back the
        // same precision.
        EXPECT_EQ(lib().getStandardPixelType(c.prec), c.type);
        EXPECT_TRUE(YOLTextureUtilities::isStandardPixelType(c.type));
        EXPECT_EQ(lib().GetPrecMode(c.type), c.prec);
        EXPECT_STREQ(lib().getPixelTypeName(c.type).c_str(), c.name);
        // Standard types have four channels, so the size is four times the channel width: 32, 64
        // or 128 bits.
        EXPECT_EQ(lib().BitsPerPixel(c.type), c.bits);
        EXPECT_TRUE(lib().hasFormatAlpha(c.type));
    }
    // The same layout with sRGB encoding does not count as standard. For ePT_NONE this query
    // answers false, where the lookup-based queries throw.
    EXPECT_FALSE(YOLTextureUtilities::isStandardPixelType(ePT_DX10_R8G8B8A8_UNORM_SRGB));
    EXPECT_FALSE(YOLTextureUtilities::isStandardPixelType(ePT_NONE));
}

TEST(Registry, standard_type_of_an_unknown_precision_is_logged_and_refused)
{
    ConsoleLog &log = lib().getConsoleLog();
    // The log belongs to the shared singleton, so it is enabled and emptied first to make the
    // entry count below depend on this test alone.
    log.setEnabled(true);
    lib().clearLog();
    // 4 is the first number past ePREC_FLOAT32.
    ASSERT_EQ(thrownMessage([] { lib().getStandardPixelType(static_cast<E_PRECMODE>(4)); }),
              "Request for standard pixeltype from unavailable precision mode.");
    // The message is the second of two entries. ASSERT protects the access to index 1 in the next
    // line.
    ASSERT_EQ(lib().getLog().size(), 2u);
    EXPECT_STREQ(lib().getLog()[1].c_str(), "Request for standard pixeltype from unavailable precision mode.");
    lib().clearLog();
    log.setEnabled(false);
}

TEST(Registry, queries_on_unregistered_types_throw_without_logging)
{
    // Logging is on so that the empty log at the end says something: a failed lookup throws but
    // leaves no entry, unlike the unknown precision above.
    lib().getConsoleLog().setEnabled(true);
    lib().clearLog();
    for (int key : {20, 96, 14, 182, -1})
    {
        const PixelType t = static_cast<PixelType>(key);
        // The generic lambda accepts any callable, so all nine queries share one check of the
        // exact message.
        auto expectMiss = [](auto &&query)
        { EXPECT_EQ(thrownMessage(query), "Could not retrieve PixelFormat object."); };
        expectMiss([&] { lib().getPixelTypeName(t); });
        expectMiss([&] { lib().getPixelTypeId(t); });
        expectMiss([&] { lib().BitsPerPixel(t); });
        expectMiss([&] { lib().GetPrecMode(t); });
        expectMiss([&] { lib().hasFormatAlpha(t); });
        expectMiss([&] { lib().isFormatTwiddled(t); });
        expectMiss([&] { lib().hasFormatTwiddleOption(t); });
        expectMiss([&] { lib().isFormatSupportedByAPI(t, eAPI_DX10); });
        expectMiss([&] { lib().SurfaceSize(4, 4, 0, t); });
    }
    EXPECT_TRUE(lib().getLog().empty());
    lib().getConsoleLog().setEnabled(false);
}

TEST(Registry, queries_answer_from_the_format_fields)
{
    EXPECT_STREQ(lib().getPixelTypeName(ePT_DX10_R8G8B8A8_UNORM_SRGB).c_str(), "R8G8B8A8 UNORM sRGB");
    // The id can carry an API prefix that the name lacks, but not every id has one, as the next
    // line shows.
    EXPECT_STREQ(lib().getPixelTypeId(ePT_DX10_R8G8B8A8_UNORM_SRGB).c_str(), "DX10 R8G8B8A8 UNORM sRGB");
    EXPECT_STREQ(lib().getPixelTypeId(ePT_D3D_LVU_655).c_str(), "LVU 655");
    // The 16-bit float exists as two separate types, 48 for DirectX 9 and 114 for DirectX 10, so
    // support has to be asked for the exact type.
    EXPECT_TRUE(lib().isFormatSupportedByAPI(ePT_R16F, eAPI_DX9));
    EXPECT_FALSE(lib().isFormatSupportedByAPI(ePT_R16F, eAPI_DX10));
    EXPECT_TRUE(lib().isFormatSupportedByAPI(ePT_DX10_R16_FLOAT, eAPI_DX10));
    EXPECT_FALSE(lib().isFormatTwiddled(ePT_A8));
    EXPECT_FALSE(lib().hasFormatTwiddleOption(ePT_A8));   // never twiddled
    EXPECT_TRUE(lib().hasFormatAlpha(ePT_V8U8));          // flag set although VU 88 stores no alpha
    EXPECT_TRUE(lib().hasFormatAlpha(ePT_DX10_A8_UNORM)); // holds alpha, as every "A 8" does
    EXPECT_EQ(lib().BitsPerPixel(ePT_DX10_R32G32B32_FLOAT), 96u);
    // Sizes are counted in bits because a pixel can be smaller than a byte.
    EXPECT_EQ(lib().BitsPerPixel(ePT_DX10_R1_UNORM), 1u);
}

TEST(Registry, api_names_come_from_the_fixed_table)
{
    // The position in this array is the E_API number, so the order must follow the enum.
    const char *names[] = {"All APIs",        "OpenGL ES 1.x", "OpenGL ES 2.0",
                           "Direct3D Mobile", "OpenGL",        "DirectX 9",
                           "DirectX 10",      "OpenVG",        "KRB"};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_STREQ(YOLTextureUtilities::GetAPIName(static_cast<E_API>(i)), names[i]);
        // Limits a name to 15 characters, or 16 bytes with the terminator.
        EXPECT_LT(std::strlen(names[i]), 16u);
    }
    // Numbers outside the table on either side get a fixed text. The negative case matters because
    // a check of the upper bound alone would let a signed -1 through.
    EXPECT_STREQ(YOLTextureUtilities::GetAPIName(static_cast<E_API>(9)), "Unrecognised API");
    EXPECT_STREQ(YOLTextureUtilities::GetAPIName(static_cast<E_API>(-1)), "Unrecognised API");
}

TEST(Registry, fixed_tables_for_min_dims_ogl_mapping_and_yoltc)
{
    struct MinDims
    {
        int type;
        unsigned int w, h;
    } dims[] = {{9, 8, 1},  {10, 2, 1}, {11, 2, 1}, {12, 16, 8}, {24, 16, 8}, {13, 8, 8},  {25, 8, 8},
                {32, 4, 4}, {36, 4, 4}, {54, 4, 4}, {130, 1, 1}, {124, 1, 1}, {156, 1, 1}, {97, 1, 1}};
    for (const MinDims &d : dims)
    {
        // Reset for each row so that a call that writes nothing cannot pass with the values of the
        // row before.
        unsigned int w = 0, h = 0;
        YOLTextureUtilities::getFormatMinDims(static_cast<PixelType>(d.type), w, h);
        EXPECT_EQ(w, d.w) << d.type;
        EXPECT_EQ(h, d.h) << d.type;
    }
    // Each pair is an input type and its expected result. The types 16 to 25 map to numbers from 0
    // to 13, for example 18 to 5 and 24 to 12, while 26, 27, a type outside the OpenGL group and
    // -1 come back unchanged.
    const int ogl[][2] = {{16, 0}, {17, 1},  {18, 5},  {19, 2},  {20, 3},  {21, 4},  {22, 7},
                          {23, 8}, {24, 12}, {25, 13}, {26, 26}, {27, 27}, {97, 97}, {-1, -1}};
    for (const auto &m : ogl)
        EXPECT_EQ(YOLTextureUtilities::FormatFromOGLFormat(static_cast<PixelType>(m[0])), m[1]) << m[0];
    // Sweeps the whole number range including the gaps, so exactly four numbers may answer true.
    for (int t = -1; t <= 181; ++t)
        EXPECT_EQ(YOLTextureUtilities::isYOLTC(static_cast<PixelType>(t)), t == 12 || t == 13 || t == 24 || t == 25);
    // Zero needs its own exclusion, because the usual test x & (x - 1) is also 0 for it.
    EXPECT_FALSE(YOLTextureUtilities::isPowerOfTwo(0));
    EXPECT_TRUE(YOLTextureUtilities::isPowerOfTwo(1));
    // The highest bit of a 32-bit value would be negative in signed arithmetic.
    EXPECT_TRUE(YOLTextureUtilities::isPowerOfTwo(0x80000000u));
    EXPECT_FALSE(YOLTextureUtilities::isPowerOfTwo(96));
    EXPECT_STREQ(g_pszCubeFaceNames[0], "FRONT");
    EXPECT_STREQ(g_pszCubeFaceNames[5], "BASE");
}

TEST(Registry, singleton_is_built_once)
{
    YOLTextureUtilities *p = YOLTextureUtilities::getPointer();
    const PixelFormat *f = p->findPixelFormat(ePT_DX10_R8G8B8A8_UNORM);
    EXPECT_EQ(YOLTextureUtilities::getPointer(), p);
    // Asking for the singleton again must not rebuild the registry, so a format pointer obtained
    // earlier stays the same.
    EXPECT_EQ(p->findPixelFormat(ePT_DX10_R8G8B8A8_UNORM), f);
    // The object lives for the whole process, so these checks also require that earlier tests in
    // the same run left no header attached.
    EXPECT_EQ(p->getInputHeader(), nullptr);
    EXPECT_EQ(p->getOutputHeader(), nullptr);
    EXPECT_STREQ(p->getConsoleLog().getOutputFileName().c_str(), "log.txt");
}
