// Transforms of the Maya scene walk: a transform's local matrix into a transform sample (translation,
// rotation quaternion, scale, matrix), sampled per frame when animation is exported.
#include <cmath>

#include <maya/MAnimControl.h>
#include <maya/MEulerRotation.h>
#include <maya/MFnIkJoint.h>
#include <maya/MFnTransform.h>
#include <maya/MMatrix.h>
#include <maya/MQuaternion.h>
#include <maya/MTime.h>

#include "MayaExportCommand.h"
#include "MayaSceneDetail.h"
#include "YOLExportPolarDecomp.h"
#include "YOLPluginCoordinates.h"
#include "YOLPluginMemory.h"

namespace
{
    // At or below this the rows with their scale divided out are singular: the rotation comes from the rotate
    // values.
    const double kSingularDeterminant = 1e-6;
    // Rows whose products differ from a rotation's by more than this hold something else as well (a shear).
    const double kRotationTolerance = 1e-4;
    // At or below this trace the rotation is read from the largest diagonal element.
    const double kMinTrace = 1e-8;

    // The rotation quaternion of a rotation matrix for row vectors, as YOLTMatrixRotationQuaternionF
    // builds it: from the trace when it is large enough, else from the largest diagonal element.
    YOLTQUATERNIONf QuaternionOfRows(const double m[3][3])
    {
        double x, y, z, w;
        const double t = m[0][0] + m[1][1] + m[2][2];
        if (t > kMinTrace)
        {
            const double v = 0.5 / sqrt(t + 1.0);
            w = 0.25 / v;
            x = v * (m[2][1] - m[1][2]);
            y = v * (m[0][2] - m[2][0]);
            z = v * (m[1][0] - m[0][1]);
        }
        else if (m[0][0] > m[1][1] && m[0][0] > m[2][2])
        {
            const double v = 2.0 * sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]);
            x = v / 4.0;
            y = (m[0][1] + m[1][0]) / v;
            z = (m[0][2] + m[2][0]) / v;
            w = (m[2][1] - m[1][2]) / v;
        }
        else if (m[1][1] > m[2][2])
        {
            const double v = 2.0 * sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]);
            x = (m[0][1] + m[1][0]) / v;
            y = v / 4.0;
            z = (m[1][2] + m[2][1]) / v;
            w = (m[0][2] - m[2][0]) / v;
        }
        else
        {
            const double v = 2.0 * sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]);
            x = (m[0][2] + m[2][0]) / v;
            y = (m[1][2] + m[2][1]) / v;
            z = v / 4.0;
            w = (m[1][0] - m[0][1]) / v;
        }
        return YOLTQUATERNIONf{float(x), float(y), float(z), float(w)};
    }

    // Whether the rows are those of a rotation: orthonormal, and not a mirror.
    bool IsRotation(const double r[3][3])
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
            {
                const double d = r[i][0] * r[j][0] + r[i][1] * r[j][1] + r[i][2] * r[j][2];
                if (!(fabs(d - (i == j ? 1.0 : 0.0)) <= kRotationTolerance))
                    return false;
            }
        const double fDet = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                            r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                            r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
        return fDet > 0.0;
    }

    // The rotation nearest to the rows: the polar decomposition's, a mirror taken out.
    YOLTQUATERNIONf NearestRotation(const double r[3][3])
    {
        YOLTMATRIXf m;
        YOLTMatrixIdentityF(m);
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c)
                m.f[4 * i + c] = float(r[i][c]);
        AffineParts sParts;
        decomp_affine(m, &sParts);
        YOLTQUATERNIONf q = {sParts.q.x, sParts.q.y, sParts.q.z, sParts.q.w};
        YOLTMatrixQuaternionNormalizeF(q);
        return q;
    }

    // DirectX coordinates: the transform seen in a mirror of z, Z x M x Z. The scale stays, the translation's
    // z and the turns about x and y reverse.
    void MirrorZ(SNodeTM &sTM)
    {
        sTM.qRot.x = -sTM.qRot.x;
        sTM.qRot.y = -sTM.qRot.y;
        sTM.vPos.z = -sTM.vPos.z;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                if ((r == 2) != (c == 2))
                    sTM.mMatrix.f[4 * r + c] = -sTM.mMatrix.f[4 * r + c];
    }
} // namespace

