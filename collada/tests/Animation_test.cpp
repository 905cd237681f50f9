// Animation: target parsing, LINEAR and STEP keys sampled per frame, rotations, matrices,
// the frame range with its bound and negative key times, and the warnings.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CEl_Animation.h"
#include "CEl_Node.h"
#include "ConversionTestUtil.h"
#include "X2MStr.h"

using namespace collada_test;
using namespace conversion_test;

namespace
{
    // One animation with one channel; the output has one parameter per name in vParams.
    std::string Animation(const std::string &sId, const std::string &sTarget, const std::string &sTimes,
                          const std::string &sValues, const std::string &sInterpolations,
                          const std::vector<std::string> &vParams = {"X"})
    {
        std::vector<float> vTimes;
        X2MStr::ToArray(vTimes, sTimes.c_str());
        const int nKeys = int(vTimes.size());
        std::string s = "<animation id=\"" + sId + "\">" + FloatSource(sId + "-in", sTimes, {"TIME"}, nKeys) +
                        FloatSource(sId + "-out", sValues, vParams, nKeys);
        if (vParams.size() == 1 && vParams[0] == "TRANSFORM")
            s = "<animation id=\"" + sId + "\">" + FloatSource(sId + "-in", sTimes, {"TIME"}, nKeys) + "<source id=\"" +
                sId + "-out\"><float_array id=\"" + sId + "-out-a\">" + sValues +
                "</float_array><technique_common><accessor source=\"#" + sId + "-out-a\" count=\"" +
                std::to_string(nKeys) +
                "\" stride=\"16\"><param name=\"TRANSFORM\" type=\"float4x4\"/></accessor></technique_common></source>";
        s += "<source id=\"" + sId + "-int\"><Name_array id=\"" + sId + "-int-a\">" + sInterpolations +
             "</Name_array><technique_common><accessor source=\"#" + sId + "-int-a\" count=\"" + std::to_string(nKeys) +
             "\"><param name=\"INTERPOLATION\" type=\"name\"/></accessor></technique_common></source>"
             "<sampler id=\"" +
             sId + "-s\"><input semantic=\"INPUT\" source=\"#" + sId +
             "-in\"/>"
             "<input semantic=\"OUTPUT\" source=\"#" +
             sId + "-out\"/><input semantic=\"INTERPOLATION\" source=\"#" + sId +
             "-int\"/></sampler><channel source=\"#" + sId + "-s\" target=\"" + sTarget + "\"/></animation>";
        return s;
    }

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

TEST_F(Animations, channels_are_bound_to_the_values_their_targets_name)
{
    // The node's transforms by sid: t (translate), r (rotate), m (matrix).
    CEl_Node node;
    std::vector<std::unique_ptr<CDAEObject>> vChildren;
    for (const auto &t : std::vector<std::pair<EElementType, std::string>>{
             {DAE_TRANSLATE, "1 2 3"}, {DAE_ROTATE, "0 0 1 0"}, {DAE_MATRIX, "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"}})
    {
        vChildren.emplace_back(new CDAEObject(t.first));
        vChildren.back()->AddAttribute("sid", t.first == DAE_TRANSLATE ? "t" : t.first == DAE_ROTATE ? "r" : "m");
        vChildren.back()->AddValue(t.second.c_str());
        ASSERT_TRUE(node.AddChild(vChildren.back().get()));
    }
    struct SCase
    {
        const char *pszTarget;
        int nEntry, nValue; // nEntry -1: not bound
    } const aCases[] = {
        {"n/t", 0, -1},        {"n/t.X", 0, 0},   {"n/t.z", 0, 2},   {"n/t(1)", 0, 1},     {"n/r.ANGLE", 1, 3},
        {"n/r.Y", 1, 1},       {"n/r(3)", 1, 3},  {"n/r", 1, -1},    {"n/m", 2, -1},       {"n/m(1)(3)", 2, 7},
        {"n/t.ANGLE", -1, 0},  {"n/r(4)", -1, 0}, {"n/m(1)", -1, 0}, {"n/m(4)(0)", -1, 0}, {"n/missing.X", -1, 0},
        {"n/t/deeper", -1, 0}, {"n/t.W", -1, 0},  {"n/t()", -1, 0},  {"n/t(1", -1, 0},     {"n/m.X", -1, 0},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszTarget);
        CEl_Channel channel;
        ASSERT_TRUE(channel.AddAttribute("target", c.pszTarget));
        CNodeAnimation animation;
        animation.AddChannel(&channel);
        std::vector<SBoundChannel> vBound;
        ClearConsoleOutput();
        EXPECT_EQ(CEl_Library_Animations::BindChannels(animation, node, vBound), c.nEntry >= 0);
        // A node none of whose channels is bound is animated by the channels' names, as before: no warning.
        EXPECT_EQ(TakeConsoleOutput(), "");
        if (c.nEntry < 0)
            continue;
        ASSERT_EQ(vBound.size(), 1u);
        EXPECT_EQ(vBound[0].nEntry, size_t(c.nEntry));
        EXPECT_EQ(vBound[0].nValue, c.nValue);
    }

