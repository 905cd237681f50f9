// CEl_Node: transform children, the sorted rotation runs of the transform stack, and
// local and world transformations.
#include "CEl_Node.h"

#include <cmath>

#include "CEl_Instance.h"
#include "DAEElementReport.h"
#include "X2MHub.h"
#include "X2MStr.h"
#include "X2MUtils.h"
#include "YOLExportConsole.h"

bool CEl_Node::AddAttribute(const char *pszName, const char *pszValue)
{
    if (CDAEObject::AddAttribute(pszName, pszValue))
        return true;
    if (X2MStr::icmp(pszName, "type") != 0)
        return false;
    if (X2MStr::icmp(pszValue, "joint") == 0)
    {
        m_nNodeType = NODE_JOINT;
        return true;
    }
    return X2MStr::icmp(pszValue, "node") == 0;
}

CDAEObject *CEl_Node::GetInstance() const
{
    return m_pInstance ? m_pInstance->GetInstance() : nullptr;
}

namespace
{
    // Which instance a node holds as its own: a mesh before a light or camera, before an instanced node.
    int InstanceRank(EElementType eType)
    {
        switch (eType)
        {
            case DAE_INSTANCE_GEOMETRY:
            case DAE_INSTANCE_CONTROLLER: return 0;
            case DAE_INSTANCE_LIGHT:
            case DAE_INSTANCE_CAMERA: return 1;
            default: return 2;
        }
    }
} // namespace

bool CEl_Node::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    int nType = NODE_PLAIN;
    switch (pChild->GetType())
    {
        case DAE_NODE: return CDAEObject::AddChild(pChild);
        case DAE_ROTATE:
        case DAE_TRANSLATE:
        case DAE_SCALE:
        case DAE_MATRIX:
        case DAE_LOOKAT: return AddTransform(pChild);
        case DAE_SKEW: DAEReportLeftOut(*pChild, "skew is not converted"); return false;
        case DAE_INSTANCE_CAMERA: nType = NODE_CAMERA; break;
        case DAE_INSTANCE_CONTROLLER: nType = NODE_CONTROLLER; break;
        case DAE_INSTANCE_GEOMETRY: nType = NODE_GEOMETRY; break;
        case DAE_INSTANCE_LIGHT: nType = NODE_LIGHT; break;
        case DAE_INSTANCE_NODE: nType = NODE_INSTANCE_NODE; break;
        default: return false;
    }
    CEl_Instance *pInstance = static_cast<CEl_Instance *>(pChild);
    m_vInstances.push_back(pInstance);
    if (!m_pInstance || InstanceRank(pInstance->GetType()) < InstanceRank(m_pInstance->GetType()))
    {
        m_pInstance = pInstance;
        m_nNodeType = nType;
    }
    return true;
}

namespace
{
    float Length(const YOLTVECTOR3f &v)
    {
        return sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
    }

    // The node's transform of a lookat (eye, interest point, up vector): placed at the eye, its -Z towards the
    // interest point and its Y along the up vector made perpendicular to the view; the inverse of the view
    // matrix. False, with the translation to the eye alone, when the eye is the interest point or the up
    // vector lies along the view.
    bool LookAtMatrix(const std::vector<float> &v, YOLTMat4 &m)
    {
        const YOLTVECTOR3f e = {v[0], v[1], v[2]};
        const YOLTVECTOR3f d = {v[0] - v[3], v[1] - v[4], v[2] - v[5]};
        const YOLTVECTOR3f up = {v[6], v[7], v[8]};
        m = YOLTMat4::Translation(e.x, e.y, e.z);
        YOLTVECTOR3f z, side, x, y;
        if (!(Length(d) > 0.0f))
            return false;
        YOLTMatrixVec3NormalizeF(z, d);
        YOLTMatrixVec3CrossProductF(side, up, z);
        if (!(Length(side) > 0.0f) || !std::isfinite(Length(side)))
            return false;
        YOLTMatrixVec3NormalizeF(x, side);
        YOLTMatrixVec3CrossProductF(y, z, x);
        const YOLTVECTOR3f aAxes[3] = {x, y, z};
        for (int c = 0; c < 3; ++c)
        {
            m.f[4 * c] = aAxes[c].x;
            m.f[4 * c + 1] = aAxes[c].y;
            m.f[4 * c + 2] = aAxes[c].z;
        }
        return true;
    }
} // namespace

namespace
{
    // The number of values of a transform element.
    size_t TransformValues(EElementType eType)
    {
        switch (eType)
        {
            case DAE_ROTATE: return 4;
            case DAE_TRANSLATE:
            case DAE_SCALE: return 3;
            case DAE_MATRIX: return 16;
            case DAE_LOOKAT: return 9;
            default: return 0;
        }
    }
} // namespace

