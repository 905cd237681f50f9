// CEl_Camera and CEl_Perspective: perspective values, target node and the camera record.
#include "CEl_Camera.h"

#include <cmath>
#include <vector>

#include "CDAEObjectManager.h"
#include "CEl_Node.h"
#include "DAEElementReport.h"
#include "X2MStr.h"

// Reads the perspective numbers of a camera, finds the node it looks at and writes both into the
// camera record of a content node. Children come first, in any order, since the view angle is
// worked out only when it is asked for. Init then turns the target id into a node, and AddToNode
// copies the values; without a preceding Init the record gets no target.
bool CEl_Perspective::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    switch (pChild->GetType())
    {
        case DAE_YFOV:
        case DAE_XFOV:
        case DAE_ASPECT_RATIO:
        case DAE_ZNEAR:
        case DAE_ZFAR: break;
        default: return false;
    }
    X2MStr::SNumbers r;
    if (!DAEReadFloats(*pChild, pChild->GetValue(), X2MStr::SValueCount::Exactly(1), r))
        return false;
    const float f = r.vFloats[0];
    switch (pChild->GetType())
    {
        case DAE_YFOV:
            // Degrees to radians: 90 gives 1.5708.
            m_fYFov = f / 180.0f * 3.1415927f;
            m_bHasYFov = true;
            return true;
        case DAE_XFOV:
            m_fXFov = f / 180.0f * 3.1415927f;
            m_bHasXFov = true;
            return true;
        case DAE_ASPECT_RATIO: m_fAspectRatio = f; return true;
        case DAE_ZNEAR: m_fNear = f; return true;
        case DAE_ZFAR: m_fFar = f; return true;
        default: return false;
    }
}

float CEl_Perspective::GetFOV() const
{
    // The model file stores the vertical field of view.
    if (m_bHasYFov || !m_bHasXFov)
        return m_fYFov;
    // Negated so that NaN is caught along with 0 and negative ratios; xfov is then returned as it
    // stands.
    if (!(m_fAspectRatio > 0.0f) || !std::isfinite(m_fAspectRatio))
        return m_fXFov;
    // The tangents of the half angles relate as width to height: an xfov of 90 degrees at 4:3
    // gives 2 * atan(1 / 1.3333), about 73.7 degrees or 1.287 radians.
    return 2.0f * atanf(tanf(m_fXFov / 2.0f) / m_fAspectRatio);
}

bool CEl_Camera::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    if (pChild->GetType() == DAE_PERSPECTIVE)
    {
        m_pPerspective = static_cast<CEl_Perspective *>(pChild);
        return true;
    }
    if (pChild->GetType() == DAE_TARGET)
    {
        Assign(m_sTargetID, pChild->GetValue());
        return true;
    }
    return false;
}

bool CEl_Camera::Init(CDAEObjectManager *pManager)
{
    CDAEObject::Init(pManager);
    m_pTargetNode = nullptr;
    if (pManager && m_sTargetID)
        m_pTargetNode = DAECast<CEl_Node>(pManager->Search(m_sTargetID->c_str(), DAE_SEARCH_ID, DAE_NODE), DAE_NODE);
    return true;
}

bool CEl_Camera::AddToNode(CNode &sNode) const
{
    if (!m_pPerspective)
        return false;
    SCameraData &sCamera = sNode.sCamera;
    sCamera.fFar = m_pPerspective->GetFar();
    sCamera.fNear = m_pPerspective->GetNear();
    sCamera.fFOV = m_pPerspective->GetFOV();
    if (m_pTargetNode)
    {
        sCamera.nTargetId = m_pTargetNode->GetMEKID();
        sCamera.bHasTarget = 1;
    }
    else
    {
        sCamera.nTargetId = -1;
        sCamera.bHasTarget = 0;
    }
    return true;
}
