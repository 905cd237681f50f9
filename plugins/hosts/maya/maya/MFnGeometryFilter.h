// MFnGeometryFilter of the Maya stand-in: a deformer's output geometry. The stand-in's deformers are
// skin clusters with one output, at index 0.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>

class MFnGeometryFilter : public MFnDependencyNode
{
public:
    explicit MFnGeometryFilter(const MObject &sObject, MStatus *pStatus = nullptr);

    unsigned int numOutputConnections(MStatus *pStatus = nullptr) const;
    // The plug index of the nth output connection.
    unsigned int indexForOutputConnection(unsigned int nConnection, MStatus *pStatus = nullptr) const;
    // The first path of the output geometry at that plug index.
    MStatus getPathAtIndex(unsigned int nIndex, MDagPath &sPath) const;
};
