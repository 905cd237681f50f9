// Animation: target parsing, the channels bound to the values they name, the even grid of frames that holds every
// key, the values of STEP, LINEAR, BEZIER and HERMITE keys, and the warnings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CEl_Animation.h"
#include "CEl_Node.h"
#include "ConversionTestUtil.h"
#include "X2MStr.h"
#include "X2MFrameGrid.h"
#include "X2MTimeline.h"

using namespace collada_test;
using namespace conversion_test;

namespace
{
    std::string
    AnimatedScene(const std::string &sAnimations,
                  const std::string &sNodes = "<node id=\"n\" name=\"n\"><translate>5 6 7</translate></node>",
                  const std::string &sUpAxis = "Y_UP")
    {
        return Document("<library_animations>" + sAnimations +
                            "</library_animations><library_visual_scenes>"
                            "<visual_scene id=\"vs\">" +
                            sNodes +
                            "</visual_scene></library_visual_scenes>"
                            "<scene><instance_visual_scene url=\"#vs\"/></scene>",
                        sUpAxis);
    }

    class Animations : public HubTest
    {
    protected:
        void SetUp() override
        {
            HubTest::SetUp();
            g_ExportOptions.exportControllers = true;
        }
    };
} // namespace

TEST_F(Animations, target_text_gives_node_and_transformation_type)
{
    struct SCase
    {
        const char *pszTarget;
        const char *pszNode;
        unsigned int eType;
        const char *pszSid, *pszMember; // the element below the node
    };
    const SCase aCases[] = {
        {"n/translate", "n", TT_TRANSLATE, "translate", ""},
        {"n/translate.X", "n", TT_TRANSLATE_X, "translate", ".X"},
        {"box/Translate.y", "box", TT_TRANSLATE_Y, "Translate", ".y"},
        {"n/location.Z", "n", TT_NONE, "location", ".Z"},
        {"n/rotateX.ANGLE", "n", TT_ROTATE_X, "rotateX", ".ANGLE"},
        {"n/rotate.Y", "n", TT_ROTATE_Y, "rotate", ".Y"},
        {"a/b/rotZ.ANGLE", "a", TT_ROTATE_Z, "", ""},
        {"n/rotate", "n", TT_NONE, "rotate", ""},
        {"n/rz(3)", "n", TT_NONE, "rz", "(3)"},
        {"n/scale", "n", TT_SCALE, "scale", ""},
        {"n/scale.Z", "n", TT_SCALE_Z, "scale", ".Z"},
        {"n/transform", "n", TT_MATRIX, "transform", ""},
        {"n/transform(0)(3)", "n", TT_MATRIX, "transform", "(0)(3)"},
        {"n/visibility", "n", TT_NONE, "visibility", ""},
        {"/x", "", TT_NONE, "x", ""},
        {"n/", "n", TT_NONE, "", ""},
        {"rotateY.ANGLE", "rotateY.ANGLE", TT_ROTATE_Y, "", ""},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszTarget);
        CEl_Channel channel;
        EXPECT_TRUE(channel.AddAttribute("target", c.pszTarget));
        EXPECT_STREQ(channel.GetNode(), c.pszNode);
        EXPECT_EQ(unsigned(channel.GetTransformationType()), c.eType);
        EXPECT_STREQ(channel.GetTarget(), c.pszTarget);
        EXPECT_EQ(channel.GetTargetSid(), c.pszSid);
        EXPECT_EQ(channel.GetTargetMember(), c.pszMember);
    }
}


TEST_F(Animations, linear_and_step_keys_are_sampled_per_frame)
{
    // The keys of both channels lie on a grid of 0.5 s from 0 to 2 s.
    SConversion r;
    Convert(r, AnimatedScene(Animation("a", "n/translate.X", "0 2", "0 10", "LINEAR LINEAR") +
                             Animation("b", "n/translate.Y", "0 0.5 1.5", "1 2 3", "STEP STEP STEP")));
    ASSERT_NE(r.pContent, nullptr);
    EXPECT_EQ(r.pContent->nFirstFrame, 0);
    EXPECT_EQ(r.pContent->nLastFrame, 4);
    const CNode *pNode = r.Node("n");
    ASSERT_NE(pNode, nullptr);
    ASSERT_EQ(pNode->vAnim.size(), 5u);
    const float afX[] = {0.0f, 2.5f, 5.0f, 7.5f, 10.0f};
    // STEP: a time on an inner key takes that key; times at or past the last key hold it.
    const float afY[] = {1.0f, 2.0f, 2.0f, 3.0f, 3.0f};
    for (size_t f = 0; f < 5; ++f)
    {
        SCOPED_TRACE(f);
        EXPECT_FLOAT_EQ(pNode->vAnim[f].vPos.x, afX[f]);
        EXPECT_FLOAT_EQ(pNode->vAnim[f].vPos.y, afY[f]);
        EXPECT_FLOAT_EQ(pNode->vAnim[f].vPos.z, 7.0f); // static component kept
        EXPECT_FLOAT_EQ(pNode->vAnim[f].mMatrix.f[12], afX[f]);
    }
    ASSERT_NE(r.pScene, nullptr);
    EXPECT_EQ(r.pScene->nFrames, 5u);
}

