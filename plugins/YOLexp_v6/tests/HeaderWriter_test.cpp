// The header writer on scenes made in code: banner, index names, array prefixes of repeated names,
// the light, camera, path and null material entries in both layouts and number formats, the
// saturation warning and the text-mode line ends.
#include "ExporterFixture.h"

using exptest::Between;
using exptest::ExporterTest;
using exptest::Lines;
using exptest::Node;
using exptest::Placed;
using exptest::Standard;
using exptest::Triangle;

// Checks the raw bytes that Export() returns, before Lines() turns them into the bare line feeds
// the other searches use. The ASSERT inside the loop stops at the first line feed without a
// carriage return and prints its offset.
TEST_F(ExporterTest, every_line_ends_in_a_carriage_return_and_a_line_feed)
{
    Add(Triangle(1, "Box"));
    const std::string s = Export();
    ASSERT_FALSE(s.empty());
    for (size_t i = s.find('\n'); i != std::string::npos; i = s.find('\n', i + 1))
        ASSERT_EQ(s[i - 1], '\r') << i;
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test:
    // nothing may come before the banner.
    EXPECT_EQ(s.rfind("/**********************************************************\r\n * This file has", 0), 0u);
    const std::string t = Lines(s);
    EXPECT_NE(t.find(" * Date: 14 March 2009   Time: 09:05\n"), std::string::npos);
}

// Index names are made unique within their own section, while array prefixes are shared by meshes
// and paths, because the arrays are all names in one C file. A repeated name gets the entry's own
// index added, not a count of its repeats.
TEST_F(ExporterTest, repeated_names_take_the_indexed_index_names_and_prefixes)
{
    Add(Triangle(1, "Box"));
    Add(Triangle(2, "Box"));
    Add(Triangle(3, "Box1"));
    Add(Triangle(4, "Line"));
    // Makes the paths Box, Line and Line. Their ids start at 10 to stay clear of the meshes' 1 to
    // 4.
    for (int i = 0; i < 3; ++i)
    {
        SMaxNode p = Node(10 + i, i < 1 ? "Box" : "Line", EMaxObject::Spline);
        p.sObject.vLines = {{Point3(0, 0, 0), Point3(1, 0, 0)}};
        Add(p);
    }
    const std::string s = ExportWith([](yolexp::HeaderExportOptions &o) { o.bPaths = true; });
    // The second Box has index 1 and becomes M_BOX1. That takes the name the mesh Box1 would have
    // had, so Box1, at index 2, becomes M_BOX12.
    EXPECT_NE(s.find("\n/* MESHES */\n#define M_BOX  0\n#define M_BOX1  1\n#define M_BOX12  2\n#define M_LINE  3\n"),
              std::string::npos);
    // Paths number from 0 again, and the P_ prefix keeps P_BOX apart from M_BOX, so only the
    // second Line, at index 2, needs a suffix.
    EXPECT_NE(s.find("\n/* PATHS */\n#define P_BOX  0\n#define P_LINE  1\n#define P_LINE2  2\n"), std::string::npos);
    // The meshes' prefixes come first: box_, box_01_, box1_ and line_ are theirs.
    EXPECT_NE(s.find("#define box_00_NumVertex  2\n"), std::string::npos);
    EXPECT_NE(s.find("#define line_01_NumVertex  2\n"), std::string::npos);
    EXPECT_NE(s.find("#define line_02_NumVertex  2\n"), std::string::npos);
    // The path's table entry must refer to the same indexed prefix as its arrays, or the header
    // would name arrays that do not exist.
    EXPECT_NE(s.find("\t/* NumVertex      */ line_02_NumVertex,\n\t/* Vertices       */ line_02_Vertices"),
              std::string::npos);
}

