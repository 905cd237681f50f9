// The renderer: frames, objects, bone batches and the light and camera gizmos.
#include "Renderer.h"
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include "OGLRenderer.h"
#include "Scene.h"
#include "TovanController.h"
#include "TovanData.h"
#include "TovanUtils.h"
#include "TriangleFronts.h"
#include "YOLTGeometry.h"
#include "YOLTModelConventions.h"

namespace
{
    // Gizmo size per unit of distance from the eye; ScaleFactor multiplies the two.
    constexpr float kGizmoScale = 0.0002f;
    // In units of the camera's own space along its y axis. The gizmo's scale does not apply to it.
    constexpr float kCameraGizmoOffset = 10.0f;

    // Gives back a model that has been read completely, or throws; it never returns null.
    std::unique_ptr<CYOLTModelMEK> LoadMek(const char *pszName)
    {
        auto pModel = std::make_unique<CYOLTModelMEK>();
        if (pModel->ReadFromFile(pszName) != 0)
        {
            // The unique_ptr frees the object itself, while Destroy is called for whatever a
            // partial read has left in it.
            pModel->Destroy();
            throw std::runtime_error("Reading the file failed.");
        }
        return pModel;
    }

    // Leaves the pointer empty, so a second call, or one for a model that was never loaded, does
    // nothing.
    void DestroyModel(std::unique_ptr<CYOLTModelMEK> &pModel)
    {
        if (pModel)
            pModel->Destroy();
        pModel.reset();
    }

    // Such a mesh has no triangles or no positions to draw. DrawFrame skips it before asking for
    // its effect.
    bool MeshIsEmpty(const SMEKMesh &sMesh)
    {
        return sMesh.nFaces == 0 || sMesh.sPosition.nComponents == 0;
    }

    YOLTVec3 Vec3(const YOLTVECTOR3f &v)
    {
        return YOLTVec3(v.x, v.y, v.z);
    }
}

// The new renderer takes over the back end, and the caller owns the renderer returned. The
// settings are passed by reference and the scene by pointer, so both must outlive it.
CRenderer *CRenderer::Factory(TovanController *pController, FX::FXDrawable *pDrawable, COutputController *pOutput)
{
    auto *pBackEnd = new COGLRenderer(pDrawable, pController->GetScene(), pOutput);
    return new CRenderer(pBackEnd, pDrawable, pController->GetApp(), *pController->GetTovanData(),
                         pController->GetScene(), pOutput);
}

CRenderer::CRenderer(CAPIRenderer *pBackEnd, FX::FXDrawable *pDrawable, FX::FXApp *pApp, CTovanData &settings,
                     CScene *pScene, COutputController *pOutput)
    : m_pDrawable(pDrawable), m_Settings(settings), m_pScene(pScene), m_pApp(pApp), m_pBackEnd(pBackEnd),
      m_pOutput(pOutput)
{
    // Tested before APIInit, so a refused file costs no context.
    if (m_pScene->IsFixedPoint())
        throw std::runtime_error("YOLTovan does not support MEK files with fixed point data.");
    m_pScene->InitRandomNumbers();
    // The effect manager below receives a pointer to m_Context, so the context has to be filled in
    // first.
    m_Context = m_pBackEnd->APIInit();
    m_bInitialised = true;
    try
    {
        m_pEffectManager = std::make_unique<CEffectManager>(*m_pScene, &m_Context, m_pApp, m_pOutput);
        m_pLightDirection = LoadMek("__light_direction.mek");
        m_pLightPosition = LoadMek("__light_position.mek");
        m_pCamera = LoadMek("__camera.mek");
    }
    catch (...)
    {
        // The destructor does not run when a constructor throws, so what was set up is undone
        // here. The camera model needs no line: it is loaded last, and if that fails m_pCamera was
        // never assigned.
        DestroyModel(m_pLightDirection);
        DestroyModel(m_pLightPosition);
        m_pBackEnd->APIExit();
        m_pEffectManager.reset();
        throw;
    }
}

CRenderer::~CRenderer()
{
    DestroyModel(m_pLightDirection);
    DestroyModel(m_pLightPosition);
    DestroyModel(m_pCamera);
    if (m_bInitialised)
        m_pBackEnd->APIExit();
    m_pEffectManager.reset();
    m_pBackEnd.reset();
}

void CRenderer::LoadEffects()
{
    // The application pointer may be null; loading then goes on without the wait cursor.
    if (m_pApp)
        m_pApp->beginWaitCursor();
    m_pEffectManager->LoadEffects();
    if (m_pApp)
        m_pApp->endWaitCursor();
}

