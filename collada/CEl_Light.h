// CEl_Light and CEl_LightType: COLLADA lights as the light record of a content node.
#pragma once

#include "CDAEObject.h"
#include "YOLExportContent.h"
#include "YOLTMathClasses.h"

// One class for ambient, directional, point and spot; the element kind tells which.
class CEl_LightType : public CDAEObject
{
public:
    explicit CEl_LightType(EElementType eType) : CDAEObject(eType) {}

    bool AddChild(CDAEObject *pChild) override;
    YOLTVec4 GetColour() const { return m_vColour; }
    float GetConstantAttenuation() const { return m_fConstant; }
    float GetLinearAttenuation() const { return m_fLinear; }
    float GetQuadraticAttenuation() const { return m_fQuadratic; }
    float GetFalloffAngle() const { return m_fFalloffAngle; }
    float GetFalloffExponent() const { return m_fFalloffExponent; }

private:
    YOLTVec4 m_vColour = YOLTVec4(1.0f, 1.0f, 1.0f, 1.0f);
    float m_fConstant = 1.0f;
    float m_fLinear = 0.0f;
    float m_fQuadratic = 0.0f;
    float m_fFalloffAngle = 3.1415927f;
    float m_fFalloffExponent = 0.0f;
};

class CEl_Light : public CDAEObject
{
public:
    CEl_Light() : CDAEObject(DAE_LIGHT) {}

    // Keeps the last light-type child; other children are refused.
    bool AddChild(CDAEObject *pChild) override;
    // Element kind of the light-type child, 0 without one.
    int GetLightType() const { return m_pType ? int(m_pType->GetType()) : 0; }
    YOLTVec4 GetColour() const { return m_pType ? m_pType->GetColour() : YOLTVec4(1.0f, 1.0f, 1.0f, 1.0f); }
    // Fills a light record; false for an ambient light or without a light type.
    bool AddToLightData(SLightData &sLight) const;

private:
    CEl_LightType *m_pType = nullptr;
};
