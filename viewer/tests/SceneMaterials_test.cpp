// The scene's materials: full paths beside the file names, presets, effect files and textures, adding
// and deleting with the texture list and node renumbering, assignments, and the change codes of each edit.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ViewerTestSupport.h"

using viewer_test::CRecordingController;

namespace
{
    // Texture slots of a material: slot -> texture index.
    using CSlots = std::map<int, int>;

    // Each helper writes a model file into the scratch directory and opens that, so a test's scene
    // has been through the file reader. Edits are then checked through the scene's getters,
    // through the codes collected by m_Controller, or in the file that SavedModel writes and reads
    // back.
    class SceneMaterialsTest : public viewer_test::CSceneTest
    {
    protected:
        // The fixture starts with two materials, 0 and 1, and the textures rock.png and
        // detail.png. The tests rely on this: the first added material gets index 2, and so does
        // the first added texture.
        std::unique_ptr<CScene> OpenFixture()
        {
            const std::string sPath = m_Dir / "fixture.mek";
            viewer_test::WriteSceneFixture(sPath, 2);
            return Open(sPath);
        }

        // A model of one triangle mesh: the textures, materials "M0", "M1", ... with their slots, and one
        // mesh node per entry of vNodeMaterials with that material.
        std::unique_ptr<CScene> OpenMaterials(const std::vector<const char *> &vTextures,
                                              const std::vector<CSlots> &vMaterials,
                                              const std::vector<int> &vNodeMaterials)
        {
            // The model is filled by hand because the tests need exact slot and node indexes. One
            // mesh serves all nodes, which differ only in name and material.
            CYOLTModelMEK model;
            const uint32_t nNodes = uint32_t(vNodeMaterials.size());
            viewer_test::AllocateScene(model, 1, nNodes, 0, 0, nNodes);
            viewer_test::SetMesh(model.psMeshes[0], {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
            for (uint32_t i = 0; i < model.nNodes; ++i)
                viewer_test::SetNode(model.psNodes[i], ("N" + std::to_string(i)).c_str(), 0, vNodeMaterials[i], -1);
            // The count is set first because it is the size of the allocation. An empty vTextures
            // gives 0 and the loop is skipped, as in the node renumbering test.
            model.nTextures = uint32_t(vTextures.size());
            SafeAlloc(model.psTextures, model.nTextures);
            for (uint32_t i = 0; i < model.nTextures; ++i)
                model.psTextures[i].pszFile = viewer_test::Text(vTextures[i]);
            model.nMaterials = uint32_t(vMaterials.size());
            SafeAlloc(model.psMaterials, model.nMaterials);
            for (uint32_t i = 0; i < model.nMaterials; ++i)
            {
                SMEKMaterial &m = model.psMaterials[i];
                m.pszMaterialName = viewer_test::Text(("M" + std::to_string(i)).c_str());
                // 0 is a valid texture index, so an unused slot has to hold -1. All slots are
                // cleared before the listed ones are filled: {{0, 0}, {3, 2}} becomes 0, -1, -1, 2
                // and then -1 to the end.
                for (int32_t &n : m.anTextures)
                    n = -1;
                for (const auto &slot : vMaterials[i])
                    m.anTextures[slot.first] = slot.second;
                // Blend operations start at 32774 (ADD), so a zero would name none and both have
                // to be set. The destination functions stay as they were allocated.
                m.eSrcColourBlend = m.eSrcAlphaBlend = EMEKBlendFuncOne;
                m.eColourBlendOp = m.eAlphaBlendOp = EMEKBlendOpAdd;
            }
            model.InitImpl();
            const std::string sPath = m_Dir / "materials.mek";
            // An ASSERT macro returns without a value and cannot be used in a function that
            // returns a pointer. A failed write is therefore recorded and the open is still tried.
            EXPECT_TRUE(viewer_test::WriteModel(model, sPath, 2));
            return Open(sPath);
        }

        // The scene saved and read back by the tools library.
        std::unique_ptr<CYOLTModelMEK> SavedModel(CScene &scene)
        {
            // Every call overwrites the same file. Saving also clears the scene's modified flag,
            // so a test that checks GetModified has to do so before it calls this.
            const std::string sPath = m_Dir / "saved.mek";
            scene.SaveMek(sPath.c_str());
            std::unique_ptr<CYOLTModelMEK> p(new CYOLTModelMEK);
            EXPECT_EQ(p->ReadFromFile(sPath.c_str()), 0) << "the saved file must be readable";
            return p;
        }
    };

    // The names are copied into strings, so they compare by content and stay valid after the model
    // is gone. Each pszFile must be non-null.
    std::vector<std::string> TextureList(const CYOLTModelMEK &m)
    {
        std::vector<std::string> v;
        for (uint32_t i = 0; i < m.nTextures; ++i)
            v.push_back(m.psTextures[i].pszFile);
        return v;
    }

    // All ten texture slots of one material, with -1 for an empty one. nMaterial is not checked
    // and must be below the model's nMaterials.
    std::vector<int> Slots(const CYOLTModelMEK &m, uint32_t nMaterial)
    {
        return std::vector<int>(m.psMaterials[nMaterial].anTextures, m.psMaterials[nMaterial].anTextures + 10);
    }
}

TEST_F(SceneMaterialsTest, extensions_hold_full_paths_in_the_model_directory)
{
    std::unique_ptr<CScene> pScene = OpenFixture();
    const FX::FXString sDir = m_Dir.Path().c_str();
    // Stone has a texture, Glass an effect file (whatever its texture index).
    EXPECT_STREQ(pScene->GetMaterialEffectFileName(0).text(), "");
    // A texture beside the model is given by its bare name, whereas the effect file of material 1
    // comes back with the full directory.
    EXPECT_STREQ(pScene->GetMaterialTextureFileName(0).text(), "rock.png");
    EXPECT_STREQ(pScene->GetMaterialEffectFileName(1).text(), (sDir + "/water.gobo").text());
    EXPECT_STREQ(pScene->GetMaterialTextureFileName(1).text(), "");
    EXPECT_STREQ(pScene->GetMaterialEffectName(1).text(), "Water");
    EXPECT_TRUE(pScene->IsMaterialEffectFileEffect(1));
    EXPECT_FALSE(pScene->IsMaterialEffectFileEffect(0));
    // The answer depends on the controller's current API as well as on the material: material 1
    // was an effect a moment ago and stops being one although the scene has not been edited.
    m_Controller.m_eAPI = eAPIOGLES1;
    for (unsigned i = 0; i < pScene->NumberOfMaterials(); ++i)
        EXPECT_FALSE(pScene->IsMaterialEffectFileEffect(i)) << i;

    // A texture outside the model's directory is shown with its path.
    pScene->SetMaterialToUseNoEffectFileEffect(0, "/t/rock.png");
    EXPECT_STREQ(pScene->GetMaterialTextureFileName(0).text(), "/t/rock.png");
    // Changing what a material uses leaves the nodes that refer to it alone; object 0 still has
    // material 0.
    EXPECT_EQ(pScene->GetObjectMaterial(0), 0);
    EXPECT_STREQ(c_differentDirectoryWarning,
                 "WARNING: MEK format does not store the path to effect files, or texture files.\nKeep all MEK, "
                 "effect files and texture files in the same working directory to avoid \nspecifying the path next "
                 "time you load this MEK file.");
}

TEST_F(SceneMaterialsTest, stored_effect_file_names_stay_in_the_model_directory)
{
    // Built in memory rather than with OpenFixture, because the stored name has to be changed
    // before the file is written.
    CYOLTModelMEK model;
    viewer_test::BuildSceneFixture(model);
    // Replacing the pointer would lose the old string, so it is freed first.
    free(model.psMaterials[1].pszEffectFileName);
    model.psMaterials[1].pszEffectFileName = viewer_test::Text("../../etc/water.gobo");
    const std::string sPath = m_Dir / "escape.mek";
    ASSERT_TRUE(viewer_test::WriteModel(model, sPath, 2));
    std::unique_ptr<CScene> pScene = Open(sPath);
    // On loading, only the last part of the stored path counts: "../../etc/water.gobo" becomes
    // water.gobo in the model's directory. A path given to SetMaterialToUseEffectFile is treated
    // differently and keeps its directories, as the next test shows.
    EXPECT_STREQ(pScene->GetMaterialEffectFileName(1).text(), (m_Dir / "water.gobo").c_str());
}

TEST_F(SceneMaterialsTest, effect_file_and_plain_texture)
{
    std::unique_ptr<CScene> pScene = OpenFixture();
    // A relative effect file lies in the model's directory; the model keeps its name only.
    pScene->SetMaterialToUseEffectFile(0, "fx/Fog.gobo", "Fog");
    EXPECT_STREQ(pScene->GetMaterialEffectFileName(0).text(), (m_Dir / "fx/Fog.gobo").c_str());
    // A material shows either an effect file or a texture: setting the effect file empties the
    // texture name that was rock.png before.
    EXPECT_STREQ(pScene->GetMaterialTextureFileName(0).text(), "");
    // An absolute path is taken as it is, without the model's directory in front, and an empty
    // effect name does not prevent the file from being set.
    pScene->SetMaterialToUseEffectFile(1, "/abs/Glow.gobo", "");
    EXPECT_STREQ(pScene->GetMaterialEffectFileName(1).text(), "/abs/Glow.gobo");

    // Two materials on one texture add it to the list once; an empty path leaves the material without.
    pScene->SetMaterialToUseNoEffectFileEffect(0, "marble.png");
    pScene->SetMaterialToUseNoEffectFileEffect(1, "/other/marble.png");
    std::unique_ptr<CYOLTModelMEK> pSaved = SavedModel(*pScene);
    EXPECT_EQ(TextureList(*pSaved), (std::vector<std::string>{"rock.png", "detail.png", "marble.png"}));
    EXPECT_EQ(pSaved->psMaterials[0].anTextures[0], 2);
    EXPECT_EQ(pSaved->psMaterials[1].anTextures[0], 2);
    // A material without an effect file is read back with null pointers here, not with empty
    // strings, so code that reads the model has to test for null.
    EXPECT_EQ(pSaved->psMaterials[0].pszEffectFileName, nullptr);
    EXPECT_EQ(pSaved->psMaterials[0].pszEffectEntryName, nullptr);
    // Although both materials share texture 2, the scene remembers the path each one was given.
    // That path is not in the saved list, which holds the bare name.
    EXPECT_STREQ(pScene->GetMaterialTextureFileName(0).text(), "marble.png");
    EXPECT_STREQ(pScene->GetMaterialTextureFileName(1).text(), "/other/marble.png");

    pScene->SetMaterialToUseNoEffectFileEffect(0, "");
    // Switching to an effect file also clears the texture slot, which held 2 until now, so the
    // saved material refers to no texture.
    pScene->SetMaterialToUseEffectFile(1, "Fog.gobo", "Fog");
    pSaved = SavedModel(*pScene);
    EXPECT_EQ(pSaved->psMaterials[0].anTextures[0], -1);
    EXPECT_EQ(pSaved->psMaterials[1].anTextures[0], -1);
    EXPECT_STREQ(pSaved->psMaterials[1].pszEffectFileName, "Fog.gobo");
    EXPECT_STREQ(pSaved->psMaterials[1].pszEffectEntryName, "Fog");
}

// A texture is dropped only when the deleted material used it and no remaining material has it in
// any slot. Indexes above a dropped texture then go down by one, in every slot of the remaining
// materials; otherwise they would point at the wrong file or past the end of the list.
TEST_F(SceneMaterialsTest, deleting_a_material_renumbers_textures_and_nodes)
{
    // Textures that nobody used to begin with are kept: in the second case "b" has no user before
    // or after, yet it stays, because the deleted material referred to "a". In the first case "b"
    // goes with its only user, and the material that used "c" changes from index 2 to 1.
    const struct
    {
        const char *pszCase;
        std::vector<CSlots> vMaterials;
        unsigned nDelete;
        std::vector<std::string> vTexturesAfter;
        std::vector<std::vector<int>> vSlotsAfter; // first four slots of each remaining material
    } cases[] = {
        {"only user of texture 1 of 3",
         {{{0, 0}}, {{0, 1}}, {{0, 2}}},
         1,
         {"a", "c"},
         {{0, -1, -1, -1}, {1, -1, -1, -1}}},
        {"texture shared with another material",
         {{{0, 0}}, {{0, 0}}, {{0, 2}}},
         1,
         {"a", "b", "c"},
         {{0, -1, -1, -1}, {2, -1, -1, -1}}},
        {"texture used in another material's slot 2",
         {{{0, 0}, {2, 1}}, {{0, 1}}},
         1,
         {"a", "b", "c"},
         {{0, -1, 1, -1}}},
        {"later textures in slots 1 to 9 move down",
         {{{0, 0}, {3, 2}, {9, 2}}, {{0, 1}}},
         1,
         {"a", "c"},
         {{0, -1, -1, 1}}},
        {"material without texture", {{{0, 2}}, {}}, 1, {"a", "b", "c"}, {{2, -1, -1, -1}}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszCase);
        std::unique_ptr<CScene> pScene = OpenMaterials({"a", "b", "c"}, c.vMaterials, {0});
        pScene->DeleteMaterial(c.nDelete);
        // The reload code comes before the material code, and the order is compared too. Taking
        // the codes also empties the recorder, so the next case starts without leftovers from this
        // one.
        EXPECT_EQ(m_Controller.TakeCodes(), (std::vector<int>{CScene::eUpdateReload, CScene::eUpdateMaterial}));
        std::unique_ptr<CYOLTModelMEK> pSaved = SavedModel(*pScene);
        EXPECT_EQ(TextureList(*pSaved), c.vTexturesAfter);
        // Asserted, because the loop uses the saved count to index vSlotsAfter.
        ASSERT_EQ(pSaved->nMaterials, c.vSlotsAfter.size());
        for (uint32_t i = 0; i < pSaved->nMaterials; ++i)
        {
            const std::vector<int> v = Slots(*pSaved, i);
            EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + 4), c.vSlotsAfter[i]) << i;
            // Slot 9 lies outside the four slots compared above, so the case that fills it gets a
            // check of its own: texture 2 has moved to 1 there too.
            if (c.vMaterials[0].count(9))
            {
                EXPECT_EQ(v[9], i == 0 ? 1 : -1);
            }
        }
    }