namespace mayascene
{
    void CameraLightCorrection(SNodeTM &sTM, const YOLTQUATERNIONf &qFix)
    {
        YOLTMatrixQuaternionMultiplyF(sTM.qRot, qFix, sTM.qRot);
        YOLTMatrixQuaternionNormalizeF(sTM.qRot);
        sTM.RebuildMatrix();
    }

    bool RotationOfScaledRows(const double m[3][3], const double afScale[3], YOLTQUATERNIONf &q)
    {
        double r[3][3];
        bool bScaled = true;
        for (int i = 0; i < 3; ++i)
        {
            bScaled = bScaled && afScale[i] != 0.0 && std::isfinite(afScale[i]);
            for (int c = 0; c < 3; ++c)
                r[i][c] = bScaled ? m[i][c] / afScale[i] : m[i][c];
        }
        if (bScaled && IsRotation(r))
        {
            q = QuaternionOfRows(r);
            YOLTMatrixQuaternionNormalizeF(q);
            return true;
        }
        q = NearestRotation(bScaled ? r : m);
        return false;
    }

    bool UndoParentCorrection(SNodeTM &sNode, const SNodeTM &sParent, const YOLTQUATERNIONf &qFix)
    {
        // The parent's node is scale x fix x rotation x translation where the scene has scale x rotation x
        // translation: below it the scene's place is reached through scale x fix^-1 x scale^-1 first, a turn
        // when the scale is uniform (its signs aside).
        YOLTMATRIXf mFix;
        YOLTMatrixRotationQuaternionF(mFix, qFix);
        const YOLTVECTOR3f &v = sParent.sScale.vScale;
        const double s[3] = {v.x, v.y, v.z};
        const double fSize = fabs(s[0]);
        const bool bUniform = fSize > 0.0 && fabs(fabs(s[1]) - fSize) <= kRotationTolerance * fSize &&
                              fabs(fabs(s[2]) - fSize) <= kRotationTolerance * fSize;
        double c[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
            {
                const double fInverse = mFix.f[4 * j + i]; // the transpose undoes the turn
                const bool bMirrored = bUniform && (s[i] > 0.0) != (s[j] > 0.0);
                c[i][j] = bMirrored ? -fInverse : fInverse;
            }

        YOLTQUATERNIONf qTurn = QuaternionOfRows(c);
        YOLTMatrixQuaternionNormalizeF(qTurn);
        YOLTMatrixQuaternionMultiplyF(sNode.qRot, sNode.qRot, qTurn);
        const YOLTVECTOR3f p = sNode.vPos;
        sNode.vPos = YOLTVECTOR3f{float(p.x * c[0][0] + p.y * c[1][0] + p.z * c[2][0]),
                                  float(p.x * c[0][1] + p.y * c[1][1] + p.z * c[2][1]),
                                  float(p.x * c[0][2] + p.y * c[1][2] + p.z * c[2][2])};
        YOLTMATRIXf mTurn;
        YOLTMatrixIdentityF(mTurn);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                mTurn.f[4 * i + j] = float(c[i][j]);
        YOLTMatrixMultiplyF(sNode.mMatrix, sNode.mMatrix, mTurn);
        return bUniform;
    }
} // namespace mayascene

YOLTQUATERNIONf MayaExportCommand::CameraLightFix() const
{
    return YOLTModelCameraLightTurn(YOLTModelSpaceMirrors(m_sOptions.cS));
}

void MayaExportCommand::TransformSampler(SNodeTM &sTM, const MObject &sTransform)
{
    const MFnTransform sFn(sTransform);
    const MMatrix m = sFn.transformationMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            sTM.mMatrix.f[4 * r + c] = float(m[unsigned(r)][c]);

    // The rotation with the scale (and its signs) divided out, so that scale x rotation x translation is the
    // local matrix, however small the scale.
    double afScale[3] = {1.0, 1.0, 1.0};
    sFn.getScale(afScale);
    double a[3][3], r[3][3];
    bool bScaled = true;
    for (int i = 0; i < 3; ++i)
    {
        bScaled = bScaled && afScale[i] != 0.0 && std::isfinite(afScale[i]);
        for (int c = 0; c < 3; ++c)
        {
            a[i][c] = m[unsigned(i)][c];
            r[i][c] = bScaled ? a[i][c] / afScale[i] : 0.0;
        }
    }
    const double d = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                     r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                     r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    if (!bScaled || !(fabs(d) > kSingularDeterminant))
    {
        // Nothing of the rotation is left in the matrix (a scale of 0): it is taken from the rotate values, in the
        // node's rotate order, after its rotate axis and (a joint) before its joint orient, as Maya builds the
        // matrix.
        if (m_SingularWarned.insert(sFn.fullPathName().asChar()).second)
            ProgressUpdate(0,
                           "Warning (%s): Its transformation matrix is singular; its rotation is calculated from "
                           "its rotate values instead.",
                           sFn.name().asChar());
        MEulerRotation sEuler;
        sFn.getRotation(sEuler);
        MMatrix mTurn = sFn.rotateOrientation(MSpace::kTransform).asMatrix() * sEuler.asMatrix();
        if (sTransform.apiType() == MFn::kJoint)
        {
            MEulerRotation sOrient;
            MFnIkJoint(sTransform).getOrientation(sOrient);
            mTurn = mTurn * sOrient.asMatrix();
        }
        double t[3][3];
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c)
                t[i][c] = mTurn[unsigned(i)][c];
        sTM.qRot = QuaternionOfRows(t);
    }
    else if (!mayascene::RotationOfScaledRows(a, afScale, sTM.qRot) &&
             m_ShearWarned.insert(sFn.fullPathName().asChar()).second)
        ProgressUpdate(0,
                       "Warning (%s): Its transform holds a shear, which the model cannot keep; it is exported "
                       "with the nearest rotation.",
                       sFn.name().asChar());
    YOLTMatrixQuaternionNormalizeF(sTM.qRot);

