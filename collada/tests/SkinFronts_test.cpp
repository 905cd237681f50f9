// Mirrors in skins and nodes, end to end: Collada2MEK writes the model of a row of single-sided quads, each mirrored
// another way (a bind shape, an inverse bind, a joint's world, a parent, the skinned node, keys that flip), and
// render_scene draws every quad from the side its normal faces at every frame, and none from behind, in both
// coordinate systems, for Y-up and Z-up documents.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ColladaTestUtil.h"
#include "ConversionTestUtil.h"
#include "YOLTestProgram.h"
#include "YOLTestViewedPicture.h"

using namespace collada_test;
using namespace conversion_test;

namespace
{
    const char *const kIdentity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
    const char *const kMirrorX = "-1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
    const char *const kScaleMirror = "<scale>-1 1 1</scale>";

    // One quad of the row. A skinned quad's node is skinned to joint j<n> (at the quad's place in the row, or
    // below a parent there), with the bind shape and inverse bind given; a plain one instances the quad itself.
    struct SFrontCase
    {
        const char *pszName; // the node the viewer draws
        bool bSkinned;
        const char *pszBindShape;
        const char *pszInverseBind;
        std::string sOwn;     // the joint's or the node's transforms after its place
        std::string sParent;  // a parent's, which then holds the place; empty for none
        std::string sSkinned; // the skinned node's own transforms
        enum EKeys
        {
            STILL,
            FLIPS,      // its scale along x keyed 1, 1, -1 (STEP)
            MOVES,      // its place keyed up and back (LINEAR)
            TWO_JOINTS, // still, the quad's second triangle on a second joint, which mirrors it in place
        } eKeys;
    };

    std::vector<SFrontCase> FrontCases()
    {
        const char *const I = kIdentity, *const M = kMirrorX, *const S = kScaleMirror;
        const SFrontCase::EKeys STILL = SFrontCase::STILL, FLIPS = SFrontCase::FLIPS, MOVES = SFrontCase::MOVES;
        return {
            {"plain_skin", true, I, I, "", "", "", STILL},
            {"bind_shape_mirrors", true, M, I, "", "", "", STILL},
            {"inverse_bind_mirrors", true, I, M, "", "", "", STILL},
            {"joint_mirrors", true, I, I, S, "", "", STILL},
            {"mirrored_joint_moves", true, I, I, S, "", "", MOVES},
            {"joint_and_inverse_bind_mirror", true, I, M, S, "", "", STILL},
            {"bind_shape_and_inverse_bind_mirror", true, M, M, "", "", "", STILL},
            {"joint_under_a_mirrored_parent", true, I, I, "", S, "", STILL},
            {"joint_bound_under_a_mirrored_parent", true, I, M, "", S, "", STILL},
            {"skinned_node_mirrors", true, I, I, "", "", S, STILL},
            {"joint_flips_at_a_frame", true, I, I, "", "", "", FLIPS},
            {"bind_shape_mirrors_and_joint_flips", true, M, I, "", "", "", FLIPS},
            {"one_of_two_joints_mirrors", true, I, I, "", "", "", SFrontCase::TWO_JOINTS},
            {"mirrored_node", false, I, I, S, "", "", STILL},
            {"node_under_a_mirrored_parent", false, I, I, "", S, "", STILL},
            {"node_flips_at_a_frame", false, I, I, "", "", "", FLIPS},
        };
    }

    // A sampler of one channel, keys at 0, 0.5 and 1 s.
    std::string Keys(const std::string &sId, const std::string &sTarget, const char *pszValues, const char *pszKind)
    {
        const std::string sKinds = std::string(pszKind) + " " + pszKind + " " + pszKind;
        return Animation(sId, sTarget, "0 0.5 1", pszValues, sKinds);
    }

    // The skin @C of the quad on the joints @JOINTS (@COUNT of them, inverse binds @IB), every vertex weighted 1 to
    // the joint @V gives it.
    const char *const kController =
        R"(<controller id="@C"><skin source="#quad"><bind_shape_matrix>@BS</bind_shape_matrix><source id="@C-j">)"
        R"(<Name_array id="@C-ja" count="@COUNT">@JOINTS</Name_array><technique_common><accessor source="#@C-ja" )"
        R"(count="@COUNT"><param name="JOINT" type="name"/></accessor></technique_common></source><source )"
        R"(id="@C-ib"><float_array id="@C-iba">@IB</float_array><technique_common><accessor source="#@C-iba" )"
        R"(count="@COUNT" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common>)"
        R"(</source><source id="@C-w"><float_array id="@C-wa" count="1">1</float_array><technique_common><accessor )"
        R"(source="#@C-wa" count="1"><param name="WEIGHT" type="float"/></accessor></technique_common></source>)"
        R"(<joints><input semantic="JOINT" source="#@C-j"/><input semantic="INV_BIND_MATRIX" source="#@C-ib"/>)"
        R"(</joints><vertex_weights count="6"><input semantic="JOINT" source="#@C-j" offset="0"/><input )"
        R"(semantic="WEIGHT" source="#@C-w" offset="1"/><vcount>1 1 1 1 1 1</vcount><v>@V</v></vertex_weights>)"
        R"(</skin></controller>)";