    // Nodes: material 2 of 5 deleted; its users have none, users of 4 use 3.
    std::unique_ptr<CScene> pScene = OpenMaterials({}, {{}, {}, {}, {}, {}}, {2, 4, 1, -1, 0, 2});
    pScene->DeleteMaterial(2);
    EXPECT_EQ(pScene->NumberOfMaterials(), 4u);
    std::vector<int> vNodes;
    for (unsigned i = 0; i < pScene->NumberOfObjects(); ++i)
        vNodes.push_back(pScene->GetObjectMaterial(i));
    // Numbers below the deleted 2 stay, 2 itself becomes -1, 4 becomes 3, and a node that had no
    // material keeps its -1.
    EXPECT_EQ(vNodes, (std::vector<int>{-1, 3, 1, -1, 0, -1}));
    // M3 has moved into the free place, so the nodes that now hold 3 still refer to M4, the
    // material they had before.
    EXPECT_STREQ(pScene->GetMaterialName(2).text(), "M3");
    EXPECT_TRUE(pScene->GetModified());
    pScene->DeleteMaterial(4); // past the list: nothing
    EXPECT_EQ(pScene->NumberOfMaterials(), 4u);
}

// The scene keeps a full effect path and a blend preset for each material beside the model's own
// data. Deleting has to remove the same entry from both, or Glass, now material 0, would answer
// with the path and preset of the deleted Stone.
TEST_F(SceneMaterialsTest, deleting_keeps_extensions_and_presets_in_step)
{
    std::unique_ptr<CScene> pScene = OpenFixture();
    // nNew is 2 here and becomes 1 once material 0 is gone, which is why the additive preset is
    // looked up at 1 below.
    const unsigned nNew = pScene->AddMaterial("Extra");
    pScene->SetMaterialBlendMode(nNew, eBlendModeAdditive);
    pScene->DeleteMaterial(0);
    EXPECT_STREQ(pScene->GetMaterialName(0).text(), "Glass");
    EXPECT_STREQ(pScene->GetMaterialEffectFileName(0).text(), (m_Dir / "water.gobo").c_str());
    EXPECT_EQ(pScene->GetMaterialBlendMode(0), eBlendModeCustom);
    EXPECT_EQ(pScene->GetMaterialBlendMode(1), eBlendModeAdditive);
    // Object 0 used the deleted material and has none now; object 1 used material 1 and follows it
    // to 0.
    EXPECT_EQ(pScene->GetObjectMaterial(0), -1);
    EXPECT_EQ(pScene->GetObjectMaterial(1), 0);
}