    sTM.vPos = YOLTVECTOR3f{float(m[3][0]), float(m[3][1]), float(m[3][2])};
    sTM.sScale.vScale = YOLTVECTOR3f{float(afScale[0]), float(afScale[1]), float(afScale[2])};
    sTM.sScale.vStretchAxis = YOLTVECTOR3f{0.0f, 0.0f, 0.0f};
    sTM.sScale.fStretchAngle = 0.0f;

    if (YOLTModelSpaceMirrors(m_sOptions.cS))
        MirrorZ(sTM);
}

bool MayaExportCommand::StaysIdentity(const MObject &sTransform)
{
    const auto identity = [&sTransform]()
    {
        const MMatrix m = MFnDagNode(sTransform).transformationMatrix();
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned c = 0; c < 4; ++c)
                if (float(m[r][c]) != (r == c ? 1.0f : 0.0f))
                    return false;
        return true;
    };
    bool bIdentity = identity();
    if (!m_sOptions.exportControllers || !bIdentity)
        return bIdentity;
    MTime sTime = MAnimControl::animationStartTime();
    for (int64_t nFrame = m_pContent->nFirstFrame; nFrame <= m_pContent->nLastFrame && bIdentity; ++nFrame)
    {
        sTime.setValue(double(nFrame));
        MAnimControl::setCurrentTime(sTime);
        bIdentity = identity();
    }
    sTime.setValue(double(m_pContent->nFirstFrame));
    MAnimControl::setCurrentTime(sTime);
    return bIdentity;
}

