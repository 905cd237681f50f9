// Materials of the common profile and effect parameters: colours, texture file names,
// opacity, shininess, instance materials, parameter texts and sampler modes.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CEl_Material.h"
#include "CEl_Param.h"
#include "ConversionTestUtil.h"

using namespace collada_test;
using namespace conversion_test;

namespace
{
    // A material "M" whose effect has the given common-profile shading model.
    std::string MaterialDoc(const std::string &sShading, const std::string &sNewparams = "")
    {
        // Everything hangs on ids: M points to "#fx", and sNewparams goes ahead of the technique
        // in the same profile, so a texture in sShading can name a sid declared there or the image
        // id "brickImage". The only node is empty and binds no material, yet the tests expect M
        // among the converted materials.
        return Document(
            "<library_images><image id=\"brickImage\"><init_from>file:///C:/maps/brick.png</init_from></image>"
            "</library_images><library_effects><effect id=\"fx\"><profile_COMMON>" +
            sNewparams + "<technique sid=\"common\">" + sShading +
            "</technique></profile_COMMON></effect></library_effects>"
            "<library_materials><material id=\"M\" name=\"M\"><instance_effect url=\"#fx\"/></material>"
            "</library_materials><library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\"/></visual_scene>"
            "</library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>");
    }

    // The result points into r.pContent->vMaterials, so it is valid only while r and that vector
    // live unchanged. Null stands for a conversion without content as well as for any number of
    // materials other than one, which is why callers assert on it before reading a field.
    const SMaterial *ConvertMaterial(SConversion &r, const std::string &sXml)
    {
        // r is filled here and stays with the caller, who can go on to check its output text and
        // its scene.
        Convert(r, sXml);
        return (r.pContent && r.pContent->vMaterials.size() == 1) ? &r.pContent->vMaterials[0] : nullptr;
    }

    class Materials : public HubTest
    {
    };
} // namespace

// Each block converts a document of its own. Both documents use the same ids ("fx", "M"), so the
// hub is reset between them.
TEST_F(Materials, common_profile_values_reach_the_record)
{
    {
        SConversion r;
        const SMaterial *p =
            ConvertMaterial(r, MaterialDoc("<lambert><diffuse><color>0.8 0.2 0.2 1</color></diffuse></lambert>"));
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->fDiffuse[0], 0.8f);
        EXPECT_FLOAT_EQ(p->fDiffuse[1], 0.2f);
        // An empty string, not a missing entry, marks a slot without a texture.
        EXPECT_STREQ(p->sTexture[MATERIAL_SLOT_DIFFUSE].c_str(), "");
        // With neither transparent nor transparency in the shading model the material is fully
        // opaque.
        EXPECT_FLOAT_EQ(p->fOpacity, 1.0f);
        EXPECT_FLOAT_EQ(p->fShininess, 0.0f); // lambert leaves shininess and specular alone
        EXPECT_FLOAT_EQ(p->fSpecular[0], 0.0f);
    }
    {
        // A diffuse holding only a texture through newparam, sampler and surface; a colour of
        // three numbers is ignored; a texture naming an image directly.
        ResetHub();
        // The name resolves in steps: texture "samp" is the sampler2D, its source "surf" is the
        // surface, the surface's init_from is the image id "brickImage", and that image's
        // init_from ends in brick.png. The emission texture further down names the image id itself
        // and must reach the same file name.
        const std::string sNewparams =
            "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>brickImage</init_from></surface></newparam>"
            "<newparam sid=\"samp\"><sampler2D><source>surf</source></sampler2D></newparam>";
        SConversion r;
        const SMaterial *p = ConvertMaterial(
            r, MaterialDoc("<phong><diffuse><texture texture=\"samp\" texcoord=\"uv\"/></diffuse>"
                           "<ambient><color>0.1 0.2 0.3</color></ambient>"
                           "<specular><color>0.5 0.5 0.5 1</color></specular><shininess><float>20</float></shininess>"
                           "<emission><texture texture=\"brickImage\" texcoord=\"uv\"/></emission>"
                           "<reflective><color>1 0 0 1</color></reflective></phong>",
                           sNewparams));
        ASSERT_NE(p, nullptr);
        // No colour is given beside the texture, so the diffuse colour is expected to be 1.
        EXPECT_FLOAT_EQ(p->fDiffuse[0], 1.0f);
        EXPECT_STREQ(p->sTexture[MATERIAL_SLOT_DIFFUSE].c_str(), "brick.png");
        // The third ambient number in the document is 0.3; finding 1 here shows that the
        // three-number colour was dropped as a whole and not read without its alpha.
        EXPECT_FLOAT_EQ(p->fAmbient[2], 1.0f);
        EXPECT_FLOAT_EQ(p->fSpecular[1], 0.5f);
        // The document's 20 arrives as 0.2, a hundredth of what was written.
        EXPECT_FLOAT_EQ(p->fShininess, 0.2f);
        EXPECT_STREQ(p->sTexture[MATERIAL_SLOT_EMISSIVE].c_str(), "brick.png");
        // reflective holds a colour and no texture, so its slot stays empty.
        EXPECT_STREQ(p->sTexture[MATERIAL_SLOT_REFLECTION].c_str(), "");
        // The model file keeps the texture in the diffuse slot.
        ASSERT_NE(r.pScene, nullptr);
        ASSERT_EQ(r.pScene->nMaterials, 1u);
        // The scene's material holds an index into psTextures and not a name. The assertion that
        // it is not negative must come before it is used as a subscript.
        const int nTexture = r.pScene->psMaterials[0].anTextures[MATERIAL_SLOT_DIFFUSE];
        ASSERT_GE(nTexture, 0);
        EXPECT_STREQ(r.pScene->psTextures[nTexture].pszFile, "brick.png");
    }
}

