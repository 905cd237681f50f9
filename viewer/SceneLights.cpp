// The scene's lights: values in and out, position and direction on the light's node, and the position and
// direction the effects use for each object.
#include "Scene.h"

#include <cmath>
#include <cstring>

#include "SceneDetail.h"
#include "TovanData.h"
#include "TovanUtils.h"

using scene_detail::ReplaceText;

namespace
{
    // Below this the half-angle term of a direction straight down is taken as zero.
    const float kMinHalfAngleTerm = 0.00001f;
    // A directional light stands this many bounding radii from the object it lights.
    const float kDirectionalLightRadii = 4.0f;

    FX::FXString TextOf(const char *psz)
    {
        return psz ? FX::FXString(psz) : FX::FXString();
    }

    // Type, attenuations and falloff of a light value.
    void CopyLightParameters(SMEKLight &l, const SLight &s)
    {
        // Colour, position and direction are left to the callers, which store them in their own
        // ways.
        l.eLightType = s.eType;
        l.fConstantAttenuation = s.fConstantAttenuation;
        l.fLinearAttenuation = s.fLinearAttenuation;
        l.fQuadraticAttenuation = s.fQuadraticAttenuation;
        l.fFalloffAngle = s.fFalloffAngle;
        l.fFalloffExponent = s.fFalloffExponent;
    }
}

// Light nodes follow the mesh nodes in the node array: with 5 mesh nodes, light 1 is node 6. The
// sum is made in 64 bits so that a huge index cannot wrap round to a valid one. A non-null result
// also proves that nLight is a valid index into psLights, and the other methods rely on that.
SMEKNode *CScene::LightNode(unsigned nLight) const
{
    const uint64_t nNode = uint64_t(m_pModel->nMeshNodes) + nLight;
    return nLight < m_pModel->nLights && nNode < m_pModel->nNodes ? &m_pModel->psNodes[nNode] : nullptr;
}

SLight CScene::GetLight(unsigned nLight)
{
    // Zeroed first, so what the light's type does not have stays zero: a point light reports no
    // direction, a directional one no position.
    SLight s{};
    const SMEKNode *pNode = LightNode(nLight);
    if (!pNode)
        return s;
    const SMEKLight &l = m_pModel->psLights[nLight];
    s.vColour = YOLTVec3(l.afColour);
    s.eType = l.eLightType;
    s.bAnimated = pNode->dwAnimFlags != 0;
    s.fConstantAttenuation = l.fConstantAttenuation;
    s.fLinearAttenuation = l.fLinearAttenuation;
    s.fQuadraticAttenuation = l.fQuadraticAttenuation;
    s.fFalloffAngle = l.fFalloffAngle;
    s.fFalloffExponent = l.fFalloffExponent;
    const bool bPosition = l.eLightType == EMEKLightPoint || l.eLightType == EMEKLightSpot;
    const bool bDirection = l.eLightType == EMEKLightDirectional || l.eLightType == EMEKLightSpot;
    if (bPosition)
        s.vPosition = m_pModel->GetLightPosition(nLight);
    if (bDirection)
        s.vDirection = m_pModel->GetLightDirection(nLight);
    return s;
}

// Changes colour, type, attenuation and falloff but leaves the node and the target alone, so an
// aimed light stays aimed. SetLight also moves and turns the light.
void CScene::SetLightParameters(unsigned nLight, SLight sLight)
{
    if (!LightNode(nLight))
        return;
    SMEKLight &l = m_pModel->psLights[nLight];
    memcpy(l.afColour, sLight.vColour.ptr(), sizeof(l.afColour));
    CopyLightParameters(l, sLight);
    Edited(eUpdateRedraw, eUpdateLight);
}

void CScene::SetLight(unsigned nLight, SLight sLight)
{
    if (!LightNode(nLight))
        return;
    SetLightColour(nLight, sLight.vColour);
    CopyLightParameters(m_pModel->psLights[nLight], sLight);
    // Both setters below detach the light from its target, and each sends its own notifications
    // before the final one here.
    if (sLight.eType == EMEKLightDirectional || sLight.eType == EMEKLightSpot)
        SetLightDirection(nLight, sLight.vDirection.x, sLight.vDirection.y, sLight.vDirection.z);
    if (sLight.eType == EMEKLightPoint || sLight.eType == EMEKLightSpot)
        SetLightPosition(nLight, sLight.vPosition.x, sLight.vPosition.y, sLight.vPosition.z);
    Edited(eUpdateRedraw, eUpdateLight);
}

FX::FXString CScene::GetLightName(unsigned nLight) const
{
    const SMEKNode *pNode = LightNode(nLight);
    return pNode ? TextOf(pNode->pszNodeName) : FX::FXString();
}

void CScene::SetLightName(unsigned nLight, const FX::FXString &sName)
{
    SMEKNode *pNode = LightNode(nLight);
    if (!pNode)
        return;
    ReplaceText(pNode->pszNodeName, sName.text());
    // A name does not show in the picture, so listeners get the light change without a redraw.
    m_bModified = true;
    Notify(eUpdateLight);
}

YOLTVec3 CScene::GetLightColour(unsigned nLight) const
{
    return LightNode(nLight) ? YOLTVec3(m_pModel->psLights[nLight].afColour) : YOLTVec3();
}

