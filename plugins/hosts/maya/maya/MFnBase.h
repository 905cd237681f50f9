// MFnBase of the Maya stand-in: the base of function sets. A function set works on one object of the
// types it accepts; given any other, construction and setObject fail and its queries fail or answer
// defaults.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>

struct SMayaNode;

class MFnBase
{
public:
    virtual ~MFnBase();

    virtual MStatus setObject(const MObject &sObject);
    // The object worked on, or a null handle.
    MObject object(MStatus *pStatus = nullptr) const;

protected:
    explicit MFnBase(yolmaya::TypeMask nAccepted);
    MFnBase(const MObject &sObject, yolmaya::TypeMask nAccepted, MStatus *pStatus);

    // The scene node worked on, or null.
    const SMayaNode *node() const;
    // Fails the status when there is no object.
    const SMayaNode *node(MStatus *pStatus) const;

private:
    MObject m_sObject;
    yolmaya::TypeMask m_nAccepted;
};