TEST_F(Animations, one_animated_component_keeps_the_others_in_the_target_space)
{
    // Z_UP to OpenGL maps (x, y, z) to (x, z, -y); the static components must not be
    // converted a second time when one component is sampled.
    SConversion r;
    Convert(r, AnimatedScene(Animation("a", "n/translate.X", "0 1", "10 20", "LINEAR LINEAR"),
                             "<node id=\"n\" name=\"n\"><translate>1 2 3</translate></node>", "Z_UP"));
    const CNode *pNode = r.Node("n");
    ASSERT_NE(pNode, nullptr);
    EXPECT_FLOAT_EQ(pNode->sTM.vPos.y, 3.0f);
    EXPECT_FLOAT_EQ(pNode->sTM.vPos.z, -2.0f);
    ASSERT_EQ(pNode->vAnim.size(), 2u);
    for (const SNodeTM &s : pNode->vAnim)
    {
        EXPECT_FLOAT_EQ(s.vPos.y, 3.0f);
        EXPECT_FLOAT_EQ(s.vPos.z, -2.0f);
    }
    EXPECT_FLOAT_EQ(pNode->vAnim[1].vPos.x, 20.0f);
}

TEST_F(Animations, negative_key_times_are_shifted_to_start_at_frame_0)
{
    {
        SConversion r;
        Convert(r, AnimatedScene(Animation("a", "n/translate.X", "-1 0 1", "10 20 30", "LINEAR LINEAR LINEAR")));
        ASSERT_NE(r.pContent, nullptr);
        EXPECT_EQ(r.pContent->nFirstFrame, 0);
        EXPECT_EQ(r.pContent->nLastFrame, 2);
        const CNode *pNode = r.Node("n");
        ASSERT_EQ(pNode->vAnim.size(), 3u);
        EXPECT_FLOAT_EQ(pNode->vAnim[0].vPos.x, 10.0f);
        EXPECT_FLOAT_EQ(pNode->vAnim[1].vPos.x, 20.0f);
        EXPECT_FLOAT_EQ(pNode->vAnim[2].vPos.x, 30.0f);
    }
}

namespace
{
    // A point through a frame's matrix (row vectors).
    YOLTVECTOR3f Through(const SNodeTM &s, float x, float y, float z)
    {
        const float *m = s.mMatrix.f;
        return {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                x * m[2] + y * m[6] + z * m[10] + m[14]};
    }

    void ExpectPoint(const YOLTVECTOR3f &v, float x, float y, float z, float fTolerance = 1e-4f)
    {
        EXPECT_NEAR(v.x, x, fTolerance);
        EXPECT_NEAR(v.y, y, fTolerance);
        EXPECT_NEAR(v.z, z, fTolerance);
    }
} // namespace

TEST_F(Animations, a_channel_animates_the_value_its_target_names_in_the_node_its_id_names)
{
    // The node's transforms in document order: translate "t", rotate "r" (by 0, about Z), a scale without sid.
    const std::string kNode = "<node id=\"n\" name=\"n\"><translate sid=\"t\">1 2 3</translate>"
                              "<rotate sid=\"r\">0 0 1 0</rotate><scale>1 1 1</scale></node>";
    struct SCase
    {
        const char *pszTarget;
        std::vector<std::string> vParams;
        const char *pszValues; // at 0 s and 1 s
        float afProbe[3];      // a point of the node
        float afAt[3];         // where it is at 1 s; unused when the channel is left out
        const char *pszWarning;
    } const aCases[] = {
        {"n/t.X", {"X"}, "1 9", {0, 0, 0}, {9, 2, 3}, nullptr},
        {"n/t(1)", {"X"}, "2 9", {0, 0, 0}, {1, 9, 3}, nullptr},
        {"n/t", {"X", "Y", "Z"}, "1 2 3 4 5 6", {0, 0, 0}, {4, 5, 6}, nullptr},
        // No transform has the sid "translate": the first translate, as the name says.
        {"n/translate.Z", {"X"}, "3 9", {0, 0, 0}, {1, 2, 9}, nullptr},
        {"n/r.ANGLE", {"ANGLE"}, "0 90", {1, 0, 0}, {1, 3, 3}, nullptr},
        {"n/rotateZ.ANGLE", {"ANGLE"}, "0 90", {1, 0, 0}, {1, 3, 3}, nullptr},
        {"n/scale.Y", {"X"}, "1 2", {0, 1, 0}, {1, 4, 3}, nullptr},
        {"n/r.W", {"X"}, "0 1", {}, {}, "names no transform of its node"},
        {"n/spin.ANGLE", {"ANGLE"}, "0 1", {}, {}, "names no transform of its node"},
        // The target names a node by its id; "walk" is no node's id.
        {"walk/t.X", {"X"}, "0 1", {}, {}, "names no node or camera by its id"},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszTarget);
        ResetHub();
        g_ExportOptions.exportControllers = true;
        SConversion r;
        Convert(r, AnimatedScene(Animation("a", c.pszTarget, "0 1", c.pszValues, "LINEAR LINEAR", c.vParams),
                                 kNode + "<node id=\"m\" name=\"walk\"/>"));
        const CNode *pNode = r.Node("n");
        ASSERT_NE(pNode, nullptr);
        if (c.pszWarning)
        {
            EXPECT_NE(r.sOutput.find(c.pszWarning), std::string::npos) << r.sOutput;
            EXPECT_NE(r.sOutput.find(c.pszTarget), std::string::npos) << r.sOutput;
            EXPECT_TRUE(pNode->vAnim.empty());
            continue;
        }
        EXPECT_EQ(r.sOutput.find("Warning"), std::string::npos) << r.sOutput;
        ASSERT_EQ(pNode->vAnim.size(), 2u);
        // Frame 0 is the node at rest; frame 1 the channel's second key.
        const YOLTVECTOR3f v0 = Through(pNode->vAnim[0], c.afProbe[0], c.afProbe[1], c.afProbe[2]);
        const YOLTVECTOR3f vRest = Through(pNode->sTM, c.afProbe[0], c.afProbe[1], c.afProbe[2]);
        ExpectPoint(v0, vRest.x, vRest.y, vRest.z);
        ExpectPoint(Through(pNode->vAnim[1], c.afProbe[0], c.afProbe[1], c.afProbe[2]), c.afAt[0], c.afAt[1],
                    c.afAt[2]);
        // The node named "walk" is not the node whose id is "walk".
        EXPECT_TRUE(r.Node("walk")->vAnim.empty());
    }
}

