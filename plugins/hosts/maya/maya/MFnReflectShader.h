// MFnReflectShader of the Maya stand-in: the specular colour of Blinn and Phong shaders.
#pragma once

#include <maya/MFnLambertShader.h>

class MFnReflectShader : public MFnLambertShader
{
public:
    explicit MFnReflectShader(const MObject &sObject, MStatus *pStatus = nullptr);

    MColor specularColor(MStatus *pStatus = nullptr) const;

protected:
    MFnReflectShader(const MObject &sObject, yolmaya::TypeMask nAccepted, MStatus *pStatus)
        : MFnLambertShader(sObject, nAccepted, pStatus)
    {
    }
};
