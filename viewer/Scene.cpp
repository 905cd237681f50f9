// The scene's life cycle: reading a model file, checking it, saving it without loss, frames, caches,
// random numbers and the counts the panels show.
#include "Scene.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "SaveWaitDialog.h"
#include "SceneDetail.h"
#include "TovanController.h"
#include "TovanData.h"
#include "YOLExportOptions.h"
#include "YOLTInputFile.h"
#include "YOLTModelConventions.h"
#include "YOLTOutputFile.h"
#include "YOLTResourceFile.h"

namespace
{
    // Every rotation key as YOLTModelFileRotation turns a DirectX file's (negation flips the sign bit alone).
    void ConjugateRotationKeys(SMEKScene &s)
    {
        for (uint32_t i = 0; i < s.nNodes; ++i)
        {
            SMEKNode &n = s.psNodes[i];
            if (!n.pfRotationKeys)
                continue;
            const uint32_t nKeys = YOLTModelMEKKeyCount(s, n, MEK_ANIM_ROTATION);
            for (uint32_t k = 0; k < nKeys; ++k)
            {
                float *pf = n.pfRotationKeys + size_t(k) * 4;
                YOLTQUATERNIONf q;
                memcpy(&q, pf, sizeof(q));
                q = YOLTModelFileRotation(q, kYOLTCoordSystemDirectX);
                memcpy(pf, &q, sizeof(q));
            }
        }
    }

    // The export-options (MEK_OPTIONS) or history (MEK_HISTORY) text of the file, whole (a block is never longer
    // than the file), up to the zero byte that ends it; empty when the file has no such block.
    FX::FXString ReadTextBlock(const CYOLTResourceFile &file, uint32_t nTag)
    {
        SMEKTextBlock block;
        if (YOLTModelMEKReadTextBlock(file.DataPtr(), file.Size(), nTag, file.Size(), block) != 0)
            return FX::FXString();
        return FX::FXString(block.sBytes.c_str());
    }

    // Runs a function when it leaves scope, however it leaves.
    template<typename F>
    class CScopeExit
    {
    public:
        explicit CScopeExit(F f) : m_f(f) {}
        ~CScopeExit() { m_f(); }
        CScopeExit(const CScopeExit &) = delete;
        CScopeExit &operator=(const CScopeExit &) = delete;

    private:
        F m_f;
    };
}

void MEKInvertQuaternions(CYOLTModelMEK *pModel)
{
    ConjugateRotationKeys(*pModel);
    pModel->FlushCache();
}

CScene::CScene(TovanController *pController, const FX::FXString &sPath)
    : m_pModel(new CYOLTModelMEK), m_pController(pController)
{
    LoadMek(sPath);
}

CScene::~CScene()
{
    // A model whose cache could not be rebuilt does not free its arrays itself.
    if (!m_pModel->psFrameCache)
        YOLTModelMEKFreeScene(*m_pModel);
    m_pModel->Destroy();
}

void CScene::LoadMek(const FX::FXString &sPath)
{
    // The file's bytes, once: from disk, or from the in-memory table for a built-in model.
    CYOLTResourceFile file(sPath.text());
    if (!file.IsOpen())
        throw std::runtime_error("Reading the file failed.\n" + YOLTFileKindProblem(sPath.text()));

    // The model first: a file that is no model is reported once, by this read.
    SMEKReadFailure failure;
    if (m_pModel->ReadFromMemory(file.DataPtr(), file.Size(), nullptr, 0, nullptr, 0, &failure) != 0)
        throw std::runtime_error("Reading the file failed.\n" + YOLTModelMEKReadFailureText(failure));

    // The export-options and history texts whole, each read on its own: a file may lack either block.
    m_sExportOptions = ReadTextBlock(file, MEK_OPTIONS);
    m_sHistory = ReadTextBlock(file, MEK_HISTORY);

    // A file without an export-options block has no coordinate system of its own: the options' default.
    COptions options;
    if (!m_sExportOptions.empty() && !options.ReadModelOptions(file.DataPtr(), file.Size()))
        throw std::runtime_error("Reading the options failed." + (options.sConfigProblem.empty()
                                                                      ? std::string()
                                                                      : "\nThe file " + options.sConfigProblem + "."));
    m_nCoordSystem = options.cS;

    if (m_nCoordSystem == kYOLTCoordSystemDirectX)
        InvertQuaternions();
    ValidateMEK();
}

