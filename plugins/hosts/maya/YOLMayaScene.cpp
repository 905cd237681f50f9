// The scene of the Maya stand-in.
#include "YOLMayaScene.h"

#include <algorithm>
#include <cassert>

const std::vector<std::string> &CMayaScene::NodeTypes()
{
    // The kinds of node the exporter's scene walk looks at.
    static const std::vector<std::string> s_vTypes = {
        "transform", "joint",        "lookAt",     "camera",    "locator",
        "mesh",      "ambientLight", "pointLight", "spotLight", "directionalLight",
        "lambert",   "blinn",        "phong",      "file",      "skinCluster"};
    return s_vTypes;
}

int CMayaScene::AddNode(const std::string &sName, const std::string &sType, int nParent, std::string *psError)
{
    std::string sError;
    const std::vector<std::string> &vTypes = NodeTypes();
    const bool bParentValid = nParent >= -1 && nParent < int(m_vNodes.size());
    const std::string sPath = (bParentValid && nParent >= 0 ? FullPathName(nParent) : std::string()) + "|" + sName;
    if (sName.empty() || sName.find('|') != std::string::npos)
        sError = "a node name must be non-empty and hold no '|'";
    else if (std::find(vTypes.begin(), vTypes.end(), sType) == vTypes.end())
        sError = "unknown node type \"" + sType + "\"";
    else if (!bParentValid)
        sError = "the parent of a node must be an earlier node";
    else if (m_Paths.count(sPath))
        sError = "a node " + sPath + " exists already";
    if (!sError.empty())
    {
        if (psError)
            *psError = sError;
        return -1;
    }
    m_vNodes.push_back(SMayaNode{sName, sType, nParent});
    m_Paths[sPath] = int(m_vNodes.size()) - 1;
    return int(m_vNodes.size()) - 1;
}

std::string CMayaScene::FullPathName(int nNode) const
{
    assert(nNode >= 0 && nNode < int(m_vNodes.size()));
    std::string sPath;
    for (int n = nNode; n >= 0; n = m_vNodes[size_t(n)].nParent)
        sPath = "|" + m_vNodes[size_t(n)].sName + sPath;
    return sPath;
}

int CMayaScene::Find(const std::string &sFullPathName) const
{
    const auto it = m_Paths.find(sFullPathName);
    return it == m_Paths.end() ? -1 : it->second;
}

void CMayaScene::Clear()
{
    m_vNodes.clear();
    m_Paths.clear();
}
