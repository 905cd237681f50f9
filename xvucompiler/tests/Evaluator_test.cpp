// Lowering checked by evaluation: the native code, decoded from the binary program by its own
// evaluator, against the source language evaluated from the program text, for 1000 random inputs per
// reference program and option set.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "NativeEvaluator.h"
#include "SourceEvaluator.h"
#include "XvuCompile.h"
#include "XvuReferencePrograms.h"

using namespace xvu_test;

namespace
{
    // Both evaluators and Binding draw their values from this seed and the input number. They must
    // share it, or the two sides would be computed from different inputs.
    constexpr uint64_t kSeed = 0x29A1EB0Du;
    constexpr int kInputs = 1000;
    // Relative to the expected value above 1 and absolute below it: an expected 200 may be off by
    // 0.002, an expected 0.01 by 0.00001.
    constexpr double kTolerance = 1e-5;
    constexpr double kToleranceAfterPow = 1e-4; // programs with POW or LIT
    constexpr int kReportedFailures = 10;

    // od0 and od1 hold (b, g, r, a): native slot j holds the language's component kColourSlot[j].
    const int kColourSlot[4] = {2, 1, 0, 3};

    // Collects the results of one program under one option set. It is passed by reference through
    // all inputs, so the counts and the largest difference cover the whole run.
    struct SComparison
    {
        std::string sWhere;
        double fTolerance = kTolerance;
        double fLargest = 0;
        long nCompared = 0;
        int nFailures = 0;

        void operator()(int nInput, const std::string &sWhat, double fExpected, float fActual)
        {
            if (std::isnan(fExpected)) // undefined in the language (XPD's w)
                return;
            ++nCompared;
            // Exact equality is settled first. Two equal infinities would otherwise subtract to
            // NaN and be counted as a failure.
            if (fExpected == double(fActual))
                return;
            const double fDifference = std::fabs(double(fActual) - fExpected) / std::max(1.0, std::fabs(fExpected));
            // Written as a negated comparison so that a NaN from the native side, which compares
            // false with everything, counts as a failure.
            if (!(fDifference <= fTolerance))
            {
                // Failures past the limit are still counted but not printed; the ones already
                // reported have failed the test. Returning here keeps fLargest to differences
                // within the tolerance.
                if (nFailures++ < kReportedFailures)
                    ADD_FAILURE() << sWhere << " input " << nInput << " " << sWhat << ": native " << fActual
                                  << ", source " << fExpected;
                return;
            }
            fLargest = std::max(fLargest, fDifference);
        }
    };

    double Dot(const SDouble4 &a, const SDouble4 &b)
    {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    }

    // Fetches a bound input by the same seed and numbering as the evaluators, so the expected
    // values of compiler-added code can be computed here.
    SDouble4 Binding(int nInput, int nType, int nIndex)
    {
        SDouble4 v;
        for (int c = 0; c < 4; ++c)
            v[c] = BindingValue(kSeed, nInput, nType, nIndex, 0, c);
        return v;
    }

