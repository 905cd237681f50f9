// MFnLambertShader of the Maya stand-in: the attributes Lambert, Blinn and Phong shaders share.
#pragma once

#include <maya/MColor.h>
#include <maya/MFnDependencyNode.h>

class MFnLambertShader : public MFnDependencyNode
{
public:
    explicit MFnLambertShader(const MObject &sObject, MStatus *pStatus = nullptr);

    MColor color(MStatus *pStatus = nullptr) const;
    MColor ambientColor(MStatus *pStatus = nullptr) const;
    // Red, green and blue transparency, with an alpha.
    MColor transparency(MStatus *pStatus = nullptr) const;
    float diffuseCoeff(MStatus *pStatus = nullptr) const;

protected:
    MFnLambertShader(const MObject &sObject, yolmaya::TypeMask nAccepted, MStatus *pStatus)
        : MFnDependencyNode(sObject, nAccepted, pStatus)
    {
    }
};
