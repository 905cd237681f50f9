// The scene of the Maya stand-in: its DAG nodes, each with a short name, a node type and a parent
// (the world when none). Full path names ("|group1|pCube1") are unique; short names may repeat.
// Filled by code or from a scene file (YOLMayaSceneFile.h); the scene walk's API reads it.
#pragma once

#include <map>
#include <string>
#include <vector>

struct SMayaNode
{
    std::string sName;
    std::string sType; // one of CMayaScene::NodeTypes()
    int nParent = -1;  // index of the parent node; -1 under the world
};

class CMayaScene
{
public:
    // The node types a scene may hold.
    static const std::vector<std::string> &NodeTypes();

    // Adds a node under nParent (-1: the world) and returns its index; -1, with the reason in
    // *psError, for an empty name, a name holding '|', an unknown type, a parent that is not an
    // earlier node, or a full path name that exists already.
    int AddNode(const std::string &sName, const std::string &sType, int nParent = -1, std::string *psError = nullptr);

    const std::vector<SMayaNode> &Nodes() const { return m_vNodes; }
    // "|" and the short names from the top down to the node.
    std::string FullPathName(int nNode) const;
    // The node with that full path name, or -1.
    int Find(const std::string &sFullPathName) const;
    void Clear();

private:
    std::vector<SMayaNode> m_vNodes;
    std::map<std::string, int> m_Paths; // full path name to node index
};
