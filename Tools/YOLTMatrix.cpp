// Free functions on YOLTMATRIXf: products, elementary transforms, affine inverse, look-at, linear solver.
#include "YOLTMaths.h"

#include <cmath>
#include <cstring>

// Builds, combines and inverts 4x4 float matrices for row vectors, and solves small linear
// systems. The elementary builders overwrite all 16 elements, so the previous content of the
// output does not matter. Product, transpose and inverse work in a local matrix and assign it
// last, which is what lets the output be one of the inputs. The look-at view is put together from
// the vector functions, the translation builder and the product. The solver stands apart: it works
// on rows the caller owns and calls itself on a system one variable smaller.
void YOLTMatrixIdentityF(YOLTMATRIXf &mOut)
{
    static const YOLTMATRIXf identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    mOut = identity;
}

void YOLTMatrixMultiplyF(YOLTMATRIXf &mOut, const YOLTMATRIXf &mA, const YOLTMATRIXf &mB)
{
    YOLTMATRIXf result;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            result.f[4 * r + c] = mA.f[4 * r + 0] * mB.f[0 + c] + mA.f[4 * r + 1] * mB.f[4 + c] +
                                  mA.f[4 * r + 2] * mB.f[8 + c] + mA.f[4 * r + 3] * mB.f[12 + c];
        }
    }
    mOut = result;
}

void YOLTMatrixTranslationF(YOLTMATRIXf &mOut, float fX, float fY, float fZ)
{
    YOLTMatrixIdentityF(mOut);
    mOut.f[12] = fX;
    mOut.f[13] = fY;
    mOut.f[14] = fZ;
}

void YOLTMatrixScalingF(YOLTMATRIXf &mOut, float fX, float fY, float fZ)
{
    memset(mOut.f, 0, sizeof(mOut.f));
    mOut.f[0] = fX;
    mOut.f[5] = fY;
    mOut.f[10] = fZ;
    mOut.f[15] = 1.0f;
}

// With row vectors a positive angle takes y towards -z: at pi/2 the point (0, 1, 0) becomes (0, 0,
// -1). The Y and Z builders turn the same way round, x towards z and x towards -y, and so does
// YOLTMatrixRotationQuaternionF for a positive half angle.
void YOLTMatrixRotationXF(YOLTMATRIXf &mOut, float fAngle)
{
    const float c = cosf(fAngle), s = sinf(fAngle);
    memset(mOut.f, 0, sizeof(mOut.f));
    mOut.f[0] = 1.0f;
    mOut.f[5] = c;
    mOut.f[6] = -s;
    mOut.f[9] = s;
    mOut.f[10] = c;
    mOut.f[15] = 1.0f;
}

void YOLTMatrixRotationYF(YOLTMATRIXf &mOut, float fAngle)
{
    const float c = cosf(fAngle), s = sinf(fAngle);
    memset(mOut.f, 0, sizeof(mOut.f));
    mOut.f[0] = c;
    mOut.f[2] = s;
    mOut.f[5] = 1.0f;
    mOut.f[8] = -s;
    mOut.f[10] = c;
    mOut.f[15] = 1.0f;
}

void YOLTMatrixRotationZF(YOLTMATRIXf &mOut, float fAngle)
{
    const float c = cosf(fAngle), s = sinf(fAngle);
    memset(mOut.f, 0, sizeof(mOut.f));
    mOut.f[0] = c;
    mOut.f[1] = -s;
    mOut.f[4] = s;
    mOut.f[5] = c;
    mOut.f[10] = 1.0f;
    mOut.f[15] = 1.0f;
}

void YOLTMatrixTransposeF(YOLTMATRIXf &mOut, const YOLTMATRIXf &mIn)
{
    YOLTMATRIXf result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.f[4 * c + r] = mIn.f[4 * r + c];
    mOut = result;
}

