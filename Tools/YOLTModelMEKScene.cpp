// MEK scene queries: current frame, node transforms, world matrices through the
// frame cache, cameras, lights, and the release of the whole model.
#include "YOLTModelMEK.h"
#include "YOLTModelMEKHierarchy.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

    // Keys to blend for one array at the current frame: key k0 and k1 by t.
    struct SKeyBlend
    {
        // Equal indices mean a single key is used as it stands; LerpKeys and the rotation code
        // skip the blend then.
        uint32_t k0;
        uint32_t k1;
        // Weight of key k1, taken from the fraction SetFrame stores; 0 whenever k0 equals k1.
        float t;
    };

    // Turns the cached frame into key indices that stay below nFrames. With 10 frames, index 3 and
    // fraction 0.25 give {3, 4, 0.25}, while index 9 gives {9, 9, 0} because there is no key 10 to
    // blend towards. A track that isn't animated holds one key, so it gets key 0 whatever the
    // frame.
    SKeyBlend KeysAt(const SMEKFrameCache *psCache, uint32_t nFrames, bool bAnimated)
    {
        if (!bAnimated || nFrames == 0 || !psCache)
            return {0, 0, 0.0f};
        // A negative index would become a huge unsigned value, so it is mapped to 0 before the
        // cast.
        uint32_t k = psCache->nFrameIndex < 0 ? 0 : static_cast<uint32_t>(psCache->nFrameIndex);
        if (k >= nFrames)
            k = nFrames - 1;
        if (k + 1 >= nFrames)
            return {k, k, 0.0f};
        return {k, k + 1, psCache->fFrameFraction};
    }

    YOLTVECTOR3f Vec3At(const float *pf)
    {
        return {pf[0], pf[1], pf[2]};
    }

    // nFloatsPerKey is the stride between keys, of which the first three floats are read. With a
    // stride of 7, key 2 starts at float 14. The size_t cast keeps the offset from wrapping at 32
    // bits.
    YOLTVECTOR3f LerpKeys(const float *pfKeys, uint32_t nFloatsPerKey, const SKeyBlend &sBlend)
    {
        YOLTVECTOR3f v = Vec3At(pfKeys + size_t(sBlend.k0) * nFloatsPerKey);
        if (sBlend.k0 != sBlend.k1)
        {
            const YOLTVECTOR3f vNext = Vec3At(pfKeys + size_t(sBlend.k1) * nFloatsPerKey);
            YOLTMatrixVec3LerpF(v, v, vNext, sBlend.t);
        }
        return v;
    }

} // namespace

// Frees what the mesh owns and then zeroes it, so a second call finds only null pointers, which
// free accepts.
void YOLTModelMEKFreeMesh(SMEKMesh &sMesh)
{
    free(sMesh.sFaceIndices.pData);
    free(sMesh.pnStripLengths);
    // With interleaved data the vertices live in one block, so that block alone is freed and the
    // pData of the channels is left alone. Otherwise the channels own their blocks. This has to
    // run before psTexCoords is freed and the struct is cleared.
    if (sMesh.pInterleavedData)
        free(sMesh.pInterleavedData);
    else
        YOLTModelMEKForEachVertexChannel(sMesh, [](CMEKData &s) { free(s.pData); });
    free(sMesh.psTexCoords);
    free(sMesh.sBatches.pnBatches);
    free(sMesh.sBatches.pnBatchBoneCnt);
    free(sMesh.sBatches.pnBatchOffset);
    memset(&sMesh, 0, sizeof(sMesh));
}

