// Small scenes exported by maxhost as an artist would, each model read back and compared with the scene: a
// mesh over the vertex limit, frame ranges at film and show rates, a mesh with a light child without
// geometry, vertex colours beside map channel 1, skins the back end cannot use as they are or whose weights do
// not sum to 1, a texture name with a quote and a node scaled beyond single precision (the C header form
// compiled), a pivoted node under a mirrored parent.
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "YOLExportOptions.h"
#include "YOLTFormat.h"
#include "YOLTestViewedModel.h"
#include "YOLTestViewedPicture.h"
#include "YOLTModelConventions.h"
#include "YOLTModelMEK.h"
#include "YOLTVertex.h"
#include "YOLTestExportedModel.h"
#include "MaxSceneText.h"
#include "MaxSceneWorld.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    using maxscene::kFacingQuad;
    using maxscene::kQuad;
    using maxscene::Node;
    using maxscene::Scene;
    using yol_test::MeshOf;
    using yol_test::NodeNamed;
    using yol_test::ReadExportedModel;

    // In dir, with the options in cfg/: maxhost --igame-version 8.0.1.24 --plugin YOLGeoMEK --scene scene.json
    // --export out/<sOutput> --suppress-prompts --ticks 0,0 [more]
    yol_test::SRun Export(const yol_test::CScratchDir &dir, const std::string &sScene, COptions o,
                          const std::string &sOutput = "scene.mek", const std::vector<std::string> &vMore = {},
                          const std::vector<std::pair<std::string, std::string>> &vEnv = {})
    {
        mkdir((dir / "cfg").c_str(), 0755);
        mkdir((dir / "out").c_str(), 0755);
        EXPECT_TRUE(o.WriteConfig((dir / "cfg/YOLGeoMEK.cfg").c_str()));
        EXPECT_TRUE(yol_test::WriteFileBytes(dir / "scene.json", sScene));
        std::vector<std::string> v = {
            "--igame-version", "8.0.1.24",       "--plugin",           "YOLGeoMEK", "--scene", dir / "scene.json",
            "--export",        "out/" + sOutput, "--suppress-prompts", "--ticks",   "0,0"};
        v.insert(v.end(), vMore.begin(), vMore.end());
        return yol_test::RunProgram(YOL_MAX_HARNESS, v, {dir.Path(), vEnv, ""});
    }

    // The final message box's text as maxhost prints it, or empty.
    std::string FinalMessage(const std::string &sOut)
    {
        const std::string sStart = "maxhost: message box \"YOLGeoMEK: export ";
        const size_t n = sOut.rfind(sStart);
        return n == std::string::npos ? "" : sOut.substr(n, sOut.find('\n', n) - n);
    }


    // n x n vertices, (n - 1) squared quads of two triangles.
    std::string Grid(int n)
    {
        std::string s = R"("type": "mesh", "vertices": [)";
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                s += (x || y ? ", [" : "[") + std::to_string(x) + ", " + std::to_string(y) + ", 0]";
        s += R"(], "faces": [)";
        for (int y = 0; y + 1 < n; ++y)
            for (int x = 0; x + 1 < n; ++x)
            {
                const std::string a = std::to_string(y * n + x), b = std::to_string(y * n + x + 1),
                                  c = std::to_string((y + 1) * n + x + 1), d = std::to_string((y + 1) * n + x);
                s += std::string(x || y ? ", " : "") + "[" + a + ", " + b + ", " + c + "], [" + a + ", " + c + ", " +
                     d + "]";
            }
        return s + "]";
    }
} // namespace

// 257 x 257 vertices: the grid is left empty with its name in the final message, the rest is exported, and the
// export completes as the other plug-ins' do.
TEST(MaxHostScenes, a_mesh_over_the_vertex_limit_is_named_and_the_rest_exported)
{
    yol_test::CScratchDir dir;
    const yol_test::SRun r = Export(dir, Scene(Node(1, "Grid", Grid(257)) + "," + Node(2, "Tile", kQuad)), COptions());
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_EQ(FinalMessage(r.sOut), "maxhost: message box \"YOLGeoMEK: export complete\": \"Time: 0.000000s\\n\\n"
                                    "Console log:\\nWarning: Not exporting mesh data for 'Grid' as it has more than "
                                    "65535 vertices.\\n\" -> 1")
        << r.sOut;
    CYOLTModelMEK m;
    ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
    const SMEKMesh *pGrid = MeshOf(m, NodeNamed(m, "Grid")), *pTile = MeshOf(m, NodeNamed(m, "Tile"));
    ASSERT_TRUE(pGrid && pTile);
    EXPECT_EQ(pGrid->nFaces, 0u);
    EXPECT_EQ(pTile->nFaces, 2u);
}

// The scene's frames at 24 and 48 frames per second: every frame of the range, its first key first.
TEST(MaxHostScenes, animation_ranges_keep_every_frame_at_film_and_show_rates)
{
    const struct
    {
        int nRate, nMin, nMax;
    } cases[] = {{24, 1, 25}, {24, 7, 24}, {24, 25, 31}, {48, 1, 25}, {48, 7, 24}, {48, 25, 31}};
    COptions o;
    o.exportControllers = true;
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nRate) + " fps " + std::to_string(c.nMin) + ".." + std::to_string(c.nMax));
        const int nTicks = 4800 / c.nRate;
        // x moves with the frame number: x = frame.
        const std::string sScene =
            Scene(Node(1, "Box", kQuad,
                       R"(, "keys": [{"time": 0, "position": [0, 0, 0]}, {"time": )" + std::to_string(1000 * nTicks) +
                           R"(, "position": [1000, 0, 0]}])"),
                  R"("start": )" + std::to_string(c.nMin * nTicks) + R"(, "end": )" + std::to_string(c.nMax * nTicks) +
                      R"(, "ticksPerFrame": )" + std::to_string(nTicks) + R"(, "frameRate": )" +
                      std::to_string(c.nRate) + ", ");
        yol_test::CScratchDir dir;
        const yol_test::SRun r = Export(dir, sScene, o);
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        CYOLTModelMEK m;
        ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
        EXPECT_EQ(m.nFrames, uint32_t(c.nMax - c.nMin + 1));
        const SMEKNode *p = NodeNamed(m, "Box");
        ASSERT_TRUE(p && p->pfPositionKeys);
        EXPECT_FLOAT_EQ(p->pfPositionKeys[0], float(c.nMin));
        EXPECT_FLOAT_EQ(p->pfPositionKeys[3 * (m.nFrames - 1)], float(c.nMax));
    }
}

// Without geometry the car stays as a plain node: its headlight keeps parent and placement.
TEST(MaxHostScenes, a_mesh_without_geometry_keeps_its_children_in_place)
{
    COptions o;
    o.exportGeom = false;
    yol_test::CScratchDir dir;
    const yol_test::SRun r =
        Export(dir,
               Scene(Node(1, "Car", kQuad, R"(, "keys": [{"time": 0, "position": [10, 0, 0]}])") + "," +
                     Node(2, "Headlight", R"("type": "light", "lightType": 0, "colour": [1, 1, 1])",
                          R"(, "parent": 1, "keys": [{"time": 0, "position": [0, 1, 0]}])")),
               o);
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    CYOLTModelMEK m;
    ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
    EXPECT_EQ(m.nMeshes, 0u);
    const SMEKNode *pCar = NodeNamed(m, "Car"), *pLight = NodeNamed(m, "Headlight");
    ASSERT_TRUE(pCar && pLight);
    ASSERT_EQ(pLight->nParent, int32_t(pCar - m.psNodes));
    EXPECT_FLOAT_EQ(pCar->pfPositionKeys[0] + pLight->pfPositionKeys[0], 10.0f);
    EXPECT_FLOAT_EQ(pCar->pfPositionKeys[1] + pLight->pfPositionKeys[1], 1.0f);
}