// Opacity 0 from a transparency of 0 with an opaque transparent colour is the mark of a document that writes 0 for
// opaque: the material is named once with the option that inverts transparency.
TEST_F(Materials, opacity_follows_transparent_transparency_and_invert_option)
{
    struct SCase
    {
        const char *pszShading;
        // Copied to g_ExportOptions.bInvertTransparency before the conversion.
        bool bInvert;
        float fOpacity;
        // True where exactly one warning is expected; false means no warning of any kind.
        bool bWarning;
    };
    // Without an opaque attribute the rows expect alpha times transparency: 1 * 0.25 = 0.25, and 1
    // - 0.25 = 0.75 when inverted. A missing transparency counts as 1, so alpha 0.5 alone gives
    // 0.5. RGB_ZERO works the other way round: white with transparency 1 gives 0, and with 0.5 the
    // expected 0.875 equals 1 - 0.5 * 0.5 * 0.5. The RGB_ZERO row with opacity 0 expects no
    // warning, since its transparency is not 0.
    const std::vector<SCase> vCases = {
        {"<transparent><color>1 1 1 1</color></transparent><transparency><float>0.25</float></transparency>", false,
         0.25f, false},
        {"<transparent><color>1 1 1 1</color></transparent><transparency><float>0.25</float></transparency>", true,
         0.75f, false},
        {"<transparency><float>0.25</float></transparency>", false, 0.25f, false},
        {"<transparency><float>0.25</float></transparency>", true, 0.25f, false},
        {"<transparent opaque=\"RGB_ZERO\"><color>1 1 1 "
         "1</color></transparent><transparency><float>1</float></transparency>",
         false, 0.0f, false},
        {"<transparent opaque=\"RGB_ZERO\"><color>1 1 1 "
         "1</color></transparent><transparency><float>0.5</float></transparency>",
         false, 0.875f, false},
        {"<transparent opaque=\"A_ONE\"><color>0 0 0 0.5</color></transparent>", false, 0.5f, false},
        {"<transparent><color>1 1 1 1</color></transparent><transparency><float>0</float></transparency>", false, 0.0f,
         true},
        {"<transparent opaque=\"A_ONE\"><color>0 0 0 1</color></transparent><transparency><float>0</float>"
         "</transparency>",
         false, 0.0f, true},
        {"<transparent><color>1 1 1 1</color></transparent><transparency><float>0</float></transparency>", true, 1.0f,
         false},
        // Nothing says opaque here: without a transparent colour the option changes nothing, and half an alpha is
        // half transparent.
        {"<transparency><float>0</float></transparency>", false, 0.0f, false},
        {"<transparent><color>1 1 1 0.5</color></transparent><transparency><float>0</float></transparency>", false,
         0.0f, false},
    };
    for (const SCase &c : vCases)
    {
        SCOPED_TRACE(c.pszShading);
        ResetHub();
        // Set anew for each case, so no case runs with the option of the one before it.
        g_ExportOptions.bInvertTransparency = c.bInvert;
        SConversion r;
        const SMaterial *p = ConvertMaterial(r, MaterialDoc(std::string("<blinn>") + c.pszShading + "</blinn>"));
        ASSERT_NE(p, nullptr);
        // The opacity is computed in floats, so it is compared with a small tolerance.
        EXPECT_NEAR(p->fOpacity, c.fOpacity, 1e-6f);
        // The whole text is matched up to its line end, so a change to the wording of the warning
        // has to be made here and in the samples test below.
        EXPECT_EQ(r.Count("Warning: Material \"M\" has opacity 0 and is drawn invisible: its transparency is 0 while "
                          "its transparent colour is opaque (A_ONE, alpha 1). A document that writes transparency 0 "
                          "for opaque converts with -InvertTransparency=1.\n"),
                  c.bWarning ? 1u : 0u)
            << r.sOutput;
        // The count of the bare word catches any other warning, which the exact text above would
        // miss.
        EXPECT_EQ(r.Count("Warning"), c.bWarning ? 1u : 0u) << r.sOutput;
    }
}

