// MFnTransform of the Maya stand-in: rotation (in the node's rotate order), rotate axis and scale of transforms,
// joints and look-at groups at the scene's current time.
#pragma once

#include <maya/MEulerRotation.h>
#include <maya/MFnDagNode.h>
#include <maya/MQuaternion.h>

class MFnTransform : public MFnDagNode
{
public:
    explicit MFnTransform(const MObject &sObject, MStatus *pStatus = nullptr);
    explicit MFnTransform(const MDagPath &sPath, MStatus *pStatus = nullptr);

    // The rotation in the node's rotate order.
    MStatus getRotation(MEulerRotation &sRotation) const;
    MStatus getScale(double afScale[3]) const;
    // The rotate axis: the rotation applied before the node's own.
    MQuaternion rotateOrientation(MSpace::Space eSpace, MStatus *pStatus = nullptr) const;

protected:
    MFnTransform(const MObject &sObject, yolmaya::TypeMask nAccepted, MStatus *pStatus);
};
