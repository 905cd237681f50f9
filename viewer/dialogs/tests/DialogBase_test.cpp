// The dialog base's colour fields: packed colours written as texts with one scene update per field, changes from
// fields, from the dialog itself and from strangers, and a cancelled colour dialog putting back the texts and
// the scene's colour from before it.
#include "SceneDialogTestSupport.h"

#include "ColorDialog.h"
#include "TovanDialogCommon.h"

using dialog_test::CSceneDialogTest;
using dialog_test::IsRed;

namespace
{
    // A dialog with one four-component colour: material 0's blend colour.
    class CColourHost : public CTovanDialogCommon
    {
        FXDECLARE(CColourHost)

    protected:
        // FXIMPLEMENT's manufacture function creates the object without arguments, so the class
        // must have a default constructor.
        CColourHost() = default;

    public:
        enum
        {
            // Counting on from the base's last id keeps these clear of the base's own messages.
            // Red to alpha must stay consecutive, since the message map covers them as one range.
            ID_RED = CTovanDialogCommon::ID_LAST,
            ID_GREEN,
            ID_BLUE,
            ID_ALPHA,
            ID_PICKED,
            ID_LAST
        };

        CColourHost(FXWindow *pOwner, CScene *pScene) : CTovanDialogCommon(pOwner->getApp(), pScene, nullptr)
        {
            m_pDialogBox = new FXDialogBox(pOwner, "Colour host");
            m_Fields.pRed = new FXTextField(m_pDialogBox, 10, this, ID_RED);
            m_Fields.pGreen = new FXTextField(m_pDialogBox, 10, this, ID_GREEN);
            m_Fields.pBlue = new FXTextField(m_pDialogBox, 10, this, ID_BLUE);
            m_Fields.pAlpha = new FXTextField(m_pDialogBox, 10, this, ID_ALPHA);
            m_Fields.nRedId = ID_RED;
            m_Fields.nGreenId = ID_GREEN;
            m_Fields.nBlueId = ID_BLUE;
            m_Fields.nAlphaId = ID_ALPHA;
            m_pDialogBox->create();
        }

        // Serves all four fields. The sender is passed on because ColourChanged4 treats a field,
        // the dialog itself and a stranger differently; 0 is the material index.
        long onChgColour(FXObject *pSender, FXSelector, void *)
        {
            ColourChanged4(0, pSender, &CTovanDialogCommon::ValidColour, &CScene::GetMaterialBlendColour,
                           &CScene::SetMaterialBlendColour, m_Fields);
            return 1;
        }
        // pData points to the packed colour. Writing it into the fields reaches the scene through
        // onChgColour, once per field.
        long onChgPicked(FXObject *, FXSelector, void *pData)
        {
            SetTextFieldColours(*static_cast<FXColor *>(pData), m_Fields);
            return 1;
        }

        // setText without its notify argument sends no SEL_CHANGED, so the texts may differ from
        // the scene until some message follows.
        void SetTexts(const char *pszRed, const char *pszGreen, const char *pszBlue, const char *pszAlpha)
        {
            m_Fields.pRed->setText(pszRed);
            m_Fields.pGreen->setText(pszGreen);
            m_Fields.pBlue->setText(pszBlue);
            m_Fields.pAlpha->setText(pszAlpha);
        }
        std::vector<std::string> Texts() const
        {
            return {m_Fields.pRed->getText().text(), m_Fields.pGreen->getText().text(),
                    m_Fields.pBlue->getText().text(), m_Fields.pAlpha->getText().text()};
        }

        SColourFields m_Fields;
    };

    FXDEFMAP(CColourHost)
    CColourHostMap[] = {
        FXMAPFUNCS(SEL_CHANGED, CColourHost::ID_RED, CColourHost::ID_ALPHA, CColourHost::onChgColour),
        FXMAPFUNC(SEL_CHANGED, CColourHost::ID_PICKED, CColourHost::onChgPicked),
    };

