// Principal colour axes of the detail signal: one global axis and one per block (power iteration on the
// 4x4 covariance of R, G, B, A), oriented consistently and brought up to one axis per texel.
#include <cmath>
#include <cstring>

#include "DravelEncoder.h"

namespace
{

    // Per-channel weights (R, G, B, A) of the orientation test of block axes.
    const float PrefAxis[4] = {1.0f, 1.5f, 0.7f, 10.0f};

    // Principal axis of M scaled by the square root of its eigenvalue; false when there is none.
    bool ScaledPrincipalAxis(const float M[16], float Axis[4])
    {
        // A matrix of practically zero entries has no usable direction, so the iteration is
        // skipped.
        bool AnyLarge = false;
        for (int i = 0; i < 16; ++i)
            AnyLarge = AnyLarge || std::fabs(M[i]) > 1e-20f;
        if (!AnyLarge)
            return false;
        float v[4];
        const float Lambda = FindPrincipalEigenvect(M, v);
        // Written as a negated comparison so that NaN is rejected too.
        if (!(Lambda > 0.0f) || !std::isfinite(Lambda))
            return false;
        // The eigenvalue is a mean square along the axis, so its root is the typical signal size.
        // For diag(4, 1, 0, 0) the eigenvalue is 4 and the axis becomes (2, 0, 0, 0).
        const float s = std::sqrt(Lambda);
        for (int c = 0; c < 4; ++c)
            Axis[c] = v[c] * s;
        return true;
    }

    // A zero vector is left as it is.
    void Normalise(float v[4])
    {
        const float Len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
        if (Len > 0.0f)
            for (int c = 0; c < 4; ++c)
                v[c] /= Len;
    }

} // namespace

// Blocks are bw texels wide and 4 high. The caller's pP3 serves as a third work image and is
// overwritten; the results go to pAxis, one axis per texel, and to BlkStats, one per block.
// Returns 0, or 1 when a work image cannot be allocated, before either caller image is changed.
int GetAxisImageFromDeltaSignal(const FImage *pD, FImage *pP3, FImage *pAxis, int bw)
{
    const int W = pD->xDim, H = pD->yDim;
    FImage *P1 = NewFImage(W, H);
    FImage *P2 = NewFImage(W, H);
    if (!P1 || !P2)
    {
        FreeFImage(P1);
        FreeFImage(P2);
        return 1;
    }
    P1->xDim = P2->xDim = pP3->xDim = W;
    P1->yDim = P2->yDim = pP3->yDim = H;

    // Summed in double, since float would lose small products once the total over a large image
    // has grown.
    double Sum[10] = {0};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const float *d = FImageTexel(pD, x, y);
            const float R = d[0], G = d[1], B = d[2], A = d[3];
            // The matrix is symmetric, so ten products are enough. They are spread over three
            // four-channel images, with the spare channels set to 0. No mean is subtracted.
            const float Prod[10] = {R * R, R * G, R * B, R * A, G * G, G * B, G * A, B * B, B * A, A * A};
            float *p1 = FImageTexel(P1, x, y);
            float *p2 = FImageTexel(P2, x, y);
            float *p3 = FImageTexel(pP3, x, y);
            p1[0] = Prod[0];
            p1[1] = Prod[1];
            p1[2] = Prod[2];
            p1[3] = Prod[3];
            p2[0] = Prod[4];
            p2[1] = Prod[5];
            p2[2] = Prod[6];
            p2[3] = 0.0f;
            p3[0] = Prod[7];
            p3[1] = Prod[8];
            p3[2] = Prod[9];
            p3[3] = 0.0f;
            for (int i = 0; i < 10; ++i)
                Sum[i] += Prod[i];
        }
    const double Count = static_cast<double>(W) * H;
    float S[10];
    for (int i = 0; i < 10; ++i)
        S[i] = static_cast<float>(Sum[i] / Count);
    // Mirrors the ten means into a full matrix in R, G, B, A order.
    const float C[16] = {S[0], S[1], S[2], S[3], S[1], S[4], S[5], S[6],
                         S[2], S[5], S[7], S[8], S[3], S[6], S[8], S[9]};

    float g[4];
    if (!ScaledPrincipalAxis(C, g))
    {
        // Without a principal direction the global axis is grey with a slight alpha part.
        g[0] = g[1] = g[2] = 1.0f;
        g[3] = 0.01f;
    }
    Normalise(g);
    bool Replaced = false;
    // Keeps every component away from zero without changing its sign; signbit also tells -0 from
    // +0. The length is then restored.
    for (int c = 0; c < 4; ++c)
        if (std::fabs(g[c]) < 1e-4f)
        {
            g[c] = std::signbit(g[c]) ? -1e-4f : 1e-4f;
            Replaced = true;
        }
    if (Replaced)
        Normalise(g);
    // An axis and its negative describe the same line, so one is picked here. Alpha dominates:
    // (0.5, 0.5, 0.5, -0.5) gives 1.5 - 50 and is flipped to make alpha positive.
    if (g[0] + g[1] + g[2] + 100.0f * g[3] < 0.0f)
        for (int c = 0; c < 4; ++c)
            g[c] = -g[c];

    // Reduces the products to one smoothed value per block, in place; from here on the images are
    // indexed by block.
    BlockScaleTransform(P1, bw, DRAVEL_FILTER_SMOOTH, 1);
    BlockScaleTransform(P2, bw, DRAVEL_FILTER_SMOOTH, 1);
    BlockScaleTransform(pP3, bw, DRAVEL_FILTER_SMOOTH, 1);

    pAxis->xDim = W;
    pAxis->yDim = H;
    const int XB = W / bw, YB = H / 4;
    for (int by = 0; by < YB; ++by)
        for (int bx = 0; bx < XB; ++bx)
        {
            const float *p1 = FImageTexel(P1, bx, by);
            const float *p2 = FImageTexel(P2, bx, by);
            const float *p3 = FImageTexel(pP3, bx, by);
            // Same layout as the global matrix, with the products taken from the channels they
            // were stored in above.
            const float M[16] = {p1[0], p1[1], p1[2], p1[3], p1[1], p2[0], p2[1], p2[2],
                                 p1[2], p2[1], p3[0], p3[1], p1[3], p2[2], p3[1], p3[2]};
            float a[4];
            if (!ScaledPrincipalAxis(M, a))
            {
                a[0] = a[1] = a[2] = 1e-5f;
                a[3] = 1e-8f;
            }
            float Dot = 0.0f;
            for (int c = 0; c < 4; ++c)
                Dot += a[c] * g[c] * PrefAxis[c];
            // Turns block axes to the global axis's side. Opposed neighbours such as (1, 0, 0, 0)
            // and (-1, 0, 0, 0) would cancel out in the smoothing at the end.
            if (Dot < 0.0f)
                for (int c = 0; c < 4; ++c)
                    a[c] = -a[c];
            // Adds 1/32 of the global axis, after the flip so that it reinforces the chosen
            // orientation.
            for (int c = 0; c < 4; ++c)
                a[c] += g[c] * 0.03125f;
            // The per-block copy must be taken here, because the next transform expands pAxis to
            // texel resolution in place.
            memcpy(BlkStats[by][bx].Axis, a, sizeof(a));
            memcpy(FImageTexel(pAxis, bx, by), a, sizeof(a));
        }
    BlockScaleTransform(pAxis, bw, DRAVEL_FILTER_SMOOTH, 0);

    FreeFImage(P1);
    FreeFImage(P2);
    return 0;
}

