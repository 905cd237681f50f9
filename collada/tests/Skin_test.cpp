// Skins: bind-pose positions from a hand-computed two-bone blend, weight pruning to four influences, joint look-up,
// skins that cannot be used, and characters that share joint sids, each skin on the armature its skeleton names,
// read back as the viewer reads the model against the skinning formula.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssimpReading.h"
#include "ColladaTestUtil.h"
#include "ConversionTestUtil.h"
#include "OracleScene.h"
#include "X2MStr.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

using namespace collada_test;
using namespace conversion_test;

namespace
{
    struct SSkinDoc
    {
        std::string sBindShape = "2 0 0 0  0 2 0 0  0 0 2 0  0 0 0 1";
        std::string sInvBind = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1  1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
        std::string sWeightOffset = "1";
        std::string sWeights = "0.25 0.75 1";
        std::string sJoints = "<node id=\"bone0\" sid=\"J0\" type=\"JOINT\"><node id=\"J1\" "
                              "type=\"JOINT\"><translate>0 2 0</translate></node></node>";
        std::string sOutside;
        std::string sSkeleton = "<skeleton>#bone0</skeleton>";
        std::string sPrimitives =
            "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>";

        // Joint J0 (found by sid) at the origin, J1 (found by id) 2 up; bind shape scales by 2.
        // Vertex 0: 0.25 J0 + 0.75 J1; vertex 1: J1 only; vertex 2: no influence.
        std::string Xml() const
        {
            return "<library_geometries><geometry id=\"g\"><mesh>" +
                   FloatSource("pos", "1 0 0  0 1 0  0 0 1", {"X", "Y", "Z"}, 3) +
                   "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>" + sPrimitives +
                   "</mesh></geometry></library_geometries>"
                   "<library_controllers><controller id=\"ctrl\"><skin source=\"#g\">"
                   "<bind_shape_matrix>" +
                   sBindShape +
                   "</bind_shape_matrix>"
                   "<source id=\"joints\"><Name_array id=\"joints-a\" count=\"2\">J0 J1</Name_array><technique_common>"
                   "<accessor source=\"#joints-a\" count=\"2\"><param name=\"JOINT\" type=\"name\"/></accessor>"
                   "</technique_common></source>"
                   "<source id=\"ibm\"><float_array id=\"ibm-a\">" +
                   sInvBind +
                   "</float_array><technique_common>"
                   "<accessor source=\"#ibm-a\" count=\"2\" stride=\"16\"><param name=\"TRANSFORM\" "
                   "type=\"float4x4\"/></accessor>"
                   "</technique_common></source>" +
                   FloatSource("w", sWeights, {"WEIGHT"}, 3) +
                   "<joints><input semantic=\"JOINT\" source=\"#joints\"/><input semantic=\"INV_BIND_MATRIX\" "
                   "source=\"#ibm\"/></joints>"
                   "<vertex_weights count=\"3\"><input semantic=\"JOINT\" source=\"#joints\" offset=\"0\"/>"
                   "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"" +
                   sWeightOffset +
                   "\"/>"
                   "<vcount>2 1 0</vcount><v>0 0 1 1  1 "
                   "2</v></vertex_weights></skin></controller></library_controllers>"
                   "<library_visual_scenes>" +
                   sOutside + "<visual_scene id=\"vs\">" + sJoints +
                   "<node id=\"Skinned\"><instance_controller url=\"#ctrl\">" + sSkeleton +
                   "</instance_controller></node>"
                   "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>";
        }
    };

    void ExpectVec(const YOLTVECTOR3f &v, float x, float y, float z)
    {
        EXPECT_NEAR(v.x, x, 1e-5f);
        EXPECT_NEAR(v.y, y, 1e-5f);
        EXPECT_NEAR(v.z, z, 1e-5f);
    }

    // The program always converts with skins and animation on.
    void ProgramOptions()
    {
        g_ExportOptions.exportSkin = true;
        g_ExportOptions.exportControllers = true;
    }

    class Skin : public HubTest
    {
    protected:
        void SetUp() override
        {
            HubTest::SetUp();
            ProgramOptions();
        }
    };
} // namespace

TEST_F(Skin, two_bone_blend_gives_the_hand_computed_bind_pose)
{
    SConversion r;
    Convert(r, Document(SSkinDoc().Xml()));
    const CNode *pNode = r.Node("Skinned");
    ASSERT_NE(pNode, nullptr);
    ASSERT_EQ(pNode->eKind, YOLEXPORT_NODE_MESH);
    const std::vector<YOLTVECTOR3f> &vPos = pNode->sGeom.vPositions;
    ASSERT_EQ(vPos.size(), 3u);
    // Bind matrices: J0 = BS, J1 = T(0,2,0) * BS.
    ExpectVec(vPos[0], 2.0f, 1.5f, 0.0f); // 0.25 (2,0,0) + 0.75 (2,2,0)
    ExpectVec(vPos[1], 0.0f, 4.0f, 0.0f); // (0,2,0) + (0,2,0)
    ExpectVec(vPos[2], 0.0f, 0.0f, 2.0f); // no influence: the bind-shape position, not the origin

    ASSERT_EQ(pNode->vModifiers.size(), 1u);
    const SModifier &m = pNode->vModifiers[0];
    EXPECT_STREQ(m.sName.c_str(), "Skin");
    EXPECT_EQ(m.nReserved, 0);
    EXPECT_TRUE(m.bEnabled);
    ASSERT_EQ(m.vBoned.size(), 3u);
    const CNode *pJ0 = r.Node("bone0"), *pJ1 = r.Node("J1");
    ASSERT_TRUE(pJ0 && pJ1);
    ASSERT_EQ(m.vBoned[0].vWeights.size(), 2u);
    EXPECT_EQ(m.vBoned[0].vWeights[0].nBone, pJ0->nId);
    EXPECT_FLOAT_EQ(m.vBoned[0].vWeights[0].fWeight, 0.25f);
    EXPECT_EQ(m.vBoned[0].vWeights[1].nBone, pJ1->nId);
    EXPECT_FLOAT_EQ(m.vBoned[0].vWeights[1].fWeight, 0.75f);
    ASSERT_EQ(m.vBoned[1].vWeights.size(), 1u);
    EXPECT_EQ(m.vBoned[1].vWeights[0].nBone, pJ1->nId);
    EXPECT_TRUE(m.vBoned[2].vWeights.empty());
    // Every vertex's weights already sum to 1 and none is left out: they are kept as they are, and nothing is said
    // to be rescaled.
    EXPECT_EQ(r.Count("WARNING: Rescaling the bone weights."), 0u);
    // The back end builds a skinned mesh from it.
    ASSERT_NE(r.pScene, nullptr);
    ASSERT_EQ(r.pScene->nMeshes, 1u);
    EXPECT_NE(r.pScene->psMeshes[0].sBoneWeight.nComponents, 0u);
}