// Releases inner allocations before the array that holds their pointers. The loops test the array
// pointer as well as the count, so a scene whose count is set but whose array was never allocated
// can be released too.
void YOLTModelMEKFreeScene(SMEKScene &sScene)
{
    for (uint32_t i = 0; sScene.psCameras && i < sScene.nCameras; ++i)
        free(sScene.psCameras[i].pfFovKeys);
    free(sScene.psCameras);
    free(sScene.psLights);
    for (uint32_t i = 0; sScene.psMaterials && i < sScene.nMaterials; ++i)
    {
        SMEKMaterial &s = sScene.psMaterials[i];
        free(s.pszMaterialName);
        free(s.pszEffectFileName);
        free(s.pszEffectEntryName);
    }
    free(sScene.psMaterials);
    for (uint32_t i = 0; sScene.psMeshes && i < sScene.nMeshes; ++i)
        YOLTModelMEKFreeMesh(sScene.psMeshes[i]);
    free(sScene.psMeshes);
    for (uint32_t i = 0; sScene.psNodes && i < sScene.nNodes; ++i)
    {
        SMEKNode &s = sScene.psNodes[i];
        free(s.pszNodeName);
        free(s.pfPositionKeys);
        free(s.pfRotationKeys);
        free(s.pfScaleKeys);
        free(s.pfMatrixKeys);
    }
    free(sScene.psNodes);
    for (uint32_t i = 0; sScene.psTextures && i < sScene.nTextures; ++i)
        free(sScene.psTextures[i].pszFile);
    free(sScene.psTextures);
    memset(&sScene, 0, sizeof(sScene));
}

// Sets the frame that all later matrix, camera and light queries read. No matrix is computed here:
// changing fCurrentFrame is enough to make cached matrices with another stamp stale.
void CYOLTModelMEK::SetFrame(float fFrame)
{
    assert(psFrameCache);
    if (!psFrameCache)
        return;
    SMEKFrameCache &s = *psFrameCache;
    // The negated comparison also sends NaN to 0, which a plain "less than zero" test would let
    // through to the integer cast.
    if (nFrames > 0)
    {
        // Clamped, so no query reads past the last key.
        if (!(fFrame > 0.0f))
            fFrame = 0.0f;
        if (fFrame > float(nFrames - 1))
            fFrame = float(nFrames - 1);
        // The cast truncates, which equals floor as the value is not negative. Frame 3.25 gives
        // index 3 and fraction 0.25; with 10 frames, 12.5 was clamped to 9 and gives index 9 and
        // fraction 0.
        s.nFrameIndex = static_cast<int32_t>(fFrame);
        s.fFrameFraction = fFrame - float(s.nFrameIndex);
    }
    else
    {
        s.nFrameIndex = 0;
        s.fFrameFraction = 0.0f;
    }
    // Stores the clamped value, so two requests past the end share one stamp and the second can
    // reuse cached matrices.
    s.fCurrentFrame = fFrame;
}

// Rotation keys are four floats each. The two neighbouring keys are blended by spherical
// interpolation, since a plain component blend would not keep the quaternion at unit length. A
// node without keys gets the identity, which leaves the product in GetLocalMatrix unchanged.
void CYOLTModelMEK::GetRotationMatrix(YOLTMATRIXf &mOut, const SMEKNode &sNode) const
{
    if (!sNode.pfRotationKeys)
    {
        YOLTMatrixIdentityF(mOut);
        return;
    }
    const SKeyBlend sBlend = KeysAt(psFrameCache, nFrames, sNode.dwAnimFlags & MEK_ANIM_ROTATION);
    const float *pf0 = sNode.pfRotationKeys + size_t(sBlend.k0) * 4;
    YOLTQUATERNIONf q = {pf0[0], pf0[1], pf0[2], pf0[3]};
    if (sBlend.k0 != sBlend.k1)
    {
        const float *pf1 = sNode.pfRotationKeys + size_t(sBlend.k1) * 4;
        const YOLTQUATERNIONf qA = q;
        const YOLTQUATERNIONf qB = {pf1[0], pf1[1], pf1[2], pf1[3]};
        YOLTMatrixQuaternionSlerpF(q, qA, qB, sBlend.t);
    }
    YOLTMatrixRotationQuaternionF(mOut, q);
}

YOLTMATRIXf CYOLTModelMEK::GetRotationMatrix(const SMEKNode &sNode) const
{
    YOLTMATRIXf m;
    GetRotationMatrix(m, sNode);
    return m;
}