namespace
{
    // The times of a text as channels' INPUTs hold them, one channel's from the next by '|'.
    std::vector<std::vector<X2MFrameGrid::SKeyTime>> KeyTimes(const std::string &sTimes)
    {
        std::vector<std::vector<X2MFrameGrid::SKeyTime>> vChannels;
        for (size_t nStart = 0; nStart <= sTimes.size();)
        {
            const size_t nEnd = std::min(sTimes.find('|', nStart), sTimes.size());
            std::vector<double> v, vHalfUnits;
            std::vector<bool> vShortestFloats;
            X2MStr::ReadWrittenNumbers(sTimes.substr(nStart, nEnd - nStart).c_str(), false, SIZE_MAX, v, vHalfUnits,
                                       nullptr, &vShortestFloats);
            vChannels.push_back(X2MFrameGrid::Written(v, vHalfUnits, vShortestFloats));
            nStart = nEnd + 1;
        }
        return vChannels;
    }
} // namespace

TEST_F(Animations, keys_lie_on_the_even_grid_of_fewest_frames_that_holds_them_as_written)
{
    // Times within 3 ms of every 30th of a second from 0 to 1 s, printed with 6 decimals.
    std::string sJittered;
    for (int k = 0; k <= 30; ++k)
        sJittered += std::to_string(k / 30.0 + (k % 30 ? 0.003 * std::sin(7.0 * k) : 0.0)) + " ";
    const std::string kTruncated = "0.04166662 0.08333331 0.125 0.1666666 0.2083333 0.25 0.2916666 0.3333333 0.375 "
                                   "0.4166666 0.4583333 0.5 0.5416667 0.5833333 0.625 0.6666667 0.7083333 0.75 "
                                   "0.7916667 0.8333333 0.875 0.9166667 0.9583333 1";
    struct SCase
    {
        const char *pszName;
        std::string sTimes;
        size_t nMax;
        bool bHeld;
        size_t nFrames;
        double fStep;
        double fFirst = NAN; // the time of the first frame; the first key's when not given
    } const aCases[] = {
        {"1/24 s, %.7g", WrittenTimes("%.7g", 0, 10, 24), 100000, true, 11, 1.0 / 24},
        {"1/30 s, %.7g", WrittenTimes("%.7g", 0, 9, 30), 100000, true, 10, 1.0 / 30},
        {"24 fps, %.3f", WrittenTimes("%.3f", 0, 48, 24), 100000, true, 49, 1.0 / 24},
        {"25 fps, %.3f", WrittenTimes("%.3f", 0, 50, 25), 100000, true, 51, 1.0 / 25},
        {"30 fps, %.4f over 120 s", WrittenTimes("%.4f", 0, 3600, 30), 100000, true, 3601, 1.0 / 30},
        {"24 fps, %g over 60 s", WrittenTimes("%g", 0, 1440, 24), 100000, true, 1441, 1.0 / 24},
        {"60 fps, %.6f over 60 s", WrittenTimes("%.6f", 0, 3600, 60), 100000, true, 3601, 1.0 / 60},
        {"30 fps, exact over 333 s", WrittenTimes("%.17g", 0, 9990, 30), 100000, true, 9991, 1.0 / 30},
        {"24 fps in single precision, %.9g", WrittenTimes("%.9g", 0, 48, 24, 0, true), 100000, true, 49, 1.0 / 24},
        {"29.97 fps, %.6f", WrittenTimes("%.6f", 0, 300, 30000.0 / 1001), 100000, true, 301, 1001.0 / 30000},
        {"near an hour, 30 fps, %.4f", WrittenTimes("%.4f", 0, 4, 30, 3600), 100000, true, 5, 1.0 / 30},
        // Keys at every frame written with one or two decimals: a frame for each key.
        {"10 fps, %.1f", WrittenTimes("%.1f", 0, 10, 10), 100000, true, 11, 1.0 / 10},
        {"24 fps, %.2f", WrittenTimes("%.2f", 0, 24, 24), 100000, true, 25, 1.0 / 24},
        {"30 fps, %.2f", WrittenTimes("%.2f", 0, 30, 30), 100000, true, 31, 1.0 / 30},
        {"60 fps, %.2f", WrittenTimes("%.2f", 0, 60, 60), 100000, true, 61, 1.0 / 60},
        {"100 fps, %.2f", WrittenTimes("%.2f", 0, 100, 100), 100000, true, 101, 1.0 / 100},
        {"30 fps, %.6f, beside 0.0 1.0", "0.0 1.0 | " + WrittenTimes("%.6f", 0, 30, 30), 100000, true, 31, 1.0 / 30},
        {"30 fps, %.6f, after 0.0 1.0", WrittenTimes("%.6f", 0, 30, 30) + " | 0.0 1.0", 100000, true, 31, 1.0 / 30},
        // Keys written with six decimals between keys written with one: held by their own digits alone.
        {"0.5, 0.6, 0.7 s, %.6f, between 0.0 2.0", "0.0 2.0 | 0.500000 0.600000 0.700000", 100000, true, 21, 0.1},
        {"uneven: 0, 0.5, 1 beside 0, 1", "0 0.5 1 | 0 1", 100000, true, 3, 0.5},
        {"uneven: 0, 1, 1.5, 3", "0 1 1.5 3", 100000, true, 7, 0.5},
        {"thirds as printed", "0 0.333333 0.666667 1", 100000, true, 4, 1.0 / 3},
        {"24 and 30 per second", "0 0.0416667 1 | 0.0333333 1", 100000, true, 121, 1.0 / 120},
        {"negative times", "-1 0 1", 100000, true, 3, 1},
        {"one key", "2", 100000, true, 1, 0},
        {"two keys off every whole frame rate", "0.033333 11.966667", 100000, true, 2, 11.933334},
        {"two keys a millisecond apart", "1 1.001", 100000, true, 2, 0.001},
        // The last key, written with one decimal, at the frame of the grid that needs the fewest (steps from 0.1006 s
        // to 0.101 s hold it).
        {"a loose last key at the frame of fewest", "1.447 1.547 | 1.5 1.6 2.0 | 1.447", 100000, true, 6, 0.1008},
        // Keys written with one decimal lend no other key their looseness: each key within its own digits of the
        // grid that the exactly written keys fix, the coarse keys at their nearest frames, or at the first or last
        // frame where they lie before or after it within their digits.
        {"29.97 fps, %.6f, beside 0.0 10.0", "0.0 10.0 | " + WrittenTimes("%.6f", 0, 299, 30000.0 / 1001), 100000, true,
         300, 1001.0 / 30000},
        {"30 fps, %.6f, 10 ms late, beside 0.0 1.0", "0.0 1.0 | " + WrittenTimes("%.6f", 0, 29, 30, 0.010), 100000,
         true, 30, 1.0 / 30, 0.010},
        {"30 fps, %.6f, 15 ms late, beside 0.0 1.0", "0.0 1.0 | " + WrittenTimes("%.6f", 0, 28, 30, 0.015), 100000,
         true, 30, 1.0 / 30, 0.015},
        // Times written with two decimals where a float holds less: no float's rounding is theirs.
        {"irregular %.2f keys near a million seconds", "1000000.00 1000000.31 1000000.77 1000001.13 1000001.50", 100000,
         true, 30, 1.5 / 29},
        // Floats written with 7 digits, truncated, as an exporter writes them: within a float's step at the last time
        // of every 24th of a second, no more.
        {"24 fps, floats written with 7 digits", kTruncated, 100000, true, 24, 1.0 / 24, 1.0 / 24},
        {"the same with a key 7e-7 s off", Filled(kTruncated, {{"0.1666666", "0.1666659"}}), 100000, false, 231,
         (1 - 0.04166662) / 230},
        // Times counted in floats and written with all their digits: each within its float's rounding.
        {"24 fps in single precision at ten minutes, %.9g", WrittenTimes("%.9g", 14400, 14448, 24, 0, true), 100000,
         true, 49, 1.0 / 24},
        // No grid holds these: frames every 240th of a second, from the first key to the last.
        {"jittered by up to 3 ms", sJittered, 100000, false, 241, 1.0 / 240},
        {"0, 1, 1.0001, 2 s", "0 1 1.0001 2", 100000, false, 481, 1.0 / 240},
        {"a key 70 microseconds from another", "0 0.00007 10", 100000, false, 2401, 1.0 / 240},
        {"beyond the frame limit", "0 0.00007 10", 1000, false, 1000, 10.0 / 999},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        X2MFrameGrid grid;
        const std::vector<std::vector<X2MFrameGrid::SKeyTime>> vChannels = KeyTimes(c.sTimes);
        EXPECT_EQ(X2MFrameGrid::Find(vChannels, c.nMax, grid), c.bHeld);
        EXPECT_EQ(grid.Frames(), c.nFrames);
        EXPECT_NEAR(grid.Step(), c.fStep, 1e-3 * c.fStep + 1e-12);
        // The first frame where the case says, else within the first key's digits of it.
        X2MFrameGrid::SKeyTime first = {HUGE_VAL, 0.0};
        for (const std::vector<X2MFrameGrid::SKeyTime> &v : vChannels)
            for (const X2MFrameGrid::SKeyTime &k : v)
                if (k.fTime < first.fTime || (k.fTime == first.fTime && k.fTolerance < first.fTolerance))
                    first = k;
        EXPECT_NEAR(grid.Time(0), std::isnan(c.fFirst) ? first.fTime : c.fFirst,
                    (std::isnan(c.fFirst) ? first.fTolerance : 1e-6) + 1e-9);
        // A grid found holds every channel, each key within its own tolerance of its frame (no other key's); any
        // grid puts each key at its nearest frame, one before the first frame or after the last at that frame.
        const double fLast = grid.Time(double(grid.Frames()) - 1);
        for (const std::vector<X2MFrameGrid::SKeyTime> &v : vChannels)
        {
            EXPECT_TRUE(grid.Holds(v) || !c.bHeld);
            for (const X2MFrameGrid::SKeyTime &k : v)
            {
                EXPECT_LE(grid.Shift(k.fTime), k.fTime < grid.Time(0) ? grid.Time(0) - k.fTime
                                               : k.fTime > fLast      ? k.fTime - fLast
                                                                      : grid.Step() / 2 + 1e-12)
                    << k.fTime;
                if (c.bHeld)
                {
                    EXPECT_LE(grid.Shift(k.fTime), k.fTolerance + 1e-12 * (1 + std::fabs(k.fTime))) << k.fTime;
                }
            }
        }
    }
}