// A mesh with vertex colours: each corner reads back through the vertex reader in the colour the host gives it
// (the default type, ARGB); the host lists the colours as map channel 0, which the plug-in passes over, so the
// texture coordinates written are map channel 1's.
TEST(MaxHostScenes, vertex_colours_read_back_as_the_host_gives_them_and_leave_map_channel_1_written)
{
    COptions o;
    o.exportVertexColor = true;
    yol_test::CScratchDir dir;
    const yol_test::SRun r =
        Export(dir,
               Scene(Node(1, "Tile",
                          R"("type": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
            "colours": [[1, 0, 0], [0, 1, 0]], "faces": [{"v": [0, 1, 2], "c": [0, 0, 1]}, {"v": [0, 2, 3], "c": [0, 1, 1]}],
            "mapChannels": [{"channel": 1, "vertices": [[0.25, 0, 0], [0.5, 0, 0], [0.5, 0.75, 0], [0.25, 0.75, 0]],
                             "faces": [[0, 1, 2], [0, 2, 3]]}])")),
               o);
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    CYOLTModelMEK m;
    ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
    const SMEKMesh *p = MeshOf(m, NodeNamed(m, "Tile"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->sColour.nComponents, 1u);
    // Red where y is 0, green where it is 1.
    for (uint32_t v = 0; v < p->nVertices; ++v)
    {
        YOLTVECTOR4f vPos, vColour;
        YOLTVertexRead(vPos, p->sPosition.pData + v * p->sPosition.nByteStride, p->sPosition.eDataType,
                       p->sPosition.nComponents);
        YOLTVertexRead(vColour, p->sColour.pData + v * p->sColour.nByteStride, p->sColour.eDataType,
                       p->sColour.nComponents);
        const bool bRed = vPos.y == 0.0f;
        EXPECT_TRUE(vColour.x == (bRed ? 1.0f : 0.0f) && vColour.y == (bRed ? 0.0f : 1.0f) && vColour.z == 0.0f)
            << "vertex " << v << " reads " << vColour.x << " " << vColour.y << " " << vColour.z;
    }
    ASSERT_EQ(p->nUVWSets, 1u);
    float fMinU = 1.0f, fMaxV = 0.0f;
    for (uint32_t v = 0; v < p->nVertices; ++v)
    {
        const float *pf = reinterpret_cast<const float *>(p->psTexCoords[0].pData + v * p->psTexCoords[0].nByteStride);
        fMinU = std::min(fMinU, pf[0]);
        fMaxV = std::max(fMaxV, pf[1]);
    }
    EXPECT_EQ(fMinU, 0.25f);
    EXPECT_EQ(fMaxV, 0.75f);
}

// A skin the back end cannot take as it is costs at most that skin: one line of the final message names the
// mesh and the reason, every mesh is exported.
TEST(MaxHostScenes, skins_cost_only_themselves_with_one_warning_naming_the_mesh)
{
    const std::string kBones = Node(11, "Bone01", "") + "," + Node(12, "Bone02", "") + "," + Node(13, "Bone03", "") +
                               "," + Node(14, "Bone04", "") + "," + Node(15, "Bone05", "");
    const auto skinned = [](const std::string &sVertices)
    {
        return std::string(kQuad) + R"(, "modifiers": [{"name": "Skin", "skin": {"kind": "skin", "vertices": [)" +
               sVertices + "]}}]";
    };
    const std::string kFive = R"({"bones": [[11, 0.3], [12, 0.25], [13, 0.2], [14, 0.15], [15, 0.1]]})";
    const struct
    {
        const char *pszCase;
        std::string sScene;
        std::vector<std::string> vMore;
        std::string sWarning;
        uint32_t nBones; // bone components of the exported mesh
    } cases[] = {
        {"five influences",
         Scene(kBones + "," + Node(1, "Body", skinned(kFive + "," + kFive + R"(, {"rigid": 11}, {"rigid": 12})")) +
               "," + Node(2, "Other", kQuad)),
         {},
         "Warning: The skin of 'Body' has vertices with more than 4 bone influences; the 4 largest of each are kept.",
         4},
        {"bones that are not exported (only the meshes selected)",
         Scene(kBones + "," +
               Node(1, "Body", skinned(R"({"rigid": 11}, {"rigid": 12}, {"rigid": 11}, {"rigid": 12})"),
                    R"(, "selected": true)") +
               "," + Node(2, "Other", kQuad, R"(, "selected": true)")),
         {"--selected"},
         "Warning: Not exporting the skin of 'Body' as some of its bones are not exported.",
         0},
        {"a vertex count that differs",
         Scene(kBones + "," + Node(1, "Body", skinned(R"({"rigid": 11}, {"rigid": 12}, {"rigid": 11})")) + "," +
               Node(2, "Other", kQuad)),
         {},
         "Warning: Not exporting the skin of 'Body' as it has 3 influence lists for 4 vertices.",
         0},
    };
    COptions o;
    o.exportSkin = true;
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        yol_test::CScratchDir dir;
        const yol_test::SRun r = Export(dir, c.sScene, o, "scene.mek", c.vMore);
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        EXPECT_EQ(FinalMessage(r.sOut), "maxhost: message box \"YOLGeoMEK: export complete\": \"Time: "
                                        "0.000000s\\n\\nConsole log:\\n" +
                                            c.sWarning + "\\n\" -> 1")
            << r.sOut;
        CYOLTModelMEK m;
        ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
        const SMEKMesh *pBody = MeshOf(m, NodeNamed(m, "Body")), *pOther = MeshOf(m, NodeNamed(m, "Other"));
        ASSERT_TRUE(pBody && pOther);
        EXPECT_EQ(pBody->nFaces, 2u);
        EXPECT_EQ(pOther->nFaces, 2u);
        EXPECT_EQ(pBody->sBoneIdx.nComponents, c.nBones);
    }
}

// A texture file name with a double quote and a node scaled by 3e38 (its points at 3e38 x 3e38): the node is
// named and left out, the rest exported, and the C header form compiles.
TEST(MaxHostScenes, a_quoted_texture_name_and_an_overflowing_node_give_a_header_that_compiles)
{
    const std::string sScene =
        Scene(Node(1, "Huge",
                   R"("type": "mesh", "vertices": [[0, 0, 0], [3e38, 0, 0], [3e38, 3e38, 0]], "faces": [[0, 1, 2]])",
                   R"(, "keys": [{"time": 0, "scale": [3e38, 3e38, 3e38]}])") +
                  "," + Node(2, "Tile", kQuad, R"(, "material": 0)"),
              R"("materials": [{"name": "Stone", "maps": [{"slot": 1, "file": "C:\\maps\\bump \"q\".tga"}]}], )");
    for (const char *pszOutput : {"scene.mek", "scene.h"})
    {
        SCOPED_TRACE(pszOutput);
        yol_test::CScratchDir dir;
        const yol_test::SRun r = Export(dir, sScene, COptions(), pszOutput);
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        // The material gives nothing but its map: it is written as a new material, named.
        EXPECT_EQ(FinalMessage(r.sOut),
                  "maxhost: message box \"YOLGeoMEK: export complete\": \"Time: 0.000000s\\n\\nConsole log:\\n"
                  "Warning: The host cannot give the diffuse colour, ambient colour, specular colour, opacity, "
                  "glossiness and specular level of material 'Stone'; each is written as a new material's: (0.588235, "
                  "0.588235, 0.588235), (0.588235, 0.588235, 0.588235), (0.898039, 0.898039, 0.898039), 1, 0.1 and "
                  "0.\\nWarning: Not exporting 'Huge' as its transform, camera or light holds values that are not "
                  "finite numbers.\\n\" -> 1")
            << r.sOut;
        if (std::string(pszOutput) == "scene.h")
        {
            const yol_test::SRun c = yol_test::CompileSceneHeader(YOL_CXX_COMPILER, dir / "out");
            EXPECT_EQ(c.nStatus, 0) << c.sErr;
            continue;
        }
        CYOLTModelMEK m;
        ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
        EXPECT_EQ(MeshOf(m, NodeNamed(m, "Tile"))->nFaces, 2u);
        ASSERT_EQ(m.nTextures, 1u);
        EXPECT_STREQ(m.psTextures[0].pszFile, "bump \"q\".tga");
    }
}

// A configuration file with values out of range: each is named in the log with the value kept, the export goes on,
// and the file is saved again with the values used. A bone limit of 0 is one: skins would have no bone batches, by
// which the viewer draws them.
TEST(MaxHostScenes, option_values_out_of_range_are_named_with_the_value_kept)
{
    yol_test::CScratchDir dir;
    COptions o;
    o.cS = 9;
    o.eTriSort = -1;
    o.dwBoneLimit = 0;
    const yol_test::SRun r = Export(dir, Scene(Node(1, "Box", kQuad)), o);
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    const std::string sConfig = "cfg/YOLGeoMEK.cfg";
    EXPECT_NE(FinalMessage(r.sOut).find(
                  "Console log:\\nWarning: " + sConfig +
                  ", line 7: The option cS=9 is outside 0 to 2; 0 is kept instead.\\nWarning: " + sConfig +
                  ", line 8: The option dwBoneLimit=0 is outside 1 to 1024; 8 is kept instead.\\nWarning: " + sConfig +
                  ", line 10: The option eTriSort=-1 is outside 0 to 3; 0 is kept instead.\\n"),
              std::string::npos)
        << r.sOut;
    const std::string sSaved = yol_test::ReadFileBytes(dir / sConfig);
    EXPECT_NE(sSaved.find("\ncS=0\n"), std::string::npos) << sSaved;
    EXPECT_NE(sSaved.find("\neTriSort=0\n"), std::string::npos) << sSaved;
    EXPECT_NE(sSaved.find("\ndwBoneLimit=8\n"), std::string::npos) << sSaved;
    CYOLTModelMEK m;
    EXPECT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
}

