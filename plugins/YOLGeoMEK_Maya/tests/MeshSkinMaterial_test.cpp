// Meshes, skins and materials of the scene walk: the triangle soup of a mesh, its skin's influence
// lists and the shared materials of its shaders.
#include "MayaSceneFixture.h"

namespace
{
    // A transform named sName with a mesh shape of the members (points and polygons at least).
    std::string Mesh(const std::string &sName, const std::string &sMembers, const std::string &sParent = "")
    {
        // The shape names its parent by full path, so the path is built here: with no parent
        // "quad" gives "|quad", and under "|gA" the name "body" gives "|gA|body". That lets two
        // transforms of one name in different groups each keep their own shape.
        const std::string sPath = sParent + "|" + sName;
        return R"({"name": ")" + sName + R"(", "type": "transform")" +
               (sParent.empty() ? "" : R"(, "parent": ")" + sParent + "\"") + R"(}, {"name": ")" + sName +
               R"(Shape", "type": "mesh", "parent": ")" + sPath + "\", " + sMembers + "}";
    }

    // The text ends without a comma or a closing brace so that a test can append further members
    // behind it. The z values 0, 0.5, 0 and -0.5 make the quad uneven on purpose: with a flat quad
    // at z 0 the negated z of the DirectX export could not be told from the plain one.
    const std::string kQuad =
        R"("points": [[0, 0, 0], [1, 0, 0.5], [1, 1, 0], [0, 1, -0.5]], "polygons": [[0, 1, 2, 3]])";
} // namespace

