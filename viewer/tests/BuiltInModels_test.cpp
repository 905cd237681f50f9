// The ten built-in model files: found by name in the in-memory file table when no file of that name is on
// disk, each a scene in the OpenGL coordinate system with the layout the renderer and the gizmos expect;
// a disk file of the same name takes precedence.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "PolyGrabber.h"
#include "ViewerTestSupport.h"
#include "YOLTResourceFile.h"

namespace
{
    // The stride also selects the layout: a 56-byte vertex must have one UV set and a
    // three-component tangent, a 24-byte one neither. A new row with another stride is checked as
    // if it had no UVs and no tangent.
    struct SBuiltIn
    {
        const char *pszFile;
        unsigned nObjects;
        uint32_t nStride; // interleaved vertex size
        // Both bounds are inclusive, so equal bounds demand an exact size: the quad's 2 and 2
        // accept only a largest side of 2.
        float fMinExtent; // bounds of the largest side of the scene box
        float fMaxExtent;
    };

    const SBuiltIn kBuiltIns[] = {
        {"__light_direction.mek", 2, 24, 60, 180}, {"__light_position.mek", 2, 24, 60, 180},
        {"__camera.mek", 2, 24, 60, 180},          {"__chamferboxt.mek", 1, 56, 100, 300},
        {"__plane.mek", 1, 56, 100, 330},          {"__quad.mek", 1, 56, 2, 2},
        {"__sphere.mek", 1, 56, 100, 300},         {"__teapot.mek", 1, 56, 100, 300},
        {"__torus.mek", 1, 56, 100, 300},          {"__torusknot.mek", 1, 56, 100, 300},
    };

    // Sets the resource file's read path for the test and restores the empty one.
    class CReadPath
    {
    public:
        // The path is set through a static call and so outlives any one scene. Construct this
        // object before the scene or model that is to be found on disk.
        explicit CReadPath(const std::string &sPath) { CYOLTResourceFile::SetReadPath(sPath.c_str()); }
        // Runs on every way out of the test, also when a failed ASSERT returns early, so no later
        // test reads from this test's directory.
        ~CReadPath() { CYOLTResourceFile::SetReadPath(""); }
    };

    using BuiltInModels = viewer_test::CSceneTest;
}

TEST_F(BuiltInModels, each_opens_by_name_from_the_program)
{
    for (const SBuiltIn &b : kBuiltIns)
    {
        SCOPED_TRACE(b.pszFile);
        // access returns 0 when the file exists. A disk file would win over the built-in one and
        // the figures below would be measured on the wrong model, so the test stops here, for the
        // remaining rows too.
        ASSERT_NE(access(b.pszFile, F_OK), 0) << "a file of that name lies in the working directory";
        EXPECT_TRUE(CYOLTMemoryFileSystem::GetFile(b.pszFile, nullptr, nullptr));
        std::unique_ptr<CScene> pScene(new CScene(&m_Controller, b.pszFile));
        m_Controller.GetTovanData()->SetMekFilename(FX::FXSystem::getCurrentDirectory(), true);
        pScene->Load();
        EXPECT_EQ(pScene->GetCoordSystem(), 2);
        EXPECT_FALSE(pScene->IsFixedPoint());
        EXPECT_FALSE(pScene->GetModified());
        // Must be fatal: the loop below indexes objects up to the expected count, which would run
        // past the list if the scene held fewer.
        ASSERT_EQ(pScene->NumberOfObjects(), b.nObjects);
        EXPECT_EQ(pScene->NumberOfLights(), 0u);
        EXPECT_EQ(pScene->NumberOfMaterials(), 0u);
        for (unsigned i = 0; i < b.nObjects; ++i)
        {
            const SMEKMesh m = pScene->GetObjectMesh(i);
            EXPECT_NE(m.pInterleavedData, nullptr);
            EXPECT_EQ(m.sPosition.nByteStride, b.nStride);
            // The position's three floats take bytes 0 to 11 and the normal starts at 12. In a
            // 24-byte vertex these two fill everything; a 56-byte vertex has 32 more bytes.
            EXPECT_EQ(YOLTModelMEKDataOffset(m.sPosition), 0u);
            EXPECT_EQ(YOLTModelMEKDataOffset(m.sNormal), 12u);
            EXPECT_EQ(m.sFaceIndices.eDataType, EYOLTDataTypeUnsignedShort);
            // No strips means the indices form a plain triangle list, so the face count is also
            // the number of triangles the walker below must return.
            EXPECT_EQ(m.nStrips, 0u);
            EXPECT_EQ(m.nUVWSets, b.nStride == 56 ? 1u : 0u);
            EXPECT_EQ(m.sTangent.nComponents, b.nStride == 56 ? 3u : 0u);
            // Every triangle is walked.
            PolyGrabber walker(pScene.get(), i);
            YOLTVec4 av[3];
            // Counts the successful calls until the walker reports the end. Equality with the face
            // count shows that it neither stops early nor runs on.
            uint32_t n = 0;
            while (walker.NextPoly(av))
                ++n;
            EXPECT_EQ(n, m.nFaces);
        }
        const YOLTBOUNDINGBOX_TAG box = pScene->GetSceneBoundingBox();
        // Corner 0 holds the three minima and corner 7 the three maxima, so their difference is
        // the size along each axis.
        const YOLTVec3 vSize = YOLTVec3(box.Point[7]) - YOLTVec3(box.Point[0]);
        // Only the largest side is bounded, so a flat model with a side of zero length passes too.
        const float fLargest = std::fmax(vSize.x, std::fmax(vSize.y, vSize.z));
        EXPECT_GE(fLargest, b.fMinExtent);
        EXPECT_LE(fLargest, b.fMaxExtent);
        printf("[ figures  ] %s: %u objects, box (%g, %g, %g) to (%g, %g, %g)\n", b.pszFile, b.nObjects, box.Point[0].x,
               box.Point[0].y, box.Point[0].z, box.Point[7].x, box.Point[7].y, box.Point[7].z);
    }
}

