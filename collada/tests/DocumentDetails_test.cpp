// Small documents of texture-coordinate sets, bound textures, morphs, skin weights and materials without what
// they need, converted as the program converts them and read back as the viewer reads the model file: every
// triangle where python3-collada puts it, with its texture coordinates in the sets the model holds, the case's own
// figures, and the warnings the run prints (and those it must not).
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ColladaTestUtil.h"
#include "OracleScene.h"
#include "YOLTestScratch.h"

using oracle_test::SScene;

namespace
{
    // A triangle (0 0 0) (1 0 0) (0 1 0), with normals when bNormals, and the texture-coordinate inputs given
    // (each "<set>:<u0> <v0> <u1> <v1> <u2> <v2>", in document order; the set attribute left out for "-").
    std::string Triangle(bool bNormals, const std::vector<std::string> &vSets, const std::string &sMaterial = "")
    {
        // Writes one COLLADA source: a float array, and an accessor that reads it in steps of
        // nStride. The array count is the number of floats, the accessor count the number of
        // elements: nCount 3 with nStride 2 gives 6 and 3. sValues has to hold exactly nCount *
        // nStride numbers, since nothing here counts them.
        const auto source = [](const std::string &sId, const std::string &sValues, int nCount, int nStride)
        {
            // Stride 2 gets the parameter names S and T, any other stride takes them from XYZ, so
            // a stride above 3 would run past the names.
            const char *const pszNames = nStride == 2 ? "ST" : "XYZ";
            std::string sParams;
            for (int k = 0; k < nStride; ++k)
                sParams += std::string("<param name=\"") + pszNames[k] + "\" type=\"float\"/>";
            return "<source id=\"" + sId + "\"><float_array id=\"" + sId + "-a\" count=\"" +
                   std::to_string(nCount * nStride) + "\">" + sValues +
                   "</float_array><technique_common><accessor source=\"#" + sId + "-a\" count=\"" +
                   std::to_string(nCount) + "\" stride=\"" + std::to_string(nStride) + "\">" + sParams +
                   "</accessor></technique_common></source>";
        };
        std::string sSources = source("tri-p", "0 0 0 1 0 0 0 1 0", 3, 3);
        // A VERTEX input refers to the vertices element tri-v, not to the positions directly;
        // tri-v in turn names tri-p as its POSITION.
        std::string sInputs = "<input semantic=\"VERTEX\" source=\"#tri-v\" offset=\"0\"/>";
        if (bNormals)
        {
            // A single normal serves all three corners. It has an offset of its own, so every
            // corner in the index list carries a second index, which is 0 each time.
            sSources += source("tri-n", "0 0 1", 1, 3);
            sInputs += "<input semantic=\"NORMAL\" source=\"#tri-n\" offset=\"1\"/>";
        }
        // The sets share offset 0 with the positions, so corner k takes the k-th u v pair and
        // adding a set leaves the index list as it is.
        for (size_t i = 0; i < vSets.size(); ++i)
        {
            // The text before the colon is the set and the text after it the values: "1:0.5 0.5
            // ..." gives set 1. The colon is needed even for a set left out, as in "-:0 0 ...".
            const std::string sSet = vSets[i].substr(0, vSets[i].find(':'));
            // The id comes from the place in the list and not from the set, so two entries marked
            // "-" still get different ids.
            const std::string sId = "tri-t" + std::to_string(i);
            sSources += source(sId, vSets[i].substr(vSets[i].find(':') + 1), 3, 2);
            sInputs += "<input semantic=\"TEXCOORD\" source=\"#" + sId + "\" offset=\"0\"" +
                       (sSet == "-" ? std::string() : " set=\"" + sSet + "\"") + "/>";
        }
        // The index list has to agree with the offsets above: with normals the corners are the
        // pairs (0,0) (1,0) (2,0), without them the single indices 0, 1, 2. The material attribute
        // is a symbol which the instance binds to a real material; it is left out when sMaterial
        // is empty.
        return "<library_geometries><geometry id=\"tri\" name=\"tri\"><mesh>" + sSources +
               "<vertices id=\"tri-v\"><input semantic=\"POSITION\" source=\"#tri-p\"/></vertices><triangles "
               "count=\"1\"" +
               (sMaterial.empty() ? std::string() : " material=\"" + sMaterial + "\"") + ">" + sInputs + "<p>" +
               (bNormals ? "0 0 1 0 2 0" : "0 1 2") + "</p></triangles></mesh></geometry></library_geometries>";
    }