// The same scene is exported twice, plain and with cS=1, and the second result is compared with
// the first entry by entry; a third export drops the colour option.
TEST_F(MayaSceneTest, a_mesh_is_a_triangle_soup_in_the_corner_order)
{
    // The set without UVs stands between two filled ones, so a channel count or order that
    // followed the set numbers would show. The third set has doubled coordinates to tell it from
    // the first, and only the last colour brings an alpha of its own.
    const std::string sScene =
        Scene(Mesh("quad", kQuad + R"(, "colors": [[1, 0, 0], [0, 1, 0], [0, 0, 1], [1, 1, 1, 0.5]],
        "uvSets": [{"name": "map1", "uvs": [[0, 0], [1, 0], [1, 1], [0, 1]]}, {"name": "empty"},
                   {"name": "third", "uvs": [[0, 0], [2, 0], [2, 2], [0, 2]]}])"));
    const SSceneExport s = ExportScene(sScene, "exportVertexColor=1");
    // The transform and its mesh shape come out as a single node, and the accesses to vNodes[0]
    // below rely on that.
    ASSERT_EQ(s.sContent.vNodes.size(), 1u);
    const SGeomData &g = s.sContent.vNodes[0].sGeom;
    ASSERT_EQ(g.vFaces.size(), 2u);
    // Two triangles of three corners give six entries, although the mesh has only four points:
    // points 0 and 2 are stored twice.
    ASSERT_EQ(g.vPositions.size(), 6u);
    EXPECT_EQ(g.vNormals.size(), 6u);
    EXPECT_EQ(g.vColours.size(), 6u);
    // Triangles (0, 1, 2) and (0, 2, 3) of the polygon, every corner with its own entries.
    const int anPoints[6] = {0, 1, 2, 0, 2, 3};
    // Expected coordinates by mesh point, looked up through anPoints. Corner 5, for example, is
    // point 3 and must lie at x 0 and z -0.5.
    const float afX[4] = {0, 1, 1, 0}, afZ[4] = {0, 0.5f, 0, -0.5f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(g.vPositions[size_t(i)].x, afX[anPoints[i]]) << i;
        EXPECT_EQ(g.vPositions[size_t(i)].z, afZ[anPoints[i]]) << i;
    }
    // With nothing shared, face f owns the entries 3f to 3f + 2, so the second face must refer to
    // 3, 4 and 5 in positions, normals and colours alike.
    for (int f = 0; f < 2; ++f)
    {
        const SFace &face = g.vFaces[size_t(f)];
        EXPECT_EQ(face.nFaceTag, 0);
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_EQ(face.nPos[c], 3 * f + c);
            EXPECT_EQ(face.nNormal[c], 3 * f + c);
            EXPECT_EQ(face.nColour[c], 3 * f + c);
        }
    }
    // Corner 5 is point 3, the one colour given with an alpha; corner 1 is point 1, which is pure
    // green.
    EXPECT_EQ(g.vColours[5].w, 0.5f);
    EXPECT_EQ(g.vColours[1].y, 1.0f);
    // Channels of the sets with UVs, in set order: the first and the third set.
    ASSERT_EQ(g.vChannels.size(), 2u);
    // Channel 1 comes from the set "third". Corner 4 is point 2, which has the UV (2, 2) there but
    // (1, 1) in "map1", so swapped channels would fail here.
    EXPECT_EQ(g.vChannels[1].vCoords.size(), 6u);
    EXPECT_EQ(g.vChannels[1].vCoords[4].x, 2.0f);
    EXPECT_EQ(g.vChannels[1].vCoords[4].y, 2.0f);
    EXPECT_EQ(g.vChannels[0].vCoords[4].x, 1.0f);
    EXPECT_EQ(g.vChannels[1].vFaceIdx[1].nIdx[2], 5);

    // DirectX: corners stored 1, 0, 2; z of positions and normals negated.
    const SSceneExport sMirrored = ExportScene(sScene, "exportVertexColor=1 cS=1");
    // The count is checked before the loops because they index both exports with the same i.
    const SGeomData &m = sMirrored.sContent.vNodes[0].sGeom;
    ASSERT_EQ(m.vPositions.size(), 6u);
    // Mirroring leaves the stored entries in their order and changes only the signs and the face
    // indices, which is why entry i of one export can be held against entry i of the other.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(m.vPositions[size_t(i)].z, -g.vPositions[size_t(i)].z) << i;
        EXPECT_NEAR(m.vNormals[size_t(i)].z, -g.vNormals[size_t(i)].z, 1e-6f) << i;
    }
    for (int f = 0; f < 2; ++f)
    {
        const SFace &face = m.vFaces[size_t(f)];
        // The first two corners of the face trade places while the third stays: the second face
        // reads 4, 3, 5. Negating z alone would turn the triangles inside out, and the swap
        // restores their facing.
        EXPECT_EQ(face.nPos[0], 3 * f + 1);
        EXPECT_EQ(face.nPos[1], 3 * f + 0);
        EXPECT_EQ(face.nPos[2], 3 * f + 2);
        EXPECT_EQ(face.nNormal[0], 3 * f + 1);
        // The UV indices have to follow the same swap, or the texture would land on the wrong
        // corners.
        EXPECT_EQ(m.vChannels[0].vFaceIdx[size_t(f)].nIdx[0], 3 * f + 1);
    }

    // One set with UVs and one without: one channel. No colours unless asked for.
    const SSceneExport sOneSet =
        ExportScene(Scene(Mesh("quad", kQuad + R"(, "colors": [[1, 0, 0], [0, 1, 0], [0, 0, 1], [1, 1, 1]],
        "uvSets": [{"name": "map1", "uvs": [[0, 0], [1, 0], [1, 1], [0, 1]]}, {"name": "empty"}])")));
    EXPECT_EQ(sOneSet.sContent.vNodes[0].sGeom.vChannels.size(), 1u);
    // The scene does have colours; they stay out because the option text is empty, and the faces
    // then carry the index -1 instead of pointing into an empty list.
    EXPECT_TRUE(sOneSet.sContent.vNodes[0].sGeom.vColours.empty());
    EXPECT_EQ(sOneSet.sContent.vNodes[0].sGeom.vFaces[0].nColour[0], -1);
}

// Merging corners by position alone would give vertices 1 and 4 the same attributes. Their
// expected u values are 0.1 and 0.4, so such a merge fails the test.
TEST_F(MayaSceneTest, corners_at_one_position_keep_their_own_uv_normal_and_colour)
{
    // A hexagon whose vertices 1 and 4 are two mesh vertices at one position; every fan triangle has an area.
    // Each face vertex k has u = k / 10, the colour (k / 10, 0, 0) and a normal of its own.
    const SSceneExport s =
        ExportScene(Scene(Mesh("fan", R"("points": [[0, 0, 0], [2, 0, 0], [3, 1, 0], [2, 2, 0], [2, 0, 0], [1, -1, 0]],
            "polygons": [[0, 1, 2, 3, 4, 5]],
            "uvSets": [{"name": "map1", "uvs": [[0, 0], [0.1, 0], [0.2, 0], [0.3, 0], [0.4, 0], [0.5, 0]]}],
            "colors": [[0, 0, 0], [0.1, 0, 0], [0.2, 0, 0], [0.3, 0, 0], [0.4, 0, 0], [0.5, 0, 0]],
            "normals": [[0, 0, 1], [0, 1, 0], [1, 0, 0], [0, 0, -1], [0, -1, 0], [-1, 0, 0]])")),
                    "exportVertexColor=1");
    // The same normals in the same order as in the scene text, indexed by the polygon's vertex.
    const YOLTVECTOR3f avNormals[6] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {-1, 0, 0}};
    ASSERT_EQ(s.sContent.vNodes.size(), 1u);
    const SGeomData &g = s.sContent.vNodes[0].sGeom;
    // A polygon of n corners fans into n - 2 triangles, here 6 - 2 = 4.
    ASSERT_EQ(g.vFaces.size(), 4u);
    ASSERT_EQ(g.vChannels.size(), 1u);
    // The fan's corners: (0, 1, 2), (0, 2, 3), (0, 3, 4), (0, 4, 5).
    const int anVertex[12] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5};
    // i / 3 is the face and i % 3 the corner in it: i = 7 is corner 1 of face 2, vertex 3, with u
    // 0.3. The values are fetched through the face's own indices, so the check holds however the
    // entries are stored, shared or not.
    for (size_t i = 0; i < 12; ++i)
    {
        const int k = anVertex[i];
        const SFace &f = g.vFaces[i / 3];
        EXPECT_FLOAT_EQ(g.vChannels[0].vCoords[size_t(g.vChannels[0].vFaceIdx[i / 3].nIdx[i % 3])].x, 0.1f * float(k))
            << "corner " << i;
        EXPECT_FLOAT_EQ(g.vColours[size_t(f.nColour[i % 3])].x, 0.1f * float(k)) << "corner " << i;
        const YOLTVECTOR3f &n = g.vNormals[size_t(f.nNormal[i % 3])];
        // All three components are compared as one vector, so a failure prints the whole normal.
        EXPECT_EQ(std::vector<float>({n.x, n.y, n.z}),
                  std::vector<float>({avNormals[k].x, avNormals[k].y, avNormals[k].z}))
            << "corner " << i;
    }
}

