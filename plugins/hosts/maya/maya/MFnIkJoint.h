// MFnIkJoint of the Maya stand-in: a joint's orientation (joint orient).
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MFnTransform.h>

class MFnIkJoint : public MFnTransform
{
public:
    explicit MFnIkJoint(const MObject &sObject, MStatus *pStatus = nullptr);

    // The joint orient: rotations about x, y and z, applied in that order after the joint's rotation.
    MStatus getOrientation(MEulerRotation &sOrientation) const;
};
