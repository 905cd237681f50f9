// Texture export on scenes made in code: the side rule, the include file against a golden, its lines of
// 65 pixels, repeated files, array names of material 10, the invert rule, the BMP files' bytes and names.
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "ExporterFixture.h"
#include "YOLTestFullDisk.h"
#include "TextureSize.h"

using exptest::Between;
using exptest::ExporterTest;
using exptest::Standard;
using exptest::Triangle;

namespace
{
    // A w x h bitmap whose pixel (x, y) has the high bytes x * 16 + 1, y * 16 + 2 and 0x80 + x + y.
    SMaxImage Image(int w, int h)
    {
        // The low bytes stay zero. From x or y = 16 on, the value no longer fits in 16 bits and
        // wraps: x = 16 gives 257, whose stored high byte is 0x01 again. The top row goes in
        // first, while the exported data starts with the bottom row.
        SMaxImage i;
        i.nWidth = w;
        i.nHeight = h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                i.vPixels.push_back(
                    {{uint16_t((x * 16 + 1) << 8), uint16_t((y * 16 + 2) << 8), uint16_t((0x80 + x + y) << 8)}});
        return i;
    }

    // The picture travels inside the map, and bInvert is the map's own flag, separate from the
    // exporter's bInvertOpacity option.
    SMaxMap Map(int nSlot, const std::string &sFile, const SMaxImage &i, bool bInvert = false)
    {
        SMaxMap m(nSlot, sFile, true);
        m.sImage = i;
        m.bInvert = bInvert;
        return m;
    }

    class TextureTest : public ExporterTest
    {
    protected:
        // One mesh per material, so that every material enters the table in order.
        void Materials(const std::vector<SMaxMaterial> &v)
        {
            Scene().vMaterials = v;
            for (size_t i = 0; i < v.size(); ++i)
                Add(Triangle(int(i) + 1, "Mesh", int(i)));
        }

        // Options with textures exported (as BMP files when bBmp), set in the exporter and in its options file.
        void HeaderExportOptionsFor(bool bBmp)
        {
            // Starting from default options keeps settings of an earlier case out of the next one.
            m_Exporter.Options() = yolexp::HeaderExportOptions();
            m_Exporter.Options().bExportTextures = true;
            m_Exporter.Options().bBmpOutput = bBmp;
            WriteOptions(m_Exporter.Options());
        }

        std::string ExportTextures(const std::function<void(yolexp::HeaderExportOptions &)> &fn = {})
        {
            // The test's own changes come after textures are switched on, so they can override
            // that. An empty fn is tested first because calling it would throw. Tests that expect
            // no include file ignore the returned bytes.
            ExportFresh(
                [&fn](yolexp::HeaderExportOptions &o)
                {
                    o.bExportTextures = true;
                    if (fn)
                        fn(o);
                });
            return yol_test::ReadFileBytes(m_Dir / "out.htx");
        }
    };
} // namespace

TEST(TextureSize, sides_are_powers_of_two_between_8_and_the_maximum)
{
    // With bShrink the smaller side counts, otherwise the larger; it is rounded down to a power of
    // two and then held between 8 and nMax. So 300 x 200 gives 128 from 200 or 256 from 300, and 1
    // x 1000 is raised from 1 to 8.
    struct SCase
    {
        int w, h;
        bool bShrink;
        int nMax, nSide;
    } aCases[] = {
        {300, 200, true, 256, 128},    {300, 200, false, 256, 256}, {4, 4, true, 256, 8},
        {2048, 2048, true, 256, 256},  {256, 256, true, 256, 256},  {1, 1000, true, 1024, 8},
        {1000, 600, false, 1024, 512},
    };
    for (const SCase &c : aCases)
        EXPECT_EQ(yolexp::TextureSide(c.w, c.h, c.bShrink, c.nMax), c.nSide) << c.w << " x " << c.h;
    // Zero has no power of two below it and gives 1, the same as one does.
    EXPECT_EQ(yolexp::FloorPowerOfTwo(0), 1);
    EXPECT_EQ(yolexp::FloorPowerOfTwo(1), 1);
    EXPECT_EQ(yolexp::FloorPowerOfTwo(1023), 512);
    EXPECT_EQ(yolexp::FloorPowerOfTwo(1024), 1024);
}

