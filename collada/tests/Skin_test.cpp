// Skins: bind-pose positions from a hand-computed two-bone blend, weight pruning to four
// influences, joint look-up, and skins that cannot be used.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConversionTestUtil.h"
#include "X2MStr.h"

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
                   "<node id=\"Skinned\"><instance_controller "
                   "url=\"#ctrl\"><skeleton>#bone0</skeleton></instance_controller></node>"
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
    // J1 stands outside every visual scene: it is found as a joint but never converted.
    SSkinDoc doc;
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