void CYOLTModelMEK::GetScalingMatrix(YOLTMATRIXf &mOut, const SMEKNode &sNode) const
{
    if (!sNode.pfScaleKeys)
    {
        YOLTMatrixIdentityF(mOut);
        return;
    }
    const SKeyBlend sBlend = KeysAt(psFrameCache, nFrames, sNode.dwAnimFlags & MEK_ANIM_SCALE);
    // Scale keys are seven floats apart; the four after x, y and z are not used here.
    const YOLTVECTOR3f v = LerpKeys(sNode.pfScaleKeys, 7, sBlend);
    YOLTMatrixScalingF(mOut, v.x, v.y, v.z);
}

YOLTMATRIXf CYOLTModelMEK::GetScalingMatrix(const SMEKNode &sNode) const
{
    YOLTMATRIXf m;
    GetScalingMatrix(m, sNode);
    return m;
}

void CYOLTModelMEK::GetTranslationMatrix(YOLTMATRIXf &mOut, const SMEKNode &sNode) const
{
    if (!sNode.pfPositionKeys)
    {
        YOLTMatrixIdentityF(mOut);
        return;
    }
    const SKeyBlend sBlend = KeysAt(psFrameCache, nFrames, sNode.dwAnimFlags & MEK_ANIM_POSITION);
    const YOLTVECTOR3f v = LerpKeys(sNode.pfPositionKeys, 3, sBlend);
    YOLTMatrixTranslationF(mOut, v.x, v.y, v.z);
}

YOLTMATRIXf CYOLTModelMEK::GetTranslationMatrix(const SMEKNode &sNode) const
{
    YOLTMATRIXf m;
    GetTranslationMatrix(m, sNode);
    return m;
}

// Matrix keys are 16 floats each and are not blended: the matrix of key k0 holds until the next
// whole frame, so frame 3.75 still gives key 3.
void CYOLTModelMEK::GetTransformationMatrix(YOLTMATRIXf &mOut, const SMEKNode &sNode) const
{
    if (!sNode.pfMatrixKeys)
    {
        YOLTMatrixIdentityF(mOut);
        return;
    }
    const SKeyBlend sBlend = KeysAt(psFrameCache, nFrames, sNode.dwAnimFlags & MEK_ANIM_MATRIX);
    memcpy(mOut.f, sNode.pfMatrixKeys + size_t(sBlend.k0) * 16, sizeof(mOut.f));
}

void CYOLTModelMEK::GetLocalMatrix(YOLTMATRIXf &mOut, const SMEKNode &sNode) const
{
    // Matrix keys take precedence; position, rotation and scale keys of such a node are ignored.
    if (sNode.pfMatrixKeys)
    {
        GetTransformationMatrix(mOut, sNode);
        return;
    }
    YOLTMATRIXf mRot, mPos;
    GetScalingMatrix(mOut, sNode);
    GetRotationMatrix(mRot, sNode);
    GetTranslationMatrix(mPos, sNode);
    // Scale is applied first, then rotation, then translation. In another order the translation
    // would itself be rotated or scaled. The output doubles as the left input, so the multiply has
    // to allow that.
    YOLTMatrixMultiplyF(mOut, mOut, mRot);
    YOLTMatrixMultiplyF(mOut, mOut, mPos);
}

// Works without the frame cache matrices and stores nothing, at the cost of evaluating all
// ancestors on each call. Local matrices still depend on the current frame.
void CYOLTModelMEK::GetWorldMatrixNoCache(YOLTMATRIXf &mOut, const SMEKNode &sNode) const
{
    // The chain from the node up to its root; at most nNodes long, so a cycle
    // in a hand-built hierarchy cannot loop forever.
    std::vector<const SMEKNode *> vChain{&sNode};
    for (int32_t nParent = sNode.nParent; nParent >= 0 && uint32_t(nParent) < nNodes && vChain.size() <= nNodes;
         nParent = psNodes[nParent].nParent)
        vChain.push_back(&psNodes[nParent]);

    // world = local x world(parent), evaluated from the root down.
    GetLocalMatrix(mOut, *vChain.back());
    // Starts just below the root, which is already in mOut. For a chain of node, parent, root, i
    // takes 1 and then 0; for a lone root the loop doesn't run.
    for (size_t i = vChain.size() - 1; i-- > 0;)
    {
        YOLTMATRIXf mLocal;
        GetLocalMatrix(mLocal, *vChain[i]);
        YOLTMatrixMultiplyF(mOut, mLocal, mOut);
    }
}