    FXIMPLEMENT(CColourHost, CTovanDialogCommon, CColourHostMap, ARRAYNUMBER(CColourHostMap))

    class DialogBase : public CSceneDialogTest
    {
    protected:
        void SetUp() override
        {
            CSceneDialogTest::SetUp();
            // A skip in the base's SetUp returns only from that function, so it has to be checked
            // here before the scene is opened.
            if (IsSkipped())
                return;
            viewer_test::WriteSceneFixture(m_Dir / "scene.mek", 2);
            m_pScene = Open(m_Dir / "scene.mek");
            m_pScene->SetMaterialBlendColour(0, YOLTVec4(0.25f, 0.75f, 0.5f, 1.0f));
            m_pHost.reset(new CColourHost(m_pOwner, m_pScene.get()));
            // SetterCalls counts from the previous call to it; this one discards the blend colour
            // set above, so that tests start from zero.
            SetterCalls();
        }
        void TearDown() override
        {
            // The host was given a raw scene pointer and a window owned by m_pOwner, so it goes
            // before the base tears down.
            m_pHost.reset();
            CSceneDialogTest::TearDown();
        }

        YOLTVec4 BlendColour() const { return m_pScene->GetMaterialBlendColour(0); }

        std::unique_ptr<CScene> m_pScene;
        std::unique_ptr<CColourHost> m_pHost;
    };

    void ExpectColour(const YOLTVec4 &v, float r, float g, float b, float a)
    {
        EXPECT_EQ(v.x, r);
        EXPECT_EQ(v.y, g);
        EXPECT_EQ(v.z, b);
        EXPECT_EQ(v.w, a);
    }
}

TEST_F(DialogBase, PackedColourBecomesTextsWithOneSetterCallPerField)
{
    m_pHost->SetTextFieldColours(0xFF000000, m_pHost->m_Fields);
    EXPECT_EQ((std::vector<std::string>{"0.000", "0.000", "0.000", "1.000"}), m_pHost->Texts());
    EXPECT_EQ(4, SetterCalls());
    ExpectColour(BlendColour(), 0.0f, 0.0f, 0.0f, 1.0f);

    // Components are divided by 255 and written with three decimals: 128 gives 0.50196, so
    // "0.502"; 1 gives 0.0039, so "0.004"; 64 gives "0.251".
    m_pHost->SetTextFieldColours(FXRGBA(128, 255, 1, 64), m_pHost->m_Fields);
    EXPECT_EQ((std::vector<std::string>{"0.502", "1.000", "0.004", "0.251"}), m_pHost->Texts());
    EXPECT_EQ(4, SetterCalls());
    // The scene takes its values from the texts, hence 0.502 and not 128/255.
    ExpectColour(BlendColour(), 0.502f, 1.0f, 0.004f, 0.251f);
}

TEST_F(DialogBase, ChangesFromFieldsFromItselfAndFromStrangers)
{
    // A typed valid field sends the whole colour; a typed invalid one only turns red.
    m_pHost->SetTexts("0.5", "0.25", "0", "1");
    dialog_test::Type(m_pHost->m_Fields.pRed, "0.5");
    EXPECT_EQ(1, SetterCalls());
    ExpectColour(BlendColour(), 0.5f, 0.25f, 0.0f, 1.0f);
    dialog_test::Type(m_pHost->m_Fields.pGreen, "1.5");
    EXPECT_TRUE(IsRed(m_pHost->m_Fields.pGreen));
    EXPECT_FALSE(IsRed(m_pHost->m_Fields.pRed));
    EXPECT_EQ(0, SetterCalls());

    // A change the dialog sends itself goes in only when every field is valid.
    m_pHost->handle(m_pHost.get(), FXSEL(SEL_CHANGED, CColourHost::ID_BLUE), nullptr);
    // Green still reads "1.5" from the step before, so this message from the host is refused
    // although blue itself is valid.
    EXPECT_EQ(0, SetterCalls());
    ExpectColour(BlendColour(), 0.5f, 0.25f, 0.0f, 1.0f);
    m_pHost->m_Fields.pGreen->setText("0.125");
    m_pHost->handle(m_pHost.get(), FXSEL(SEL_CHANGED, CColourHost::ID_BLUE), nullptr);
    EXPECT_EQ(1, SetterCalls());
    EXPECT_FALSE(IsRed(m_pHost->m_Fields.pGreen));
    ExpectColour(BlendColour(), 0.5f, 0.125f, 0.0f, 1.0f);

    // Anyone else changes nothing.
    m_pHost->m_Fields.pRed->setText("0.75");
    // All four texts are valid here, so only the sender can be the reason for the refusal.
    m_pHost->handle(m_pOwner, FXSEL(SEL_CHANGED, CColourHost::ID_RED), nullptr);
    EXPECT_EQ(0, SetterCalls());
}