TEST_F(SceneMaterialsTest, presets_write_their_blend_state)
{
    std::unique_ptr<CScene> pScene = OpenFixture();
    // Neither material has been given a preset yet: after opening, one without blending shows as
    // disabled and one with its own blend state as custom.
    EXPECT_EQ(pScene->GetMaterialBlendMode(0), eBlendModeDisable);
    EXPECT_EQ(pScene->GetMaterialBlendMode(1), eBlendModeCustom);
    const struct
    {
        EBlendMode eMode;
        // Order: source RGB, source alpha, destination RGB, destination alpha. Translucent weights
        // the colour by SRC_ALPHA and ONE_MINUS_SRC_ALPHA, but uses ONE and ZERO for alpha, so the
        // drawn alpha replaces the old one.
        EMEKBlendFunc aeFuncs[4];
        bool bEnabled;
    } cases[] = {
        {eBlendModeTranslucent,
         {EMEKBlendFuncSrcAlpha, EMEKBlendFuncOne, EMEKBlendFuncOneMinusSrcAlpha, EMEKBlendFuncZero},
         true},
        {eBlendModeAdditive, {EMEKBlendFuncOne, EMEKBlendFuncOne, EMEKBlendFuncOne, EMEKBlendFuncZero}, true},
        {eBlendModeModulate, {EMEKBlendFuncDstColor, EMEKBlendFuncZero, EMEKBlendFuncZero, EMEKBlendFuncZero}, true},
    };
    for (const auto &c : cases)
    {
        // Colour and operation are set to values that none of the presets uses, so the checks
        // below show that the preset resets them: MAX has to turn back into ADD, and (1, 2, 3, 4)
        // into the default vector.
        pScene->SetMaterialBlendColour(0, YOLTVec4(1, 2, 3, 4));
        pScene->SetMaterialBlendRGBOp(0, EMEKBlendOpMax);
        pScene->SetMaterialBlendMode(0, c.eMode);
        EXPECT_EQ(pScene->GetMaterialBlendMode(0), c.eMode);
        EXPECT_EQ(pScene->GetMaterialBlendSourceRGB(0), c.aeFuncs[0]);
        EXPECT_EQ(pScene->GetMaterialBlendSourceAlpha(0), c.aeFuncs[1]);
        EXPECT_EQ(pScene->GetMaterialBlendDestRGB(0), c.aeFuncs[2]);
        EXPECT_EQ(pScene->GetMaterialBlendDestAlpha(0), c.aeFuncs[3]);
        EXPECT_EQ(pScene->GetMaterialBlendRGBOp(0), EMEKBlendOpAdd);
        EXPECT_EQ(pScene->GetMaterialBlendAlphaOp(0), EMEKBlendOpAdd);
        EXPECT_EQ(pScene->GetMaterialBlendColour(0), YOLTVec4());
        EXPECT_EQ(pScene->GetMaterialBlendFactor(0), YOLTVec4());
    }
    // Custom keeps the material's own state; disable only clears the flag.
    pScene->SetMaterialBlendSourceRGB(0, EMEKBlendFuncConstantColor);
    pScene->SetMaterialBlendMode(0, eBlendModeCustom);
    EXPECT_EQ(pScene->GetMaterialBlendSourceRGB(0), EMEKBlendFuncConstantColor);
    pScene->SetMaterialBlendMode(0, eBlendModeDisable);
    EXPECT_EQ(pScene->GetMaterialBlendSourceRGB(0), EMEKBlendFuncConstantColor);
    // The getters above show only that the function survived; the enable bit is read from the
    // saved file.
    std::unique_ptr<CYOLTModelMEK> pSaved = SavedModel(*pScene);
    EXPECT_EQ(pSaved->psMaterials[0].dwMaterialFlags & MEK_MATERIAL_BLEND_ENABLED, 0u);
}