namespace
{
    // A tetrahedron whose edges from the first point differ in length (no mirror or turn maps it onto itself),
    // each face with its own normal.
    const char kTetra[] = R"("type": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 2, 0], [0, 0, 3]],
        "normals": [[0, 0, -1], [0, -1, 0], [-1, 0, 0], [0.857143, 0.428571, 0.285714]],
        "faces": [{"v": [0, 2, 1], "n": [0, 0, 0]}, {"v": [0, 1, 3], "n": [1, 1, 1]}, {"v": [0, 3, 2], "n": [2, 2, 2]},
                  {"v": [1, 2, 3], "n": [3, 3, 3]}])";

    const float *Vector(const CMEKData &s, uint32_t nVertex)
    {
        return reinterpret_cast<const float *>(s.pData + size_t(nVertex) * YOLTModelMEKDataStride(s));
    }

    // Whether every normal of the mesh is unit and stands upright on the edges of its triangles.
    bool NormalsUpright(const SMEKMesh &m)
    {
        const uint16_t *pw = reinterpret_cast<const uint16_t *>(m.sFaceIndices.pData);
        for (uint32_t f = 0; f < m.nFaces; ++f)
            for (int k = 0; k < 3; ++k)
            {
                const float *n = Vector(m.sNormal, pw[3 * f + k]);
                if (std::fabs(n[0] * n[0] + n[1] * n[1] + n[2] * n[2] - 1.0f) > 1e-4f)
                    return false;
                const float *a = Vector(m.sPosition, pw[3 * f + k]), *b = Vector(m.sPosition, pw[3 * f + (k + 1) % 3]);
                const float e[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const float fLength = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
                if (std::fabs(n[0] * e[0] + n[1] * e[1] + n[2] * e[2]) > 1e-4f * fLength)
                    return false;
            }
        return true;
    }
} // namespace

// A node whose object is offset in it (a moved pivot: position, rotation and scale) under a mirrored, turned
// parent, with a child below it: every vertex where the host shows it, in object space and (configuration file
// only) in world space, in every coordinate system; normals upright on their faces.
TEST(MaxHostScenes, a_pivoted_node_under_a_mirrored_parent_is_placed_where_the_host_shows_it)
{
    const std::string sScene = Scene(
        Node(1, "Mirror", "",
             R"(, "keys": [{"time": 0, "position": [0, 0, 5], "rotation": [0, 0, 1, 30], "scale": [-1, 1, 1]}])") +
        "," +
        Node(
            2, "Pivoted",
            std::string(kTetra) +
                R"(, "offset": {"position": [1, 0, -1], "rotation": [0, 1, 0, 90], "scale": [1, 2, 3]})",
            R"(, "parent": 1, "keys": [{"time": 0, "position": [2, 1, 0], "rotation": [1, 0, 0, 40], "scale": [2, 1, 1]}])") +
        "," + Node(3, "Child", kTetra, R"(, "parent": 2, "keys": [{"time": 0, "position": [0, 3, 0]}])"));
    for (const bool bObjectSpace : {true, false})
        for (int cS = 0; cS <= 2; ++cS)
        {
            SCOPED_TRACE(std::string(bObjectSpace ? "object" : "world") + " space, cS=" + std::to_string(cS));
            COptions o;
            o.exportObjectSpace = bObjectSpace;
            o.cS = cS;
            yol_test::CScratchDir dir;
            const yol_test::SRun r = Export(dir, sScene, o);
            ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
            EXPECT_EQ(FinalMessage(r.sOut),
                      "maxhost: message box \"YOLGeoMEK: export complete\": \"Time: 0.000000s\" -> 1")
                << r.sOut;
            yol_test::CViewedModel m;
            std::string sError;
            ASSERT_TRUE(m.Read(dir / "out/scene.mek", sError)) << sError;
            ASSERT_EQ(m.CoordSystem(), cS);
            for (const auto &node : {std::make_pair(2, "Pivoted"), std::make_pair(3, "Child")})
            {
                EXPECT_TRUE(yol_test::SamePlaces(m.WorldPositions(node.second),
                                                 maxscene::WorldPoints(sScene, node.first, 0, cS)))
                    << node.second;
                const SMEKMesh *p = MeshOf(m.Model(), NodeNamed(m.Model(), node.second));
                ASSERT_TRUE(p);
                EXPECT_TRUE(NormalsUpright(*p)) << node.second;
            }
            // In world space the mesh's own node is placed by the identity.
            if (!bObjectSpace)
            {
                const YOLTMATRIXf w = m.World(m.NodeNamed("Pivoted"));
                for (int i = 0; i < 16; ++i)
                    EXPECT_NEAR(w.f[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5f) << i;
            }
        }
}

// Skins whose weights sum to 0.6, 2 and 0: the first two are scaled to sum 1 and the third, like a vertex
// without a bone, counted as not affected, each in one line naming the mesh; a face that uses a vertex twice is
// counted too.
TEST(MaxHostScenes, skin_weights_sum_to_one_and_faces_that_repeat_a_vertex_are_named)
{
    const std::string sScene = Scene(
        Node(11, "Bone01", "") + "," + Node(12, "Bone02", "") + "," + Node(13, "Bone03", "") + "," +
        Node(1, "Body", std::string(kQuad) + R"(, "modifiers": [{"name": "Skin", "skin": {"kind": "skin", "vertices": [
                 {"bones": [[11, 0.2], [12, 0.2], [13, 0.2]]}, {"bones": [[12, 2]]}, {"bones": [[11, 0], [13, 0]]},
                 {"rigid": -1}]}}])") +
        "," + Node(2, "Torn", R"("type": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
             "faces": [[0, 1, 2], [0, 1, 1], [0, 2, 3], [3, 3, 3]])"));
    COptions o;
    o.exportSkin = true;
    yol_test::CScratchDir dir;
    const yol_test::SRun r = Export(dir, sScene, o);
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_EQ(
        FinalMessage(r.sOut),
        "maxhost: message box \"YOLGeoMEK: export complete\": \"Time: 0.000000s\\n\\nConsole log:\\n"
        "Warning: Not exporting 2 faces of 'Torn' as they use one vertex twice.\\n"
        "Warning: The skin of 'Body' has 2 vertices whose bone weights do not sum to 1; they are scaled to sum "
        "1.\\n"
        "Warning: the skinned mesh 'Body' had 2 (out of 4) vertices that are not affected by any bones.\\n\" -> 1")
        << r.sOut;
    CYOLTModelMEK m;
    ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
    EXPECT_EQ(MeshOf(m, NodeNamed(m, "Torn"))->nFaces, 2u);
    // Every vertex of the skin: weights that sum to 1, or none at all.
    const SMEKMesh *p = MeshOf(m, NodeNamed(m, "Body"));
    ASSERT_TRUE(p && p->sBoneWeight.nComponents > 0);
    for (uint32_t v = 0; v < p->nVertices; ++v)
    {
        const float *w = Vector(p->sBoneWeight, v);
        float fSum = 0.0f;
        for (uint32_t i = 0; i < p->sBoneWeight.nComponents; ++i)
            fSum += w[i];
        EXPECT_TRUE(std::fabs(fSum - 1.0f) < 1e-5f || fSum == 0.0f) << v << " " << fSum;
    }
}

namespace
{
    YOLTVECTOR3f Vector(const Point3 &p)
    {
        return YOLTVECTOR3f{p.x, p.y, p.z};
    }

    // Exports the scene with the options and reads the model back as the viewer does; false when either fails or
    // the export logs anything.
    bool ExportQuietly(const std::string &sScene, const COptions &o, yol_test::CViewedModel &m)
    {
        yol_test::CScratchDir dir;
        const yol_test::SRun r = Export(dir, sScene, o);
        EXPECT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        EXPECT_EQ(FinalMessage(r.sOut), "maxhost: message box \"YOLGeoMEK: export complete\": \"Time: 0.000000s\" -> 1")
            << r.sOut;
        std::string sError;
        const bool bRead = r.nStatus == 0 && m.Read(dir / "out/scene.mek", sError);
        EXPECT_TRUE(bRead) << sError;
        return bRead && m.CoordSystem() == o.cS;
    }

