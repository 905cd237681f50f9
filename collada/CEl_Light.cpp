// CEl_Light and CEl_LightType: light values and the light record.
#include "CEl_Light.h"

#include <vector>

#include "X2MStr.h"

bool CEl_LightType::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    switch (pChild->GetType())
    {
        case DAE_CONSTANT_ATTENUATION: m_fConstant = X2MStr::ConvertString<float>(pChild->GetValue()); return true;
        case DAE_LINEAR_ATTENUATION: m_fLinear = X2MStr::ConvertString<float>(pChild->GetValue()); return true;
        case DAE_QUADRATIC_ATTENUATION: m_fQuadratic = X2MStr::ConvertString<float>(pChild->GetValue()); return true;
        case DAE_FALLOFF_EXPONENT: m_fFalloffExponent = X2MStr::ConvertString<float>(pChild->GetValue()); return true;
        case DAE_FALLOFF_ANGLE:
            m_fFalloffAngle = X2MStr::ConvertString<float>(pChild->GetValue()) * 0.017453292f;
            return true;
        case DAE_COLOR:
        {
            std::vector<float> v;
            X2MStr::ToArray(v, pChild->GetValue());
            if (v.size() < 3)
                return false;
            m_vColour = YOLTVec4(v[0], v[1], v[2], v.size() > 3 ? v[3] : 1.0f);
            return true;
        }
        default: return false;
    }
}

bool CEl_Light::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    switch (pChild->GetType())
    {
        case DAE_AMBIENT:
        case DAE_DIRECTIONAL:
        case DAE_POINT:
        case DAE_SPOT: m_pType = static_cast<CEl_LightType *>(pChild); return true;
        default: return false;
    }
}

bool CEl_Light::AddToLightData(SLightData &sLight) const
{
    if (!m_pType)
        return false;
    const YOLTVec4 vColour = m_pType->GetColour();
    sLight.fColour[0] = vColour.x;
    sLight.fColour[1] = vColour.y;
    sLight.fColour[2] = vColour.z;
    switch (m_pType->GetType())
    {
        case DAE_DIRECTIONAL: sLight.eType = 1; return true;
        case DAE_SPOT:
            sLight.fFalloffExponent = m_pType->GetFalloffExponent();
            sLight.fFalloffAngle = m_pType->GetFalloffAngle();
            [[fallthrough]];
        case DAE_POINT:
            sLight.eType = m_pType->GetType() == DAE_SPOT ? 2 : 0;
            sLight.fConstantAtt = m_pType->GetConstantAttenuation();
            sLight.fLinearAtt = m_pType->GetLinearAttenuation();
            sLight.fQuadraticAtt = m_pType->GetQuadraticAttenuation();
            return true;
        default: return false;
    }
}
