// CEl_Node: transform children, the transform stack in document order, and
// local and world transformations.
#include "CEl_Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <iterator>

#include "CEl_Instance.h"
#include "DAEElementReport.h"
#include "X2MStr.h"
#include "X2MUtils.h"
#include "YOLExportConsole.h"
#include "YOLTModelConventions.h"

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
    const EElementType eType = pChild->GetType();
    const size_t nValues = TransformValues(eType);
    X2MStr::SNumbers r;
    if (!DAEReadFloats(
            *pChild, pChild->GetValue(),
            eType == DAE_ROTATE ? X2MStr::SValueCount::AtLeast(nValues) : X2MStr::SValueCount::Exactly(nValues), r))
        return false;
    CEl_Node_Transformation sEntry;
    sEntry.vValues.assign(r.vFloats.begin(), r.vFloats.begin() + std::ptrdiff_t(nValues));
    if (pChild->GetSID())
        sEntry.sSid = pChild->GetSID();
    switch (eType)
    {
        case DAE_ROTATE:
        {
            const YOLTVec3 vAxis(sEntry.vValues[0], sEntry.vValues[1], sEntry.vValues[2]);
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
        case DAE_TRANSLATE: sEntry.nKind = CEl_Node_Transformation::TRANSLATE; break;
        case DAE_SCALE: sEntry.nKind = CEl_Node_Transformation::SCALE; break;
        case DAE_MATRIX: sEntry.nKind = CEl_Node_Transformation::MATRIX; break;
        case DAE_LOOKAT: sEntry.nKind = CEl_Node_Transformation::LOOKAT; break;
        default: return false;
    }
    if (!sEntry.BuildMatrix())
        ProgressUpdate(0,
                       "Warning: %s has no direction (its eye is its interest point, or its up vector lies along the "
                       "view); only its eye is used.",
                       DAEDescribe(*pChild).c_str());
    AddTransformToStack(sEntry);
    if (!sEntry.TurnsNothing())
        m_mLocal = m_mLocal * (sEntry.IsRotation() ? sEntry.mMatrix.transpose() : sEntry.mMatrix);
    return true;
}

bool CEl_Node_Transformation::BuildMatrix()
{
    const std::vector<float> &v = vValues;
    switch (nKind)
    {
        case TRANSLATE: mMatrix = YOLTMat4::Translation(v[0], v[1], v[2]); return true;
        case SCALE: mMatrix = YOLTMat4::Scale(v[0], v[1], v[2]); return true;
        case MATRIX:
            mMatrix = X2MUtils::GetYOLTMatrixFromDAEMatrix(v.data());
            X2MUtils::ReorderMatrix(mMatrix, EORDER_XYZ);
            return true;
        case LOOKAT: return LookAtMatrix(v, mMatrix);
        default:
            // Whole turns taken off first: the sine of a large angle in single precision loses its digits.
            mMatrix = X2MUtils::GetYOLTMatrixFromAngleAxis(YOLTVec3(v[0], v[1], v[2]), std::fmod(v[3], 360.0f));
            return true;
    }
}

void CEl_Node::AddTransformToStack(const CEl_Node_Transformation &sEntry)
{
    m_vStack.push_back(sEntry);
}

int CEl_Node::FindTransform(const char *pszSid) const
{
    if (!pszSid || !*pszSid)
        return -1;
    for (size_t i = 0; i < m_vStack.size(); ++i)
        if (m_vStack[i].sSid == pszSid)
            return int(i);
    return -1;
}

bool CEl_Node::HasQuarterTurn() const
{
    return (m_nNodeType == NODE_LIGHT || m_nNodeType == NODE_CAMERA) && X2MUtils::TurnsLightsAndCameras();
}

YOLTMat4 CEl_Node::QuarterTurn()
{
    const YOLTMat4 mTurn(YOLTModelCameraLightTurnMatrix());
    // An X-up document is turned to Y up about Z: the turn first takes the model's axes back to the document's.
    if (X2MUtils::TurnsXUp())
        return mTurn * X2MUtils::GetYOLTMatrixFromAngleAxis(g_Axis::Z, 90.0f).transpose();
    return mTurn;
}

SNodeTM CEl_Node::ContentTransform(YOLTMat4 mLocal, bool bParentTurned)
{
    return CFrameTransforms(bParentTurned).Next(mLocal);
}

