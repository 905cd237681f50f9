// Polar decomposition of affine matrices (Shoemake, Graphics Gems IV), in single precision.
#include "YOLExportPolarDecomp.h"

#include <cmath>

namespace
{
    // Indices into HMatrix rows and columns and into the float arrays below. X, Y and Z double as
    // loop bounds and as inputs to modulo 3 arithmetic, so their values 0 to 3 must stay.
    enum QuatPart
    {
        X,
        Y,
        Z,
        W
    };

    // Iterations of the polar decomposition; it converges in well under 20 for finite input.
    const int kMaxPolarIterations = 100;
    // Relative to the 1-norm of the current iterate, so the stopping test does not depend on the
    // scale of the matrix.
    const float kTolerance = 1.0e-6f;

    const HMatrix kIdentity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    Quat Qt_(float x, float y, float z, float w)
    {
        return Quat{x, y, z, w};
    }

    Quat Qt_Conj(Quat q)
    {
        return Quat{-q.x, -q.y, -q.z, q.w};
    }

    // Hamilton product: in terms of rotation matrices on column vectors, qR acts first and qL
    // second. The order matters wherever rotations are chained below.
    Quat Qt_Mul(Quat qL, Quat qR)
    {
        Quat qq;
        qq.w = qL.w * qR.w - qL.x * qR.x - qL.y * qR.y - qL.z * qR.z;
        qq.x = qL.w * qR.x + qL.x * qR.w + qL.y * qR.z - qL.z * qR.y;
        qq.y = qL.w * qR.y + qL.y * qR.w + qL.z * qR.x - qL.x * qR.z;
        qq.z = qL.w * qR.z + qL.z * qR.w + qL.x * qR.y - qL.y * qR.x;
        return qq;
    }

    Quat Qt_Scale(Quat q, float w)
    {
        return Quat{q.x * w, q.y * w, q.z * w, q.w * w};
    }

