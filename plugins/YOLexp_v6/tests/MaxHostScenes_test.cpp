// Small scenes exported by maxhost through the options dialog as an artist would, each header compared with
// the scene and compiled: frame ranges at film and show rates, a light under a mesh with meshes off, vertex
// colours beside map channel 1, a texture name with a quote and a node scaled beyond single precision, material
// names C would read otherwise; and the header and its HTX file written together or not at all.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "MaxSceneText.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    using maxscene::kQuad;
    using maxscene::Node;
    using maxscene::Scene;

    // In dir: maxhost --plugin YOLexp_v6 --scene scene.json --export out/scene.h --dialog options.dlg
    yol_test::SRun Export(const yol_test::CScratchDir &dir, const std::string &sScene, const std::string &sClicks)
    {
        mkdir((dir / "cfg").c_str(), 0755);
        mkdir((dir / "out").c_str(), 0755);
        EXPECT_TRUE(yol_test::WriteFileBytes(dir / "scene.json", sScene));
        EXPECT_TRUE(yol_test::WriteFileBytes(dir / "options.dlg", sClicks + "click 1031\n"));
        return yol_test::RunProgram(YOL_MAX_HARNESS,
                                    {"--plugin", "YOLexp_v6", "--scene", dir / "scene.json", "--export", "out/scene.h",
                                     "--dialog", dir / "options.dlg", "--local-time", "2009-03-14T09:05"},
                                    {dir.Path(), {}, ""});
    }

    // Compiles a C99 file that includes the header (and the HTX file when there is one).
    yol_test::SRun Compile(const yol_test::CScratchDir &dir, bool bHtx)
    {
        EXPECT_TRUE(yol_test::WriteFileBytes(
            dir / "out/main.c", std::string("#include \"scene.h\"\n") + (bHtx ? "#include \"scene.htx\"\n" : "") +
                                    "int main(void) { return NUM_MESHES + NUM_LIGHTS; }\n"));
        return yol_test::RunProgram(YOL_C_COMPILER, {"-std=c99", "-fsyntax-only", dir / "out/main.c"});
    }

    bool Has(const std::string &s, const std::string &sText)
    {
        return s.find(sText) != std::string::npos;
    }

    size_t Count(const std::string &s, const std::string &sText)
    {
        size_t n = 0;
        for (size_t i = s.find(sText); i != std::string::npos; i = s.find(sText, i + 1))
            ++n;
        return n;
    }
} // namespace

// The animation range at 24 and 48 frames per second: N = last - first frames, N + 2 rows per mesh.
TEST(MaxHostScenes, mesh_animation_keeps_the_range_at_film_and_show_rates)
{
    const struct
    {
        int nRate, nMin, nMax;
    } cases[] = {{24, 1, 25}, {24, 7, 24}, {24, 25, 31}, {48, 1, 25}, {48, 7, 24}, {48, 25, 31}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nRate) + " fps " + std::to_string(c.nMin) + ".." + std::to_string(c.nMax));
        const int nTicks = 4800 / c.nRate;
        yol_test::CScratchDir dir;
        const yol_test::SRun r =
            Export(dir,
                   Scene(Node(1, "Box", kQuad), R"("start": )" + std::to_string(c.nMin * nTicks) + R"(, "end": )" +
                                                    std::to_string(c.nMax * nTicks) + R"(, "ticksPerFrame": )" +
                                                    std::to_string(nTicks) + R"(, "frameRate": )" +
                                                    std::to_string(c.nRate) + ", "),
                   "click 1039\n");
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        const std::string s = yol_test::ReadFileBytes(dir / "out/scene.h");
        const int N = c.nMax - c.nMin;
        EXPECT_TRUE(Has(s, "#define NUM_FRAMES     " + std::to_string(N) + "\r\n")) << s;
        EXPECT_TRUE(Has(s, "#define box_NumFrames  " + std::to_string(N) + "\r\n")) << s;
        char acLast[32];
        snprintf(acLast, sizeof(acLast), "/* M%03d */", N + 1);
        EXPECT_TRUE(Has(s, acLast)) << s;
        const yol_test::SRun k = Compile(dir, false);
        EXPECT_EQ(k.nStatus, 0) << k.sErr;
    }
}