TEST_F(Skin, weights_are_pruned_to_four_that_keep_the_sum_of_all)
{
    struct SCase
    {
        const char *pszWeights;
        std::vector<int> vBones;
        std::vector<float> vWeights;
        size_t nRescaleWarnings, nBoneWarnings;
    };
    const std::vector<SCase> vCases = {
        // 0.3 replaces 0.1, 0.05 replaces nothing; the four kept (1.6) are rescaled to the sum of all six (1.75).
        {"0.1 0.5 0.2 0.6 0.3 0.05", {4, 1, 2, 3}, {0.328125f, 0.546875f, 0.21875f, 0.65625f}, 1, 1},
        // Four weights are the document's, whatever their sum, and are not said to be rescaled.
        {"0.1 0.2 0.3 0.4", {0, 1, 2, 3}, {0.1f, 0.2f, 0.3f, 0.4f}, 0, 0},
        {"0.2 0.3", {0, 1}, {0.2f, 0.3f}, 0, 0},
        {"0.2 0.2", {0, 1}, {0.2f, 0.2f}, 0, 0},
        // A fifth influence too light to change the four kept: they stay as they are, and nothing is rescaled.
        {"0.1 0.2 0.3 0.4 0.000000001", {0, 1, 2, 3}, {0.1f, 0.2f, 0.3f, 0.4f}, 0, 1},
        {"0.000001 0.000002", {0, 1}, {0.000001f, 0.000002f}, 0, 0},
    };
    for (const SCase &c : vCases)
    {
        SCOPED_TRACE(c.pszWeights);
        ResetHub();
        ProgramOptions();
        std::vector<float> vWeights;
        X2MStr::ToArray(vWeights, c.pszWeights);
        const size_t n = vWeights.size();
        std::string sJoints, sNodes, sInvBind, sV;
        for (size_t k = 0; k < n; ++k)
        {
            sJoints += " J" + std::to_string(k);
            sNodes += "<node id=\"J" + std::to_string(k) + "\" type=\"JOINT\"/>";
            sInvBind += " 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
            sV += " " + std::to_string(k) + " " + std::to_string(k);
        }
        const std::string sXml =
            "<library_geometries><geometry id=\"g\"><mesh>" + FloatSource("pos", "1 2 3", {"X", "Y", "Z"}, 1) +
            "<triangles count=\"1\"><input semantic=\"POSITION\" source=\"#pos\" offset=\"0\"/><p>0 0 0</p></triangles>"
            "</mesh></geometry></library_geometries><library_controllers><controller id=\"c\"><skin source=\"#g\">"
            "<source id=\"j\"><IDREF_array id=\"j-a\">" +
            sJoints + "</IDREF_array><technique_common><accessor source=\"#j-a\" count=\"" + std::to_string(n) +
            "\"><param name=\"JOINT\"/></accessor></technique_common></source>" +
            "<source id=\"ibm\"><float_array id=\"ibm-a\">" + sInvBind +
            "</float_array><technique_common><accessor source=\"#ibm-a\" count=\"" + std::to_string(n) +
            "\" stride=\"16\"><param name=\"T\"/></accessor></technique_common></source>" +
            FloatSource("w", c.pszWeights, {"WEIGHT"}, int(n)) +
            "<joints><input semantic=\"JOINT\" source=\"#j\"/><input semantic=\"INV_BIND_MATRIX\" "
            "source=\"#ibm\"/></joints>"
            "<vertex_weights count=\"1\"><input semantic=\"JOINT\" source=\"#j\" offset=\"0\"/>"
            "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/><vcount>" +
            std::to_string(n) + "</vcount><v>" + sV +
            "</v></vertex_weights></skin></controller></library_controllers><library_visual_scenes><visual_scene "
            "id=\"vs\">" +
            sNodes +
            "<node id=\"S\"><instance_controller url=\"#c\"/></node></visual_scene></library_visual_scenes>"
            "<scene><instance_visual_scene url=\"#vs\"/></scene>";
        SConversion r;
        Convert(r, Document(sXml));
        const CNode *pNode = r.Node("S");
        ASSERT_NE(pNode, nullptr);
        ASSERT_EQ(pNode->vModifiers.size(), 1u);
        ASSERT_EQ(pNode->vModifiers[0].vBoned.size(), 3u);
        for (const SBonedVtx &b : pNode->vModifiers[0].vBoned)
        {
            ASSERT_EQ(b.vWeights.size(), c.vBones.size());
            for (size_t k = 0; k < c.vBones.size(); ++k)
            {
                EXPECT_EQ(b.vWeights[k].nBone, r.Node(("J" + std::to_string(c.vBones[k])).c_str())->nId);
                EXPECT_NEAR(b.vWeights[k].fWeight, c.vWeights[k], 1e-6f);
            }
        }
        EXPECT_EQ(r.Count("WARNING: Rescaling the bone weights."), c.nRescaleWarnings);
        EXPECT_EQ(r.Count("WARNING: Ignoring some bones as MEK only supports up to (4) bones per vertex."),
                  c.nBoneWarnings);
    }
}