    // A joint or plain node with its transforms and content.
    std::string Node(const std::string &sId, const std::string &sName, const std::string &sContent,
                     const char *pszJointSid = nullptr)
    {
        return "<node id=\"" + sId + "\" name=\"" + sName + "\"" +
               (pszJointSid ? " sid=\"" + std::string(pszJointSid) + "\" type=\"JOINT\"" : std::string()) + ">" +
               sContent + "</node>";
    }

    // The row of quads, one every 2 units along x, each 1 unit across in the document's xy plane facing +z
    // (counter-clockwise from there), its two triangles with vertices of their own.
    std::string FrontDocument(const std::vector<SFrontCase> &vCases, const std::string &sUpAxis)
    {
        std::string sControllers, sAnimations, sScene;
        for (size_t i = 0; i < vCases.size(); ++i)
        {
            const SFrontCase &c = vCases[i];
            const std::string n = std::to_string(i);
            const std::string sPlace = "<translate sid=\"t\">" + std::to_string(2 * i) + " 0 0</translate>";
            const std::string sKeyed = (c.bSkinned ? "j" : "n") + n;
            std::string sOwn = (c.sParent.empty() ? sPlace : "") + c.sOwn;
            if (c.eKeys == SFrontCase::FLIPS)
            {
                sOwn += "<scale sid=\"s\">1 1 1</scale>";
                sAnimations += Keys("flip" + n, sKeyed + "/s.X", "1 1 -1", "STEP");
            }
            else if (c.eKeys == SFrontCase::MOVES)
                sAnimations += Keys("move" + n, sKeyed + "/t.Y", "0 0.25 0", "LINEAR");
            std::string sNode = c.bSkinned ? Node("j" + n, "j" + n, sOwn, ("J" + n).c_str())
                                           : Node("n" + n, c.pszName, sOwn + "<instance_geometry url=\"#quad\"/>");
            if (!c.sParent.empty())
                sNode = Node("p" + n, "p" + n, sPlace + c.sParent + sNode);
            if (!c.bSkinned)
            {
                sScene += sNode;
                continue;
            }
            // A second joint, in the same place, mirrors the quad's second triangle where it stands.
            const bool bTwo = c.eKeys == SFrontCase::TWO_JOINTS;
            if (bTwo)
                sNode =
                    Node("r" + n, "r" + n, sNode + Node("k" + n, "k" + n, sPlace + kScaleMirror, ("K" + n).c_str()));
            sControllers +=
                Filled(kController,
                       {{"@C", "c" + n},
                        {"@BS", c.pszBindShape},
                        {"@COUNT", bTwo ? "2" : "1"},
                        {"@JOINTS", bTwo ? "J" + n + " K" + n : "J" + n},
                        {"@IB", bTwo ? std::string(c.pszInverseBind) + " " + kIdentity : std::string(c.pszInverseBind)},
                        {"@V", bTwo ? "0 0 0 0 0 0 1 0 1 0 1 0" : "0 0 0 0 0 0 0 0 0 0 0 0"}});
            const std::string sRoot = bTwo ? "r" + n : c.sParent.empty() ? "j" + n : "p" + n;
            sScene += sNode + Node("s" + n, c.pszName,
                                   c.sSkinned + "<instance_controller url=\"#c" + n + "\"><skeleton>#" + sRoot +
                                       "</skeleton></instance_controller>");
        }
        const char *const pszPositions = "-0.5 -0.5 0  0.5 -0.5 0  0.5 0.5 0  -0.5 -0.5 0  0.5 0.5 0  -0.5 0.5 0";
        return Document(
            "<library_geometries><geometry id=\"quad\"><mesh>" +
                FloatSource("quad-p", pszPositions, {"X", "Y", "Z"}, 6) +
                FloatSource("quad-n", "0 0 1", {"X", "Y", "Z"}, 1) +
                "<vertices id=\"quad-v\"><input semantic=\"POSITION\" source=\"#quad-p\"/></vertices><triangles "
                "count=\"2\"><input semantic=\"VERTEX\" source=\"#quad-v\" offset=\"0\"/><input semantic=\"NORMAL\" "
                "source=\"#quad-n\" offset=\"1\"/><p>0 0 1 0 2 0 3 0 4 0 5 0</p></triangles></mesh></geometry>"
                "</library_geometries><library_controllers>" +
                sControllers + "</library_controllers><library_animations>" + sAnimations +
                "</library_animations><library_visual_scenes><visual_scene id=\"vs\">" + sScene +
                "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>",
            sUpAxis);
    }

    // How many runs of columns with something drawn the picture holds: one per quad of the row.
    size_t DrawnRuns(const yol_test::SViewedPicture &p)
    {
        size_t nRuns = 0;
        bool bPrevious = false;
        for (int x = 0; x < p.nWidth; ++x)
        {
            bool bDrawn = false;
            for (int y = 0; y < p.nHeight && !bDrawn; ++y)
                bDrawn = p.vPixels[size_t(y) * size_t(p.nWidth) + size_t(x)] != p.vPixels[0];
            nRuns += bDrawn && !bPrevious ? 1 : 0;
            bPrevious = bDrawn;
        }
        return nRuns;
    }

