// Scene building: CMEK::Process and the passes that turn scene content into a model scene.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>

#include "YOLExportConsole.h"
#include "YOLExportMEK.h"
#include "YOLTFormat.h"
#include "YOLTPrintable.h"

namespace
{
    // A heap copy of the text, null when it is empty.
    char *CopyName(const CYOLTString &s)
    {
        // A null result has two meanings, an empty text or a failed allocation. A caller that must
        // tell them apart checks the size of the source, as CMEKNodeEx::Gen does.
        if (s.size() == 0)
            return nullptr;
        char *psz = static_cast<char *>(malloc(s.size() + 1));
        if (psz)
            memcpy(psz, s.c_str(), s.size() + 1);
        return psz;
    }

    // The count comes from the destination array, so the source must hold at least that many
    // floats; nothing checks it.
    template<size_t N>
    void CopyFloats(float (&afOut)[N], const float *pfIn)
    {
        memcpy(afOut, pfIn, sizeof(afOut));
    }

    // The first frames samples of the node's animation, nFloats each, from the sample field.
    template<typename F>
    float *KeyArray(const std::vector<SNodeTM> &vAnim, uint32_t nFrames, size_t nFloats, F field)
    {
        // The caller makes sure that vAnim has at least nFrames samples. The field function
        // returns a pointer to the first of nFloats adjacent floats inside a sample, so frame i
        // starts at float i * nFloats: with 4 floats per rotation, frame 3 starts at float 12.
        float *pf = static_cast<float *>(calloc(size_t(nFrames) * nFloats, sizeof(float)));
        if (pf)
            for (uint32_t i = 0; i < nFrames; ++i)
                memcpy(pf + i * nFloats, field(vAnim[i]), nFloats * sizeof(float));
        return pf;
    }

    // Frees an animation array whose every key equals the static value; else sets its bit.
    void DropConstantKeys(float *&pfKeys, const float *pfStatic, size_t nFloats, uint32_t nFrames, bool bBytewise,
                          uint32_t dwBit, uint32_t &dwAnimFlags)
    {
        // Null means the node has no keys of this kind, so its bit stays clear and StaticKey
        // supplies the value later.
        if (!pfKeys)
            return;
        bool bConstant = true;
        for (uint32_t i = 0; i < nFrames && bConstant; ++i)
        {
            const float *pf = pfKeys + i * nFloats;
            // The two comparisons differ at the edges. Bytewise, 0.0 and -0.0 count as a change
            // and identical NaN bits do not; by value, the two zeros are equal and a NaN always
            // counts as a change. GenC compares positions and rotations by value, scales and
            // matrices bytewise.
            if (bBytewise)
                bConstant = memcmp(pf, pfStatic, nFloats * sizeof(float)) == 0;
            else
                for (size_t k = 0; k < nFloats; ++k)
                    bConstant = bConstant && pf[k] == pfStatic[k];
        }
        if (bConstant)
        {
            free(pfKeys);
            pfKeys = nullptr;
        }
        else
        {
            // The bit tells a reader that the array holds one key for each frame; without it the
            // array that StaticKey makes holds a single key.
            dwAnimFlags |= dwBit;
        }
    }

    // A one-key array holding the static value, for a node without keys of that kind.
    bool StaticKey(float *&pfKeys, const float *pfStatic, size_t nFloats)
    {
        // Keys that survived DropConstantKeys are kept as they are. On false the pointer is null,
        // so the node's destructor can still run.
        if (pfKeys)
            return true;
        pfKeys = static_cast<float *>(malloc(nFloats * sizeof(float)));
        if (!pfKeys)
            return false;
        memcpy(pfKeys, pfStatic, nFloats * sizeof(float));
        return true;
    }

    // Moves a builder list into a plain array of the scene.
    template<typename Record, typename List>
    bool MoveList(Record *&psArray, uint32_t &nCount, List &vList)
    {
        // Release hands each record's pointers to the array and leaves the list entry zeroed, so
        // clearing the list afterwards frees nothing that the array now owns. An empty list gives
        // a null array, a zero count and success.
        nCount = uint32_t(vList.size());
        psArray = nullptr;
        if (vList.empty())
            return true;
        if (!SafeAlloc(psArray, vList.size()))
            return false;
        for (size_t i = 0; i < vList.size(); ++i)
            psArray[i] = vList[i].Release();
        vList.clear();
        return true;
    }
} // namespace

// Node records.

