// Endpoint colour quantisation: alpha first (it decides opaque or translucent encodings), then per channel the
// floor/ceiling pair with the least squared error that keeps the order of A and B and does not narrow their span.
#include "DravelColourQuant.h"

#include <cassert>
#include <climits>
#include <cmath>

namespace
{

    // Bits per stored colour field, row 2 x IsTrans + IsColourA, columns R, G, B.
    const unsigned char ColourAccuracyTable[4][3] = {{5, 5, 5}, {5, 5, 4}, {4, 4, 4}, {4, 4, 3}};

    // Rounds half up by truncating x + 0.5, which is right only for non-negative x; the callers
    // below pass channel values within 0..255 or the same values scaled down.
    int Nearest(float x)
    {
        return static_cast<int>(x + 0.5f);
    }

    // Repeats the top three bits in the freed low bits, so both ends of the range stay exact: 0
    // gives 0, 31 gives 248 | 7 = 255, and 12 gives 96 | 3 = 99.
    int Expand5To8(int v)
    {
        return (v << 3) | (v >> 2);
    }

    // Widens a stored code to 5 bits by the same bit replication, so the highest code reaches 31
    // at either width: 4-bit 8 becomes 17, 3-bit 4 becomes 18. A 5-bit code passes through
    // unchanged.
    int CLowTo5(int Code, int Bits)
    {
        if (Bits == 4)
            return (Code << 1) | (Code >> 3);
        if (Bits == 3)
            return (Code << 2) | (Code >> 1);
        return Code;
    }

    // Midpoints between neighbouring expanded 4-bit and 3-bit codes, built once (thread-safe).
    struct ChangeOvers
    {
        // Entry i separates code i from code i + 1, so 16 codes need 15 entries and 8 codes need
        // 7. The first 4-bit entry is (0 + 16) / 2 = 8, the first 3-bit entry (0 + 33) / 2 = 16.
        int Of4bit[15];
        int Of3bit[7];
        ChangeOvers()
        {
            for (int i = 0; i < 15; ++i)
                Of4bit[i] = (Expand5To8(CLowTo5(i, 4)) + Expand5To8(CLowTo5(i + 1, 4))) / 2;
            for (int i = 0; i < 7; ++i)
                Of3bit[i] = (Expand5To8(CLowTo5(i, 3)) + Expand5To8(CLowTo5(i + 1, 3))) / 2;
        }
    };

    const ChangeOvers &DefinedChangeOvers()
    {
        static const ChangeOvers Tables;
        return Tables;
    }

    int C8ToLowVia5(int c, int Bits)
    {
        // The factor is 1/255, so this rounds c * 31 / 255; c = 100 gives 12.16 and therefore code
        // 12.
        if (Bits == 5)
            return Nearest(static_cast<float>(c) * 0.003921569f * 31.0f);
        const int *Table = (Bits == 4) ? DefinedChangeOvers().Of4bit : DefinedChangeOvers().Of3bit;
        const int Count = (Bits == 4) ? 15 : 7;
        int Code = 0;
        // The comparison is strict, so a value lying on a midpoint keeps the lower code: at 4 bits
        // c = 8 stays at code 0 and c = 9 moves to code 1.
        while (Code < Count && Table[Code] < c)
            ++Code;
        return Code;
    }

    DravelQuantCandidate RGBCandidate(int Code, int Bits)
    {
        const int w = CLowTo5(Code, Bits);
        return {static_cast<float>(Expand5To8(w)), static_cast<unsigned char>(Code), static_cast<unsigned char>(w)};
    }

    // Takes an even 4-bit level h from 0 to 14. The stored code drops the zero low bit, so h = 6
    // gives value 102, code 3 and widened 6; the largest value is 238, which leaves 255 to the
    // opaque candidate.
    DravelQuantCandidate AlphaCandidate(int h)
    {
        return {static_cast<float>((h << 4) | h), static_cast<unsigned char>(h / 2), static_cast<unsigned char>(h)};
    }