// The second quad repeats the fault with points 4 and 5, both at (2, 0, 0), so that the warning
// has two polygons to count. The normals are given as an empty list.
TEST_F(MayaSceneTest, meshes_without_normals_or_with_bad_polygons)
{
    // Point 1 sits on point 0: the first triangle of each quad has no area.
    const SSceneExport s =
        ExportScene(Scene(Mesh("bad", R"("points": [[0, 0, 0], [0, 0, 0], [1, 1, 0], [0, 1, 0], [2, 0, 0], [2, 0, 0]],
            "polygons": [[0, 1, 2, 3], [4, 5, 2, 3]], "normals": [])")));
    // One line for the mesh, with the count.
    EXPECT_EQ(Occurrences(s.sOut, "Warning (bad): 2 polygons have bad triangulation.\n"), 1u) << s.sOut;
    // Searching for the shorter text as well rules out a further line with another count or
    // wording, such as one line for each polygon.
    EXPECT_EQ(Occurrences(s.sOut, "bad triangulation"), 1u) << s.sOut;
    const SGeomData &g = s.sContent.vNodes[0].sGeom;
    // Each quad fans into two triangles and loses the one without area, which leaves (0, 2, 3) and
    // (4, 2, 3).
    EXPECT_EQ(g.vFaces.size(), 2u);
    EXPECT_TRUE(g.vNormals.empty());
    // Without normals the face must hold -1, not an index into the empty list.
    EXPECT_EQ(g.vFaces[0].nNormal[1], -1);
}

// Materials are collected over the whole scene while the meshes refer to them by index, so the
// test checks both the list and the number each mesh got.
TEST_F(MayaSceneTest, shaders_become_materials_shared_by_name)
{
    // Meshes a and b share one shading group. Mesh f has a group whose surface shader is a file
    // texture, not a shader, and mesh g has no group at all; neither of these two may produce a
    // material.
    const std::string sScene =
        Scene(Mesh("a", kQuad + R"(, "shadingGroup": "phongSG")") + "," +
                  Mesh("b", kQuad + R"(, "shadingGroup": "phongSG")") + "," +
                  Mesh("c", kQuad + R"(, "shadingGroup": "lambertSG")") + "," +
                  Mesh("d", kQuad + R"(, "shadingGroup": "plainSG")") + "," +
                  Mesh("e", kQuad + R"(, "shadingGroup": "blinnSG")") + "," +
                  Mesh("f", kQuad + R"(, "shadingGroup": "fileSG")") + "," + Mesh("g", kQuad) + R"(,
        {"name": "phong1", "type": "phong", "specularColor": [0.1, 0.2, 0.3], "cosPower": 30},
        {"name": "lambert1", "type": "lambert", "color": [0.1, 0.2, 0.3], "ambientColor": [0.3, 0.2, 0.1],
         "transparency": [1, 1, 1], "diffuse": 0.8},
        {"name": "lambert2", "type": "lambert", "color": [0.5, 0.25, 1], "diffuse": 0.5},
        {"name": "blinn1", "type": "blinn", "specularColor": [0.7, 0.6, 0.5], "transparency": [0.5, 0, 0, 0.5]},
        {"name": "wood", "type": "file", "fileTextureName": "D:/art/textures/wood.tga"},
        {"name": "dirt", "type": "file", "fileTextureName": "dirt.png"},
        {"name": "bumps", "type": "file", "fileTextureName": "/maps/bumps.png"},
        {"name": "bump", "type": "bump2d"},
        {"name": "phongSG", "type": "shadingEngine"}, {"name": "lambertSG", "type": "shadingEngine"},
        {"name": "plainSG", "type": "shadingEngine"}, {"name": "blinnSG", "type": "shadingEngine"},
        {"name": "fileSG", "type": "shadingEngine"})",
              R"(, "connections": [
        ["phong1.outColor", "phongSG.surfaceShader"], ["lambert1.outColor", "lambertSG.surfaceShader"],
        ["lambert2.outColor", "plainSG.surfaceShader"], ["blinn1.outColor", "blinnSG.surfaceShader"],
        ["wood.outColor", "fileSG.surfaceShader"],
        ["wood.outColor", "lambert1.color"], ["dirt.outColor", "lambert1.ambientColor"],
        ["bumps.outAlpha", "bump.bumpValue"], ["bump.outNormal", "lambert1.bumpMapping"]])");
    SSceneExport s = ExportScene(sScene);
    ASSERT_EQ(s.sContent.vNodes.size(), 7u);
    const std::vector<SMaterial> &v = s.sContent.vMaterials;
    ASSERT_EQ(v.size(), 4u);
    // Expected index by mesh, a to g. Materials are numbered in the order the meshes first use
    // them, so b reuses 0 and c, d and e open 1, 2 and 3; -1 stands for no material.
    const int anMaterials[7] = {0, 0, 1, 2, 3, -1, -1};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(s.sContent.vNodes[i].nMaterial, anMaterials[i]) << i;

    const SMaterial &phong = v[0], &textured = v[1], &plain = v[2], &blinn = v[3];
    // The material takes the name of the shader, not that of the shading group.
    EXPECT_EQ(phong.sName, "phong1");
    // For the phong shader the shininess is its cosPower; the lambert and blinn materials below
    // get 0.5.
    EXPECT_EQ(phong.fShininess, 30.0f);
    EXPECT_EQ(phong.fSpecular[2], 0.3f);
    EXPECT_EQ(phong.fOpacity, 1.0f);
    EXPECT_FLOAT_EQ(phong.fDiffuse[0], 0.5f * 0.8f); // the defaults

    // A texture on the colour makes the diffuse colour white, then the coefficient applies.
    for (float f : textured.fDiffuse)
        EXPECT_FLOAT_EQ(f, 0.8f);
    // Only the file name is kept, without the folders of the path. Slot 0 takes the texture on the
    // colour, slot 1 the one on the ambient colour and slot 4 the bump map.
    EXPECT_EQ(textured.sTexture[0], "wood.tga");
    EXPECT_EQ(textured.sTexture[1], "dirt.png");
    EXPECT_EQ(textured.sTexture[4], "bumps.png"); // found through the bump node
    // Unlike the diffuse colour, the ambient colour keeps its own value although a texture is
    // connected to it.
    EXPECT_EQ(textured.fAmbient[0], 0.3f);
    EXPECT_NEAR(textured.fOpacity, 0.1f, 1e-6f); // 1 - (1 + 1 + 1) x 1 x 0.3
    EXPECT_EQ(textured.fShininess, 0.5f);
    EXPECT_EQ(textured.fSpecular[0], 0.0f);

    // Colour times the diffuse coefficient: 0.5 x 0.5 = 0.25 for red and 0.25 x 0.5 = 0.125 for
    // green.
    EXPECT_FLOAT_EQ(plain.fDiffuse[0], 0.25f);
    EXPECT_FLOAT_EQ(plain.fDiffuse[1], 0.125f);
    EXPECT_EQ(plain.fOpacity, 1.0f);
    // Textures belong to one material only; what the textured lambert collected must not show up
    // in the next one.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(plain.sTexture[i].length(), 0u);

    // The three transparency components add up to 0.5, the fourth one is 0.5 and the factor is
    // 0.3, so the opacity is 1 - 0.075 = 0.925.
    EXPECT_FLOAT_EQ(blinn.fOpacity, 1.0f - 0.5f * 0.5f * 0.3f);
    EXPECT_EQ(blinn.fSpecular[0], 0.7f);
    EXPECT_EQ(blinn.fShininess, 0.5f);

    // With materials switched off the meshes must also lose their index, since it would point into
    // an empty list.
    s = ExportScene(sScene, "exportMaterials=0");
    EXPECT_TRUE(s.sContent.vMaterials.empty());
    EXPECT_EQ(s.sContent.vNodes[0].nMaterial, -1);
}

