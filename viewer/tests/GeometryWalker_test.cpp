// The triangle walker: list and strip order, skinned corners through the bone palette of their batch, and
// the scene's bounding geometry built on the walks.
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "PolyGrabber.h"
#include "ViewerTestSupport.h"

using viewer_test::ExpectNear;
using viewer_test::SetMesh;
using viewer_test::SetNode;

namespace
{
    const float kHalfSqrt2 = 0.70710678f;

    class GeometryWalker : public viewer_test::CSceneTest
    {
    protected:
        // A model built by fBuild (counts, arrays and keys), written and opened as a scene.
        std::unique_ptr<CScene> OpenModel(const std::function<void(CYOLTModelMEK &)> &fBuild)
        {
            CYOLTModelMEK model;
            fBuild(model);
            model.InitImpl();
            const std::string sPath = m_Dir / ("model" + std::to_string(m_nModels++) + ".mek");
            EXPECT_TRUE(viewer_test::WriteModel(model, sPath, 2));
            return Open(sPath);
        }

        // One mesh node "Object" with one mesh filled by fMesh.
        std::unique_ptr<CScene> OpenMesh(const std::function<void(SMEKMesh &)> &fMesh)
        {
            return OpenModel(
                [&](CYOLTModelMEK &m)
                {
                    viewer_test::AllocateScene(m, 1, 1, 0, 0, 1);
                    fMesh(m.psMeshes[0]);
                    SetNode(m.psNodes[0], "Object", 0, -1, -1);
                });
        }

        int m_nModels = 0;
    };

    // Every triangle of the object, corners as (x, y, z).
    std::vector<std::array<YOLTVec3, 3>> Walk(CScene &scene, unsigned nObject)
    {
        std::vector<std::array<YOLTVec3, 3>> v;
        PolyGrabber walker(&scene, nObject);
        YOLTVec4 av[3];
        while (walker.NextPoly(av))
        {
            EXPECT_EQ(av[0].w, 1.0f);
            v.push_back({YOLTVec3(av[0]), YOLTVec3(av[1]), YOLTVec3(av[2])});
        }
        return v;
    }

    // The x coordinates of each triangle's corners.
    std::vector<std::array<float, 3>> XOf(const std::vector<std::array<YOLTVec3, 3>> &v)
    {
        std::vector<std::array<float, 3>> vX;
        for (const auto &t : v)
            vX.push_back({t[0].x, t[1].x, t[2].x});
        return vX;
    }


    // Vertices along x: vertex i at (i x fStep, i % 2, 0).
    std::vector<float> Row(int nVertices, float fStep)
    {
        std::vector<float> v;
        for (int i = 0; i < nVertices; ++i)
            v.insert(v.end(), {float(i) * fStep, float(i % 2), 0.0f});
        return v;
    }

}

TEST_F(GeometryWalker, walker_yields_list_triangles_then_false)
{
    std::unique_ptr<CScene> pScene =
        OpenMesh([](SMEKMesh &m) { SetMesh(m, viewer_test::kCubePositions, viewer_test::kCubeFaces); });
    PolyGrabber walker(pScene.get(), 0);
    YOLTVec4 av[3];
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(walker.NextPoly(av)) << i;
    for (int i = 0; i < 3; ++i)
    {
        av[0] = YOLTVec4(7, 7, 7, 7);
        EXPECT_FALSE(walker.NextPoly(av));
        EXPECT_EQ(av[0], YOLTVec4(7, 7, 7, 7)); // nothing written
    }
    // Not indexed: the vertices in order.
    std::unique_ptr<CScene> pPlain = OpenMesh([](SMEKMesh &m) { SetMesh(m, Row(6, 1.0f), {}); });
    EXPECT_EQ(XOf(Walk(*pPlain, 0)), (std::vector<std::array<float, 3>>{{0, 1, 2}, {3, 4, 5}}));
}