TEST_F(TextureTest, the_include_file_of_an_8_and_a_16_pixel_texture)
{
    SMaxMaterial a = Standard("A"), b = Standard("B");
    a.vMaps = {Map(1, "C:\\maps\\small.tga", Image(8, 8))};
    b.vMaps = {Map(1, "big.tga", Image(16, 16))};
    Materials({a, b});
    const std::string s = ExportTextures();
    EXPECT_EQ(s, yol_test::ReadFileBytes(std::string(YOL_TEST_DATA) + "/textures.htx.golden"));
    const std::string t = exptest::Lines(s);
    // 64 pixels on one line; 256 in lines of 65, 65, 65 and 61.
    const std::string sSmall = Between(t, "BitmapData_Diffuse_00[] = {\n", "\n0x00 }");
    EXPECT_EQ(std::count(sSmall.begin(), sSmall.end(), '\n'), 2);
    std::string sBig = Between(t, "BitmapData_Diffuse_01[] = {\n", "\n0x00 }");
    std::vector<size_t> vPixels;
    // A pixel line starts with a space and a tab, and each pixel ends in a space, so the pixels
    // are the spaces less one: 66 spaces mean 65 pixels. If the last line has no newline, b0 is
    // npos, the substring takes the rest and the next search ends the loop.
    for (size_t a0 = sBig.find(" \t"); a0 != std::string::npos;)
    {
        const size_t b0 = sBig.find("\n", a0);
        const std::string sLine = sBig.substr(a0, b0 - a0);
        vPixels.push_back(size_t(std::count(sLine.begin(), sLine.end(), ' ')) - 1);
        a0 = sBig.find(" \t", b0);
    }
    EXPECT_EQ(vPixels, (std::vector<size_t>{65, 65, 65, 61}));
}

TEST_F(TextureTest, repeated_files_names_of_material_10_and_the_invert_rule)
{
    // Eleven materials are needed to reach index 10. The file name is compared without regard to
    // case, so wood.tga counts once over its three uses, even though the third is inverted; with
    // mask.tga and ten.tga that makes three textures.
    std::vector<SMaxMaterial> v(11, Standard("M"));
    v[0].vMaps = {Map(1, "wood.tga", Image(8, 8)), Map(8, "WOOD.TGA", Image(8, 8))};
    v[1].vMaps = {Map(6, "mask.tga", Image(8, 8), true)};
    v[2].vMaps = {Map(1, "Wood.tga", Image(8, 8), true)};
    v[10].vMaps = {Map(1, "ten.tga", Image(8, 8))};
    Materials(v);
    std::string s = exptest::Lines(ExportTextures());
    EXPECT_NE(s.find("#define\tNUM_TEXTURES\t3\n"), std::string::npos);
    EXPECT_NE(s.find("unsigned char BitmapData_Diffuse_00[] = {\n"), std::string::npos);
    EXPECT_EQ(s.find("BitmapData_Bump_00"), std::string::npos);
    EXPECT_EQ(s.find("BitmapData_Diffuse_02"), std::string::npos);
    // The array name carries the material number in hexadecimal, 0a, while the comments around it
    // give it in decimal, 10. Both forms are checked because they must stay different.
    EXPECT_NE(s.find("unsigned char BitmapData_Diffuse_0a[] = {\n"), std::string::npos);
    EXPECT_NE(s.find("\n0x00 }; /* End of BitmapData_Diffuse_10 */\n"), std::string::npos);
    EXPECT_NE(s.find("\t\n/* Diffuse from Material 10  */\n\t/* Texture File Name  */ (char *) \"ten.tga\",\n"
                     "\t/* Width              */ (int) 8,\n\t/* Height             */ (int) 8,\n"
                     "\t/* Texture Row Data   */ (unsigned char *) BitmapData_Diffuse_0a,\n0};\n"),
              std::string::npos);
    // The bottom row's first pixel: blue 0x87, green 0x72, red 0x01; the inverted opacity map 0x78, 0x8d, 0xfe.
    EXPECT_NE(s.find("BitmapData_Diffuse_00[] = {\n \t0x87,0x72,0x01, "), std::string::npos);
    // The pixel is (0, 7): red 0 * 16 + 1 = 0x01, green 7 * 16 + 2 = 0x72, blue 0x80 + 7 = 0x87.
    // Inverting takes each from 0xff, so 0x87 becomes 0x78.
    EXPECT_NE(s.find("BitmapData_Opacity_01[] = {\n \t0x78,0x8d,0xfe, "), std::string::npos);

    // Invert opacity map on: the inverted opacity map is written plain.
    s = exptest::Lines(ExportTextures([](yolexp::HeaderExportOptions &o) { o.bInvertOpacity = true; }));
    // The map's own inversion and the option cancel each other out.
    EXPECT_NE(s.find("BitmapData_Opacity_01[] = {\n \t0x87,0x72,0x01, "), std::string::npos);
}

