// MPlug of the Maya stand-in: one attribute of one node, the end of attribute connections.
#pragma once

#include <string>

#include <maya/MObject.h>
#include <maya/MString.h>

class MPlugArray;

class MPlug
{
public:
    MPlug() = default;
    // For the host: the attribute of the node.
    MPlug(const MObject &sNode, const std::string &sAttribute) : m_sNode(sNode), m_sAttribute(sAttribute) {}

    bool isNull(MStatus *pStatus = nullptr) const;
    MObject node(MStatus *pStatus = nullptr) const;
    // "node.attribute".
    MString name(MStatus *pStatus = nullptr) const;
    // The plugs connected to this one: with bAsDestination those it takes its value from, with
    // bAsSource those it gives its value to. True when there is one.
    bool connectedTo(MPlugArray &aPlugs, bool bAsDestination, bool bAsSource, MStatus *pStatus = nullptr) const;
    // A text attribute's value (a file texture's fileTextureName); fails for other attributes.
    MStatus getValue(MString &sValue) const;

    // For the host.
    const std::string &attribute() const { return m_sAttribute; }

private:
    MObject m_sNode;
    std::string m_sAttribute;
};
