// CEl_Camera and CEl_Perspective: COLLADA cameras as the camera record of a content node.
#pragma once

#include <string>

#include "CDAEObject.h"
#include "YOLExportContent.h"

class CEl_Node;

class CEl_Perspective : public CDAEObject
{
public:
    CEl_Perspective() : CDAEObject(DAE_PERSPECTIVE) {}

    // yfov, xfov (degrees), aspect_ratio, znear and zfar; the first value of the text.
    bool AddChild(CDAEObject *pChild) override;
    // Vertical field of view in radians: yfov when given, else derived from xfov and the
    // aspect ratio, else the default.
    float GetFOV() const;
    float GetAspectRatio() const { return m_fAspectRatio; }
    float GetNear() const { return m_fNear; }
    float GetFar() const { return m_fFar; }

private:
    float m_fYFov = 0.7854f;
    float m_fXFov = 0.0f;
    bool m_bHasYFov = false;
    bool m_bHasXFov = false;
    float m_fAspectRatio = 1.33333f;
    float m_fNear = 1.0f;
    float m_fFar = 1000.0f;
};

class CEl_Camera : public CDAEObject
{
public:
    CEl_Camera() : CDAEObject(DAE_CAMERA) {}

    // Keeps the last perspective and the text of a target child.
    bool AddChild(CDAEObject *pChild) override;
    // Resolves the target id among the nodes.
    bool Init(CDAEObjectManager *pManager) override;
    CEl_Node *GetTargetNode() const { return m_pTargetNode; }
    CEl_Perspective *GetPerspective() const { return m_pPerspective; }
    // Fills the camera record; false without perspective.
    bool AddToNode(CNode &sNode) const;

private:
    CEl_Perspective *m_pPerspective = nullptr;
    OText m_sTargetID;
    CEl_Node *m_pTargetNode = nullptr;
};