    // Beside a bound channel, a channel that names nothing is left out with a warning.
    CEl_Channel bound, unbound;
    ASSERT_TRUE(bound.AddAttribute("target", "n/r.ANGLE"));
    ASSERT_TRUE(unbound.AddAttribute("target", "n/spin.ANGLE"));
    CNodeAnimation animation;
    animation.AddChannel(&bound);
    animation.AddChannel(&unbound);
    std::vector<SBoundChannel> vBound;
    ClearConsoleOutput();
    EXPECT_TRUE(CEl_Library_Animations::BindChannels(animation, node, vBound));
    EXPECT_EQ(vBound.size(), 1u);
    EXPECT_NE(TakeConsoleOutput().find("target \"n/spin.ANGLE\" names no transform of its node"), std::string::npos);
}

TEST_F(Animations, linear_and_step_keys_are_sampled_per_frame)
{
    // The last channel's first key interval (0.5 s) is the frame step; the range is 0 to 2 s.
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

TEST_F(Animations, rotations_of_one_axis_add_and_replace_the_static_rotation)
{
    YOLTQUATERNIONf q;
    EXPECT_TRUE(EulerToQuat(q, 30.0f, 0.0f, 0.0f));
    EXPECT_NEAR(q.x, -0.258819f, 1e-6f);
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);
    EXPECT_NEAR(q.w, 0.965926f, 1e-6f);

    SConversion r;
    Convert(r, AnimatedScene(Animation("a", "n/rotateZ.ANGLE", "0 1", "0 45", "LINEAR LINEAR", {"ANGLE"}) +
                                 Animation("b", "n/rotateZ.ANGLE", "0 1", "0 45", "LINEAR LINEAR", {"ANGLE"}),
                             "<node id=\"n\" name=\"n\"><rotate>1 0 0 30</rotate><translate>1 2 3</translate></node>"));
    const CNode *pNode = r.Node("n");
    ASSERT_NE(pNode, nullptr);
    ASSERT_EQ(pNode->vAnim.size(), 2u);
    const YOLTQUATERNIONf &q0 = pNode->vAnim[0].qRot;
    EXPECT_NEAR(q0.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q0.w, 1.0f, 1e-6f);
    const YOLTQUATERNIONf &q1 = pNode->vAnim[1].qRot; // 45 + 45 degrees about Z
    EXPECT_NEAR(q1.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q1.z, -0.7071068f, 1e-6f);
    EXPECT_NEAR(q1.w, 0.7071068f, 1e-6f);
    EXPECT_FLOAT_EQ(pNode->vAnim[1].vPos.y, pNode->sTM.vPos.y);
}

TEST_F(Animations, animated_light_rotation_gets_the_light_fix_up)
{
    const std::string sChannels = Animation("a", "lamp/rotateZ.ANGLE", "0 1", "0 90", "LINEAR LINEAR", {"ANGLE"}) +
                                  Animation("b", "plain/rotateZ.ANGLE", "0 1", "0 90", "LINEAR LINEAR", {"ANGLE"});
    SConversion rLit;
    std::string sXml =
        AnimatedScene(sChannels, "<node id=\"lamp\"><instance_light url=\"#sun\"/></node><node id=\"plain\"/>");
    sXml.replace(sXml.find("<library_animations>"), 0,
                 "<library_lights><light id=\"sun\"><technique_common><directional><color>1 1 1</color></directional>"
                 "</technique_common></light></library_lights>");
    Convert(rLit, sXml);
    const CNode *pLamp = rLit.Node("lamp"), *pPlain = rLit.Node("plain");
    ASSERT_TRUE(pLamp && pPlain);
    ASSERT_EQ(pLamp->vAnim.size(), 2u);
    ASSERT_EQ(pPlain->vAnim.size(), 2u);
    // Code 1 (Y_UP to OpenGL): the light's rotation is turned by (-1, 0, 0, 1), normalised.
    YOLTQUATERNIONf qExpected;
    const YOLTQUATERNIONf qFix = {-1.0f, 0.0f, 0.0f, 1.0f};
    YOLTMatrixQuaternionMultiplyF(qExpected, qFix, pPlain->vAnim[1].qRot);
    EXPECT_NEAR(pLamp->vAnim[1].qRot.x, qExpected.x, 1e-6f);
    EXPECT_NEAR(pLamp->vAnim[1].qRot.y, qExpected.y, 1e-6f);
    EXPECT_NEAR(pLamp->vAnim[1].qRot.z, qExpected.z, 1e-6f);
    EXPECT_NEAR(pLamp->vAnim[1].qRot.w, qExpected.w, 1e-6f);
}

