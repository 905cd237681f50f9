// MFnDependencyNode of the Maya stand-in: any node's name and plugs.
#pragma once

#include <maya/MFnBase.h>
#include <maya/MPlug.h>
#include <maya/MString.h>

class MFnDependencyNode : public MFnBase
{
public:
    MFnDependencyNode();
    explicit MFnDependencyNode(const MObject &sObject, MStatus *pStatus = nullptr);

    MString name(MStatus *pStatus = nullptr) const;
    // The node type's name ("transform", "lambert", ...).
    MString typeName(MStatus *pStatus = nullptr) const;
    // The plug of an attribute the node's type has; a null plug with a failure otherwise.
    MPlug findPlug(const MString &sAttribute, MStatus *pStatus = nullptr) const;

protected:
    explicit MFnDependencyNode(yolmaya::TypeMask nAccepted) : MFnBase(nAccepted) {}
    MFnDependencyNode(const MObject &sObject, yolmaya::TypeMask nAccepted, MStatus *pStatus)
        : MFnBase(sObject, nAccepted, pStatus)
    {
    }
};