CMEKNodeEx::CMEKNodeEx()
{
    // Zeroing makes every owned pointer null, which the destructor relies on. The indices are then
    // set to -1, because 0 would name a real entry.
    memset(static_cast<SMEKNode *>(this), 0, sizeof(SMEKNode));
    nObject = -1;
    nMaterial = -1;
    nParent = -1;
    YOLTMATRIXf m;
    YOLTMatrixIdentityF(m);
    CopyFloats(mStaticMatrix, m.f);
}

// Release returns the pointers and zeroes the record, so this frees exactly what the node still
// owns: nothing after a move or an earlier Release, since free accepts null.
CMEKNodeEx::~CMEKNodeEx()
{
    const SMEKNode s = Release();
    free(s.pszNodeName);
    free(s.pfPositionKeys);
    free(s.pfRotationKeys);
    free(s.pfScaleKeys);
    free(s.pfMatrixKeys);
}

// The base copy duplicates the raw pointers, so the source has to be zeroed afterwards or both
// destructors would free the same arrays. The static values lie outside SMEKNode and are copied
// one by one. Being noexcept lets a growing vector move its nodes.
CMEKNodeEx::CMEKNodeEx(CMEKNodeEx &&s) noexcept : SMEKNode(s), nId(s.nId)
{
    CopyFloats(fStaticPos, s.fStaticPos);
    CopyFloats(qStaticRot, s.qStaticRot);
    CopyFloats(sStaticScale, s.sStaticScale);
    CopyFloats(mStaticMatrix, s.mStaticMatrix);
    memset(static_cast<SMEKNode *>(&s), 0, sizeof(SMEKNode));
}

// Passes ownership of the name and key arrays to the caller. Only the SMEKNode part is cleared;
// nId and the static values stay.
SMEKNode CMEKNodeEx::Release()
{
    const SMEKNode s = *this;
    memset(static_cast<SMEKNode *>(this), 0, sizeof(SMEKNode));
    return s;
}

// Fills the record from one content node. The parent is stored as an identifier, which GenB later
// turns into an index. Either the position, rotation and scale fields or the matrix fields are
// filled, depending on exportMatrices. On failure the arrays made so far stay in the record, and
// its destructor frees them.
bool CMEKNodeEx::Gen(const CNode &sNode, uint32_t nFrames, const COptions &sOptions)
{
    nId = sNode.nId;
    nParent = sNode.nParentId;
    nMaterial = sNode.nMaterial;
    dwAnimFlags = 0;
    pszNodeName = CopyName(sNode.sName);
    // An unnamed node legitimately has a null name, so null is an error only when there was text
    // to copy.
    if (sNode.sName.size() > 0 && !pszNodeName)
        return false;
    const SNodeTM &sTM = sNode.sTM;
    const bool bAnimated = nFrames != 0 && !sNode.vAnim.empty();
    // KeyArray reads nFrames samples without checking, so a shorter animation has to be refused
    // here. Extra samples are allowed and ignored.
    if (bAnimated && sNode.vAnim.size() < nFrames)
    {
        Log(CYOLTFormat("Error: Node '%s' has %u transform samples for %u frames.",
                        YOLTPrintableText(sNode.sName.c_str()).c_str(), unsigned(sNode.vAnim.size()), unsigned(nFrames))
                .c_str());
        return false;
    }
    if (!sOptions.exportMatrices)
    {
        CopyFloats(fStaticPos, &sTM.vPos.x);
        CopyFloats(qStaticRot, &sTM.qRot.x);
        // Each scale takes seven floats: three factors, the stretch axis and the stretch angle.
        // They are gathered in a local array because they come from separate members; the keys
        // below use the same order, so that DropConstantKeys can compare the two.
        const float afScale[7] = {sTM.sScale.vScale.x,       sTM.sScale.vScale.y,       sTM.sScale.vScale.z,
                                  sTM.sScale.vStretchAxis.x, sTM.sScale.vStretchAxis.y, sTM.sScale.vStretchAxis.z,
                                  sTM.sScale.fStretchAngle};
        CopyFloats(sStaticScale, afScale);
        if (bAnimated)
        {
            pfPositionKeys = KeyArray(sNode.vAnim, nFrames, 3, [](const SNodeTM &s) { return &s.vPos.x; });
            pfRotationKeys = KeyArray(sNode.vAnim, nFrames, 4, [](const SNodeTM &s) { return &s.qRot.x; });
            pfScaleKeys = static_cast<float *>(calloc(size_t(nFrames) * 7, sizeof(float)));
            for (uint32_t i = 0; pfScaleKeys && i < nFrames; ++i)
            {
                const SScale &s = sNode.vAnim[i].sScale;
                const float af[7] = {s.vScale.x,       s.vScale.y,       s.vScale.z,     s.vStretchAxis.x,
                                     s.vStretchAxis.y, s.vStretchAxis.z, s.fStretchAngle};
                memcpy(pfScaleKeys + 7 * size_t(i), af, sizeof(af));
            }
            return pfPositionKeys && pfRotationKeys && pfScaleKeys;
        }
    }
    else
    {
        CopyFloats(mStaticMatrix, sTM.mMatrix.f);
        if (bAnimated)
        {
            pfMatrixKeys = KeyArray(sNode.vAnim, nFrames, 16, [](const SNodeTM &s) { return s.mMatrix.f; });
            return pfMatrixKeys != nullptr;
        }
    }
    return true;
}

