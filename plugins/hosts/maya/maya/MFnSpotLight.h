// MFnSpotLight of the Maya stand-in.
#pragma once

#include <maya/MFnNonAmbientLight.h>

class MFnSpotLight : public MFnNonAmbientLight
{
public:
    explicit MFnSpotLight(const MObject &sObject, MStatus *pStatus = nullptr);

    // Radians.
    double coneAngle(MStatus *pStatus = nullptr) const;
};