TEST_F(ExporterTest, a_light_is_written_in_the_output_layout)
{
    SMaxNode light = Placed(Node(1, "Spot", EMaxObject::Light), Point3(1, 2, 3));
    light.sObject.sLight.nType = 1;
    light.sObject.sLight.vColour = Point3(1, 0.5f, 0);
    light.sObject.sLight.fHotspot = 1.5f;
    // The target is given by node id and matches the Spot.Target node added below.
    light.sObject.sLight.nTargetId = 2;
    Add(light);
    Add(Placed(Node(2, "Spot.Target"), Point3(0, 0, -0.5f)));

    for (bool bOpenGL : {false, true})
    {
        const std::string s = ExportWith(
            [bOpenGL](yolexp::HeaderExportOptions &o)
            {
                o.bLights = true;
                o.bOpenGL = bOpenGL;
            });
        // The host's (1, 2, 3) has its last two axes swapped to 1, 3, 2; the OpenGL layout also
        // negates the new third value, giving 1, 3, -2.
        EXPECT_NE(s.find(bOpenGL ? "\t/* Light position  */ 1.0000f,3.0000f,-2.0000f,\n"
                                 : "\t/* Light position  */ 1.0000f,3.0000f,2.0000f,\n"),
                  std::string::npos);
        // The search stops before the third number: it is zero, and a negated zero may print with
        // a minus sign in the OpenGL layout.
        EXPECT_NE(s.find("\t/* Light target    */ 0.0000f,-0.5000f,"), std::string::npos);
        EXPECT_NE(s.find("\t/* Light type      */  TARGET_LIGHT,\n"), std::string::npos);
        // Colour is packed as alpha, red, green, blue with full alpha. Green 0.5 * 255 = 127.5 is
        // cut down to 127, which is 0x7f.
        EXPECT_NE(s.find("\t/* Light color     */  0xffff7f00,\n"), std::string::npos);
        EXPECT_NE(s.find("\t/* Hotspot         */  1.500000f,\n"), std::string::npos);
    }
    // The loop above ended with bOpenGL on, so it is turned off again here. bLights is not set, so
    // the light entries expected below need it to be on already.
    const std::string s = ExportWith(
        [](yolexp::HeaderExportOptions &o)
        {
            o.bOpenGL = false;
            o.bFixedPoint = true;
        });
    // In 16.16 fixed point each value is multiplied by 65536: 3 becomes 196608, the hotspot 1.5
    // becomes 98304 and the target's -0.5 becomes -32768.
    EXPECT_NE(s.find("\t/* Light position  */ 65536,196608,131072,\n"), std::string::npos);
    EXPECT_NE(s.find("\t/* Hotspot         */  98304,\n"), std::string::npos);
    EXPECT_NE(s.find("\t/* Light target    */ 0,-32768,0,\n"), std::string::npos);
}

TEST_F(ExporterTest, cameras_on_without_cameras_write_their_heading_only)
{
    Add(Triangle(1, "Box"));
    const std::string s = ExportWith([](yolexp::HeaderExportOptions &o) { o.bCameras = true; });
    EXPECT_NE(s.find("#define NUM_CAMERAS    0\n"), std::string::npos);
    EXPECT_NE(s.find("\n/* CAMERAS */\n"), std::string::npos);
    EXPECT_NE(s.find("#define STRUCT_CAMERAS_DEFINED "), std::string::npos);
    // The array itself must be absent, since standard C has no arrays of size zero; the count and
    // the struct definition remain for code that uses them.
    EXPECT_EQ(s.find("Camera[NUM_CAMERAS]"), std::string::npos);
}

// Without a target node, the target is a point 100 units down the camera's local -Z axis. From (5,
// 6, 7) that is (5, 6, -93), written as 5, -93, 6 once the axes are swapped.
TEST_F(ExporterTest, a_camera_without_a_target_looks_down_its_own_axis)
{
    SMaxNode camera = Placed(Node(1, "Free", EMaxObject::Camera), Point3(5, 6, 7));
    camera.sObject.sCamera.sFov.fValue = 0.5f;
    Add(camera);
    const std::string s = ExportWith([](yolexp::HeaderExportOptions &o) { o.bCameras = true; });
    EXPECT_NE(s.find("/* CAMERA 0 */\n"
                     "\t/* Camera position  */ 5.0000f,7.0000f,6.0000f,\n"
                     "\t/* Camera target    */ 5.000000f, -93.000000f, 6.000000f,\n"
                     "\t/* FOV              */ 0.500000f,\n"),
              std::string::npos);
}

// The material keeps its index name, so numbering stays in step, but its values become _NULL_
// casts. With fixed point on, the numeric casts must use fixed_16.
TEST_F(ExporterTest, a_material_of_another_class_writes_the_null_entry)
{
    Scene().vMaterials = {Standard("Raytrace")};
    Scene().vMaterials[0].bStandard = false;
    Add(Triangle(1, "Box", 0));
    const std::string s = ExportWith(
        [](yolexp::HeaderExportOptions &o)
        {
            o.bMaterials = true;
            o.bFixedPoint = true;
        });
    EXPECT_NE(s.find("\n/* MATERIALS */\n#define Mt_RAYTRACE  0\n"), std::string::npos);
    EXPECT_NE(s.find("\t/* Shininess      */ (const fixed_16) _NULL_,\n"
                     "\t/* Shin strength  */ (const fixed_16) _NULL_,\n"
                     "\t/* Global opacity */ (const fixed_16) _NULL_,\n"
                     "\t/* Shading type   */ (const unsigned) _NULL_\n\n\t};"),
              std::string::npos);
}

