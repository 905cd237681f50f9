// Test doubles and fixtures of the viewer's scene tests.
#include "ViewerTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "YOLExportOptions.h"

namespace viewer_test
{
    // Keeps both the text and a "was set" flag for each variable, because the destructor has to
    // tell an empty value from an absent one. The environment belongs to the whole process, so
    // nested objects must end in the reverse order of their creation for the first values to come
    // back.
    CSettingsHome::CSettingsHome()
    {
        const char *pszHome = getenv("HOME");
        const char *pszFoxDir = getenv("FOXDIR");
        m_bHadHome = pszHome != nullptr;
        m_bHadFoxDir = pszFoxDir != nullptr;
        // Copied into strings before the setenv calls below, which may invalidate the pointers
        // that getenv returned.
        m_sOldHome = pszHome ? pszHome : "";
        m_sOldFoxDir = pszFoxDir ? pszFoxDir : "";
        setenv("HOME", m_Dir.Path().c_str(), 1);
        setenv("FOXDIR", m_Dir.Path().c_str(), 1);
    }

    // The body runs before m_Dir is destroyed, so the variables no longer name the scratch folder
    // when that member goes.
    CSettingsHome::~CSettingsHome()
    {
        if (m_bHadHome)
            setenv("HOME", m_sOldHome.c_str(), 1);
        else
            unsetenv("HOME");
        if (m_bHadFoxDir)
            setenv("FOXDIR", m_sOldFoxDir.c_str(), 1);
        else
            unsetenv("FOXDIR");
    }

    // Only composes the path. The key is used unchanged, so the trailing space of kAppKey stays in
    // the file name.
    std::string CSettingsHome::RegistryFile(const std::string &sAppKey) const
    {
        return m_Dir / (".foxrc/Tessaline Technologies/" + sAppKey);
    }

    // The panel keeps its own two animation flags and takes the rest from the caller, except the
    // index: after SetCameraNumber(2), a SetCamera call puts nIndex back to -1. pCamera must not
    // be null.
    void CRecordingPanel::SetCamera(const SCamera *pCamera)
    {
        SCamera s = *pCamera;
        s.nIndex = -1;
        s.bAnimatedFOV = m_sCamera.bAnimatedFOV;
        s.bAnimatedPosition = m_sCamera.bAnimatedPosition;
        m_sCamera = s;
    }

    // m_pOwnHome is declared before m_pData, so a home of the controller's own is in the
    // environment before the settings are constructed. A home passed in stays the caller's and
    // must outlive the controller. m_Panel and m_vCodes are declared later and do not exist yet
    // while the settings are constructed.
    CRecordingController::CRecordingController(const CSettingsHome *pHome)
        : m_pOwnHome(pHome ? nullptr : new CSettingsHome), m_pData(new CTovanData(this, kAppKey))
    {
        m_Panel.m_sCamera.nIndex = -1;
    }

    // Resetting in the body drops the settings while m_Panel, m_vCodes and this class's overrides
    // still exist. Left to member destruction, they would go after the panel and the codes.
    CRecordingController::~CRecordingController()
    {
        m_pData.reset(); // writes the registry while the home is still set
    }

    // The swap leaves m_vCodes empty, so a second call returns nothing until another update
    // arrives.
    std::vector<int> CRecordingController::TakeCodes()
    {
        std::vector<int> v;
        v.swap(m_vCodes);
        return v;
    }

    // The settings get the path before Load runs, and the codes are dropped after it, so a test
    // sees just the updates its own steps cause. The scene is given a pointer to the fixture's
    // controller, so the test should let go of the scene before the fixture ends.
    std::unique_ptr<CScene> CSceneTest::Open(const std::string &sPath)
    {
        std::unique_ptr<CScene> p(new CScene(&m_Controller, sPath.c_str()));
        m_Controller.GetTovanData()->SetMekFilename(sPath.c_str(), false);
        p->Load();
        m_Controller.TakeCodes();
        return p;
    }