    // The u and v of each corner equal its x and y, so a corner that got another's coordinates
    // shows at once. kA holds the same numbers and has to change together with this text.
    const std::string kSetA = "0 0 1 0 0 1";
    // Every value is a sum of a few powers of two, so float holds it exactly and the test can
    // compare without a tolerance. It differs from kSetA at every corner, which tells swapped sets
    // apart. kB repeats it as numbers.
    const std::string kSetB = "0.5 0.5 0.25 0.75 0.125 0.875";

    // The material "mat" of a common-profile effect, lit, with the texture t.png mapped by the set that the
    // semantic "UVSET" names when bTexture.
    std::string Material(bool bTexture)
    {
        // "samp" is resolved through the parameters written below: the sampler names the surface,
        // the surface names the image, and the image names the file. "UVSET" is only a label until
        // a bind_vertex_input ties it to a set of the mesh.
        const std::string sDiffuse =
            bTexture ? "<texture texture=\"samp\" texcoord=\"UVSET\"/>" : "<color>0.8 0.6 0.4 1</color>";
        return std::string(bTexture ? "<library_images><image id=\"img\"><init_from>t.png</init_from></image>"
                                      "</library_images>"
                                    : "") +
               "<library_effects><effect id=\"fx\"><profile_COMMON>" +
               (bTexture ? "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>img</init_from></surface>"
                           "</newparam><newparam sid=\"samp\"><sampler2D><source>surf</source></sampler2D></newparam>"
                         : "") +
               "<technique sid=\"t\"><lambert><diffuse>" + sDiffuse +
               "</diffuse></lambert></technique></profile_COMMON></effect></library_effects>"
               "<library_materials><material id=\"mat\" name=\"mat\"><instance_effect url=\"#fx\"/></material>"
               "</library_materials>";
    }

    // The node "n" holding sInstance, in the visual scene.
    std::string Scene(const std::string &sInstance)
    {
        // The node's name "n" is the one the expected warnings use for the mesh, not the
        // geometry's "tri", so renaming the node means changing those texts too.
        return "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\" name=\"n\">" + sInstance +
               "</node></visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>";
    }

    // The triangle instanced with the material "mat" bound, and the bind_vertex_input given (empty: none).
    std::string BoundTriangle(const std::string &sBindVertexInput)
    {
        // The symbol "m" must be the material name given to Triangle, or the binding reaches no
        // triangles; the target "mat" is the material that Material writes.
        return "<instance_geometry url=\"#tri\"><bind_material><technique_common><instance_material symbol=\"m\" "
               "target=\"#mat\">" +
               sBindVertexInput + "</instance_material></technique_common></bind_material></instance_geometry>";
    }

    // A morph of the triangle into a copy of it raised by 1, at weight 0.5.
    const std::string kMorph =
        "<library_geometries><geometry id=\"up\"><mesh><source id=\"up-p\"><float_array id=\"up-pa\" count=\"9\">0 0 "
        "1 1 0 1 0 1 1</float_array><technique_common><accessor source=\"#up-pa\" count=\"3\" stride=\"3\"><param "
        "name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
        "</technique_common></source><vertices id=\"up-v\"><input semantic=\"POSITION\" source=\"#up-p\"/>"
        "</vertices><triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#up-v\" offset=\"0\"/><p>0 1 2</p>"
        "</triangles></mesh></geometry></library_geometries>"
        "<library_controllers><controller id=\"morph\"><morph source=\"#tri\" method=\"NORMALIZED\"><source "
        "id=\"morph-t\"><IDREF_array id=\"morph-ta\" count=\"1\">up</IDREF_array><technique_common><accessor "
        "source=\"#morph-ta\" count=\"1\"><param name=\"IDREF\" type=\"IDREF\"/></accessor></technique_common>"
        "</source><source id=\"morph-w\"><float_array id=\"morph-wa\" count=\"1\">0.5</float_array>"
        "<technique_common><accessor source=\"#morph-wa\" count=\"1\"><param name=\"MORPH_WEIGHT\" "
        "type=\"float\"/></accessor></technique_common></source><targets><input semantic=\"MORPH_TARGET\" "
        "source=\"#morph-t\"/><input semantic=\"MORPH_WEIGHT\" source=\"#morph-w\"/></targets></morph>"
        "</controller></library_controllers>";