// Light, camera and material records.

CMEKLightEx::CMEKLightEx()
{
    memset(static_cast<SMEKLight *>(this), 0, sizeof(SMEKLight));
    nTarget = -1;
}

// Copies plain values only. The target is still a node identifier until GenB, and the type is cast
// unchecked, so GenA tests it straight after this call.
void CMEKLightEx::Gen(const SLightData &sLight)
{
    nTarget = sLight.nTargetId;
    CopyFloats(afColour, sLight.fColour);
    eLightType = static_cast<EMEKLight>(sLight.eType);
    fConstantAttenuation = sLight.fConstantAtt;
    fLinearAttenuation = sLight.fLinearAtt;
    fQuadraticAttenuation = sLight.fQuadraticAtt;
    fFalloffAngle = sLight.fFalloffAngle;
    fFalloffExponent = sLight.fFalloffExponent;
}

CMEKCameraEx::CMEKCameraEx()
{
    memset(static_cast<SMEKCamera *>(this), 0, sizeof(SMEKCamera));
    nTarget = -1;
}

CMEKCameraEx::~CMEKCameraEx()
{
    free(Release().pfFovKeys);
}

// Zeroing the source leaves a single owner of the field-of-view keys.
CMEKCameraEx::CMEKCameraEx(CMEKCameraEx &&s) noexcept : SMEKCamera(s)
{
    memset(static_cast<SMEKCamera *>(&s), 0, sizeof(SMEKCamera));
}

SMEKCamera CMEKCameraEx::Release()
{
    const SMEKCamera s = *this;
    memset(static_cast<SMEKCamera *>(this), 0, sizeof(SMEKCamera));
    return s;
}

// Keys are made only when there is a sample for every frame and at least one differs from the
// static value; otherwise pfFovKeys stays null and fFov alone applies. Too few samples are not an
// error here, unlike in a node's transforms.
bool CMEKCameraEx::Gen(const SCameraData &sCamera, uint32_t nFrames)
{
    nTarget = sCamera.nTargetId;
    fFov = sCamera.fFOV;
    fFarPlane = sCamera.fFar;
    fNearPlane = sCamera.fNear;
    pfFovKeys = nullptr;
    if (nFrames == 0 || sCamera.vFOV.size() < nFrames)
        return true;
    bool bChanges = false;
    for (uint32_t i = 0; i < nFrames; ++i)
        bChanges = bChanges || sCamera.vFOV[i] != sCamera.fFOV;
    if (!bChanges)
        return true;
    pfFovKeys = static_cast<float *>(malloc(nFrames * sizeof(float)));
    if (!pfFovKeys)
        return false;
    memcpy(pfFovKeys, sCamera.vFOV.data(), nFrames * sizeof(float));
    return true;
}

CMEKMaterialEx::CMEKMaterialEx()
{
    memset(static_cast<SMEKMaterial *>(this), 0, sizeof(SMEKMaterial));
}

CMEKMaterialEx::~CMEKMaterialEx()
{
    const SMEKMaterial s = Release();
    free(s.pszMaterialName);
    free(s.pszEffectFileName);
    free(s.pszEffectEntryName);
}

CMEKMaterialEx::CMEKMaterialEx(CMEKMaterialEx &&s) noexcept : SMEKMaterial(s)
{
    memset(static_cast<SMEKMaterial *>(&s), 0, sizeof(SMEKMaterial));
}