TEST_F(Skin, unusable_matrices_and_offsets_are_handled)
{
    {
        // 40 inverse-bind floats are no whole number of matrices: no skin, no geometry.
        SSkinDoc doc;
        doc.sInvBind = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1  1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1  1 0 0 0 0 1 0 0";
        SConversion r;
        Convert(r, Document(doc.Xml()));
        const CNode *pNode = r.Node("Skinned");
        ASSERT_NE(pNode, nullptr);
        EXPECT_TRUE(pNode->sGeom.vPositions.empty());
        EXPECT_NE(pNode->eKind, YOLEXPORT_NODE_MESH);
    }
    {
        // A bind-shape matrix of 15 values is ignored: the identity is used.
        ResetHub();
        ProgramOptions();
        SSkinDoc doc;
        doc.sBindShape = "2 0 0 0  0 2 0 0  0 0 2 0  0 0 0";
        SConversion r;
        Convert(r, Document(doc.Xml()));
        const CNode *pNode = r.Node("Skinned");
        ASSERT_NE(pNode, nullptr);
        ASSERT_EQ(pNode->sGeom.vPositions.size(), 3u);
        ExpectVec(pNode->sGeom.vPositions[1], 0.0f, 3.0f, 0.0f);
        ExpectVec(pNode->sGeom.vPositions[2], 0.0f, 0.0f, 1.0f);
    }
    {
        // A weight offset that points past v: every influence is skipped, nothing is read
        // out of bounds, and the corners keep their bind-shape positions.
        ResetHub();
        ProgramOptions();
        SSkinDoc doc;
        doc.sWeightOffset = "7";
        SConversion r;
        Convert(r, Document(doc.Xml()));
        const CNode *pNode = r.Node("Skinned");
        ASSERT_NE(pNode, nullptr);
        ASSERT_EQ(pNode->sGeom.vPositions.size(), 3u);
        ExpectVec(pNode->sGeom.vPositions[0], 2.0f, 0.0f, 0.0f);
        ASSERT_EQ(pNode->vModifiers.size(), 1u);
        for (const SBonedVtx &b : pNode->vModifiers[0].vBoned)
            EXPECT_TRUE(b.vWeights.empty());
    }
}

TEST_F(Skin, joint_without_a_model_node_is_left_out_with_a_warning)
{
    // J1 stands outside every visual scene: with no skeleton it is found in the whole document as a joint but never
    // converted.
    SSkinDoc doc;
    doc.sSkeleton.clear();
    doc.sJoints = "<node id=\"bone0\" sid=\"J0\" type=\"JOINT\"/>";
    doc.sOutside = "<node id=\"J1\" type=\"JOINT\"><translate>0 2 0</translate></node>";
    SConversion r;
    Convert(r, Document(doc.Xml()));
    const CNode *pNode = r.Node("Skinned");
    ASSERT_NE(pNode, nullptr);
    ASSERT_EQ(pNode->vModifiers.size(), 1u);
    const SModifier &m = pNode->vModifiers[0];
    ASSERT_EQ(m.vBoned[0].vWeights.size(), 1u);
    EXPECT_EQ(m.vBoned[0].vWeights[0].nBone, r.Node("bone0")->nId);
    EXPECT_FLOAT_EQ(m.vBoned[0].vWeights[0].fWeight, 0.25f);
    EXPECT_TRUE(m.vBoned[1].vWeights.empty());
    // Placed by bone0 alone; the model's weight 0.25 takes it to 0.25 of that, as the document's weight does.
    ExpectVec(pNode->sGeom.vPositions[0], 2.0f, 0.0f, 0.0f);
    ExpectVec(pNode->sGeom.vPositions[1], 0.0f, 2.0f, 0.0f);
    EXPECT_EQ(r.Count("Warning: Joint 'J1' has no node in the model; its influences are ignored.\n"), 1u);
}

TEST_F(Skin, skinned_mesh_with_two_primitives_gives_each_submesh_its_skin)
{
    SSkinDoc doc;
    doc.sPrimitives =
        "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>"
        "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>1 1 0</p></triangles>";
    SConversion r;
    Convert(r, Document(doc.Xml()));
    for (const char *pszName : {"Skinned-submesh0", "Skinned-submesh1"})
    {
        SCOPED_TRACE(pszName);
        const CNode *pNode = r.Node(pszName);
        ASSERT_NE(pNode, nullptr);
        ASSERT_EQ(pNode->vModifiers.size(), 1u);
        EXPECT_EQ(pNode->vModifiers[0].vBoned.size(), pNode->sGeom.vPositions.size());
    }
    const CNode *pSecond = r.Node("Skinned-submesh1");
    ASSERT_EQ(pSecond->sGeom.vPositions.size(), 3u);
    ExpectVec(pSecond->sGeom.vPositions[0], 0.0f, 4.0f, 0.0f);
    ExpectVec(pSecond->sGeom.vPositions[2], 2.0f, 1.5f, 0.0f);
}

