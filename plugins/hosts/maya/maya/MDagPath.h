// MDagPath of the Maya stand-in: one path through the DAG from below the world to a node; an instanced
// node has one path per instance. A default path is invalid.
#pragma once

#include <vector>

#include <maya/MObject.h>
#include <maya/MString.h>

struct SMayaNode;

class MDagPath
{
public:
    MDagPath() = default;
    // For the host: the path of the nodes from the top down.
    explicit MDagPath(std::vector<const SMayaNode *> vNodes) : m_vNodes(std::move(vNodes)) {}

    bool isValid(MStatus *pStatus = nullptr) const;
    // The node at the end; null for an invalid path.
    MObject node(MStatus *pStatus = nullptr) const;
    // The node at the end if it is a transform, else the one above it.
    MObject transform(MStatus *pStatus = nullptr) const;
    // "|" and the short names from the top down; empty for an invalid path.
    MString fullPathName(MStatus *pStatus = nullptr) const;
    // The number of nodes on the path.
    unsigned int length(MStatus *pStatus = nullptr) const;
    // Drops nodes from the end; fails when fewer than nCount are left.
    MStatus pop(unsigned int nCount = 1);
    // Which parent of the end node the path goes through (0 at the top).
    unsigned int instanceNumber(MStatus *pStatus = nullptr) const;

    bool operator==(const MDagPath &s) const { return m_vNodes == s.m_vNodes; }
    bool operator!=(const MDagPath &s) const { return m_vNodes != s.m_vNodes; }

    // For the host.
    const std::vector<const SMayaNode *> &nodes() const { return m_vNodes; }

private:
    std::vector<const SMayaNode *> m_vNodes;
};
