// Small value classes over the maths records: YOLTVec3, YOLTVec4, YOLTMat3, YOLTMat4.
//
// YOLTMat4 holds the 16 floats of a YOLTMATRIXf and can be handed to the free functions
// as one. Read column after column, the same floats are a matrix acting on column
// vectors, which is how the class's products are defined: A * B applies B first, then A.
#pragma once

#include "YOLTMaths.h"

class YOLTVec4;
class YOLTMat4;

class YOLTVec3 : public YOLTVECTOR3f
{
public:
    YOLTVec3() : YOLTVECTOR3f{0.0f, 0.0f, 0.0f} {}
    YOLTVec3(float fX, float fY, float fZ) : YOLTVECTOR3f{fX, fY, fZ} {}
    YOLTVec3(const YOLTVECTOR3f &v) : YOLTVECTOR3f(v) {}
    explicit YOLTVec3(const float *pf) : YOLTVECTOR3f{pf[0], pf[1], pf[2]} {}
    // Takes x, y and z; w is dropped.
    YOLTVec3(const YOLTVec4 &v);

    float &operator[](int i) { return (&x)[i]; }
    const float &operator[](int i) const { return (&x)[i]; }
    float *ptr() { return &x; }
    const float *ptr() const { return &x; }

    YOLTVec3 operator+(const YOLTVec3 &v) const { return YOLTVec3(x + v.x, y + v.y, z + v.z); }
    YOLTVec3 operator-(const YOLTVec3 &v) const { return YOLTVec3(x - v.x, y - v.y, z - v.z); }
    YOLTVec3 operator-() const { return YOLTVec3(-x, -y, -z); }
    YOLTVec3 operator*(float s) const { return YOLTVec3(x * s, y * s, z * s); }
    YOLTVec3 operator/(float s) const { return YOLTVec3(x / s, y / s, z / s); }
    // Component by component.
    YOLTVec3 operator*(const YOLTVec3 &v) const { return YOLTVec3(x * v.x, y * v.y, z * v.z); }
    YOLTVec3 &operator+=(const YOLTVec3 &v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    YOLTVec3 &operator-=(const YOLTVec3 &v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    YOLTVec3 &operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const YOLTVec3 &v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const YOLTVec3 &v) const { return !(*this == v); }

    float dot(const YOLTVec3 &v) const { return x * v.x + y * v.y + z * v.z; }
    YOLTVec3 cross(const YOLTVec3 &v) const
    {
        return YOLTVec3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    float length() const;
    float lenSqr() const { return dot(*this); }
    // Unit vector in the same direction; a zero vector stays zero.
    YOLTVec3 normalized() const;
    YOLTVec3 &normalize() { return *this = normalized(); }
};

inline YOLTVec3 operator*(float s, const YOLTVec3 &v)
{
    return v * s;
}

class YOLTVec4 : public YOLTVECTOR4f
{
public:
    YOLTVec4() : YOLTVECTOR4f{0.0f, 0.0f, 0.0f, 0.0f} {}
    YOLTVec4(float fX, float fY, float fZ, float fW) : YOLTVECTOR4f{fX, fY, fZ, fW} {}
    YOLTVec4(const YOLTVECTOR4f &v) : YOLTVECTOR4f(v) {}
    YOLTVec4(const YOLTVECTOR3f &v, float fW) : YOLTVECTOR4f{v.x, v.y, v.z, fW} {}
    explicit YOLTVec4(const float *pf) : YOLTVECTOR4f{pf[0], pf[1], pf[2], pf[3]} {}

    float &operator[](int i) { return (&x)[i]; }
    const float &operator[](int i) const { return (&x)[i]; }
    float *ptr() { return &x; }
    const float *ptr() const { return &x; }

    YOLTVec4 operator+(const YOLTVec4 &v) const { return YOLTVec4(x + v.x, y + v.y, z + v.z, w + v.w); }
    YOLTVec4 operator-(const YOLTVec4 &v) const { return YOLTVec4(x - v.x, y - v.y, z - v.z, w - v.w); }
    YOLTVec4 operator-() const { return YOLTVec4(-x, -y, -z, -w); }
    YOLTVec4 operator*(float s) const { return YOLTVec4(x * s, y * s, z * s, w * s); }
    YOLTVec4 operator/(float s) const { return YOLTVec4(x / s, y / s, z / s, w / s); }
    YOLTVec4 operator*(const YOLTVec4 &v) const { return YOLTVec4(x * v.x, y * v.y, z * v.z, w * v.w); }
    YOLTVec4 &operator+=(const YOLTVec4 &v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    YOLTVec4 &operator-=(const YOLTVec4 &v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    YOLTVec4 &operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    bool operator==(const YOLTVec4 &v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const YOLTVec4 &v) const { return !(*this == v); }

    float dot(const YOLTVec4 &v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
};

inline YOLTVec4 operator*(float s, const YOLTVec4 &v)
{
    return v * s;
}

// 3x3 matrix, nine floats in the order of a YOLTMat4's upper-left part (elements 0-2, 4-6, 8-10).
class YOLTMat3
{
public:
    float f[9];

    // The identity.
    YOLTMat3() : f{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}
    explicit YOLTMat3(const float *pf);
    // Elements 0, 1, 2, 4, 5, 6, 8, 9, 10 in this order.
    explicit YOLTMat3(const YOLTMat4 &m);

    float &operator[](int i) { return f[i]; }
    const float &operator[](int i) const { return f[i]; }
    float *ptr() { return f; }
    const float *ptr() const { return f; }

    // A * B applies B first, then A.
    YOLTMat3 operator*(const YOLTMat3 &rhs) const;
    // Column-vector product: result[r] = sum over c of f[3c + r] * v[c].
    YOLTVec3 operator*(const YOLTVec3 &v) const;
    YOLTMat3 transpose() const;
};

class YOLTMat4 : public YOLTMATRIXf
{
public:
    // The identity.
    YOLTMat4();
    explicit YOLTMat4(const float *pf);
    YOLTMat4(const YOLTMATRIXf &m) : YOLTMATRIXf(m) {}
    // Upper-left part from the 3x3 matrix, translation 0.
    explicit YOLTMat4(const YOLTMat3 &m);

    float *ptr() { return f; }
    const float *ptr() const { return f; }

    static YOLTMat4 Identity() { return YOLTMat4(); }
    static YOLTMat4 RotationX(float fAngle);
    static YOLTMat4 RotationY(float fAngle);
    static YOLTMat4 RotationZ(float fAngle);
    static YOLTMat4 Translation(float fX, float fY, float fZ);
    static YOLTMat4 Translation(const YOLTVec3 &v) { return Translation(v.x, v.y, v.z); }
    static YOLTMat4 Scale(float fX, float fY, float fZ);
    // View matrix from eye, target and up; z points from the target to the eye when
    // bRightHanded, else from the eye to the target. Rows 0-2 of the 3x3 part are x, y, z.
    static YOLTMat4 LookAt(const YOLTVec3 &vEye, const YOLTVec3 &vTarget, const YOLTVec3 &vUp, bool bRightHanded);

    // result[4r + i] = sum over k of B[4r + k] * A[4k + i], A this matrix: B is applied first, then A.
    YOLTMat4 operator*(const YOLTMat4 &B) const;
    // Column-vector product: result[r] = sum over c of f[4c + r] * v[c] (the row vector v x M).
    YOLTVec4 operator*(const YOLTVec4 &v) const;
    bool operator==(const YOLTMat4 &m) const;
    bool operator!=(const YOLTMat4 &m) const { return !(*this == m); }

    // Affine inverse; a 3x3 part whose determinant is exactly 0 gives the identity.
    YOLTMat4 inverse() const;
    YOLTMat4 transpose() const;
};