// Picks one of three sources: the frame 0 matrices, a cached matrix stamped with the current
// frame, or a fresh computation that fills the cache. After node keys or parents are changed,
// FlushCache must run, or old matrices are still returned.
void CYOLTModelMEK::GetWorldMatrix(YOLTMATRIXf &mOut, const SMEKNode &sNode)
{
    // The index comes from the address, so sNode must be an element of psNodes and not a copy.
    const ptrdiff_t i = &sNode - psNodes;
    assert(psFrameCache && i >= 0 && uint32_t(i) < nNodes);
    if (!psFrameCache || i < 0 || uint32_t(i) >= nNodes)
    {
        GetWorldMatrixNoCache(mOut, sNode);
        return;
    }
    SMEKFrameCache &s = *psFrameCache;
    // Frame 0 has its own array, filled by FlushCache, so going back to it costs one copy and
    // leaves the stamps of another frame intact.
    if (s.fCurrentFrame == 0.0f)
    {
        mOut = s.psWorldAtZero[i];
    }
    else if (s.pfStampFrames[i] == s.fCurrentFrame)
    {
        mOut = s.psWorldCache[i];
    }
    else
    {
        ComputeWorldAtFrame(uint32_t(i));
        mOut = s.psWorldCache[i];
    }
}

// Needs the cache and an index below nNodes, both checked by GetWorldMatrix. If C hangs under B
// and B under an already stamped A, the chain is {C, B}: B is built from A's cached matrix, then C
// from B's, and a later query for B is a plain copy.
void CYOLTModelMEK::ComputeWorldAtFrame(uint32_t nNode)
{
    SMEKFrameCache &s = *psFrameCache;
    // Up from the node to the first ancestor computed at this frame, or to the root. Without a cycle the chain
    // holds at most nNodes nodes.
    std::vector<uint32_t> vChain{nNode};
    int32_t nParent = psNodes[nNode].nParent;
    for (; nParent >= 0 && uint32_t(nParent) < nNodes && s.pfStampFrames[nParent] != s.fCurrentFrame;
         nParent = psNodes[nParent].nParent)
    {
        // The chain already holds as many nodes as exist, so one more parent must be a repeat.
        if (vChain.size() == nNodes)
        {
            // A cycle of a hand-built hierarchy: the node alone, from scratch.
            GetWorldMatrixNoCache(s.psWorldCache[nNode], psNodes[nNode]);
            s.pfStampFrames[nNode] = s.fCurrentFrame;
            return;
        }
        vChain.push_back(uint32_t(nParent));
    }

    // Down again: world = local x world(parent), the same products as from scratch, each node stored and stamped.
    const YOLTMATRIXf *pmParent = nParent >= 0 && uint32_t(nParent) < nNodes ? &s.psWorldCache[nParent] : nullptr;
    for (size_t k = vChain.size(); k-- > 0;)
    {
        const uint32_t n = vChain[k];
        YOLTMATRIXf &mWorld = s.psWorldCache[n];
        GetLocalMatrix(mWorld, psNodes[n]);
        if (pmParent)
            YOLTMatrixMultiplyF(mWorld, mWorld, *pmParent);
        // Stamped only once the matrix is complete, as a matching stamp makes other queries take
        // it as it is.
        s.pfStampFrames[n] = s.fCurrentFrame;
        // The pointer stays valid because psWorldCache isn't resized during the walk.
        pmParent = &mWorld;
    }
}

YOLTMATRIXf CYOLTModelMEK::GetWorldMatrix(const SMEKNode &sNode)
{
    YOLTMATRIXf m;
    GetWorldMatrix(m, sNode);
    return m;
}

