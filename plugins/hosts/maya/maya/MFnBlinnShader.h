// MFnBlinnShader of the Maya stand-in.
#pragma once

#include <maya/MFnReflectShader.h>

class MFnBlinnShader : public MFnReflectShader
{
public:
    explicit MFnBlinnShader(const MObject &sObject, MStatus *pStatus = nullptr);
};
