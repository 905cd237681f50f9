// The base of everything an MObject of the Maya stand-in refers to: plug-ins, scene nodes, components.
#pragma once

#include "YOLMayaNodeType.h"

struct SMayaObjectRecord
{
    virtual ~SMayaObjectRecord() = default;
    // What MObject::apiType reports; Invalid for records that are not nodes.
    virtual yolmaya::ENodeType NodeType() const { return yolmaya::ENodeType::Invalid; }
};