// Hands the three strings to the caller and leaves nulls behind. The destructor, the move
// constructor's zeroing and MoveList all depend on a zeroed record owning nothing.
SMEKMaterial CMEKMaterialEx::Release()
{
    const SMEKMaterial s = *this;
    memset(static_cast<SMEKMaterial *>(this), 0, sizeof(SMEKMaterial));
    return s;
}

// The scene.

CMEKSceneEx::CMEKSceneEx(CExportPlatform *pPlatform) : m_pPlatform(pPlatform)
{
}

CMEKSceneEx::~CMEKSceneEx()
{
    // The builder lists free their own records; the arrays GenC made are freed here.
    YOLTModelMEKFreeScene(*this);
    DestroyImpl();
}

// Returns the index of an equal stored mesh, or stores this one at the end. Either way the
// argument is used up: it is reset when a match is found and moved from when not. Nodes with equal
// meshes therefore share one index.
int32_t CMEKSceneEx::FindOrCreate(CMEKMeshEx &sMesh)
{
    for (size_t i = 0; i < vMeshesEx.size(); ++i)
    {
        if (vMeshesEx[i].Compare(sMesh))
        {
            sMesh.Reset();
            return int32_t(i);
        }
    }
    vMeshesEx.push_back(std::move(sMesh));
    return int32_t(vMeshesEx.size() - 1);
}

// Texture names are matched by exact text, so slots and materials that use the same name share one
// entry. An empty name gives -1, meaning no texture.
int32_t CMEKSceneEx::FindOrCreate(const CYOLTString &sTexture)
{
    if (sTexture.size() == 0)
        return -1;
    for (size_t i = 0; i < vTexturesEx.size(); ++i)
        if (vTexturesEx[i] == sTexture)
            return int32_t(i);
    vTexturesEx.push_back(sTexture);
    return int32_t(vTexturesEx.size() - 1);
}