TEST_F(Skin, a_weight_that_is_not_a_finite_number_leaves_its_influence_out_with_one_warning)
{
    SSkinDoc doc;
    doc.sWeights = "0.25 1.#QNAN nan";
    SConversion r;
    Convert(r, Document(doc.Xml()));
    const CNode *pNode = r.Node("Skinned");
    ASSERT_NE(pNode, nullptr);
    ASSERT_EQ(pNode->vModifiers.size(), 1u);
    const SModifier &m = pNode->vModifiers[0];
    ASSERT_EQ(m.vBoned.size(), 3u);
    // Vertex 0 keeps J0 alone with its weight; vertex 1 keeps nothing and stays at its bind-shape place.
    ASSERT_EQ(m.vBoned[0].vWeights.size(), 1u);
    EXPECT_EQ(m.vBoned[0].vWeights[0].nBone, r.Node("bone0")->nId);
    EXPECT_FLOAT_EQ(m.vBoned[0].vWeights[0].fWeight, 0.25f);
    EXPECT_TRUE(m.vBoned[1].vWeights.empty());
    ExpectVec(pNode->sGeom.vPositions[0], 2.0f, 0.0f, 0.0f);
    ExpectVec(pNode->sGeom.vPositions[1], 0.0f, 2.0f, 0.0f);
    EXPECT_EQ(r.Count("Warning: float_array \"w-a\" holds a skin weight that is not a finite number; the influences "
                      "with such a weight are ignored.\n"),
              1u);
}

// Collada2MEK with a bone limit below what the skin's triangle needs (two bones) fails naming the limit and the
// need; at the need it converts.
TEST(SkinBoneLimit, a_bone_limit_below_a_triangles_need_is_named_with_both)
{
    const char *const kProgram = YOL_BINARY_DIR "/collada/Collada2MEK";
    const yol_test::CScratchDir home, dir;
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "skin.dae", Document(SSkinDoc().Xml())));
    const struct
    {
        const char *pszLimit;
        const char *pszNamed; // empty: converted
    } aCases[] = {
        {"-BoneLimit=1", "Bone batch generation failed! A triangle of the mesh of 'Skinned' needs 2 bones, more than "
                         "the bone limit of 1 (-BoneLimit).\n"},
        {"-BoneLimit=2", ""},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszLimit);
        remove((dir / "skin.mek").c_str());
        const yol_test::SRun r = yol_test::RunProgram(kProgram, {"-i=skin.dae", "-o=skin.mek", c.pszLimit},
                                                      {dir.Path(), {{"HOME", home.Path()}}, {}});
        EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
        EXPECT_EQ(r.nStatus, *c.pszNamed ? 1 : 0) << r.sOut;
        EXPECT_EQ(Occurrences(r.sOut, "Bone batch generation failed!"), *c.pszNamed ? 1u : 0u) << r.sOut;
        if (*c.pszNamed)
        {
            EXPECT_EQ(Occurrences(r.sOut, c.pszNamed), 1u) << r.sOut;
        }
        EXPECT_EQ(Occurrences(r.sOut, "skin.mek successfully written.\n"), *c.pszNamed ? 0u : 1u) << r.sOut;
    }
}

namespace
{
    using assimp_test::Mat;
    using oracle_test::ECoordSystem;

    // How a skin's joint array names the joints.
    enum EJointTexts
    {
        BY_SID,   // Name_array of sids
        BY_NAME,  // Name_array of node names (the joints have no sid)
        BY_IDREF, // IDREF_array of ids
    };

    // One character: an armature of a hip at (fX, 0, 0) and a knee 1 above it, both named alike in every character
    // and turned about Z by their keys, and a node skinned to it that names the skeleton texts.
    struct SCharacter
    {
        std::string sPrefix;
        double fX;
        std::vector<double> vHip, vKnee; // degrees at each key time; the knee starts at 0
        std::vector<std::string> vSkeleton;
    };

    // Characters of one rig, with one controller for all or one each, their armatures at the top of the scene or
    // inside a group node that moves them.
    struct SRig
    {
        std::vector<SCharacter> vCharacters;
        EJointTexts eTexts = BY_SID;
        bool bShared = true;
        bool bGrouped = false;
        // Copies: the first character (at the origin, with the keys of all) stands in a node "char", which each
        // character's holder node at (fX, 0, 0) instances (but the first one's where "char" is in the scene).
        enum ECopies
        {
            NO_COPIES,
            LIBRARY_COPIES,   // "char" in the library
            SCENE_COPIES,     // "char" in the scene
            CROWD_COPIES,     // "char" in the library, the holders in a library node "crowd" the scene instances
            SKIN_ONLY_COPIES, // "char" in the library with the skinned node alone, the armature in another one
        } eCopies = NO_COPIES;
        // A second node below each hip that carries the knee's sid.
        enum EKneeTwin
        {
            NO_TWIN,
            TWIN_AFTER_KNEE,         // "knee_end", a child of the hip after the knee
            TWIN_DEEPER_BEFORE_KNEE, // "tail_tip", in a "tail" child of the hip before the knee
        } eKneeTwin = NO_TWIN;
    };

    const char *const kKeyTimes = "0 0.416667 0.833333";
    const double kLastKey = 0.833333;

