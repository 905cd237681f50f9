// MFnSingleIndexedComponent of the Maya stand-in: a list of vertex indices, as a component object that
// the handles to it own together.
#pragma once

#include <maya/MFnBase.h>

class MFnSingleIndexedComponent : public MFnBase
{
public:
    MFnSingleIndexedComponent();
    explicit MFnSingleIndexedComponent(const MObject &sObject, MStatus *pStatus = nullptr);

#if defined(YOL_MAYA_API_VERSION)
    // A new, empty component of the type (mesh vertices only), which the function set then works on.
    MObject create(MFn::Type eType, MStatus *pStatus = nullptr)
    {
        return Create(yolmaya::NodeTypeOf(eType), pStatus);
    }
#endif
    MStatus addElement(int nElement);
    int elementCount(MStatus *pStatus = nullptr) const;
    int element(int nIndex, MStatus *pStatus = nullptr) const;

private:
    MObject Create(yolmaya::ENodeType eType, MStatus *pStatus);
};
