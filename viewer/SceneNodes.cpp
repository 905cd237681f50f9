// The scene's nodes and cameras: names and matrices, camera values in and out, the background colour,
// the mouse correction of coordinate system 1, and a new camera from the current view.
#include "Scene.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "SceneDetail.h"
#include "TovanData.h"
#include "YOLExportPolarDecomp.h"
#include "YOLTModelConventions.h"

using scene_detail::ReplaceText;

namespace
{
    // Scale key of a node without scaling: (1, 1, 1) and the stretch rotation's unused values.
    const float kUnitScaleKey[7] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};

    FX::FXString TextOf(const char *psz)
    {
        return psz ? FX::FXString(psz) : FX::FXString();
    }

    // A unit vector at right angles to v (a unit vector).
    YOLTVec3 Perpendicular(const YOLTVec3 &v)
    {
        // The helper axis must not be nearly parallel to v, or the cross product would almost
        // vanish. For v = (0, 0, -1) the x axis is taken and the result is (0, -1, 0).
        const YOLTVec3 vAxis = fabsf(v.x) < 0.9f ? YOLTVec3(1, 0, 0) : YOLTVec3(0, 1, 0);
        return v.cross(vAxis).normalized();
    }

    // Position and rotation keys of a camera node at the view: the model's camera looks along the negated
    // second row of its node's matrix with the negated third row as up, as the file gives it; the viewer sees
    // that up as YOLTModelCameraUp says.
    void ViewKeys(const SCamera &sView, int32_t nCoordSystem, float *pfPosition, float *pfRotation)
    {
        // When eye and target coincide there is no direction, and the view along negative z is
        // used instead.
        YOLTVec3 vDirection = (sView.vTo - sView.vFrom).normalized();
        if (vDirection.lenSqr() == 0.0f)
            vDirection = YOLTVec3(0, 0, -1);
        // Takes the part along the view out of the up vector: direction (0, 0, -1) and up (0, 1,
        // -1) leave (0, 1, 0). An up vector parallel to the view leaves nothing, and a
        // perpendicular one replaces it.
        YOLTVec3 vUp = (sView.vUp - vDirection * sView.vUp.dot(vDirection)).normalized();
        if (vUp.lenSqr() == 0.0f)
            vUp = Perpendicular(vDirection);
        const YOLTVec3 vRow1 = -vDirection;
        const YOLTVECTOR3f vFileUp = YOLTModelCameraUp(YOLTVECTOR3f{vUp.x, vUp.y, vUp.z}, nCoordSystem);
        const YOLTVec3 vRow2 = -YOLTVec3(vFileUp);
        // This order of the cross product makes the three rows a right-handed set. The reverse
        // would give a mirroring matrix, which a rotation key cannot hold.
        const YOLTVec3 vRow0 = vRow1.cross(vRow2);
        YOLTMat4 m;
        for (int c = 0; c < 3; ++c)
        {
            m[c] = vRow0[c];
            m[4 + c] = vRow1[c];
            m[8 + c] = vRow2[c];
            m[12 + c] = sView.vFrom[c];
        }
        AffineParts parts;
        // The rotation is the one part used from the decomposition. The position is copied from
        // the view directly.
        decomp_affine(m, &parts);
        YOLTQUATERNIONf q = {parts.q.x, parts.q.y, parts.q.z, parts.q.w};
        YOLTMatrixQuaternionNormalizeF(q);
        memcpy(pfPosition, &sView.vFrom.x, 3 * sizeof(float));
        memcpy(pfRotation, &q, 4 * sizeof(float));
    }

    // A node with single keys, no parent, no material; its arrays in the C allocator.
    bool MakeNode(SMEKNode &n, const char *pszName, int32_t nObject, const float *pfPosition, const float *pfRotation)
    {
        // Zeroed before anything can fail, so that FreeNode may be called on the node whatever the
        // outcome.
        memset(&n, 0, sizeof(n));
        n.nObject = nObject;
        n.nMaterial = -1;
        n.nParent = -1;
        n.pszNodeName = strdup(pszName);
        if (SafeAlloc(n.pfPositionKeys, 3) && SafeAlloc(n.pfRotationKeys, 4) && SafeAlloc(n.pfScaleKeys, 7) &&
            n.pszNodeName)
        {
            memcpy(n.pfPositionKeys, pfPosition, 3 * sizeof(float));
            memcpy(n.pfRotationKeys, pfRotation, 4 * sizeof(float));
            memcpy(n.pfScaleKeys, kUnitScaleKey, sizeof(kUnitScaleKey));
            return true;
        }
        // The arrays made so far stay in the node, and the caller must release them with FreeNode.
        return false;
    }

    void FreeNode(SMEKNode &n)
    {
        free(n.pszNodeName);
        free(n.pfPositionKeys);
        free(n.pfRotationKeys);
        free(n.pfScaleKeys);
        free(n.pfMatrixKeys);
    }
}

