// The demo: tests/data/rig.json exported by mayahost with the options window's defaults plus
// animation, skins and vertex colours, read back by the tools library.
#include <sys/stat.h>

#include <cmath>

#include "MayaPluginFixture.h"
#include "YOLTModelMEK.h"
#include "YOLTVertex.h"
#include "YOLTestExportedModel.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    using yol_test::ReadExportedModel;

    // Starts with a space because ExportRig joins it straight onto the text of
    // default_options.txt; anything passed as sMore needs its own leading space for the same
    // reason.
    const char kExtraOptions[] = " exportControllers=1 exportSkin=1 exportVertexColor=1";

    // The outcome of one export. The scratch directory stays with the caller, so a test can also
    // open the model by path while that directory lives.
    struct SRigExport
    {
        yol_test::SRun run;
        std::string sFile; // the model file's bytes
    };

    // mayahost --build <build> --scene rig.json --execute out/rig.mek <options> 5
    SRigExport ExportRig(const yol_test::CScratchDir &dir, const std::string &sBuild, const std::string &sMore = "")
    {
        // The harness gets the relative path out/rig.mek and runs in the scratch directory, so
        // this folder has to exist before the run.
        mkdir((dir / "out").c_str(), 0755);
        const std::string sOptions =
            yol_test::ReadFileBytes(std::string(YOL_TEST_DATA) + "/default_options.txt") + kExtraOptions + sMore;
        SRigExport e;
        e.run = yol_test::RunProgram(YOL_MAYA_HARNESS,
                                     {"--build", sBuild, "--scene", std::string(YOL_TEST_DATA) + "/rig.json",
                                      "--execute", "out/rig.mek", sOptions, "5"},
                                     {dir.Path(), {}, ""});
        // Read whether or not the run succeeded, so run.nStatus has to be checked before the bytes
        // mean anything.
        e.sFile = yol_test::ReadFileBytes(dir / "out/rig.mek");
        return e;
    }

    // Steps by the block's stride in bytes, not by component count, so it also works for
    // interleaved data. The size_t cast keeps the product from wrapping at 32 bits. The block has
    // to hold floats, since eDataType is not looked at here, and the pointer is good only while
    // the model lives.
    const float *Element(const CMEKData &s, uint32_t nVertex)
    {
        return reinterpret_cast<const float *>(s.pData + size_t(nVertex) * YOLTModelMEKDataStride(s));
    }

    // The positions of the mesh's triangle corners, corner after corner.
    std::vector<YOLTVECTOR3f> CornerPositions(const SMEKMesh &m)
    {
        // Going through the indices makes the result independent of how vertices are numbered. It
        // holds three entries per face, so the quad's 2 faces give 6, and corner i belongs to
        // triangle i / 3. Indices are read as 16-bit.
        std::vector<YOLTVECTOR3f> v;
        const uint16_t *pw = reinterpret_cast<const uint16_t *>(m.sFaceIndices.pData);
        for (uint32_t i = 0; i < 3 * m.nFaces; ++i)
        {
            const float *p = Element(m.sPosition, pw[i]);
            v.push_back(YOLTVECTOR3f{p[0], p[1], p[2]});
        }
        return v;
    }

    // What the node is: by its place among the mesh, light and camera nodes.
    std::string Kind(const CYOLTModelMEK &model, uint32_t nNode)
    {
        // The limits are running sums, so the order of the tests matters. With the rig's 2 meshes,
        // 3 lights and 1 camera, nodes 0-1 are meshes, 2-4 lights, 5 the camera and 6 onwards
        // plain.
        if (nNode < model.nMeshNodes)
            return "mesh";
        if (nNode < model.nMeshNodes + model.nLights)
            return "light";
        return nNode < model.nMeshNodes + model.nLights + model.nCameras ? "camera" : "plain";
    }

    // Only carries the build parameter for TEST_P. The plug-in runs inside the mayahost process,
    // so there is no host state in this process to reset between tests.
    class MayaRigDemo : public testing::TestWithParam<SPluginBuild>
    {
    };
} // namespace