// The sample documents that write transparency 0 for opaque: each such material named once, none with the option,
// and the model's opacities as the warning says.
TEST_F(Materials, samples_that_write_transparency_0_for_opaque_name_the_option)
{
    struct SCase
    {
        const char *pszFile;
        // Names of the materials that must be reported; every other material of the same file must
        // come out with an opacity above 0.
        std::vector<std::string> vNamed;
    };
    const std::vector<SCase> vCases = {
        {"regr01.dae", {"Material_001", "Mur", "Doer", "Tag", "Fundament", "Vindskede"}},
        {"teapots.DAE", {"_01___Default", "_07___Default"}},
    };
    for (const SCase &c : vCases)
    {
        SCOPED_TRACE(c.pszFile);
        const std::string sDoc = std::string(kSamples) + "/" + c.pszFile;
        // GTEST_SKIP returns from the whole test, so a sample that cannot be read also ends the
        // run for the samples after it.
        if (access(sDoc.c_str(), R_OK) != 0)
            GTEST_SKIP() << "no " << sDoc;
        // The same document is converted both ways: without the option the listed materials have
        // opacity 0 and a warning each, with it they have opacity 1 and no warning.
        for (const bool bInvert : {false, true})
        {
            ResetHub();
            g_ExportOptions.bInvertTransparency = bInvert;
            ScopedWorkDir dir("opaque");
            SConversion r;
            Convert(r, ReadFile(sDoc));
            // The total equals the length of the list, and each listed name is counted once
            // further down; together they rule out a warning about a material that is not listed.
            EXPECT_EQ(r.Count("has opacity 0"), bInvert ? 0u : c.vNamed.size()) << r.sOutput;
            CYOLTModelMEK model;
            // The opacities are checked in the model read back from the written file, so writing
            // and reading are covered along with the conversion.
            ASSERT_TRUE(WriteAndRead(r, dir.Path("m.mek"), model));
            for (uint32_t m = 0; m < model.nMaterials; ++m)
            {
                const std::string sName = model.psMaterials[m].pszMaterialName;
                SCOPED_TRACE(sName);
                if (std::find(c.vNamed.begin(), c.vNamed.end(), sName) != c.vNamed.end())
                {
                    // Exact comparison is fine here, as 0 and 1 are represented exactly in a
                    // float.
                    EXPECT_EQ(model.psMaterials[m].fOpacity, bInvert ? 1.0f : 0.0f);
                    EXPECT_EQ(r.Count("Warning: Material \"" + sName +
                                      "\" has opacity 0 and is drawn invisible: its transparency is 0 while its "
                                      "transparent colour is opaque (A_ONE, alpha 1). A document that writes "
                                      "transparency 0 for opaque converts with -InvertTransparency=1.\n"),
                              bInvert ? 0u : 1u);
                }
                else
                {
                    // Holds for both values of the option: inverting must not make a material
                    // vanish that was visible before.
                    EXPECT_GT(model.psMaterials[m].fOpacity, 0.0f);
                }
            }
        }
    }
}