TEST_F(DialogBase, CancelledColourDialogRestoresTextsAndTheSceneFromBefore)
{
    // The scene holds (0.25, 0.75, 0.5, 1); green was then typed as "1.5", which the scene never took.
    m_pHost->SetTexts("0.25", "1.5", " 0.5", "1");
    YOLTVec4 vLive;
    fox_test::CModalScript script(m_pApp);
    // The script has to be set up before DisplayColourDialog, which does not return until the
    // modal run ends.
    script.Cancel(
        [&](FXWindow *pModal)
        {
            CColorDialog *pDialog = dynamic_cast<CColorDialog *>(pModal);
            // A failed ASSERT leaves only this lambda; the script still goes on to cancel the
            // dialog.
            ASSERT_NE(pDialog, nullptr);
            m_pApp->forceRefresh(); // the colour it opened with
            pDialog->setRGBA(FXRGBA(255, 0, 0, 255));
            m_pApp->forceRefresh(); // a colour picked
            // Read while the dialog is open, because cancelling puts the old colour back before
            // the test can look.
            vLive = BlendColour();
        });
    m_pHost->DisplayColourDialog(m_pHost->m_Fields, "Blend Colour", CColourHost::ID_PICKED);
    EXPECT_EQ(1, script.Ended());
    ExpectColour(vLive, 1.0f, 0.0f, 0.0f, 1.0f);

    // The leading space in " 0.5" shows that the old texts come back as they were, not reformatted
    // to "0.500".
    EXPECT_EQ((std::vector<std::string>{"0.25", "1.5", " 0.5", "1"}), m_pHost->Texts());
    EXPECT_TRUE(IsRed(m_pHost->m_Fields.pGreen));
    // Green returns to 0.75, which no text held, so the scene's colour must be restored separately
    // from the texts.
    ExpectColour(BlendColour(), 0.25f, 0.75f, 0.5f, 1.0f);
}

TEST_F(DialogBase, AcceptedColourDialogKeepsThePickedColour)
{
    m_pHost->SetTexts("0", "0", "0", "1");
    fox_test::CModalScript script(m_pApp);
    script.Accept(
        [&](FXWindow *pModal)
        {
            static_cast<FXColorDialog *>(pModal)->setRGBA(FXRGBA(0, 0, 255, 255));
            // The colour dialog reports at a GUI update, so one is forced before the script
            // accepts.
            m_pApp->forceRefresh();
        });
    m_pHost->DisplayColourDialog(m_pHost->m_Fields, "Blend Colour", CColourHost::ID_PICKED);
    // Three decimals show that the texts were written from the picked colour: the old "0" has
    // become "0.000".
    EXPECT_EQ((std::vector<std::string>{"0.000", "0.000", "1.000", "1.000"}), m_pHost->Texts());
    ExpectColour(BlendColour(), 0.0f, 0.0f, 1.0f, 1.0f);
}