TEST(MayaRigDemoModel, holds_the_rig)
{
    yol_test::CScratchDir dir;
    const SRigExport e = ExportRig(dir, "2009");
    ASSERT_EQ(e.run.nStatus, 0) << e.run.sOut << e.run.sErr;
    EXPECT_TRUE(yol_test::SanitizerClean(e.run)) << e.run.sErr;
    // Dropping influences is a warning, not a failure: the status above is still 0. The weight
    // checks further down cover what is left on the cylinder.
    EXPECT_NE(e.run.sOut.find("Warning (pCylinder): Ignoring some bone influences. \nThe maximum number of bone "
                              "influences a vertex may have is 4.\n"),
              std::string::npos)
        << e.run.sOut;
    CYOLTModelMEK model;
    ASSERT_TRUE(ReadExportedModel(dir / "out/rig.mek", model));

    // Nodes: meshes, lights, cameras, then the others, each list in the order the walk met them.
    const char *const aExpected[][3] = {
        {"pQuad", "mesh", "group1"},
        {"pCylinder", "mesh", ""},
        {"pointLight1", "light", ""},
        {"spotLight1", "light", ""},
        {"directionalLight1", "light", ""},
        {"camera1", "camera", ""},
        {"group1", "plain", ""},
        {"joint1", "plain", ""},
        {"joint2", "plain", "joint1"},
        {"joint3", "plain", "joint2"},
        {"joint4", "plain", "joint3"},
        {"joint5", "plain", "joint4"},
        {"joint6", "plain", "joint5"},
        {"camera1_aim", "plain", ""},
    };
    // Has to stop the test on a mismatch, because the loop indexes aExpected by model node.
    ASSERT_EQ(model.nNodes, sizeof(aExpected) / sizeof(aExpected[0]));
    for (uint32_t i = 0; i < model.nNodes; ++i)
    {
        const SMEKNode &n = model.psNodes[i];
        EXPECT_STREQ(n.pszNodeName, aExpected[i][0]);
        EXPECT_EQ(Kind(model, i), aExpected[i][1]) << aExpected[i][0];
        // A negative parent marks a root, written as "" in the table. A parent may come after its
        // child: pQuad is node 0 and its group1 is node 6.
        EXPECT_STREQ(n.nParent < 0 ? "" : model.psNodes[n.nParent].pszNodeName, aExpected[i][2]) << aExpected[i][0];
    }

    // Frames, the quad's two mapping channels, the cylinder's skin.
    EXPECT_EQ(model.nFrames, 24u);
    // nObject indexes the array of the node's own kind: psMeshes here, psCameras and psLights
    // below.
    const SMEKMesh &quad = model.psMeshes[model.psNodes[0].nObject];
    const SMEKMesh &cylinder = model.psMeshes[model.psNodes[1].nObject];
    EXPECT_EQ(quad.nUVWSets, 2u);
    EXPECT_EQ(quad.nFaces, 2u);
    // The quad's corners in the scene's colours through the vertex reader, in the options window's type (ARGB):
    // its polygon's corners (points 0, 3, 2, 1) red, green, blue and half-transparent white.
    ASSERT_EQ(quad.sColour.eDataType, EYOLTDataTypeARGB);
    // Corners are looked up by position, so the test does not depend on the exported vertex order.
    // Comparing with == works because -1 and 1 are exact in a float.
    const struct
    {
        float x, z;
        YOLTVECTOR4f vColour;
    } asCorners[] = {{-1, -1, {1, 0, 0, 1}}, {-1, 1, {0, 1, 0, 1}}, {1, 1, {0, 0, 1, 1}}, {1, -1, {1, 1, 1, 0.5f}}};
    ASSERT_EQ(quad.nVertices, 4u);
    for (uint32_t v = 0; v < quad.nVertices; ++v)
    {
        const float *pfPosition = Element(quad.sPosition, v);
        YOLTVECTOR4f c;
        // Element does not fit here, as the colour is packed ARGB and not floats; the reader
        // unpacks it to red, green, blue, alpha in x, y, z, w.
        YOLTVertexRead(c, quad.sColour.pData + size_t(v) * YOLTModelMEKDataStride(quad.sColour), quad.sColour.eDataType,
                       quad.sColour.nComponents);
        // Without this flag a vertex matching no corner would skip the colour checks unnoticed.
        bool bFound = false;
        for (const auto &k : asCorners)
            if (pfPosition[0] == k.x && pfPosition[2] == k.z)
            {
                bFound = true;
                // One step of an 8-bit channel is allowed: 0.5 can only be stored as 127/255 or
                // 128/255, about 0.002 off either way.
                EXPECT_NEAR(c.x, k.vColour.x, 1.0f / 255) << "at " << k.x << ", " << k.z;
                EXPECT_NEAR(c.y, k.vColour.y, 1.0f / 255) << "at " << k.x << ", " << k.z;
                EXPECT_NEAR(c.z, k.vColour.z, 1.0f / 255) << "at " << k.x << ", " << k.z;
                EXPECT_NEAR(c.w, k.vColour.w, 1.0f / 255) << "at " << k.x << ", " << k.z;
            }
        EXPECT_TRUE(bFound) << pfPosition[0] << ", " << pfPosition[2];
    }
    const uint32_t nBones = cylinder.sBoneWeight.nComponents;
    EXPECT_GE(nBones, 1u);
    EXPECT_LE(nBones, 4u);
    // Guards the float reads through Element in the loop below.
    ASSERT_EQ(cylinder.sBoneWeight.eDataType, EYOLTDataTypeFloat);
    for (uint32_t v = 0; v < cylinder.nVertices; ++v)
    {
        const float *pf = Element(cylinder.sBoneWeight, v);
        float fSum = 0.0f;
        for (uint32_t k = 0; k < nBones; ++k)
            fSum += pf[k];
        // The weights kept for a vertex must still add up to 1 after influences were dropped.
        EXPECT_NEAR(fSum, 1.0f, 1e-5f) << v;
    }

    // One material, shared, with the texture's bare file name in the diffuse slot.
    ASSERT_EQ(model.nMaterials, 1u);
    EXPECT_EQ(model.psNodes[0].nMaterial, 0);
    EXPECT_EQ(model.psNodes[1].nMaterial, 0);
    const int32_t nTexture = model.psMaterials[0].anTextures[0];
    // Must hold before the value is used as an index into psTextures.
    ASSERT_GE(nTexture, 0);
    EXPECT_STREQ(model.psTextures[nTexture].pszFile, "brick.tga");

    // The camera aims at its aim, with the vertical field of view.
    const SMEKCamera &camera = model.psCameras[model.psNodes[5].nObject];
    // nTarget is a node index, not an object index: 13 is the camera1_aim row of aExpected.
    EXPECT_EQ(camera.nTarget, 13);
    const double fHorizontal = 54.43 * 3.14159265358979 / 180.0;
    // The aspect ratio of 1.5 divides the tangent of the half angle, not the angle itself. 54.43
    // degrees across gives a half-angle tangent of about 0.514, then 0.343, so about 0.661 radians
    // or 37.9 degrees upright.
    EXPECT_NEAR(camera.fFov, 2.0 * atan(tan(fHorizontal / 2.0) / 1.5), 1e-4);

    // The point light decays cubically: quadratic attenuation only.
    const SMEKLight &point = model.psLights[model.psNodes[2].nObject];
    EXPECT_EQ(point.fConstantAttenuation, 0.0f);
    EXPECT_EQ(point.fLinearAttenuation, 0.0f);
    EXPECT_EQ(point.fQuadraticAttenuation, 1.0f);
}