// The 3x3 part is inverted as its adjugate over the determinant. Elements 3, 7, 11 and 15 are not
// read but taken as 0, 0, 0, 1, so a projection matrix does not get its inverse here.
void YOLTMatrixInverseF(YOLTMATRIXf &mOut, const YOLTMATRIXf &mIn)
{
    const float *m = mIn.f;

    // Summing the determinant's terms by sign gives a scale for a relative singularity test.
    const float terms[6] = {m[0] * m[5] * m[10], m[2] * m[4] * m[9],   m[6] * m[8] * m[1],
                            -m[2] * m[5] * m[8], -m[10] * m[1] * m[4], -m[6] * m[9] * m[0]};
    float fPos = 0.0f, fNeg = 0.0f;
    for (float t : terms)
    {
        if (t >= 0.0f)
            fPos += t;
        else
            fNeg += t;
    }
    const float fDet = fPos + fNeg;
    // fPos - fNeg is the sum of the terms' magnitudes, so the ratio does not depend on scale: a
    // uniform scale of 0.001 has determinant 1e-9 but ratio 1, and is inverted. Testing for exact
    // zero first keeps a zero matrix from dividing 0 by 0.
    if (fDet == 0.0f || fabsf(fDet / (fPos - fNeg)) < 1.0e-15f)
        return;

    const float F = 1.0f / fDet;
    YOLTMATRIXf r;
    r.f[0] = (m[5] * m[10] - m[9] * m[6]) * F;
    r.f[1] = -(m[1] * m[10] - m[2] * m[9]) * F;
    r.f[2] = (m[1] * m[6] - m[2] * m[5]) * F;
    r.f[3] = 0.0f;
    r.f[4] = -(m[4] * m[10] - m[6] * m[8]) * F;
    r.f[5] = (m[0] * m[10] - m[2] * m[8]) * F;
    r.f[6] = -(m[0] * m[6] - m[2] * m[4]) * F;
    r.f[7] = 0.0f;
    r.f[8] = (m[4] * m[9] - m[5] * m[8]) * F;
    r.f[9] = -(m[0] * m[9] - m[1] * m[8]) * F;
    r.f[10] = (m[0] * m[5] - m[1] * m[4]) * F;
    r.f[11] = 0.0f;
    // The inverse translation is -t times the inverted 3x3 part, so r.f[0] to r.f[10] must be
    // final by now. A scale of 2 with an x translation of 6 gives r.f[0] = 0.5 and r.f[12] = -3.
    r.f[12] = -(m[12] * r.f[0] + m[13] * r.f[4] + m[14] * r.f[8]);
    r.f[13] = -(m[12] * r.f[1] + m[13] * r.f[5] + m[14] * r.f[9]);
    r.f[14] = -(m[12] * r.f[2] + m[13] * r.f[6] + m[14] * r.f[10]);
    r.f[15] = 1.0f;
    mOut = r;
}

// Eliminates the last variable recursively; each row is {constant, coefficient 1 .. n}.
void YOLTMatrixLinearEqSolveF(float *pRes, float **pSrc, int nCnt)
{
    if (nCnt <= 0)
        return;
    if (nCnt == 1)
    {
        pRes[0] = pSrc[0][0] / pSrc[0][1];
        return;
    }

    float *const pLast = pSrc[nCnt - 1];
    // Looks for a row that contains the last variable, starting with the last row, which needs no
    // swap.
    for (int i = nCnt - 1; i >= 0; --i)
    {
        if (pSrc[i][nCnt] != 0.0f)
        {
            if (i != nCnt - 1)
            {
                // The values are swapped, not the row pointers, so pLast stays valid and the
                // caller's pointer array keeps its order.
                for (int j = 0; j <= nCnt; ++j)
                {
                    const float f = pSrc[i][j];
                    pSrc[i][j] = pLast[j];
                    pLast[j] = f;
                }
            }
            for (int k = 0; k < nCnt - 1; ++k)
            {
                const float fFactor = pSrc[k][nCnt] / pLast[nCnt];
                // Column nCnt is not updated although it would become 0, because the smaller
                // system does not read it.
                for (int j = 0; j < nCnt; ++j)
                    pSrc[k][j] -= fFactor * pLast[j];
            }
            break;
        }
    }

    // For x + y = 5 and x - y = 1 the rows are {5, 1, 1} and {1, 1, -1}. The factor -1 turns the
    // first into 6 = 2x, so this call gives x = 3; below, (1 - 3) / -1 gives y = 2.
    YOLTMatrixLinearEqSolveF(pRes, pSrc, nCnt - 1);

    float f = pLast[0];
    for (int j = 1; j < nCnt; ++j)
        f -= pRes[j - 1] * pLast[j];
    pRes[nCnt - 1] = f / pLast[nCnt];
}