    void mat_copy(HMatrix C, const HMatrix A, int n)
    {
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++)
                C[i][j] = A[i][j];
    }

    // AT and A must be different arrays, because an in-place run would read entries it has already
    // overwritten.
    void mat_tpose(HMatrix AT, const HMatrix A, int n)
    {
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++)
                AT[i][j] = A[j][i];
    }

    // Sets the fourth row and column to those of the identity. The 3x3 routines leave them unset,
    // and Qt_FromMatrix reads the [W][W] entry.
    void mat_pad(HMatrix A)
    {
        A[W][X] = A[X][W] = A[W][Y] = A[Y][W] = A[W][Z] = A[Z][W] = 0;
        A[W][W] = 1;
    }

    // Upper-left 3x3 parts: AB = A B.
    void mat_mult(const HMatrix A, const HMatrix B, HMatrix AB)
    {
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                AB[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
    }

    float vdot(const float *va, const float *vb)
    {
        return va[0] * vb[0] + va[1] * vb[1] + va[2] * vb[2];
    }

    void vcross(const float *va, const float *vb, float *v)
    {
        v[0] = va[1] * vb[2] - va[2] * vb[1];
        v[1] = va[2] * vb[0] - va[0] * vb[2];
        v[2] = va[0] * vb[1] - va[1] * vb[0];
    }

    // MadjT = transpose of the inverse of M times det(M).
    void adjoint_transpose(const HMatrix M, HMatrix MadjT)
    {
        // Each row is the cross product of the other two rows of M, taken in cyclic order. Row 0
        // dotted with M[0] therefore gives det(M), which polar_decomp uses.
        vcross(M[1], M[2], MadjT[0]);
        vcross(M[2], M[0], MadjT[1]);
        vcross(M[0], M[1], MadjT[2]);
    }

    // Unit quaternion of a rotation matrix acting on column vectors.
    Quat Qt_FromMatrix(const HMatrix mat)
    {
        Quat qu = {0, 0, 0, 1};
        float s;
        const float tr = mat[X][X] + mat[Y][Y] + mat[Z][Z];
        if (tr >= 0.0f)
        {
            // With [W][W] equal to 1 this is sqrt(1 + trace), which is twice w. A quarter turn
            // about z has trace 1, so s is 1.414, w is 0.707 and z becomes (1 + 1) * 0.354 =
            // 0.707.
            s = sqrtf(tr + mat[W][W]);
            qu.w = s * 0.5f;
            s = 0.5f / s;
            qu.x = (mat[Z][Y] - mat[Y][Z]) * s;
            qu.y = (mat[X][Z] - mat[Z][X]) * s;
            qu.z = (mat[Y][X] - mat[X][Y]) * s;
        }
        else
        {
            // A negative trace means w is small, and dividing by it would lose precision. The
            // largest diagonal entry selects the largest of x, y and z to divide by instead. A
            // half turn about x, diag(1, -1, -1), gives h = X, s = 2 and x = 1.
            int h = X;
            if (mat[Y][Y] > mat[X][X])
                h = Y;
            if (mat[Z][Z] > mat[h][h])
                h = Z;
            // Indexes x, y and z as an array, which relies on Quat holding them as consecutive
            // floats in that order.
            float *pq = &qu.x;
            const int i = h, j = (h + 1) % 3, k = (h + 2) % 3;
            s = sqrtf((mat[i][i] - (mat[j][j] + mat[k][k])) + mat[W][W]);
            pq[i] = s * 0.5f;
            s = 0.5f / s;
            pq[j] = (mat[i][j] + mat[j][i]) * s;
            pq[k] = (mat[k][i] + mat[i][k]) * s;
            qu.w = (mat[k][j] - mat[j][k]) * s;
        }
        // Allows for a homogeneous scale in [W][W]. Matrices padded by mat_pad or started from
        // kIdentity hold 1 there and skip this.
        if (mat[W][W] != 1.0f)
            qu = Qt_Scale(qu, 1.0f / sqrtf(mat[W][W]));
        return qu;
    }

    // 1-norm (column sums) or infinity norm (row sums) of the 3x3 part.
    float mat_norm(const HMatrix M, bool bTranspose)
    {
        float fMax = 0.0f;
        for (int i = 0; i < 3; i++)
        {
            const float sum = bTranspose ? fabsf(M[0][i]) + fabsf(M[1][i]) + fabsf(M[2][i])
                                         : fabsf(M[i][0]) + fabsf(M[i][1]) + fabsf(M[i][2]);
            if (fMax < sum)
                fMax = sum;
        }
        return fMax;
    }

    float norm_inf(const HMatrix M)
    {
        return mat_norm(M, false);
    }
    float norm_one(const HMatrix M)
    {
        return mat_norm(M, true);
    }

    // Column of the largest absolute entry, -1 for a zero matrix.
    int find_max_col(const HMatrix M)
    {
        float fMax = 0.0f;
        int col = -1;
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
            {
                // The strict comparison keeps the first entry in row order on a tie, and leaves
                // col at -1 when no entry exceeds zero.
                const float a = fabsf(M[i][j]);
                if (a > fMax)
                {
                    fMax = a;
                    col = j;
                }
            }
        return col;
    }

    // Householder vector u that zeroes all components of v but the last.
    void make_reflector(const float *v, float *u)
    {
        // The vector is scaled to a squared length of 2, so the reflection is I - u u^T with no
        // extra factor. For v = (3, 0, 4), s is 5, u points along (3, 0, 9) and v is mapped to (0,
        // 0, -5). v must not be zero, as the scale would divide by zero. u may be the same array
        // as v.
        float s = sqrtf(vdot(v, v));
        const float v2 = v[2];
        u[0] = v[0];
        u[1] = v[1];
        // Adding the length with the sign of v2 avoids cancellation when v already lies close to
        // the z axis.
        u[2] = v2 + ((v2 < 0.0f) ? -s : s);
        s = sqrtf(2.0f / vdot(u, u));
        u[0] *= s;
        u[1] *= s;
        u[2] *= s;
    }

    // Applies the reflector to each column, that is, from the left: M = (I - u u^T) M. u must come
    // from make_reflector, since the formula relies on its squared length of 2.
    void reflect_cols(HMatrix M, const float *u)
    {
        for (int i = 0; i < 3; i++)
        {
            const float s = u[0] * M[0][i] + u[1] * M[1][i] + u[2] * M[2][i];
            for (int j = 0; j < 3; j++)
                M[j][i] -= u[j] * s;
        }
    }

    // Applies the same kind of reflector to each row, that is, from the right: M = M (I - u u^T).
    void reflect_rows(HMatrix M, const float *u)
    {
        for (int i = 0; i < 3; i++)
        {
            const float s = vdot(u, M[i]);
            for (int j = 0; j < 3; j++)
                M[i][j] -= u[j] * s;
        }
    }

    // Orthogonal factor of a matrix of rank 1 or 0.
    void do_rank1(HMatrix M, HMatrix Q)
    {
        float v1[3], v2[3];
        mat_copy(Q, kIdentity, 4);
        const int col = find_max_col(M);
        if (col < 0)
            return;
        v1[0] = M[0][col];
        v1[1] = M[1][col];
        v1[2] = M[2][col];
        make_reflector(v1, v1);
        reflect_cols(M, v1);
        v2[0] = M[2][0];
        v2[1] = M[2][1];
        v2[2] = M[2][2];
        make_reflector(v2, v2);
        reflect_rows(M, v2);
        if (M[2][2] < 0.0f)
            Q[2][2] = -1.0f;
        reflect_cols(Q, v1);
        reflect_rows(Q, v2);
    }

    // Orthogonal factor of a matrix of rank 2 or less, from its adjoint transpose.
    void do_rank2(HMatrix M, const HMatrix MadjT, HMatrix Q)
    {
        float v1[3], v2[3];
        const int col = find_max_col(MadjT);
        if (col < 0)
        {
            do_rank1(M, Q);
            return;
        }
        // For rank 2 the columns of MadjT are all perpendicular to the columns of M. Taking the
        // one with the largest entry gives the best-conditioned vector, and reflecting it onto z
        // clears the third row of M.
        v1[0] = MadjT[0][col];
        v1[1] = MadjT[1][col];
        v1[2] = MadjT[2][col];
        make_reflector(v1, v1);
        reflect_cols(M, v1);
        // The cross product of the two remaining rows is perpendicular to both, so reflecting it
        // onto z clears the third column and leaves a 2x2 problem.
        vcross(M[0], M[1], v2);
        make_reflector(v2, v2);
        reflect_rows(M, v2);
        // Copied out before Q is written, because polar_decomp passes the same array as M and Q.
        const float w = M[0][0], x = M[0][1], y = M[1][0], z = M[1][1];
        float c, s, d;
        // The sign of the 2x2 determinant decides between a rotation and a reflection. For rows
        // (0, -2) and (3, 0), the test 0 > -6 holds, so c = 0 and s = 5 / 5 = 1: a quarter turn
        // that leaves the stretch diag(3, 2).
        if (w * z > x * y)
        {
            c = z + w;
            s = y - x;
            d = sqrtf(c * c + s * s);
            c /= d;
            s /= d;
            Q[0][0] = Q[1][1] = c;
            Q[1][0] = s;
            Q[0][1] = -s;
        }
        else
        {
            // Nearest reflection. For diag(2, -3), c = -5 / 5 = -1 and s = 0, so Q starts as
            // diag(1, -1) and the stretch is diag(2, 3).
            c = z - w;
            s = y + x;
            d = sqrtf(c * c + s * s);
            c /= d;
            s /= d;
            Q[1][1] = c;
            Q[0][0] = -c;
            Q[0][1] = Q[1][0] = s;
        }
        Q[0][2] = Q[2][0] = Q[1][2] = Q[2][1] = 0.0f;
        Q[2][2] = 1.0f;
        // A Householder reflection is its own inverse, so applying both again carries the 2x2
        // answer back to the original axes.
        reflect_cols(Q, v1);
        reflect_rows(Q, v2);
    }

    bool AllFinite(const YOLTMATRIXf &m)
    {
        for (float f : m.f)
            if (!std::isfinite(f))
                return false;
        return true;
    }

    void IdentityParts(AffineParts &s)
    {
        s.t = Quat{0, 0, 0, 0};
        s.q = Quat{0, 0, 0, 1};
        s.u = Quat{0, 0, 0, 1};
        s.k = Quat{1, 1, 1, 1};
        s.f = 1.0f;
    }

} // namespace