// The file keeps the blend functions but not which preset chose them. The reopened scene therefore
// reports custom, while the four functions and the operation are still those of the additive
// preset, so the material blends as before.
TEST_F(SceneMaterialsTest, additive_preset_reopens_as_custom_with_its_functions)
{
    std::unique_ptr<CScene> pScene = OpenFixture();
    pScene->SetMaterialBlendMode(0, eBlendModeAdditive);
    const std::string sPath = m_Dir / "additive.mek";
    pScene->SaveMek(sPath.c_str());
    std::unique_ptr<CScene> pAgain = Open(sPath);
    EXPECT_EQ(pAgain->GetMaterialBlendMode(0), eBlendModeCustom);
    EXPECT_EQ(pAgain->GetMaterialBlendSourceRGB(0), EMEKBlendFuncOne);
    EXPECT_EQ(pAgain->GetMaterialBlendSourceAlpha(0), EMEKBlendFuncOne);
    EXPECT_EQ(pAgain->GetMaterialBlendDestRGB(0), EMEKBlendFuncOne);
    EXPECT_EQ(pAgain->GetMaterialBlendDestAlpha(0), EMEKBlendFuncZero);
    EXPECT_EQ(pAgain->GetMaterialBlendRGBOp(0), EMEKBlendOpAdd);
}