TEST_F(TextureTest, no_include_file_without_textures_and_none_after_a_foreign_material)
{
    // The first material has no map and the second is not a standard one. Collecting textures ends
    // there, so the map of the third is not reached and no include file is made.
    SMaxMaterial raytrace = Standard("Raytrace");
    raytrace.bStandard = false;
    SMaxMaterial later = Standard("Later");
    later.vMaps = {Map(1, "later.tga", Image(8, 8))};
    Materials({Standard("Plain"), raytrace, later});
    ExportTextures();
    EXPECT_NE(access((m_Dir / "out.htx").c_str(), F_OK), 0);
}

TEST_F(TextureTest, bmp_files_are_named_after_the_map_inside_the_output_folder)
{
    SMaxMaterial a = Standard("A");
    // The three names cover a path with a drive, one that climbs out of its folder and one without
    // an extension. The sizes differ as well: 4 x 4 is enlarged to the least side, 8, and 16 x 8
    // comes down to 8 x 8.
    a.vMaps = {Map(1, "D:/maps/wood.tga", Image(4, 4)), Map(6, "../../x.tga", Image(8, 8), true),
               Map(8, "plain", Image(16, 8))};
    Materials({a});
    ExportTextures([](yolexp::HeaderExportOptions &o) { o.bBmpOutput = true; });
    const std::string s = yol_test::ReadFileBytes(m_Dir / "wood.bmp");
    ASSERT_EQ(s.size(), 54u + 8 * 8 * 3);
    // The file size 0xF6 is 246, that is 54 header bytes and 0xC0 = 192 bytes of pixels. A row of
    // 8 pixels takes 24 bytes, already a multiple of four, so no padding is added.
    const unsigned char aHeader[54] = {'B', 'M', 0xF6, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0,    0,
                                       8,   0,   0,    0, 8, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,  0, 0xC0, 0,
                                       0,   0,   0,    0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0,    0};
    // The length is given because the header holds zero bytes, which would end a plain C string.
    EXPECT_EQ(s.substr(0, 54), std::string(reinterpret_cast<const char *>(aHeader), 54));
    // The inverted opacity map: bottom row first, blue, green, red.
    const std::string x = yol_test::ReadFileBytes(m_Dir / "x.bmp");
    ASSERT_EQ(x.size(), 54u + 8 * 8 * 3);
    EXPECT_EQ(x.substr(54, 3), "\x78\x8d\xfe");
    EXPECT_EQ(yol_test::ReadFileBytes(m_Dir / "plain.bmp").size(), 54u + 8 * 8 * 3);
    // With BMP output the pictures go to their own files and no include file is written.
    EXPECT_NE(access((m_Dir / "out.htx").c_str(), F_OK), 0);
}