namespace
{
    // Joints j1 to j6 in a chain and a skinned quad, with the skin cluster first or last.
    std::string SkinScene(const std::string &sWeights, bool bClusterFirst, const std::string &sMore = "")
    {
        // sPath grows along the chain and serves both as the parent of the next joint and as the
        // name of the influence.
        std::string sJoints, sInfluences, sPath;
        for (int j = 1; j <= 6; ++j)
        {
            const std::string sName = "j" + std::to_string(j);
            // At this point sPath still holds the path of the joint before: j3 gets the parent
            // "|j1|j2". The first joint has no parent member, as the path is empty.
            sJoints += std::string(j > 1 ? "," : "") + R"({"name": ")" + sName + R"(", "type": "joint")" +
                       (sPath.empty() ? "" : R"(, "parent": ")" + sPath + "\"") + "}";
            // This must come after the joint's text and before the influence, which needs the
            // joint's own full path.
            sPath += "|" + sName;
            sInfluences += std::string(j > 1 ? ", " : "") + "\"" + sPath + "\"";
        }
        // The weights are one row for each mesh vertex with one column for each influence, in the
        // order of the joints.
        const std::string sCluster = R"({"name": "skin", "type": "skinCluster", "geometry": "|body|bodyShape",
            "influences": [)" + sInfluences +
                                     R"(], "weights": )" + sWeights + "}";
        const std::string sNodes = Mesh("body", kQuad) + "," + sJoints;
        // With the cluster first, its text names a mesh and joints that come later in the scene,
        // so the skin can only be resolved once all nodes are known.
        return Scene(bClusterFirst ? sCluster + "," + sNodes : sNodes + "," + sCluster, sMore);
    }

    // Each row tries one rule. Row 0 has six influences that sum to 1, of which the four heaviest
    // make 0.85; row 1 has four that miss 1 by 0.000005; row 2 has a single one; row 3 has three
    // that sum to 1.5.
    const std::string kWeights = R"([[0.3, 0.25, 0.2, 0.1, 0.1, 0.05], [0.4, 0.3, 0.2, 0.099995, 0, 0],
        [0, 0, 0, 0, 0, 1], [0, 0.5, 0, 0.5, 0, 0.5]])";
    // The blank before the line break belongs to the message, which is compared to the letter.
    const char kLostWarning[] = "Warning (body): Ignoring some bone influences. \nThe maximum number of bone "
                                "influences a vertex may have is 4.\n";
} // namespace