// Fills the builder lists from the content. Nodes are added by kind, in the order meshes, lights,
// cameras, then the rest, so node indices differ from positions in the content. What nObject
// indexes depends on the kind: a mesh, a light or a camera, and -1 for the others. Parents,
// targets and bones remain identifiers until GenB.
bool CMEKSceneEx::GenA(const SContent &sContent, const COptions &sOptions)
{
    YOLTModelMEKFreeScene(*this);
    nOverVertexLimit = 0;
    if (sOptions.exportControllers)
    {
        // Both ends are included, so frames 0 to 30 give 31. The 64-bit arithmetic keeps extreme
        // frame numbers from overflowing, and a last frame before the first gives 0, which means
        // no animation.
        const int64_t nFrameRange = int64_t(sContent.nLastFrame) - sContent.nFirstFrame + 1;
        nFrames = nFrameRange > 0 ? uint32_t(nFrameRange) : 0;
    }
    CopyFloats(afAmbientColour, sContent.fAmbient);

    const size_t nContentNodes = sContent.vNodes.size();
    auto progress = [&](const CNode &sNode)
    {
        // The figure counts down: with four nodes it reports 100, 75, 50 and 25. It is called only
        // from loops over the content's nodes, so the divisor is not zero, and each node is added
        // at most once, so the subtraction cannot wrap.
        const size_t nPercent = ((nContentNodes - vNodesEx.size()) * 100) / nContentNodes;
        ProgressUpdate(int(nPercent), "%s", YOLTPrintableText(sNode.sName.c_str()).c_str());
    };
    auto addNode = [&](const CNode &sNode, int32_t nObjectIndex)
    {
        CMEKNodeEx sNodeEx;
        if (!sNodeEx.Gen(sNode, nFrames, sOptions))
            return false;
        sNodeEx.nObject = nObjectIndex;
        vNodesEx.push_back(std::move(sNodeEx));
        return true;
    };
    // Bones count as meshes only when their geometry is exported; otherwise the last loop adds
    // them as plain nodes. That loop must exclude the same kinds, or a node would be added twice.
    auto isMeshKind = [&](int32_t eKind)
    { return eKind == YOLEXPORT_NODE_MESH || (eKind == YOLEXPORT_NODE_BONE && sOptions.exportBoneGeometry); };

    if (sOptions.exportGeom)
    {
        for (const CNode &sNode : sContent.vNodes)
        {
            if (!isMeshKind(sNode.eKind))
                continue;
            progress(sNode);
            const SModifier *pSkin = nullptr;
            for (const SModifier &sModifier : sNode.vModifiers)
            {
                // Every enabled Skin modifier is checked against the number of positions, and the
                // last one is used if there are several.
                if (!sModifier.bEnabled || sModifier.sName != "Skin" || sModifier.nReserved != 0)
                    continue;
                if (sModifier.vBoned.size() != sNode.sGeom.vPositions.size())
                {
                    Log(CYOLTFormat("Error: The skin of '%s' has %u vertices for %u positions.",
                                    YOLTPrintableText(sNode.sName.c_str()).c_str(), unsigned(sModifier.vBoned.size()),
                                    unsigned(sNode.sGeom.vPositions.size()))
                            .c_str());
                    return false;
                }
                pSkin = &sModifier;
            }
            CMEKMeshEx sMesh;
            uint32_t nDropped = 0;
            if (!sMesh.Gen(sNode.sGeom, pSkin, sOptions, nDropped))
            {
                Log(CYOLTFormat("Error: Out of memory building the mesh of '%s'.",
                                YOLTPrintableText(sNode.sName.c_str()).c_str())
                        .c_str());
                return false;
            }
            if (nDropped > 0)
                Log(CYOLTFormat("Warning: Dropped %u faces of '%s' whose position index is out of range.",
                                unsigned(nDropped), YOLTPrintableText(sNode.sName.c_str()).c_str())
                        .c_str());
            // A mesh above the limit is emptied and counted, but its node is still added, so its
            // children keep their parent. bVertexLimitError only changes the word in the message
            // here; the build goes on either way.
            if (sMesh.nVertices > s_nMaxMeshVertices)
            {
                sMesh.Reset();
                ++nOverVertexLimit;
                const std::string sText = std::string(bVertexLimitError ? "Error" : "Warning") +
                                          ": Not exporting mesh data for '" + YOLTPrintableText(sNode.sName.c_str()) +
                                          "' as it has more than 65535 vertices.";
                Log(sText.c_str());
            }
            if (!addNode(sNode, FindOrCreate(sMesh)))
                return false;
        }
    }
    // Must be taken before any other kind is added: the mesh nodes are exactly the first
    // nMeshNodes entries, and GenC asserts on that prefix.
    nMeshNodes = uint32_t(vNodesEx.size());

    for (const CNode &sNode : sContent.vNodes)
    {
        if (sNode.eKind != YOLEXPORT_NODE_LIGHT)
            continue;
        progress(sNode);
        CMEKLightEx sLight;
        sLight.Gen(sNode.sLight);
        // A null name marks a type the format does not know. The message prints the raw value from
        // the content, since the record's own is about to be replaced.
        if (!YOLTModelMEKLightTypeName(sLight.eLightType))
        {
            Log(CYOLTFormat("Warning: Light '%s' has the unknown type %d; it is exported as a point light.",
                            YOLTPrintableText(sNode.sName.c_str()).c_str(), int(sNode.sLight.eType))
                    .c_str());
            sLight.eLightType = EMEKLightPoint;
        }
        vLightsEx.push_back(sLight);
        // The light was just appended, so its index is the size minus one: the first light gets 0.
        if (!addNode(sNode, int32_t(vLightsEx.size() - 1)))
            return false;
    }

    for (const CNode &sNode : sContent.vNodes)
    {
        if (sNode.eKind != YOLEXPORT_NODE_CAMERA)
            continue;
        progress(sNode);
        CMEKCameraEx sCamera;
        if (!sCamera.Gen(sNode.sCamera, nFrames))
            return false;
        vCamerasEx.push_back(std::move(sCamera));
        if (!addNode(sNode, int32_t(vCamerasEx.size() - 1)))
            return false;
    }

    for (const CNode &sNode : sContent.vNodes)
    {
        // Mesh nodes are skipped here even when exportGeom is off, so they are then left out
        // altogether. A child of such a node loses its parent in GenB, with a warning.
        if (sNode.eKind == YOLEXPORT_NODE_MESH || sNode.eKind == YOLEXPORT_NODE_CAMERA ||
            sNode.eKind == YOLEXPORT_NODE_LIGHT || (sNode.eKind == YOLEXPORT_NODE_BONE && sOptions.exportBoneGeometry))
            continue;
        progress(sNode);
        if (!addNode(sNode, -1))
            return false;
    }

    if (sOptions.exportMaterials)
    {
        // Materials keep their content order and none is merged or skipped, because nodes refer to
        // them by position.
        for (const SMaterial &s : sContent.vMaterials)
        {
            CMEKMaterialEx m;
            m.pszMaterialName = CopyName(s.sName);
            for (int i = 0; i < MEK_MATERIAL_TEXTURE_SLOTS; ++i)
                m.anTextures[i] = FindOrCreate(s.sTexture[i]);
            CopyFloats(m.afMatAmbient, s.fAmbient);
            CopyFloats(m.afMatDiffuse, s.fDiffuse);
            CopyFloats(m.afMatSpecular, s.fSpecular);
            m.fOpacity = s.fOpacity;
            m.fShininess = s.fShininess;
            m.pszEffectFileName = CopyName(s.sEffectFile);
            m.pszEffectEntryName = CopyName(s.sEffectName);
            m.eSrcColourBlend = static_cast<EMEKBlendFunc>(s.eBlendSrcRGB);
            m.eSrcAlphaBlend = static_cast<EMEKBlendFunc>(s.eBlendSrcA);
            m.eDstColourBlend = static_cast<EMEKBlendFunc>(s.eBlendDstRGB);
            m.eDstAlphaBlend = static_cast<EMEKBlendFunc>(s.eBlendDstA);
            m.eColourBlendOp = static_cast<EMEKBlendOp>(s.eBlendOpRGB);
            m.eAlphaBlendOp = static_cast<EMEKBlendOp>(s.eBlendOpA);
            CopyFloats(m.afBlendColour, s.fBlendColour);
            CopyFloats(m.afBlendFactor, s.fBlendFactor);
            m.dwMaterialFlags = s.nFlags;
            // Anything not exactly opaque (greater, or not a number, too) blends.
            if (!(s.fOpacity == 1.0f))
            {
                // This has to follow the assignments above, since it adds to the flags and
                // replaces the four blend factors taken from the content. A material with opacity
                // 0.5 thus blends by source alpha whatever factors it asked for, while its blend
                // operations stay.
                m.dwMaterialFlags |= MEK_MATERIAL_BLEND_ENABLED;
                m.eSrcColourBlend = m.eSrcAlphaBlend = EMEKBlendFuncSrcAlpha;
                m.eDstColourBlend = m.eDstAlphaBlend = EMEKBlendFuncOneMinusSrcAlpha;
            }
            vMaterialsEx.push_back(std::move(m));
        }
    }
    return true;
}