    // The host's cameras look down -z with y up, its lights shine down -z: the viewer's camera at the node looks
    // and stands as the scene's does at the time, and its light shines so.
    // The object's own matrix places them: its offset in the node (a moved pivot), then the node.
    void ExpectCameraAsScene(yol_test::CViewedModel &m, const std::string &sScene, int nId, const char *pszNode,
                             float fModelFrame, TimeValue t, int cS)
    {
        const yol_test::SViewedCamera c = m.Camera(pszNode, fModelFrame);
        ASSERT_TRUE(c.bFound) << pszNode;
        Matrix3 w;
        ASSERT_TRUE(maxscene::WorldMatrix(sScene, nId, t, cS, w, true));
        const Point3 vFrom = Point3(0, 0, 0) * w;
        const std::string sWhat = std::string(pszNode) + " at " + std::to_string(fModelFrame);
        EXPECT_TRUE(yol_test::SamePlaces({c.vFrom}, {Vector(vFrom)})) << sWhat;
        EXPECT_TRUE(yol_test::SameDirection(yol_test::Minus(c.vTo, c.vFrom), Vector(Point3(0, 0, -1) * w - vFrom)))
            << sWhat + " looking";
        EXPECT_TRUE(yol_test::SameDirection(c.vUp, Vector(Point3(0, 1, 0) * w - vFrom))) << sWhat + " up";
    }

    // A directional light has no place; the others stand where the scene has them.
    void ExpectLightAsScene(yol_test::CViewedModel &m, const std::string &sScene, int nId, const char *pszNode, int cS,
                            bool bPlaced = false, float fModelFrame = 0.0f, TimeValue t = 0)
    {
        const yol_test::SViewedLight l = m.Light(pszNode, fModelFrame);
        ASSERT_TRUE(l.bFound) << pszNode;
        Matrix3 w;
        ASSERT_TRUE(maxscene::WorldMatrix(sScene, nId, t, cS, w, true));
        const std::string sWhat = std::string(pszNode) + " at " + std::to_string(fModelFrame);
        EXPECT_TRUE(yol_test::SameDirection(l.vDirection, Vector(Point3(0, 0, -1) * w - Point3(0, 0, 0) * w)))
            << sWhat + " shining";
        if (bPlaced)
        {
            EXPECT_TRUE(yol_test::SamePlaces({l.vPosition}, {Vector(Point3(0, 0, 0) * w)})) << sWhat;
        }
    }

    const char kTriangle[] = R"("type": "mesh", "vertices": [[0, 0, 0], [2, 0, 0], [0, 1, 0]], "faces": [[0, 1, 2]])";
} // namespace

// A triangle turned 90 degrees, still and keyed: read as the viewer reads the model (DirectX rotations
// conjugated), it lies where the scene has it in every coordinate system, with keys or matrices, at every frame.
TEST(MaxHostScenes, a_turned_triangle_reads_back_where_the_scene_has_it_in_every_coordinate_system)
{
    const std::string sScene = Scene(
        Node(1, "Still", kTriangle, R"(, "keys": [{"time": 0, "position": [1, 0, 0], "rotation": [1, 0, 0, 90]}])") +
            "," +
            Node(
                2, "Turning", kTriangle,
                R"(, "keys": [{"time": 0, "rotation": [0, 0, 1, 0]}, {"time": 320, "position": [0, 0, 4], "rotation": [0, 0, 1, 90]}])"),
        R"("start": 0, "end": 320, )");
    for (int cS = 0; cS <= 2; ++cS)
        for (const bool bMatrices : {false, true})
        {
            SCOPED_TRACE("cS=" + std::to_string(cS) + (bMatrices ? " matrices" : " keys"));
            COptions o;
            o.cS = cS;
            o.exportControllers = true;
            o.exportMatrices = bMatrices;
            yol_test::CViewedModel m;
            ASSERT_TRUE(ExportQuietly(sScene, o, m));
            EXPECT_TRUE(yol_test::SamePlaces(m.WorldPositions("Still"), maxscene::WorldPoints(sScene, 1, 0, cS)));
            for (int nFrame = 0; nFrame < 2; ++nFrame)
                EXPECT_TRUE(yol_test::SamePlaces(m.WorldPositions("Turning", float(nFrame)),
                                                 maxscene::WorldPoints(sScene, 2, 160 * nFrame, cS)))
                    << nFrame;
        }
}

// A camera at z = 5, a tilted keyed one, one below a turned and scaled group with a mesh below it, a sun and a
// spot: the viewer looks through each camera as the scene does, each light shines as in the scene, and the mesh
// below the camera stays in place, in every coordinate system (the host's own too), with keys or matrices.
TEST(MaxHostScenes, cameras_look_and_lights_shine_where_the_scene_has_them_in_every_coordinate_system)
{
    const std::string sScene = Scene(
        Node(1, "Eye", R"("type": "camera", "fov": 45)", R"(, "keys": [{"time": 0, "position": [0, 0, 5]}])") + "," +
            Node(2, "Tilted", R"("type": "camera", "fov": 45)",
                 R"(, "keys": [{"time": 0, "position": [0, -5, 5], "rotation": [1, 0, 0, 45]},
                               {"time": 320, "position": [2, -5, 5], "rotation": [1, 0, 0, 60]}])") +
            "," +
            Node(3, "Rig", "",
                 R"(, "keys": [{"time": 0, "position": [4, 0, 0], "rotation": [0, 0, 1, 30], "scale": [2, 2, 2]}])") +
            "," +
            Node(4, "Held", R"("type": "camera", "fov": 45)",
                 R"(, "parent": 3, "keys": [{"time": 0, "position": [0, 1, 3], "rotation": [1, 1, 0, 20]}])") +
            "," + Node(5, "Prop", kTriangle, R"(, "parent": 4, "keys": [{"time": 0, "position": [0, 0, -3]}])") + "," +
            Node(6, "Sun", R"("type": "light", "lightType": 2, "colour": [1, 1, 1])",
                 R"(, "keys": [{"time": 0, "position": [0, 0, 10]}])") +
            "," +
            Node(7, "Spot", R"("type": "light", "lightType": 3, "colour": [1, 1, 1], "falloff": 30)",
                 R"(, "keys": [{"time": 0, "position": [3, 4, 2], "rotation": [0, 1, 0, 30]}])"),
        R"("start": 0, "end": 320, )");
    for (int cS = 0; cS <= 2; ++cS)
        for (const bool bMatrices : {false, true})
        {
            SCOPED_TRACE("cS=" + std::to_string(cS) + (bMatrices ? " matrices" : " keys"));
            COptions o;
            o.cS = cS;
            o.exportControllers = true;
            o.exportMatrices = bMatrices;
            yol_test::CViewedModel m;
            ASSERT_TRUE(ExportQuietly(sScene, o, m));
            ExpectCameraAsScene(m, sScene, 1, "Eye", 0.0f, 0, cS);
            ExpectCameraAsScene(m, sScene, 2, "Tilted", 0.0f, 0, cS);
            ExpectCameraAsScene(m, sScene, 2, "Tilted", 1.0f, 160, cS);
            ExpectCameraAsScene(m, sScene, 4, "Held", 0.0f, 0, cS);
            EXPECT_TRUE(yol_test::SamePlaces(m.WorldPositions("Prop"), maxscene::WorldPoints(sScene, 5, 0, cS)));
            ExpectLightAsScene(m, sScene, 6, "Sun", cS);
            ExpectLightAsScene(m, sScene, 7, "Spot", cS, true);

            // The camera at z = 5 looks at the origin, the sun shines down: -z in the host's system, -y in the others.
            const yol_test::SViewedCamera c = m.Camera("Eye");
            EXPECT_TRUE(yol_test::SameDirection(yol_test::Minus(c.vTo, c.vFrom),
                                                YOLTVECTOR3f{-c.vFrom.x, -c.vFrom.y, -c.vFrom.z}))
                << "Eye";
            EXPECT_TRUE(yol_test::SameDirection(m.Light("Sun").vDirection,
                                                cS == 0 ? YOLTVECTOR3f{0, 0, -1} : YOLTVECTOR3f{0, -1, 0}))
                << "Sun";
        }
}