TEST_F(MayaSceneTest, skins_keep_the_four_heaviest_influences_of_each_corner)
{
    for (bool bClusterFirst : {false, true})
    {
        const SSceneExport s = ExportScene(SkinScene(kWeights, bClusterFirst), "exportSkin=1");
        EXPECT_TRUE(s.bOk) << s.sOut;
        const CNode &body = *NodeNamed(s.sContent, "body");
        ASSERT_EQ(body.vModifiers.size(), 1u) << "cluster first: " << bClusterFirst;
        const SModifier &m = body.vModifiers[0];
        EXPECT_EQ(m.sName, "Skin");
        EXPECT_EQ(m.nReserved, 0);
        EXPECT_TRUE(m.bEnabled);
        // The skin has a list for each exported corner, six here, not for each of the four mesh
        // vertices.
        ASSERT_EQ(m.vBoned.size(), body.sGeom.vPositions.size());
        // Only vertex 0 loses influences. It is used by two corners, yet the warning must come
        // once for the mesh.
        EXPECT_EQ(Occurrences(s.sOut, kLostWarning), 1u) << s.sOut;

        // A bone is stored as the index of its joint in vNodes. The subtraction gives that index
        // because NodeNamed returns a pointer into the same vector.
        const auto bone = [&](const char *pszJoint)
        { return int32_t(NodeNamed(s.sContent, pszJoint) - &s.sContent.vNodes[0]); };
        // Corners of (0, 1, 2) and (0, 2, 3).
        const std::vector<CBoneWeight> &v0 = m.vBoned[0].vWeights, &v1 = m.vBoned[1].vWeights,
                                       &v2 = m.vBoned[2].vWeights, &v3 = m.vBoned[5].vWeights;
        // j4 and j5 both weigh 0.1 but only one place is left; the earlier influence, j4, gets it.
        // The kept weights are divided by their sum 0.85, so that 0.3 becomes about 0.353 and the
        // four add up to 1 again.
        ASSERT_EQ(v0.size(), 4u);
        const char *apszBones[4] = {"j1", "j2", "j3", "j4"};
        const float afWeights[4] = {0.3f, 0.25f, 0.2f, 0.1f};
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(v0[i].nBone, bone(apszBones[i]));
            EXPECT_FLOAT_EQ(v0[i].fWeight, afWeights[i] / 0.85f);
        }
        ASSERT_EQ(v1.size(), 4u);
        EXPECT_FLOAT_EQ(v1[3].fWeight, 0.099995f); // the sum 0.999995 is kept
        // Influences of weight 0 take no place in the list, which leaves j6 alone.
        ASSERT_EQ(v2.size(), 1u);
        EXPECT_EQ(v2[0].nBone, bone("j6"));
        // j2, j4 and j6 weigh 0.5 each; divided by their sum 1.5 they come to a third.
        ASSERT_EQ(v3.size(), 3u);
        EXPECT_FLOAT_EQ(v3[2].fWeight, 1.0f / 3.0f);
        EXPECT_EQ(m.vBoned[3].vWeights[0].nBone, v0[0].nBone); // the same vertex again
    }
    // Skins are left out unless exportSkin=1 asks for them.
    const SSceneExport sOff = ExportScene(SkinScene(kWeights, false));
    EXPECT_TRUE(NodeNamed(sOff.sContent, "body")->vModifiers.empty());
}