// ---- Nodes and objects ----

FX::FXString CScene::GetNodeName(unsigned nNode) const
{
    return nNode < m_pModel->nNodes ? TextOf(m_pModel->psNodes[nNode].pszNodeName) : FX::FXString();
}

int CScene::GetNodeParentIdx(unsigned nNode) const
{
    return nNode < m_pModel->nNodes ? m_pModel->psNodes[nNode].nParent : -1;
}

YOLTMat4 CScene::GetNodeWorldMatrix(unsigned nNode)
{
    return nNode < m_pModel->nNodes ? YOLTMat4(m_pModel->GetWorldMatrix(m_pModel->psNodes[nNode])) : YOLTMat4();
}

// The model has a single current frame, so it is moved to 0 for the one matrix and then put back.
// Without the second SetFrame, later matrices would come from frame 0.
YOLTMat4 CScene::GetNodeWorldMatrixFrameZero(unsigned nNode)
{
    m_pModel->SetFrame(0.0f);
    const YOLTMat4 m = GetNodeWorldMatrix(nNode);
    m_pModel->SetFrame(m_fCurrentFrame);
    return m;
}

FX::FXString CScene::GetObjectName(unsigned nObject) const
{
    return nObject < NumberOfObjects() ? GetNodeName(nObject) : FX::FXString();
}

YOLTMat4 CScene::GetObjectWorldMatrix(unsigned nObject)
{
    return nObject < NumberOfObjects() ? GetNodeWorldMatrix(nObject) : YOLTMat4();
}

// The object's own transformation, without its parent's. Scaling comes first, then rotation, then
// translation: with scale 2 and a shift of 1 along x, the point at 1 lands at 3, not 4.
YOLTMat4 CScene::GetObjectObjectMatrix(unsigned nObject)
{
    if (nObject >= NumberOfObjects())
        return YOLTMat4();
    const SMEKNode &n = m_pModel->psNodes[nObject];
    const YOLTMat4 mScale(m_pModel->GetScalingMatrix(n));
    const YOLTMat4 mRotation(m_pModel->GetRotationMatrix(n));
    const YOLTMat4 mTranslation(m_pModel->GetTranslationMatrix(n));
    return mTranslation * (mRotation * mScale);
}

// nBone counts through the whole batch table, not within one batch: with 9 bones per batch, bone 3
// of batch 2 is entry 21.
YOLTMat4 CScene::GetObjectBoneWorldMatrix(unsigned nObject, unsigned nBone)
{
    const SMEKMesh sMesh = GetObjectMesh(nObject);
    const CYOLTBoneBatches &b = sMesh.sBatches;
    // The product is made in 64 bits, and counts of zero or less give no entries, so the check
    // below turns each index away.
    const uint64_t nEntries =
        b.nBatchCnt > 0 && b.nBatchBoneMax > 0 ? uint64_t(b.nBatchCnt) * uint64_t(b.nBatchBoneMax) : 0;
    if (!b.pnBatches || nBone >= nEntries)
        return YOLTMat4();
    const int32_t nNode = b.pnBatches[nBone];
    // A table entry that names no existing node gives the default matrix.
    if (nNode < 0 || uint32_t(nNode) >= m_pModel->nNodes)
        return YOLTMat4();
    return YOLTMat4(m_pModel->GetBoneWorldMatrix(m_pModel->psNodes[nObject], m_pModel->psNodes[nNode]));
}

YOLTVec3 CScene::GetBackgroundColour() const
{
    return YOLTVec3(m_pModel->afBackgroundColour);
}

void CScene::SetBackgroundColour(YOLTVec3 vColour)
{
    memcpy(m_pModel->afBackgroundColour, vColour.ptr(), sizeof(m_pModel->afBackgroundColour));
    m_bModified = true;
    Notify(eUpdateRedraw);
}

void CScene::TransformMouseMovementForRotation(int &nX, int &) const
{
    // A mirrored model space swaps left and right, so the horizontal movement is negated and the
    // vertical one is left alone.
    if (YOLTModelSpaceMirrors(m_nCoordSystem))
        nX = -nX;
}

void CScene::TransformMouseMovementForPan(int &nX, int &) const
{
    if (YOLTModelSpaceMirrors(m_nCoordSystem))
        nX = -nX;
}