    // The strip: a triangle on the hip, one on the knee, and one whose corners weigh half to each.
    const double kStrip[9][3] = {{-0.2, 0.1, 0}, {0.2, 0.1, 0},  {0, 0.6, 0},   {-0.2, 1.2, 0}, {0.2, 1.2, 0},
                                 {0, 1.8, 0},    {-0.2, 0.9, 0}, {0.2, 0.9, 0}, {0, 1.1, 0}};
    // Joint weights of each strip vertex: hip, knee.
    const double kStripWeights[9][2] = {{1, 0}, {1, 0},     {1, 0},     {0, 1},    {0, 1},
                                        {0, 1}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}};
    // Bind shape: the strip moved by (0.1, 0, 0.25); the inverse bind matrices are the armature's at rest at the
    // origin.
    const Mat kBindShape = {1, 0, 0, 0.1, 0, 1, 0, 0, 0, 0, 1, 0.25, 0, 0, 0, 1};

    Mat Translation(double x, double y, double z)
    {
        return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
    }

    // The group node's transform of a character (identity when the armature stands at the top of the scene).
    Mat GroupOf(const SRig &rig, size_t nCharacter)
    {
        if (!rig.bGrouped)
            return assimp_test::Identity();
        const double fSide = nCharacter % 2 ? -1.0 : 1.0;
        return assimp_test::Multiply(Translation(0, 0, -fSide), assimp_test::Rotation({0, 1, 0}, 30 * fSide));
    }

    // The keys' value at the time, linear between them.
    double Sampled(const std::vector<double> &vKeys, double t)
    {
        const double fStep = kLastKey / double(vKeys.size() - 1);
        const double x = std::min(std::max(t / fStep, 0.0), double(vKeys.size() - 1));
        const size_t k = std::min(size_t(x), vKeys.size() - 2);
        return vKeys[k] + (x - double(k)) * (vKeys[k + 1] - vKeys[k]);
    }

    // The skin of the strip on the joints @JOINTS of an @ARRAY, with the bind shape kBindShape and the inverse bind
    // matrices of the armature at rest at the origin; its controller's id is @C.
    const char *const kController =
        R"(<controller id="@C"><skin source="#strip"><bind_shape_matrix>1 0 0 0.1 0 1 0 0 0 0 1 0.25 0 0 0 1)"
        R"(</bind_shape_matrix><source id="@C-j"><@ARRAY id="@C-ja" count="2">@JOINTS</@ARRAY><technique_common>)"
        R"(<accessor source="#@C-ja" count="2"><param name="JOINT" type="name"/></accessor></technique_common>)"
        R"(</source><source id="@C-ib"><float_array id="@C-iba" count="32">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 )"
        R"(1 0 0 0 0 1 0 -1 0 0 1 0 0 0 0 1</float_array><technique_common><accessor source="#@C-iba" count="2" )"
        R"(stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>)"
        R"(<source id="@C-w"><float_array id="@C-wa" count="2">1 0.5</float_array><technique_common><accessor )"
        R"(source="#@C-wa" count="2"><param name="WEIGHT" type="float"/></accessor></technique_common></source>)"
        R"(<joints><input semantic="JOINT" source="#@C-j"/><input semantic="INV_BIND_MATRIX" source="#@C-ib"/>)"
        R"(</joints><vertex_weights count="9"><input semantic="JOINT" source="#@C-j" offset="0"/><input )"
        R"(semantic="WEIGHT" source="#@C-w" offset="1"/><vcount>@VCOUNT</vcount><v>@V</v></vertex_weights></skin>)"
        R"(</controller>)";

    std::string Numbers(const std::vector<double> &v)
    {
        std::string s;
        for (double f : v)
            s += (s.empty() ? "" : " ") + std::to_string(f);
        return s;
    }

    // A Y-up document of the rig.
    std::string RigDocument(const SRig &rig)
    {
        std::string sPositions, sP, sVCount, sV;
        for (int k = 0; k < 9; ++k)
        {
            sPositions += Numbers({kStrip[k][0], kStrip[k][1], kStrip[k][2]}) + " ";
            sP += std::to_string(k) + " ";
            const bool bBlend = kStripWeights[k][0] > 0 && kStripWeights[k][1] > 0;
            sVCount += bBlend ? "2 " : "1 ";
            sV += bBlend ? "0 1 1 1 " : kStripWeights[k][0] > 0 ? "0 0 " : "1 0 ";
        }
        std::string sControllers, sAnimations, sScene, sLibrary, sCrowd;
        for (size_t c = 0; c < rig.vCharacters.size(); ++c)
        {
            const SCharacter &ch = rig.vCharacters[c];
            const std::string p = ch.sPrefix;
            const std::string sController = rig.bShared ? "rig" : "rig_" + p;
            const std::string sHolder = "<node id=\"" + p + "_holder\"><translate>" + std::to_string(ch.fX) +
                                        " 0 0</translate><instance_node url=\"#char\"/></node>";
            if (rig.eCopies != SRig::NO_COPIES && (rig.eCopies != SRig::SCENE_COPIES || c > 0))
                (rig.eCopies == SRig::CROWD_COPIES ? sCrowd : sScene) += sHolder;
            if (rig.eCopies != SRig::NO_COPIES && c > 0)
                continue;
            if (!rig.bShared || c == 0)
            {
                sControllers +=
                    Filled(kController, {{"@C", sController},
                                         {"@ARRAY", rig.eTexts == BY_IDREF ? "IDREF_array" : "Name_array"},
                                         {"@JOINTS", rig.eTexts == BY_IDREF ? p + "_hip " + p + "_knee" : "hip knee"},
                                         {"@VCOUNT", sVCount},
                                         {"@V", sV}});
            }
            sAnimations += Animation(p + "-hip", p + "_hip/rz.ANGLE", kKeyTimes, Numbers(ch.vHip),
                                     "LINEAR LINEAR LINEAR", {"ANGLE"}) +
                           Animation(p + "-knee", p + "_knee/rz.ANGLE", kKeyTimes, Numbers(ch.vKnee),
                                     "LINEAR LINEAR LINEAR", {"ANGLE"});
            const auto joint = [&](const std::string &sJoint)
            {
                return "<node id=\"" + p + "_" + sJoint + "\" name=\"" + sJoint + "\"" +
                       (rig.eTexts == BY_NAME ? "" : " sid=\"" + sJoint + "\"") + " type=\"JOINT\">";
            };
            const std::string sTwinAfter = rig.eKneeTwin == SRig::TWIN_AFTER_KNEE
                                               ? "<node id=\"" + p +
                                                     "_knee_end\" name=\"knee_end\" sid=\"knee\">"
                                                     "<translate>0 2 0</translate></node>"
                                               : "";
            const std::string sTwinBefore = rig.eKneeTwin == SRig::TWIN_DEEPER_BEFORE_KNEE
                                                ? "<node id=\"" + p +
                                                      "_tail\" name=\"tail\"><translate>0 -1 0"
                                                      "</translate><node id=\"" +
                                                      p +
                                                      "_tail_tip\" name=\"tail_tip\" "
                                                      "sid=\"knee\"/></node>"
                                                : "";
            std::string sArmature =
                joint("hip") + "<translate>" + std::to_string(ch.fX) +
                " 0 0</translate><rotate sid=\"rz\">0 0 1 0</rotate>" + sTwinBefore + joint("knee") +
                "<translate>0 1 0</translate><rotate sid=\"rz\">0 0 1 0</rotate></node>" + sTwinAfter + "</node>";
            if (rig.bGrouped)
            {
                const double fSide = c % 2 ? -1.0 : 1.0;
                sArmature = "<node id=\"" + p + "_group\"><translate>0 0 " + std::to_string(-fSide) +
                            "</translate><rotate>0 1 0 " + std::to_string(30 * fSide) + "</rotate>" + sArmature +
                            "</node>";
            }
            std::string sSkeleton;
            for (const std::string &s : ch.vSkeleton)
                sSkeleton += "<skeleton>" + s + "</skeleton>";
            const std::string sSkin = "<node id=\"" + p + "_skin\" name=\"" + p +
                                      "_skin\"><instance_controller url=\"#" + sController + "\">" + sSkeleton +
                                      "</instance_controller></node>";
            switch (rig.eCopies)
            {
                case SRig::NO_COPIES: sScene += sArmature + sSkin; break;
                case SRig::SCENE_COPIES: sScene += "<node id=\"char\">" + sArmature + sSkin + "</node>"; break;
                case SRig::SKIN_ONLY_COPIES:
                    sLibrary += "<node id=\"arm\">" + sArmature + "</node><node id=\"char\">" + sSkin + "</node>";
                    break;
                default: sLibrary += "<node id=\"char\">" + sArmature + sSkin + "</node>"; break;
            }
        }
        if (rig.eCopies == SRig::CROWD_COPIES)
        {
            sLibrary += "<node id=\"crowd\">" + sCrowd + "</node>";
            sScene += "<node id=\"crowd_holder\"><instance_node url=\"#crowd\"/></node>";
        }
        return Document("<library_geometries><geometry id=\"strip\"><mesh>" +
                        FloatSource("strip-p", sPositions, {"X", "Y", "Z"}, 9) +
                        "<vertices id=\"strip-v\"><input semantic=\"POSITION\" source=\"#strip-p\"/></vertices>"
                        "<triangles count=\"3\"><input semantic=\"VERTEX\" source=\"#strip-v\" offset=\"0\"/><p>" +
                        sP + "</p></triangles></mesh></geometry></library_geometries><library_controllers>" +
                        sControllers + "</library_controllers><library_animations>" + sAnimations +
                        "</library_animations>" +
                        (sLibrary.empty() ? "" : "<library_nodes>" + sLibrary + "</library_nodes>") +
                        "<library_visual_scenes><visual_scene id=\"vs\">" + sScene +
                        "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>");
    }

    // The rig's triangles at the time by the skinning formula: each vertex the sum over its joints of weight x the
    // joint's world x its inverse bind x the bind shape.
    oracle_test::SScene Skinned(const SRig &rig, double t)
    {
        oracle_test::SScene s;
        s.bNoNormals = true;
        for (size_t c = 0; c < rig.vCharacters.size(); ++c)
        {
            const SCharacter &ch = rig.vCharacters[c];
            const Mat mHip = assimp_test::Multiply(
                GroupOf(rig, c),
                assimp_test::Multiply(Translation(ch.fX, 0, 0), assimp_test::Rotation({0, 0, 1}, Sampled(ch.vHip, t))));
            const Mat mKnee = assimp_test::Multiply(
                mHip,
                assimp_test::Multiply(Translation(0, 1, 0), assimp_test::Rotation({0, 0, 1}, Sampled(ch.vKnee, t))));
            const Mat amSkin[2] = {
                assimp_test::Multiply(mHip, kBindShape),
                assimp_test::Multiply(mKnee, assimp_test::Multiply(Translation(0, -1, 0), kBindShape))};
            for (int k = 0; k < 9; k += 3)
            {
                oracle_test::STriangle tri;
                for (int i = 0; i < 3; ++i)
                {
                    tri.aP[size_t(i)] = {0, 0, 0};
                    for (int j = 0; j < 2; ++j)
                    {
                        const assimp_test::Vec3 v =
                            assimp_test::Apply(amSkin[j], {kStrip[k + i][0], kStrip[k + i][1], kStrip[k + i][2]});
                        for (int a = 0; a < 3; ++a)
                            tri.aP[size_t(i)][size_t(a)] += kStripWeights[k + i][j] * v[size_t(a)];
                    }
                }
                s.vTriangles.push_back(tri);
            }
        }
        return s;
    }

    // One document of the table: its rig, whether its skins are where the formula puts them, and the warnings it
    // gives (no other when empty).
    struct SRigCase
    {
        const char *pszName;
        SRig rig;
        bool bPlaced;
        std::vector<std::string> vWarnings;
    };

    const std::vector<double> kHipA = {20, 50, 80}, kKneeA = {0, 45, 90}, kHipB = {-10, -40, 30}, kKneeB = {0, -30, 60};

    SRig TwoCharacters(const std::vector<std::string> &vSkeletonA, const std::vector<std::string> &vSkeletonB)
    {
        SRig r;
        r.vCharacters = {{"a", 0.0, kHipA, kKneeA, vSkeletonA}, {"b", 5.0, kHipB, kKneeB, vSkeletonB}};
        return r;
    }

    std::vector<SRigCase> RigCases()
    {
        std::vector<SRigCase> v;
        v.push_back({"one_controller_instanced_twice", TwoCharacters({"#a_hip"}, {"#b_hip"}), true, {}});
        v.push_back({"one_controller_per_character", TwoCharacters({"#a_hip"}, {"#b_hip"}), true, {}});
        v.back().rig.bShared = false;
        v.push_back({"one_controller_per_character_by_idref", TwoCharacters({"#a_hip"}, {"#b_hip"}), true, {}});
        v.back().rig.bShared = false;
        v.back().rig.eTexts = BY_IDREF;
        v.push_back({"one_controller_instanced_twice_by_node_name", TwoCharacters({"#a_hip"}, {"#b_hip"}), true, {}});
        v.back().rig.eTexts = BY_NAME;
        v.push_back({"skeletons_naming_joints_inside_group_nodes", TwoCharacters({"#a_hip"}, {"#b_hip"}), true, {}});
        v.back().rig.bGrouped = true;
        v.push_back({"no_skeleton_element", {}, true, {}});
        v.back().rig.vCharacters = {{"a", 3.0, kHipA, kKneeA, {}}};
        v.push_back({"a_skeleton_that_names_no_node_beside_one_that_does",
                     TwoCharacters({"#a_hip"}, {"#nothere", "#b_hip"}),
                     true,
                     {"Warning: Node \"b_skin\": its skeleton \"#nothere\" names no node; it is left out.\n"}});
        v.push_back({"a_skeleton_that_names_no_node",
                     {},
                     true,
                     {"Warning: Node \"a_skin\": its skeleton \"#nothere\" names no node; it is left out.\n",
                      "Warning: Node \"a_skin\": its skin's joints are looked for in the whole document.\n"}});
        v.back().rig.vCharacters = {{"a", 3.0, kHipA, kKneeA, {"#nothere"}}};
        // One character copied by instance_node: each copy's skin on the copy's own joints (in a crowd, on those of
        // its own copy of the character).
        const std::pair<const char *, SRig::ECopies> aCopies[] = {
            {"a_library_character_instanced_twice", SRig::LIBRARY_COPIES},
            {"a_character_of_the_scene_instanced_again", SRig::SCENE_COPIES},
            {"a_crowd_of_two_copies_of_a_library_character", SRig::CROWD_COPIES}};
        for (const auto &c : aCopies)
        {
            v.push_back({c.first, {}, true, {}});
            v.back().rig.vCharacters = {{"a", 0.0, kHipA, kKneeA, {"#a_hip"}}, {"b", 5.0, kHipA, kKneeA, {}}};
            v.back().rig.eCopies = c.second;
        }
        // A copy of a skinned node whose armature stays in the library: nothing moves its joints.
        v.push_back({"a_copied_skin_whose_armature_is_not_copied",
                     {},
                     false,
                     {"Warning: Node \"a_skin\": its copy holds no copy of its skin's joint \"hip\"; its influences "
                      "are left out.\n",
                      "Warning: Node \"a_skin\": its copy holds no copy of its skin's joint \"knee\"; its influences "
                      "are left out.\n"}});
        v.back().rig.vCharacters = {{"a", 0.0, kHipA, kKneeA, {"#a_hip"}}};
        v.back().rig.eCopies = SRig::SKIN_ONLY_COPIES;
        // Ambiguous: the first armature of the document is used for both, which is named.
        v.push_back({"two_characters_without_skeleton",
                     TwoCharacters({}, {}),
                     false,
                     {"Warning: Node \"a_skin\": its skin's joint \"hip\" (and 1 more) names several nodes and no "
                      "skeleton says below which to look; the first in the document is used.\n",
                      "Warning: Node \"b_skin\": its skin's joint \"hip\" (and 1 more) names several nodes and no "
                      "skeleton says below which to look; the first in the document is used.\n"}});
        // The hip lies above the node the skeleton names: not found, and named.
        v.push_back({"a_skeleton_naming_a_joint_below_one_of_the_skin",
                     TwoCharacters({"#a_hip"}, {"#b_knee"}),
                     false,
                     {"Warning: Node \"b_skin\": its skin's joint \"hip\" names no node by sid, id or name below its "
                      "skeleton \"#b_knee\"; its influences are left out.\n"}});
        return v;
    }
} // namespace

