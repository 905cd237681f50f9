// Scene-content record defaults and the degenerate-face test.
#include "YOLExportContent.h"

SNodeTM::SNodeTM()
    : vPos{0.0f, 0.0f, 0.0f}, qRot{0.0f, 0.0f, 0.0f, 1.0f}, sScale{{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 0.0f}
{
    // The matrix is filled here so that a fresh sample already agrees with its position, rotation
    // and scale, without a call to RebuildMatrix.
    YOLTMatrixIdentityF(mMatrix);
}

void SNodeTM::RebuildMatrix()
{
    YOLTMATRIXf mRotation, mTranslation;
    YOLTMatrixScalingF(mMatrix, sScale.vScale.x, sScale.vScale.y, sScale.vScale.z);
    YOLTMatrixRotationQuaternionF(mRotation, qRot);
    // mMatrix is both an input and the output, so the multiply has to accept an output that
    // aliases its input.
    YOLTMatrixMultiplyF(mMatrix, mMatrix, mRotation);
    YOLTMatrixTranslationF(mTranslation, vPos.x, vPos.y, vPos.z);
    YOLTMatrixMultiplyF(mMatrix, mMatrix, mTranslation);
}

bool YOLExportFaceIsDegenerate(const SGeomData &sGeom, const SFace &sFace)
{
    const auto same = [&](int a, int b)
    {
        const YOLTVECTOR3f &p = sGeom.vPositions[size_t(sFace.nPos[a])];
        const YOLTVECTOR3f &q = sGeom.vPositions[size_t(sFace.nPos[b])];
        // Coordinates are compared exactly, with no tolerance: corners 0.0001 apart still count as
        // two positions.
        return sFace.nPos[a] == sFace.nPos[b] || (p.x == q.x && p.y == q.y && p.z == q.z);
    };
    return same(0, 1) || same(1, 2) || same(2, 0);
}
