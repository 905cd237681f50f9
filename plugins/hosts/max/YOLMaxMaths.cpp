// The 3ds Max stand-in's maths over the tools library's matrix functions and the export back end's
// polar decomposition.
#define YOLMAX_NO_GLOBAL_NAMES
#include <cmath>

#include "YOLExportPolarDecomp.h"
#include "YOLTMaths.h"
#include "max/Matrix3.h"

namespace
{
    // The 4x4 form: the rows with the fourth column (0, 0, 0, 1).
    YOLTMATRIXf ToYOLT(const yolmax::Matrix3 &m)
    {
        YOLTMATRIXf r;
        for (int i = 0; i < 4; ++i)
        {
            const yolmax::Point3 p = m.GetRow(i);
            r.f[4 * i + 0] = p.x;
            r.f[4 * i + 1] = p.y;
            r.f[4 * i + 2] = p.z;
            r.f[4 * i + 3] = i == 3 ? 1.0f : 0.0f;
        }
        return r;
    }

    // Drops the fourth column, which is (0, 0, 0, 1) for the affine matrices handled here.
    yolmax::Matrix3 FromYOLT(const YOLTMATRIXf &r)
    {
        yolmax::Matrix3 m;
        for (int i = 0; i < 4; ++i)
            m.SetRow(i, yolmax::Point3(r.f[4 * i + 0], r.f[4 * i + 1], r.f[4 * i + 2]));
        return m;
    }

    // The back end has a Quat of its own in the global namespace; the leading :: tells the two
    // apart.
    yolmax::Quat FromBackEnd(const ::Quat &q)
    {
        return yolmax::Quat(q.x, q.y, q.z, q.w);
    }
} // namespace

namespace yolmax
{
    float Point3::Length() const
    {
        return std::sqrt(x * x + y * y + z * z);
    }

    Point3 Point3::Normalize() const
    {
        const float f = Length();
        // A zero vector comes back unchanged, which avoids a division by zero.
        return f > 0.0f ? *this * (1.0f / f) : *this;
    }

    float DotProd(const Point3 &a, const Point3 &b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }

    Point3 CrossProd(const Point3 &a, const Point3 &b)
    {
        return Point3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }

    Matrix3::Matrix3()
    {
        IdentityMatrix();
    }

    Matrix3::Matrix3(const Point3 &r0, const Point3 &r1, const Point3 &r2, const Point3 &r3) : m_aRows{r0, r1, r2, r3}
    {
    }

    void Matrix3::IdentityMatrix()
    {
        m_aRows[0] = Point3(1, 0, 0);
        m_aRows[1] = Point3(0, 1, 0);
        m_aRows[2] = Point3(0, 0, 1);
        m_aRows[3] = Point3(0, 0, 0);
    }

    void Matrix3::SetRotate(const Quat &q)
    {
        YOLTQUATERNIONf s = {q.x, q.y, q.z, q.w};
        // Works on a copy, so a quaternion that is not of unit length still gives a rotation
        // without scale and the caller's value stays as it is.
        YOLTMatrixQuaternionNormalizeF(s);
        YOLTMATRIXf r;
        YOLTMatrixRotationQuaternionF(r, s);
        *this = FromYOLT(r);
    }

    Point3 Matrix3::VectorTransform(const Point3 &v) const
    {
        // Leaves out the translation row, which suits directions; the product of a point and a
        // matrix adds it.
        return m_aRows[0] * v.x + m_aRows[1] * v.y + m_aRows[2] * v.z;
    }

    Matrix3 Matrix3::operator*(const Matrix3 &b) const
    {
        YOLTMATRIXf r;
        YOLTMatrixMultiplyF(r, ToYOLT(*this), ToYOLT(b));
        return FromYOLT(r);
    }

    bool Matrix3::operator==(const Matrix3 &b) const
    {
        for (int i = 0; i < 4; ++i)
            if (m_aRows[i] != b.m_aRows[i])
                return false;
        return true;
    }

    Point3 operator*(const Point3 &p, const Matrix3 &m)
    {
        return m.VectorTransform(p) + m.GetTrans();
    }

    Matrix3 Inverse(const Matrix3 &m)
    {
        YOLTMATRIXf r = ToYOLT(m);
        YOLTMatrixInverseF(r, r);
        return FromYOLT(r);
    }

    Matrix3 ScaleMatrix(const Point3 &s)
    {
        return Matrix3(Point3(s.x, 0, 0), Point3(0, s.y, 0), Point3(0, 0, s.z), Point3(0, 0, 0));
    }

    Matrix3 TransMatrix(const Point3 &t)
    {
        // Starts as the identity, so setting the translation row is enough.
        Matrix3 m;
        m.SetTrans(t);
        return m;
    }

    // Without the leading :: the names inside would mean this namespace's own AffineParts and
    // decomp_affine, not the back end's.
    void decomp_affine(const Matrix3 &m, AffineParts *ap)
    {
        ::AffineParts parts;
        ::decomp_affine(ToYOLT(m), &parts);
        ap->t = Point3(parts.t.x, parts.t.y, parts.t.z);
        ap->q = FromBackEnd(parts.q);
        ap->u = FromBackEnd(parts.u);
        ap->k = Point3(parts.k.x, parts.k.y, parts.k.z);
        ap->f = parts.f;
    }

    void PreRotateMatrix(Matrix3 &m, const Quat &q)
    {
        Matrix3 r;
        r.SetRotate(q);
        // The turn comes before m, so m's translation stays where it is.
        m = r * m;
    }

    void RotateMatrix(Matrix3 &m, const Quat &q)
    {
        Matrix3 r;
        r.SetRotate(q);
        // The turn comes after m and so also swings m's translation about the origin.
        m = m * r;
    }

    void AngAxisFromQ(const Quat &q, float *pAngle, Point3 &vAxis)
    {
        const YOLTQUATERNIONf s = {q.x, q.y, q.z, q.w};
        YOLTVECTOR3f v;
        float fAngle = 0.0f;
        YOLTMatrixQuaternionToAxisAngleF(s, v, fAngle);
        vAxis = Point3(v.x, v.y, v.z);
        // The angle is optional; the axis is written in either case.
        if (pAngle)
            *pAngle = fAngle;
    }

    // The axis must have unit length, since it is not normalised here. A quarter turn about z
    // gives s = 0.7071 and the quaternion (0, 0, 0.7071, 0.7071).
    Quat QFromAngAxis(float fAngle, const Point3 &vAxis)
    {
        const float s = std::sin(fAngle * 0.5f);
        return Quat(vAxis.x * s, vAxis.y * s, vAxis.z * s, std::cos(fAngle * 0.5f));
    }
} // namespace yolmax