void CScene::SetLightColour(unsigned nLight, YOLTVec3 vColour)
{
    if (!LightNode(nLight))
        return;
    memcpy(m_pModel->psLights[nLight].afColour, vColour.ptr(), 3 * sizeof(float));
    Edited(eUpdateRedraw, eUpdateLight);
}

void CScene::SetLightPosition(unsigned nLight, float fX, float fY, float fZ)
{
    SMEKNode *pNode = LightNode(nLight);
    if (!pNode)
        return;
    // nTarget is a node index, with -1 for none: a light placed by hand no longer refers to a
    // target node.
    m_pModel->psLights[nLight].nTarget = -1;
    StorePosition(*pNode, fX, fY, fZ);
    Edited(eUpdateRedraw, eUpdateLight);
}

void CScene::SetLightDirection(unsigned nLight, float fX, float fY, float fZ)
{
    SMEKNode *pNode = LightNode(nLight);
    if (!pNode)
        return;
    m_pModel->psLights[nLight].nTarget = -1;
    // A direction of almost no length cannot be normalised, so (1, 1, 1) stands in, which becomes
    // about 0.577 on each axis.
    if (TovanUtils::NearlyZero(fX) && TovanUtils::NearlyZero(fY) && TovanUtils::NearlyZero(fZ))
        fX = fY = fZ = 1.0f;
    const YOLTVec3 d = YOLTVec3(fX, fY, fZ).normalized();

    // A rotation whose negated second row is d: (s, -dx / 2s, 0, dz / 2s) with s = sqrt((1 + dy) / 2). For a
    // direction straight down no such key exists, and the identity points the light there.
    const float s = sqrtf((1.0f + d.y) * 0.5f);
    YOLTQUATERNIONf q = {0.0f, 0.0f, 0.0f, 1.0f};
    // For d = (0, 0, -1), s is 0.7071 and the key (0.7071, 0, 0, -0.7071). The test also prevents
    // the division by a vanishing s; if rounding takes d.y just below -1, s is NaN, the comparison
    // fails and the identity stays.
    if (s >= kMinHalfAngleTerm)
        q = {s, -d.x / (2.0f * s), 0.0f, d.z / (2.0f * s)};
    YOLTMatrixQuaternionNormalizeF(q);
    if (pNode->pfRotationKeys)
        memcpy(pNode->pfRotationKeys, &q, sizeof(q));
    // Matrices cached from the old rotation would otherwise stay in use. The position setter gets
    // the same flush through StorePosition.
    FlushCache();
    Edited(eUpdateRedraw, eUpdateLight);
}

YOLTVec4 CScene::GetLightPosition(unsigned nLight, int nObject)
{
    if (!LightNode(nLight) || nObject < 0 || unsigned(nObject) >= NumberOfObjects())
        return CTovanData::GetDefaultLightPos();
    if (m_pModel->psLights[nLight].eLightType != EMEKLightDirectional)
        return m_pModel->GetLightPosition(nLight);
    const YOLTVec3 c(GetObjectCentre(unsigned(nObject)));
    const YOLTVec3 d(YOLTVec4(m_pModel->GetLightDirection(nLight)));
    // The radius dates from the last GetBoundingBoxData() pass, while the centre above follows the
    // current frame.
    const float r = GetBoundingBoxData(unsigned(nObject)).fSphereRadius;
    // The light stands against its direction: centre (0, 1, 0), direction (0, -1, 0) and radius 2
    // give (0, 9, 0).
    return YOLTVec4(c - d * (kDirectionalLightRadii * r), 1.0f);
}

YOLTVec4 CScene::GetLightDirection(unsigned nLight, int nObject)
{
    const YOLTVec4 vDefault = CTovanData::GetDefaultLightDir();
    if (!LightNode(nLight))
        return vDefault;
    // Directional and spot lights have one direction for the whole scene, so the object index is
    // not checked for them. A point light needs the object, because its direction runs from the
    // light to the object's centre.
    if (m_pModel->psLights[nLight].eLightType != EMEKLightPoint)
        return m_pModel->GetLightDirection(nLight);
    if (nObject < 0 || unsigned(nObject) >= NumberOfObjects())
        return vDefault;
    const YOLTVec3 c(GetObjectCentre(unsigned(nObject)));
    const YOLTVec3 p(YOLTVec4(m_pModel->GetLightPosition(nLight)));
    const YOLTVec3 d = (c - p).normalized();
    // A light exactly at the object's centre gives a zero vector, which is no direction, so the
    // default is used.
    return d.lenSqr() > 0.0f ? YOLTVec4(d, 0.0f) : vDefault;
}

YOLTMat4 CScene::GetLightWorldMatrix(unsigned nLight)
{
    const SMEKNode *pNode = LightNode(nLight);
    return pNode ? YOLTMat4(m_pModel->GetWorldMatrix(*pNode)) : YOLTMat4();
}

YOLTMat4 CScene::GetLightWorldRotationMatrix(unsigned nLight)
{
    const SMEKNode *pNode = LightNode(nLight);
    return pNode ? YOLTMat4(m_pModel->GetRotationMatrix(*pNode)) : YOLTMat4();
}