TEST_F(Materials, instance_material_binds_only_to_a_material)
{
    // Symbol "a" targets the effect and symbol "b" the material, so both ids exist but only one
    // has the right type. The document is parsed and not converted.
    ParseText(Document(
        "<library_effects><effect id=\"fx\"/></library_effects><library_materials>"
        "<material id=\"M\"><instance_effect url=\"#fx\"/></material></library_materials>"
        "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\"><instance_geometry url=\"#g\">"
        "<bind_material><technique_common><instance_material symbol=\"a\" target=\"#fx\"/>"
        "<instance_material symbol=\"b\" target=\"#M\"><bind_vertex_input semantic=\"UV0\"/></instance_material>"
        "</technique_common></bind_material></instance_geometry></node></visual_scene></library_visual_scenes>"));
    CEl_Material *pMaterial = DAECast<CEl_Material>(ById("M"), DAE_MATERIAL);
    ASSERT_NE(pMaterial, nullptr);
    // A size of 1 shows that only one instance was recorded with the material; the symbol "b"
    // below tells which one.
    ASSERT_EQ(pMaterial->GetRefBy().size(), 1u);
    const CEl_Instance_material *pInstance = pMaterial->GetRefBy()[0];
    EXPECT_STREQ(pInstance->GetSymbol(), "b");
    EXPECT_TRUE(pInstance->IsBindVertexInput("UV0"));
    // Semantics are compared with case, and a null name matches nothing instead of failing.
    EXPECT_FALSE(pInstance->IsBindVertexInput("uv0"));
    EXPECT_FALSE(pInstance->IsBindVertexInput(nullptr));
    EXPECT_NE(pMaterial->GetEffect(), nullptr);
}

namespace
{
    // Makes a free-standing element with one value text, owned by the caller. The tests pass it on
    // as Value(...).get(), so it is destroyed at the end of that statement: AddChild has to take
    // over what the parent needs, because the getters are called afterwards.
    std::unique_ptr<CDAEObject> Value(EElementType eType, const char *pszText)
    {
        std::unique_ptr<CDAEObject> p(new CDAEObject(eType));
        p->AddValue(pszText);
        return p;
    }
} // namespace

TEST_F(Materials, parameter_values_give_text_glsl_and_type_words)
{
    struct SCase
    {
        EElementType eType;
        const char *pszValue;
        const char *pszText, *pszGLSL, *pszType; // all null: the value is left out
    };
    // The component count settles what a comma means. "0,5 0,25 1" would be five numbers with
    // commas as separators but is three with decimal commas, which fits FLOAT3; "1,0,0" is three
    // numbers only with commas as separators. "3 4.5" has the right count for INT2 but is refused,
    // as 4.5 is not whole.
    const SCase aCases[] = {
        {DAE_FLOAT3, "1 0 0", "1,0,0", "vec3(1,0,0)", "FLOAT3"},
        {DAE_FLOAT3, " \n 1\t2\t3 \n", "1,2,3", "vec3(1,2,3)", "FLOAT3"},
        {DAE_FLOAT3, "0,5 0,25 1", "0.5,0.25,1", "vec3(0.5,0.25,1)", "FLOAT3"},
        {DAE_FLOAT3, "1,0,0", "1,0,0", "vec3(1,0,0)", "FLOAT3"},
        // As many numbers as the type has components, or the value is left out.
        {DAE_FLOAT3, " \n 1\t2 \n", nullptr, nullptr, nullptr},
        {DAE_FLOAT, "abc", nullptr, nullptr, nullptr},
        {DAE_INT2, "3 4.5", nullptr, nullptr, nullptr},
        {DAE_FLOAT2X2, "1 0 0 1", "1,0,0,1", "mat2(1,0,0,1)", "FLOAT2X2"},
        {DAE_FLOAT4, "1 0 0 1", "1,0,0,1", "vec4(1,0,0,1)", "FLOAT4"},
        {DAE_FLOAT4X4, "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1",
         "mat4(1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1)", "FLOAT4X4"},
        {DAE_FLOAT, "0.5", "0.5", "float(0.5)", "FLOAT"},
        {DAE_INT2, "3 4", "3,4", "ivec2(3,4)", "INT2"},
        {DAE_BOOL3, "true false true", "true,false,true", "bvec3(true,false,true)", "BOOL3"},
        {DAE_INT, "1 2 3 4 5", nullptr, nullptr, nullptr},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszValue);
        CEl_Newparam param;
        // AddChild reports whether the value was taken, so it must return false for exactly the
        // rows whose texts are null.
        EXPECT_EQ(param.AddChild(Value(c.eType, c.pszValue).get()), c.pszText != nullptr);
        // EXPECT_STREQ treats two nulls as equal and null as different from "", so a value left
        // out must give a null text and not an empty one.
        EXPECT_STREQ(param.GetStringValue(), c.pszText);
        EXPECT_STREQ(param.GetGLSLValue(), c.pszGLSL);
        EXPECT_STREQ(param.GetDataType(), c.pszType);
    }
    // A second value child replaces the first one's texts rather than appending to them.
    CEl_Setparam set;
    set.AddChild(Value(DAE_FLOAT3, "1 0 0").get());
    set.AddChild(Value(DAE_FLOAT3, "0 1 0").get());
    EXPECT_STREQ(set.GetStringValue(), "0,1,0");
    EXPECT_STREQ(set.GetGLSLValue(), "vec3(0,1,0)");
    // A semantic child goes through the same AddChild but is kept apart from the value texts.
    EXPECT_TRUE(set.AddChild(Value(DAE_SEMANTIC, "LIGHTCOLOR").get()));
    EXPECT_STREQ(set.GetSemantic(), "LIGHTCOLOR");
}