    // The checks are non-fatal: all three coordinates are compared and reported even when the
    // first is off.
    void ExpectNear(const YOLTVec3 &a, const YOLTVec3 &b, float fTolerance)
    {
        EXPECT_NEAR(a.x, b.x, fTolerance);
        EXPECT_NEAR(a.y, b.y, fTolerance);
        EXPECT_NEAR(a.z, b.z, fTolerance);
    }

    // The vertex number spells its corner in bits: 4 for positive x, 2 for positive y, 1 for
    // positive z. Vertex 5 is 4 + 1, so (1, -1, 1).
    const std::vector<float> kCubePositions = {-1, -1, -1, -1, -1, 1, -1, 1, -1, -1, 1, 1,
                                               1,  -1, -1, 1,  -1, 1, 1,  1, -1, 1,  1, 1};
    // Two triangles per side, in the order -x, +x, -y, +y, -z, +z. The corners run
    // counter-clockwise seen from outside: for 0, 1, 3 the edges (0, 0, 2) and (0, 2, 2) have the
    // cross product (-4, 0, 0), which points out of the -x side.
    const std::vector<uint16_t> kCubeFaces = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                              2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};

    // nNodes is the total, so it must cover the mesh nodes, lights and cameras plus any helper
    // nodes. Parents stay zero here, which names node 0, so each node still needs SetNode.
    void AllocateScene(CYOLTModelMEK &m, uint32_t nMeshes, uint32_t nMeshNodes, uint32_t nLights, uint32_t nCameras,
                       uint32_t nNodes)
    {
        m.nMeshes = nMeshes;
        m.nMeshNodes = nMeshNodes;
        m.nLights = nLights;
        m.nCameras = nCameras;
        m.nNodes = nNodes;
        SafeAlloc(m.psMeshes, nMeshes);
        SafeAlloc(m.psNodes, nNodes);
        SafeAlloc(m.psLights, nLights);
        SafeAlloc(m.psCameras, nCameras);
        // Zero would name node 0 as the target; -1 means none.
        for (uint32_t i = 0; i < nLights; ++i)
            m.psLights[i].nTarget = -1;
        for (uint32_t i = 0; i < nCameras; ++i)
            m.psCameras[i].nTarget = -1;
    }

    char *Text(const char *psz)
    {
        return strdup(psz);
    }

    // The block carries no length, so the number of values must match what the field's reader
    // expects, such as three for a position key.
    float *Floats(std::initializer_list<float> values)
    {
        float *pf = static_cast<float *>(calloc(values.size(), sizeof(float)));
        std::copy(values.begin(), values.end(), pf);
        return pf;
    }

    // Meant for a zero-filled node: earlier pointers are overwritten without being freed, and
    // dwAnimFlags is left alone, so the single keys hold for all frames.
    void SetNode(SMEKNode &n, const char *pszName, int32_t nObject, int32_t nMaterial, int32_t nParent,
                 YOLTVec3 vPosition, YOLTQUATERNIONf qRotation)
    {
        n.pszNodeName = Text(pszName);
        n.nObject = nObject;
        n.nMaterial = nMaterial;
        n.nParent = nParent;
        n.pfPositionKeys = Floats({vPosition.x, vPosition.y, vPosition.z});
        n.pfRotationKeys = Floats({qRotation.x, qRotation.y, qRotation.z, qRotation.w});
        n.pfScaleKeys = Floats({1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    }

    // Expects a zero-filled mesh, since the strip branch adds to nFaces and an empty vIndices
    // leaves the index channel as it was. The cube's 24 floats and 36 indices give 8 vertices and
    // 12 faces.
    void SetMesh(SMEKMesh &m, const std::vector<float> &vPositions, const std::vector<uint16_t> &vIndices,
                 const std::vector<uint32_t> &vStrips)
    {
        m.nVertices = uint32_t(vPositions.size() / 3);
        m.sPosition.eDataType = EYOLTDataTypeFloat;
        m.sPosition.nComponents = 3;
        m.sPosition.nByteStride = 12;
        m.sPosition.pData = static_cast<unsigned char *>(malloc(vPositions.size() * sizeof(float)));
        memcpy(m.sPosition.pData, vPositions.data(), vPositions.size() * sizeof(float));
        if (!vIndices.empty())
        {
            m.sFaceIndices.eDataType = EYOLTDataTypeUnsignedShort;
            m.sFaceIndices.nComponents = 1;
            m.sFaceIndices.nByteStride = 2;
            m.sFaceIndices.pData = static_cast<unsigned char *>(malloc(vIndices.size() * 2));
            memcpy(m.sFaceIndices.pData, vIndices.data(), vIndices.size() * 2);
        }
        if (vStrips.empty())
        {
            m.nFaces = uint32_t((vIndices.empty() ? m.nVertices : vIndices.size()) / 3);
        }
        else
        {
            m.nStrips = uint32_t(vStrips.size());
            m.pnStripLengths = static_cast<uint32_t *>(malloc(vStrips.size() * 4));
            memcpy(m.pnStripLengths, vStrips.data(), vStrips.size() * 4);
            // Strip lengths count triangles, not indices: strips of 3 and 2 make 5 faces.
            for (uint32_t n : vStrips)
                m.nFaces += n;
        }
    }

    // nBytes is taken on trust and should be the vertex count times the stride; four floats per
    // vertex make a stride of 16.
    void SetChannel(CMEKData &c, EYOLTDataType eType, uint32_t nComponents, const void *pBytes, size_t nBytes)
    {
        c.eDataType = eType;
        c.nComponents = nComponents;
        c.nByteStride = YOLTModelMEKDataTypeSize(eType) * nComponents;
        c.pData = static_cast<unsigned char *>(malloc(nBytes));
        memcpy(c.pData, pBytes, nBytes);
    }

    void SetSkin(SMEKMesh &m, const std::vector<std::array<uint8_t, 4>> &vIndices,
                 const std::vector<std::array<float, 4>> &vWeights,
                 const std::vector<std::vector<int32_t>> &vBatchBones, const std::vector<int32_t> &vBatchFirstTriangles)
    {
        SetChannel(m.sBoneIdx, EYOLTDataTypeUnsignedByte, 4, vIndices.data(), vIndices.size() * 4);
        SetChannel(m.sBoneWeight, EYOLTDataTypeFloat, 4, vWeights.data(), vWeights.size() * 16);
        SetBoneBatches(m, vBatchBones, vBatchFirstTriangles);
    }

    // pnBatches is a table with rows as wide as the largest batch. Bones {3, 4} and {5} give width
    // 2, the table 3, 4, 5, 0 and the counts 2, 1; the last 0 is padding, which only the count
    // tells from node 0. Each batch needs an entry in vBatchFirstTriangles.
    void SetBoneBatches(SMEKMesh &m, const std::vector<std::vector<int32_t>> &vBatchBones,
                        const std::vector<int32_t> &vBatchFirstTriangles)
    {
        CYOLTBoneBatches &b = m.sBatches;
        b.nBatchCnt = int32_t(vBatchBones.size());
        b.nBatchBoneMax = 0;
        for (const auto &v : vBatchBones)
            b.nBatchBoneMax = std::max(b.nBatchBoneMax, int32_t(v.size()));
        b.pnBatches = static_cast<int32_t *>(calloc(size_t(b.nBatchCnt) * size_t(b.nBatchBoneMax), 4));
        b.pnBatchBoneCnt = static_cast<int32_t *>(calloc(size_t(b.nBatchCnt), 4));
        b.pnBatchOffset = static_cast<int32_t *>(calloc(size_t(b.nBatchCnt), 4));
        for (size_t i = 0; i < vBatchBones.size(); ++i)
        {
            b.pnBatchBoneCnt[i] = int32_t(vBatchBones[i].size());
            b.pnBatchOffset[i] = vBatchFirstTriangles[i];
            for (size_t k = 0; k < vBatchBones[i].size(); ++k)
                b.pnBatches[i * size_t(b.nBatchBoneMax) + k] = vBatchBones[i][k];
        }
    }

    // Replaces the key that SetNode allocated. Give one key per frame of the model, as the flag
    // makes readers step through the array by frame.
    void SetPositionKeys(SMEKNode &n, const std::vector<YOLTVec3> &vKeys)
    {
        free(n.pfPositionKeys);
        n.pfPositionKeys = static_cast<float *>(calloc(vKeys.size() * 3, sizeof(float)));
        for (size_t k = 0; k < vKeys.size(); ++k)
            memcpy(n.pfPositionKeys + k * 3, vKeys[k].ptr(), 3 * sizeof(float));
        n.dwAnimFlags |= MEK_ANIM_POSITION;
    }

    void SetRotationKeys(SMEKNode &n, const std::vector<YOLTQUATERNIONf> &vKeys)
    {
        free(n.pfRotationKeys);
        n.pfRotationKeys = static_cast<float *>(calloc(vKeys.size() * 4, sizeof(float)));
        // Copies the keys in one block, which relies on a quaternion being four packed floats.
        memcpy(n.pfRotationKeys, vKeys.data(), vKeys.size() * sizeof(YOLTQUATERNIONf));
        n.dwAnimFlags |= MEK_ANIM_ROTATION;
    }

    std::string OptionsText(int nCoordSystem)
    {
        COptions options;
        options.cS = nCoordSystem;
        CYOLTString s;
        options.WriteTo(s);
        return s.c_str();
    }

    void SetStoneAndGlassMaterials(CYOLTModelMEK &model)
    {
        model.nMaterials = 2;
        SafeAlloc(model.psMaterials, 2);
        for (uint32_t i = 0; i < 2; ++i)
        {
            // Texture 0 is a real texture, so unused slots have to be -1.
            SMEKMaterial &m = model.psMaterials[i];
            for (int32_t &n : m.anTextures)
                n = -1;
            m.fOpacity = 1.0f;
            m.fShininess = 0.25f;
            // Factors one and zero make the source replace the destination. Glass later changes
            // only its colour factors: at alpha 0.25 it shows a quarter of itself over three
            // quarters of the background.
            m.eSrcColourBlend = m.eSrcAlphaBlend = EMEKBlendFuncOne;
            m.eDstColourBlend = m.eDstAlphaBlend = EMEKBlendFuncZero;
            m.eColourBlendOp = m.eAlphaBlendOp = EMEKBlendOpAdd;
        }
        SMEKMaterial &stone = model.psMaterials[0];
        stone.pszMaterialName = Text("Stone");
        stone.anTextures[0] = 0;
        SMEKMaterial &glass = model.psMaterials[1];
        glass.pszMaterialName = Text("Glass");
        glass.pszEffectFileName = Text("water.gobo");
        glass.pszEffectEntryName = Text("Water");
        glass.eSrcColourBlend = EMEKBlendFuncSrcAlpha;
        glass.eDstColourBlend = EMEKBlendFuncOneMinusSrcAlpha;
        glass.dwMaterialFlags = MEK_MATERIAL_BLEND_ENABLED;
    }

    void BuildSceneFixture(CYOLTModelMEK &model)
    {
        const uint32_t kFrames = 10;
        model.nFrames = kFrames;
        model.afBackgroundColour[0] = 0.25f;

        // Two mesh nodes, a light and a camera take nodes 0 to 3 in that order; the fifth node is
        // the camera's target.
        AllocateScene(model, 1, 2, 1, 1, 5);
        SetMesh(model.psMeshes[0], kCubePositions, kCubeFaces);
        SetNode(model.psNodes[0], "Box", 0, 0, -1, {10, 0, 0});
        SMEKNode &box = model.psNodes[0];
        free(box.pfRotationKeys);
        box.pfRotationKeys = static_cast<float *>(calloc(kFrames * 4, sizeof(float)));
        for (uint32_t k = 0; k < kFrames; ++k)
        {
            // A turn about y, 0.1 radians per frame, with a negative zero among the keys.
            const float fHalf = 0.05f * float(k);
            // Negative zero equals zero in a comparison but has other bytes, so only a byte
            // comparison such as SameFileBytes notices a lost sign.
            box.pfRotationKeys[k * 4 + 0] = k == 0 ? -0.0f : 0.0f;
            // A quaternion holds half the angle: frame 9 has 0.45 here for a turn of 0.9 radians.
            // The z part stays zero from calloc.
            box.pfRotationKeys[k * 4 + 1] = sinf(fHalf);
            box.pfRotationKeys[k * 4 + 3] = cosf(fHalf);
        }
        box.dwAnimFlags = MEK_ANIM_ROTATION;
        // The quaternion is a turn of 45 degrees about z. The offset lies on the axis Box turns
        // about, so Box2 stays at (10, 5, 0) in the world at every frame.
        SetNode(model.psNodes[1], "Box2", 0, 1, 0, {0, 5, 0}, {0.0f, 0.0f, 0.38268343f, 0.92387953f});
        SetNode(model.psNodes[2], "Lamp", 0, -1, -1, {0, 100, 0});
        SetNode(model.psNodes[3], "Camera", 0, -1, -1, {0, 0, 50});
        SetNode(model.psNodes[4], "Camera.Target", -1, -1, -1);

        SMEKLight &light = model.psLights[0];
        light.afColour[0] = light.afColour[1] = light.afColour[2] = 1.0f;
        light.eLightType = EMEKLightPoint;
        light.fConstantAttenuation = 1.0f;

        SMEKCamera &camera = model.psCameras[0];
        camera.nTarget = 4;
        camera.fFov = 0.8f;
        camera.fNearPlane = 1.0f;
        camera.fFarPlane = 1000.0f;

        model.nTextures = 2;
        SafeAlloc(model.psTextures, 2);
        model.psTextures[0].pszFile = Text("rock.png");
        model.psTextures[1].pszFile = Text("detail.png");

        SetStoneAndGlassMaterials(model);
        // Has to follow SetStoneAndGlassMaterials, which sets every slot to -1 first.
        model.psMaterials[0].anTextures[3] = 1;

        model.InitImpl();
    }

    bool WriteModel(const CYOLTModelMEK &model, const std::string &sPath, int nCoordSystem, const char *pszHistory)
    {
        return model.SaveMEK(sPath.c_str(), OptionsText(nCoordSystem).c_str(), pszHistory) == 0;
    }

    // When one file is the start of the other, the offset is the shorter size: 100 for files of
    // 100 and 104 bytes.
    testing::AssertionResult SameFileBytes(const std::string &sA, const std::string &sB)
    {
        const std::string a = yol_test::ReadFileBytes(sA), b = yol_test::ReadFileBytes(sB);
        if (a == b)
            return testing::AssertionSuccess();
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        return testing::AssertionFailure() << sA << " (" << a.size() << " bytes) and " << sB << " (" << b.size()
                                           << " bytes) differ from offset " << i;
    }

    // A failed ASSERT_TRUE only leaves this function; the calling test runs on unless it checks
    // for a fatal failure.
    void WriteSceneFixture(const std::string &sPath, int nCoordSystem)
    {
        CYOLTModelMEK model;
        BuildSceneFixture(model);
        ASSERT_TRUE(WriteModel(model, sPath, nCoordSystem));
    }

    // An unreadable file and a model without materials give the same empty list.
    std::vector<std::string> MaterialNames(const std::string &sPath)
    {
        CYOLTModelMEK model;
        std::vector<std::string> v;
        if (model.ReadFromFile(sPath.c_str()) == 0)
            for (uint32_t i = 0; i < model.nMaterials; ++i)
                v.push_back(model.psMaterials[i].pszMaterialName);
        return v;
    }
}