// Writes the node's own key, without converting from world space. Position keys take precedence;
// in a matrix key the translation is elements 12 to 14. The flush keeps cached matrices from
// showing the old place.
void CScene::StorePosition(SMEKNode &sNode, float fX, float fY, float fZ)
{
    const float af[3] = {fX, fY, fZ};
    if (sNode.pfPositionKeys)
        memcpy(sNode.pfPositionKeys, af, sizeof(af));
    else if (sNode.pfMatrixKeys)
        memcpy(sNode.pfMatrixKeys + 12, af, sizeof(af));
    FlushCache();
}

// ---- Cameras ----

SMEKNode *CScene::CameraNode(unsigned nCamera) const
{
    // Camera nodes follow the mesh and light nodes: with 5 meshes and 2 lights, camera 1 is node
    // 8. The sum is in 64 bits so it cannot wrap.
    const uint64_t nNode = uint64_t(m_pModel->nMeshNodes) + m_pModel->nLights + nCamera;
    return nCamera < m_pModel->nCameras && nNode < m_pModel->nNodes ? &m_pModel->psNodes[nNode] : nullptr;
}

SCamera CScene::GetCamera(unsigned nCamera)
{
    SCamera s{};
    // An index of -1 tells the caller that there is no such camera.
    s.nIndex = -1;
    const SMEKNode *pNode = CameraNode(nCamera);
    if (!pNode)
        return s;
    const SMEKCamera &c = m_pModel->psCameras[nCamera];
    s.nIndex = int(nCamera);
    YOLTVECTOR3f vFrom, vTo, vUp;
    // The model returns the field of view and fills in eye, target and up for the current frame.
    s.fFOV = m_pModel->GetCamera(vFrom, vTo, vUp, nCamera);
    s.vFrom = vFrom;
    s.vTo = vTo;
    s.vUp = YOLTModelCameraUp(vUp, m_nCoordSystem);
    s.fNear = c.fNearPlane;
    s.fFar = c.fFarPlane;
    s.bAnimatedFOV = c.pfFovKeys != nullptr;
    s.bAnimatedPosition = (pNode->dwAnimFlags & (MEK_ANIM_POSITION | MEK_ANIM_MATRIX)) != 0;
    return s;
}

// Stores the lens values and the position. The target and up vector of sCamera are not written, so
// the node keeps its rotation.
void CScene::SetCamera(unsigned nCamera, SCamera sCamera)
{
    SMEKNode *pNode = CameraNode(nCamera);
    if (!pNode)
        return;
    SMEKCamera &c = m_pModel->psCameras[nCamera];
    c.fFov = sCamera.fFOV;
    c.fNearPlane = sCamera.fNear;
    c.fFarPlane = sCamera.fFar;
    StorePosition(*pNode, sCamera.vFrom.x, sCamera.vFrom.y, sCamera.vFrom.z);
    Edited(eUpdateRedraw, eUpdateCamera);
}

void CScene::SetCameraLens(unsigned nCamera, float fFOV, float fNear, float fFar)
{
    if (!CameraNode(nCamera))
        return;
    SMEKCamera &c = m_pModel->psCameras[nCamera];
    c.fFov = fFOV;
    c.fNearPlane = fNear;
    c.fFarPlane = fFar;
    Edited(eUpdateRedraw, eUpdateCamera);
}

FX::FXString CScene::GetCameraName(unsigned nCamera) const
{
    const SMEKNode *pNode = CameraNode(nCamera);
    return pNode ? TextOf(pNode->pszNodeName) : FX::FXString();
}

void CScene::SetCameraName(unsigned nCamera, const FX::FXString &sName)
{
    SMEKNode *pNode = CameraNode(nCamera);
    if (!pNode)
        return;
    ReplaceText(pNode->pszNodeName, sName.text());
    m_bModified = true;
    Notify(eUpdateCamera);
}

YOLTMat4 CScene::GetCameraWorldMatrix(unsigned nCamera)
{
    const SMEKNode *pNode = CameraNode(nCamera);
    return pNode ? YOLTMat4(m_pModel->GetWorldMatrix(*pNode)) : YOLTMat4();
}

// The current view belongs to the CTovanData object, not to the model. Without that object the
// index is -1.
SCamera CScene::GetCurrentCamera() const
{
    if (const CTovanData *p = GetTovanDataConst())
        return p->GetCurrentCamera();
    SCamera s{};
    s.nIndex = -1;
    return s;
}

void CScene::SetCurrentCamera(const SCamera &sCamera)
{
    if (CTovanData *p = GetTovanData())
        p->SetCurrentCamera(sCamera);
}