    // The triangle skinned to the joints a and b with each vertex's weights as given ("<wa> <wb>").
    std::string Skin(const std::string &sWeights)
    {
        // Both inverse bind matrices are the identity, 2 * 16 = 32 floats. Each vertex has two
        // index pairs, (0,0) and (1,1): joint a with the first weight, joint b with the second. So
        // "0.25 0.75" gives all three vertices 0.25 of a and 0.75 of b, and sWeights must hold
        // exactly two numbers.
        return "<library_controllers><controller id=\"skin\"><skin source=\"#tri\"><bind_shape_matrix>1 0 0 0 0 1 0 "
               "0 0 0 1 0 0 0 0 1</bind_shape_matrix><source id=\"skin-j\"><Name_array id=\"skin-ja\" count=\"2\">a b"
               "</Name_array><technique_common><accessor source=\"#skin-ja\" count=\"2\"><param name=\"JOINT\" "
               "type=\"name\"/></accessor></technique_common></source><source id=\"skin-ib\"><float_array "
               "id=\"skin-iba\" count=\"32\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"
               "</float_array><technique_common><accessor source=\"#skin-iba\" count=\"2\" stride=\"16\"><param "
               "name=\"TRANSFORM\" type=\"float4x4\"/></accessor></technique_common></source><source "
               "id=\"skin-w\"><float_array id=\"skin-wa\" count=\"2\">" +
               sWeights +
               "</float_array><technique_common><accessor source=\"#skin-wa\" count=\"2\"><param name=\"WEIGHT\" "
               "type=\"float\"/></accessor></technique_common></source><joints><input semantic=\"JOINT\" "
               "source=\"#skin-j\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#skin-ib\"/></joints>"
               "<vertex_weights count=\"3\"><input semantic=\"JOINT\" source=\"#skin-j\" offset=\"0\"/><input "
               "semantic=\"WEIGHT\" source=\"#skin-w\" offset=\"1\"/><vcount>2 2 2</vcount><v>0 0 1 1 0 0 1 1 0 0 1 1"
               "</v></vertex_weights></skin></controller></library_controllers>";
    }

    // The scene for Skin: the joints' sids match the names in the skin's joint list, and the
    // skeleton starts at a, with b found below it.
    std::string SkinnedScene()
    {
        return "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"a\" sid=\"a\" name=\"a\" type=\"JOINT\">"
               "<node id=\"b\" sid=\"b\" name=\"b\" type=\"JOINT\"/></node><node id=\"n\" name=\"n\">"
               "<instance_controller url=\"#skin\"><skeleton>#a</skeleton></instance_controller></node>"
               "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>";
    }