// Turns node identifiers into indices in vNodesEx, which needs the finished list from GenA. It
// must run only once: a second pass would take the indices for identifiers.
void CMEKSceneEx::GenB(const COptions &sOptions)
{
    nCameras = uint32_t(vCamerasEx.size());
    nLights = uint32_t(vLightsEx.size());
    nMeshes = uint32_t(vMeshesEx.size());
    nNodes = uint32_t(vNodesEx.size());
    nMaterials = uint32_t(vMaterialsEx.size());
    nTextures = uint32_t(vTexturesEx.size());

    std::unordered_map<int32_t, int32_t> indexOfId;
    // Going backwards lets the first node win when identifiers repeat: for 5, 7, 5 the entry for 5
    // is written as 2 and then overwritten with 0.
    for (size_t i = vNodesEx.size(); i-- > 0;)
        indexOfId[vNodesEx[i].nId] = int32_t(i);
    // A negative identifier means none; one that matches no node becomes none.
    auto resolve = [&](int32_t nId, bool &bUnmatched)
    {
        bUnmatched = false;
        // A negative identifier is not reported as unmatched, so an absent parent or target causes
        // no warning.
        if (nId < 0)
            return int32_t(-1);
        const auto it = indexOfId.find(nId);
        bUnmatched = it == indexOfId.end();
        return bUnmatched ? int32_t(-1) : it->second;
    };
    bool bUnmatched;

    for (size_t i = 0; i < vCamerasEx.size(); ++i)
    {
        // The identifier is kept aside because the field is overwritten before the warning needs
        // it.
        const int32_t nId = vCamerasEx[i].nTarget;
        vCamerasEx[i].nTarget = resolve(nId, bUnmatched);
        if (bUnmatched)
            Log(CYOLTFormat("Warning: The target %d of camera %u matches no node.", int(nId), unsigned(i)).c_str());
    }
    for (size_t i = 0; i < vLightsEx.size(); ++i)
    {
        const int32_t nId = vLightsEx[i].nTarget;
        vLightsEx[i].nTarget = resolve(nId, bUnmatched);
        if (bUnmatched)
            Log(CYOLTFormat("Warning: The target %d of light %u matches no node.", int(nId), unsigned(i)).c_str());
    }
    for (CMEKNodeEx &sNode : vNodesEx)
    {
        const int32_t nId = sNode.nParent;
        sNode.nParent = resolve(nId, bUnmatched);
        if (bUnmatched)
            Log(CYOLTFormat("Warning: The parent %d of node '%s' matches no node.", int(nId),
                            YOLTPrintableText(sNode.pszNodeName).c_str())
                    .c_str());
        // Materials are named by position, not by identifier, so a range check is enough. With
        // materials switched off the reference is dropped without a warning.
        if (!sOptions.exportMaterials || sNode.nMaterial < 0)
        {
            sNode.nMaterial = -1;
        }
        else if (uint32_t(sNode.nMaterial) >= nMaterials)
        {
            Log(CYOLTFormat("Warning: The material %d of node '%s' does not exist.", int(sNode.nMaterial),
                            YOLTPrintableText(sNode.pszNodeName).c_str())
                    .c_str());
            sNode.nMaterial = -1;
        }
    }
    for (size_t m = 0; m < vMeshesEx.size(); ++m)
    {
        CMEKMeshEx &sMesh = vMeshesEx[m];
        int32_t *pnBones = reinterpret_cast<int32_t *>(sMesh.sBoneIdx.pData);
        if (!pnBones)
            continue;
        // Collecting the identifiers in a set gives one warning per missing bone and mesh, instead
        // of one for every vertex that uses it.
        std::set<int32_t> unmatched;
        const uint32_t nComponents = sMesh.sBoneIdx.nComponents;
        for (size_t i = 0; i < sMesh.sVertex.vVertices.size(); ++i)
        {
            const std::vector<int32_t> &vBones = sMesh.sVertex.vVertices[i].vBones;
            // Bones beyond the stored component count have no slot in the array and are passed
            // over.
            for (size_t j = 0; j < vBones.size() && j < nComponents; ++j)
            {
                // The identifier is read from the vertex, and the index is written to the packed
                // array. With 4 components, bone 1 of vertex 2 goes to slot 9.
                pnBones[i * nComponents + j] = resolve(vBones[j], bUnmatched);
                if (bUnmatched)
                    unmatched.insert(vBones[j]);
            }
        }
        for (int32_t nId : unmatched)
            Log(CYOLTFormat("Warning: The bone %d of mesh %u matches no node.", int(nId), unsigned(m)).c_str());
    }
}