// Cameras and lights whose pivot was moved (an object offset turned 90 degrees and 3 units off the node), still
// and keyed, one below the other: each is placed and aimed by its object's own matrix, as the host shows it, in
// every coordinate system, with keys or matrices, at every frame and at a static frame other than 0.
TEST(MaxHostScenes, cameras_and_lights_with_an_object_offset_stand_where_the_scene_has_them)
{
    const std::string sOffset = R"("offset": {"position": [0, 3, 0], "rotation": [1, 0, 0, 90]})";
    const std::string sScene = Scene(
        Node(
            1, "Eye", R"("type": "camera", "fov": 45, )" + sOffset,
            R"(, "keys": [{"time": 0, "position": [0, 0, 5]}, {"time": 320, "position": [2, 0, 5], "rotation": [0, 0, 1, 90]}])") +
            "," +
            Node(2, "Lamp", R"("type": "light", "lightType": 3, "colour": [1, 1, 1], "falloff": 30, )" + sOffset,
                 R"(, "parent": 1, "keys": [{"time": 0, "position": [1, 0, 0], "rotation": [0, 1, 0, 30]}])") +
            "," +
            Node(3, "Sun", R"("type": "light", "lightType": 2, "colour": [1, 1, 1], )" + sOffset,
                 R"(, "keys": [{"time": 0, "position": [0, 0, 10]}])") +
            "," + Node(4, "Prop", kTriangle, R"(, "parent": 1, "keys": [{"time": 0, "position": [0, 0, -3]}])"),
        R"("start": 0, "end": 480, )");
    for (int cS = 0; cS <= 2; ++cS)
        for (const bool bMatrices : {false, true})
            for (const int nStatic : {0, 1})
            {
                SCOPED_TRACE("cS=" + std::to_string(cS) + (bMatrices ? " matrices" : " keys") + " static frame " +
                             std::to_string(nStatic));
                COptions o;
                o.cS = cS;
                o.exportControllers = true;
                o.exportMatrices = bMatrices;
                o.staticFrame = nStatic;
                yol_test::CViewedModel m;
                ASSERT_TRUE(ExportQuietly(sScene, o, m));
                for (int nFrame = 0; nFrame < 3; ++nFrame)
                {
                    ExpectCameraAsScene(m, sScene, 1, "Eye", float(nFrame), 160 * nFrame, cS);
                    ExpectLightAsScene(m, sScene, 2, "Lamp", cS, true, float(nFrame), 160 * nFrame);
                    EXPECT_TRUE(yol_test::SamePlaces(m.WorldPositions("Prop", float(nFrame)),
                                                     maxscene::WorldPoints(sScene, 4, 160 * nFrame, cS)))
                        << "Prop at " << nFrame;
                }
                ExpectLightAsScene(m, sScene, 3, "Sun", cS);
            }
}

// Every triangle turns about its normals as in the host: by the right hand in each coordinate system's own
// numbers (DirectX's mirror trades two corners), as the Maya exporter's do.
TEST(MaxHostScenes, triangles_turn_about_their_normals_in_every_coordinate_system)
{
    const std::string sScene = Scene(Node(1, "Tetra", kTetra));
    for (int cS = 0; cS <= 2; ++cS)
    {
        SCOPED_TRACE("cS=" + std::to_string(cS));
        COptions o;
        o.cS = cS;
        yol_test::CViewedModel m;
        ASSERT_TRUE(ExportQuietly(sScene, o, m));
        const std::vector<yol_test::SViewedFace> vFaces = m.Faces("Tetra");
        ASSERT_EQ(vFaces.size(), 4u);
        for (const yol_test::SViewedFace &f : vFaces)
            EXPECT_TRUE(f.TurnsAboutItsNormals());
    }
}

// Mirrors wherever they stand: in the node (a scale of -1 along x), in the object's offset in its node (a pivot
// that holds a mirror), in both, or in the offset under a mirroring parent, skinned or not, written in object and
// in world space: every vertex lands where the host shows it, the viewer draws every triangle from outside by its
// front rule (for a skin, by its bones), and the tangents point the way u grows, in every coordinate system.
TEST(MaxHostScenes, mirrors_in_a_node_or_its_pivot_are_drawn_from_outside_with_tangents_along_u)
{
    const std::string sTetra = std::string(kTetra) +
                               R"(, "mapChannels": [{"channel": 1, "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0],
                                   [0.25, 0.5, 0]], "faces": [[0, 2, 1], [0, 1, 3], [0, 3, 2], [1, 2, 3]]}])";
    const std::string kMirror = R"("scale": [-1, 1, 1])";
    const std::string kMirroredPivot =
        R"(, "offset": {"position": [1, 0, -1], "rotation": [0, 1, 0, 90], "scale": [-1, 2, 1]})";
    const std::string kSkin = R"(, "modifiers": [{"name": "Skin", "skin": {"kind": "skin", "vertices": [
                                  {"rigid": 11}, {"rigid": 11}, {"rigid": 11}, {"rigid": 11}]}}])";
    const struct
    {
        const char *pszCase;
        std::string sParentKeys, sObject, sKeys;
    } aCases[] = {
        {"plain", "", "", R"("position": [2, 0, 0])"},
        {"a mirroring node", "", "", R"("position": [2, 0, 0], )" + kMirror},
        {"a mirrored pivot", "", kMirroredPivot, R"("position": [2, 0, 0])"},
        {"a mirrored pivot in a mirroring node", "", kMirroredPivot, R"("position": [2, 0, 0], )" + kMirror},
        {"a mirrored pivot under a mirroring parent", kMirror, kMirroredPivot, R"("position": [2, 0, 0])"},
        {"a skinned mirrored pivot", "", kMirroredPivot + kSkin, R"("position": [2, 0, 0])"},
    };
    for (const auto &c : aCases)
    {
        const std::string sScene = Scene(
            Node(10, "Parent", "", c.sParentKeys.empty() ? "" : R"(, "keys": [{"time": 0, )" + c.sParentKeys + "}]") +
            "," + Node(11, "Bone", "", R"(, "parent": 10)") + "," +
            Node(1, "Tetra", sTetra + c.sObject, R"(, "parent": 10, "keys": [{"time": 0, )" + c.sKeys + "}]"));
        for (const bool bObjectSpace : {true, false})
            for (int cS = 0; cS <= 2; ++cS)
            {
                SCOPED_TRACE(std::string(c.pszCase) + (bObjectSpace ? ", object" : ", world") +
                             " space, cS=" + std::to_string(cS));
                COptions o;
                o.cS = cS;
                o.exportObjectSpace = bObjectSpace;
                o.bTangentSpace = true;
                o.exportSkin = true;
                yol_test::CViewedModel m;
                ASSERT_TRUE(ExportQuietly(sScene, o, m));
                EXPECT_TRUE(yol_test::SamePlaces(m.WorldPositions("Tetra"), maxscene::WorldPoints(sScene, 1, 0, cS)));
                const std::vector<yol_test::SViewedFace> vFaces = m.Faces("Tetra");
                ASSERT_EQ(vFaces.size(), 4u);
                for (const yol_test::SViewedFace &f : vFaces)
                    EXPECT_TRUE(f.DrawnFromOutside(cS));

                // Each corner's tangent against the way u grows across its triangle (dP/du), in the mesh's own
                // numbers.
                const SMEKMesh *p = MeshOf(m.Model(), NodeNamed(m.Model(), "Tetra"));
                ASSERT_TRUE(p && p->sTangent.pData && p->nUVWSets == 1 && p->sFaceIndices.pData);
                const uint16_t *pw = reinterpret_cast<const uint16_t *>(p->sFaceIndices.pData);
                for (uint32_t t = 0; t < p->nFaces; ++t)
                {
                    const float *a = Vector(p->sPosition, pw[3 * t]), *b = Vector(p->sPosition, pw[3 * t + 1]),
                                *c = Vector(p->sPosition, pw[3 * t + 2]);
                    const float *ua = Vector(p->psTexCoords[0], pw[3 * t]),
                                *ub = Vector(p->psTexCoords[0], pw[3 * t + 1]),
                                *uc = Vector(p->psTexCoords[0], pw[3 * t + 2]);
                    const float du1 = ub[0] - ua[0], dv1 = ub[1] - ua[1], du2 = uc[0] - ua[0], dv2 = uc[1] - ua[1];
                    const float fDet = du1 * dv2 - du2 * dv1;
                    float afAlongU[3];
                    for (int k = 0; k < 3; ++k)
                        afAlongU[k] = (dv2 * (b[k] - a[k]) - dv1 * (c[k] - a[k])) / fDet;
                    for (int k = 0; k < 3; ++k)
                    {
                        const float *pfTangent = Vector(p->sTangent, pw[3 * t + k]);
                        EXPECT_GT(pfTangent[0] * afAlongU[0] + pfTangent[1] * afAlongU[1] + pfTangent[2] * afAlongU[2],
                                  0.0f)
                            << "triangle " << t << " corner " << k;
                    }
                }
            }
    }
}

namespace
{
    // Exports the scene with the options into a folder of its own and reads it back as the viewer does; the
    // model's path in sModel.
    bool ExportInto(const yol_test::CScratchDir &dir, const std::string &sScene, const COptions &o,
                    yol_test::CViewedModel &m, std::string &sModel)
    {
        const yol_test::SRun r = Export(dir, sScene, o);
        EXPECT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        sModel = dir / "out/scene.mek";
        std::string sError;
        const bool bRead = r.nStatus == 0 && m.Read(sModel, sError);
        EXPECT_TRUE(bRead) << sError << r.sOut;
        return bRead;
    }
} // namespace

