// What the plug-ins leave out of their scene content before the back end builds it, each with its warning.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "YOLPluginContentCheck.h"

namespace
{
    CNode Node(int32_t nId, const char *pszName, int32_t nParent = -1, int32_t eKind = -1)
    {
        CNode n;
        n.nId = nId;
        n.nParentId = nParent;
        n.sName = pszName;
        n.eKind = eKind;
        return n;
    }

    // A mesh of one triangle, skinned by one influence list per corner.
    CNode Skinned(int32_t nId, const char *pszName, const std::vector<SBonedVtx> &vBoned)
    {
        CNode n = Node(nId, pszName, -1, YOLEXPORT_NODE_MESH);
        n.sGeom.vPositions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        n.sGeom.vFaces = {SFace{{0, 1, 2}, 0, {-1, -1, -1}, {-1, -1, -1}}};
        SModifier s;
        s.sName = "Skin";
        s.bEnabled = true;
        s.vBoned = vBoned;
        n.vModifiers = {s};
        return n;
    }

    SBonedVtx Bones(std::vector<CBoneWeight> v)
    {
        return SBonedVtx{std::move(v)};
    }

    struct SChecked
    {
        SContent sContent;
        std::vector<std::string> vWarnings;
    };

    // The content checked with the bone limit; nodes are named "<name>!" as the host would show them.
    SChecked Check(SContent s, uint32_t nBoneLimit = 8)
    {
        COptions o;
        o.dwBoneLimit = nBoneLimit;
        SChecked r;
        YOLPluginCheckContent(
            s, o, [](const CNode &n) { return std::string(n.sName.c_str()) + "!"; },
            [&](const std::string &sWarning) { r.vWarnings.push_back(sWarning); });
        r.sContent = std::move(s);
        return r;
    }

    std::vector<std::string> Names(const SContent &s)
    {
        std::vector<std::string> v;
        for (const CNode &n : s.vNodes)
            v.push_back(n.sName.c_str());
        return v;
    }
} // namespace

// A node whose transform or keys are not finite goes with the nodes below it; a mesh whose geometry is not
// finite keeps its node without geometry; everything else stays as it was.
TEST(PluginContentCheck, numbers_that_are_not_finite_leave_out_the_node_or_its_geometry)
{
    SContent s;
    s.vNodes = {Node(10, "Car"),
                Node(11, "Wheel", 10),
                Node(12, "Nut", 11),
                Node(13, "Road"),
                Node(14, "Rock", -1, YOLEXPORT_NODE_MESH),
                Node(15, "Pebble", 14),
                Node(16, "Cam", -1, 1)};
    s.vNodes[0].vAnim.resize(3);
    s.vNodes[0].vAnim[2].vPos.y = NAN;
    s.vNodes[4].sGeom.vPositions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    s.vNodes[4].sGeom.vNormals = {{0, 0, INFINITY}};
    s.vNodes[6].sCamera.fFOV = INFINITY;
    const SChecked r = Check(s);
    EXPECT_EQ(Names(r.sContent), (std::vector<std::string>{"Road", "Rock", "Pebble"}));
    EXPECT_EQ(r.sContent.vNodes[1].eKind, -1);
    EXPECT_TRUE(r.sContent.vNodes[1].sGeom.vPositions.empty());
    EXPECT_EQ(r.sContent.vNodes[2].nParentId, 14);
    EXPECT_EQ(r.vWarnings,
              (std::vector<std::string>{
                  "Warning: Not exporting 'Car!' and the 2 nodes below it as its transform, camera or light holds "
                  "values that are not finite numbers.",
                  "Warning: Not exporting mesh data for 'Rock!' as its positions, normals, colours or texture "
                  "coordinates hold values that are not finite numbers.",
                  "Warning: Not exporting 'Cam!' as its transform, camera or light holds values that are not finite "
                  "numbers."}));
}