TEST_F(TextureTest, every_output_keeps_its_old_file_when_the_file_system_fills_up)
{
    SMaxMaterial a = Standard("A");
    a.vMaps = {Map(1, "D:/maps/wood.tga", Image(8, 8))};
    Materials({a});
    struct
    {
        const char *pszName;
        // For wood.bmp, 64 lies past the 54 header bytes, so the limit is met among the pixels of
        // the 246-byte file.
        rlim_t nLimit; // below the file's size
        bool bBmp;
    } const cases[] = {
        {"out.h", 256, false},
        {"out.htx", 256, false},
        {"wood.bmp", 64, true},
        {"YOLEXP.CFG", 16, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // Options the export reads and writes again, so that only the target can change.
        HeaderExportOptionsFor(c.bBmp);
        const std::string sTarget = m_Dir / c.pszName;
        const std::string sShown = yol_test::ExpectFullDiskKeepsTheOldFile(
            {sTarget, c.nLimit,
             [&]
             {
                 yolwin32::SDialogScript s;
                 s.fnRun = [](yolwin32::CDialogDriver &d) { d.Click(1031); };
                 Export(false, {s});
                 const auto &boxes = yolwin32::MessageBoxes();
                 // A run that shows no message box returns a text that fails the checks below,
                 // instead of reading from an empty list.
                 return boxes.empty() ? std::string("no box") : boxes.back().sCaption + " | " + boxes.back().sText;
             }});
        // rfind from position 0 tests whether the text starts this way. The next check wants the
        // full path of the target and the system's error text.
        EXPECT_EQ(sShown.rfind("Corvane Exporter | Could not write ", 0), 0u) << sShown;
        EXPECT_NE(sShown.find("Could not write " + sTarget + ": " + yol_test::FileTooLarge()), std::string::npos)
            << sShown;
    }
}

// The header and its include file go in place together: an include file written into itself (a hard-linked
// one) that meets the size limit leaves the old header as well, although the header itself would fit.
TEST_F(TextureTest, the_header_and_its_include_file_go_in_place_together_or_not_at_all)
{
    SMaxMaterial a = Standard("A");
    // A large picture makes the include file much longer than the header, which leaves room for a
    // limit between the two.
    a.vMaps = {Map(1, "D:/maps/wood.tga", Image(64, 64))};
    Materials({a});
    const std::string sHeader = m_Dir / "out.h", sInclude = m_Dir / "out.htx";
    HeaderExportOptionsFor(false);
    ExportTextures();
    // The first export only measures the two sizes. Adding 1024 lets the header through with room
    // to spare, and the assertion makes sure that the include file still goes over the limit.
    const size_t nHeader = yol_test::ReadFileBytes(sHeader).size(), nInclude = yol_test::ReadFileBytes(sInclude).size();
    ASSERT_LT(nHeader + 1024, nInclude) << "a limit between the two sizes";

    HeaderExportOptionsFor(false);
    ASSERT_TRUE(yol_test::WriteFileBytes(sHeader, "old header\n"));
    ASSERT_TRUE(yol_test::WriteFileBytes(sInclude, "old include file\n"));
    // The second name refers to the same file data. Reading through it afterwards shows whether
    // that data was left or put back as it was, which a check by the first name could miss if a
    // new file had taken its place.
    ASSERT_EQ(link(sInclude.c_str(), (m_Dir / "shared.htx").c_str()), 0);
    const std::string sShown =
        yol_test::WriteWithFileSizeLimit(rlim_t(nHeader + 1024),
                                         [&]
                                         {
                                             yolwin32::SDialogScript s;
                                             s.fnRun = [](yolwin32::CDialogDriver &d) { d.Click(1031); };
                                             Export(false, {s});
                                             const auto &boxes = yolwin32::MessageBoxes();
                                             return boxes.empty() ? std::string("no box") : boxes.back().sText;
                                         });
    // The header fits within the limit, so its old text can survive only if it is not put in
    // place, or is put back, when the include file fails.
    EXPECT_EQ(yol_test::ReadFileBytes(sHeader), "old header\n");
    EXPECT_EQ(yol_test::ReadFileBytes(m_Dir / "shared.htx"), "old include file\n");
    EXPECT_NE(sShown.find("Could not write " + sInclude + ": " + yol_test::FileTooLarge()), std::string::npos)
        << sShown;
}