TEST_F(Animations, each_key_time_is_as_exact_as_the_digits_its_writer_kept)
{
    // Half a unit of the last digit each writer kept, key by key; and of each number's own last digit, the loosest
    // reading (a whole number among numbers with a fraction to the coarsest place of theirs).
    struct SCase
    {
        const char *pszName;
        const char *pszTimes;
        std::vector<double> vHalfUnits, vOwnHalfUnits;
    } const aCases[] = {
        {"%.6f", "0.000000 0.033333 10.000000", {5e-7, 5e-7, 5e-7}, {5e-7, 5e-7, 5e-7}},
        {"str(round(t, 6))",
         "0.0 0.033333 0.1 600.0 1199.966667",
         {5e-7, 5e-7, 5e-7, 5e-7, 5e-7},
         {0.05, 5e-7, 0.05, 0.05, 5e-7}},
        {"toFixed(6), 0.######",
         "0 0.033333 0.1 600 1199.966667",
         {5e-7, 5e-7, 5e-7, 5e-7, 5e-7},
         {0.05, 5e-7, 0.05, 0.05, 5e-7}},
        {"%.6f with one key bare", "599.966667 600 600.033333", {5e-7, 5e-7, 5e-7}, {5e-7, 5e-7, 5e-7}},
        {"%.6f with one key %.3f", "1.633333 1.667 1.700000", {5e-7, 5e-7, 5e-7}, {5e-7, 5e-4, 5e-7}},
        {"%.6f beside %.9g", "9.96666667 9.966667 10.0333333", {5e-9, 5e-7, 5e-8}, {5e-9, 5e-7, 5e-8}},
        {"%g under a second", "0 0.0416667 0.5 0.958333", {5e-7, 5e-8, 5e-7, 5e-7}, {0.05, 5e-8, 0.05, 5e-7}},
        {"%g, whole numbers only", "0 1 2", {0.0, 5e-6, 5e-6}, {0.5, 0.5, 0.5}},
        // As "%g" writes them or as "%.1f" that drops zeros: the looser.
        {"short numbers only", "0 0.5 1", {0.05, 0.05, 0.05}, {0.05, 0.05, 0.05}},
        // "%.3f" that drops zeros: the numbers of most digits end at two places, the writer's the finer.
        {"%.3f, zeros dropped",
         "0 0.042 0.5 0.958 1 1.25",
         {5e-4, 5e-4, 5e-4, 5e-4, 5e-4, 5e-4},
         {0.05, 5e-4, 0.05, 5e-4, 0.05, 0.005}},
        {"float shortest text", "0.033333335 0.1 9.966666", {5e-10, 5e-7, 5e-7}, {5e-10, 0.05, 5e-7}},
        {"coarse end keys", "0.0 10.0", {0.05, 0.05}, {0.05, 0.05}},
        {"one key", "0.00", {0.005}, {0.005}},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        std::vector<double> v, vHalfUnits, vOwnHalfUnits;
        X2MStr::ReadWrittenNumbers(c.pszTimes, false, SIZE_MAX, v, vHalfUnits, &vOwnHalfUnits);
        ASSERT_EQ(vHalfUnits.size(), c.vHalfUnits.size());
        ASSERT_EQ(vOwnHalfUnits.size(), c.vOwnHalfUnits.size());
        for (size_t i = 0; i < vHalfUnits.size(); ++i)
        {
            EXPECT_NEAR(vHalfUnits[i], c.vHalfUnits[i], 1e-6 * c.vHalfUnits[i]) << "key " << i;
            EXPECT_NEAR(vOwnHalfUnits[i], c.vOwnHalfUnits[i], 1e-6 * c.vOwnHalfUnits[i]) << "key " << i;
        }
    }
}

