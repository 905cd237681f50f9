// The model file's coordinate conventions.
#include "YOLTModelConventions.h"

// Settles how rotations, triangle corners and camera axes change with the coordinate system. Every
// question of facing comes down to one comparison, whether the placing matrix mirrors against
// whether the space does, and the corner-order functions turn its answer into one of two constant
// index arrays. No function here keeps changing state.
bool YOLTModelSpaceMirrors(int32_t nCoordSystem)
{
    return nCoordSystem == kYOLTCoordSystemDirectX;
}

YOLTQUATERNIONf YOLTModelFileRotation(const YOLTQUATERNIONf &q, int32_t nCoordSystem)
{
    if (nCoordSystem != kYOLTCoordSystemDirectX)
        return q;
    return YOLTQUATERNIONf{-q.x, -q.y, -q.z, q.w};
}

bool YOLTModelMatrixMirrors(const YOLTMATRIXf &m)
{
    const float *f = m.f;
    // Double precision keeps the sign for tiny scales: a uniform scale of -1e-16 has determinant
    // -1e-48, which a float would round to 0. A determinant of exactly 0 counts as not mirroring.
    const double fDeterminant = double(f[0]) * (double(f[5]) * f[10] - double(f[6]) * f[9]) -
                                double(f[1]) * (double(f[4]) * f[10] - double(f[6]) * f[8]) +
                                double(f[2]) * (double(f[4]) * f[9] - double(f[5]) * f[8]);
    return fDeterminant < 0.0;
}

bool YOLTModelFrontIsClockwise(const YOLTMATRIXf &mPlacing, int32_t nCoordSystem)
{
    return YOLTModelMatrixMirrors(mPlacing) != YOLTModelSpaceMirrors(nCoordSystem);
}

bool YOLTModelTriangleFrontIsClockwise(const YOLTMATRIXf amPlacing[3], int32_t nCoordSystem)
{
    YOLTMATRIXf m = amPlacing[0];
    // The sum is not divided by 3, since that would scale the determinant by 1/27 and leave its
    // sign alone.
    for (int k = 1; k < 3; ++k)
        for (int i = 0; i < 16; ++i)
            m.f[i] += amPlacing[k].f[i];
    return YOLTModelFrontIsClockwise(m, nCoordSystem);
}

const int32_t *YOLTModelCornerOrder(int32_t nCoordSystem)
{
    YOLTMATRIXf m;
    YOLTMatrixIdentityF(m);
    return YOLTModelCornerOrder(nCoordSystem, m);
}

namespace
{
    const int32_t *CornerOrder(bool bTurned)
    {
        static const int32_t s_anAsHost[3] = {0, 1, 2};
        static const int32_t s_anMirrored[3] = {1, 0, 2};
        return bTurned ? s_anMirrored : s_anAsHost;
    }
} // namespace

const int32_t *YOLTModelCornerOrder(int32_t nCoordSystem, const YOLTMATRIXf &mBaked)
{
    return CornerOrder(YOLTModelFrontIsClockwise(mBaked, nCoordSystem));
}

const int32_t *YOLTModelTriangleCornerOrder(int32_t nCoordSystem, const YOLTMATRIXf amBaked[3])
{
    return CornerOrder(YOLTModelTriangleFrontIsClockwise(amBaked, nCoordSystem));
}

YOLTQUATERNIONf YOLTModelCameraLightTurn(bool bMirrored)
{
    // Seen in the mirror of z a turn about x turns the other way.
    YOLTQUATERNIONf q = {bMirrored ? 1.0f : -1.0f, 0.0f, 0.0f, 1.0f};
    // (1, 0, 0, 1) becomes (0.7071, 0, 0, 0.7071), a half angle of 45 degrees and so a quarter
    // turn.
    YOLTMatrixQuaternionNormalizeF(q);
    return q;
}

// Equals YOLTMatrixRotationQuaternionF of YOLTModelCameraLightTurn(false), so the two must be
// changed together.
YOLTMATRIXf YOLTModelCameraLightTurnMatrix()
{
    YOLTMATRIXf m;
    YOLTMatrixIdentityF(m);
    m.f[5] = 0.0f;
    m.f[6] = 1.0f;
    m.f[9] = -1.0f;
    m.f[10] = 0.0f;
    return m;
}

YOLTVECTOR3f YOLTModelCameraUp(const YOLTVECTOR3f &vUp, int32_t nCoordSystem)
{
    if (nCoordSystem != kYOLTCoordSystemDirectX)
        return vUp;
    return YOLTVECTOR3f{-vUp.x, -vUp.y, -vUp.z};
}