// A single-sided quad whose pivot holds a mirror, in object and world space: render_scene draws it from the side
// it faces and culls it from behind, in every coordinate system.
TEST(MaxHostScenes, a_single_sided_quad_with_a_mirrored_pivot_is_drawn_from_the_side_it_faces)
{
    const std::string sScene = Scene(
        Node(1, "Quad", std::string(kFacingQuad) + R"(, "offset": {"rotation": [0, 0, 1, 30], "scale": [-1, 1, 1]})",
             R"(, "keys": [{"time": 0, "position": [0, 0, 1]}])"));
    for (const bool bObjectSpace : {true, false})
        for (int cS = 0; cS <= 2; ++cS)
        {
            SCOPED_TRACE(std::string(bObjectSpace ? "object" : "world") + " space, cS=" + std::to_string(cS));
            COptions o;
            o.cS = cS;
            o.exportObjectSpace = bObjectSpace;
            yol_test::CScratchDir dir;
            yol_test::CViewedModel m;
            std::string sModel, sError;
            ASSERT_TRUE(ExportInto(dir, sScene, o, m, sModel));
            const std::vector<yol_test::SViewedFace> vFaces = m.Faces("Quad");
            ASSERT_EQ(vFaces.size(), 2u);
            EXPECT_TRUE(vFaces[0].DrawnFromOutside(cS) && vFaces[1].DrawnFromOutside(cS));
            EXPECT_TRUE(yol_test::DrawnFromTheSideTheyFaceOnly(sModel, vFaces, {"--size=64x48"}, dir.Path(), sError))
                << sError;
        }
}

// A skin whose bone is keyed from its own shape into a mirror (its scale along x from 1 to -1, passing 0 between
// frames 1 and 2): at the last frame the viewer's front rule, by the bone, draws every triangle from outside, and
// render_scene draws the single-sided quad from the side it faces, as a triangle list or strips, in every
// coordinate system.
TEST(MaxHostScenes, a_skin_keyed_into_a_mirror_is_drawn_from_outside_at_its_last_frame)
{
    const std::string sScene = Scene(
        Node(11, "Bone", "", R"(, "keys": [{"time": 0, "scale": [1, 1, 1]}, {"time": 480, "scale": [-1, 1, 1]}])") +
            "," + Node(1, "Quad", std::string(kFacingQuad) + R"(, "modifiers": [{"name": "Skin", "skin": {"kind":
                       "skin", "vertices": [{"rigid": 11}, {"rigid": 11}, {"rigid": 11}, {"rigid": 11}]}}])"),
        R"("start": 0, "end": 480, )");
    for (int cS = 0; cS <= 2; ++cS)
        for (int32_t ePrimType : {0, 1})
        {
            SCOPED_TRACE("cS=" + std::to_string(cS) + (ePrimType ? ", strips" : ", list"));
            COptions o;
            o.cS = cS;
            o.exportSkin = true;
            o.exportControllers = true;
            o.ePrimType = ePrimType;
            yol_test::CScratchDir dir;
            yol_test::CViewedModel m;
            std::string sModel, sError;
            ASSERT_TRUE(ExportInto(dir, sScene, o, m, sModel));
            for (const float fFrame : {0.0f, 3.0f})
            {
                const std::vector<yol_test::SViewedFace> vFaces = m.Faces("Quad", fFrame);
                ASSERT_EQ(vFaces.size(), 2u);
                EXPECT_TRUE(vFaces[0].DrawnFromOutside(cS) && vFaces[1].DrawnFromOutside(cS)) << "frame " << fFrame;
            }
            EXPECT_TRUE(yol_test::DrawnFromTheSideTheyFaceOnly(sModel, m.Faces("Quad", 3.0f),
                                                               {"--size=64x48", "--frame=3"}, dir.Path(), sError))
                << sError;
        }
}

// A material of another class gives no opacity and a light may give no colour: the material is written
// visible, as a new material is (opacity 1, no blending), the light white, each named in the final message, and
// render_scene draws the object.
TEST(MaxHostScenes, values_the_host_cannot_give_are_a_new_objects_and_named)
{
    const std::string sScene = Scene(
        Node(1, "Quad", kFacingQuad, R"(, "material": 0)") + "," +
            Node(2, "Lamp", R"("type": "light", "lightType": 0)", R"(, "keys": [{"time": 0, "position": [0, 0, 5]}])"),
        R"("materials": [{"name": "Other", "diffuse": [1, 0, 0]}], )");
    COptions o;
    o.cS = kYOLTCoordSystemOpenGL;
    yol_test::CScratchDir dir;
    yol_test::CViewedModel m;
    std::string sModel, sError;
    const yol_test::SRun r = Export(dir, sScene, o);
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_EQ(FinalMessage(r.sOut),
              "maxhost: message box \"YOLGeoMEK: export complete\": \"Time: 0.000000s\\n\\nConsole log:\\nWarning: "
              "The host cannot give the ambient colour, specular colour, opacity, glossiness and specular level of "
              "material 'Other'; each is written as a new material's: (0.588235, 0.588235, 0.588235), (0.898039, "
              "0.898039, 0.898039), 1, 0.1 and 0.\\nWarning: The host cannot give the colour of light 'Lamp'; it is "
              "written as a new light's, (1, 1, 1).\\n\" -> 1")
        << r.sOut;
    ASSERT_TRUE(m.Read(dir / "out/scene.mek", sError)) << sError;
    ASSERT_EQ(m.Model().nMaterials, 1u);
    const SMEKMaterial &mat = m.Model().psMaterials[0];
    EXPECT_EQ(mat.fOpacity, 1.0f);
    EXPECT_EQ(mat.dwMaterialFlags & 1u, 0u); // no blending
    EXPECT_EQ(mat.afMatDiffuse[0], 1.0f);
    ASSERT_EQ(m.Model().nLights, 1u);
    EXPECT_EQ(m.Model().psLights[0].afColour[1], 1.0f);
    yol_test::SViewedPicture picture;
    ASSERT_TRUE(yol_test::DrawPicture(dir / "out/scene.mek", {"--size=64x48"}, dir / "quad.png", picture, sError))
        << sError;
    EXPECT_GT(picture.Drawn(), size_t(64 * 48 / 20));
}

// A camera whose field of view the model cannot hold (0, as the host reads a camera the scene gives none, negative,
// 180 degrees or more) is written with a new camera's 45 degrees and named with its value; the viewer looks through
// it as through a camera given 45. Animated, each frame the model cannot hold takes the nearest frame's that it can.
TEST(MaxHostScenes, a_field_of_view_the_model_cannot_hold_is_a_new_cameras_and_named)
{
    const std::string kHeld = ", which a model cannot hold (it holds more than 0 and less than 180 degrees)";
    const std::string kNew = "; it is written as the 45 degrees of a new camera.\\n";
    const struct
    {
        const char *pszFov; // the camera's members
        std::string sNamed;
    } aCases[] = {
        {"", "is 0 degrees" + kHeld + ", at every frame that gives one" + kNew},
        {R"(, "fov": 0)", "is 0 degrees" + kHeld + ", at every frame that gives one" + kNew},
        {R"(, "fov": -30)", "is -30 degrees" + kHeld + ", at every frame that gives one" + kNew},
        {R"(, "fov": 180)", "is 180 degrees" + kHeld + ", at every frame that gives one" + kNew},
        {R"(, "fov": 200)", "is 200 degrees" + kHeld + ", at every frame that gives one" + kNew},
        {R"(, "fov": 360)", "is 360 degrees" + kHeld + ", at every frame that gives one" + kNew},
        {R"(, "fov": 1e30)", "is 1e+30 degrees" + kHeld + ", at every frame that gives one" + kNew},
        {R"(, "fov": 179)", ""},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszFov);
        const std::string sScene = Scene(
            Node(1, "Eye", std::string(R"("type": "camera")") + c.pszFov,
                 R"(, "keys": [{"time": 0, "position": [0, 0, 5]}])") +
            "," +
            Node(2, "Given", R"("type": "camera", "fov": 45)", R"(, "keys": [{"time": 0, "position": [0, 0, 6]}])"));
        yol_test::CScratchDir dir;
        const yol_test::SRun r = Export(dir, sScene, COptions());
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        EXPECT_EQ(FinalMessage(r.sOut),
                  "maxhost: message box \"YOLGeoMEK: export complete\": \"Time: 0.000000s" +
                      (c.sNamed.empty()
                           ? std::string()
                           : "\\n\\nConsole log:\\nWarning: The field of view of camera 'Eye' " + c.sNamed) +
                      "\" -> 1")
            << r.sOut;
        std::string sWhy;
        EXPECT_TRUE(yol_test::CameraSeesAsNew(dir / "out/scene.mek", "Eye", "Given", !c.sNamed.empty(), sWhy)) << sWhy;
    }

    // Keyed from 45 to 225 degrees over frames 0 to 3 (80 ticks a frame): 45, 105, 165 and 225 degrees; frame 3
    // takes frame 2's.
    const std::string sScene = Scene(Node(1, "Zoom", R"("type": "camera", "fov": 45, "fovKeys": [[0, 45], [240, 225]])",
                                          R"(, "keys": [{"time": 0, "position": [0, 0, 5]}])"),
                                     R"("start": 0, "end": 240, "ticksPerFrame": 80, )");
    COptions o;
    o.exportControllers = true;
    yol_test::CScratchDir dir;
    const yol_test::SRun r = Export(dir, sScene, o);
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_NE(FinalMessage(r.sOut).find("Warning: The field of view of camera 'Zoom' at frame 3 is 225 degrees" +
                                        kHeld +
                                        ", as at 1 of its frames in all; each takes the nearest frame's that has "
                                        "one.\\n"),
              std::string::npos)
        << r.sOut;
    yol_test::CViewedModel m;
    std::string sError;
    ASSERT_TRUE(m.Read(dir / "out/scene.mek", sError)) << sError;
    for (const float fFrame : {0.0f, 1.0f, 2.0f, 3.0f})
    {
        const yol_test::SViewedCamera zoom = m.Camera("Zoom", fFrame);
        ASSERT_TRUE(zoom.bFound);
        EXPECT_GT(zoom.fFOV, 0.0f) << fFrame;
        EXPECT_LT(zoom.fFOV, 3.14159265f) << fFrame;
    }
    EXPECT_FLOAT_EQ(m.Camera("Zoom", 3.0f).fFOV, m.Camera("Zoom", 2.0f).fFOV);
}