TEST_F(Materials, sampler_modes_and_image_names)
{
    CEl_Sampler2D sampler;
    // Wrap modes start at 2, which the lookup in g_sWraps below names REPEAT.
    EXPECT_EQ(sampler.GetWrapS(), 2);
    EXPECT_EQ(sampler.GetWrapT(), 2);
    EXPECT_EQ(sampler.GetMinFilter(), 0);
    // The words are given in upper, lower and mixed case because they are matched without regard
    // to case; the last one is no known filter.
    const std::pair<EElementType, const char *> aModes[] = {{DAE_WRAP_S, "CLAMP"},
                                                            {DAE_WRAP_T, "mirror"},
                                                            {DAE_MINFILTER, "LINEAR_MIPMAP_LINEAR"},
                                                            {DAE_MAGFILTER, "Nearest"},
                                                            {DAE_MIPFILTER, "bogus"}};
    // An unknown word is still accepted as a child; only the mode it leads to shows that it was
    // not recognised.
    for (const auto &m : aModes)
        EXPECT_TRUE(sampler.AddChild(Value(m.first, m.second).get()));
    EXPECT_EQ(sampler.GetWrapS(), 1);
    EXPECT_EQ(sampler.GetWrapT(), 0);
    EXPECT_EQ(sampler.GetMinFilter(), 0);
    EXPECT_EQ(sampler.GetMagFilter(), 2);
    EXPECT_EQ(sampler.GetMipFilter(), 0);
    EXPECT_STREQ(X2MUtils::GetEnumString(2, g_sWraps, 5), "REPEAT");
    // With a table of 7 entries the last valid index is 6, so 7 tests the first value out of
    // range, which gives "NONE".
    EXPECT_STREQ(X2MUtils::GetEnumString(7, g_sFilters, 7), "NONE");

    // init_from is a URI: its query and fragment go, its percent escapes are decoded (UTF-8 bytes as they are;
    // a malformed escape or one of a NUL stays as written), then the part after the last '/' or '\\' is the name.
    const char *aapszNames[][2] = {{"file:///C:/maps/brick.png", "brick.png"},
                                   {"maps\\stone.tga", "stone.tga"},
                                   {"wood.png", "wood.png"},
                                   {"duck%20tex.png", "duck tex.png"},
                                   {"./maps/d%C3%A9cor.png?v=2#x", "d\xC3\xA9"
                                                                   "cor.png"},
                                   {"a%2Fb.png", "b.png"},
                                   {"100%.png", "100%.png"},
                                   {"a%zz%00%4.png", "a%zz%00%4.png"},
                                   {"file:///tex/%", "%"}};
    // Order matters for "a%2Fb.png": it is decoded to "a/b.png" first and cut at the slash
    // afterwards, leaving "b.png". The expected name with the accent is split into two literals
    // because a hex escape takes every hex digit that follows, and the "c" of "cor" would be one.
    for (auto &a : aapszNames)
    {
        CEl_Image image;
        EXPECT_TRUE(image.AddChild(Value(DAE_INIT_FROM, a[0]).get()));
        EXPECT_STREQ(image.GetTextureName(), a[1]);
    }
}