void CScene::ValidateMEK()
{
    if (scene_detail::ValidateModel(*m_pModel))
        m_bModified = true;
}

void CScene::Load()
{
    LoadMaterialExtensions();
    GenerateBoundingBoxes();
    m_vBoundingBoxData.clear();
    GetBoundingBoxData();
    m_vSceneCentre = CalculateSceneCentre();
    m_vBlendModes.assign(m_pModel->nMaterials, eBlendModeDisable);
    for (uint32_t i = 0; i < m_pModel->nMaterials; ++i)
        if (m_pModel->psMaterials[i].dwMaterialFlags & MEK_MATERIAL_BLEND_ENABLED)
            m_vBlendModes[i] = eBlendModeCustom;
}

void CScene::SaveMek(const FX::FXString &sPath)
{
    // The model's bytes first, its rotations back as they were before the file is written: a save that waits
    // for another save of the file lets the window repaint meanwhile, and it shows the model as it is.
    std::vector<unsigned char> vBytes;
    int nResult = 1;
    {
        const bool bConvert = m_nCoordSystem == kYOLTCoordSystemDirectX;
        if (bConvert)
            InvertQuaternions();
        CScopeExit restore(
            [this, bConvert]
            {
                if (bConvert)
                    InvertQuaternions();
            });
        errno = 0;
        nResult = m_pModel->SaveMEKToMemory(vBytes, m_sExportOptions.text(), m_sHistory.text());
    }
    int nError = nResult != 0 ? (errno ? errno : EIO) : 0;
    if (nResult == 0 && !YOLTWriteFile(sPath.text(), vBytes.data(), vBytes.size()))
        nError = errno ? errno : EIO;
    if (nError != 0)
        throw std::runtime_error(std::string("Cannot save file:\n ") + sPath.text() + ": " + SaveFailureReason(nError));
    if (CTovanData *pData = GetTovanData())
        pData->SetMekFilename(sPath, false);
    m_bModified = false;
}

float CScene::GetTotalFrames() const
{
    return float(m_pModel->nFrames);
}

void CScene::SetCurrentFrame(float fFrame)
{
    const uint32_t nFrames = m_pModel->nFrames;
    if (nFrames < 2 || !std::isfinite(fFrame) || fFrame < 0.0f || !(fFrame < float(nFrames - 1)))
        fFrame = 0.0f;
    m_fCurrentFrame = fFrame;
    m_pModel->SetFrame(m_fCurrentFrame);
    Notify(eUpdateRedraw);
}

bool CScene::ShowFrame(float fFrame)
{
    const uint32_t nFrames = m_pModel->nFrames;
    const float fLast = nFrames < 2 ? 0.0f : float(nFrames - 1);
    if (!(fFrame >= 0.0f && fFrame <= fLast))
        return false;
    m_fCurrentFrame = fFrame;
    m_pModel->SetFrame(m_fCurrentFrame);
    Notify(eUpdateRedraw);
    return true;
}

void CScene::FlushCache()
{
    m_pModel->FlushCache();
    m_pModel->SetFrame(m_fCurrentFrame);
}

void CScene::DestroyAndInitCache()
{
    m_pModel->DestroyImpl();
    if (m_pModel->InitImpl() != 0)
        throw std::runtime_error("CYOLTModelMEK::InitImpl failed.");
    m_pModel->SetFrame(m_fCurrentFrame);
}

