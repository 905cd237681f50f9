// The effect manager over fake effects: slots kept, renumbered, added and rebuilt as materials change, failures
// replaced by the default effect, and the loading lines.
#include <algorithm>
#include <memory>

#include "EffectTestSupport.h"
#include "OGLEffectDefault.h"
#include "ViewerTestSupport.h"

namespace
{
    using effect_test::CFakeEffect;
    using effect_test::Log;

    // Runs the effect manager over a scene of two materials while fake effects note every create
    // and load in a shared log. Constructing the manager already does the first load, and a later
    // LoadEffects brings its slots back in step with the scene. A test therefore changes the
    // scene, clears the log, calls LoadEffects and compares both the slots and the logged calls.
    // Pointers taken before the change tell a kept effect from a rebuilt one.
    class EffectManager : public viewer_test::CSceneTest
    {
    protected:
        void SetUp() override
        {
            const std::string sPath = m_Dir / "scene.mek";
            viewer_test::WriteSceneFixture(sPath, 2);
            m_pScene = Open(sPath); // materials "Stone" and "Glass"
        }
        // The manager gets the addresses of fixture members. It is a local of each test, so it
        // goes before they do.
        std::unique_ptr<CEffectManager> Make()
        {
            return std::make_unique<CEffectManager>(*m_pScene, &m_Context, nullptr, &m_Output);
        }

        effect_test::CFakeFactories m_Fakes;
        effect_test::CRecordingOutput m_Output;
        SYOLTContext m_Context{nullptr};
        std::unique_ptr<CScene> m_pScene;
    };

    TEST_F(EffectManager, LoadingLinesAndOneEffectPerMaterial)
    {
        auto pManager = Make();
        EXPECT_EQ(m_Output.m_vLines, (std::vector<std::string>{"clear", "item 3 --- Loading Effects ---", "loading",
                                                               "loading", "loading", "ready"}));
        ASSERT_EQ(pManager->Count(), 2u);
        EXPECT_EQ(Log().nCreated, 2);
        EXPECT_EQ(pManager->GetEffect(1)->GetMaterialNumber(), 1);

        // Effects that still fit are only reloaded.
        Log().vCalls.clear();
        // No material changed, so the log must hold loads only; a "create" here would mean a slot
        // was rebuilt needlessly.
        pManager->LoadEffects();
        EXPECT_EQ(Log().vCalls, (std::vector<std::string>{"load 0", "load 1"}));
    }

    TEST_F(EffectManager, DeletingTheMiddleMaterialKeepsTheLastEffectRenumbered)
    {
        m_pScene->AddMaterial("Third");
        auto pManager = Make();
        ASSERT_EQ(pManager->Count(), 3u);
        CEffect *pFirst = pManager->GetEffect(0);
        CEffect *pThird = pManager->GetEffect(2);
        Log().vCalls.clear();

        // "Third" moves from index 2 to 1, so its effect has to move down a slot and take the new
        // number.
        m_pScene->DeleteMaterial(1);
        pManager->LoadEffects();
        ASSERT_EQ(pManager->Count(), 2u);
        EXPECT_EQ(pManager->GetEffect(0), pFirst);
        // The same pointer shows that the effect object was moved, not created again for the new
        // number.
        EXPECT_EQ(pManager->GetEffect(1), pThird);
        EXPECT_EQ(pThird->GetMaterialNumber(), 1);
        EXPECT_EQ(Log().vCalls, (std::vector<std::string>{"load 0", "load 1"}));
    }

