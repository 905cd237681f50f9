// Single-precision vector, matrix and quaternion records and their free functions.
//
// Matrices use the row-vector convention: a point p is transformed as p' = p x M,
// element i is row i / 4, column i % 4, and the translation sits in elements 12 to 14.
// The same 16 floats are OpenGL's column-major layout. All angles are in radians.
#pragma once

struct YOLTVECTOR3f
{
    float x, y, z;
};

struct YOLTVECTOR4f
{
    float x, y, z, w;
};

// w is the scalar part; the identity is (0, 0, 0, 1).
struct YOLTQUATERNIONf
{
    float x, y, z, w;
};

struct YOLTMATRIXf
{
    float f[16];

    float &operator[](int i) { return f[i]; }
    const float &operator[](int i) const { return f[i]; }
};

// Matrices; the result is the first argument.
void YOLTMatrixIdentityF(YOLTMATRIXf &mOut);
// mOut = mA x mB: mA is applied first, then mB. mOut may be mA or mB.
void YOLTMatrixMultiplyF(YOLTMATRIXf &mOut, const YOLTMATRIXf &mA, const YOLTMATRIXf &mB);
void YOLTMatrixTranslationF(YOLTMATRIXf &mOut, float fX, float fY, float fZ);
void YOLTMatrixScalingF(YOLTMATRIXf &mOut, float fX, float fY, float fZ);
void YOLTMatrixRotationXF(YOLTMATRIXf &mOut, float fAngle);
void YOLTMatrixRotationYF(YOLTMATRIXf &mOut, float fAngle);
void YOLTMatrixRotationZF(YOLTMATRIXf &mOut, float fAngle);
// mOut may be mIn.
void YOLTMatrixTransposeF(YOLTMATRIXf &mOut, const YOLTMATRIXf &mIn);
// Inverse of an affine matrix; mOut is left unchanged when mIn is singular. mOut may be mIn.
void YOLTMatrixInverseF(YOLTMATRIXf &mOut, const YOLTMATRIXf &mIn);
// Solves nCnt equations; row k is {constant, coefficient 1 .. nCnt} with
// constant = sum of coefficient_j * variable_j. The rows are changed in place.
void YOLTMatrixLinearEqSolveF(float *pRes, float **pSrc, int nCnt);
// Right-handed view matrix looking from vEye towards vAt.
void YOLTMatrixLookAtRHF(YOLTMATRIXf &mOut, const YOLTVECTOR3f &vEye, const YOLTVECTOR3f &vAt, const YOLTVECTOR3f &vUp);
// Rotation matrix of a unit quaternion (not normalised first).
void YOLTMatrixRotationQuaternionF(YOLTMATRIXf &mOut, const YOLTQUATERNIONf &quat);

// 3-vectors; outputs may alias inputs.
void YOLTMatrixVec3CrossProductF(YOLTVECTOR3f &vOut, const YOLTVECTOR3f &v1, const YOLTVECTOR3f &v2);
float YOLTMatrixVec3DotProductF(const YOLTVECTOR3f &v1, const YOLTVECTOR3f &v2);
float YOLTMatrixVec3LengthF(const YOLTVECTOR3f &v);
// No guard for a zero-length input: the result is then non-finite.
void YOLTMatrixVec3NormalizeF(YOLTVECTOR3f &vOut, const YOLTVECTOR3f &vIn);
void YOLTMatrixVec3LerpF(YOLTVECTOR3f &vOut, const YOLTVECTOR3f &v1, const YOLTVECTOR3f &v2, float s);

// Quaternions.
void YOLTMatrixQuaternionIdentityF(YOLTQUATERNIONf &qOut);
// In place; a quaternion of length 0 is left unchanged.
void YOLTMatrixQuaternionNormalizeF(YOLTQUATERNIONf &quat);
void YOLTMatrixQuaternionRotationAxisF(YOLTQUATERNIONf &qOut, const YOLTVECTOR3f &vAxis, float fAngle);
void YOLTMatrixQuaternionToAxisAngleF(const YOLTQUATERNIONf &qIn, YOLTVECTOR3f &vAxis, float &fAngle);
// t outside [0, 1] gives the identity.
void YOLTMatrixQuaternionSlerpF(YOLTQUATERNIONf &qOut, const YOLTQUATERNIONf &qA, const YOLTQUATERNIONf &qB, float t);
// Normalised Hamilton product qA (x) qB; qOut may be qA or qB.
void YOLTMatrixQuaternionMultiplyF(YOLTQUATERNIONf &qOut, const YOLTQUATERNIONf &qA, const YOLTQUATERNIONf &qB);

// Linear system solver of the class layer; same contract as YOLTMatrixLinearEqSolveF.
void YOLTLinearEqSolve(float *pRes, float **pSrc, int nCnt);

#include "YOLTMathClasses.h"
