// Free functions on YOLTVECTOR3f and the out-of-line operations of the maths classes.
#include "YOLTMaths.h"

#include <cmath>

// Small vector helpers and the matrix operations built on them. Matrices are flat arrays stored
// column by column, so element (row, column) of a 4x4 is f[4 * column + row] and a translation
// sits in f[12] to f[14]. Vectors are columns multiplied from the right, so in A * B the transform
// B acts first. LookAt and inverse write only part of their result and rely on the default
// constructor having set the rest to identity.
void YOLTMatrixVec3CrossProductF(YOLTVECTOR3f &vOut, const YOLTVECTOR3f &v1, const YOLTVECTOR3f &v2)
{
    // Built in a temporary so that vOut may be the same object as v1 or v2.
    const YOLTVECTOR3f r = {v1.y * v2.z - v1.z * v2.y, v1.z * v2.x - v1.x * v2.z, v1.x * v2.y - v1.y * v2.x};
    vOut = r;
}

float YOLTMatrixVec3DotProductF(const YOLTVECTOR3f &v1, const YOLTVECTOR3f &v2)
{
    return v1.x * v2.x + v1.y * v2.y + v1.z * v2.z;
}

float YOLTMatrixVec3LengthF(const YOLTVECTOR3f &v)
{
    return sqrtf(YOLTMatrixVec3DotProductF(v, v));
}

// The length is taken before anything is written, so vOut may be vIn, as LookAt uses it. vIn must
// not have zero length; normalized() is the variant that tests for that.
void YOLTMatrixVec3NormalizeF(YOLTVECTOR3f &vOut, const YOLTVECTOR3f &vIn)
{
    const float fRecip = 1.0f / YOLTMatrixVec3LengthF(vIn);
    vOut.x = vIn.x * fRecip;
    vOut.y = vIn.y * fRecip;
    vOut.z = vIn.z * fRecip;
}

// s is not clamped, so values outside 0 to 1 extrapolate. Going from 2 to 6 with s = 0.25 gives 2
// + 0.25 * 4 = 3.
void YOLTMatrixVec3LerpF(YOLTVECTOR3f &vOut, const YOLTVECTOR3f &v1, const YOLTVECTOR3f &v2, float s)
{
    vOut.x = v1.x + s * (v2.x - v1.x);
    vOut.y = v1.y + s * (v2.y - v1.y);
    vOut.z = v1.z + s * (v2.z - v1.z);
}

YOLTVec3::YOLTVec3(const YOLTVec4 &v) : YOLTVECTOR3f{v.x, v.y, v.z}
{
}

float YOLTVec3::length() const
{
    return sqrtf(dot(*this));
}

YOLTVec3 YOLTVec3::normalized() const
{
    const float fLen = length();
    // A zero vector comes back unchanged instead of being divided by its length.
    if (fLen == 0.0f)
        return *this;
    return *this * (1.0f / fLen);
}

// pf must supply nine floats, column by column.
YOLTMat3::YOLTMat3(const float *pf)
{
    for (int i = 0; i < 9; ++i)
        f[i] = pf[i];
}

// Keeps the upper left 3x3; skipping f[3] and f[7] drops the bottom row, and the translation is
// lost.
YOLTMat3::YOLTMat3(const YOLTMat4 &m) : f{m.f[0], m.f[1], m.f[2], m.f[4], m.f[5], m.f[6], m.f[8], m.f[9], m.f[10]}
{
}

YOLTMat3 YOLTMat3::operator*(const YOLTMat3 &rhs) const
{
    YOLTMat3 r;
    // Column c of the product is this matrix applied to column c of rhs.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i)
            r.f[3 * c + i] = rhs.f[3 * c + 0] * f[0 + i] + rhs.f[3 * c + 1] * f[3 + i] + rhs.f[3 * c + 2] * f[6 + i];
    return r;
}

YOLTVec3 YOLTMat3::operator*(const YOLTVec3 &v) const
{
    return YOLTVec3(f[0] * v.x + f[3] * v.y + f[6] * v.z, f[1] * v.x + f[4] * v.y + f[7] * v.z,
                    f[2] * v.x + f[5] * v.y + f[8] * v.z);
}

YOLTMat3 YOLTMat3::transpose() const
{
    YOLTMat3 r;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i)
            r.f[3 * i + c] = f[3 * c + i];
    return r;
}

YOLTMat4::YOLTMat4()
{
    YOLTMatrixIdentityF(*this);
}

YOLTMat4::YOLTMat4(const float *pf)
{
    for (int i = 0; i < 16; ++i)
        f[i] = pf[i];
}

YOLTMat4::YOLTMat4(const YOLTMat3 &m)
{
    // Identity first, because the loop leaves the fourth row and column untouched.
    YOLTMatrixIdentityF(*this);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i)
            f[4 * c + i] = m.f[3 * c + i];
}

YOLTMat4 YOLTMat4::RotationX(float fAngle)
{
    YOLTMat4 m;
    YOLTMatrixRotationXF(m, fAngle);
    return m;
}

YOLTMat4 YOLTMat4::RotationY(float fAngle)
{
    YOLTMat4 m;
    YOLTMatrixRotationYF(m, fAngle);
    return m;
}

YOLTMat4 YOLTMat4::RotationZ(float fAngle)
{
    YOLTMat4 m;
    YOLTMatrixRotationZF(m, fAngle);
    return m;
}

YOLTMat4 YOLTMat4::Translation(float fX, float fY, float fZ)
{
    YOLTMat4 m;
    YOLTMatrixTranslationF(m, fX, fY, fZ);
    return m;
}

