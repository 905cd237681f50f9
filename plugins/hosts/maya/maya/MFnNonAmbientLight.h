// MFnNonAmbientLight of the Maya stand-in: the decay of directional, point and spot lights.
#pragma once

#include <maya/MFnLight.h>

class MFnNonAmbientLight : public MFnLight
{
public:
    explicit MFnNonAmbientLight(const MObject &sObject, MStatus *pStatus = nullptr);

    // 0 none, 1 linear, 2 quadratic, 3 cubic.
    short decayRate(MStatus *pStatus = nullptr) const;

protected:
    MFnNonAmbientLight(const MObject &sObject, yolmaya::TypeMask nAccepted, MStatus *pStatus)
        : MFnLight(sObject, nAccepted, pStatus)
    {
    }
};
