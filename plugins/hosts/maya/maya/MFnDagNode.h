// MFnDagNode of the Maya stand-in: a DAG node's parents, children, paths and local matrix. Set from a
// node it works on the node's first path; set from a path, on that path.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MMatrix.h>

class MFnDagNode : public MFnDependencyNode
{
public:
    MFnDagNode();
    explicit MFnDagNode(const MObject &sObject, MStatus *pStatus = nullptr);
    explicit MFnDagNode(const MDagPath &sPath, MStatus *pStatus = nullptr);

    MStatus setObject(const MObject &sObject) override;
    MStatus setObject(const MDagPath &sPath);

    unsigned int childCount(MStatus *pStatus = nullptr) const;
    // A null handle with a failure past the last child.
    MObject child(unsigned int nIndex, MStatus *pStatus = nullptr) const;
    unsigned int parentCount(MStatus *pStatus = nullptr) const;
    // The world for a node at the top; a null handle with a failure past the last parent.
    MObject parent(unsigned int nIndex, MStatus *pStatus = nullptr) const;
    bool isIntermediateObject(MStatus *pStatus = nullptr) const;
    MString fullPathName(MStatus *pStatus = nullptr) const;
    MStatus getPath(MDagPath &sPath) const;
    MDagPath dagPath(MStatus *pStatus = nullptr) const;
    // The local matrix at the scene's current time; the identity for nodes that are not transforms.
    MMatrix transformationMatrix(MStatus *pStatus = nullptr) const;

protected:
    MFnDagNode(const MObject &sObject, yolmaya::TypeMask nAccepted, MStatus *pStatus);
    MFnDagNode(const MDagPath &sPath, yolmaya::TypeMask nAccepted, MStatus *pStatus);

private:
    // The path, the node's first one worked out when it is first needed.
    const MDagPath &Path() const;

    mutable MDagPath m_sPath;
    mutable bool m_bFirstPath = false;
};