TEST_F(BuiltInModels, table_figures_of_the_plane_quad_and_sphere)
{
    CYOLTModelMEK plane, quad;
    ASSERT_EQ(plane.ReadFromFile("__plane.mek"), 0);
    // 25 vertices and 32 faces fit a grid of 5 x 5 points: 4 x 4 cells of two triangles each.
    EXPECT_EQ(plane.psMeshes[0].nVertices, 25u);
    EXPECT_EQ(plane.psMeshes[0].nFaces, 32u);
    ASSERT_EQ(plane.nCameras, 1u);
    // Pi / 4, a field of view of 45 degrees in radians.
    EXPECT_NEAR(plane.psCameras[0].fFov, 0.78539816f, 1e-6f);
    EXPECT_EQ(plane.psCameras[0].fNearPlane, 1.0f);
    EXPECT_EQ(plane.psCameras[0].fFarPlane, 1000.0f);
    ASSERT_EQ(quad.ReadFromFile("__quad.mek"), 0);
    EXPECT_EQ(quad.psMeshes[0].nVertices, 4u);
    EXPECT_EQ(quad.psMeshes[0].nFaces, 2u);
    EXPECT_EQ(quad.nTextures, 1u);
    EXPECT_EQ(quad.nMaterials, 0u);

    // The plane's camera looks down at the plane; the sphere's radius is about 75.
    std::unique_ptr<CScene> pPlane(new CScene(&m_Controller, "__plane.mek"));
    pPlane->Load();
    const SCamera c = pPlane->GetCamera(0);
    // A unit direction with y below -0.99 lies within about 8 degrees of straight down.
    EXPECT_LT((c.vTo - c.vFrom).normalized().y, -0.99f);
    std::unique_ptr<CScene> pSphere(new CScene(&m_Controller, "__sphere.mek"));
    pSphere->Load();
    // The box radius is half the diagonal. For a cube around a sphere of radius 75 that is 75 *
    // sqrt(3), about 129.9, so the division gives the sphere's radius back.
    EXPECT_NEAR(BoundingBoxRadius(pSphere->GetObjectBoundingBox(0)) / std::sqrt(3.0f), 75.0f, 0.5f);
}

TEST_F(BuiltInModels, a_disk_file_of_the_same_name_takes_precedence)
{
    const std::string sPath = m_Dir / "__teapot.mek";
    // The fixture has two objects and the built-in teapot one, so the object count tells which of
    // the two was read.
    viewer_test::WriteSceneFixture(sPath, 2);
    CReadPath readPath(m_Dir.Path() + "/");
    std::unique_ptr<CScene> pScene(new CScene(&m_Controller, "__teapot.mek"));
    // The count and the name are read without a call of Load: the constructor alone has already
    // chosen and read the file.
    EXPECT_EQ(pScene->NumberOfObjects(), 2u);
    EXPECT_STREQ(pScene->GetObjectName(0).text(), "Box");
}
