// Test doubles and fixtures of the viewer's scene tests: a per-test home for the settings registry, a
// recording controller and scene panel, and model files built with the tools library's writer.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Scene.h"
#include "SceneTestAccess.h"
#include "ScenePanelCamera.h"
#include "TovanController.h"
#include "TovanData.h"
#include "YOLTestScratch.h"
#include "YOLTModelMEK.h"


namespace viewer_test
{
    // HOME and FOXDIR point to a fresh scratch folder while the object lives.
    class CSettingsHome
    {
    public:
        CSettingsHome();
        ~CSettingsHome();
        CSettingsHome(const CSettingsHome &) = delete;
        CSettingsHome &operator=(const CSettingsHome &) = delete;

        // The registry file of an application key under $HOME/.foxrc.
        std::string RegistryFile(const std::string &sAppKey) const;
        const std::string &Path() const { return m_Dir.Path(); }

    private:
        yol_test::CScratchDir m_Dir;
        std::string m_sOldHome, m_sOldFoxDir;
        bool m_bHadHome, m_bHadFoxDir;
    };

    // A scene panel's camera that records what it is given.
    class CRecordingPanel : public CScenePanelCamera
    {
    public:
        SCamera GetCamera() const override { return m_sCamera; }
        void SetCamera(const SCamera *pCamera) override;
        void SetCameraNumber(int nCamera) override { m_sCamera.nIndex = nCamera; }

        SCamera m_sCamera{};
    };

    // A controller that records change codes and play requests; it owns the settings and the main panel.
    // The settings live in the given home, or in a scratch home of the controller's own.
    class CRecordingController : public TovanController
    {
    public:
        static constexpr const char *kAppKey = "YOLTovan v1.7 ";

        explicit CRecordingController(const CSettingsHome *pHome = nullptr);
        ~CRecordingController() override;

        void HandleUpdate(CScene::eUpdateType eUpdate) override { m_vCodes.push_back(eUpdate); }
        CTovanData *GetTovanData() override { return m_pData.get(); }
        CScene *GetScene() override { return nullptr; }
        FX::FXApp *GetApp() override { return nullptr; }
        EViewMode GetViewMode() override { return m_eViewMode; }
        EAPIType GetAPIType() override { return m_eAPI; }
        CScenePanelCamera *GetMainScenePanel() override { return &m_Panel; }
        void Play() override { ++m_nPlays; }
        void Pause() override { ++m_nPauses; }

        // The recorded codes, then cleared.
        std::vector<int> TakeCodes();

        std::unique_ptr<CSettingsHome> m_pOwnHome;
        std::unique_ptr<CTovanData> m_pData;
        CRecordingPanel m_Panel;
        std::vector<int> m_vCodes;
        EViewMode m_eViewMode = eViewModeScene;
        EAPIType m_eAPI = eAPIOGLES2;
        int m_nPlays = 0, m_nPauses = 0;
    };

    // Base of scene test fixtures: a scratch folder, a recording controller, and opening a model file as the
    // shell does (the settings get the path, the scene is completed, the codes so far are dropped).
    class CSceneTest : public testing::Test
    {
    protected:
        std::unique_ptr<CScene> Open(const std::string &sPath);

        yol_test::CScratchDir m_Dir;
        CRecordingController m_Controller;
    };

    // Each coordinate within the tolerance.
    void ExpectNear(const YOLTVec3 &a, const YOLTVec3 &b, float fTolerance = 1e-4f);

    // A cube of side 2 about the origin: 8 positions and a list of 12 triangles facing out.
    extern const std::vector<float> kCubePositions;
    extern const std::vector<uint16_t> kCubeFaces;

    // Model-building helpers over the tools library's records (arrays in the C allocator, as the model
    // frees them).
    char *Text(const char *psz);
    // Sets the counts and allocates zero-filled arrays for them; lights and cameras without targets.
    void AllocateScene(CYOLTModelMEK &m, uint32_t nMeshes, uint32_t nMeshNodes, uint32_t nLights, uint32_t nCameras,
                       uint32_t nNodes);
    float *Floats(std::initializer_list<float> values);
    // A node with single position, rotation and scale keys.
    void SetNode(SMEKNode &n, const char *pszName, int32_t nObject, int32_t nMaterial, int32_t nParent,
                 YOLTVec3 vPosition = {}, YOLTQUATERNIONf qRotation = {0.0f, 0.0f, 0.0f, 1.0f});
    // A mesh of separate float channels: positions (3 floats per vertex) and a 16-bit index list (a
    // triangle list, or strips when vStrips is not empty).
    void SetMesh(SMEKMesh &m, const std::vector<float> &vPositions, const std::vector<uint16_t> &vIndices,
                 const std::vector<uint32_t> &vStrips = {});
    // A separate (not interleaved) channel of nComponents values of the type per vertex, from raw bytes.
    void SetChannel(CMEKData &c, EYOLTDataType eType, uint32_t nComponents, const void *pBytes, size_t nBytes);
    // The bone-batch table: the bone nodes of each batch and each batch's first triangle.
    void SetBoneBatches(SMEKMesh &m, const std::vector<std::vector<int32_t>> &vBatchBones,
                        const std::vector<int32_t> &vBatchFirstTriangles);
    // Bone channels (four unsigned-byte slots and four float weights per vertex) and the bone-batch table.
    void SetSkin(SMEKMesh &m, const std::vector<std::array<uint8_t, 4>> &vIndices,
                 const std::vector<std::array<float, 4>> &vWeights,
                 const std::vector<std::vector<int32_t>> &vBatchBones,
                 const std::vector<int32_t> &vBatchFirstTriangles);
    // Position keys per frame for a node (3 floats a key); sets its animation bit.
    void SetPositionKeys(SMEKNode &n, const std::vector<YOLTVec3> &vKeys);
    void SetRotationKeys(SMEKNode &n, const std::vector<YOLTQUATERNIONf> &vKeys);

    // The export-options text of the export back end for a coordinate system.
    std::string OptionsText(int nCoordSystem);

    // Two materials: "Stone" (opaque, texture 0 as its first texture) and "Glass" (effect "Water" of water.gobo,
    // alpha blending).
    void SetStoneAndGlassMaterials(CYOLTModelMEK &model);

    // The scene fixture written with the tools library's writer: frames 10; mesh nodes "Box" (rotation keys
    // per frame, material 0) and "Box2" (parent Box, material 1), light node "Lamp" (point light), camera
    // node "Camera" (target node "Camera.Target", a helper); a cube mesh of 12 triangles; textures
    // "rock.png" and "detail.png"; materials "Stone" (texture 0, slot 3 texture 1) and "Glass" (effect file
    // "water.gobo", effect "Water", blending on). With the export options of the coordinate system and a
    // history text.
    void BuildSceneFixture(CYOLTModelMEK &model);
    void WriteSceneFixture(const std::string &sPath, int nCoordSystem);

    // The material names of a model file, read with the model-file reader; empty when it cannot be read.
    std::vector<std::string> MaterialNames(const std::string &sPath);

    // Success when the two files hold the same bytes; else their sizes and the first differing offset.
    testing::AssertionResult SameFileBytes(const std::string &sA, const std::string &sB);

    // Writes the model with options of the coordinate system; false when the writer fails.
    bool WriteModel(const CYOLTModelMEK &model, const std::string &sPath, int nCoordSystem,
                    const char *pszHistory = "fixture history");
}