    // Every output the program defines, then the clip outputs and the fog factors the compiler adds.
    void CompareInput(const CSourceProgram &source, const CNativeProgram &native, bool bARMVP, bool bLite, int nInput,
                      SComparison &compare)
    {
        const std::vector<SSourceOutput> vOutputs = source.Run(kSeed, nInput);
        const SNativeRun run = native.Run(kSeed, nInput);
        // Holds the position as the native code should output it, after the armvp change to z,
        // because the oc2 distances below are taken from that value.
        SDouble4 position = {};
        bool bPosition = false;
        for (const SSourceOutput &o : vOutputs)
        {
            for (int k = 0; k < 4; ++k)
            {
                // Bit k stands for component k; components the program does not write have no
                // expected value and are skipped.
                if (!(o.uWritten & (1u << k)))
                    continue;
                const std::string sComponent(1, "xyzw"[k]);
                if (o.nType == eEvalOutputPosition)
                {
                    // The armvp viewport fix: z becomes 0.5 z + 1.5 w.
                    const double f = bARMVP && k == 2 ? 0.5 * o.value[2] + 1.5 * o.value[3] : o.value[k];
                    // Native outputs are indexed as 0 for opos, 1 and up for od, 3 and up for ot,
                    // 5 and 6 for oc0 and oc1, and 7 for oc2.
                    compare(nInput, "opos." + sComponent, f, run.aOutputs[0][k]);
                    position[k] = f;
                }
                else if (o.nType == eEvalOutputColor)
                {
                    // Inverts kColourSlot: red, k = 0, is found in slot 2, and alpha stays in slot
                    // 3. The table holds each of 0 to 3 once, so the search cannot run off its
                    // end.
                    const int nSlot = int(std::find(kColourSlot, kColourSlot + 4, k) - kColourSlot);
                    compare(nInput, "od" + std::to_string(o.nSubIndex) + " slot " + std::to_string(nSlot), o.value[k],
                            run.aOutputs[1 + o.nSubIndex][nSlot]);
                }
                else if (o.nType == eEvalOutputTexcoord)
                {
                    compare(nInput, "ot" + std::to_string(o.nIndex) + "." + sComponent, o.value[k],
                            run.aOutputs[3 + o.nIndex][k]);
                    // Texture coordinate 1 is checked twice: in its own output, and in ot0 (index
                    // 3) after the redirection code has run.
                    if (o.nIndex == 1)
                    {
                        EXPECT_TRUE(run.bRedirection) << compare.sWhere;
                        compare(nInput, "ot0." + sComponent + " after redirection", o.value[k],
                                run.aAfterRedirection[3][k]);
                    }
                }
            }
            bPosition = bPosition || (o.nType == eEvalOutputPosition && o.uWritten == 0xF);
            if (o.nType == eEvalOutputFogcoord && (o.uWritten & 4))
            {
                // The fog sections read the fog coordinate from its z component.
                const SDouble4 s = Binding(nInput, eEvalSpecialFog, 0);
                const double fZ = o.value[2];
                // Linear, exponential and squared exponential fog, without clamping. With z = 4,
                // s[0] = 10 and s[1] = 0.1 the first is 0.6; with s[2] = s[3] = 0.5 the others are
                // 2^-2 = 0.25 and 2^-4 = 0.0625.
                const double afFactor[3] = {s[1] * (s[0] - fZ), std::exp2(-(s[2] * fZ)),
                                            std::exp2(-(s[3] * fZ) * (s[3] * fZ))};
                for (int f = 0; f < 3; ++f)
                {
                    EXPECT_TRUE(run.abFog[f]) << compare.sWhere;
                    compare(nInput, "od1.w after fog kind " + std::to_string(3 + f), afFactor[f], run.afFog[f]);
                }
            }
        }
        // The clip distances need all four components of the position. A failed ASSERT leaves only
        // this function, so the caller goes on to the next input.
        ASSERT_TRUE(bPosition) << compare.sWhere;
        compare(nInput, "oc2.x", Dot(Binding(nInput, eEvalClipFront, 0), position), run.aOutputs[7][0]);
        compare(nInput, "oc2.y", Dot(Binding(nInput, eEvalClipBack, 0), position), run.aOutputs[7][1]);
        // The lite option has no user plane outputs to compare, so it is left out.
        if (source.UserClipping() && !bLite)
        {
            // Plane i against the eye-space position, in oc0 (planes 0 to 3) and oc1.
            SDouble4 eye;
            // Relies on the four modelview rows being consecutive binding types. The eye position
            // comes from the input vertex, not from the position the program outputs.
            for (int r = 0; r < 4; ++r)
                eye[r] = Dot(Binding(nInput, eEvalModelviewRow0 + r, 0), Binding(nInput, eEvalVertexPosition, 0));
            // Four planes fit an output: plane 5 is at index 5 + 5 / 4 = 6, slot 1, which is
            // oc1.y.
            for (int i = 0; i < 6; ++i)
                compare(nInput, "user plane " + std::to_string(i), Dot(Binding(nInput, eEvalClipplane, i), eye),
                        run.aOutputs[5 + i / 4][i % 4]);
        }
    }
} // namespace

class Evaluator : public ::testing::TestWithParam<const char *>
{
};

// Each option set is compiled and run separately, but a failed ASSERT ends the test for this
// program, leaving its remaining sets untried.
TEST_P(Evaluator, NativeCodeAgreesWithTheSourceLanguage)
{
    const char *pszProgram = GetParam();
    {
        const std::string sText = yol_test::ReadFileBytes(ReferenceProgramPath(pszProgram));
        CSourceProgram source;
        std::string sError;
        ASSERT_TRUE(source.Parse(sText, &sError)) << pszProgram << ": " << sError;
        for (const SOptionSet &set : kOptionSets)
        {
            // Not every program compiles under every set; such pairs are skipped, not counted as
            // failures.
            if (!ReferenceProgramCompiles(pszProgram, set))
                continue;
            SComparison compare;
            compare.sWhere = std::string(pszProgram) + " " + set.pszName;
            compare.fTolerance = source.Uses("POW") || source.Uses("LIT") ? kToleranceAfterPow : kTolerance;
            const SCompiled compiled = CompileInProcess(sText, set.uOptions, set.nTarget);
            ASSERT_TRUE(compiled.bOk) << compare.sWhere << "\n" << compiled.sOutput;
            CNativeProgram native;
            ASSERT_TRUE(native.Load(compiled.sBinary, &sError)) << compare.sWhere << ": " << sError;
            for (int nInput = 0; nInput < kInputs; ++nInput)
                CompareInput(source, native, set.nTarget == kXVUTargetARMVP, (set.uOptions & kXVUOptionXVULite) != 0,
                             nInput, compare);
            // Guards against passing without a check: a run in which every expected value was NaN
            // would report no difference at all.
            EXPECT_GT(compare.nCompared, 0) << compare.sWhere;
            printf("%-12s %-8s %5zu native, %2zu nops, %7ld values compared, largest difference %.3g\n", pszProgram,
                   set.pszName, native.CodeSize(), native.NopCount(), compare.nCompared, compare.fLargest);
        }
    }
}

// The parameter becomes part of the test name, so each program name must be unique and hold only
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(EachProgram, Evaluator, ::testing::ValuesIn(kReferencePrograms),
                         [](const auto &info) { return std::string(info.param); });
