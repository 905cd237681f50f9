// VGU warps: projective 3x3 matrices between the unit square and a quadrilateral (Heckbert's
// square-to-quad mapping, its cofactor inverse, and their product for quad to quad).
#include "VGUDetail.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

namespace
{
    // Corner offsets px, py inside this bound make the quadrilateral a parallelogram (affine case).
    constexpr double kAffineLimit = 1e-13;

    using Matrix = std::array<VGfloat, 9>; // {sx, shy, w0, shx, sy, w1, tx, ty, w2}, column by column
    using Quad = std::array<VGfloat, 8>;   // x0, y0, x1, y1, x2, y2, x3, y3

    bool Finite(const VGfloat *p, size_t n)
    {
        return std::all_of(p, p + n, [](VGfloat f) { return std::isfinite(f); });
    }

    // A double held as a float, or false when it does not fit.
    bool ToFloat(double d, VGfloat &f)
    {
        if (!(std::fabs(d) <= FLT_MAX))
            return false;
        f = VGfloat(d);
        return true;
    }

    // Maps (0,0), (1,0), (0,1), (1,1) to the four corners; false when no such matrix exists.
    bool SquareToQuad(const Quad &q, Matrix &m)
    {
        const VGfloat sx0 = q[0], sy0 = q[1], sx1 = q[2], sy1 = q[3], sx2 = q[4], sy2 = q[5], sx3 = q[6], sy3 = q[7];
        const double det = double(sx1 - sx3) * double(sy2 - sy3) - double(sx2 - sx3) * double(sy1 - sy3);
        if (det == 0.0)
            return false;
        const VGfloat px = sx0 - sx1 + sx3 - sx2;
        const VGfloat py = sy0 - sy1 + sy3 - sy2;
        if (-kAffineLimit < px && px < kAffineLimit && -kAffineLimit < py && py < kAffineLimit)
        {
            m = {sx1 - sx0, sy1 - sy0, 0, sx3 - sx1, sy3 - sy1, 0, sx0, sy0, 1};
            return true;
        }
        VGfloat g, h;
        if (!ToFloat((double(px) * double(sy2 - sy3) - double(sx2 - sx3) * double(py)) / det, g) ||
            !ToFloat((double(sx1 - sx3) * double(py) - double(px) * double(sy1 - sy3)) / det, h))
            return false;
        m = {sx1 - sx0 + g * sx1, sy1 - sy0 + g * sy1, g, sx2 - sx0 + h * sx2, sy2 - sy0 + h * sy2, h, sx0, sy0, 1};
        return true;
    }

    // Inverse by cofactors in single precision, with no normalisation of the last element; false for a
    // determinant of 0.
    bool Invert(Matrix &m)
    {
        vguTransposeMatrix(m.data()); // row by row: a(r, c) = m[3r + c]
        const auto a = [&m](int r, int c) { return m[3 * r + c]; };
        const auto cofactor = [&a](int r, int c)
        {
            const int r0 = (r + 1) % 3, r1 = (r + 2) % 3, c0 = (c + 1) % 3, c1 = (c + 2) % 3;
            return a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
        };
        Matrix cof;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                cof[3 * r + c] = cofactor(r, c);
        const VGfloat det = a(0, 0) * cof[0] + a(0, 1) * cof[1] + a(0, 2) * cof[2];
        if (det == 0.0f)
            return false;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[3 * r + c] = cof[3 * c + r] / det;
        vguTransposeMatrix(m.data());
        return true;
    }

    bool QuadToSquare(const Quad &q, Matrix &m)
    {
        return SquareToQuad(q, m) && Invert(m);
    }

    // Argument checks every warp shares: a matrix pointer that is non-null and 4-byte aligned, finite corners.
    VGUErrorCode CheckArguments(const VGfloat *pMatrix, const VGfloat *pCorners, size_t nCorners)
    {
        if (!pMatrix || vguIsAligned(pMatrix, 4) || !Finite(pCorners, nCorners))
            return VGU_ILLEGAL_ARGUMENT_ERROR;
        return VGU_NO_ERROR;
    }

    // Writes a computed matrix; a failed computation or a non-finite entry leaves pMatrix unchanged.
    VGUErrorCode Store(bool bComputed, const Matrix &m, VGfloat *pMatrix)
    {
        if (!bComputed || !Finite(m.data(), m.size()))
            return VGU_BAD_WARP_ERROR;
        std::copy(m.begin(), m.end(), pMatrix);
        return VGU_NO_ERROR;
    }

    // One quadrilateral's warp, checked, computed and stored.
    VGUErrorCode Warp(bool (*pCompute)(const Quad &, Matrix &), const Quad &q, VGfloat *pMatrix)
    {
        if (const VGUErrorCode e = CheckArguments(pMatrix, q.data(), q.size()))
            return e;
        Matrix m;
        const bool bComputed = pCompute(q, m);
        return Store(bComputed, m, pMatrix);
    }
} // namespace

extern "C"
{
    VGUErrorCode vguComputeWarpSquareToQuad(VGfloat dx0, VGfloat dy0, VGfloat dx1, VGfloat dy1, VGfloat dx2,
                                            VGfloat dy2, VGfloat dx3, VGfloat dy3, VGfloat *matrix)
    {
        return Warp(SquareToQuad, {dx0, dy0, dx1, dy1, dx2, dy2, dx3, dy3}, matrix);
    }

    VGUErrorCode vguComputeWarpQuadToSquare(VGfloat sx0, VGfloat sy0, VGfloat sx1, VGfloat sy1, VGfloat sx2,
                                            VGfloat sy2, VGfloat sx3, VGfloat sy3, VGfloat *matrix)
    {
        return Warp(QuadToSquare, {sx0, sy0, sx1, sy1, sx2, sy2, sx3, sy3}, matrix);
    }

    VGUErrorCode vguComputeWarpQuadToQuad(VGfloat dx0, VGfloat dy0, VGfloat dx1, VGfloat dy1, VGfloat dx2, VGfloat dy2,
                                          VGfloat dx3, VGfloat dy3, VGfloat sx0, VGfloat sy0, VGfloat sx1, VGfloat sy1,
                                          VGfloat sx2, VGfloat sy2, VGfloat sx3, VGfloat sy3, VGfloat *matrix)
    {
        const Quad d = {dx0, dy0, dx1, dy1, dx2, dy2, dx3, dy3};
        const Quad s = {sx0, sy0, sx1, sy1, sx2, sy2, sx3, sy3};
        const VGfloat aAll[] = {dx0, dy0, dx1, dy1, dx2, dy2, dx3, dy3, sx0, sy0, sx1, sy1, sx2, sy2, sx3, sy3};
        if (const VGUErrorCode e = CheckArguments(matrix, aAll, 16))
            return e;
        Matrix a, b, m;
        if (!QuadToSquare(s, a) || !SquareToQuad(d, b))
            return VGU_BAD_WARP_ERROR;
        // m = b x a (a applied first), column by column: m(r, c) = sum over k of b(r, k) a(k, c).
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                m[3 * c + r] = b[r] * a[3 * c] + b[3 + r] * a[3 * c + 1] + b[6 + r] * a[3 * c + 2];
        return Store(true, m, matrix);
    }
}
