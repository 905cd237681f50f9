// Transforms of the Maya scene walk: a transform's local matrix into a transform sample (translation,
// rotation quaternion, scale, matrix), sampled per frame when animation is exported.
#include <cmath>

#include <maya/MAnimControl.h>
#include <maya/MEulerRotation.h>
#include <maya/MFnTransform.h>
#include <maya/MMatrix.h>
#include <maya/MTime.h>

#include "MayaExportCommand.h"
#include "MayaSceneDetail.h"
#include "YOLExportPolarDecomp.h"

namespace
{
    // At or below this the 3x3 part is singular and the rotation comes from the Euler angles.
    const double kSingularDeterminant = 1e-6;
    // Outside these the rows hold a scale and are normalised before the rotation is read.
    const double kUnitDeterminantLow = 0.9999999999;
    const double kUnitDeterminantHigh = 1.00001;
    // At or below this trace the rotation is read from the largest diagonal element.
    const double kMinTrace = 1e-8;
    const int32_t kDirectX = 1;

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

    // The rotation quaternion of Euler angles, for matrices that have none.
    YOLTQUATERNIONf QuaternionOfEuler(const MEulerRotation &e)
    {
        const double cx = cos(e.x / 2.0), sx = sin(e.x / 2.0);
        const double cy = cos(e.y / 2.0), sy = sin(e.y / 2.0);
        const double cz = cos(e.z / 2.0), sz = sin(e.z / 2.0);
        return YOLTQUATERNIONf{float(cx * sy * sz - sx * cy * cz), float(sx * cy * sz - cx * sy * cz),
                               float(-cx * cy * sz - sx * sy * cz), float(cx * cy * cz + sx * sy * sz)};
    }

    void NormaliseRow(double r[3])
    {
        const double f = sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        if (f > 0.0)
            for (int c = 0; c < 3; ++c)
                r[c] /= f;
    }

    // DirectX coordinates: z mirrored, and the matrix rebuilt from its decomposition likewise.
    void MirrorZ(SNodeTM &sTM)
    {
        sTM.qRot.z = -sTM.qRot.z;
        sTM.vPos.z = -sTM.vPos.z;
        AffineParts sParts;
        decomp_affine(sTM.mMatrix, &sParts);
        SNodeTM sRebuilt;
        sRebuilt.vPos = YOLTVECTOR3f{sParts.t.x, sParts.t.y, -sParts.t.z};
        sRebuilt.qRot = YOLTQUATERNIONf{sParts.q.x, sParts.q.y, -sParts.q.z, sParts.q.w};
        YOLTMatrixQuaternionNormalizeF(sRebuilt.qRot);
        sRebuilt.sScale.vScale = YOLTVECTOR3f{sParts.k.x, sParts.k.y, sParts.k.z};
        sRebuilt.RebuildMatrix();
        sTM.mMatrix = sRebuilt.mMatrix;
    }
} // namespace

namespace mayascene
{
    void CameraLightCorrection(SNodeTM &sTM)
    {
        const YOLTQUATERNIONf qFix = {-1.0f, 0.0f, 0.0f, 1.0f};
        YOLTMatrixQuaternionMultiplyF(sTM.qRot, qFix, sTM.qRot);
        YOLTMatrixQuaternionNormalizeF(sTM.qRot);
        sTM.RebuildMatrix();
    }
} // namespace mayascene

void MayaExportCommand::TransformSampler(SNodeTM &sTM, const MObject &sTransform)
{
    const MFnTransform sFn(sTransform);
    const MMatrix m = sFn.transformationMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            sTM.mMatrix.f[4 * r + c] = float(m[unsigned(r)][c]);

    const double d = m.det3x3();
    if (fabs(d) <= kSingularDeterminant)
    {
        if (!m_bSingularWarningGiven)
        {
            ProgressUpdate(0, "Warning: One or more Singular transformation matrices detected.\n\t Calculating the "
                              "rotation from the Euler angles instead.");
            m_bSingularWarningGiven = true;
        }
        MEulerRotation sEuler;
        sFn.getRotation(sEuler);
        sTM.qRot = QuaternionOfEuler(sEuler);
    }
    else
    {
        double r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c)
                r[i][c] = m[unsigned(i)][c];
        if (fabs(d) <= kUnitDeterminantLow || fabs(d) >= kUnitDeterminantHigh)
            for (double *pRow : r)
                NormaliseRow(pRow);
        sTM.qRot = QuaternionOfRows(r);
    }
    YOLTMatrixQuaternionNormalizeF(sTM.qRot);

    sTM.vPos = YOLTVECTOR3f{float(m[3][0]), float(m[3][1]), float(m[3][2])};
    double afScale[3] = {1.0, 1.0, 1.0};
    sFn.getScale(afScale);
    sTM.sScale.vScale = YOLTVECTOR3f{float(afScale[0]), float(afScale[1]), float(afScale[2])};
    sTM.sScale.vStretchAxis = YOLTVECTOR3f{0.0f, 0.0f, 0.0f};
    sTM.sScale.fStretchAngle = 0.0f;

    if (m_sOptions.cS == kDirectX)
        MirrorZ(sTM);
}

void MayaExportCommand::AnimationSampler(CNode &sNode, const MObject &sTransform)
{
    if (!m_sOptions.exportControllers)
        return;
    const bool bCorrected = sNode.eKind == YOLEXPORT_NODE_CAMERA || sNode.eKind == YOLEXPORT_NODE_LIGHT;
    MTime sTime = MAnimControl::animationStartTime();
    for (int64_t nFrame = m_pContent->nFirstFrame; nFrame <= m_pContent->nLastFrame; ++nFrame)
    {
        sTime.setValue(double(nFrame));
        MAnimControl::setCurrentTime(sTime);
        SNodeTM sTM;
        TransformSampler(sTM, sTransform);
        if (bCorrected)
            mayascene::CameraLightCorrection(sTM);
        sNode.vAnim.push_back(sTM);
    }
    sTime.setValue(double(m_pContent->nFirstFrame));
    MAnimControl::setCurrentTime(sTime);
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