float polar_decomp(HMatrix M, HMatrix Q, HMatrix S)
{
    HMatrix Mk, MadjTk, Ek;
    float det = 0.0f;
    // The iteration runs on the transpose, so its limit is the transpose of Q. That is the factor
    // needed on the left to get S = Q^T M later.
    mat_tpose(Mk, M, 3);
    float M_one = norm_one(Mk), M_inf = norm_inf(Mk);
    for (int nIteration = 0; nIteration < kMaxPolarIterations; ++nIteration)
    {
        adjoint_transpose(Mk, MadjTk);
        det = vdot(Mk[0], MadjTk[0]);
        if (det == 0.0f)
        {
            do_rank2(Mk, MadjTk, Mk);
            break;
        }
        const float MadjT_one = norm_one(MadjTk), MadjT_inf = norm_inf(MadjTk);
        // Balances the norms of the iterate and of its inverse, which speeds up convergence for
        // matrices far from orthogonal. For 2 I, det is 8 and the adjoint is 4 I, so gamma is 0.5,
        // g1 is 0.25, g2 is 0.125 and the new iterate is 0.25 * 2 + 0.125 * 4 = 1, already
        // orthogonal.
        const float gamma = sqrtf(sqrtf((MadjT_one * MadjT_inf) / (M_one * M_inf)) / fabsf(det));
        const float g1 = gamma * 0.5f;
        const float g2 = 0.5f / (gamma * det);
        mat_copy(Ek, Mk, 3);
        // MadjTk / det is the inverse transpose, so this is a weighted average of the iterate and
        // its inverse transpose. An orthogonal matrix equals its own inverse transpose and is the
        // fixed point.
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                Mk[i][j] = g1 * Mk[i][j] + g2 * MadjTk[i][j];
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                Ek[i][j] -= Mk[i][j];
        const float E_one = norm_one(Ek);
        M_one = norm_one(Mk);
        M_inf = norm_inf(Mk);
        // Written as a negated comparison so that a NaN also ends the loop.
        if (!(E_one > M_one * kTolerance))
            break;
    }
    mat_tpose(Q, Mk, 3);
    mat_pad(Q);
    mat_mult(Mk, M, S);
    mat_pad(S);
    // Rounding leaves S slightly asymmetric. Averaging the mirrored entries restores the symmetry
    // that spect_decomp assumes when it reads one entry of each pair.
    for (int i = 0; i < 3; i++)
        for (int j = i; j < 3; j++)
            S[i][j] = S[j][i] = 0.5f * (S[i][j] + S[j][i]);
    return det;
}