TEST_F(Animations, a_key_time_names_its_float_only_where_its_text_is_that_floats_shortest_text)
{
    // Character for character as a float's shortest round-trip formatting writes it, in fixed or scientific notation,
    // the exponent spelt any way; a text of more digits, or of another spelling, holds its own digits.
    struct SCase
    {
        const char *pszText;
        bool bShortest;
    } const aCases[] = {
        {"0.1", true},           {"0.033333335", true}, {"86400.31", true}, {"86400", true},       {"0.0001", true},
        {"1e-04", true},         {"1e-05", true},       {"1E-05", true},    {"1e-5", true},        {"8.64e+04", true},
        {"-0.25", true},         {"0", true},           {"-0", true},       {"0.100", false},      {"0.100000", false},
        {"86400.310000", false}, {"86400.0", false},    {"86400.", false},  {"0.30000001", false}, {"1.0E-5", false},
        {"+0.1", false},         {"00.1", false},       {".1", false},      {"-0.0", false},       {"1e39", false},
        {"inf", false},          {"nan", false},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszText);
        std::vector<double> v, vHalfUnits;
        std::vector<bool> vShortest;
        X2MStr::ReadWrittenNumbers(c.pszText, false, SIZE_MAX, v, vHalfUnits, nullptr, &vShortest);
        ASSERT_EQ(vShortest.size(), 1u);
        EXPECT_EQ(vShortest[0], c.bShortest);
    }
    // A decimal comma is the point: "0,1" as the comma locales write 0.1.
    std::vector<double> v, vHalfUnits;
    std::vector<bool> vShortest;
    X2MStr::ReadWrittenNumbers("0,1 0,100", true, SIZE_MAX, v, vHalfUnits, nullptr, &vShortest);
    EXPECT_EQ(vShortest, (std::vector<bool>{true, false}));
}

