// Free functions on YOLTQUATERNIONf: normalisation, axis-angle conversion, product and slerp.
#include "YOLTMaths.h"

#include <cmath>

void YOLTMatrixQuaternionIdentityF(YOLTQUATERNIONf &qOut)
{
    qOut.x = 0.0f;
    qOut.y = 0.0f;
    qOut.z = 0.0f;
    qOut.w = 1.0f;
}

void YOLTMatrixQuaternionNormalizeF(YOLTQUATERNIONf &quat)
{
    const float fLen = sqrtf(quat.x * quat.x + quat.y * quat.y + quat.z * quat.z + quat.w * quat.w);
    // A zero quaternion has no direction and stays as it is, which avoids dividing by zero.
    if (fLen == 0.0f)
        return;
    quat.x /= fLen;
    quat.y /= fLen;
    quat.z /= fLen;
    quat.w /= fLen;
}

// The axis must have unit length. Normalising the result does not make up for a longer one but
// changes the angle: (0, 0, 2) with 90 degrees ends up as a turn of about 127.
void YOLTMatrixQuaternionRotationAxisF(YOLTQUATERNIONf &qOut, const YOLTVECTOR3f &vAxis, float fAngle)
{
    const float s = sinf(fAngle * 0.5f);
    const float c = cosf(fAngle * 0.5f);
    qOut.x = vAxis.x * s;
    qOut.y = vAxis.y * s;
    qOut.z = vAxis.z * s;
    qOut.w = c;
    YOLTMatrixQuaternionNormalizeF(qOut);
}

void YOLTMatrixQuaternionToAxisAngleF(const YOLTQUATERNIONf &qIn, YOLTVECTOR3f &vAxis, float &fAngle)
{
    // Rounding can push w of a unit quaternion just past 1, where acos and sqrt fail.
    const float w = fminf(1.0f, fmaxf(-1.0f, qIn.w));
    fAngle = 2.0f * acosf(w);
    // For a unit quaternion this is the sine of half the angle, which is also the length of (x, y,
    // z). Near zero the axis is undefined, and dividing by 1 instead returns a vector close to
    // zero, not a unit axis.
    float d = sqrtf(1.0f - w * w);
    if (fabsf(d) < 0.0005f)
        d = 1.0f;
    vAxis.x = qIn.x / d;
    vAxis.y = qIn.y / d;
    vAxis.z = qIn.z / d;
}

void YOLTMatrixQuaternionSlerpF(YOLTQUATERNIONf &qOut, const YOLTQUATERNIONf &qA, const YOLTQUATERNIONf &qB, float t)
{
    // Outside 0 to 1 the result is the identity, not the nearer end.
    if (t < 0.0f || t > 1.0f)
    {
        YOLTMatrixQuaternionIdentityF(qOut);
        return;
    }

    YOLTQUATERNIONf b = qB;
    float d = qA.x * b.x + qA.y * b.y + qA.z * b.z + qA.w * b.w;
    // q and -q are the same rotation. With d made non-negative, fTheta is at most a quarter turn,
    // so fSin vanishes only where fTheta does.
    if (d < 0.0f)
    {
        // Take the shorter arc.
        b.x = -b.x;
        b.y = -b.y;
        b.z = -b.z;
        b.w = -b.w;
        d = -d;
    }

    const float fTheta = acosf(fminf(d, 1.0f));
    if (fTheta == 0.0f)
    {
        qOut = qA;
        return;
    }

    const float fSin = sinf(fTheta);
    // The weights run from (1, 0) at t = 0 to (0, 1) at t = 1; halfway through 60 degrees both are
    // about 0.577.
    const float wa = sinf((1.0f - t) * fTheta) / fSin;
    const float wb = sinf(t * fTheta) / fSin;
    YOLTQUATERNIONf r;
    r.x = wa * qA.x + wb * b.x;
    r.y = wa * qA.y + wb * b.y;
    r.z = wa * qA.z + wb * b.z;
    r.w = wa * qA.w + wb * b.w;
    YOLTMatrixQuaternionNormalizeF(r);
    qOut = r;
}

void YOLTMatrixQuaternionMultiplyF(YOLTQUATERNIONf &qOut, const YOLTQUATERNIONf &qA, const YOLTQUATERNIONf &qB)
{
    // Built apart from qOut, which may be the same object as qA or qB.
    YOLTQUATERNIONf r;
    r.w = qA.w * qB.w - (qA.x * qB.x + qA.y * qB.y + qA.z * qB.z);
    // The cross product makes the order matter: x times y gives +z, y times x gives -z.
    r.x = qA.w * qB.x + qB.w * qA.x + (qA.y * qB.z - qA.z * qB.y);
    r.y = qA.w * qB.y + qB.w * qA.y + (qA.z * qB.x - qA.x * qB.z);
    r.z = qA.w * qB.z + qB.w * qA.z + (qA.x * qB.y - qA.y * qB.x);
    YOLTMatrixQuaternionNormalizeF(r);
    qOut = r;
}