// The matrix is column-major and fFOV is the full vertical angle in radians, so fAspect narrows
// only x. The three cases differ in view direction and depth range. With near 1 and far 101, Max
// maps z -1 to depth 0 and z -101 to 1; DirectX does the same for z 1 and 101; OpenGL maps z -1 to
// -1 and z -101 to 1. The near and far distances must differ, or the divisions are by zero.
YOLTMat4 CRenderer::Projection(int nCoordSystem, float fFOV, float fAspect, float fNear, float fFar)
{
    const float t = std::tan(fFOV * 0.5f);
    YOLTMat4 m;
    std::fill(std::begin(m.f), std::end(m.f), 0.0f);
    m.f[0] = 1.0f / (t * fAspect);
    m.f[5] = 1.0f / t;
    switch (nCoordSystem)
    {
        case kYOLTCoordSystemMax:
            m.f[10] = fFar / (fNear - fFar);
            m.f[11] = -1.0f;
            m.f[14] = fNear * fFar / (fNear - fFar);
            break;
        case kYOLTCoordSystemDirectX:
            m.f[10] = fFar / (fFar - fNear);
            m.f[11] = 1.0f;
            m.f[14] = fNear * fFar / (fNear - fFar);
            break;
        default: // OpenGL, and any other value
            m.f[10] = (fNear + fFar) / (fNear - fFar);
            m.f[11] = -1.0f;
            m.f[14] = 2.0f * fNear * fFar / (fNear - fFar);
            break;
    }
    return m;
}

YOLTMat4 CRenderer::View(int nCoordSystem, const YOLTVec3 &vEye, const YOLTVec3 &vTarget, const YOLTVec3 &vUp)
{
    const bool bRightHanded = nCoordSystem != kYOLTCoordSystemDirectX;
    YOLTVec3 vTo = vTarget;
    YOLTVec3 z = bRightHanded ? vEye - vTarget : vTarget - vEye;
    // Written as "not greater" so that a NaN length is caught as well as zero. Eye and target in
    // one place give no direction, so the camera looks along negative z when right-handed and
    // along positive z otherwise.
    if (!(z.length() > 0.0f))
    {
        z = YOLTVec3(0.0f, 0.0f, 1.0f);
        vTo = bRightHanded ? vEye - z : vEye + z;
    }
    z = z.normalized();
    YOLTVec3 vUpUsed = vUp;
    // A zero up vector, or one parallel to the view direction, would leave the camera's sideways
    // axis undefined.
    if (!(vUp.length() > 0.0f) || !(vUp.normalized().cross(z).length() > 1e-6f))
    {
        // The axis least aligned with the view direction.
        const float ax = std::fabs(z.x), ay = std::fabs(z.y), az = std::fabs(z.z);
        // The axis with the smallest component is farthest from parallel. Ties prefer y, then z:
        // looking straight up or down gives z = (0, ±1, 0), where y is ruled out and (0, 0, 1) is
        // taken.
        vUpUsed = ay <= ax && ay <= az ? YOLTVec3(0, 1, 0) : (az <= ax ? YOLTVec3(0, 0, 1) : YOLTVec3(1, 0, 0));
    }
    return YOLTMat4::LookAt(vEye, vTo, vUpUsed, bRightHanded);
}

int CRenderer::DoRender(int nWidth, int nHeight, const SCamera &camera, const SMouseData &mouse,
                        const std::vector<bool> &vHidden)
{
    // The arguments are copied into the kept frame, so GetScreenshotData can draw it again after
    // the caller's camera and mouse records have gone.
    SFrameArgs args;
    args.nWidth = nWidth;
    args.nHeight = nHeight;
    args.camera = camera;
    args.mouse = mouse;
    args.vHidden = vHidden;
    args.nTime = TovanUtils::GetTimeNow() - m_Settings.GetStartTime();
    m_LastFrame = std::move(args);
    m_bHaveFrame = true;
    DrawFrame(m_LastFrame, true);
    // Updated after drawing, so the effects see the previous frame's time in nLastTime. A redraw
    // for a screenshot then finds both times equal and no time passes in it.
    m_nLastTime = m_LastFrame.nTime;
    return 1;
}