void YOLTLinearEqSolve(float *pRes, float **pSrc, int nCnt)
{
    YOLTMatrixLinearEqSolveF(pRes, pSrc, nCnt);
}

// vAt must differ from vEye and vUp must not be parallel to the view direction, or a zero vector
// is normalised.
void YOLTMatrixLookAtRHF(YOLTMATRIXf &mOut, const YOLTVECTOR3f &vEye, const YOLTVECTOR3f &vAt, const YOLTVECTOR3f &vUp)
{
    YOLTVECTOR3f f = {vAt.x - vEye.x, vAt.y - vEye.y, vAt.z - vEye.z};
    YOLTVECTOR3f u0, s, u;
    YOLTMatrixVec3NormalizeF(f, f);
    YOLTMatrixVec3NormalizeF(u0, vUp);
    YOLTMatrixVec3CrossProductF(s, f, u0);
    // An up vector not perpendicular to the view direction leaves s shorter than 1.
    YOLTMatrixVec3NormalizeF(s, s);
    // s and f are perpendicular unit vectors, so u has length 1 already.
    YOLTMatrixVec3CrossProductF(u, s, f);

    YOLTMATRIXf mView;
    memset(mView.f, 0, sizeof(mView.f));
    // The axes fill columns, so a row vector times mView yields its dot products with s, u and -f.
    // Because of the minus, points ahead get a negative z: seen from (0, 0, 5) towards the origin,
    // the origin lands at z = -5.
    mView.f[0] = s.x;
    mView.f[4] = s.y;
    mView.f[8] = s.z;
    mView.f[1] = u.x;
    mView.f[5] = u.y;
    mView.f[9] = u.z;
    mView.f[2] = -f.x;
    mView.f[6] = -f.y;
    mView.f[10] = -f.z;
    mView.f[15] = 1.0f;

    YOLTMATRIXf mTrans;
    YOLTMatrixTranslationF(mTrans, -vEye.x, -vEye.y, -vEye.z);
    // The eye must move to the origin before the axes turn, hence the translation as first factor.
    YOLTMatrixMultiplyF(mOut, mTrans, mView);
}

void YOLTMatrixRotationQuaternionF(YOLTMATRIXf &mOut, const YOLTQUATERNIONf &q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // Each term is a product of two components, so q and -q give the same matrix. For z = w =
    // 0.7071 element 1 is -1, as in YOLTMatrixRotationZF at pi/2.
    mOut.f[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    mOut.f[1] = 2.0f * x * y - 2.0f * z * w;
    mOut.f[2] = 2.0f * x * z + 2.0f * y * w;
    mOut.f[3] = 0.0f;
    mOut.f[4] = 2.0f * x * y + 2.0f * z * w;
    mOut.f[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    mOut.f[6] = 2.0f * y * z - 2.0f * x * w;
    mOut.f[7] = 0.0f;
    mOut.f[8] = 2.0f * x * z - 2.0f * y * w;
    mOut.f[9] = 2.0f * y * z + 2.0f * x * w;
    mOut.f[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    mOut.f[11] = 0.0f;
    mOut.f[12] = 0.0f;
    mOut.f[13] = 0.0f;
    mOut.f[14] = 0.0f;
    mOut.f[15] = 1.0f;
}