TEST_F(GeometryWalker, walker_keeps_the_winding_of_strips)
{
    // Five vertices a..e in one strip of three triangles: (a, b, c), (c, b, d), (c, d, e).
    std::unique_ptr<CScene> pPlain = OpenMesh([](SMEKMesh &m) { SetMesh(m, Row(5, 1.0f), {}, {3}); });
    EXPECT_EQ(XOf(Walk(*pPlain, 0)), (std::vector<std::array<float, 3>>{{0, 1, 2}, {2, 1, 3}, {2, 3, 4}}));
    // Indexed strips of lengths 2 and 1 over faces 0..6: (0, 1, 2), (2, 1, 3), then (4, 5, 6).
    std::unique_ptr<CScene> pIndexed = OpenMesh(
        [](SMEKMesh &m) {
            SetMesh(m, Row(7, 10.0f), {0, 1, 2, 3, 4, 5, 6}, {2, 1});
        });
    EXPECT_EQ(XOf(Walk(*pIndexed, 0)), (std::vector<std::array<float, 3>>{{0, 10, 20}, {20, 10, 30}, {40, 50, 60}}));
    // Two non-indexed strips: the second starts two vertices after the first one's last triangle.
    std::unique_ptr<CScene> pTwo = OpenMesh([](SMEKMesh &m) { SetMesh(m, Row(7, 1.0f), {}, {2, 1}); });
    EXPECT_EQ(XOf(Walk(*pTwo, 0)), (std::vector<std::array<float, 3>>{{0, 1, 2}, {2, 1, 3}, {4, 5, 6}}));
}

TEST_F(GeometryWalker, walker_reads_positions_of_any_type)
{
    // Two components: z reads 0; 16-bit integers read as their values.
    std::unique_ptr<CScene> pScene = OpenMesh(
        [](SMEKMesh &m)
        {
            const int16_t an[6] = {1, 2, 3, 4, 5, 6};
            m.nVertices = 3;
            m.nFaces = 1;
            viewer_test::SetChannel(m.sPosition, EYOLTDataTypeShort, 2, an, sizeof(an));
        });
    const auto v = Walk(*pScene, 0);
    ASSERT_EQ(v.size(), 1u);
    ExpectNear(v[0][2], YOLTVec3(5, 6, 0), 0.0f);
}

namespace
{
    // Bone index and weight channels of one type pair for the skinning cases.
    struct SBoneTypes
    {
        const char *pszCase;
        EYOLTDataType eIndexType;
        uint32_t nIndexComponents;
        EYOLTDataType eWeightType;
    };

    // Raw bytes of four values per vertex in a type (the packed UBYTE4 holds them in one word).
    std::vector<unsigned char> Encode(const std::vector<std::array<float, 4>> &v, EYOLTDataType eType)
    {
        std::vector<unsigned char> vBytes;
        for (const auto &a : v)
            for (float f : a)
            {
                if (eType == EYOLTDataTypeFloat)
                {
                    const unsigned char *p = reinterpret_cast<const unsigned char *>(&f);
                    vBytes.insert(vBytes.end(), p, p + 4);
                }
                else if (eType == EYOLTDataTypeShort || eType == EYOLTDataTypeShortNorm)
                {
                    const int16_t n = int16_t(eType == EYOLTDataTypeShortNorm ? std::lround(f * 32767.0f) : f);
                    const unsigned char *p = reinterpret_cast<const unsigned char *>(&n);
                    vBytes.insert(vBytes.end(), p, p + 2);
                }
                else
                {
                    vBytes.push_back(uint8_t(f));
                }
            }
        return vBytes;
    }
}