// Vertex colours in every type the options dialog offers: each corner reads back through the vertex reader within
// one step of the host's colour (a float exactly), or the final message names the colours of the mesh.
TEST(MaxHostScenes, vertex_colours_read_back_within_a_step_or_are_named_in_every_type)
{
    const YOLTVECTOR4f vScene = {0.25f, 1.5f, 0.75f, 0.5f};
    const std::string sScene = Scene(Node(1, "Tile", R"("type": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0],
        [0, 1, 0]], "colours": [[0.25, 1.5, 0.75]], "alphas": [0.5], "faces": [{"v": [0, 1, 2], "c": [0, 0, 0]},
        {"v": [0, 2, 3], "c": [0, 0, 0]}])"));
    for (int nType = EYOLTDataTypeFloat; nType < int(EYOLTDataTypeCount); ++nType)
    {
        const EYOLTDataType eType = static_cast<EYOLTDataType>(nType);
        SCOPED_TRACE(YOLTModelMEKDataTypeName(eType));
        COptions o;
        o.exportVertexColor = true;
        o.sVcOptCol.eType = nType;
        yol_test::CScratchDir dir;
        const yol_test::SRun r = Export(dir, sScene, o);
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        const bool bNamed = FinalMessage(r.sOut).find("of the colours of 'Tile'") != std::string::npos;
        CYOLTModelMEK m;
        ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
        const SMEKMesh *p = MeshOf(m, NodeNamed(m, "Tile"));
        ASSERT_TRUE(p && p->sColour.pData);
        EXPECT_TRUE(yol_test::ColoursReadBack(*p, vScene, bNamed)) << FinalMessage(r.sOut);
    }
}

// Colours below 0 and above 1 follow their type's rule in every type the options dialog offers, as in the Maya
// plug-in and the converter: the host has no mark of a vertex without a colour, so (-1, -1, -1, -1), Maya's, is a
// colour like any other here, and none is said to have no colour.
TEST(MaxHostScenes, colours_below_0_and_above_1_follow_their_type)
{
    const struct
    {
        const char *pszCase;
        YOLTVECTOR4f vScene;
    } aCases[] = {
        {"blue below 0", {1.0f, 0.5f, -0.01f, 1.0f}},
        {"alpha below 0", {0.2f, 0.4f, 0.6f, -0.1f}},
        {"above 1", {1.5f, 0.25f, 2.0f, 1.0f}},
        {"Maya's unset mark", {-1.0f, -1.0f, -1.0f, -1.0f}},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        const CYOLTFormat sColour(R"("colours": [[%g, %g, %g]], "alphas": [%g])", double(c.vScene.x),
                                  double(c.vScene.y), double(c.vScene.z), double(c.vScene.w));
        const std::string sScene = Scene(
            Node(1, "Tile",
                 std::string(R"("type": "mesh", "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], )"
                             R"("faces": [{"v": [0, 1, 2], "c": [0, 0, 0]}, {"v": [0, 2, 3], "c": [0, 0, 0]}], )") +
                     sColour.c_str()));
        for (int nType = EYOLTDataTypeFloat; nType < int(EYOLTDataTypeCount); ++nType)
        {
            SCOPED_TRACE(YOLTModelMEKDataTypeName(static_cast<EYOLTDataType>(nType)));
            COptions o;
            o.exportVertexColor = true;
            o.sVcOptCol.eType = nType;
            yol_test::CScratchDir dir;
            const yol_test::SRun r = Export(dir, sScene, o);
            ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
            EXPECT_EQ(r.sOut.find("no colour"), std::string::npos) << r.sOut;
            CYOLTModelMEK m;
            ASSERT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
            const SMEKMesh *p = MeshOf(m, NodeNamed(m, "Tile"));
            ASSERT_TRUE(p && p->sColour.pData);
            std::string sWhy;
            EXPECT_TRUE(yol_test::ColoursFollowTheirType(
                *p, c.vScene, FinalMessage(r.sOut).find("of the colours of 'Tile'") != std::string::npos, sWhy))
                << sWhy << "\n"
                << FinalMessage(r.sOut);
        }
    }
}

// With fixed point a node at 40,000 cannot be held: the final message names it as the host does, the export
// completes, and the node within the range stays where the scene has it.
TEST(MaxHostScenes, a_node_beyond_the_fixed_point_range_is_named)
{
    COptions o;
    o.bFixedPoint = true;
    yol_test::CScratchDir dir;
    const yol_test::SRun r =
        Export(dir,
               Scene(Node(1, "Far Box", kQuad, R"(, "keys": [{"time": 0, "position": [40000, 0, 0]}])") + "," +
                     Node(2, "Near", kQuad, R"(, "keys": [{"time": 0, "position": [30000, 0, 0]}])")),
               o);
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_EQ(FinalMessage(r.sOut),
              "maxhost: message box \"YOLGeoMEK: export complete\": \"Time: 0.000000s\\n\\nConsole log:\\nWarning: "
              "'Far Box' is not in place: 40000, a value of its transform, camera or light, is outside the "
              "fixed-point range of -32768 to 32768 and is written as the nearest value that range holds. Export in "
              "floating point to keep it.\\n\" -> 1")
        << r.sOut;
    yol_test::CViewedModel m;
    std::string sError;
    ASSERT_TRUE(m.Read(dir / "out/scene.mek", sError)) << sError;
    EXPECT_NEAR(m.Place("Near").x, 30000.0f, 1e-3f);
}

// 300 animated nodes over 100,000 frames need about 7 GB: with 4 GB left to it the export ends at once with a
// message that says so in the final box, 3ds Max goes on (DoExport returns), and the model file there stays as it
// was.
TEST(MaxHostScenes, an_export_without_the_memory_for_its_animation_says_so_and_max_goes_on)
{
    std::string sNodes;
    for (int i = 0; i < 300; ++i)
        sNodes +=
            std::string(i ? "," : "") + Node(i + 1, "n" + std::to_string(i), "",
                                             R"(, "keys": [{"time": 0}, {"time": 15999840, "position": [1, 0, 0]}])");
    COptions o;
    o.exportControllers = true;
    yol_test::CScratchDir dir;
    mkdir((dir / "out").c_str(), 0755);
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "out/scene.mek", "an earlier model"));
    // A sanitizer's allocator answers a failed allocation as the system's does.
    const char *pszAsan = getenv("ASAN_OPTIONS");
    const yol_test::SRun r =
        Export(dir, Scene(sNodes, R"("start": 0, "end": 15999840, )"), o, "scene.mek", {"--memory", "4096"},
               {{"ASAN_OPTIONS", std::string(pszAsan ? pszAsan : "") + ":allocator_may_return_null=1"}});
    EXPECT_EQ(r.nStatus, 1) << r.sOut << r.sErr;
    // The earlier file is no model: its options are named as not taken.
    EXPECT_EQ(FinalMessage(r.sOut), "maxhost: message box \"YOLGeoMEK: export failed\": \"Time: 0.000000s\\n\\nConsole "
                                    "log:\\nWarning: the options could not be read from out/scene.mek: it is not a "
                                    "model file; those of the configuration file are used.\\nError: Not enough memory "
                                    "for 100000 frames of 300 nodes; nothing is "
                                    "written.\\nFile not written - scene processing for export failed.\\n\" -> 1")
        << r.sOut;
    EXPECT_NE(r.sOut.find("maxhost: DoExport 1\n"), std::string::npos) << r.sOut;
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "out/scene.mek"), "an earlier model");
}