bool CRenderer::GetScreenshotData(unsigned char *pBuffer, int nWidth, int nHeight)
{
    // Only the last frame can be reproduced, and only at its own size. In any other case the
    // buffer is zeroed and false returned.
    if (!m_bHaveFrame || nWidth != m_LastFrame.nWidth || nHeight != m_LastFrame.nHeight)
    {
        if (nWidth > 0 && nHeight > 0)
            std::memset(pBuffer, 0, size_t(nWidth) * size_t(nHeight) * 4);
        return false;
    }
    // Drawn again without a swap, because the back buffer's contents are undefined after
    // DoRender's swap. The swap follows once the pixels are read.
    DrawFrame(m_LastFrame, false);
    const bool bRead = m_pBackEnd->GetScreenshotData(pBuffer, nWidth, nHeight);
    m_pBackEnd->SwapBuffers();
    return bRead;
}

// Draws in a fixed order: opaque objects, then those with alpha from far to near, then the gizmos.
// One SMatrixData serves the whole frame; the camera and view parts are set here, and the object
// parts are overwritten for each object.
void CRenderer::DrawFrame(const SFrameArgs &args, bool bSwap)
{
    m_pBackEnd->InitRender(args.nWidth, args.nHeight);
    const YOLTVec3 vBackground = m_pScene->GetBackgroundColour();
    m_pBackEnd->Clear(vBackground.x, vBackground.y, vBackground.z);
    if (m_Settings.GetDepthTest())
        m_pBackEnd->EnableDepthTest();
    else
        m_pBackEnd->DisableDepthTest();
    SetCulling(false);

    SMatrixData data{};
    // Only pointers are stored, so args must stay alive until the last draw call. Both callers
    // pass m_LastFrame.
    data.pCamera = &args.camera;
    data.nWidth = args.nWidth;
    data.nHeight = args.nHeight;
    data.pMouse = &args.mouse;
    data.nLastTime = m_nLastTime;
    data.nTime = args.nTime;

    const int nCoordSystem = m_pScene->GetCoordSystem();
    // A height of 0 would divide by zero, so the aspect falls back to 1.
    const float fAspect = args.nHeight > 0 ? float(args.nWidth) / float(args.nHeight) : 1.0f;
    data.mProjection =
        Projection(nCoordSystem, args.camera.fEffectiveFOV, fAspect, args.camera.fNear, args.camera.fFar);
    data.mView = View(nCoordSystem, args.camera.vFrom, args.camera.vTo, args.camera.vUp);
    data.mViewProjection = data.mProjection * data.mView;

    m_pBackEnd->BeginDraw();
    std::vector<unsigned> vDeferred;
    for (unsigned i = 0; i < m_pScene->NumberOfObjects(); ++i)
    {
        // The hidden list may be shorter than the object list; objects beyond its end count as
        // visible.
        if ((i < args.vHidden.size() && args.vHidden[i]) || MeshIsEmpty(m_pScene->GetObjectMesh(i)))
            continue;
        CEffect *pEffect = m_pEffectManager->GetEffectForObject(i);
        data.fRandom = m_pScene->GetObjectRandomNumber(i);
        if (pEffect->HasAlpha())
            vDeferred.push_back(i);
        else
            RenderObject(i, &data, pEffect);
    }

    // Blended objects are still tested against the opaque depth, but do not write their own, so
    // one cannot hide another that is drawn after it.
    m_pBackEnd->DisableDepthWrite();
    if (!vDeferred.empty())
    {
        SortFarthestFirst(*m_pScene, args.camera.vFrom, vDeferred);
        for (unsigned i : vDeferred)
        {
            CEffect *pEffect = m_pEffectManager->GetEffectForObject(i);
            // Set again because the first loop left the value of the last object it visited.
            data.fRandom = m_pScene->GetObjectRandomNumber(i);
            RenderObject(i, &data, pEffect);
        }
    }
    // Needed for the gizmos and for the next frame too, since clearing the depth buffer obeys the
    // same mask.
    m_pBackEnd->EnableDepthWrite();

    DrawLightNodes(&data);
    DrawCameraNodes(&data);
    if (bSwap)
        m_pBackEnd->SwapBuffers();
}

void CRenderer::SetCulling(bool bClockwise)
{
    // Counter-clockwise triangles are the front, clockwise ones for a node that YOLTModelFrontIsClockwise says
    // shows its front turned the other way.
    const bool bCullBack = m_Settings.GetCullBack();
    // Cull-back wins when both settings are on. The back end always removes what it regards as
    // back faces, so culling the front is done by swapping the winding: with only cull-front set
    // and bClockwise false, clockwise counts as front and the counter-clockwise triangles vanish.
    // A true bClockwise reverses either choice.
    if (!bCullBack && !m_Settings.GetCullFront())
        m_pBackEnd->DisableCull();
    else if (bCullBack != bClockwise)
        m_pBackEnd->EnableCullCounterClockwise();
    else
        m_pBackEnd->EnableCullClockwise();
}

