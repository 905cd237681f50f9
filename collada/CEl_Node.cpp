// CEl_Node: transform children, the sorted rotation runs of the transform stack, and
// local and world transformations.
#include "CEl_Node.h"

#include <cmath>

#include "CEl_Collada.h"
#include "CEl_Instance.h"
#include "DAEElementReport.h"
#include "X2MHub.h"
#include "X2MStr.h"
#include "X2MUtils.h"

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

bool CEl_Node::AddChild(CDAEObject *pChild)
{
    if (!pChild)
        return false;
    switch (pChild->GetType())
    {
        case DAE_NODE: return CDAEObject::AddChild(pChild);
        case DAE_ROTATE:
        case DAE_TRANSLATE:
        case DAE_SCALE:
        case DAE_MATRIX:
        case DAE_LOOKAT: return AddTransform(pChild);
        case DAE_SKEW: DAEReportLeftOut(*pChild, "skew is not converted"); return false;
        case DAE_INSTANCE_CAMERA: m_nNodeType = NODE_CAMERA; break;
        case DAE_INSTANCE_CONTROLLER: m_nNodeType = NODE_CONTROLLER; break;
        case DAE_INSTANCE_GEOMETRY: m_nNodeType = NODE_GEOMETRY; break;
        case DAE_INSTANCE_LIGHT: m_nNodeType = NODE_LIGHT; break;
        case DAE_INSTANCE_NODE: m_nNodeType = NODE_INSTANCE_NODE; break;
        default: return false;
    }
    m_pInstance = static_cast<CEl_Instance *>(pChild);
    return true;
}

namespace
{
    // The view matrix of a lookat: eye, interest point and up vector.
    YOLTMat4 LookAtMatrix(const std::vector<float> &v)
    {
        YOLTVECTOR3f e = {v[0], v[1], v[2]};
        YOLTVECTOR3f d = {v[0] - v[3], v[1] - v[4], v[2] - v[5]};
        YOLTVECTOR3f up = {v[6], v[7], v[8]};
        YOLTVECTOR3f z, u, x, y;
        YOLTMatrixVec3NormalizeF(z, d);
        YOLTMatrixVec3NormalizeF(u, up);
        YOLTMatrixVec3CrossProductF(x, u, z);
        YOLTMatrixVec3CrossProductF(y, z, x);
        YOLTMat4 m;
        m.f[0] = x.x;
        m.f[1] = y.x;
        m.f[2] = z.x;
        m.f[3] = 0.0f;
        m.f[4] = x.y;
        m.f[5] = y.y;
        m.f[6] = z.y;
        m.f[7] = 0.0f;
        m.f[8] = x.z;
        m.f[9] = y.z;
        m.f[10] = z.z;
        m.f[11] = 0.0f;
        m.f[12] = -YOLTMatrixVec3DotProductF(x, e);
        m.f[13] = -YOLTMatrixVec3DotProductF(y, e);
        m.f[14] = -YOLTMatrixVec3DotProductF(z, e);
        m.f[15] = 1.0f;
        return m;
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
            float fAngle = v[3];
            if (fAngle == 0.0f)
                return true;
            const CEl_Collada *pDoc = X2MHub::inst().GetColladaDoc();
            if (m_nNodeType == NODE_JOINT && pDoc && pDoc->GetAsset() && pDoc->GetAsset()->GetUpAxis() == DAE_Y_UP)
                fAngle = -fAngle;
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
            sEntry.mMatrix = LookAtMatrix(v);
            sEntry.nKind = CEl_Node_Transformation::LOOKAT;
            break;
        default: return false;
    }
    AddTransformToStack(sEntry);
    m_mLocal = m_mLocal * sEntry.mMatrix;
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

YOLTMat4 CEl_Node::GetTransformation(bool bStored) const
{
    if (bStored)
        return m_mLocal;
    // A stored rotation entry is the transpose of the right-handed rotation by its angle. A sorted run is
    // composed so that its first entry acts first on a point (X, then Y, then Z, as the animation channels
    // compose them): the transpose of the run's product. Joints keep the plain product, since a Y-up
    // document's joint angles are negated on reading.
    const bool bTransposeRuns = m_nNodeType != NODE_JOINT;
    // Lights and cameras shine and look along -Z in the document and along -Y in the model file: for code 1
    // a quarter turn about X acts on a point before the node's rotations.
    const bool bFixUp =
        (m_nNodeType == NODE_LIGHT || m_nNodeType == NODE_CAMERA) && X2MHub::inst().GetSystemConversion() == 1;
    const YOLTMat4 mR90 = X2MUtils::GetYOLTMatrixFromAngleAxis(g_Axis::X, 90.0f);
    YOLTMat4 m, mRun;
    bool bInRun = false, bPlaced = !bFixUp;
    const auto closeRun = [&]()
    {
        m = m * (bTransposeRuns ? mRun.transpose() : mRun);
        bInRun = false;
    };
    for (const CEl_Node_Transformation &sEntry : m_vStack)
    {
        const bool bRotation = sEntry.nKind > CEl_Node_Transformation::LOOKAT;
        if (!bRotation && bInRun)
            closeRun();
        if (!bRotation)
        {
            m = m * sEntry.mMatrix;
            continue;
        }
        if (!bInRun)
        {
            mRun = bPlaced ? YOLTMat4() : mR90;
            bInRun = bPlaced = true;
        }
        mRun = mRun * sEntry.mMatrix;
    }
    if (bInRun)
        closeRun();
    if (!bPlaced)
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