bool MayaExportCommand::SampleAnimation()
{
    if (!m_sOptions.exportControllers)
        return true;
    const int64_t nFrames = int64_t(m_pContent->nLastFrame) - m_pContent->nFirstFrame + 1;
    if (nFrames <= 0)
        return true;
    // Every node keeps a sample per frame, and the model and its file their keys: all of it, or nothing.
    const size_t nNodes = m_pContent->vNodes.size();
    if (!YOLPluginAnimationFits(nNodes, size_t(nFrames), m_sOptions))
    {
        ProgressUpdate(0, "%s", YOLPluginMemoryMessage(size_t(nFrames), nNodes).c_str());
        return false;
    }
    for (const SSampledNode &s : m_vSampled)
        m_pContent->vNodes[size_t(s.nIndex)].vAnim.reserve(size_t(nFrames));

    // Frame after frame, each a scene evaluation; cameras and lights with their correction.
    const YOLTQUATERNIONf qFix = CameraLightFix();
    MTime sTime = MAnimControl::animationStartTime();
    for (int64_t nFrame = m_pContent->nFirstFrame; nFrame <= m_pContent->nLastFrame; ++nFrame)
    {
        sTime.setValue(double(nFrame));
        MAnimControl::setCurrentTime(sTime);
        for (const SSampledNode &s : m_vSampled)
        {
            SNodeTM sTM;
            TransformSampler(sTM, s.sTransform);
            if (s.bCorrected)
                mayascene::CameraLightCorrection(sTM, qFix);
            m_pContent->vNodes[size_t(s.nIndex)].vAnim.push_back(sTM);
        }
    }
    sTime.setValue(double(m_pContent->nFirstFrame));
    MAnimControl::setCurrentTime(sTime);

    // The samples of the nodes below cameras and lights turned back, as their static transforms are.
    for (CNode &sNode : m_pContent->vNodes)
    {
        if (sNode.nParentId < 0 || sNode.vAnim.empty())
            continue;
        const CNode &sParent = m_pContent->vNodes[size_t(sNode.nParentId)];
        if (sParent.eKind != YOLEXPORT_NODE_CAMERA && sParent.eKind != YOLEXPORT_NODE_LIGHT)
            continue;
        bool bPlaced = true;
        for (size_t i = 0; i < sNode.vAnim.size(); ++i)
            bPlaced = mayascene::UndoParentCorrection(
                          sNode.vAnim[i], i < sParent.vAnim.size() ? sParent.vAnim[i] : sParent.sTM, qFix) &&
                      bPlaced;
        if (!bPlaced && m_NonUniformWarned.insert(sNode.nParentId).second)
            ProgressUpdate(0,
                           "Warning (%s): The nodes below it are not at their scene places: a camera or light "
                           "with a non-uniform scale cannot hold them.",
                           sParent.sName.c_str());
    }
    return true;
}

void MayaExportCommand::StoreTransforms()
{
    for (CNode &sNode : m_pContent->vNodes)
    {
        YOLPluginStoreTransform(sNode.sTM, m_sOptions.cS);
        for (SNodeTM &sTM : sNode.vAnim)
            YOLPluginStoreTransform(sTM, m_sOptions.cS);
    }
}

void MayaExportCommand::FitAnimationLists()
{
    if (!m_sOptions.exportControllers || (m_pContent->nFirstFrame == 0 && m_pContent->nLastFrame == 0))
        return;
    const int64_t nFrames = int64_t(m_pContent->nLastFrame) - m_pContent->nFirstFrame + 1;
    const size_t nCount = nFrames > 0 ? size_t(nFrames) : 0;
    for (CNode &sNode : m_pContent->vNodes)
        sNode.vAnim.resize(nCount, sNode.sTM);
}
