// MFnPhongShader of the Maya stand-in.
#pragma once

#include <maya/MFnReflectShader.h>

// Adds the cosine power to the specular, diffuse and transparency queries its bases supply.
class MFnPhongShader : public MFnReflectShader
{
public:
    explicit MFnPhongShader(const MObject &sObject, MStatus *pStatus = nullptr);

    float cosPower(MStatus *pStatus = nullptr) const;
};