// With meshes off the car writes no mesh, and the headlight under it is placed in the world: (10, 1, 0) in the
// host is 10, 0, 1 in the header's layout.
TEST(MaxHostScenes, a_light_under_a_mesh_keeps_its_world_position_with_meshes_off)
{
    yol_test::CScratchDir dir;
    const yol_test::SRun r =
        Export(dir,
               Scene(Node(1, "Car", kQuad, R"(, "keys": [{"time": 0, "position": [10, 0, 0]}])") + "," +
                     Node(2, "Headlight", R"("type": "light", "lightType": 0, "colour": [1, 1, 1])",
                          R"(, "parent": 1, "keys": [{"time": 0, "position": [0, 1, 0]}])")),
               "click 1008\nclick 1019\n");
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    const std::string s = yol_test::ReadFileBytes(dir / "out/scene.h");
    EXPECT_FALSE(Has(s, "MESHES DATA")) << s;
    EXPECT_TRUE(Has(s, "\t/* Light position  */ 10.0000f,0.0000f,1.0000f,")) << s;
    const yol_test::SRun k = Compile(dir, false);
    EXPECT_EQ(k.nStatus, 0) << k.sErr;
}

// Vertex colours and map channel 1 are both written.
TEST(MaxHostScenes, vertex_colours_and_map_channel_1_are_both_written)
{
    yol_test::CScratchDir dir;
    const yol_test::SRun r =
        Export(dir,
               Scene(Node(1, "Tile",
                          R"("type": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
            "colours": [[1, 0, 0], [0, 1, 0]], "faces": [{"v": [0, 1, 2], "c": [0, 0, 1]}, {"v": [0, 2, 3], "c": [0, 1, 1]}],
            "mapChannels": [{"channel": 1, "vertices": [[0.25, 0, 0], [0.5, 0, 0], [0.5, 0.75, 0], [0.25, 0.75, 0]],
                             "faces": [[0, 1, 2], [0, 2, 3]]}])")),
               "click 1020\n");
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    const std::string s = yol_test::ReadFileBytes(dir / "out/scene.h");
    // Channel 1's (u, 1 - v) and the colours, vertex by vertex as the faces first use them.
    EXPECT_TRUE(Has(s, "const float tile_UV[] = {\r\n\t0.5000f,0.2500f,0.5000f,1.0000f,0.2500f,1.0000f,0.2500f,"
                       "0.2500f,\r\n_NULL_ }"))
        << s;
    EXPECT_TRUE(Has(s, "const unsigned int tile_VertexColors[] = {\r\n\t0x0000ff00,0x00ff0000,0x00ff0000,0x0000ff00,"))
        << s;
    const yol_test::SRun k = Compile(dir, false);
    EXPECT_EQ(k.nStatus, 0) << k.sErr;
}

// A texture file name with a double quote stays whole in the C strings of the header and the HTX file; a node
// scaled by 3e38 (its points at 3e38 x 3e38) and a node whose motion grows to that scale write no number C
// cannot spell and are named in a warning; both files compile.
TEST(MaxHostScenes, a_quoted_texture_name_and_an_overflowing_node_give_files_that_compile)
{
    yol_test::CScratchDir dir;
    const yol_test::SRun r = Export(
        dir,
        Scene(Node(1, "Huge",
                   R"("type": "mesh", "vertices": [[0, 0, 0], [3e38, 0, 0], [3e38, 3e38, 0]], "faces": [[0, 1, 2]])",
                   R"(, "keys": [{"time": 0, "scale": [3e38, 3e38, 3e38]}])") +
                  "," + Node(2, "Tile", kQuad, R"(, "material": 0)") + "," +
                  Node(3, "Spinner", kQuad,
                       R"(, "keys": [{"time": 0, "scale": [1, 1, 1]}, {"time": 160, "scale": [3e38, 3e38, 3e38]}])"),
              R"("materials": [{"name": "Stone", "maps": [{"slot": 1, "file": "C:\\maps\\bump \"q\".tga",
                  "image": {"width": 8, "height": 8, "pattern": "gradient"}}]}], )"),
        "click 1021\nclick 1068\nclick 1039\n");
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_TRUE(Has(r.sOut, "maxhost: message box \"Corvane Exporter\": \"WARNING: The mesh data of 'Huge' is left "
                            "out: it holds values that are not finite numbers.\\nWARNING: The motion of 'Spinner' is "
                            "left out: it holds values that are not finite numbers."))
        << r.sOut;
    const std::string s = yol_test::ReadFileBytes(dir / "out/scene.h");
    EXPECT_TRUE(Has(s, "/* Difusse        */ \"bump \\\"q\\\".tga\",")) << s;
    EXPECT_TRUE(Has(s, "/* WARNING: mesh data of 'Huge' left out")) << s;
    for (const char *psz : {"inf", "nan"})
        EXPECT_FALSE(Has(s, psz)) << psz;
    EXPECT_TRUE(Has(yol_test::ReadFileBytes(dir / "out/scene.htx"), "(char *) \"bump \\\"q\\\".tga\","));
    const yol_test::SRun k = Compile(dir, true);
    EXPECT_EQ(k.nStatus, 0) << k.sErr;
}