TEST(SkinSkeletons, each_skin_follows_the_armature_its_skeleton_names_at_every_frame)
{
    for (const SRigCase &c : RigCases())
    {
        const std::string sDocument = collada_test::WriteFile(std::string(c.pszName) + ".dae", RigDocument(c.rig));
        for (ECoordSystem eSystem : oracle_test::kCoordSystems)
        {
            SCOPED_TRACE(std::string(c.pszName) + " " + oracle_test::SystemName(eSystem));
            const std::string sModel =
                collada_test::TempPath(std::string(c.pszName) + "_" + oracle_test::SystemName(eSystem) + ".mek");
            std::string sOutput;
            ASSERT_TRUE(oracle_test::ConvertToModel(sDocument, sModel, sOutput, eSystem)) << sOutput;
            for (const std::string &s : c.vWarnings)
                EXPECT_EQ(Occurrences(sOutput, s), 1u) << s << "\nin\n" << sOutput;
            EXPECT_EQ(Occurrences(sOutput, "Warning"), c.vWarnings.size()) << sOutput;
            if (c.bPlaced)
            {
                std::vector<oracle_test::SNodePlace> vNodes;
                std::vector<double> vFov;
                uint32_t nFrames = 0;
                std::string sFailed;
                ASSERT_TRUE(oracle_test::ReadModelNodes(sModel, 0.0f, vNodes, nFrames, vFov, sFailed)) << sFailed;
                ASSERT_GE(nFrames, 3u);
                // The first frame, one between, the last.
                for (uint32_t f : {0u, (nFrames - 1) / 2, nFrames - 1})
                {
                    oracle_test::SScene sRead;
                    ASSERT_TRUE(oracle_test::ReadModel(sModel, sRead, float(f))) << sRead.sFailed;
                    const std::vector<std::string> vDiff = oracle_test::Differences(
                        oracle_test::InSystem(Skinned(c.rig, kLastKey * f / (nFrames - 1)), eSystem), sRead);
                    std::string sDiff;
                    for (const std::string &s : vDiff)
                        sDiff += s + "\n";
                    EXPECT_TRUE(vDiff.empty()) << "frame " << f << "\n" << sDiff;
                }
            }
            remove(sModel.c_str());
        }
        remove(sDocument.c_str());
    }
}

