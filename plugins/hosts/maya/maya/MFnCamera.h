// MFnCamera of the Maya stand-in.
#pragma once

#include <maya/MFnDagNode.h>

class MFnCamera : public MFnDagNode
{
public:
    explicit MFnCamera(const MObject &sObject, MStatus *pStatus = nullptr);
    // Picks the instance to work on when the camera has several paths; the constructor from an
    // object takes the node's first path.
    explicit MFnCamera(const MDagPath &sPath, MStatus *pStatus = nullptr);

    // Like the other queries, reports failure through pStatus when no camera is set.
    bool isOrtho(MStatus *pStatus = nullptr) const;
    double farClippingPlane(MStatus *pStatus = nullptr) const;
    double nearClippingPlane(MStatus *pStatus = nullptr) const;
    // Radians.
    double horizontalFieldOfView(MStatus *pStatus = nullptr) const;
    // Width over height.
    double aspectRatio(MStatus *pStatus = nullptr) const;
};