void CRenderer::SortFarthestFirst(CScene &scene, const YOLTVec3 &vEye, std::vector<unsigned> &vObjects)
{
    // The squared eye distance of each box's centre, computed once per object.
    std::vector<std::pair<float, unsigned>> vByDistance;
    vByDistance.reserve(vObjects.size());
    for (unsigned i : vObjects)
    {
        YOLTBOUNDINGBOX_TAG sBox;
        // The box is moved into world space, where the eye position is given.
        BoundingBoxTransform(sBox, scene.GetObjectBoundingBox(i), scene.GetObjectWorldMatrix(i));
        const YOLTVec3 d = BoundingBoxCentre(sBox) - vEye;
        // The square orders the same way as the distance and saves the root: distances 3 and 5
        // compare as 9 and 25, and the object at 5 is drawn first.
        vByDistance.emplace_back(d.x * d.x + d.y * d.y + d.z * d.z, i);
    }
    // Objects at equal distance come out in no particular order, as std::sort is not stable.
    std::sort(vByDistance.begin(), vByDistance.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (size_t i = 0; i < vByDistance.size(); ++i)
        vObjects[i] = vByDistance[i].second;
}

// Runs one object through its effect: InitNode once, then for each pass InitPass, and for each
// bone batch InitBoneBatch followed by DrawMesh. Disable is called after the last pass and also
// when a step inside the try block throws.
void CRenderer::RenderObject(unsigned nObject, SMatrixData *pData, CEffect *pEffect)
{
    pData->nObject = nObject;
    pData->mWorld = m_pScene->GetObjectWorldMatrix(nObject);
    pData->mWorldView = pData->mView * pData->mWorld;
    // A negative selection means none; it is tested first because the conversion to unsigned would
    // turn it into a large index.
    if (m_Settings.GetSelectedNode() >= 0 && unsigned(m_Settings.GetSelectedNode()) == nObject)
    {
        const YOLTBOUNDINGBOX_TAG sBox = m_pScene->GetObjectBoundingBox(nObject);
        YOLTVec3 aCorners[8];
        for (int i = 0; i < 8; ++i)
            aCorners[i] = Vec3(sBox.Point[i]);
        m_pBackEnd->DrawBoundingBox(aCorners, pData);
    }
    const SMEKMesh sMesh = m_pScene->GetObjectMesh(nObject);
    // At least 1, so that a mesh without bones or without a batch table still goes through the
    // loop once as a whole.
    const int nBatchCount = sMesh.sBoneIdx.nComponents != 0 ? std::max(sMesh.sBatches.nBatchCnt, 1) : 1;

    pEffect->InitNode(pData, m_Settings.GetRenderingMode());
    // The front by the matrices that place the vertices: the node's world matrix, or for a mesh the effect skins,
    // its bones at the frame, triangle by triangle (a bone may mirror while others do not).
    const bool bSkinned =
        sMesh.sBoneIdx.nComponents != 0 && sMesh.sBatches.nBatchCnt > 0 && pEffect->SkinsThroughBones();
    const bool bClockwise = !bSkinned && YOLTModelFrontIsClockwise(pData->mWorld, m_pScene->GetCoordSystem());
    try
    {
        const std::vector<bool> vFronts = bSkinned ? TriangleFrontsClockwise(*m_pScene, nObject) : std::vector<bool>();
        if (bClockwise)
            SetCulling(true);
        do
        {
            pEffect->InitPass(pData);
            // Both restart at each pass, because every pass draws the whole mesh, but carry on
            // from batch to batch within it.
            int nStrip = 0, nFirstIndex = 0;
            for (int b = 0; b < nBatchCount; ++b)
            {
                pEffect->InitBoneBatch(pData, unsigned(b));
                DrawMesh(nObject, b, nBatchCount, &nStrip, &nFirstIndex, pEffect->RequiesDefaultVertexLayout(),
                         bSkinned ? &vFronts : nullptr);
            }
        } while (pEffect->HasMorePasses());
    }
    catch (...)
    {
        pEffect->Disable();
        // DrawMesh switches the culling from run to run for a skinned mesh, so it is reset here
        // for the next object. The exception is passed on after the clean-up.
        if (bClockwise || bSkinned)
            SetCulling(false);
        throw;
    }
    pEffect->Disable();
    if (bClockwise || bSkinned)
        SetCulling(false);
}

// pnStrip and pnFirstIndex are the next strip and its first index. They are kept by the caller
// because a batch continues where the one before it stopped. A null pvFronts means one front for
// the whole mesh, already set by RenderObject.
void CRenderer::DrawMesh(unsigned nObject, int nBatch, int nBatchCount, int *pnStrip, int *pnFirstIndex,
                         bool bDefaultLayout, const std::vector<bool> *pvFronts)
{
    const SMEKMesh sMesh = m_pScene->GetObjectMesh(nObject);
    const bool bIndexed = sMesh.sFaceIndices.nComponents != 0;
    // The back end draws with 16-bit indices only, so another type is refused instead of being
    // misread. The message shows the type's number when it has no name.
    if (bIndexed && sMesh.sFaceIndices.eDataType != EYOLTDataTypeUnsignedShort)
    {
        const char *pszName = YOLTModelMEKDataTypeName(sMesh.sFaceIndices.eDataType);
        throw std::runtime_error(std::string("YOLTovan does not handle index data of type: ") +
                                 (pszName ? pszName : std::to_string(unsigned(sMesh.sFaceIndices.eDataType))));
    }
    m_pBackEnd->SetVertexBuffers(nObject, bDefaultLayout);

    int nFirstTriangle = 0;
    int nTriangles = int(sMesh.nFaces);
    // Batch offsets count triangles, and the last batch runs to the end of the mesh. With 100
    // faces and offsets 0 and 40, batch 0 draws triangles 0 to 39 and batch 1 draws 40 to 99.
    if (nBatchCount > 1)
    {
        const int32_t *pnOffsets = sMesh.sBatches.pnBatchOffset;
        nFirstTriangle = pnOffsets[nBatch];
        const int nEnd = nBatch + 1 < nBatchCount ? pnOffsets[nBatch + 1] : int(sMesh.nFaces);
        nTriangles = nEnd - nFirstTriangle;
    }

    // Triangles nFirst to nFirst + nCount - 1 of the object's order, in runs that show their front the same way:
    // draw(offset of the run from nFirst, its length, its front).
    const auto runs = [this, pvFronts](int nFirst, int nCount, const auto &draw)
    {
        // A triangle beyond the end of the list counts as counter-clockwise.
        const auto front = [pvFronts](int n) { return size_t(n) < pvFronts->size() && (*pvFronts)[size_t(n)]; };
        if (!pvFronts)
        {
            draw(0, nCount, false);
            return;
        }
        // Each turn draws one run of equal fronts. Fronts of no, no, yes, yes, yes give draw(0, 2)
        // and draw(2, 3), with the culling set before each. A run holds at least one triangle, so
        // the loop always advances.
        for (int a = 0; a < nCount;)
        {
            const bool bClockwise = front(nFirst + a);
            int e = a + 1;
            while (e < nCount && front(nFirst + e) == bClockwise)
                ++e;
            SetCulling(bClockwise);
            draw(a, e - a, bClockwise);
            a = e;
        }
    };

    if (sMesh.nStrips != 0)
    {
        int nDrawn = 0;
        // Whole strips are taken until the batch's triangles are used up. The second test keeps
        // the lengths from being read past the last strip.
        while (nDrawn < nTriangles && *pnStrip < int(sMesh.nStrips))
        {
            const int nLength = int(sMesh.pnStripLengths[*pnStrip]);
            // Each strip before this one holds two indices more than its triangles.
            const int nStripTriangle = *pnFirstIndex - 2 * *pnStrip;
            // Strips of 4 and 3 triangles use 6 and 5 indices. At the second strip the first index
            // is 6 and the strip number 1, so its first triangle is 6 - 2 * 1 = 4.
            runs(nStripTriangle, nLength,
                 [&](int a, int n, bool bClockwise)
                 {
                     // A run that starts at an odd triangle is wound the other way as a strip of its own.
                     if (a % 2 == 1)
                         SetCulling(!bClockwise);
                     // A part of a strip is a strip too: its n triangles need n + 2 indices,
                     // starting at index a of the whole strip. Neighbouring runs therefore share
                     // two indices.
                     if (bIndexed)
                         m_pBackEnd->DrawIndexedTriangleStrips(n + 2, *pnFirstIndex + a);
                     else
                         m_pBackEnd->DrawTriangleStrips(n + 2, *pnFirstIndex + a);
                 });
            *pnFirstIndex += nLength + 2;
            nDrawn += nLength;
            ++*pnStrip;
        }
        return;
    }
    // Triangles in a list do not depend on each other, so a run may start at any of them without a
    // change of winding. The run's offset is relative to the batch, hence the added
    // nFirstTriangle.
    runs(nFirstTriangle, nTriangles,
         [&](int a, int n, bool)
         {
             if (bIndexed)
                 m_pBackEnd->DrawIndexedTriangleLists(n * 3, (nFirstTriangle + a) * 3);
             else
                 m_pBackEnd->DrawTriangleLists(n * 3, (nFirstTriangle + a) * 3);
         });
}

// Grows with the distance from the eye, which cancels the shrinking by perspective and keeps a
// gizmo at about the same size on screen. The distance is taken to the centre of a unit cube at
// the gizmo's place; at 5000 units the factor is 0.0002 * 5000 = 1.
float CRenderer::ScaleFactor(const YOLTMat4 &mPlaceToEye)
{
    const YOLTVECTOR3f aPoints[2] = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    YOLTBOUNDINGBOX_TAG sBox;
    YOLTBoundingBoxCompute(&sBox, aPoints, 2);
    YOLTBOUNDINGBOX_TAG sEye;
    BoundingBoxTransform(sEye, sBox, mPlaceToEye);
    return kGizmoScale * BoundingBoxCentre(sEye).length();
}

void CRenderer::DrawLightNodes(const SMatrixData *pData)
{
    if (!m_Settings.GetDrawLightsAndCameras())
        return;
    const YOLTMat4 &V = pData->mView;
    for (unsigned i = 0; i < m_pScene->NumberOfLights(); ++i)
    {
        const SLight sLight = m_pScene->GetLight(i);
        switch (sLight.eType)
        {
            case EMEKLightDirectional:
            {
                YOLTVec4 d = m_pScene->GetLightDirection(i, -1);
                const float fLength = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
                // A zero direction is left as it is, which puts the gizmo at the scene's centre.
                if (fLength > 0.0f)
                    d = d * (1.0f / fLength);
                const float r = BoundingBoxRadius(m_pScene->GetSceneBoundingBox());
                // A directional light has no position, so its gizmo stands two scene radii back
                // along the light, pointing at the scene. With radius 50 and direction (0, -1, 0)
                // it sits 100 units above the centre.
                const YOLTVec3 p = m_pScene->GetSceneCentre() - YOLTVec3(d.x, d.y, d.z) * (2.0f * r);
                const YOLTMat4 T = YOLTMat4::Translation(p);
                const YOLTMat4 R = m_pScene->GetLightWorldRotationMatrix(i);
                const float s = ScaleFactor(V * T * R);
                m_pBackEnd->DrawInfoObject(m_pLightDirection.get(), T * R, V, pData->mProjection, s,
                                           InfoObjectColourLight, false);
                break;
            }
            case EMEKLightPoint:
            case EMEKLightSpot:
            {
                const YOLTMat4 W = m_pScene->GetLightWorldMatrix(i);
                const bool bPoint = sLight.eType == EMEKLightPoint;
                // A point light shines in all directions, so its gizmo is a billboard. A spot
                // light uses the direction model and turns with its world matrix.
                m_pBackEnd->DrawInfoObject(bPoint ? m_pLightPosition.get() : m_pLightDirection.get(), W, V,
                                           pData->mProjection, ScaleFactor(V * W), InfoObjectColourLight, bPoint);
                break;
            }
            default: break;
        }
    }
}

void CRenderer::DrawCameraNodes(const SMatrixData *pData)
{
    if (!m_Settings.GetDrawLightsAndCameras())
        return;
    const YOLTMat4 &V = pData->mView;
    // Multiplied on the right of the camera's world matrix, so the offset follows the camera's own
    // y axis and turns with it. ScaleFactor gets the same product and so measures the distance to
    // the shifted place.
    const YOLTMat4 T = YOLTMat4::Translation(0.0f, kCameraGizmoOffset, 0.0f);
    for (unsigned i = 0; i < m_pScene->NumberOfCameras(); ++i)
    {
        const YOLTMat4 W = m_pScene->GetCameraWorldMatrix(i);
        m_pBackEnd->DrawInfoObject(m_pCamera.get(), W * T, V, pData->mProjection, ScaleFactor(V * W * T),
                                   InfoObjectColourCamera, false);
    }
}
