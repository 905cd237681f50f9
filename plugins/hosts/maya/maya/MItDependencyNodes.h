// MItDependencyNodes of the Maya stand-in: the scene's nodes in creation order, all of them or those of
// one type.
#pragma once

#include <maya/MObject.h>
#include <maya/MStatus.h>

class CMayaScene;

class MItDependencyNodes
{
public:
#if defined(YOL_MAYA_API_VERSION)
    explicit MItDependencyNodes(MFn::Type eFilter = MFn::kInvalid, MStatus *pStatus = nullptr)
        : MItDependencyNodes(yolmaya::NodeTypeOf(eFilter), pStatus)
    {
    }
#endif
    // Invalid: every node.
    MItDependencyNodes(yolmaya::ENodeType eFilter, MStatus *pStatus);

    bool isDone(MStatus *pStatus = nullptr) const;
    MStatus next();
    MStatus reset();
    // The current node; a null handle when done.
    MObject item(MStatus *pStatus = nullptr) const;
    MObject thisNode(MStatus *pStatus = nullptr) const
    {
        return item(pStatus);
    }

private:
    void Skip();

    const CMayaScene *m_pScene;
    yolmaya::ENodeType m_eFilter;
    size_t m_nNode = 0;
};