// Appends a camera and a target node for it, which means inserting a node in the middle of the
// node array and renumbering stored node indices. With 3 meshes, 1 light, 1 camera and 7 nodes,
// the new camera is node 5, old nodes 5 and 6 become 6 and 7, and the target is node 8.
void CScene::SaveCurrentViewAsNewCamera()
{
    CYOLTModelMEK &s = *m_pModel;
    const uint32_t N = s.nNodes, M = s.nMeshNodes, L = s.nLights, C = s.nCameras;
    const uint32_t nFirstMoved = M + L + C; // the new camera's node; later nodes move up by one

    // Everything new is made first, so that running out of memory changes nothing.
    const SCamera sView = GetCurrentCamera();
    float afPosition[3], afRotation[4];
    ViewKeys(sView, m_nCoordSystem, afPosition, afRotation);
    const float afIdentity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    SMEKNode sCameraNode, sTargetNode;
    SMEKNode *psNodes = nullptr;
    SMEKCamera *psCameras = nullptr;
    // The single & is needed: it runs each call even after a failure. With && a failed first node
    // would leave sTargetNode uninitialised, and FreeNode below would free garbage pointers.
    const bool bMade = MakeNode(sCameraNode, "NewCamera", int32_t(C), afPosition, afRotation) &
                       MakeNode(sTargetNode, "NewCameraTarget", -1, &sView.vTo.x, afIdentity) &
                       SafeAlloc(psNodes, size_t(N) + 2) & SafeAlloc(psCameras, size_t(C) + 1);
    if (!bMade)
    {
        FreeNode(sCameraNode);
        FreeNode(sTargetNode);
        free(psNodes);
        free(psCameras);
        throw std::bad_alloc();
    }

    // The node array: mesh, light and camera nodes in place, the new camera node, the later nodes, the target.
    if (nFirstMoved > 0)
        memcpy(psNodes, s.psNodes, nFirstMoved * sizeof(SMEKNode));
    // The struct copies hand the names and key arrays over to the new array, so the two local
    // nodes must not be freed from here on.
    psNodes[nFirstMoved] = sCameraNode;
    if (N > nFirstMoved)
        memcpy(psNodes + nFirstMoved + 1, s.psNodes + nFirstMoved, (N - nFirstMoved) * sizeof(SMEKNode));
    psNodes[N + 1] = sTargetNode;
    // Frees just the old array. What its nodes pointed to now belongs to their copies.
    free(s.psNodes);
    s.psNodes = psNodes;
    s.nNodes = N + 2;

    // Every stored index of a moved node follows it.
    auto follow = [nFirstMoved](int32_t &n)
    {
        // Indices of nodes in front of the insertion stay, and so does -1. Each index may pass
        // through here once, or it would move twice.
        if (n >= int32_t(nFirstMoved))
            ++n;
    };
    for (uint32_t i = 0; i < s.nNodes; ++i)
        follow(s.psNodes[i].nParent);
    // Covers the old cameras alone. The new one's target is stored later with its final index.
    for (uint32_t i = 0; i < C; ++i)
        follow(s.psCameras[i].nTarget);
    for (uint32_t i = 0; i < L; ++i)
        follow(s.psLights[i].nTarget);
    for (uint32_t i = 0; i < s.nMeshes; ++i)
    {
        // Bone tables hold node indices too. Left as they were, skinned meshes would follow the
        // wrong nodes.
        const CYOLTBoneBatches &b = s.psMeshes[i].sBatches;
        if (!b.pnBatches || b.nBatchCnt <= 0 || b.nBatchBoneMax <= 0)
            continue;
        for (int64_t k = 0; k < int64_t(b.nBatchCnt) * b.nBatchBoneMax; ++k)
            follow(b.pnBatches[k]);
    }

    // The camera record, aimed at the target node.
    if (C > 0)
        memcpy(psCameras, s.psCameras, C * sizeof(SMEKCamera));
    SMEKCamera &c = psCameras[C];
    // N + 1 is the target node's final place at the end of the array, so it needs no shift.
    c.nTarget = int32_t(N + 1);
    c.fFov = sView.fFOV;
    c.fNearPlane = sView.fNear;
    c.fFarPlane = sView.fFar;
    // Without keys the field of view is fixed, and GetCamera reports it as not animated.
    c.pfFovKeys = nullptr;
    free(s.psCameras);
    s.psCameras = psCameras;
    s.nCameras = C + 1;

    // The node count has changed, so the cache is built anew and not just flushed.
    DestroyAndInitCache();
    m_bModified = true;
    Notify(eUpdateRedraw);
}