// Computes mesh world at frame 0 x inverse bone world at frame 0 x bone world at the current
// frame, so vertices follow the bone's movement since frame 0. With pure translations, a mesh at x
// = 1 and a bone going from 2 to 5 give 1 - 2 + 5 = 4. The shared frame is changed on the way, so
// nothing else may query the model meanwhile.
void CYOLTModelMEK::GetBoneWorldMatrix(YOLTMATRIXf &mOut, const SMEKNode &sMeshNode, const SMEKNode &sBoneNode)
{
    // Must be read before SetFrame(0) overwrites it; it is already clamped, so setting it again
    // restores the same index and fraction.
    const float fFrame = psFrameCache ? psFrameCache->fCurrentFrame : 0.0f;
    SetFrame(0.0f);
    YOLTMATRIXf mBone;
    GetWorldMatrix(mOut, sMeshNode);
    GetWorldMatrix(mBone, sBoneNode);
    YOLTMatrixInverseF(mBone, mBone);
    YOLTMatrixMultiplyF(mOut, mOut, mBone);
    SetFrame(fFrame);
    GetWorldMatrix(mBone, sBoneNode);
    YOLTMatrixMultiplyF(mOut, mOut, mBone);
}

YOLTMATRIXf CYOLTModelMEK::GetBoneWorldMatrix(const SMEKNode &sMeshNode, const SMEKNode &sBoneNode)
{
    YOLTMATRIXf m;
    GetBoneWorldMatrix(m, sMeshNode, sBoneNode);
    return m;
}

// Fills position, target and up vector from the node's world matrix and returns the field of view.
// The result is 0 when the node doesn't exist or has no valid camera object; in the latter case
// the vectors are still filled.
float CYOLTModelMEK::GetCamera(YOLTVECTOR3f &vFrom, YOLTVECTOR3f &vTo, YOLTVECTOR3f &vUp, uint32_t nIdx)
{
    // Camera nodes follow the mesh and light nodes: with 5 mesh nodes and 2 lights, camera 1 is
    // node 8. The 64-bit sum keeps a huge nIdx from wrapping round to a valid node.
    const uint64_t nNode = uint64_t(nMeshNodes) + nLights + nIdx;
    if (nNode >= nNodes)
    {
        vFrom = vTo = vUp = YOLTVECTOR3f{0.0f, 0.0f, 0.0f};
        return 0.0f;
    }
    const SMEKNode &sNode = psNodes[nNode];
    YOLTMATRIXf m;
    GetWorldMatrix(m, sNode);
    // Elements 12 to 14 hold the translation. The view runs along the negative local Y axis and up
    // is the negative local Z axis, so vTo is a point ahead of the camera, not a direction.
    vFrom = {m[12], m[13], m[14]};
    vTo = {vFrom.x - m[4], vFrom.y - m[5], vFrom.z - m[6]};
    vUp = {-m[8], -m[9], -m[10]};

    if (sNode.nObject < 0 || uint32_t(sNode.nObject) >= nCameras)
        return 0.0f;
    const SMEKCamera &sCamera = psCameras[sNode.nObject];
    if (!sCamera.pfFovKeys)
        return sCamera.fFov;
    // There is no animation flag for these keys, so they are read as one float per frame. Keys 0.8
    // and 1.0 at t = 0.25 give 0.85; at the last frame both indices are equal and the key is
    // returned unchanged.
    const SKeyBlend sBlend = KeysAt(psFrameCache, nFrames, true);
    const float f0 = sCamera.pfFovKeys[sBlend.k0];
    const float f1 = sCamera.pfFovKeys[sBlend.k1];
    return f0 + (f1 - f0) * sBlend.t;
}

// Light nodes come directly after the mesh nodes. As with cameras, the light points along its
// negative local Y axis; the direction isn't normalised, so scaling in the node shows in its
// length.
void CYOLTModelMEK::GetLight(YOLTVECTOR3f &vPos, YOLTVECTOR3f &vDir, uint32_t nIdx)
{
    const uint64_t nNode = uint64_t(nMeshNodes) + nIdx;
    if (nNode >= nNodes)
    {
        vPos = vDir = YOLTVECTOR3f{0.0f, 0.0f, 0.0f};
        return;
    }
    YOLTMATRIXf m;
    GetWorldMatrix(m, psNodes[nNode]);
    vPos = {m[12], m[13], m[14]};
    vDir = {-m[4], -m[5], -m[6]};
}