TEST_F(Animations, matrix_channel_takes_the_nearer_key_without_blending)
{
    const std::string sMatrices = "1 0 0 1  0 1 0 2  0 0 1 3  0 0 0 1   1 0 0 4  0 1 0 5  0 0 1 6  0 0 0 1";
    SConversion r;
    Convert(r, AnimatedScene(Animation("m", "n/transform", "0 1", sMatrices, "LINEAR LINEAR", {"TRANSFORM"})));
    const CNode *pNode = r.Node("n");
    ASSERT_NE(pNode, nullptr);
    ASSERT_EQ(pNode->vAnim.size(), 2u);
    EXPECT_FLOAT_EQ(pNode->vAnim[0].vPos.x, 1.0f);
    EXPECT_FLOAT_EQ(pNode->vAnim[0].vPos.z, 3.0f);
    EXPECT_FLOAT_EQ(pNode->vAnim[1].vPos.x, 4.0f);
    EXPECT_FLOAT_EQ(pNode->vAnim[1].mMatrix.f[13], 5.0f);
}

TEST_F(Animations, frame_range_is_bounded_and_negative_times_are_shifted)
{
    {
        // A 1 microsecond step over one second would be a million frames.
        SConversion r;
        Convert(r, AnimatedScene(Animation("a", "n/translate.X", "0 0.000001 1", "0 1 2", "LINEAR LINEAR LINEAR")));
        EXPECT_EQ(r.Count("Error: The animation needs more than 100000 frames"), 1u);
        ASSERT_NE(r.pContent, nullptr);
        EXPECT_EQ(r.pContent->nFirstFrame, 0);
        EXPECT_EQ(r.pContent->nLastFrame, 0);
        EXPECT_TRUE(r.Node("n")->vAnim.empty());
    }
    {
        ResetHub();
        g_ExportOptions.exportControllers = true;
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

TEST_F(Animations, unsupported_and_mixed_interpolation_warn_once)
{
    SConversion r;
    Convert(r, AnimatedScene(Animation("a", "n/translate.X", "0 0.1 0.2", "1 2 3", "LINEAR STEP LINEAR") +
                             Animation("b", "n/translate.Z", "0 1", "5 9", "BEZIER BEZIER")));
    ASSERT_NE(r.pContent, nullptr);
    // The BEZIER channel comes last: no step from it, so the default 0.033333 s is used.
    EXPECT_EQ(r.pContent->nLastFrame, int(std::floor(1.0f / 0.033333f)));
    const CNode *pNode = r.Node("n");
    ASSERT_FALSE(pNode->vAnim.empty());
    EXPECT_FLOAT_EQ(pNode->vAnim[1].vPos.z, 0.0f);
    EXPECT_EQ(r.Count("WARNING: An unsupported interpolation type for animations has been found."), 1u);
    EXPECT_EQ(r.Count("WARNING: Collada2MEK does not support mixed interpolation types for animations."), 1u);
}

TEST_F(Animations, node_name_is_matched_before_node_id)
{
    SConversion r;
    Convert(r, AnimatedScene(Animation("a", "n1/translate.X", "0 1", "100 100", "LINEAR LINEAR") +
                                 Animation("b", "walk/translate.X", "0 1", "7 7", "LINEAR LINEAR"),
                             "<node id=\"n1\" name=\"walk\"/>"));
    const CNode *pNode = r.Node("walk");
    ASSERT_NE(pNode, nullptr);
    ASSERT_EQ(pNode->vAnim.size(), 2u);
    EXPECT_FLOAT_EQ(pNode->vAnim[0].vPos.x, 7.0f);
}
