// MSelectionList of the Maya stand-in: a list of DAG paths and dependency nodes.
#pragma once

#include <vector>

#include <maya/MDagPath.h>
#include <maya/MObject.h>

class MSelectionList
{
public:
    unsigned int length(MStatus *pStatus = nullptr) const;
    // The item's node (for a DAG path, its end node); fails past the end.
    MStatus getDependNode(unsigned int nIndex, MObject &sNode) const;
    // The item's DAG path; fails past the end or for an item that is not in the DAG.
    MStatus getDagPath(unsigned int nIndex, MDagPath &sPath) const;
    bool hasItem(const MDagPath &sPath, MStatus *pStatus = nullptr) const;
    bool hasItem(const MObject &sNode, MStatus *pStatus = nullptr) const;
    MStatus add(const MDagPath &sPath);
    MStatus add(const MObject &sNode);
    MStatus clear();

private:
    struct SItem
    {
        MDagPath sPath; // invalid for a dependency node
        MObject sNode;
    };
    std::vector<SItem> m_vItems;
};