    // The model's texture coordinates of set nSet at the corners (0 0 0), (1 0 0) and (0 1 0), u and v in turn.
    std::vector<double> SetOf(const SScene &s, size_t nSet)
    {
        std::vector<double> v;
        // An empty list stands for a missing set or a model of more or less than one triangle, so
        // the caller's comparison fails instead of reading out of range.
        if (s.vTriangles.size() != 1 || nSet >= s.vTriangles[0].vUV.size())
            return v;
        const oracle_test::STriangle &t = s.vTriangles[0];
        // Corners are found by position, so the result doesn't depend on which corner the model's
        // triangle starts with. A corner within 1e-6 of the wanted point adds its u and v; a point
        // that no corner matches adds nothing, which leaves a list shorter than six values and so
        // unequal to kA and kB.
        for (const oracle_test::Vec3 &p : {oracle_test::Vec3{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
            for (int c = 0; c < 3; ++c)
                if (std::fabs(t.aP[c][0] - p[0]) + std::fabs(t.aP[c][1] - p[1]) + std::fabs(t.aP[c][2] - p[2]) < 1e-6)
                    v.insert(v.end(), {t.vUV[nSet][c][0], t.vUV[nSet][c][1]});
        return v;
    }
    const std::vector<double> kA = {0, 0, 1, 0, 0, 1};
    const std::vector<double> kB = {0.5, 0.5, 0.25, 0.75, 0.125, 0.875};

    // One document and what its conversion must give. The cases fill the fields by position, so a
    // new field belongs at the end, with a default, or every case has to be changed.
    struct SCase
    {
        // Also the stem of the document's and the models' file names, so it must be unique among
        // the cases and fit for a file name.
        const char *pszName;
        std::string sDocument;
        // Empty demands a model without texture coordinates; it doesn't skip the check.
        std::vector<std::vector<double>> vSets; // the model's texture-coordinate sets, in order
        std::vector<std::string> vWarnings;     // lines the run prints
        std::vector<std::string> vAbsent;       // texts it must not print
        bool bOracle = true;                    // compared with python-collada's reading
    };

    // The closing line break is part of the text looked for, so a message that goes on after
    // "default effect." doesn't match.
    const std::string kNoNormals = "Warning: Mesh 'n' has no normals, which material 'mat' needs: the viewer and "
                                   "render_scene report the material as failed and draw the mesh with their "
                                   "default effect.\n";

    std::vector<SCase> Cases()
    {
        // Ties the material's "UVSET" to the texture-coordinate input whose set is 1, wherever
        // that input stands in the mesh.
        const std::string kBindSet1 =
            "<bind_vertex_input semantic=\"UVSET\" input_semantic=\"TEXCOORD\" input_set=\"1\"/>";
        // The model's sets follow the set numbers, not the document: B as set 1 written before A
        // as set 0 comes out as A, B. Without numbers the document order stays. A set bound to the
        // texture moves to the front, so binding set 1 gives B, A. That is why the warning for a
        // missing bound set speaks of set 0 although the document binds set 1: it counts the
        // model's sets.
        return {
            {"sets_in_the_order_of_their_set",
             collada_test::Document(Triangle(true, {"1:" + kSetB, "0:" + kSetA}) + Scene("<instance_geometry "
                                                                                         "url=\"#tri\"/>")),
             {kA, kB},
             {},
             {}},
            {"sets_without_set_in_document_order",
             collada_test::Document(Triangle(true, {"-:" + kSetB, "-:" + kSetA}) + Scene("<instance_geometry "
                                                                                         "url=\"#tri\"/>")),
             {kB, kA},
             {},
             {}},
            {"texture_bound_to_set_1_maps_by_it",
             collada_test::Document(Triangle(true, {"0:" + kSetA, "1:" + kSetB}, "m") + Material(true) +
                                    Scene(BoundTriangle(kBindSet1))),
             {kB, kA},
             {},
             {"which material"}},
            {"texture_without_binding_maps_by_the_first_set",
             collada_test::Document(Triangle(true, {"1:" + kSetB, "0:" + kSetA}, "m") + Material(true) +
                                    Scene(BoundTriangle(""))),
             {kA, kB},
             {},
             {}},
            {"morph_keeps_its_base_mesh",
             collada_test::Document(Triangle(true, {}) + kMorph + Scene("<instance_controller url=\"#morph\"/>")),
             {},
             {"Warning: Node \"n\": controller \"morph\" morphs mesh \"tri\"; its base mesh is converted, its morph "
              "targets are left out.\n"},
             {"has no mesh"}},
            {"material_without_the_normals_it_needs",
             collada_test::Document(Triangle(false, {}, "m") + Material(false) + Scene(BoundTriangle(""))),
             {},
             {kNoNormals},
             {}},
            {"material_with_its_normals",
             collada_test::Document(Triangle(true, {}, "m") + Material(false) + Scene(BoundTriangle(""))),
             {},
             {},
             {"which material"}},
            {"texture_without_texture_coordinates",
             collada_test::Document(Triangle(true, {}, "m") + Material(true) + Scene(BoundTriangle(kBindSet1))),
             {},
             {"Warning: Mesh 'n' has no texture coordinates of set 0, which material 'mat' needs for its texture.\n"},
             {"no normals"}},
            // The document's weights are kept as they are, whatever their sum: nothing is rescaled or said to be.
            {"skin_weights_that_sum_to_1",
             collada_test::Document(Triangle(true, {}) + Skin("0.25 0.75") + SkinnedScene()),
             {},
             {},
             {"Rescaling"},
             false},
            {"skin_weights_that_sum_to_a_half",
             collada_test::Document(Triangle(true, {}) + Skin("0.25 0.25") + SkinnedScene()),
             {},
             {},
             {"Rescaling"},
             false},
        };
    }
} // namespace

TEST(DocumentDetails, read_back_as_the_viewer_reads_them_and_as_python_collada_reads_the_documents)
{
    const yol_test::CScratchDir dir;
    const std::vector<SCase> vCases = Cases();
    // Runs parallel to vCases, as vOracle does below: index i means the same case in all three.
    std::vector<std::string> vDocuments;
    for (const SCase &c : vCases)
    {
        vDocuments.push_back(dir / (std::string(c.pszName) + ".dae"));
        ASSERT_TRUE(yol_test::WriteFileBytes(vDocuments.back(), c.sDocument));
    }
    // All documents are read in one call, before any conversion, and each reading then serves
    // every coordinate system. The size check keeps the indexing by case valid.
    const std::vector<SScene> vOracle = oracle_test::ReadDocuments(vDocuments);
    ASSERT_EQ(vOracle.size(), vCases.size());
    for (size_t i = 0; i < vCases.size(); ++i)
    {
        const SCase &c = vCases[i];
        for (const oracle_test::ECoordSystem eSystem : oracle_test::kCoordSystems)
        {
            SCOPED_TRACE(std::string(c.pszName) + " " + oracle_test::SystemName(eSystem));
            // The system is part of the name, so the models of one case don't overwrite each
            // other.
            const std::string sModel = dir / (std::string(c.pszName) + "-" + oracle_test::SystemName(eSystem) + ".mek");
            std::string sOutput;
            // A failed ASSERT leaves the whole test, so the cases after it don't run; the EXPECT
            // checks below let the others go on.
            ASSERT_TRUE(oracle_test::ConvertToModel(vDocuments[i], sModel, sOutput, eSystem)) << sOutput;
            // A conversion can report success and still have printed an error, so the output is
            // searched as well.
            EXPECT_EQ(sOutput.find("Error:"), std::string::npos) << sOutput;
            for (const std::string &sWarning : c.vWarnings)
                EXPECT_NE(sOutput.find(sWarning), std::string::npos) << sWarning << "\nin:\n" << sOutput;
            // These are fragments rather than full lines, so that a message is caught whatever
            // names or numbers stand around the fragment.
            for (const std::string &sAbsent : c.vAbsent)
                EXPECT_EQ(sOutput.find(sAbsent), std::string::npos) << sAbsent << "\nin:\n" << sOutput;

            SScene sModelScene;
            ASSERT_TRUE(oracle_test::ReadModel(sModel, sModelScene, 0.0f)) << sModelScene.sFailed;
            // A morph target converted along with its base mesh would make two triangles here. The
            // check also makes the access to the first triangle below valid.
            ASSERT_EQ(sModelScene.vTriangles.size(), 1u);
            ASSERT_EQ(sModelScene.vTriangles[0].vUV.size(), c.vSets.size());
            // Compared exactly, not within a tolerance, which holds because the documents use only
            // values that float represents exactly.
            for (size_t s = 0; s < c.vSets.size(); ++s)
                EXPECT_EQ(SetOf(sModelScene, s), c.vSets[s]) << "set " << s;
            // The skin cases stop here: their output, triangle count and sets have been checked,
            // but their geometry isn't compared.
            if (!c.bOracle)
                continue;
            // Checked only after the skip above, so a document that python-collada fails to read
            // doesn't fail a case that makes no use of its reading.
            ASSERT_TRUE(vOracle[i].sFailed.empty()) << vOracle[i].sFailed;
            // The differences are gathered into one text, so a failure shows them all together
            // under the case and system named by the trace.
            std::string sLines;
            for (const std::string &s :
                 oracle_test::Differences(oracle_test::InSystem(vOracle[i], eSystem), sModelScene))
                sLines += "  " + s + "\n";
            EXPECT_TRUE(sLines.empty()) << sLines;
        }
    }
}