TEST_F(MayaSceneTest, skins_report_missing_meshes_joints_and_mismatches)
{
    // Each scene breaks one thing a skin depends on: its mesh, a joint or the vertex count. In the
    // last case the hidden shape leaves body as a group without points, so the four weight rows
    // have nothing to match.
    const struct
    {
        const char *pszCase;
        std::string sScene;
        const char *pszMessage;
    } aCases[] = {
        {"the mesh is not exported: its transform is a hidden one",
         Scene(R"({"name": "body", "type": "transform", "intermediate": true},
            {"name": "bodyShape", "type": "mesh", "parent": "|body", )" +
               kQuad + R"(}, {"name": "j1", "type": "joint"},
            {"name": "skin", "type": "skinCluster", "geometry": "|body|bodyShape", "influences": ["|j1"],
             "weights": [[1], [1], [1], [1]]})"),
         "Error: |body could not be found for skinning.\n"},
        {"a joint is not exported",
         Scene(Mesh("body", kQuad) + R"(, {"name": "j1", "type": "joint", "intermediate": true},
            {"name": "skin", "type": "skinCluster", "geometry": "|body|bodyShape", "influences": ["|j1"],
             "weights": [[1], [1], [1], [1]]})"),
         "Warning (body): Discarding skin info as its joint |j1 is not exported.\n"},
        {"the skinned shape is the hidden input of a group",
         Scene(R"({"name": "body", "type": "transform"},
            {"name": "bodyShape", "type": "mesh", "parent": "|body", "intermediate": true, )" +
               kQuad + R"(}, {"name": "j1", "type": "joint", "parent": "|body"},
            {"name": "skin", "type": "skinCluster", "geometry": "|body|bodyShape", "influences": ["|body|j1"],
             "weights": [[1], [1], [1], [1]]})"),
         "Warning (body): Discarding skin info due to mismatch in the number of vertices in the skin and the "
         "mesh.\n"},
    };
    for (const auto &c : aCases)
    {
        SSceneExport s = ExportScene(c.sScene, "exportSkin=1");
        EXPECT_EQ(Occurrences(s.sOut, c.pszMessage), 1u) << c.pszCase << "\n" << s.sOut;
        // A skin that cannot be used is dropped whole; no node may keep a part of it.
        for (const CNode &n : s.sContent.vNodes)
            EXPECT_TRUE(n.vModifiers.empty()) << c.pszCase;
    }

    // Selection-only exports expect unselected meshes to be missing; a selected mesh whose joints are not
    // selected loses its skin with a word.
    for (const char *pszSelected : {"|body", "|j1"})
    {
        // Mode 6 exports the selection only. With "|body" the mesh is there and its joints are
        // not; with "|j1" it is the other way round.
        const SSceneExport s = ExportScene(
            SkinScene(kWeights, false, std::string(R"(, "selection": [")") + pszSelected + "\"]"), "exportSkin=1", 6);
        // A mesh that is not exported is an error in mode 5, as the first case above shows, but
        // here it must pass in silence.
        EXPECT_EQ(s.sOut.find("Error"), std::string::npos) << s.sOut;
        EXPECT_EQ(Occurrences(s.sOut, "Warning (body): Discarding skin info as its joint"),
                  std::string(pszSelected) == "|body" ? 1u : 0u)
            << s.sOut;
    }
}