    // A document's up axis and the coordinate system it is converted for.
    struct SFrontSystem
    {
        const char *pszUp;
        const char *pszSystem; // -cs
    };

    void PrintTo(const SFrontSystem &s, std::ostream *pOut)
    {
        *pOut << s.pszUp << "/-cs=" << s.pszSystem;
    }

    class SkinFronts : public testing::TestWithParam<SFrontSystem>
    {
    };
} // namespace

TEST_P(SkinFronts, every_mirrored_quad_is_drawn_from_the_side_it_faces_at_every_frame)
{
    const std::vector<SFrontCase> vCases = FrontCases();
    const char *const pszUp = GetParam().pszUp, *const pszSystem = GetParam().pszSystem;
    const std::string sDir = TempPath(std::string("fronts_") + pszUp + "_" + pszSystem);
    ASSERT_EQ(mkdir(sDir.c_str(), 0755), 0);
    std::ofstream(sDir + "/row.dae", std::ios::binary) << FrontDocument(vCases, pszUp);
    const yol_test::SRun r = yol_test::RunProgram(YOL_BINARY_DIR "/collada/Collada2MEK",
                                                  {"-i=row.dae", "-o=row.mek", std::string("-cs=") + pszSystem},
                                                  {sDir, {{"HOME", sDir}}, ""});
    ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
    EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
    EXPECT_EQ(Occurrences(r.sOut + r.sErr, "Warning"), 0u) << r.sOut << r.sErr;

    yol_test::CViewedModel m;
    std::string sError;
    ASSERT_TRUE(m.Read(sDir + "/row.mek", sError)) << sError;
    const int nSystem = m.CoordSystem();
    const uint32_t nFrames = std::max(m.Model().nFrames, 1u);
    // The view: from the side the quads face, over the row's middle.
    std::vector<yol_test::SViewedFace> vAll;
    for (const SFrontCase &c : vCases)
    {
        const std::vector<yol_test::SViewedFace> v = m.Faces(c.pszName);
        vAll.insert(vAll.end(), v.begin(), v.end());
    }
    ASSERT_EQ(vAll.size(), 2 * vCases.size());
    YOLTVECTOR3f vCentre = {0.0f, 0.0f, 0.0f}, vFacing = {0.0f, 0.0f, 0.0f};
    for (const yol_test::SViewedFace &f : vAll)
        for (int k = 0; k < 3; ++k)
        {
            YOLTVECTOR3f n;
            ASSERT_TRUE(f.PlacedNormal(k, n));
            const float w = 1.0f / float(3 * vAll.size());
            vCentre = {vCentre.x + w * f.avCorner[k].x, vCentre.y + w * f.avCorner[k].y,
                       vCentre.z + w * f.avCorner[k].z};
            vFacing = {vFacing.x + w * n.x, vFacing.y + w * n.y, vFacing.z + w * n.z};
        }

    for (uint32_t nFrame = 0; nFrame < nFrames; ++nFrame)
    {
        SCOPED_TRACE("frame " + std::to_string(nFrame));
        // Each quad by the viewer's front rule for the matrices that place its corners.
        for (const SFrontCase &c : vCases)
        {
            const std::vector<yol_test::SViewedFace> vFaces = m.Faces(c.pszName, float(nFrame));
            ASSERT_EQ(vFaces.size(), 2u) << c.pszName;
            for (const yol_test::SViewedFace &f : vFaces)
                EXPECT_TRUE(f.DrawnFromOutside(nSystem)) << c.pszName;
        }
        // And as render_scene draws the frame: every quad from the front, none from behind.
        const std::string sFrame = "--frame=" + std::to_string(nFrame);
        yol_test::SViewedPicture front, behind;
        ASSERT_TRUE(yol_test::DrawPicture(sDir + "/row.mek",
                                          {"--size=640x120", sFrame, yol_test::ViewFrom(vCentre, vFacing, 30.0f)},
                                          sDir + "/front" + std::to_string(nFrame) + ".png", front, sError))
            << sError;
        const YOLTVECTOR3f vBehind = {-vFacing.x, -vFacing.y, -vFacing.z};
        ASSERT_TRUE(yol_test::DrawPicture(sDir + "/row.mek",
                                          {"--size=640x120", sFrame, yol_test::ViewFrom(vCentre, vBehind, 30.0f)},
                                          sDir + "/behind" + std::to_string(nFrame) + ".png", behind, sError))
            << sError;
        EXPECT_EQ(DrawnRuns(front), vCases.size());
        EXPECT_EQ(behind.Drawn(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(UpAxesAndSystems, SkinFronts,
                         testing::Values(SFrontSystem{"Y_UP", "ogl"}, SFrontSystem{"Y_UP", "d3d"},
                                         SFrontSystem{"Z_UP", "ogl"}, SFrontSystem{"Z_UP", "d3d"}),
                         [](const testing::TestParamInfo<SFrontSystem> &info)
                         { return std::string(info.param.pszUp) + "_" + info.param.pszSystem; });