namespace
{
    bool AllFinite(const YOLTMat4 &m)
    {
        return std::all_of(std::begin(m.f), std::end(m.f), [](float f) { return std::isfinite(f); });
    }

    // Whether two stored matrices hold the same rotation and scale part: rows 0 to 2, columns 0 to 2.
    bool SameLinearPart(const YOLTMat4 &a, const YOLTMat4 &b)
    {
        for (int r = 0; r < 3; ++r)
            if (std::memcmp(&a.f[4 * r], &b.f[4 * r], 3 * sizeof(float)) != 0)
                return false;
        return true;
    }
} // namespace

SNodeTM CEl_Node::CFrameTransforms::Next(YOLTMat4 mLocal)
{
    if (m_bParentTurned)
        mLocal = QuarterTurn().transpose() * mLocal;
    const bool bFinite = AllFinite(mLocal);
    if (m_bSplit && bFinite && SameLinearPart(mLocal, m_mLast))
    {
        // Row 3 of the stored matrix is the translation.
        m_sSplit.vPos = {mLocal.f[12], mLocal.f[13], mLocal.f[14]};
        m_sSplit.mMatrix = mLocal;
#ifndef NDEBUG
        SNodeTM sOwn;
        X2MUtils::CopyTransform(&sOwn, &mLocal);
        assert(std::memcmp(&sOwn, &m_sSplit, sizeof(SNodeTM)) == 0);
#endif
    }
    else
    {
        X2MUtils::CopyTransform(&m_sSplit, &mLocal);
        m_bSplit = bFinite;
    }
    m_mLast = mLocal;
    SNodeTM sTM = m_sSplit;
    X2MUtils::ConvertSpace(sTM.vPos);
    X2MUtils::ConvertSpace(sTM.qRot);
    X2MUtils::ConvertSpace(sTM.sScale);
    X2MUtils::RebuildMatrix(sTM);
    return sTM;
}

YOLTMat4 CEl_Node::GetTransformation(bool bStored) const
{
    return bStored ? m_mLocal : Compose(m_vStack, HasQuarterTurn());
}

YOLTMat4 CEl_Node::Compose(const std::vector<CEl_Node_Transformation> &vStack, bool bQuarterTurn)
{
    std::vector<const CEl_Node_Transformation *> v;
    for (const CEl_Node_Transformation &s : vStack)
        if (!s.TurnsNothing())
            v.push_back(&s);
    // Each run of consecutive rotations is multiplied from its last entry to its first, and then as a whole: the
    // products of a run in the order Z, Y, X keep the bits that models converted before hold. The quarter turn
    // acts first on a point: it starts the run that ends the stack, or is multiplied last.
    YOLTMat4 m;
    for (size_t i = 0; i < v.size();)
    {
        if (!v[i]->IsRotation())
        {
            m = m * v[i++]->mMatrix;
            continue;
        }
        size_t nEnd = i;
        while (nEnd < v.size() && v[nEnd]->IsRotation())
            ++nEnd;
        YOLTMat4 mRun = bQuarterTurn && nEnd == v.size() ? QuarterTurn() : YOLTMat4();
        for (size_t k = nEnd; k-- > i;)
            mRun = v[k]->mMatrix.transpose() * mRun;
        m = m * mRun;
        i = nEnd;
    }
    if (bQuarterTurn && (v.empty() || !v.back()->IsRotation()))
        m = m * QuarterTurn();
    return m;
}

bool CEl_Node::HoldsShear(const std::vector<CEl_Node_Transformation> &vStack)
{
    // A matrix entry holds its matrix without the shear (BuildMatrix): the values as written keep it.
    YOLTMat4 m;
    for (const CEl_Node_Transformation &s : vStack)
    {
        if (s.nKind == CEl_Node_Transformation::MATRIX)
            m = m * X2MUtils::GetYOLTMatrixFromDAEMatrix(s.vValues.data());
        else if (!s.TurnsNothing())
            m = m * (s.IsRotation() ? s.mMatrix.transpose() : s.mMatrix);
    }
    return X2MUtils::HoldsShear(m);
}

YOLTMat4 CEl_Node::GetWorldTransformation(bool bStored) const
{
    YOLTMat4 m = GetTransformation(bStored);
    for (const CEl_Node *p = m_pParent; p; p = p->GetParent())
        m = p->GetTransformation(bStored) * m;
    return m;
}