// The clusters stand in the opposite order to the meshes, so matching by order would swap the
// skins, and matching by the short name "body" could not tell the two meshes apart.
TEST_F(MayaSceneTest, skins_find_their_mesh_by_full_path)
{
    // Two meshes named body in two groups, each skinned to its own joint.
    const SSceneExport s =
        ExportScene(Scene(R"({"name": "gA", "type": "transform"}, {"name": "gB", "type": "transform"},
        )" + Mesh("body", kQuad, "|gA") +
                          "," + Mesh("body", kQuad, "|gB") + R"(,
        {"name": "jA", "type": "joint"}, {"name": "jB", "type": "joint"},
        {"name": "skinB", "type": "skinCluster", "geometry": "|gB|body|bodyShape", "influences": ["|jB"],
         "weights": [[1], [1], [1], [1]]},
        {"name": "skinA", "type": "skinCluster", "geometry": "|gA|body|bodyShape", "influences": ["|jA"],
         "weights": [[1], [1], [1], [1]]})"),
                    "exportSkin=1");
    // The outline pins the node order, on which the fixed indices below depend.
    EXPECT_EQ(Outline(s.sContent), "gA -1 -\nbody 0 gA\ngB -1 -\nbody 0 gB\njA 3 -\njB 3 -\n");
    const CNode &a = s.sContent.vNodes[1], &b = s.sContent.vNodes[3];
    ASSERT_EQ(a.vModifiers.size(), 1u);
    ASSERT_EQ(b.vModifiers.size(), 1u);
    // Bones are node indices: jA is node 4 and jB node 5.
    EXPECT_EQ(a.vModifiers[0].vBoned[0].vWeights[0].nBone, 4);
    EXPECT_EQ(b.vModifiers[0].vBoned[0].vWeights[0].nBone, 5);
}