// Settles the animation keys, then moves the builder lists into the plain arrays of the scene. A
// false return means that an allocation failed, and Process reports it as such.
bool CMEKSceneEx::GenC(const COptions &sOptions)
{
    // What GenA and GenB promise: counts equal to the lists, mesh nodes naming stored meshes, and every
    // parent and material resolved to an entry or -1.
    assert(nNodes == vNodesEx.size() && nMeshes == vMeshesEx.size() && nMaterials == vMaterialsEx.size() &&
           nMeshNodes <= nNodes);
    assert(std::all_of(vNodesEx.begin(), vNodesEx.begin() + nMeshNodes,
                       [&](const CMEKNodeEx &s) { return s.nObject >= 0 && uint32_t(s.nObject) < nMeshes; }));
    assert(std::all_of(vNodesEx.begin(), vNodesEx.end(),
                       [&](const CMEKNodeEx &s) {
                           return s.nParent >= -1 && s.nParent < int32_t(nNodes) && s.nMaterial >= -1 &&
                                  s.nMaterial < int32_t(nMaterials);
                       }));
    for (CMEKNodeEx &s : vNodesEx)
    {
        // Dropping has to come before StaticKey: it reads nFrames keys, and the array StaticKey
        // makes holds only one. Key kinds the node does not use are null and pass through
        // untouched.
        DropConstantKeys(s.pfPositionKeys, s.fStaticPos, 3, nFrames, false, MEK_ANIM_POSITION, s.dwAnimFlags);
        DropConstantKeys(s.pfRotationKeys, s.qStaticRot, 4, nFrames, false, MEK_ANIM_ROTATION, s.dwAnimFlags);
        DropConstantKeys(s.pfScaleKeys, s.sStaticScale, 7, nFrames, true, MEK_ANIM_SCALE, s.dwAnimFlags);
        DropConstantKeys(s.pfMatrixKeys, s.mStaticMatrix, 16, nFrames, true, MEK_ANIM_MATRIX, s.dwAnimFlags);
        // After this each node has at least one key of every kind its mode uses, so a node that
        // stands still is described by its key arrays as well.
        const bool bOk = sOptions.exportMatrices ? StaticKey(s.pfMatrixKeys, s.mStaticMatrix, 16)
                                                 : StaticKey(s.pfPositionKeys, s.fStaticPos, 3) &&
                                                       StaticKey(s.pfRotationKeys, s.qStaticRot, 4) &&
                                                       StaticKey(s.pfScaleKeys, s.sStaticScale, 7);
        if (!bOk)
            return false;
    }
    // The chain stops at the first failure. Lists not yet moved still own their records, so
    // nothing has two owners.
    bool bOk = MoveList(psCameras, nCameras, vCamerasEx) && MoveList(psMeshes, nMeshes, vMeshesEx) &&
               MoveList(psNodes, nNodes, vNodesEx) && MoveList(psMaterials, nMaterials, vMaterialsEx);
    // Lights own nothing; textures are names.
    nLights = uint32_t(vLightsEx.size());
    if (bOk && SafeAlloc(psLights, vLightsEx.size()))
    {
        // A plain copy is enough for lights, because no pointer changes hands.
        for (size_t i = 0; i < vLightsEx.size(); ++i)
            psLights[i] = vLightsEx[i];
        vLightsEx.clear();
    }
    else
    {
        bOk = false;
    }
    nTextures = uint32_t(vTexturesEx.size());
    if (bOk && SafeAlloc(psTextures, vTexturesEx.size()))
    {
        for (size_t i = 0; i < vTexturesEx.size(); ++i)
            psTextures[i].pszFile = CopyName(vTexturesEx[i]);
        vTexturesEx.clear();
    }
    else
    {
        bOk = false;
    }
    return bOk;
}