TEST(MayaRigDemoModel, directx_coordinates_mirror_z_and_the_winding)
{
    // Two directories, because both runs write out/rig.mek.
    yol_test::CScratchDir dirOpenGL, dirDirectX;
    const SRigExport eOpenGL = ExportRig(dirOpenGL, "2009", " cS=2"), eDirectX = ExportRig(dirDirectX, "2009", " cS=1");
    ASSERT_EQ(eOpenGL.run.nStatus, 0) << eOpenGL.run.sOut;
    ASSERT_EQ(eDirectX.run.nStatus, 0) << eDirectX.run.sOut;
    CYOLTModelMEK mOpenGL, mDirectX;
    ASSERT_TRUE(ReadExportedModel(dirOpenGL / "out/rig.mek", mOpenGL));
    ASSERT_TRUE(ReadExportedModel(dirDirectX / "out/rig.mek", mDirectX));
    ASSERT_EQ(mOpenGL.nMeshes, mDirectX.nMeshes);
    for (uint32_t m = 0; m < mOpenGL.nMeshes; ++m)
    {
        const std::vector<YOLTVECTOR3f> a = CornerPositions(mOpenGL.psMeshes[m]),
                                        b = CornerPositions(mDirectX.psMeshes[m]);
        ASSERT_EQ(a.size(), b.size());
        // Swaps the first two corners of each triangle, which reverses its winding. For the second
        // triangle, i = 3, 4, 5 in the DirectX file is compared with corners 4, 3, 5 of the OpenGL
        // one, so both files must list the triangles in the same order.
        const size_t anCorner[3] = {1, 0, 2};
        for (size_t i = 0; i < a.size(); ++i)
        {
            const YOLTVECTOR3f &p = a[i - i % 3 + anCorner[i % 3]], &q = b[i];
            EXPECT_EQ(q.x, p.x) << m << " " << i;
            EXPECT_EQ(q.y, p.y) << m << " " << i;
            // Exact equality is fair, since negating a float loses nothing and -0 equals 0.
            EXPECT_EQ(q.z, -p.z) << m << " " << i;
        }
    }
}

TEST_P(MayaRigDemo, every_build_writes_the_same_file_but_for_the_history)
{
    yol_test::CScratchDir dir, dir2009;
    const SRigExport e = ExportRig(dir, GetParam().pszBuild), e2009 = ExportRig(dir2009, "2009");
    ASSERT_EQ(e.run.nStatus, 0) << e.run.sOut << e.run.sErr;
    const std::string sHistory = std::string("YOLGeoMEK v1.12 | Maya API v") + GetParam().pszApi + " | 2.05.25.0755";
    const std::string sHistory2009 = "YOLGeoMEK v1.12 | Maya API v200900 | 2.05.25.0755";
    const size_t n = e.sFile.find(sHistory), n2009 = e2009.sFile.find(sHistory2009);
    ASSERT_NE(n, std::string::npos);
    // Also covers the 2009 file lacking its history text, as n is known to be a real position by
    // now.
    ASSERT_EQ(n, n2009);
    // The history block holds its length before the text.
    EXPECT_EQ(e.sFile.substr(0, n - 4), e2009.sFile.substr(0, n - 4));
    // Each tail starts after its own text, so the differing lengths do not shift the comparison.
    EXPECT_EQ(e.sFile.substr(n + sHistory.size()), e2009.sFile.substr(n + sHistory2009.size()));
}

// Runs the test once for each entry of kPluginBuilds, so a build added there is covered here too.
// BuildTestName is needed because gtest does not accept the dot of "8.5" in a test name.
INSTANTIATE_TEST_SUITE_P(Builds, MayaRigDemo, testing::ValuesIn(kPluginBuilds), BuildTestName);