// Both splines of the shape run into one vertex array, 4 + 2 = 6 points, and the break after the
// fifth ignores where one spline ends. The node's offset of 1 in Z shows up as the second number
// of each point, so (5, 1, 0) is written as 5, 1, 1.
TEST_F(ExporterTest, a_path_breaks_its_line_after_every_fifth_point)
{
    SMaxNode p = Placed(Node(1, "Line01", EMaxObject::Spline), Point3(0, 0, 1));
    p.sObject.vLines = {{Point3(0, 0, 0), Point3(1, 0, 0), Point3(2, 0, 0), Point3(3, 0, 0)},
                        {Point3(4, 0, 0), Point3(5, 1, 0)}};
    Add(p);
    const std::string s = ExportWith([](yolexp::HeaderExportOptions &o) { o.bPaths = true; });
    EXPECT_NE(s.find("/* PATH 0 */\n\n"
                     "#define line01_NumVertex  6\n\n"
                     "const float line01_Vertices[] = {\n"
                     "\t0.000000f, 1.000000f, 0.000000f,   1.000000f, 1.000000f, 0.000000f,   "
                     "2.000000f, 1.000000f, 0.000000f,   3.000000f, 1.000000f, 0.000000f,   "
                     "4.000000f, 1.000000f, 0.000000f,   \n"
                     "\t5.000000f, 1.000000f, 1.000000f,   \n"
                     "_NULL_ }; /* End of line01_Vertices */\n\n"),
              std::string::npos);
    EXPECT_NE(s.find("const Struct_Path \n   Path[NUM_PATHS] = {\n\n/* PATH 0 */\n"), std::string::npos);
    // The closing comment must be the very end of the text, so no saturation warning may follow
    // it.
    EXPECT_TRUE(exptest::EndsWith(s, "\n\n\t}; /* End of Paths */"));
}

// 40000 * 65536 = 2621440000 is beyond a signed 32-bit integer, so the value is clamped to
// 2147483647, and -40000 to -2147483648. The zero fits, which leaves two values for the warning to
// count.
TEST_F(ExporterTest, saturated_fixed_point_values_are_counted_at_the_end)
{
    Add(Placed(Node(1, "Far", EMaxObject::Light), Point3(40000, 0, -40000)));
    const std::string s = ExportWith(
        [](yolexp::HeaderExportOptions &o)
        {
            o.bLights = true;
            o.bFixedPoint = true;
        });
    EXPECT_NE(s.find("\t/* Light position  */ 2147483647,-2147483648,0,\n"), std::string::npos);
    EXPECT_TRUE(exptest::EndsWith(s, "\n\t};  /* END OF LIGHT DEFINITIONS */\n\n"
                                     "\n/* WARNING: 2 values saturated to the 16.16 range */\n"));
}

TEST_F(ExporterTest, the_id_tag_ends_every_generated_name)
{
    Add(Triangle(1, "Box"));
    yolwin32::SDialogScript s;
    // The tag is typed into the options dialog's control 1042, then the click on 1031 sends the
    // dialog on its way.
    s.fnRun = [](yolwin32::CDialogDriver &d)
    {
        d.Type(1042, "t2");
        d.Click(1031);
    };
    const std::string t = Lines(Export(false, {s}));
    // The tag is added as typed, after the upper-case part of the name, so M_BOX becomes M_BOXt2
    // and not M_BOXT2.
    EXPECT_NE(t.find("#define STRUCT_MESH_DEFINEDt2 \n"), std::string::npos);
    EXPECT_NE(t.find("}   Struct_Mesht2;\n"), std::string::npos);
    EXPECT_NE(t.find("#define NUM_MESHESt2     1\n"), std::string::npos);
    EXPECT_NE(t.find("#define M_BOXt2  0\n"), std::string::npos);
}

TEST_F(ExporterTest, an_output_that_cannot_be_opened_fails_and_keeps_the_options)
{
    ExpInterface sExp;
    // DoExport is called directly to pass a path in a folder that does not exist; TRUE suppresses
    // prompts, so no dialog has to be driven.
    EXPECT_EQ(m_Exporter.DoExport((m_Dir / "missing/out.h").c_str(), &sExp, GetCOREInterface(), TRUE), IMPEXP_FAIL);
    // Reading back nothing shows that the failed export did not write the options file.
    EXPECT_TRUE(yol_test::ReadFileBytes(OptionsFile()).empty());
}
