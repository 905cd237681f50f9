// Stand-in of the 3ds Max SDK's maths: Point3, Quat, Matrix3, the affine decomposition and the
// axis-angle conversions.
//
// Conventions:
// - Points are row vectors: p' = p * M. A Matrix3 is four rows of three: rows 0 to 2 the linear part,
//   row 3 the translation (the fourth column is (0, 0, 0, 1) and not stored). A * B applies A first,
//   then B. This is the layout of the tools library's YOLTMATRIXf with its fourth column dropped.
// - A Quat is (x, y, z, w) with w the scalar part; the identity is (0, 0, 0, 1). Its rotation is the
//   one of the tools library's YOLTMatrixRotationQuaternionF. QFromAngAxis(a, axis) is
//   (axis * sin(a / 2), cos(a / 2)); it turns points about the axis by a, clockwise as seen from the
//   axis's tip looking towards the origin (for a = 90 degrees about z, (1, 0, 0) goes to (0, -1, 0)).
//   AngAxisFromQ gives the angle 2 acos(w) and the axis (x, y, z) / sin(angle / 2), taking the sine
//   as 1 when it is below 0.0005 (the identity gives the angle 0 and the zero axis).
// - decomp_affine splits M into translation t, rotation q, stretch rotation u, stretch factors k and
//   the determinant's sign f (1 or -1), with M = scale(f k) * rotation(q) * translation(t) whenever
//   the stretch needs no rotation of its own (u the identity). It is the export back end's polar
//   decomposition; a matrix with a non-finite element gives the identity parts.
#pragma once

#include "max/MaxTypes.h"

namespace yolmax
{
    class Point3
    {
    public:
        float x = 0.0f, y = 0.0f, z = 0.0f;

        Point3() = default;
        Point3(float fX, float fY, float fZ) : x(fX), y(fY), z(fZ) {}

        float &operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
        float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
        Point3 operator+(const Point3 &p) const { return Point3(x + p.x, y + p.y, z + p.z); }
        Point3 operator-(const Point3 &p) const { return Point3(x - p.x, y - p.y, z - p.z); }
        Point3 operator-() const { return Point3(-x, -y, -z); }
        Point3 operator*(float f) const { return Point3(x * f, y * f, z * f); }
        bool operator==(const Point3 &p) const { return x == p.x && y == p.y && z == p.z; }
        bool operator!=(const Point3 &p) const { return !(*this == p); }
        float Length() const;
        // The unit vector; the zero vector stays zero.
        Point3 Normalize() const;
    };

    float DotProd(const Point3 &a, const Point3 &b);
    Point3 CrossProd(const Point3 &a, const Point3 &b);

    class Quat
    {
    public:
        float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

        Quat() = default;
        Quat(float fX, float fY, float fZ, float fW) : x(fX), y(fY), z(fZ), w(fW) {}
        // The inverse rotation of a unit quaternion: (-x, -y, -z, w).
        Quat Conjugate() const { return Quat(-x, -y, -z, w); }
        bool operator==(const Quat &q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    };

    class Matrix3
    {
    public:
        // The identity.
        Matrix3();
        Matrix3(const Point3 &r0, const Point3 &r1, const Point3 &r2, const Point3 &r3);

        Point3 GetRow(int i) const { return m_aRows[i & 3]; }
        void SetRow(int i, const Point3 &p) { m_aRows[i & 3] = p; }
        Point3 GetTrans() const { return m_aRows[3]; }
        void SetTrans(const Point3 &p) { m_aRows[3] = p; }
        void IdentityMatrix();
        // The rotation of q (normalised first) with no translation.
        void SetRotate(const Quat &q);
        // A vector transformed without the translation.
        Point3 VectorTransform(const Point3 &v) const;
        // This matrix applied first, then b.
        Matrix3 operator*(const Matrix3 &b) const;
        bool operator==(const Matrix3 &b) const;

    private:
        Point3 m_aRows[4];
    };

    Point3 operator*(const Point3 &p, const Matrix3 &m);

    // The inverse of an affine matrix; a singular matrix gives itself unchanged.
    Matrix3 Inverse(const Matrix3 &m);
    // Scaling, rotation and translation matrices.
    Matrix3 ScaleMatrix(const Point3 &s);
    Matrix3 TransMatrix(const Point3 &t);

    struct AffineParts
    {
        Point3 t; // translation
        Quat q;   // essential rotation
        Quat u;   // stretch rotation
        Point3 k; // stretch factors
        float f;  // sign of the determinant
    };

    void decomp_affine(const Matrix3 &m, AffineParts *ap);
    // m rotated by q: PreRotateMatrix applies the rotation before m, RotateMatrix after it.
    void PreRotateMatrix(Matrix3 &m, const Quat &q);
    void RotateMatrix(Matrix3 &m, const Quat &q);
    void AngAxisFromQ(const Quat &q, float *pAngle, Point3 &vAxis);
    Quat QFromAngAxis(float fAngle, const Point3 &vAxis);
} // namespace yolmax