TEST_F(Animations, a_search_that_gives_up_says_so_and_lays_the_finest_frames)
{
    // Keys whose one-decimal last key stands between two frames of the grid the others fix: the search tries its
    // frames. Without a try left it gives up; keys no grid holds end it without giving up.
    struct SCase
    {
        const char *pszName;
        std::string sTimes;
        size_t nTriesPerKey;
        bool bHeld, bGaveUp;
        size_t nFrames;
    } const aCases[] = {
        {"held", "1.447 1.547 | 1.5 1.6 2.0 | 1.447", X2MFrameGrid::s_nTriesPerKey, true, false, 6},
        {"gave up", "1.447 1.547 | 1.5 1.6 2.0 | 1.447", 0, false, true, 133},
        {"no grid holds", "0 1 1.0001 2", 0, false, false, 481},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        X2MFrameGrid grid;
        bool bGaveUp = !c.bGaveUp;
        EXPECT_EQ(X2MFrameGrid::Find(KeyTimes(c.sTimes), 100000, grid, &bGaveUp, c.nTriesPerKey), c.bHeld);
        EXPECT_EQ(bGaveUp, c.bGaveUp);
        EXPECT_EQ(grid.Frames(), c.nFrames);
    }
}

TEST_F(Animations, keys_are_joined_as_their_interpolation_says)
{
    // Keys at 0 and 1 s from 0 to 10 (STEP keys 0, 1, 2 s), beside a channel keyed every 0.25 s, so that frames
    // fall between the keys.
    const std::string kGrid = Animation("g", "n/t.Y", "0 0.25 0.5 0.75 1 1.25 1.5 1.75 2", "0 0 0 0 0 0 0 0 0",
                                        "LINEAR LINEAR LINEAR LINEAR LINEAR LINEAR LINEAR LINEAR LINEAR");
    struct SCase
    {
        const char *pszName;
        std::string sChannel;
        std::function<double(double)> value; // x at the time
        const char *pszWarning;
    } const aCases[] = {
        {"STEP holds each key up to the next", Animation("a", "n/t.X", "0 1 2", "1 5 9", "STEP STEP STEP"),
         [](double t) { return t < 1   ? 1.0
                               : t < 2 ? 5.0
                                       : 9.0; }, nullptr},
        {"LINEAR", Animation("a", "n/t.X", "0 1", "0 10", "LINEAR LINEAR"),
         [](double t) { return std::min(t, 1.0) * 10; }, nullptr},
        // Control points (1/3, 10) and (2/3, 10): the time runs evenly, the value is 10 (1 - (1 - t)^3).
        {"BEZIER by its tangents",
         Animation("a", "n/t.X", "0 1", "0 10", "BEZIER BEZIER", {"X"}, "0.333333 10 1 10", "0 0 0.666667 10"),
         [](double t)
         {
             const double s = std::min(t, 1.0);
             return 10 * (1 - (1 - s) * (1 - s) * (1 - s));
         },
         nullptr},
        // Slopes 0 at both keys.
        {"HERMITE by its tangents",
         Animation("a", "n/t.X", "0 1", "0 10", "HERMITE HERMITE", {"X"}, "0 0 0 0", "0 0 0 0"),
         [](double t)
         {
             const double s = std::min(t, 1.0);
             return 10 * (3 * s * s - 2 * s * s * s);
         },
         nullptr},
        {"BEZIER without tangents: keys joined by straight lines",
         Animation("a", "n/t.X", "0 1", "0 10", "BEZIER BEZIER"), [](double t) { return std::min(t, 1.0) * 10; },
         "channel \"n/t.X\" joins keys by BEZIER"},
        {"an interpolation not evaluated: keys joined by straight lines",
         Animation("a", "n/t.X", "0 1", "0 10", "CARDINAL CARDINAL"), [](double t) { return std::min(t, 1.0) * 10; },
         "channel \"n/t.X\" joins keys by CARDINAL"},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ResetHub();
        g_ExportOptions.exportControllers = true;
        SConversion r;
        Convert(r, AnimatedScene(c.sChannel + kGrid,
                                 "<node id=\"n\" name=\"n\"><translate sid=\"t\">0 0 0</translate></node>"));
        const CNode *pNode = r.Node("n");
        ASSERT_NE(pNode, nullptr);
        const X2MTimeline &timeline = r.pConverter->GetTimeline();
        ASSERT_GE(timeline.FrameCount(), 9u);
        ASSERT_EQ(pNode->vAnim.size(), timeline.FrameCount());
        for (size_t f = 0; f < timeline.FrameCount(); ++f)
            EXPECT_NEAR(pNode->vAnim[f].vPos.x, c.value(timeline.FrameTime(f)), 2e-4)
                << "frame " << f << " at " << timeline.FrameTime(f) << " s";
        if (c.pszWarning)
        {
            EXPECT_NE(r.sOutput.find(c.pszWarning), std::string::npos) << r.sOutput;
            EXPECT_NE(r.sOutput.find("Node \"n\""), std::string::npos) << r.sOutput;
        }
        else
            EXPECT_EQ(r.sOutput.find("Warning"), std::string::npos) << r.sOutput;
    }
}