// An HTX file that cannot be written fails the export, and the header beside it is not written either.
TEST(MaxHostScenes, a_header_and_its_htx_file_are_written_together_or_not_at_all)
{
    yol_test::CScratchDir dir;
    mkdir((dir / "out").c_str(), 0755);
    ASSERT_EQ(mkdir((dir / "out/scene.htx").c_str(), 0755), 0); // a folder where the file would go
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "out/scene.h", "old"));
    const yol_test::SRun r =
        Export(dir,
               Scene(Node(1, "Tile", kQuad, R"(, "material": 0)"),
                     R"("materials": [{"name": "Stone", "maps": [{"slot": 1, "file": "C:\\maps\\stone.tga",
                         "image": {"width": 8, "height": 8, "pattern": "gradient"}}]}], )"),
               "click 1021\nclick 1068\n");
    EXPECT_EQ(r.nStatus, 1) << r.sOut << r.sErr;
    EXPECT_TRUE(Has(r.sOut, "maxhost: DoExport 0\n")) << r.sOut;
    EXPECT_TRUE(Has(r.sOut, "maxhost: message box \"Corvane Exporter\": \"Could not write out/scene.htx: Is a "
                            "directory\\nCould not write out/scene.h: not written, as its texture file could not be\""))
        << r.sOut;
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "out/scene.h"), "old");
}

// Material names that C would read otherwise (a trigraph, a double quote, a line break) are escaped so that a
// program compiled as C99 prints them back exactly; the identifiers made of them keep their rules, each change
// noted once at the end of the header.
TEST(MaxHostScenes, names_in_c_strings_come_back_exactly_and_changed_identifiers_are_noted)
{
    const std::string sScene =
        Scene(Node(1, "Trigraph", kQuad, R"(, "material": 0)") + "," + Node(2, "Quote", kQuad, R"(, "material": 1)") +
                  "," + Node(3, "my box", kQuad, R"(, "material": 2)"),
              R"("materials": [{"name": "?)"
              R"(?=x"}, {"name": "a\"b"}, {"name": "line\nbreak"}], )");
    yol_test::CScratchDir dir;
    const yol_test::SRun r = Export(dir, sScene, "click 1021\n");
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_TRUE(yol_test::WriteFileBytes(dir / "out/main.c", "#include <stdio.h>\n#include \"scene.h\"\n"
                                                             "int main(void)\n{\n"
                                                             "    for (int i = 0; i < NUM_MATERIALS; ++i)\n"
                                                             "        printf(\"[%s]\\n\", Material[i].sMatName);\n"
                                                             "    return 0;\n}\n"));
    const yol_test::SRun c =
        yol_test::RunProgram(YOL_C_COMPILER, {"-std=c99", "-Werror", "-o", dir / "out/main", dir / "out/main.c"});
    ASSERT_EQ(c.nStatus, 0) << c.sErr;
    EXPECT_EQ(yol_test::RunProgram(dir / "out/main", {}).sOut, "[?\?=x]\n[a\"b]\n[line\nbreak]\n");

    const std::string sHeader = yol_test::ReadFileBytes(dir / "out/scene.h");
    EXPECT_TRUE(Has(sHeader, "#define Mt_____X  0\r\n#define Mt_A_B  1\r\n#define Mt_LINE_BREAK  2\r\n")) << sHeader;
    for (const char *psz : {"'?\?=x' as ____x or ____X", "'a'b' as a_b or A_B",
                            "'line_break' as line_break or LINE_BREAK", "'my box' as my_box or MY_BOX"})
        EXPECT_EQ(Count(sHeader, std::string("/* NOTE: identifiers spell the name ") + psz +
                                     ": a C name holds only letters, digits and '_' */"),
                  1u)
            << psz << "\n"
            << sHeader;
    EXPECT_EQ(Count(sHeader, "/* NOTE:"), 4u);
}
