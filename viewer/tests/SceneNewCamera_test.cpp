// A new camera from the current view: the node array grows by two, every stored node index keeps naming
// the same node, the camera shows the view, and the file saves and reopens.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PolyGrabber.h"
#include "ViewerTestSupport.h"

using viewer_test::ExpectNear;
using viewer_test::SetMesh;
using viewer_test::SetNode;

namespace
{
    // Mesh nodes "Body" (skinned by Bone1 and Bone2) and "Arm" (parent Bone1); light "Lamp" and camera "Cam"
    // both aimed at "Target"; helpers "Root", "Bone1" (parent Root), "Bone2" (parent Bone1), "Target".
    // Bone2 turns between frames 0 and 1. All helpers lie after the camera nodes and move.
    void BuildRig(CYOLTModelMEK &m)
    {
        m.nFrames = 3;
        viewer_test::AllocateScene(m, 1, 2, 1, 1, 8);
        SMEKMesh &mesh = m.psMeshes[0];
        SetMesh(mesh, {0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0}, {0, 1, 2, 1, 3, 2});
        viewer_test::SetSkin(mesh, {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}},
                             {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}}, {{5, 6}}, {0});
        SetNode(m.psNodes[0], "Body", 0, -1, -1);
        SetNode(m.psNodes[1], "Arm", 0, -1, 5, {0, 0, 3});
        SetNode(m.psNodes[2], "Lamp", 0, -1, -1, {0, 40, 0});
        SetNode(m.psNodes[3], "Cam", 0, -1, -1, {0, 0, 80});
        SetNode(m.psNodes[4], "Root", -1, -1, -1, {1, 0, 0});
        SetNode(m.psNodes[5], "Bone1", -1, -1, 4, {0, 2, 0});
        SetNode(m.psNodes[6], "Bone2", -1, -1, 5, {0, 5, 0});
        viewer_test::SetRotationKeys(m.psNodes[6], {{0, 0, 0, 1}, {0, 0, 0.38268343f, 0.92387953f}, {0, 0, 0, 1}});
        SetNode(m.psNodes[7], "Target", -1, -1, -1);
        m.psLights[0].nTarget = 7;
        m.psLights[0].eLightType = EMEKLightDirectional;
        m.psCameras[0].nTarget = 7;
        m.psCameras[0].fFov = 0.8f;
        m.psCameras[0].fNearPlane = 1.0f;
        m.psCameras[0].fFarPlane = 100.0f;
    }

    // Every stored node index of the model as the name of the node it names ("-" for none).
    std::vector<std::string> IndexNames(const CYOLTModelMEK &m)
    {
        auto name = [&m](int32_t n) { return n < 0 ? std::string("-") : std::string(m.psNodes[n].pszNodeName); };
        std::vector<std::string> v;
        for (uint32_t i = 0; i < m.nNodes; ++i)
            v.push_back(std::string(m.psNodes[i].pszNodeName) + " parent " + name(m.psNodes[i].nParent));
        v.push_back("light target " + name(m.psLights[0].nTarget));
        v.push_back("camera target " + name(m.psCameras[0].nTarget));
        const CYOLTBoneBatches &b = m.psMeshes[0].sBatches;
        for (int32_t k = 0; k < b.pnBatchBoneCnt[0]; ++k)
            v.push_back("bone " + name(b.pnBatches[k]));
        return v;
    }

    std::vector<YOLTVec3> Corners(CScene &scene, unsigned nObject)
    {
        std::vector<YOLTVec3> v;
        PolyGrabber walker(&scene, nObject);
        YOLTVec4 av[3];
        while (walker.NextPoly(av))
            v.insert(v.end(), {YOLTVec3(av[0]), YOLTVec3(av[1]), YOLTVec3(av[2])});
        return v;
    }


    using SceneNewCamera = viewer_test::CSceneTest;
}