// A configuration folder that is not there: the model is written, the plug-in says its options could not be saved,
// and maxhost fails the run, naming the folder and the reason.
TEST(MaxHostScenes, an_unwritten_configuration_file_fails_the_run)
{
    yol_test::CScratchDir dir;
    const yol_test::SRun r =
        Export(dir, Scene(Node(1, "Box", kQuad)), COptions(), "scene.mek", {"--cfg-dir", "missing"});
    EXPECT_EQ(r.nStatus, 1) << r.sOut << r.sErr;
    EXPECT_NE(
        r.sOut.find("Warning: the options could not be saved to missing/YOLGeoMEK.cfg: No such file or directory."),
        std::string::npos)
        << r.sOut;
    EXPECT_NE(
        r.sOut.find("maxhost: the exporter wrote no configuration file into missing: No such file or directory\n"),
        std::string::npos)
        << r.sOut;
    CYOLTModelMEK m;
    EXPECT_TRUE(ReadExportedModel(dir / "out/scene.mek", m));
}

// A negative skin weight is left out and the mesh named, as the Maya exporter does: the other weights of the vertex
// stay and sum to 1.
TEST(MaxHostScenes, negative_skin_weights_are_left_out_and_named)
{
    const std::string sScene =
        Scene(Node(11, "Bone01", "") + "," + Node(12, "Bone02", "") + "," + Node(13, "Bone03", "") + "," +
              Node(1, "Body", std::string(kQuad) + R"(, "modifiers": [{"name": "Skin", "skin": {"kind": "skin",
                  "vertices": [{"rigid": 11}, {"bones": [[11, 0.8], [12, -0.2], [13, 0.2]]}, {"rigid": 12},
                               {"rigid": 13}]}}])"));
    COptions o;
    o.exportSkin = true;
    yol_test::CScratchDir dir;
    const yol_test::SRun r = Export(dir, sScene, o);
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_EQ(FinalMessage(r.sOut), "maxhost: message box \"YOLGeoMEK: export complete\": \"Time: 0.000000s\\n\\n"
                                    "Console log:\\nWarning: The skin of 'Body' has 1 vertices with negative bone "
                                    "weights; those weights are left out.\\n\" -> 1")
        << r.sOut;
}

// In world space a mesh stands at the identity at the top of the model, and a node below it hangs below the mesh's
// own parent: below a mirrored parent, uniform or not, every vertex lands where the host shows it, in every
// coordinate system, without a word of a shear the scene does not have.
TEST(MaxHostScenes, world_space_meshes_and_the_nodes_below_them_keep_their_places_below_any_parent)
{
    for (const char *pszScale : {"[-1, 1, 1]", "[-1, 2, 1]"})
        for (int cS = 0; cS <= 2; ++cS)
        {
            SCOPED_TRACE(std::string(pszScale) + " cS=" + std::to_string(cS));
            const std::string sScene = Scene(
                Node(1, "Mirror", "",
                     std::string(R"(, "keys": [{"time": 0, "position": [10000, 0, 5], "rotation": [1, 1, 0, 40], )"
                                 R"("scale": )") +
                         pszScale + "}]") +
                "," +
                Node(2, "Mesh", kTetra,
                     R"(, "parent": 1, "keys": [{"time": 0, "position": [2, 1, 0], "rotation": [1, 0, 0, 40]}])") +
                "," +
                Node(3, "Below", kTetra,
                     R"(, "parent": 2, "keys": [{"time": 0, "position": [0, 3, 0], "rotation": [0, 1, 0, 30]}])") +
                "," +
                Node(4, "Hook", "",
                     R"(, "parent": 2, "keys": [{"time": 0, "position": [1, 3, 2], "rotation": [0, 1, 1, 30]}])"));
            COptions o;
            o.cS = cS;
            o.exportObjectSpace = false;
            yol_test::CViewedModel m;
            ASSERT_TRUE(ExportQuietly(sScene, o, m));
            for (const auto &node : {std::make_pair(2, "Mesh"), std::make_pair(3, "Below")})
            {
                EXPECT_TRUE(yol_test::SamePlaces(m.WorldPositions(node.second),
                                                 maxscene::WorldPoints(sScene, node.first, 0, cS)))
                    << node.second;
                EXPECT_EQ(NodeNamed(m.Model(), node.second)->nParent, -1) << node.second;
            }
            // The plain node below the mesh: below the mirror in the model, its origin and axes where the host has
            // them (the model's axes are the host's in the export's system).
            EXPECT_EQ(NodeNamed(m.Model(), "Hook")->nParent, m.NodeNamed("Mirror"));
            Matrix3 w, c;
            ASSERT_TRUE(maxscene::WorldMatrix(sScene, 4, 0, cS, w));
            ASSERT_TRUE(maxscene::WorldMatrix(Scene(Node(1, "Origin", "")), 1, 0, cS, c));
            const YOLTMATRIXf v = m.World(m.NodeNamed("Hook"));
            const auto model = [&v](const Point3 &q)
            {
                return Point3(q.x * v.f[0] + q.y * v.f[4] + q.z * v.f[8] + v.f[12],
                              q.x * v.f[1] + q.y * v.f[5] + q.z * v.f[9] + v.f[13],
                              q.x * v.f[2] + q.y * v.f[6] + q.z * v.f[10] + v.f[14]);
            };
            EXPECT_TRUE(yol_test::SamePlaces({Vector(model(Point3(0, 0, 0)))}, {Vector(Point3(0, 0, 0) * w)}));
            for (const Point3 &p : {Point3(1, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1)})
            {
                const Point3 vModel = model(p * c) - model(Point3(0, 0, 0)), vScene = p * w - Point3(0, 0, 0) * w;
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(vModel[i], vScene[i], 1e-3f) << p.x << p.y << p.z;
            }
        }
}

// Static frame 3, no animation: a box in object space, one baked in world space and a camera, all moving 10 units a
// frame along x, stand at x = 30 as the viewer reads the model (frame 3 is tick 480, not tick 3).
TEST(MaxHostScenes, static_frame_3_puts_every_object_at_frame_3)
{
    const std::string sKeys =
        R"(, "keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 1600, "position": [100, 0, 0]}])";
    const std::string sScene = Scene(Node(1, "Box", kTriangle, sKeys) + "," + Node(2, "Baked", kTriangle, sKeys) + "," +
                                         Node(3, "Eye", R"("type": "camera", "fov": 45)", sKeys),
                                     R"("start": 0, "end": 1600, )");
    for (const bool bObjectSpace : {true, false})
    {
        SCOPED_TRACE(bObjectSpace ? "object space" : "world space");
        COptions o;
        o.staticFrame = 3;
        o.exportObjectSpace = bObjectSpace;
        yol_test::CViewedModel m;
        ASSERT_TRUE(ExportQuietly(sScene, o, m));
        for (const char *pszMesh : {"Box", "Baked"})
            EXPECT_TRUE(yol_test::SamePlaces(m.WorldPositions(pszMesh), maxscene::WorldPoints(sScene, 1, 480)))
                << pszMesh;
        EXPECT_TRUE(yol_test::SamePlaces({m.Camera("Eye").vFrom}, {YOLTVECTOR3f{30, 0, 0}}));
    }
}

// Positions as shorts and the first UV set as unsigned bytes: the values those types cannot hold are named in the
// final message with the node and channel, and written as the nearest values the types hold.
TEST(MaxHostScenes, vertex_values_a_type_cannot_hold_are_named_in_the_final_message)
{
    const std::string sScene =
        Scene(Node(1, "Far", R"("type": "mesh", "vertices": [[0, 0, 0], [40000, 0, 0], [0, 1, 0]], "faces": [[0, 1, 2]],
                   "mapChannels": [{"channel": 1, "vertices": [[-1.75, 0, 0], [1, 0, 0], [0, 1, 0]], "faces": [[0, 1, 2]]}])"));
    COptions o;
    o.sVcOptPos.eType = EYOLTDataTypeShort;
    o.psVcOptUVW[0].eType = EYOLTDataTypeUnsignedByte;
    yol_test::CScratchDir dir;
    const yol_test::SRun r = Export(dir, sScene, o);
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_EQ(FinalMessage(r.sOut),
              "maxhost: message box \"YOLGeoMEK: export complete\": \"Time: 0.000000s\\n\\nConsole log:\\n"
              "Warning: 1 value of the positions of 'Far' lies outside the range of type Short (from 40000 to 40000); "
              "each is written as the nearest value the type holds.\\n"
              "Warning: 1 value of the texture coordinates (set 0) of 'Far' lies outside the range of type "
              "UnsignedByte (from -1.75 to -1.75); each is written as the nearest value the type holds.\\n\" -> 1")
        << r.sOut;
    yol_test::CViewedModel m;
    std::string sError;
    ASSERT_TRUE(m.Read(dir / "out/scene.mek", sError)) << sError;
    EXPECT_TRUE(yol_test::SamePlaces(m.WorldPositions("Far"), {{0, 0, 0}, {32767, 0, 0}, {0, 1, 0}}));
}
