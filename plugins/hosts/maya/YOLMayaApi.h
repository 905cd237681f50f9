// Helpers shared by the Maya stand-in's API classes (library-internal): handles to and from scene
// records, first paths, status results and components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

#include "YOLMayaScene.h"

// A component: a list of element indices (vertices of a mesh).
struct SMayaComponent : SMayaObjectRecord
{
    yolmaya::ENodeType eType = yolmaya::ENodeType::MeshVertexComponent;
    std::vector<int> vElements;

    yolmaya::ENodeType NodeType() const override { return eType; }
};

namespace yolmaya
{
    // The scene node a handle refers to, or null.
    inline const SMayaNode *NodeOf(const MObject &sObject)
    {
        return dynamic_cast<const SMayaNode *>(sObject.record());
    }

    // A handle to a scene node; handles never change what they refer to.
    inline MObject ObjectOf(const SMayaNode &sNode)
    {
        return MObject(const_cast<SMayaNode *>(&sNode));
    }

    // The node's path along first parents; invalid for the world.
    MDagPath FirstPath(const SMayaNode &sNode);
    // The path of node indices from the top.
    MDagPath PathOf(const CMayaScene &sScene, const std::vector<int> &vPath);

    // Sets *pStatus (when given) to success or failure and returns the value.
    template<typename T>
    T Result(bool bOk, MStatus *pStatus, T value)
    {
        if (pStatus)
            *pStatus = bOk ? MS::kSuccess : MS::kFailure;
        return value;
    }

    inline MStatus Status(bool bOk)
    {
        return bOk ? MS::kSuccess : MS::kFailure;
    }

    // Whether nodes of the type have the attribute (for plugs and connections).
    bool HasAttribute(ENodeType eType, const std::string &sAttribute);
} // namespace yolmaya