// Jacobi eigenvalue iteration for a symmetric S: S = U K U^T, with the diagonal of K returned and
// the eigenvectors in the columns of U. U starts as the identity and is only ever rotated, so it
// stays a proper rotation that Qt_FromMatrix can convert. S is not changed.
Quat spect_decomp(HMatrix S, HMatrix U)
{
    float Diag[3], OffD[3]; // OffD is off-diagonal, by the omitted index
    static const int nxt[] = {Y, Z, X};
    mat_copy(U, kIdentity, 4);
    Diag[X] = S[X][X];
    Diag[Y] = S[Y][Y];
    Diag[Z] = S[Z][Z];
    OffD[X] = S[Y][Z];
    OffD[Y] = S[Z][X];
    OffD[Z] = S[X][Y];
    for (int sweep = 20; sweep > 0; sweep--)
    {
        const float sm = fabsf(OffD[X]) + fabsf(OffD[Y]) + fabsf(OffD[Z]);
        if (sm == 0.0f)
            break;
        for (int i = Z; i >= X; i--)
        {
            // i is the omitted axis, so p and q span the plane to rotate and OffD[i] is the entry
            // S[p][q] that this step zeroes.
            const int p = nxt[i];
            const int q = nxt[p];
            const float fabsOffDi = fabsf(OffD[i]);
            const float g = 100.0f * fabsOffDi;
            if (fabsOffDi > 0.0f)
            {
                float t;
                const float h = Diag[q] - Diag[p];
                const float fabsh = fabsf(h);
                // When the off-diagonal term vanishes in rounding beside h, the small-angle value
                // is exact enough and theta * theta cannot overflow. h is non-zero here, because g
                // is positive.
                if (fabsh + g == fabsh)
                {
                    t = OffD[i] / h;
                }
                else
                {
                    // Picks the smaller of the two rotation angles that zero the entry. With both
                    // diagonals 2 and OffD 1, theta is 0 and t is 1, so the diagonals become 1 and
                    // 3.
                    const float theta = 0.5f * h / OffD[i];
                    t = 1.0f / (fabsf(theta) + sqrtf(theta * theta + 1.0f));
                    if (theta < 0.0f)
                        t = -t;
                }
                const float c = 1.0f / sqrtf(t * t + 1.0f);
                const float s = t * c;
                const float tau = s / (c + 1.0f);
                const float ta = t * OffD[i];
                OffD[i] = 0.0f;
                Diag[p] -= ta;
                Diag[q] += ta;
                // Both updates need the values from before the rotation, so the first one to be
                // overwritten is saved. The a and b copies below do the same for U.
                const float OffDq = OffD[q];
                OffD[q] -= s * (OffD[p] + tau * OffD[q]);
                OffD[p] += s * (OffDq - tau * OffD[p]);
                for (int j = Z; j >= X; j--)
                {
                    const float a = U[j][p];
                    const float b = U[j][q];
                    U[j][p] -= s * (b + tau * a);
                    U[j][q] += s * (a - tau * b);
                }
            }
        }
    }
    return Quat{Diag[X], Diag[Y], Diag[Z], 1.0f};
}