TEST_F(GeometryWalker, skinned_corners_follow_their_own_bones)
{
    // Bones translate by t0..t3 at frame 1; the mesh node stands at (5, 0, 0). Vertex 0 has four
    // influences, vertex 1 one influence and one past the palette, vertex 2 one influence.
    const YOLTVec3 at[4] = {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}, {100, 0, 0}};
    const std::vector<std::array<float, 4>> vIndices = {{0, 1, 2, 3}, {0, 9, 0, 0}, {1, 0, 0, 0}};
    const std::vector<std::array<float, 4>> vWeights = {{0.1f, 0.2f, 0.3f, 0.4f}, {1, 1, 0, 0}, {1, 0, 0, 0}};
    const SBoneTypes types[] = {
        {"unsigned bytes, float weights", EYOLTDataTypeUnsignedByte, 4, EYOLTDataTypeFloat},
        {"packed UBYTE4, normalised short weights", EYOLTDataTypeUBYTE4, 1, EYOLTDataTypeShortNorm},
        {"shorts, float weights", EYOLTDataTypeShort, 4, EYOLTDataTypeFloat},
    };
    for (const SBoneTypes &t : types)
    {
        SCOPED_TRACE(t.pszCase);
        std::unique_ptr<CScene> pScene = OpenModel(
            [&](CYOLTModelMEK &m)
            {
                m.nFrames = 3;
                viewer_test::AllocateScene(m, 1, 1, 0, 0, 5);
                SMEKMesh &mesh = m.psMeshes[0];
                SetMesh(mesh, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
                const std::vector<unsigned char> vIdx = Encode(vIndices, t.eIndexType);
                const std::vector<unsigned char> vWgt = Encode(vWeights, t.eWeightType);
                viewer_test::SetChannel(mesh.sBoneIdx, t.eIndexType, t.nIndexComponents, vIdx.data(), vIdx.size());
                viewer_test::SetChannel(mesh.sBoneWeight, t.eWeightType, 4, vWgt.data(), vWgt.size());
                viewer_test::SetBoneBatches(mesh, {{1, 2, 3, 4}}, {0});
                SetNode(m.psNodes[0], "Object", 0, -1, -1, {5, 0, 0});
                for (int b = 0; b < 4; ++b)
                {
                    SetNode(m.psNodes[1 + b], ("Bone" + std::to_string(b)).c_str(), -1, -1, -1);
                    viewer_test::SetPositionKeys(m.psNodes[1 + b], {{0, 0, 0}, at[b], at[b]});
                }
            });
        // Frame 0: the bind pose.
        auto v = Walk(*pScene, 0);
        ASSERT_EQ(v.size(), 1u);
        ExpectNear(v[0][0], YOLTVec3(0, 0, 0));
        ExpectNear(v[0][1], YOLTVec3(1, 0, 0));
        ExpectNear(v[0][2], YOLTVec3(0, 1, 0));

        pScene->SetCurrentFrame(1.0f);
        v = Walk(*pScene, 0);
        ASSERT_EQ(v.size(), 1u);
        ExpectNear(v[0][0], at[0] * 0.1f + at[1] * 0.2f + at[2] * 0.3f + at[3] * 0.4f, 2e-3f);
        ExpectNear(v[0][1], YOLTVec3(11, 0, 0)); // index 9 lies past the palette of 4
        ExpectNear(v[0][2], YOLTVec3(0, 11, 0));
    }
}

TEST_F(GeometryWalker, two_batch_skinned_strips_against_a_hand_computation)
{
    // Strips of 2 triangles each, one bone batch each; every vertex has slot 0, weight 1. Batch 0's bone A
    // moves up by 10 at frame 1; batch 1's bone B turns a quarter about z (the rotation matrix of the
    // quaternion (0, 0, sin 45, cos 45) maps (x, y) to (y, -x)). The mesh node stands at (5, 0, 0).
    std::unique_ptr<CScene> pScene = OpenModel(
        [&](CYOLTModelMEK &m)
        {
            m.nFrames = 3;
            viewer_test::AllocateScene(m, 1, 1, 0, 0, 3);
            SMEKMesh &mesh = m.psMeshes[0];
            SetMesh(mesh, Row(8, 1.0f), {0, 1, 2, 3, 4, 5, 6, 7}, {2, 2});
            viewer_test::SetSkin(mesh, std::vector<std::array<uint8_t, 4>>(8, {0, 0, 0, 0}),
                                 std::vector<std::array<float, 4>>(8, {1, 0, 0, 0}), {{1}, {2}}, {0, 2});
            SetNode(m.psNodes[0], "Object", 0, -1, -1, {5, 0, 0});
            SetNode(m.psNodes[1], "A", -1, -1, -1);
            viewer_test::SetPositionKeys(m.psNodes[1], {{0, 0, 0}, {0, 10, 0}, {0, 10, 0}});
            SetNode(m.psNodes[2], "B", -1, -1, -1);
            const YOLTQUATERNIONf qTurn = {0, 0, kHalfSqrt2, kHalfSqrt2};
            viewer_test::SetRotationKeys(m.psNodes[2], {{0, 0, 0, 1}, qTurn, qTurn});
        });
    pScene->SetCurrentFrame(1.0f);
    const auto v = Walk(*pScene, 0);
    ASSERT_EQ(v.size(), 4u);
    const int anVertices[4][3] = {{0, 1, 2}, {2, 1, 3}, {4, 5, 6}, {6, 5, 7}};
    for (int t = 0; t < 4; ++t)
        for (int c = 0; c < 3; ++c)
        {
            const int n = anVertices[t][c];
            const YOLTVec3 p(float(n), float(n % 2), 0.0f);
            YOLTVec3 vExpected;
            if (t < 2)
                vExpected = p + YOLTVec3(0, 10, 0);
            else
            {
                const YOLTVec3 q = p + YOLTVec3(5, 0, 0); // world
                vExpected = YOLTVec3(q.y, -q.x, q.z) - YOLTVec3(5, 0, 0);
            }
            SCOPED_TRACE(testing::Message() << "triangle " << t << " corner " << c);
            ExpectNear(v[t][c], vExpected);
        }
}

