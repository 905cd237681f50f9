// Lambert, Blinn and Phong shaders of the Maya stand-in.
#include <maya/MFnBlinnShader.h>
#include <maya/MFnLambertShader.h>
#include <maya/MFnPhongShader.h>
#include <maya/MFnReflectShader.h>

#include "YOLMayaApi.h"

using namespace yolmaya;

namespace
{
    // Turns the stored shader values of a scene node into Maya colours and coefficients. The
    // classes form a chain from Lambert through the reflecting shaders to Blinn and Phong, each
    // passing its own mask of accepted types down, so a Phong node can be read through
    // MFnLambertShader but a Lambert node not through MFnPhongShader. Without an accepted node the
    // getters report failure and return a default colour or 0.
    template<size_t N>
    MColor ColourOf(const std::array<float, N> &v)
    {
        // Four stored values bring their own alpha, three get an alpha of 1. Writing N - 1 instead
        // of 3 keeps the index inside the array for both sizes.
        return MColor(v[0], v[1], v[2], N > 3 ? v[N - 1] : 1.0f);
    }
} // namespace

MFnLambertShader::MFnLambertShader(const MObject &sObject, MStatus *pStatus)
    : MFnDependencyNode(sObject, kLambertShaderTypes, pStatus)
{
}

MColor MFnLambertShader::color(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? ColourOf(p->sShader.vColour) : MColor();
}

MColor MFnLambertShader::ambientColor(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? ColourOf(p->sShader.vAmbientColour) : MColor();
}

MColor MFnLambertShader::transparency(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? ColourOf(p->sShader.vTransparency) : MColor();
}

float MFnLambertShader::diffuseCoeff(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? p->sShader.fDiffuseCoeff : 0.0f;
}

MFnReflectShader::MFnReflectShader(const MObject &sObject, MStatus *pStatus)
    : MFnLambertShader(sObject, kReflectShaderTypes, pStatus)
{
}

// The specular colour starts at this level, so a plain Lambert node has to be refused by the
// constructor's mask.
MColor MFnReflectShader::specularColor(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? ColourOf(p->sShader.vSpecularColour) : MColor();
}

MFnBlinnShader::MFnBlinnShader(const MObject &sObject, MStatus *pStatus)
    : MFnReflectShader(sObject, TypeBit(ENodeType::Blinn), pStatus)
{
}

MFnPhongShader::MFnPhongShader(const MObject &sObject, MStatus *pStatus)
    : MFnReflectShader(sObject, TypeBit(ENodeType::Phong), pStatus)
{
}

// Only the Phong set offers this exponent; 0 is also the answer without a node.
float MFnPhongShader::cosPower(MStatus *pStatus) const
{
    const SMayaNode *p = node(pStatus);
    return p ? p->sShader.fCosPower : 0.0f;
}