    TEST_F(EffectManager, AddingAppendsOneEffectAndAnotherCountRebuildsAll)
    {
        auto pManager = Make();
        CEffect *pFirst = pManager->GetEffect(0);
        Log().vCalls.clear();
        // One material more than there are effects: slots 0 and 1 are reloaded and only slot 2 is
        // created.
        m_pScene->AddMaterial("Third");
        pManager->LoadEffects();
        ASSERT_EQ(pManager->Count(), 3u);
        EXPECT_EQ(pManager->GetEffect(0), pFirst);
        EXPECT_EQ(Log().vCalls, (std::vector<std::string>{"load 0", "load 1", "create 2"}));

        Log().vCalls.clear();
        // The higher index goes first, as deleting 1 would renumber 2. The count then falls from 3
        // to 1 in one LoadEffects, and slot 0 is created anew although its material stayed.
        m_pScene->DeleteMaterial(2);
        m_pScene->DeleteMaterial(1);
        pManager->LoadEffects();
        ASSERT_EQ(pManager->Count(), 1u);
        EXPECT_EQ(Log().vCalls, (std::vector<std::string>{"create 0"}));
    }

    TEST_F(EffectManager, FailuresGiveTheDefaultEffectAndAreRetried)
    {
        Log().bFailCreate = true;
        auto pManager = Make();
        ASSERT_EQ(pManager->Count(), 2u);
        for (unsigned i = 0; i < 2; ++i)
        {
            EXPECT_NE(dynamic_cast<COGLEffectDefault *>(pManager->GetEffect(i)), nullptr);
            EXPECT_EQ(pManager->GetEffect(i)->GetMaterialNumber(), -1);
        }

        // The materials are the same as before; calling LoadEffects again is enough to retry the
        // failed slots.
        Log().bFailCreate = false;
        pManager->LoadEffects();
        EXPECT_NE(dynamic_cast<CFakeEffect *>(pManager->GetEffect(0)), nullptr);

        // A failing reload replaces the effect too.
        Log().bFailLoad = true;
        pManager->LoadEffects();
        EXPECT_NE(dynamic_cast<COGLEffectDefault *>(pManager->GetEffect(0)), nullptr);
    }

    TEST_F(EffectManager, ObjectsWithoutAValidMaterialAndModeThreeUseTheDefaultEffect)
    {
        auto pManager = Make();
        EXPECT_EQ(pManager->GetEffectForObject(0), pManager->GetEffect(0));
        EXPECT_EQ(pManager->GetEffectForObject(1), pManager->GetEffect(1));
        m_pScene->SetObjectMaterial(1, -1);
        EXPECT_EQ(pManager->GetEffectForObject(1), pManager->GetDefaultEffect());
        // The mode is looked at on each request: object 0 changes effect without a LoadEffects in
        // between.
        m_Controller.GetTovanData()->SetRenderingMode(eRenderModeNoEffects);
        EXPECT_EQ(pManager->GetEffectForObject(0), pManager->GetDefaultEffect());

        // A scene without materials keeps no effect.
        m_pScene->DeleteMaterial(1);
        m_pScene->DeleteMaterial(0);
        pManager->LoadEffects();
        EXPECT_EQ(pManager->Count(), 0u);
        // Back in the default mode, the answer can come only from the missing materials, not from
        // the mode checked above.
        m_Controller.GetTovanData()->SetRenderingMode(eRenderModeDefault);
        EXPECT_EQ(pManager->GetEffectForObject(0), pManager->GetDefaultEffect());
    }

    TEST_F(EffectManager, DefaultEffectKeepsMaterialMinusOneAndDetailsAreEmpty)
    {
        auto pManager = Make();
        CEffect *pDefault = pManager->GetDefaultEffect();
        pDefault->SetMaterialNumber(4);
        EXPECT_EQ(pDefault->GetMaterialNumber(), -1);
        EXPECT_FALSE(pDefault->CorrectType());
        // The vectors start filled, so empty ones afterwards show that the call clears what it was
        // given.
        std::vector<FX::FXString> v1{"a"}, v2{"b"}, v3{"c"};
        pManager->GetShaderEffectDetails(0, &v1, &v2, &v3);
        EXPECT_TRUE(v1.empty() && v2.empty() && v3.empty());
    }
}