void CScene::InvertQuaternions()
{
    MEKInvertQuaternions(m_pModel.get());
    m_pModel->SetFrame(m_fCurrentFrame);
}

void CScene::InitRandomNumbers()
{
    // 24 random bits scaled by 2^-24: exact in a float and below 1.
    const float kScale = 1.0f / 16777216.0f;
    m_vObjectRandomNumbers.clear();
    for (uint32_t i = 0; i < m_pModel->nMeshNodes; ++i)
        m_vObjectRandomNumbers.push_back(float((rand() >> 7) & 0xFFFFFF) * kScale);
}

float CScene::GetObjectRandomNumber(unsigned nObject) const
{
    return nObject < m_vObjectRandomNumbers.size() ? m_vObjectRandomNumbers[nObject] : 0.0f;
}

unsigned CScene::InternalData_GetNumberOfHelperNodes() const
{
    const CYOLTModelMEK &m = *m_pModel;
    return m.nNodes - m.nMeshNodes - m.nCameras - m.nLights;
}

unsigned CScene::InternalData_GetNumberOfLightTargetNodes() const
{
    unsigned n = 0;
    for (uint32_t i = 0; i < m_pModel->nLights; ++i)
        n += m_pModel->psLights[i].nTarget >= 0;
    return n;
}

unsigned CScene::InternalData_GetNumberOfCameraTargetNodes() const
{
    unsigned n = 0;
    for (uint32_t i = 0; i < m_pModel->nCameras; ++i)
        n += m_pModel->psCameras[i].nTarget >= 0;
    return n;
}

unsigned CScene::InternalData_GetNumberOfMeshNodesWithoutMaterials() const
{
    unsigned n = 0;
    for (uint32_t i = 0; i < m_pModel->nMeshNodes; ++i)
        n += m_pModel->psNodes[i].nMaterial < 0;
    return n;
}

bool CScene::IsFixedPoint() const
{
    for (uint32_t i = 0; i < m_pModel->nMeshes; ++i)
        if (m_pModel->psMeshes[i].sPosition.eDataType == EYOLTDataTypeFixed16_16)
            return true;
    return false;
}

SMEKMesh CScene::GetObjectMesh(unsigned nObject) const
{
    SMEKMesh sMesh;
    memset(&sMesh, 0, sizeof(sMesh));
    if (nObject >= m_pModel->nMeshNodes)
        return sMesh;
    const int32_t nMesh = m_pModel->psNodes[nObject].nObject;
    if (nMesh >= 0 && uint32_t(nMesh) < m_pModel->nMeshes)
        sMesh = m_pModel->psMeshes[nMesh];
    return sMesh;
}

CTovanData *CScene::GetTovanData()
{
    return m_pController ? m_pController->GetTovanData() : nullptr;
}

const CTovanData *CScene::GetTovanDataConst() const
{
    return m_pController ? m_pController->GetTovanData() : nullptr;
}

ERenderMode CScene::GetRenderingMode() const
{
    const CTovanData *p = GetTovanDataConst();
    return p ? p->GetRenderingMode() : eRenderModeDefault;
}

EAPIType CScene::GetAPIType() const
{
    const CTovanData *p = GetTovanDataConst();
    return p ? p->GetAPIType() : eAPIOGLES2;
}

FX::FXString CScene::GetEffectFileExt() const
{
    return "gobo";
}

FX::FXString CScene::GetMekDirectory() const
{
    const CTovanData *p = GetTovanDataConst();
    return p ? p->GetMekDirectory() : FX::FXString();
}

void CScene::Notify(eUpdateType eUpdate)
{
    if (m_pController)
        m_pController->HandleUpdate(eUpdate);
}

void CScene::Edited(eUpdateType eFirst, eUpdateType eSecond)
{
    m_bModified = true;
    Notify(eFirst);
    Notify(eSecond);
}