// The stretch axes can be relabelled, and turned freely in a plane of equal factors, without
// changing the stretch. This returns the p for which q * p has the smallest rotation angle found
// among those choices, and reorders k to match. q must be a unit quaternion.
Quat snuggle(Quat q, Quat *k)
{
    const float SQRTHALF = 0.7071067811865475244f;
    auto sgn = [](bool n, float v) { return n ? -v : v; };
    // The fourth element is scratch space for swap and cycle, which is why ka has four entries for
    // three factors.
    auto swap = [](float *a, int i, int j)
    {
        a[3] = a[i];
        a[i] = a[j];
        a[j] = a[3];
    };
    // With p true, (1, 2, 3) becomes (2, 3, 1); with p false it becomes (3, 1, 2).
    auto cycle = [](float *a, bool p)
    {
        if (p)
        {
            a[3] = a[0];
            a[0] = a[1];
            a[1] = a[2];
            a[2] = a[3];
        }
        else
        {
            a[3] = a[2];
            a[2] = a[1];
            a[1] = a[0];
            a[0] = a[3];
        }
    };
    Quat p = {0, 0, 0, 1};
    float ka[4];
    int turn = -1;
    ka[X] = k->x;
    ka[Y] = k->y;
    ka[Z] = k->z;
    // turn names the axis whose factor differs from the two equal ones, W means all three are
    // equal, and -1 means all differ. The comparison is exact, so nearly equal factors count as
    // different.
    if (ka[X] == ka[Y])
        turn = ka[X] == ka[Z] ? W : Z;
    else if (ka[X] == ka[Z])
        turn = Y;
    else if (ka[Y] == ka[Z])
        turn = X;
    if (turn >= 0)
    {
        Quat qtoz, qp;
        bool neg[3];
        float mag[3];
        int win;
        static const Quat qxtoz = {0, SQRTHALF, 0, SQRTHALF};
        static const Quat qytoz = {SQRTHALF, 0, 0, SQRTHALF};
        static const Quat qppmm = {0.5, 0.5, -0.5, -0.5};
        static const Quat qpppp = {0.5, 0.5, 0.5, 0.5};
        static const Quat qmpmm = {-0.5, 0.5, -0.5, -0.5};
        static const Quat qpppm = {0.5, 0.5, 0.5, -0.5};
        static const Quat q0001 = {0.0, 0.0, 0.0, 1.0};
        static const Quat q1000 = {1.0, 0.0, 0.0, 0.0};
        switch (turn)
        {
            // With a uniform stretch any orientation will do, so the conjugate cancels q
            // completely.
            default: return Qt_Conj(q);
            case X:
                // Moves the odd axis onto z, so the code below handles only a free turn about z.
                // qtoz is kept to be combined into the result at the end.
                q = Qt_Mul(q, qtoz = qxtoz);
                swap(ka, X, Z);
                break;
            case Y:
                q = Qt_Mul(q, qtoz = qytoz);
                swap(ka, Y, Z);
                break;
            case Z: qtoz = q0001; break;
        }
        q = Qt_Conj(q);
        // Each value plus 0.5 is the squared w reachable by one choice of axis for z, followed by
        // the best turn about it. A negative value means the opposite direction of that axis does
        // better.
        mag[0] = q.z * q.z + q.w * q.w - 0.5f;
        mag[1] = q.x * q.z - q.y * q.w;
        mag[2] = q.y * q.z + q.x * q.w;
        for (int i = 0; i < 3; i++)
        {
            neg[i] = mag[i] < 0.0f;
            if (neg[i])
                mag[i] = -mag[i];
        }
        if (mag[0] > mag[1])
            win = mag[0] > mag[2] ? 0 : 2;
        else
            win = mag[1] > mag[2] ? 1 : 2;
        switch (win)
        {
            case 0: p = neg[0] ? q1000 : q0001; break;
            case 1:
                p = neg[1] ? qppmm : qpppp;
                cycle(ka, false);
                break;
            default:
                p = neg[2] ? qmpmm : qpppm;
                cycle(ka, true);
                break;
        }
        qp = Qt_Mul(q, p);
        // The absolute value was taken above, so the root is at least sqrt(0.5) and the divisions
        // by t are well defined. The next product is the turn about z that cancels the z component
        // of qp.
        const float t = sqrtf(mag[win] + 0.5f);
        p = Qt_Mul(p, Qt_(0.0f, 0.0f, -qp.z / t, qp.w / t));
        p = Qt_Mul(qtoz, Qt_Conj(p));
    }
    else
    {
        float qa[4], pa[4];
        bool neg[4];
        bool par = false;
        int lo, hi;
        qa[0] = q.x;
        qa[1] = q.y;
        qa[2] = q.z;
        qa[3] = q.w;
        for (int i = 0; i < 4; i++)
        {
            pa[i] = 0.0f;
            neg[i] = qa[i] < 0.0f;
            if (neg[i])
                qa[i] = -qa[i];
            // The parity of the negative components decides which way the axes cycle if the
            // third-turn candidate wins.
            par ^= neg[i];
        }
        // The two largest components, indices in hi and lo.
        lo = qa[0] > qa[1] ? 0 : 1;
        hi = qa[2] > qa[3] ? 2 : 3;
        if (qa[lo] > qa[hi])
        {
            if (qa[lo ^ 1] > qa[hi])
            {
                hi = lo;
                lo ^= 1;
            }
            else
            {
                const int t = hi;
                hi = lo;
                lo = t;
            }
        }
        else if (qa[hi ^ 1] > qa[lo])
        {
            lo = hi ^ 1;
        }
        // The w that q * p would get from three kinds of relabelling: a third turn about a
        // diagonal, a turn that swaps two axes, or a half turn or none. The largest wins. For q =
        // (0, 0, 0.6, 0.8) they are 0.7, 0.99 and 0.8, so two axes swap and a turn of about 74
        // degrees shrinks to about 16.
        const float all = (qa[0] + qa[1] + qa[2] + qa[3]) * 0.5f;
        const float two = (qa[hi] + qa[lo]) * SQRTHALF;
        const float big = qa[hi];
        if (all > two)
        {
            if (all > big)
            {
                for (int i = 0; i < 4; i++)
                    pa[i] = sgn(neg[i], 0.5f);
                cycle(ka, par);
            }
            else
            {
                pa[hi] = sgn(neg[hi], 1.0f);
            }
        }
        else
        {
            if (two > big)
            {
                pa[hi] = sgn(neg[hi], SQRTHALF);
                pa[lo] = sgn(neg[lo], SQRTHALF);
                // Sorting the indices puts W, if present, in hi, so one test below finds it.
                if (lo > hi)
                {
                    const int t = hi;
                    hi = lo;
                    lo = t;
                }
                // A quarter turn about axis lo swaps the other two axes. In the example above lo
                // is 2, so hi becomes 0 and lo becomes 1: x and y trade factors. Without W, the
                // turn swaps axes hi and lo themselves.
                if (hi == W)
                {
                    static const int next[] = {1, 2, 0};
                    hi = next[lo];
                    lo = 3 - hi - lo;
                }
                swap(ka, hi, lo);
            }
            else
            {
                pa[hi] = sgn(neg[hi], 1.0f);
            }
        }
        // The conjugate is stored because the w of q * p is then the dot product of q and pa, the
        // quantity compared above.
        p.x = -pa[0];
        p.y = -pa[1];
        p.z = -pa[2];
        p.w = pa[3];
    }
    k->x = ka[X];
    k->y = ka[Y];
    k->z = ka[Z];
    return p;
}