TEST_F(SceneMaterialsTest, new_material_defaults)
{
    std::unique_ptr<CScene> pScene = OpenFixture();
    EXPECT_EQ(pScene->AddMaterial("New"), 2u);
    // Adding sends no code and leaves the scene unmodified, unlike deleting. A caller that shows
    // the material list cannot wait for a code and has to refresh it itself.
    EXPECT_TRUE(m_Controller.TakeCodes().empty());
    EXPECT_FALSE(pScene->GetModified());
    EXPECT_STREQ(pScene->GetMaterialName(2).text(), "New");
    EXPECT_EQ(pScene->GetMaterialOpacity(2), 1.0f);
    EXPECT_EQ(pScene->GetMaterialShininess(2), 0.5f);
    EXPECT_EQ(pScene->GetMaterialAmbient(2), YOLTVec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(pScene->GetMaterialDiffuse(2), YOLTVec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(pScene->GetMaterialSpecular(2), YOLTVec3(0.5f, 0.5f, 0.5f));
    // ONE for the source and ZERO for the destination, combined by ADD, give the drawn value
    // unchanged, so even with blending switched on a new material would replace what lies behind
    // it.
    EXPECT_EQ(pScene->GetMaterialBlendSourceRGB(2), EMEKBlendFuncOne);
    EXPECT_EQ(pScene->GetMaterialBlendSourceAlpha(2), EMEKBlendFuncOne);
    EXPECT_EQ(pScene->GetMaterialBlendDestRGB(2), EMEKBlendFuncZero);
    EXPECT_EQ(pScene->GetMaterialBlendDestAlpha(2), EMEKBlendFuncZero);
    EXPECT_EQ(pScene->GetMaterialBlendAlphaOp(2), EMEKBlendOpAdd);
    EXPECT_EQ(pScene->GetMaterialBlendMode(2), eBlendModeDisable);
    EXPECT_STREQ(pScene->GetMaterialEffectFileName(2).text(), "");
    EXPECT_STREQ(pScene->GetMaterialTextureFileName(2).text(), "");
    pScene->AddTexture("spare.png");
    EXPECT_FALSE(pScene->GetModified());
    std::unique_ptr<CYOLTModelMEK> pSaved = SavedModel(*pScene);
    // A new material starts without textures: all ten slots are -1, since 0 would mean the first
    // texture in the list.
    EXPECT_EQ(Slots(*pSaved, 2), std::vector<int>(10, -1));
    // The new texture goes to the end, so existing indexes stay valid, and it is saved although no
    // material uses it.
    EXPECT_EQ(TextureList(*pSaved).back(), "spare.png");
}

TEST_F(SceneMaterialsTest, each_edit_sends_its_change_codes)
{
    std::unique_ptr<CScene> pScene = OpenFixture();
    const int kMaterial = CScene::eUpdateMaterial, kRedraw = CScene::eUpdateRedraw, kReload = CScene::eUpdateReload;
    // The cases run in this order on one scene, so each starts from what the earlier ones left.
    // "SetObjectMaterial past the list" must stay above "AddMaterial": index 2 is past the end
    // only while there are two materials. Index 9 in the last case is past the end either way.
    const struct
    {
        const char *pszOperation;
        std::function<void()> f;
        std::vector<int> vCodes;
        bool bModified;
    } cases[] = {
        {"SetMaterialName", [&] { pScene->SetMaterialName(0, "X"); }, {kMaterial}, true},
        {"SetMaterialOpacity", [&] { pScene->SetMaterialOpacity(0, 0.5f); }, {kRedraw, kMaterial}, true},
        {"SetMaterialShininess", [&] { pScene->SetMaterialShininess(0, 0.5f); }, {kRedraw, kMaterial}, true},
        {"SetMaterialAmbient", [&] { pScene->SetMaterialAmbient(0, YOLTVec3(1, 0, 0)); }, {kRedraw, kMaterial}, true},
        {"SetMaterialDiffuse", [&] { pScene->SetMaterialDiffuse(0, YOLTVec3(1, 0, 0)); }, {kRedraw, kMaterial}, true},
        {"SetMaterialSpecular", [&] { pScene->SetMaterialSpecular(0, YOLTVec3(1, 0, 0)); }, {kRedraw, kMaterial}, true},
        {"SetMaterialBlendSourceAlpha",
         [&] { pScene->SetMaterialBlendSourceAlpha(0, EMEKBlendFuncZero); },
         {kRedraw, kMaterial},
         true},
        {"SetMaterialBlendDestRGB",
         [&] { pScene->SetMaterialBlendDestRGB(0, EMEKBlendFuncZero); },
         {kRedraw, kMaterial},
         true},
        {"SetMaterialBlendDestAlpha",
         [&] { pScene->SetMaterialBlendDestAlpha(0, EMEKBlendFuncOne); },
         {kRedraw, kMaterial},
         true},
        {"SetMaterialBlendAlphaOp",
         [&] { pScene->SetMaterialBlendAlphaOp(0, EMEKBlendOpMin); },
         {kRedraw, kMaterial},
         true},
        {"SetMaterialBlendFactor",
         [&] { pScene->SetMaterialBlendFactor(0, YOLTVec4(1, 1, 1, 1)); },
         {kRedraw, kMaterial},
         true},
        {"SetMaterialBlendMode",
         [&] { pScene->SetMaterialBlendMode(0, eBlendModeModulate); },
         {kRedraw, kMaterial},
         true},
        {"SetMaterialToUseEffectFile",
         [&] { pScene->SetMaterialToUseEffectFile(0, "a.gobo", "A"); },
         {kReload, kMaterial},
         true},
        {"SetMaterialToUseNoEffectFileEffect",
         [&] { pScene->SetMaterialToUseNoEffectFileEffect(0, "a.png"); },
         {kReload, kMaterial},
         true},
        {"SetObjectMaterial", [&] { pScene->SetObjectMaterial(0, 1); }, {kRedraw, kMaterial}, true},
        {"SetObjectMaterial by name", [&] { pScene->SetObjectMaterial("Box2", -1); }, {kRedraw, kMaterial}, true},
        {"SetObjectMaterial unknown name", [&] { pScene->SetObjectMaterial("Nobody", 0); }, {}, false},
        {"SetObjectMaterial past the list", [&] { pScene->SetObjectMaterial(0, 2); }, {}, false},
        {"SetMaterialBlendEnable", [&] { pScene->SetMaterialBlendEnable(0); }, {}, false},
        {"SetMaterialBlendDisable", [&] { pScene->SetMaterialBlendDisable(0); }, {}, false},
        {"AddMaterial", [&] { pScene->AddMaterial("Y"); }, {}, false},
        {"AddTexture", [&] { pScene->AddTexture("y.png"); }, {}, false},
        {"setter past the list", [&] { pScene->SetMaterialOpacity(9, 0.5f); }, {}, false},
    };
    for (const auto &c : cases)
    {
        // Needed before each case, since an edit leaves the flag set and a later case that expects
        // false would see it.
        pScene->SaveMek((m_Dir / "clear.mek").c_str()); // clears the modified flag
        // Taken after the save, so that codes sent while opening or saving are dropped and the
        // comparison sees those of the operation alone.
        m_Controller.TakeCodes();
        c.f();
        EXPECT_EQ(m_Controller.TakeCodes(), c.vCodes) << c.pszOperation;
        EXPECT_EQ(pScene->GetModified(), c.bModified) << c.pszOperation;
    }
    // Box2 is object 1, and the call by name took its material away. Object 0 still has the 1 from
    // the first assignment, so the refused call with index 2 changed nothing.
    EXPECT_EQ(pScene->GetObjectMaterial(1), -1);
    EXPECT_EQ(pScene->GetObjectMaterial(0), 1);
    // Blending bit set and cleared without a code.
    pScene->SetMaterialBlendEnable(0);
    // Read from the saved file, as the enable call leaves no code to check. The last blend call in
    // the table cleared the bit, so a 1 can only come from the call just above.
    EXPECT_EQ(SavedModel(*pScene)->psMaterials[0].dwMaterialFlags & MEK_MATERIAL_BLEND_ENABLED, 1u);
}