TEST_F(Animations, keys_no_grid_holds_are_named_once_and_sampled_at_their_nearest_frames)
{
    SConversion r;
    // A key 70 microseconds after the first: no grid of at most 240 frames a second holds it.
    Convert(r, AnimatedScene(Animation("a", "n/translate.X", "0 0.00007 10", "0 1 2", "LINEAR LINEAR LINEAR") +
                             Animation("b", "n/translate.Y", "0 0.0002 10", "0 1 2", "STEP STEP STEP")));
    EXPECT_EQ(r.Count("Warning: the animation's key times lie on no even grid of at most 2401 frames, 240 a second "
                      "at most, that gives each key of a channel a frame of its own as exactly as its time is written: "
                      "its frames are every 0.00416667 s, each key at its nearest frame; node \"n\", channel "
                      "\"n/translate.Y\": its key at 0.0002 s moves most, by 0.0002 s."),
              1u)
        << r.sOutput;
    // The first key of each channel shares its frame with the second, which the frame shows: both channels named in
    // one line, by their count and the first.
    EXPECT_EQ(r.Count("Warning: 2 channels have keys shown at no frame; the first: Node \"n\": channel "
                      "\"n/translate.X\": 1 of its 3 keys is shown at no frame, each sharing its frame with a later "
                      "key, the first at 0 s."),
              1u)
        << r.sOutput;
    EXPECT_EQ(r.Count("Warning"), 2u) << r.sOutput;
    ASSERT_NE(r.pContent, nullptr);
    EXPECT_EQ(r.pContent->nLastFrame, 2400);
    const CNode *pNode = r.Node("n");
    ASSERT_EQ(pNode->vAnim.size(), 2401u);
    // The frame that stands for the keys at 0, 0.00007 and 0.0002 s shows the last of them.
    EXPECT_FLOAT_EQ(pNode->vAnim.front().vPos.x, 1.0f);
    EXPECT_FLOAT_EQ(pNode->vAnim.front().vPos.y, 1.0f);
    EXPECT_FLOAT_EQ(pNode->vAnim.back().vPos.x, 2.0f);
    EXPECT_FLOAT_EQ(pNode->vAnim.back().vPos.y, 2.0f);
}

TEST_F(Animations, of_two_clips_on_the_same_node_one_is_kept_and_the_other_named)
{
    const std::string sClips = "<library_animation_clips><animation_clip id=\"walk\" start=\"0\" end=\"1\">"
                               "<instance_animation url=\"#a\"/></animation_clip><animation_clip id=\"run\">"
                               "<instance_animation url=\"#b\"/></animation_clip><animation_clip id=\"wave\">"
                               "<instance_animation url=\"#c\"/></animation_clip></library_animation_clips>";
    std::string sXml = AnimatedScene(Animation("a", "n/translate.X", "0 1", "1 2", "LINEAR LINEAR") +
                                         Animation("b", "n/translate.X", "0 2", "5 6", "LINEAR LINEAR") +
                                         Animation("c", "m/translate.X", "0 1", "7 8", "LINEAR LINEAR"),
                                     "<node id=\"n\" name=\"n\"><translate>0 0 0</translate></node>"
                                     "<node id=\"m\" name=\"m\"><translate>0 0 0</translate></node>");
    sXml.replace(sXml.find("<library_visual_scenes>"), 0, sClips);
    SConversion r;
    Convert(r, sXml);
    EXPECT_EQ(r.Count("Warning: animation_clip \"run\" animates nodes that animation_clip \"walk\" animates; the "
                      "model keeps one timeline: \"walk\" is kept and \"run\" is left out."),
              1u)
        << r.sOutput;
    // "wave" animates another node: it shares the timeline.
    EXPECT_EQ(r.Count("\"wave\""), 0u) << r.sOutput;
    const CNode *pNode = r.Node("n"), *pOther = r.Node("m");
    ASSERT_TRUE(pNode && pOther);
    ASSERT_EQ(pNode->vAnim.size(), 2u);
    EXPECT_FLOAT_EQ(pNode->vAnim[1].vPos.x, 2.0f);
    ASSERT_EQ(pOther->vAnim.size(), 2u);
    EXPECT_FLOAT_EQ(pOther->vAnim[1].vPos.x, 8.0f);
}

