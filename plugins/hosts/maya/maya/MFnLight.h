// MFnLight of the Maya stand-in: every light's colour.
#pragma once

#include <maya/MColor.h>
#include <maya/MFnDagNode.h>

// Gives light nodes, attached by object handle or DAG path, a colour query on top of the DAG node
// functions.
class MFnLight : public MFnDagNode
{
public:
    explicit MFnLight(const MObject &sObject, MStatus *pStatus = nullptr);
    explicit MFnLight(const MDagPath &sPath, MStatus *pStatus = nullptr);

    MColor color(MStatus *pStatus = nullptr) const;

protected:
    // Lets derived light classes hand their own accepted-type mask down to MFnBase.
    MFnLight(const MObject &sObject, yolmaya::TypeMask nAccepted, MStatus *pStatus)
        : MFnDagNode(sObject, nAccepted, pStatus)
    {
    }
};