// The back end's entry point.

CMEK::CMEK() : m_pScene(nullptr), m_pPlatform(nullptr), m_bBuilt(false)
{
}

CMEK::~CMEK()
{
    delete m_pScene;
}

namespace
{
    // Options that a front end set outside what the finishing steps understand.
    bool OptionsValid(const COptions &o)
    {
        auto typeValid = [](const SVcOpt &s)
        { return s.eType >= int32_t(EYOLTDataTypeFloat) && s.eType <= int32_t(EYOLTDataTypeByteNorm); };
        bool bOk = typeValid(o.sVcOptPos) && typeValid(o.sVcOptNor) && typeValid(o.sVcOptTan) &&
                   typeValid(o.sVcOptBin) && typeValid(o.sVcOptCol) && typeValid(o.sVcOptBoneInd) &&
                   typeValid(o.sVcOptBoneWt);
        for (const SVcOpt &s : o.psVcOptUVW)
            bOk = bOk && typeValid(s);
        return bOk && o.eTriSort >= 0 && o.eTriSort <= 3 && o.ePrimType >= 0 && o.ePrimType <= 1 &&
               o.dwBoneLimit <= COptions::s_nMaxBoneLimit;
    }
} // namespace

// Runs the passes in their fixed order, each relying on the results of the one before. The
// previous scene is deleted first, so even a call refused for its options discards the earlier
// result. After a failure the partial scene stays in m_pScene with m_bBuilt false, until the next
// call or the destructor deletes it.
bool CMEK::Process(const SContent &sContent, const COptions &sOptions)
{
    delete m_pScene;
    m_bBuilt = false;
    m_pScene = new CMEKSceneEx(m_pPlatform);
    // The scene is new on every call, so these settings have to be handed over again before GenA,
    // which reads the vertex limit one.
    m_pScene->bVertexLimitError = m_bVertexLimitError;
    m_pScene->sBoneLimitName = m_sBoneLimitName;
    if (!OptionsValid(sOptions))
    {
        Log("Error: The export options hold a data type, triangle order, primitive type or bone limit out of range.");
        return false;
    }

    ProgressUpdate(0, "GenA");
    if (!m_pScene->GenA(sContent, sOptions))
        return false;
    ProgressUpdate(0, "Complete.");
    ProgressUpdate(25, "GenB");
    m_pScene->GenB(sOptions);
    ProgressUpdate(25, "Complete.");
    ProgressUpdate(50, "GenC");
    if (!m_pScene->GenC(sOptions))
    {
        Log("Error: Out of memory while building the scene.");
        return false;
    }
    ProgressUpdate(50, "Complete.");
    ProgressUpdate(50, "GenD");
    if (!m_pScene->GenD(sOptions))
        return false;
    ProgressUpdate(50, "Complete.");
    m_pScene->InitImpl();
    // Set only after every pass has succeeded, so that it never marks a partial scene as built.
    m_bBuilt = true;
    return true;
}
