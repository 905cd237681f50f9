// MFnTransform of the Maya stand-in: rotation and scale of transforms, joints and look-at groups at
// the scene's current time.
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MFnDagNode.h>

class MFnTransform : public MFnDagNode
{
public:
    explicit MFnTransform(const MObject &sObject, MStatus *pStatus = nullptr);
    explicit MFnTransform(const MDagPath &sPath, MStatus *pStatus = nullptr);

    MStatus getRotation(MEulerRotation &sRotation) const;
    MStatus getScale(double afScale[3]) const;
};