// For an invertible A, the 3x3 part equals f * R(q) * R(u) * diag(k) * R(u)^T, and t is the last
// column. The bottom row of A is not read.
void decomp_affine(HMatrix A, AffineParts *parts)
{
    HMatrix Q, S, U;
    parts->t = Qt_(A[X][W], A[Y][W], A[Z][W], 0);
    float det = polar_decomp(A, Q, S);
    // A singular matrix has det 0 while its orthogonal factor may still be a reflection.
    if (det == 0.0f)
        det = Q[0][0] * (Q[1][1] * Q[2][2] - Q[1][2] * Q[2][1]) - Q[0][1] * (Q[1][0] * Q[2][2] - Q[1][2] * Q[2][0]) +
              Q[0][2] * (Q[1][0] * Q[2][1] - Q[1][1] * Q[2][0]);
    // Negating a 3x3 matrix flips the sign of its determinant, so -Q is a proper rotation, which
    // Qt_FromMatrix requires. The sign moves to f, and S stays as it is.
    if (det < 0.0f)
    {
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                Q[i][j] = -Q[i][j];
        parts->f = -1;
    }
    else
    {
        parts->f = 1;
    }
    parts->q = Qt_FromMatrix(Q);
    parts->k = spect_decomp(S, U);
    parts->u = Qt_FromMatrix(U);
    // snuggle reorders k in place, so its result must be multiplied into u as well, or the factors
    // would belong to the wrong axes.
    const Quat p = snuggle(parts->u, &parts->k);
    parts->u = Qt_Mul(parts->u, p);
}