TEST_F(GeometryWalker, bounds_of_a_cube_turned_45_degrees)
{
    // The cube of side 2 turned 45 degrees about y, at (10, 0, 0): its world extent is +-sqrt 2 in x and z.
    std::unique_ptr<CScene> pScene = OpenModel(
        [&](CYOLTModelMEK &m)
        {
            viewer_test::AllocateScene(m, 1, 1, 0, 0, 1);
            SetMesh(m.psMeshes[0], viewer_test::kCubePositions, viewer_test::kCubeFaces);
            SetNode(m.psNodes[0], "Cube", 0, -1, -1, {10, 0, 0}, {0, std::sin(0.3926991f), 0, std::cos(0.3926991f)});
        });
    const float r2 = std::sqrt(2.0f);
    const YOLTBOUNDINGBOX_TAG box = pScene->GetObjectBoundingBox(0);
    ExpectNear(box.Point[0], YOLTVec3(-1, -1, -1), 0.0f);
    ExpectNear(box.Point[7], YOLTVec3(1, 1, 1), 0.0f);
    const SBoundingBoxData data = pScene->GetBoundingBoxData(0);
    ExpectNear(YOLTVec3(data.vBoxSize), YOLTVec3(2 * r2, 2, 2 * r2));
    EXPECT_NEAR(data.fSphereRadius, std::sqrt(3.0f), 1e-5f);
    ExpectNear(pScene->GetSceneCentre(), YOLTVec3(10, 0, 0));
    const YOLTBOUNDINGBOX_TAG scene = pScene->GetSceneBoundingBox();
    ExpectNear(scene.Point[0], YOLTVec3(10 - r2, -1, -r2));
    ExpectNear(scene.Point[7], YOLTVec3(10 + r2, 1, r2));
    EXPECT_EQ(pScene->GetObjectCentre(0).w, 0.0f);
    ExpectNear(YOLTVec3(pScene->GetObjectCentre(0)), YOLTVec3(10, 0, 0));
}

TEST_F(GeometryWalker, objects_without_triangles_and_scenes_without_objects)
{
    // A mesh with positions but no triangle gets the +-2 box.
    std::unique_ptr<CScene> pNoFaces = OpenMesh(
        [](SMEKMesh &m)
        {
            SetMesh(m, Row(3, 1.0f), {});
            m.nFaces = 0;
        });
    EXPECT_TRUE(Walk(*pNoFaces, 0).empty());
    ExpectNear(pNoFaces->GetObjectBoundingBox(0).Point[0], YOLTVec3(-2, -2, -2), 0.0f);
    ExpectNear(pNoFaces->GetObjectBoundingBox(0).Point[7], YOLTVec3(2, 2, 2), 0.0f);
    // So does one without positions.
    std::unique_ptr<CScene> pNoPositions = OpenMesh(
        [](SMEKMesh &m)
        {
            m.nVertices = 3;
            m.nFaces = 1;
        });
    EXPECT_TRUE(Walk(*pNoPositions, 0).empty());
    ExpectNear(pNoPositions->GetObjectBoundingBox(0).Point[7], YOLTVec3(2, 2, 2), 0.0f);

    // Only a light: centre (0, 0, 0) and a zero box.
    std::unique_ptr<CScene> pLight = OpenModel(
        [](CYOLTModelMEK &m)
        {
            viewer_test::AllocateScene(m, 0, 0, 1, 0, 1);
            SetNode(m.psNodes[0], "Lamp", 0, -1, -1, {3, 4, 5});
        });
    ExpectNear(pLight->GetSceneCentre(), YOLTVec3(), 0.0f);
    const YOLTBOUNDINGBOX_TAG box = pLight->GetSceneBoundingBox();
    for (const YOLTVECTOR3f &p : box.Point)
        ExpectNear(p, YOLTVec3(), 0.0f);
    EXPECT_TRUE(Walk(*pLight, 0).empty());
}