// Collada2MEK run as a user runs it on rigs whose skeleton holds one joint sid twice: the first node in document
// order is used (depth before breadth) and a warning names the skin, the sid and that node; with sids that are
// unique below the skeleton, none. The model is written either way, skinned where the formula puts it on the node
// used.
TEST(SkinSkeletons, a_joint_sid_on_two_nodes_below_one_skeleton_is_named_with_the_node_used)
{
    const char *const kProgram = YOL_BINARY_DIR "/collada/Collada2MEK";
    struct SCase
    {
        const char *pszName;
        SRig::EKneeTwin eTwin;
        bool bPlaced;
        std::vector<std::string> vWarnings; // no other when empty
    };
    const SCase aCases[] = {
        {"unique_sids", SRig::NO_TWIN, true, {}},
        {"the_knee_sid_again_after_the_knee",
         SRig::TWIN_AFTER_KNEE,
         true,
         {"Warning: Node \"a_skin\": its skin's joint \"knee\" names several nodes below its skeleton \"#a_hip\"; "
          "the first in the document is used (\"knee\": node \"knee\", id \"a_knee\").\n"}},
        // The tail's tip, not the knee, holds the knee's influences; it stands elsewhere than the knee's bind.
        {"the_knee_sid_deeper_before_the_knee",
         SRig::TWIN_DEEPER_BEFORE_KNEE,
         false,
         {"Warning: Node \"a_skin\": its skin's joint \"knee\" names several nodes below its skeleton \"#a_hip\"; "
          "the first in the document is used (\"knee\": node \"tail_tip\", id \"a_tail_tip\").\n",
          "Warning: Node \"a_skin\": at the first frame its skin's joints \"hip\" and \"tail_tip\" are not posed "
          "alike against their bind pose;"}},
    };
    const yol_test::CScratchDir home;
    for (const SCase &c : aCases)
    {
        SRig rig;
        rig.vCharacters = {{"a", 0.0, kHipA, kKneeA, {"#a_hip"}}};
        rig.eKneeTwin = c.eTwin;
        const yol_test::CScratchDir dir;
        const std::string sDocument = RigDocument(rig);
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "rig.dae", sDocument));
        for (ECoordSystem eSystem : oracle_test::kCoordSystems)
        {
            SCOPED_TRACE(std::string(c.pszName) + " " + oracle_test::SystemName(eSystem));
            std::vector<std::string> vArgs = {"-i=rig.dae", "-o=rig.mek"};
            if (eSystem == oracle_test::DIRECTX)
                vArgs.push_back("-cs=d3d");
            const yol_test::SRun r = yol_test::RunProgram(kProgram, vArgs, {dir.Path(), {{"HOME", home.Path()}}, {}});
            EXPECT_EQ(r.nStatus, 0) << r.sOut;
            EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
            for (const std::string &s : c.vWarnings)
                EXPECT_EQ(Occurrences(r.sOut, s), 1u) << s << "\nin\n" << r.sOut;
            EXPECT_EQ(Occurrences(r.sOut, "Warning"), c.vWarnings.size()) << r.sOut;
            EXPECT_NE(r.sOut.find("rig.mek successfully written.\n"), std::string::npos) << r.sOut;
            oracle_test::SScene sRead;
            ASSERT_TRUE(oracle_test::ReadModel(dir / "rig.mek", sRead, 0.0f)) << sRead.sFailed;
            EXPECT_EQ(sRead.vTriangles.size(), 3u);
            if (!c.bPlaced)
                continue;
            std::vector<oracle_test::SNodePlace> vNodes;
            std::vector<double> vFov;
            uint32_t nFrames = 0;
            std::string sFailed;
            ASSERT_TRUE(oracle_test::ReadModelNodes(dir / "rig.mek", 0.0f, vNodes, nFrames, vFov, sFailed)) << sFailed;
            ASSERT_GE(nFrames, 3u);
            for (uint32_t f : {0u, (nFrames - 1) / 2, nFrames - 1})
            {
                oracle_test::SScene sFrame;
                ASSERT_TRUE(oracle_test::ReadModel(dir / "rig.mek", sFrame, float(f))) << sFrame.sFailed;
                const std::vector<std::string> vDiff = oracle_test::Differences(
                    oracle_test::InSystem(Skinned(rig, kLastKey * f / (nFrames - 1)), eSystem), sFrame);
                std::string sDiff;
                for (const std::string &s : vDiff)
                    sDiff += s + "\n";
                EXPECT_TRUE(vDiff.empty()) << "frame " << f << "\n" << sDiff;
            }
        }
        EXPECT_EQ(yol_test::ReadFileBytes(dir / "rig.dae"), sDocument);
    }
}