TEST_F(SceneNewCamera, keeps_every_node_index_and_shows_the_view)
{
    for (int nCoordSystem : {2, 1})
    {
        SCOPED_TRACE(nCoordSystem);
        CYOLTModelMEK rig;
        BuildRig(rig);
        rig.InitImpl();
        const std::string sPath = m_Dir / "rig.mek";
        ASSERT_TRUE(viewer_test::WriteModel(rig, sPath, nCoordSystem));
        const std::vector<std::string> vBefore = IndexNames(rig);
        std::unique_ptr<CScene> pScene = Open(sPath);
        pScene->SetCurrentFrame(1.0f);
        const std::vector<YOLTVec3> vBody = Corners(*pScene, 0);
        const YOLTMat4 mArm = pScene->GetObjectWorldMatrix(1);
        const YOLTMat4 mBone = pScene->GetObjectBoneWorldMatrix(0, 1);

        // The view: its up is not at right angles to the view direction.
        SCamera &view = m_Controller.m_Panel.m_sCamera;
        view = SCamera{};
        view.nIndex = -1;
        view.fFOV = 0.9f;
        view.fNear = 2.0f;
        view.fFar = 500.0f;
        view.vFrom = YOLTVec3(10, 20, 30);
        view.vTo = YOLTVec3(0, 5, 0);
        view.vUp = YOLTVec3(0, 1, 0);
        m_Controller.TakeCodes();
        pScene->SaveCurrentViewAsNewCamera();
        EXPECT_EQ(m_Controller.TakeCodes(), std::vector<int>{CScene::eUpdateRedraw});
        EXPECT_TRUE(pScene->GetModified());
        EXPECT_EQ(pScene->NumberOfCameras(), 2u);
        EXPECT_EQ(pScene->InternalData_GetTotalNumberOfNodes(), 10u);

        // Meshes still follow their bones and parents at the current frame.
        const std::vector<YOLTVec3> vAfter = Corners(*pScene, 0);
        ASSERT_EQ(vAfter.size(), vBody.size());
        for (size_t i = 0; i < vBody.size(); ++i)
            ExpectNear(vAfter[i], vBody[i]);
        const YOLTMat4 mArmAfter = pScene->GetObjectWorldMatrix(1);
        const YOLTMat4 mBoneAfter = pScene->GetObjectBoneWorldMatrix(0, 1);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_NEAR(mArmAfter[i], mArm[i], 1e-5f);
            EXPECT_NEAR(mBoneAfter[i], mBone[i], 1e-5f);
        }
        EXPECT_NE(mBone, YOLTMat4()); // Bone2 has turned by frame 1

        // Saved and reopened: every index names the same node, and the new nodes have their places.
        const std::string sSaved = m_Dir / "rig_camera.mek";
        pScene->SaveMek(sSaved.c_str());
        CYOLTModelMEK saved;
        ASSERT_EQ(saved.ReadFromFile(sSaved.c_str()), 0);
        std::vector<std::string> vExpected = vBefore;
        vExpected.insert(vExpected.begin() + 4, "NewCamera parent -");
        vExpected.insert(vExpected.begin() + 9, "NewCameraTarget parent -");
        EXPECT_EQ(IndexNames(saved), vExpected);
        EXPECT_EQ(saved.psCameras[1].nTarget, 9);
        EXPECT_EQ(saved.psNodes[4].nObject, 1);
        EXPECT_EQ(saved.psCameras[1].pfFovKeys, nullptr);

        std::unique_ptr<CScene> pAgain = Open(sSaved);
        EXPECT_STREQ(pAgain->GetCameraName(1).text(), "NewCamera");
        const SCamera c = pAgain->GetCamera(1);
        EXPECT_EQ(c.nIndex, 1);
        EXPECT_NEAR(c.fFOV, 0.9f, 1e-6f);
        EXPECT_EQ(c.fNear, 2.0f);
        EXPECT_EQ(c.fFar, 500.0f);
        ExpectNear(c.vFrom, view.vFrom);
        const YOLTVec3 vDirection = (view.vTo - view.vFrom).normalized();
        ExpectNear((c.vTo - c.vFrom).normalized(), vDirection);
        ExpectNear(c.vUp, (view.vUp - vDirection * view.vUp.dot(vDirection)).normalized());
        // The target node stands at the view's target.
        const YOLTMat4 mTarget = pAgain->GetNodeWorldMatrix(9);
        ExpectNear(YOLTVec3(mTarget[12], mTarget[13], mTarget[14]), view.vTo);
        EXPECT_STREQ(pAgain->GetNodeName(9).text(), "NewCameraTarget");
        EXPECT_EQ(pAgain->GetNodeParentIdx(6), 5);
    }
}