    const DravelQuantCandidate OpaqueCandidate = {255.0f, DRAVEL_ALPHA_OPAQUE, 15};

    // Picks one channel's pair among (Af,Bf), (Af,Bc), (Ac,Bf), (Ac,Bc): order kept, span not narrowed beyond the
    // tolerance, least squared error, the earlier pair on ties.
    void ChoosePair(float a, float b, const DravelQuantCandidate CandA[2], const DravelQuantCandidate CandB[2],
                    DravelQuantCandidate *pOutA, DravelQuantCandidate *pOutB)
    {
        const float Delta = b - a;
        const float Span = std::fabs(Delta);
        // The two rules meet at a span of 32, where both give 4, so the permitted narrowing grows
        // without a jump.
        const float Tolerance = (Span <= 32.0f) ? 4.0f : Span * 0.125f;
        int BestA = INT_MIN;
        int BestB = 0;
        float BestCost = 0.0f;
        for (int ia = 0; ia < 2; ++ia)
            for (int ib = 0; ib < 2; ++ib)
            {
                const float qa = CandA[ia].Value;
                const float qb = CandB[ib].Value;
                // Only a reversed pair is dropped. Equal quantised values pass this test, and when
                // a equals b there is no order to keep.
                if ((qb - qa < 0 && Delta > 0) || (qb - qa > 0 && Delta < 0))
                    continue;
                float lo, hi, qlo, qhi;
                if (b >= a)
                {
                    lo = a;
                    hi = b;
                    qlo = qa;
                    qhi = qb;
                }
                else
                {
                    lo = b;
                    hi = a;
                    qlo = qb;
                    qhi = qa;
                }
                // Limits inward movement of either end; moving outward is limited by cost alone.
                // With 5-bit channels a = 100, b = 120 has candidates 99/107 and 115/123 and a
                // tolerance of 4: 115 falls 5 short and 107 is 7 too high, so (99, 123) wins at
                // cost 10.
                if (qlo - lo > Tolerance || hi - qhi > Tolerance)
                    continue;
                const float Cost = (b - qb) * (b - qb) + (a - qa) * (a - qa);
                if (BestA == INT_MIN || Cost < BestCost)
                {
                    BestA = ia;
                    BestB = ib;
                    BestCost = Cost;
                }
            }
        // The floor of the lower end with the ceiling of the upper end passes both tests, as
        // rounding moves an end inward by half a unit at most, so some pair is always found.
        assert(BestA != (-2147483647 - 1));
        *pOutA = CandA[BestA];
        *pOutB = CandB[BestB];
    }

    void Store(const DravelQuantCandidate &c, int k, float *Values, unsigned char *Codes, unsigned char *Widened)
    {
        Values[k] = c.Value;
        Codes[k] = c.Code;
        Widened[k] = c.Widened;
    }

} // namespace

// Finds the translucent levels, 34 apart, on either side of the rounded alpha. For 200, g is 12
// and l is 204, so the ceiling is 204 and the floor 170. For 250, h is 14 and the next step up is
// the opaque candidate.
void QuantiseAlphaFloorCeiling(float TransValue, DravelQuantCandidate *pFloor, DravelQuantCandidate *pCeiling)
{
    assert(TransValue >= 0.0f && TransValue <= 255.0f);
    const int c = Nearest(TransValue);
    if (c == 255)
    {
        *pFloor = *pCeiling = OpaqueCandidate;
        return;
    }
    const int g = Nearest(static_cast<float>(c) * 0.003921569f * 15.0f);
    // Clearing the low bit leaves only levels that the 3-bit code can hold. If l ends up above c,
    // h is at least 2, so h - 2 below cannot go negative.
    const int h = g & ~1;
    const int l = (h << 4) | h;
    if (l == c)
    {
        *pFloor = *pCeiling = AlphaCandidate(h);
    }
    else if (l < c)
    {
        *pFloor = AlphaCandidate(h);
        *pCeiling = (h + 2 <= 14) ? AlphaCandidate(h + 2) : OpaqueCandidate;
    }
    else
    {
        *pCeiling = AlphaCandidate(h);
        *pFloor = AlphaCandidate(h - 2);
    }
}