// Power iteration on M^16 (scaled), started from its largest row; the eigenvalue is the length of M v.
float FindPrincipalEigenvect(const float M[16], float v[4])
{
    float P[16];
    memcpy(P, M, sizeof(P));
    // Four squarings give M^16, which widens the gap between eigenvalues: a ratio of 0.9 falls to
    // about 0.19.
    for (int Iter = 0; Iter < 4; ++Iter)
    {
        // Dividing by the largest entry before each squaring bounds every new entry by 4, so
        // repeated squaring cannot overflow.
        float s = 0.0f;
        for (int i = 0; i < 16; ++i)
            s = std::fmax(s, std::fabs(P[i]));
        if (s == 0.0f)
        {
            v[0] = v[1] = v[2] = v[3] = 0.0f;
            return 0.0f;
        }
        float Q[16];
        for (int i = 0; i < 16; ++i)
            Q[i] = P[i] / s;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                float Sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    Sum += Q[4 * r + k] * Q[4 * k + c];
                P[4 * r + c] = Sum;
            }
    }

    // When one eigenvalue dominates, the rows of the power are nearly multiples of its
    // eigenvector. The longest row is the start least affected by rounding.
    int BestRow = 0;
    float BestSum = -1.0f;
    for (int r = 0; r < 4; ++r)
    {
        float Sum = 0.0f;
        for (int c = 0; c < 4; ++c)
            Sum += P[4 * r + c] * P[4 * r + c];
        if (Sum > BestSum)
        {
            BestSum = Sum;
            BestRow = r;
        }
    }
    for (int c = 0; c < 4; ++c)
        v[c] = P[4 * BestRow + c];

    // Each step multiplies by M^16 and so counts for sixteen plain steps. It stops once the
    // components move by less than 0.005 in total, or after 40 steps.
    for (int Step = 0; Step < 40; ++Step)
    {
        float w[4];
        for (int r = 0; r < 4; ++r)
            w[r] = P[4 * r] * v[0] + P[4 * r + 1] * v[1] + P[4 * r + 2] * v[2] + P[4 * r + 3] * v[3];
        const float Len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2] + w[3] * w[3]);
        if (!(Len > 0.0f))
            break;
        float Change = 0.0f;
        for (int c = 0; c < 4; ++c)
        {
            const float n = w[c] / Len;
            Change += std::fabs(n - v[c]);
            v[c] = n;
        }
        if (Change < 0.005f)
            break;
    }

    float w[4];
    // Uses the original M, because the scaling above has removed the eigenvalue's size from P.
    for (int r = 0; r < 4; ++r)
        w[r] = M[4 * r] * v[0] + M[4 * r + 1] * v[1] + M[4 * r + 2] * v[2] + M[4 * r + 3] * v[3];
    const float Lambda = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2] + w[3] * w[3]);
    if (!(Lambda > 0.0f))
    {
        // No principal direction: the caller falls back to its default axis.
        v[0] = v[1] = v[2] = v[3] = 0.0f;
        return 0.0f;
    }
    for (int c = 0; c < 4; ++c)
        v[c] = w[c] / Lambda;
    return Lambda;
}