// A skin the back end cannot use costs only itself, with one warning naming the mesh and the reason; more than
// four influences keep the four largest, renormalised.
TEST(PluginContentCheck, skins_the_back_end_cannot_use_are_trimmed_or_dropped)
{
    const SBonedVtx kOne = Bones({{1, 1.0f}});
    const struct
    {
        const char *pszCase;
        std::vector<SBonedVtx> vBoned;
        uint32_t nBoneLimit;
        const char *pszWarning; // empty: none
        bool bKept;
    } cases[] = {
        {"usable", {kOne, kOne, Bones({{1, 0.5f}, {2, 0.5f}})}, 8, "", true},
        {"six influences",
         {Bones({{1, 0.3f}, {2, 0.05f}, {3, 0.25f}, {4, 0.1f}, {5, 0.2f}, {6, 0.1f}}), kOne, kOne},
         8,
         "Warning: The skin of 'Body!' has vertices with more than 4 bone influences; the 4 largest of each are kept.",
         true},
        {"a bone that is not a node",
         {kOne, kOne, Bones({{99, 1.0f}})},
         8,
         "Warning: Not exporting the skin of 'Body!' as some of its bones are not exported.",
         false},
        {"a count that differs",
         {kOne, kOne},
         8,
         "Warning: Not exporting the skin of 'Body!' as it has 2 influence lists for 3 vertices.",
         false},
        {"a weight that is not finite",
         {kOne, kOne, Bones({{1, NAN}})},
         8,
         "Warning: Not exporting the skin of 'Body!' as a bone weight is not a finite number.",
         false},
        {"a weight that is not finite among six: dropped, never trimmed",
         {Bones({{1, 0.3f}, {2, NAN}, {3, 0.25f}, {4, 0.1f}, {5, 0.2f}, {6, 0.1f}}), kOne, kOne},
         8,
         "Warning: Not exporting the skin of 'Body!' as a bone weight is not a finite number.",
         false},
        {"six influences on a bone that is not a node: dropped, never trimmed",
         {Bones({{1, 0.3f}, {2, 0.05f}, {3, 0.25f}, {4, 0.1f}, {5, 0.2f}, {99, 0.1f}}), kOne, kOne},
         8,
         "Warning: Not exporting the skin of 'Body!' as some of its bones are not exported.",
         false},
        {"a triangle beyond the bone limit",
         {kOne, Bones({{2, 1.0f}}), Bones({{3, 1.0f}, {1, 0.0f}})},
         2,
         "Warning: Not exporting the skin of 'Body!' as a triangle uses 3 bones, more than the bone limit of 2.",
         false},
        {"no bone limit", {kOne, Bones({{2, 1.0f}}), Bones({{3, 1.0f}})}, 0, "", true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        SContent s;
        s.vNodes = {Node(1, "Bone01"), Node(2, "Bone02"), Node(3, "Bone03"),           Node(4, "Bone04"),
                    Node(5, "Bone05"), Node(6, "Bone06"), Skinned(7, "Body", c.vBoned)};
        const SChecked r = Check(s, c.nBoneLimit);
        EXPECT_EQ(r.vWarnings, *c.pszWarning ? std::vector<std::string>{c.pszWarning} : std::vector<std::string>{});
        const CNode &body = r.sContent.vNodes.back();
        ASSERT_EQ(body.vModifiers.size(), c.bKept ? 1u : 0u);
        if (std::string(c.pszCase) == "six influences")
        {
            const std::vector<CBoneWeight> &v = body.vModifiers[0].vBoned[0].vWeights;
            ASSERT_EQ(v.size(), 4u);
            const int32_t anBones[] = {1, 3, 5, 4};
            const float afWeights[] = {0.3f, 0.25f, 0.2f, 0.1f};
            for (size_t i = 0; i < 4; ++i)
            {
                EXPECT_EQ(v[i].nBone, anBones[i]);
                EXPECT_FLOAT_EQ(v[i].fWeight, afWeights[i] / 0.85f);
            }
        }
    }
}

// Every vertex with bones ends with weights that sum to 1: sums of 0.6 and 2 are scaled, one warning per mesh
// counting the vertices; a vertex whose weights are all 0 has no bone, counted with the vertices without one.
// Vertices are counted as the host knows them (vertexOf), not as influence lists.
TEST(PluginContentCheck, skin_weights_sum_to_one_and_vertices_without_weight_are_counted)
{
    SContent s;
    s.vNodes = {Node(1, "Bone01"), Node(2, "Bone02"), Node(3, "Bone03"),
                Skinned(7, "Body",
                        {Bones({{1, 0.2f}, {2, 0.2f}, {3, 0.2f}}), Bones({{2, 2.0f}}), Bones({{1, 0.0f}, {2, 0.0f}})}),
                Skinned(8, "Arm", {Bones({{1, 0.5f}, {2, 0.499998f}}), Bones({}), Bones({{3, 1.0f}})})};
    const SChecked r = Check(s);
    EXPECT_EQ(r.vWarnings,
              (std::vector<std::string>{
                  "Warning: The skin of 'Body!' has 2 vertices whose bone weights do not sum to 1; they are scaled to "
                  "sum 1.",
                  "Warning: the skinned mesh 'Body!' had 1 (out of 3) vertices that are not affected by any bones.",
                  "Warning: the skinned mesh 'Arm!' had 1 (out of 3) vertices that are not affected by any bones."}));
    const std::vector<SBonedVtx> &v = r.sContent.vNodes[3].vModifiers.at(0).vBoned;
    ASSERT_EQ(v[0].vWeights.size(), 3u);
    for (const CBoneWeight &w : v[0].vWeights)
        EXPECT_FLOAT_EQ(w.fWeight, 1.0f / 3.0f);
    ASSERT_EQ(v[1].vWeights.size(), 1u);
    EXPECT_EQ(v[1].vWeights[0].fWeight, 1.0f);
    EXPECT_TRUE(v[2].vWeights.empty());
    // A sum within 0.00001 of 1 stays as it is.
    EXPECT_EQ(r.sContent.vNodes[4].vModifiers.at(0).vBoned[0].vWeights[1].fWeight, 0.499998f);

    // Three lists of one host vertex are one vertex.
    COptions o;
    std::vector<std::string> vWarnings;
    SContent t;
    t.vNodes = {Node(1, "Bone01"), Skinned(7, "Body", {Bones({{1, 0.5f}}), Bones({{1, 0.5f}}), Bones({})})};
    YOLPluginCheckContent(
        t, o, [](const CNode &n) { return std::string(n.sName.c_str()); },
        [&](const std::string &sWarning) { vWarnings.push_back(sWarning); },
        [](const CNode &, size_t n) { return int64_t(n < 2 ? 5 : 6); });
    EXPECT_EQ(vWarnings, (std::vector<std::string>{
                             "Warning: The skin of 'Body' has 1 vertices whose bone weights do not sum to 1; they are "
                             "scaled to sum 1.",
                             "Warning: the skinned mesh 'Body' had 1 (out of 2) vertices that are not affected by any "
                             "bones."}));
}

// Faces that use one vertex twice are left out by the back end: counted in one warning per mesh. Faces out of
// range are the back end's to count.
TEST(PluginContentCheck, faces_that_use_a_vertex_twice_are_counted_per_mesh)
{
    SContent s;
    CNode box = Node(1, "Box", -1, YOLEXPORT_NODE_MESH);
    box.sGeom.vPositions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    box.sGeom.vFaces = {
        SFace{{0, 1, 2}, 0, {-1, -1, -1}, {-1, -1, -1}}, SFace{{0, 1, 1}, 0, {-1, -1, -1}, {-1, -1, -1}},
        SFace{{3, 2, 3}, 0, {-1, -1, -1}, {-1, -1, -1}}, SFace{{9, 9, 1}, 0, {-1, -1, -1}, {-1, -1, -1}}};
    CNode bone = box;
    bone.nId = 2;
    bone.sName = "Bone";
    bone.eKind = YOLEXPORT_NODE_BONE;
    s.vNodes = {box, bone};
    SChecked r = Check(s);
    EXPECT_EQ(r.vWarnings,
              std::vector<std::string>{"Warning: Not exporting 2 faces of 'Box!' as they use one vertex twice."});
    EXPECT_EQ(r.sContent.vNodes[0].sGeom.vFaces.size(), 4u); // the back end leaves them out
}

// With fixed point, every node with a value 16.16 cannot hold is named once (a position, a scale, a key, a
// matrix, a camera's distance); without it, or within the range, nothing is said.
TEST(PluginContentCheck, fixed_point_names_the_nodes_it_cannot_hold)
{
    SContent s;
    s.vNodes = {Node(1, "Far"), Node(2, "Edge"), Node(3, "Wide"), Node(4, "Cam", -1, YOLEXPORT_NODE_CAMERA)};
    s.vNodes[0].sTM.vPos = {40000.0f, 0.0f, 0.0f};
    s.vNodes[1].sTM.vPos = {-32768.0f, 32767.5f, 0.0f};
    s.vNodes[2].vAnim.resize(2);
    s.vNodes[2].vAnim[1].sScale.vScale = {1.0f, -40000.0f, 1.0f};
    s.vNodes[3].sCamera.fFar = 100000.0f;
    for (const bool bMatrices : {false, true})
    {
        SCOPED_TRACE(bMatrices ? "matrices" : "keys");
        SContent c = s;
        if (bMatrices)
        {
            c.vNodes[0].sTM.mMatrix.f[12] = 40000.0f;
            c.vNodes[2].vAnim[1].mMatrix.f[5] = -40000.0f;
        }
        COptions o;
        o.bFixedPoint = true;
        o.exportMatrices = bMatrices;
        std::vector<std::string> vWarnings;
        YOLPluginCheckContent(
            c, o, [](const CNode &n) { return std::string(n.sName.c_str()); },
            [&](const std::string &sWarning) { vWarnings.push_back(sWarning); });
        const std::string sTail = ", is outside the fixed-point range of -32768 to 32768 and is written as the nearest "
                                  "value that range holds. Export in floating point to keep it.";
        const std::vector<std::string> vExpected = {
            "Warning: 'Far' is not in place: 40000, a value of its transform, camera or light" + sTail,
            "Warning: 'Wide' is not in place: -40000, a value of its transform, camera or light" + sTail,
            "Warning: 'Cam' is not in place: 100000, a value of its transform, camera or light" + sTail};
        EXPECT_EQ(vWarnings, vExpected);
        EXPECT_EQ(c.vNodes.size(), 4u);
        o.bFixedPoint = false;
        vWarnings.clear();
        YOLPluginCheckContent(
            c, o, [](const CNode &n) { return std::string(n.sName.c_str()); },
            [&](const std::string &sWarning) { vWarnings.push_back(sWarning); });
        EXPECT_TRUE(vWarnings.empty());
    }
}

// Negative weights are left out, the vertices that had them counted in one warning; what stays is weighed as any
// other vertex's weights are.
TEST(PluginContentCheck, negative_weights_are_left_out_and_counted)
{
    SContent s;
    s.vNodes = {
        Node(1, "Bone"), Node(2, "Other"),
        Skinned(3, "Arm", {Bones({{1, 0.8f}, {2, -0.2f}, {1, 0.2f}}), Bones({{1, -1.0f}}), Bones({{2, 1.0f}})})};
    const SChecked c = Check(s);
    const std::vector<std::string> vExpected = {
        "Warning: The skin of 'Arm!' has 2 vertices with negative bone weights; those weights are left out.",
        "Warning: the skinned mesh 'Arm!' had 1 (out of 3) vertices that are not affected by any bones."};
    EXPECT_EQ(c.vWarnings, vExpected);
    const std::vector<SBonedVtx> &v = c.sContent.vNodes[2].vModifiers[0].vBoned;
    ASSERT_EQ(v[0].vWeights.size(), 2u);
    EXPECT_FLOAT_EQ(v[0].vWeights[0].fWeight + v[0].vWeights[1].fWeight, 1.0f);
    EXPECT_TRUE(v[1].vWeights.empty());
}