bool CEl_Node::AddTransform(CDAEObject *pChild)
{
    // A rotate's values beyond its axis and angle are not used.
    const size_t nValues = TransformValues(pChild->GetType());
    X2MStr::SNumbers r;
    if (!DAEReadFloats(*pChild, pChild->GetValue(),
                       pChild->GetType() == DAE_ROTATE ? X2MStr::SValueCount::AtLeast(nValues)
                                                       : X2MStr::SValueCount::Exactly(nValues),
                       r))
        return false;
    const std::vector<float> &v = r.vFloats;
    CEl_Node_Transformation sEntry;
    switch (pChild->GetType())
    {
        case DAE_ROTATE:
        {
            const float fAngle = v[3];
            if (fAngle == 0.0f)
                return true;
            const YOLTVec3 vAxis(v[0], v[1], v[2]);
            sEntry.mMatrix = X2MUtils::GetYOLTMatrixFromAngleAxis(vAxis, fAngle);
            if (vAxis == g_Axis::X)
                sEntry.nKind = CEl_Node_Transformation::ROTATE_X;
            else if (vAxis == g_Axis::Y)
                sEntry.nKind = CEl_Node_Transformation::ROTATE_Y;
            else if (vAxis == g_Axis::Z)
                sEntry.nKind = CEl_Node_Transformation::ROTATE_Z;
            else
                sEntry.nKind = CEl_Node_Transformation::ROTATE_AXIS;
            break;
        }
        case DAE_TRANSLATE:
            sEntry.mMatrix = YOLTMat4::Translation(v[0], v[1], v[2]);
            sEntry.nKind = CEl_Node_Transformation::TRANSLATE;
            break;
        case DAE_SCALE:
            sEntry.mMatrix = YOLTMat4::Scale(v[0], v[1], v[2]);
            sEntry.nKind = CEl_Node_Transformation::SCALE;
            break;
        case DAE_MATRIX:
            sEntry.mMatrix = X2MUtils::GetYOLTMatrixFromDAEMatrix(v.data());
            X2MUtils::ReorderMatrix(sEntry.mMatrix, EORDER_XYZ);
            sEntry.nKind = CEl_Node_Transformation::MATRIX;
            break;
        case DAE_LOOKAT:
            if (!LookAtMatrix(v, sEntry.mMatrix))
                ProgressUpdate(0,
                               "Warning: %s has no direction (its eye is its interest point, or its up vector lies "
                               "along the view); only its eye is used.",
                               DAEDescribe(*pChild).c_str());
            sEntry.nKind = CEl_Node_Transformation::LOOKAT;
            break;
        default: return false;
    }
    AddTransformToStack(sEntry);
    // A rotation entry holds the transpose of the right-handed rotation by its angle.
    m_mLocal =
        m_mLocal * (sEntry.nKind >= CEl_Node_Transformation::ROTATE_X ? sEntry.mMatrix.transpose() : sEntry.mMatrix);
    return true;
}

void CEl_Node::AddTransformToStack(const CEl_Node_Transformation &sEntry)
{
    if (sEntry.nKind < CEl_Node_Transformation::ROTATE_X)
    {
        m_nRotationRunStart = -1;
        m_vStack.push_back(sEntry);
        return;
    }
    if (m_nRotationRunStart < 0)
    {
        m_nRotationRunStart = int(m_vStack.size());
        m_vStack.push_back(sEntry);
        return;
    }
    auto it = m_vStack.begin() + m_nRotationRunStart;
    while (it != m_vStack.end() && it->nKind <= sEntry.nKind)
        ++it;
    m_vStack.insert(it, sEntry);
}

bool CEl_Node::HasQuarterTurn() const
{
    return (m_nNodeType == NODE_LIGHT || m_nNodeType == NODE_CAMERA) && X2MHub::inst().GetSystemConversion() == 1;
}

YOLTMat4 CEl_Node::QuarterTurn()
{
    return X2MUtils::GetYOLTMatrixFromAngleAxis(g_Axis::X, 90.0f).transpose();
}

YOLTMat4 CEl_Node::GetTransformation(bool bStored) const
{
    if (bStored)
        return m_mLocal;
    // A stored rotation entry is the transpose of the right-handed rotation by its angle. A sorted run is
    // composed so that its first entry acts first on a point (X, then Y, then Z, as the animation channels
    // compose them): the transpose of the run's product.
    const auto isRotation = [](const CEl_Node_Transformation &s) { return s.nKind > CEl_Node_Transformation::LOOKAT; };
    // The quarter turn acts first on a point: it starts the rotation run that ends the stack (where the run's
    // transpose puts it last), or is multiplied last.
    const bool bQuarterTurn = HasQuarterTurn();
    const YOLTMat4 mR90 = X2MUtils::GetYOLTMatrixFromAngleAxis(g_Axis::X, 90.0f);
    size_t nLastRun = m_vStack.size();
    while (nLastRun > 0 && isRotation(m_vStack[nLastRun - 1]))
        --nLastRun;
    YOLTMat4 m, mRun;
    bool bInRun = false;
    for (size_t i = 0; i < m_vStack.size(); ++i)
    {
        const CEl_Node_Transformation &sEntry = m_vStack[i];
        const bool bRotation = isRotation(sEntry);
        if (!bRotation && bInRun)
        {
            m = m * mRun.transpose();
            bInRun = false;
        }
        if (!bRotation)
        {
            m = m * sEntry.mMatrix;
            continue;
        }
        if (!bInRun)
        {
            mRun = (bQuarterTurn && i == nLastRun) ? mR90 : YOLTMat4();
            bInRun = true;
        }
        mRun = mRun * sEntry.mMatrix;
    }
    if (bInRun)
        m = m * mRun.transpose();
    if (bQuarterTurn && nLastRun == m_vStack.size())
        m = m * mR90.transpose();
    return m;
}

YOLTMat4 CEl_Node::GetWorldTransformation(bool bStored) const
{
    YOLTMat4 m = GetTransformation(bStored);
    for (const CEl_Node *p = m_pParent; p; p = p->GetParent())
        m = p->GetTransformation(bStored) * m;
    return m;
}