YOLTMat4 YOLTMat4::Scale(float fX, float fY, float fZ)
{
    YOLTMat4 m;
    YOLTMatrixScalingF(m, fX, fY, fZ);
    return m;
}

// The rows of the rotation part are the camera axes. With the eye at (0, 0, 5) looking at the
// origin and y up, the right-handed form gives z = (0, 0, 1) and f[14] = -5, so the target lands
// at z = -5; the left-handed form puts it at +5. Eye and target must differ, and vUp must be
// neither zero nor parallel to the view direction.
YOLTMat4 YOLTMat4::LookAt(const YOLTVec3 &vEye, const YOLTVec3 &vTarget, const YOLTVec3 &vUp, bool bRightHanded)
{
    YOLTVECTOR3f z = bRightHanded ? vEye - vTarget : vTarget - vEye;
    YOLTVECTOR3f up, x, y;
    YOLTMatrixVec3NormalizeF(z, z);
    YOLTMatrixVec3NormalizeF(up, vUp);
    YOLTMatrixVec3CrossProductF(x, up, z);
    // An up vector not perpendicular to the view direction leaves x shorter than 1.
    YOLTMatrixVec3NormalizeF(x, x);
    // Already of unit length, since z and x are perpendicular unit vectors.
    YOLTMatrixVec3CrossProductF(y, z, x);

    YOLTMat4 m;
    m.f[0] = x.x;
    m.f[4] = x.y;
    m.f[8] = x.z;
    m.f[1] = y.x;
    m.f[5] = y.y;
    m.f[9] = y.z;
    m.f[2] = z.x;
    m.f[6] = z.y;
    m.f[10] = z.z;
    // Moves the eye to the origin, measured along the new axes.
    m.f[12] = -YOLTMatrixVec3DotProductF(x, vEye);
    m.f[13] = -YOLTMatrixVec3DotProductF(y, vEye);
    m.f[14] = -YOLTMatrixVec3DotProductF(z, vEye);
    return m;
}

YOLTMat4 YOLTMat4::operator*(const YOLTMat4 &B) const
{
    YOLTMat4 r;
    // In this storage, row counts the columns of B and of the result.
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 4; ++i)
            r.f[4 * row + i] = B.f[4 * row + 0] * f[0 + i] + B.f[4 * row + 1] * f[4 + i] + B.f[4 * row + 2] * f[8 + i] +
                               B.f[4 * row + 3] * f[12 + i];
    return r;
}

YOLTVec4 YOLTMat4::operator*(const YOLTVec4 &v) const
{
    return YOLTVec4(
        f[0] * v.x + f[4] * v.y + f[8] * v.z + f[12] * v.w, f[1] * v.x + f[5] * v.y + f[9] * v.z + f[13] * v.w,
        f[2] * v.x + f[6] * v.y + f[10] * v.z + f[14] * v.w, f[3] * v.x + f[7] * v.y + f[11] * v.z + f[15] * v.w);
}

// Exact comparison without tolerance; a matrix holding a NaN is unequal even to itself.
bool YOLTMat4::operator==(const YOLTMat4 &m) const
{
    for (int i = 0; i < 16; ++i)
        if (f[i] != m.f[i])
            return false;
    return true;
}

// Inverts affine matrices only: the bottom row is taken as 0, 0, 0, 1 and never read. A singular
// 3x3 part yields the identity, so callers cannot tell that case from a real identity result.
YOLTMat4 YOLTMat4::inverse() const
{
    const float *m = f;
    const float fDet = m[0] * m[5] * m[10] + m[2] * m[4] * m[9] + m[6] * m[8] * m[1] - m[2] * m[5] * m[8] -
                       m[10] * m[1] * m[4] - m[6] * m[9] * m[0];
    YOLTMat4 r;
    if (fDet == 0.0f)
        return r;

    const float F = 1.0f / fDet;
    // The 3x3 inverse is the transposed cofactor matrix divided by the determinant.
    r.f[0] = (m[5] * m[10] - m[9] * m[6]) * F;
    r.f[1] = -(m[1] * m[10] - m[2] * m[9]) * F;
    r.f[2] = (m[1] * m[6] - m[2] * m[5]) * F;
    r.f[4] = -(m[4] * m[10] - m[6] * m[8]) * F;
    r.f[5] = (m[0] * m[10] - m[2] * m[8]) * F;
    r.f[6] = -(m[0] * m[6] - m[2] * m[4]) * F;
    r.f[8] = (m[4] * m[9] - m[5] * m[8]) * F;
    r.f[9] = -(m[0] * m[9] - m[1] * m[8]) * F;
    r.f[10] = (m[0] * m[5] - m[1] * m[4]) * F;
    // The inverse translation is the old one, negated and put through the inverted 3x3, which must
    // therefore be complete. Uniform scale 2 with x translation 6 gives r.f[0] = 4 / 8 = 0.5 and
    // r.f[12] = -3.
    r.f[12] = -(m[12] * r.f[0] + m[13] * r.f[4] + m[14] * r.f[8]);
    r.f[13] = -(m[12] * r.f[1] + m[13] * r.f[5] + m[14] * r.f[9]);
    r.f[14] = -(m[12] * r.f[2] + m[13] * r.f[6] + m[14] * r.f[10]);
    return r;
}

YOLTMat4 YOLTMat4::transpose() const
{
    YOLTMat4 r;
    YOLTMatrixTransposeF(r, *this);
    return r;
}