TEST_F(Animations, clips_that_share_their_animations_are_named_with_what_the_timeline_keeps)
{
    // One animation cut into two clips by their ranges.
    std::string sXml = AnimatedScene(Animation("a", "n/translate.X", "0 1 2", "0 1 5", "LINEAR LINEAR LINEAR"));
    sXml.replace(sXml.find("<library_visual_scenes>"), 0,
                 "<library_animation_clips><animation_clip id=\"walk\" start=\"0\" end=\"1\"><instance_animation "
                 "url=\"#a\"/></animation_clip><animation_clip id=\"run\" start=\"1\" end=\"2\"><instance_animation "
                 "url=\"#a\"/></animation_clip></library_animation_clips>");
    SConversion r;
    Convert(r, sXml);
    EXPECT_EQ(r.Count("Warning: animation_clip \"run\" plays animations that animation_clip \"walk\" plays; the model "
                      "keeps one timeline, which holds them once."),
              1u)
        << r.sOutput;
    EXPECT_EQ(r.Count("Warning: animation_clip \"walk\" runs from 0 s to 1 s, its animations' keys from 0 s to 2 s; "
                      "the model keeps one timeline, of every key it keeps, and not the clip's start and end."),
              1u)
        << r.sOutput;
    EXPECT_EQ(r.Count("Warning"), 2u) << r.sOutput;
    const CNode *pNode = r.Node("n");
    ASSERT_NE(pNode, nullptr);
    ASSERT_EQ(pNode->vAnim.size(), 3u);
    EXPECT_FLOAT_EQ(pNode->vAnim[2].vPos.x, 5.0f);
}

TEST_F(Animations, turns_arcs_and_curves_faster_than_the_finest_frames_are_named)
{
    // Keys 4 ms apart: two frames, which the model cannot divide.
    const std::string kTurn = "<rotate sid=\"r\">0 0 1 0</rotate>";
    const std::string kCamera = "<library_cameras><camera id=\"cam\" name=\"cam\"><optics><technique_common>"
                                "<perspective><yfov sid=\"yfov\">30</yfov><aspect_ratio>1</aspect_ratio><znear>1"
                                "</znear><zfar>100</zfar></perspective></technique_common></optics></camera>"
                                "</library_cameras>";
    struct SCase
    {
        const char *pszName;
        std::string sAnimation, sTransforms, sLibraries;
        const char *pszWarning;
    } const aCases[] = {
        {"two turns", Animation("a", "n/r.ANGLE", "0 0.004", "0 720", "LINEAR LINEAR", {"ANGLE"}), kTurn, "",
         "Warning: Node \"n\" turns 720 degrees between two frames, every 0.004 s, which the model cannot divide "
         "further; the model turns the short way there."},
        // The origin goes a quarter round a circle of radius 3: half way it is 0.88 from the chord.
        {"an arc", Animation("a", "n/r.ANGLE", "0 0.004", "0 90", "LINEAR LINEAR", {"ANGLE"}),
         kTurn + "<translate>3 0 0</translate>", "",
         "Warning: Node \"n\": between its frames, every 0.004 s, which the model cannot halve (frames are 240 a "
         "second at most), the viewer's blend misses the document's curve, turn or arc by up to 0.29 of its size; the "
         "model simplifies it there."},
        {"a field of view's curve",
         Animation("a", "cam/yfov", "0 0.004", "30 60", "BEZIER BEZIER", {"X"}, "0.001 60 0.005 60", "0 0 0.003 60"),
         "<instance_camera url=\"#cam\"/>", kCamera,
         "Warning: Camera \"cam\": between its frames, every 0.004 s, which the model cannot halve (frames are 240 "
         "a second at most), the viewer's blend misses the document's curve, turn or arc by up to"},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ResetHub();
        g_ExportOptions.exportControllers = true;
        std::string sXml = AnimatedScene(c.sAnimation, "<node id=\"n\" name=\"n\">" + c.sTransforms + "</node>");
        sXml.replace(sXml.find("<library_visual_scenes>"), 0, c.sLibraries);
        SConversion r;
        Convert(r, sXml);
        EXPECT_EQ(r.Count(c.pszWarning), 1u) << r.sOutput;
        EXPECT_EQ(r.Count("Warning"), 1u) << r.sOutput;
        ASSERT_NE(r.pContent, nullptr);
        EXPECT_EQ(r.pContent->nLastFrame, 1);
    }
}
