// MFnSkinCluster of the Maya stand-in: influences and weights of a skin cluster.
#pragma once

#include <maya/MDagPathArray.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnGeometryFilter.h>

class MFnSkinCluster : public MFnGeometryFilter
{
public:
    explicit MFnSkinCluster(const MObject &sObject, MStatus *pStatus = nullptr);

    // The influence objects' paths; returns their number.
    unsigned int influenceObjects(MDagPathArray &aPaths, MStatus *pStatus = nullptr) const;
    // The weights of the vertices of a mesh-vertex component of the output geometry, one per
    // influence for each vertex in turn; nInfluences is the number of influences.
    MStatus getWeights(const MDagPath &sShape, const MObject &sComponents, MDoubleArray &aWeights,
                       unsigned int &nInfluences) const;
};