// Returns false with identity parts if any element is infinite or NaN, since such values would
// spread through every part.
bool decomp_affine(const YOLTMATRIXf &mMatrix, AffineParts *pParts)
{
    if (!AllFinite(mMatrix))
    {
        IdentityParts(*pParts);
        return false;
    }
    // Stored row-vector matrices are the transposes of the column-vector ones, so the
    // column-vector form scales first and rotates after, as the node rebuild does.
    HMatrix A;
    // The translation, elements 12 to 14 of the stored matrix, lands in column W, where the
    // HMatrix overload reads it.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            A[i][j] = mMatrix.f[4 * j + i];
    decomp_affine(A, pParts);
    // Column-vector rotations, transposed back to the stored convention.
    pParts->q = Qt_Conj(pParts->q);
    pParts->u = Qt_Conj(pParts->u);
    return true;
}

// On failure sTM is reset to a default SNodeTM and the given matrix is not stored.
bool YOLExportNodeTMFromMatrix(SNodeTM &sTM, const YOLTMATRIXf &mMatrix)
{
    AffineParts parts;
    if (!decomp_affine(mMatrix, &parts))
    {
        sTM = SNodeTM();
        return false;
    }
    sTM.vPos = YOLTVECTOR3f{parts.t.x, parts.t.y, parts.t.z};
    sTM.qRot = YOLTQUATERNIONf{parts.q.x, parts.q.y, parts.q.z, parts.q.w};
    // Removes the rounding error gathered in the single-precision conversion.
    YOLTMatrixQuaternionNormalizeF(sTM.qRot);
    // The node has no separate sign, so a mirrored matrix is expressed by negating all three scale
    // factors.
    sTM.sScale.vScale = YOLTVECTOR3f{parts.f * parts.k.x, parts.f * parts.k.y, parts.f * parts.k.z};
    const YOLTQUATERNIONf qStretch = {parts.u.x, parts.u.y, parts.u.z, parts.u.w};
    YOLTMatrixQuaternionToAxisAngleF(qStretch, sTM.sScale.vStretchAxis, sTM.sScale.fStretchAngle);
    sTM.mMatrix = mMatrix;
    return true;
}
