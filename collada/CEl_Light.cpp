// CEl_Light and CEl_LightType: light values and the light record.
#include "CEl_Light.h"

#include <vector>

#include "DAEElementReport.h"
#include "X2MStr.h"

// Reads light values from child elements and later copies them into a light record. CEl_LightType
// parses each colour, attenuation or falloff child as it is added, while CEl_Light only points to
// its light type. AddToLightData reads through that pointer, so the children have to be in place
// before it is called.
bool CEl_LightType::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    float *pfValue = nullptr;
    switch (pChild->GetType())
    {
        case DAE_CONSTANT_ATTENUATION: pfValue = &m_fConstant; break;
        case DAE_LINEAR_ATTENUATION: pfValue = &m_fLinear; break;
        case DAE_QUADRATIC_ATTENUATION: pfValue = &m_fQuadratic; break;
        case DAE_FALLOFF_EXPONENT: pfValue = &m_fFalloffExponent; break;
        case DAE_FALLOFF_ANGLE: pfValue = &m_fFalloffAngle; break;
        case DAE_COLOR:
        {
            // Red, green, blue and an optional alpha; "0,5 1 1" reads either way, and its document decides.
            const auto take = [this](const std::vector<float> &v)
            { m_vColour = YOLTVec4(v[0], v[1], v[2], v.size() > 3 ? v[3] : 1.0f); };
            X2MStr::SNumbers r;
            if (!DAEReadFloats(*pChild, pChild->GetValue(), X2MStr::SValueCount::Between(3, 4), r, true, take))
                return false;
            take(r.vFloats);
            return true;
        }
        default: return false;
    }
    // A value that cannot be read leaves the default.
    X2MStr::SNumbers r;
    // Only the five single-number kinds get this far, so pfValue is set. The falloff angle is read
    // in degrees and kept in radians: 90 becomes about 1.5708.
    if (!DAEReadFloats(*pChild, pChild->GetValue(), X2MStr::SValueCount::Exactly(1), r))
        return false;
    *pfValue = r.vFloats[0] * (pChild->GetType() == DAE_FALLOFF_ANGLE ? 0.017453292f : 1.0f);
    return true;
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
    // The colour is written before the kind is examined, so an ambient light returns false with
    // the record's colour already changed. Alpha is not copied.
    sLight.fColour[0] = vColour.x;
    sLight.fColour[1] = vColour.y;
    sLight.fColour[2] = vColour.z;
    switch (m_pType->GetType())
    {
        case DAE_DIRECTIONAL: sLight.eType = 1; return true;
        case DAE_SPOT:
            sLight.fFalloffExponent = m_pType->GetFalloffExponent();
            sLight.fFalloffAngle = m_pType->GetFalloffAngle();
            // A spot shares the attenuation code with a point light, so the kind is tested again
            // below: point gives 0, spot 2. A directional light leaves the attenuation and falloff
            // fields as the caller set them.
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