void QuantiseRGBFloorCeiling(const float RGB[3], int IsTrans, int IsColourA, DravelQuantCandidate Floor[3],
                             DravelQuantCandidate Ceiling[3])
{
    assert(IsTrans == 0 || IsTrans == 1);
    assert(IsColourA == 0 || IsColourA == 1);
    for (int Chan = 0; Chan < 3; ++Chan)
    {
        assert(RGB[Chan] >= 0.0f && RGB[Chan] <= 255.0f);
        const int c = Nearest(RGB[Chan]);
        // Colour A has one bit less than B in blue, and a translucent colour has one bit less per
        // channel than an opaque one.
        const int Bits = ColourAccuracyTable[2 * IsTrans + IsColourA][Chan];
        assert(Bits >= 3 && Bits <= 5);
        const int Code = C8ToLowVia5(c, Bits);
        const DravelQuantCandidate Here = RGBCandidate(Code, Bits);
        const int e = static_cast<int>(Here.Value);
        // The neighbouring code exists in both branches: the top code expands to 255, so it cannot
        // lie below c, and code 0 expands to 0, so it cannot lie above c.
        if (e == c)
        {
            Floor[Chan] = Ceiling[Chan] = Here;
        }
        else if (e < c)
        {
            Floor[Chan] = Here;
            Ceiling[Chan] = RGBCandidate(Code + 1, Bits);
        }
        else
        {
            Ceiling[Chan] = Here;
            Floor[Chan] = RGBCandidate(Code - 1, Bits);
        }
    }
}

void QuantiseColourPair(const float ColourA[4], const float ColourB[4], float QuantA[4], float QuantB[4],
                        unsigned char CodesA[4], unsigned char CodesB[4], unsigned char WidenedA[4],
                        unsigned char WidenedB[4])
{
    DravelQuantCandidate CandA[2], CandB[2], OutA, OutB;

    QuantiseAlphaFloorCeiling(ColourA[3], &CandA[0], &CandA[1]);
    QuantiseAlphaFloorCeiling(ColourB[3], &CandB[0], &CandB[1]);
    ChoosePair(ColourA[3], ColourB[3], CandA, CandB, &OutA, &OutB);
    Store(OutA, 3, QuantA, CodesA, WidenedA);
    Store(OutB, 3, QuantB, CodesB, WidenedB);

    // Each colour picks its own encoding, so A may be opaque while B is translucent. The exact
    // float comparison works because 255 comes only from the opaque candidate. Alpha has to be
    // settled before this point, since it sets the bit counts used for R, G and B.
    const int IsTransA = (QuantA[3] == 255.0f) ? 0 : 1;
    const int IsTransB = (QuantB[3] == 255.0f) ? 0 : 1;
    DravelQuantCandidate FloorA[3], CeilA[3], FloorB[3], CeilB[3];
    QuantiseRGBFloorCeiling(ColourA, IsTransA, 1, FloorA, CeilA);
    QuantiseRGBFloorCeiling(ColourB, IsTransB, 0, FloorB, CeilB);
    for (int k = 0; k < 3; ++k)
    {
        const DravelQuantCandidate PairA[2] = {FloorA[k], CeilA[k]};
        const DravelQuantCandidate PairB[2] = {FloorB[k], CeilB[k]};
        ChoosePair(ColourA[k], ColourB[k], PairA, PairB, &OutA, &OutB);
        Store(OutA, k, QuantA, CodesA, WidenedA);
        Store(OutB, k, QuantB, CodesB, WidenedB);
    }
}