YOLTVECTOR4f CYOLTModelMEK::GetLightPosition(uint32_t nIdx)
{
    YOLTVECTOR3f vPos, vDir;
    GetLight(vPos, vDir, nIdx);
    // With w = 1 a later matrix transform also applies its translation to the point.
    return {vPos.x, vPos.y, vPos.z, 1.0f};
}

YOLTVECTOR4f CYOLTModelMEK::GetLightDirection(uint32_t nIdx)
{
    YOLTVECTOR3f vPos, vDir;
    GetLight(vPos, vDir, nIdx);
    // With w = 0 a translation has no effect, as a direction needs.
    return {vDir.x, vDir.y, vDir.z, 0.0f};
}

// Returns 0 on success and 1 when an allocation fails. Nodes must be in place beforehand, since
// their number sizes the arrays and FlushCache evaluates them.
int CYOLTModelMEK::InitImpl()
{
    SMEKFrameCache *ps = nullptr;
    if (!SafeAlloc(ps, 1))
        return 1;
    if (!SafeAlloc(ps->pfStampFrames, nNodes) || !SafeAlloc(ps->psWorldCache, nNodes) ||
        !SafeAlloc(ps->psWorldAtZero, nNodes))
    {
        // An earlier failure leaves later arrays unallocated, so this relies on their pointers
        // being null from the first allocation.
        free(ps->pfStampFrames);
        free(ps->psWorldCache);
        free(ps->psWorldAtZero);
        free(ps);
        return 1;
    }
    // Set only when all arrays exist, and before FlushCache, which writes through it.
    psFrameCache = ps;
    FlushCache();
    return 0;
}

void CYOLTModelMEK::DestroyImpl()
{
    if (!psFrameCache)
        return;
    free(psFrameCache->pfStampFrames);
    free(psFrameCache->psWorldCache);
    free(psFrameCache->psWorldAtZero);
    free(psFrameCache);
    psFrameCache = nullptr;
}

// Rebuilds the frame 0 matrices and drops results of other frames. It leaves the model at frame 0,
// so a caller that wants another frame has to set it again.
void CYOLTModelMEK::FlushCache()
{
    // Comes first because GetLocalMatrix reads its keys at the current frame.
    SetFrame(0.0f);
    if (!psFrameCache)
        return;
    // Parents first, each node once: the same products as from scratch, in linear time. A node that closes a
    // cycle of a hand-built hierarchy stands as a root.
    YOLTModelMEKVisitParentsFirst(psNodes, nNodes,
                                  [this](uint32_t n, int32_t nParent)
                                  {
                                      YOLTMATRIXf &mWorld = psFrameCache->psWorldAtZero[n];
                                      GetLocalMatrix(mWorld, psNodes[n]);
                                      if (nParent >= 0)
                                          YOLTMatrixMultiplyF(mWorld, mWorld, psFrameCache->psWorldAtZero[nParent]);
                                  });
    // A stamp of 0 never matches a non-zero current frame, so the first query at such a frame
    // recomputes the node.
    for (uint32_t i = 0; i < nNodes; ++i)
    {
        psFrameCache->psWorldCache[i] = psFrameCache->psWorldAtZero[i];
        psFrameCache->pfStampFrames[i] = 0.0f;
    }
}

void CYOLTModelMEK::Destroy()
{
    // Only a model that got its cache owns its arrays; any other is just cleared.
    if (psFrameCache)
    {
        YOLTModelMEKFreeScene(*this);
        DestroyImpl();
    }
    // Clears just the scene part, which also covers a model without a cache, whose pointers are
    // dropped without being freed.
    memset(static_cast<SMEKScene *>(this), 0, sizeof(SMEKScene));
    psFrameCache = nullptr;
}
