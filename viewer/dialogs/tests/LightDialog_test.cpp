// The light properties dialog run by messages: fields enabled by type at each GUI update, exact type names,
// colour components kept in range, the Accept checks, Cancel restoring every value of a real document's spot
// light, and an animated, targeted spot light whose keys and target survive edits and Cancel.
#include <cmath>

#include "SceneDialogTestSupport.h"

#include "LightPropertiesDialog.h"
#include "SceneDialogs.h"

using dialog_test::Find;
using dialog_test::IsRed;
using dialog_test::Type;
using Dialog = CLightPropertiesDialog;

namespace
{
    // Lights of the animation fixture.
    const unsigned kSpot = 0, kLamp = 1;

    class LightDialog : public dialog_test::CAnimationFixtureTest
    {
    protected:
        // Runs the dialog of the light; fnSteps works it, then it is cancelled.
        bool RunCancelled(unsigned nLight, const std::function<void(Dialog &, FXWindow *)> &fnSteps)
        {
            // The scene is read from m_pScene at each call, so a test may open another document
            // first and have the dialog work on that.
            Dialog dialog(m_pOwner, m_pScene.get(), &m_Output, int(nLight));
            fox_test::CModalScript script(m_pApp);
            // The steps run inside the modal loop that dialog.run() starts, so both the dialog and
            // its window are alive while they work.
            script.Cancel([&](FXWindow *pModal) { fnSteps(dialog, pModal); });
            const bool bAccepted = dialog.run();
            EXPECT_EQ(1, script.Ended());
            return bAccepted;
        }
    };

    // Enabled states of position X, direction X and the falloff exponent after a GUI update.
    std::string Enabled(Dialog &dialog, FXWindow *pModal)
    {
        // Fields are enabled and disabled during the GUI update. Without a forced one the string
        // would show the state from before the latest type change.
        pModal->getApp()->forceRefresh();
        std::string s;
        for (FXSelector nId : {Dialog::ID_POSITION_X, Dialog::ID_DIRECTION_X, Dialog::ID_FALLOFF_EXPONENT})
            s += Find<FXTextField>(pModal, &dialog, nId)->isEnabled() ? '1' : '0';
        // One digit per field in the order of the loop: "010" means that only the direction can be
        // edited.
        return s;
    }

    // Compares values exactly except for the direction, which gets a tolerance. The w components
    // and the light's name are not compared, so a caller that needs them checks them itself.
    void ExpectSameLight(const SLight &a, const SLight &b, float fDirectionTolerance)
    {
        EXPECT_EQ(a.vColour.x, b.vColour.x);
        EXPECT_EQ(a.vColour.y, b.vColour.y);
        EXPECT_EQ(a.vColour.z, b.vColour.z);
        EXPECT_EQ(a.eType, b.eType);
        EXPECT_EQ(a.vPosition.x, b.vPosition.x);
        EXPECT_EQ(a.vPosition.y, b.vPosition.y);
        EXPECT_EQ(a.vPosition.z, b.vPosition.z);
        EXPECT_NEAR(a.vDirection.x, b.vDirection.x, fDirectionTolerance);
        EXPECT_NEAR(a.vDirection.y, b.vDirection.y, fDirectionTolerance);
        EXPECT_NEAR(a.vDirection.z, b.vDirection.z, fDirectionTolerance);
        EXPECT_EQ(a.fConstantAttenuation, b.fConstantAttenuation);
        EXPECT_EQ(a.fLinearAttenuation, b.fLinearAttenuation);
        EXPECT_EQ(a.fQuadraticAttenuation, b.fQuadraticAttenuation);
        EXPECT_EQ(a.fFalloffAngle, b.fFalloffAngle);
        EXPECT_EQ(a.fFalloffExponent, b.fFalloffExponent);
    }
}

TEST_F(LightDialog, FieldsFollowTheTypeAtEachGuiUpdate)
{
    RunCancelled(kLamp,
                 [&](Dialog &dialog, FXWindow *pModal)
                 {
                     EXPECT_STREQ("Light Properties", static_cast<FXDialogBox *>(pModal)->getTitle().text());
                     FXComboBox *pType = Find<FXComboBox>(pModal, &dialog, Dialog::ID_LIGHT_TYPE);
                     EXPECT_STREQ("Point", pType->getText().text());
                     EXPECT_EQ(3, pType->getNumItems());
                     // position, direction, spot properties
                     EXPECT_EQ("100", Enabled(dialog, pModal));
                     Type(pType, "Directional");
                     // The type reaches the scene as soon as it is typed, before any Accept.
                     EXPECT_EQ(EMEKLightDirectional, m_pScene->GetLight(kLamp).eType);
                     EXPECT_EQ("010", Enabled(dialog, pModal));
                     Type(pType, "Spot");
                     EXPECT_EQ("111", Enabled(dialog, pModal));
                     Type(pType, "Point");
                     EXPECT_EQ("100", Enabled(dialog, pModal));
                 });
    // The last type typed was Point, which is also the original one, so this holds the light to
    // its starting type after the cancel.
    EXPECT_EQ(EMEKLightPoint, m_pScene->GetLight(kLamp).eType);
}

TEST_F(LightDialog, TypeNamesMustMatchExactly)
{
    RunCancelled(kLamp,
                 [&](Dialog &dialog, FXWindow *pModal)
                 {
                     FXComboBox *pType = Find<FXComboBox>(pModal, &dialog, Dialog::ID_LIGHT_TYPE);
                     // Differs from the item "Spot" only in its first letter, which is enough to
                     // turn the box red and keep the scene's type.
                     Type(pType, "spot");
                     EXPECT_TRUE(IsRed(pType));
                     EXPECT_EQ(EMEKLightPoint, m_pScene->GetLight(kLamp).eType);
                     EXPECT_EQ(0, SetterCalls());
                     Type(pType, "Spot");
                     EXPECT_FALSE(IsRed(pType));
                     EXPECT_EQ(EMEKLightSpot, m_pScene->GetLight(kLamp).eType);
                     // The count starts again after the check for 0 above, so this is the single
                     // call made for "Spot".
                     EXPECT_EQ(1, SetterCalls());
                 });
}

TEST_F(LightDialog, ColourOutsideZeroToOneTurnsRedAndLeavesTheScene)
{
    RunCancelled(kLamp,
                 [&](Dialog &dialog, FXWindow *pModal)
                 {
                     FXTextField *pGreen = Find<FXTextField>(pModal, &dialog, Dialog::ID_COLOUR_GREEN);
                     EXPECT_STREQ("0.75", pGreen->getText().text());
                     Type(pGreen, "1.5");
                     EXPECT_TRUE(IsRed(pGreen));
                     // The scene keeps 0.75, the last valid value, while the field goes on showing
                     // "1.5".
                     EXPECT_EQ(0.75f, m_pScene->GetLightColour(kLamp).y);
                     EXPECT_EQ(0, SetterCalls());
                     Type(pGreen, "0.5");
                     EXPECT_FALSE(IsRed(pGreen));
                     EXPECT_EQ(0.5f, m_pScene->GetLightColour(kLamp).y);
                     EXPECT_EQ(1, SetterCalls());
                 });
    // Inside the run the scene had taken 0.5; the cancel brings back the 0.75 the dialog opened
    // with.
    EXPECT_EQ(0.75f, m_pScene->GetLightColour(kLamp).y);
}

TEST_F(LightDialog, AcceptListsEveryInvalidFieldInOrder)
{
    // Answers the message boxes with OK and records them. It must exist before the dialog runs, or
    // a box would wait for a user.
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    RunCancelled(kLamp,
                 [&](Dialog &dialog, FXWindow *pModal)
                 {
                     // Walks the ids by number, so it relies on their order in the dialog's enum.
                     // An id without a text field gives null and is passed over. The setText calls
                     // send no message, which leaves finding the bad texts to Accept.
                     for (FXSelector nId = Dialog::ID_COLOUR_RED; nId <= Dialog::ID_FALLOFF_EXPONENT; ++nId)
                         if (FXTextField *pField = Find<FXTextField>(pModal, &dialog, nId))
                             pField->setText("x");
                     // "Ambient" is not one of the three types offered, so the type is invalid
                     // along with the fields.
                     Type(Find<FXComboBox>(pModal, &dialog, Dialog::ID_LIGHT_TYPE), "Ambient");
                     // Sends the message of the OK button straight to the dialog, with no sender,
                     // so the checks run within this step.
                     dialog.handle(nullptr, FXSEL(SEL_COMMAND, Dialog::ID_OK), nullptr);
                 });
    // Fifteen texts in a fixed order: three for colour, three for position, three for direction,
    // then the type, and five for attenuation and falloff.
    EXPECT_EQ((std::vector<std::string>{
                  "Colour red must be in the range 0.0 -> 1.0.\n", "Colour green must be in the range 0.0 -> 1.0.\n",
                  "Colour blue must be in the range 0.0 -> 1.0.\n", "Position X must be a number.\n",
                  "Position Y must be a number.\n", "Position Z must be a number.\n", "Direction X must be a number.\n",
                  "Direction Y must be a number.\n", "Direction Z must be a number.\n",
                  "Light type must be Point or Directional.\n", "Constant Attenuation must be a number.\n",
                  "Linear Attenuation must be a number.\n", "Quadratic Attenuation must be a number.\n",
                  "Falloff Angle must be a number.\n", "Falloff Exponent must be a number.\n"}),
              dialog_test::Texts(messages));
    EXPECT_EQ("Input Not Valid", messages.Shown().front().sCaption);
}

TEST_F(LightDialog, AcceptKeepsValidEdits)
{
    Dialog dialog(m_pOwner, m_pScene.get(), &m_Output, int(kLamp));
    fox_test::CModalScript script(m_pApp);
    // ID_NONE stands for no button, so it is the ID_OK sent inside the step that ends the run as
    // accepted.
    script.Then(FXWindow::ID_NONE,
                [&](FXWindow *pModal)
                {
                    Type(Find<FXTextField>(pModal, &dialog, Dialog::ID_POSITION_Y), "-8");
                    dialog.handle(nullptr, FXSEL(SEL_COMMAND, Dialog::ID_OK), nullptr);
                });
    EXPECT_TRUE(dialog.run());
    // Read after the run has ended, to show that accepting leaves the edit in the scene.
    EXPECT_EQ(-8.0f, m_pScene->GetLight(kLamp).vPosition.y);
}

TEST_F(LightDialog, CancelRestoresEveryValueOfADocumentsSpotLight)
{
    const std::string sPath = Converted("lights.dae");
    // An empty path means the model could not be had, so the test is skipped rather than failed.
    if (sPath.empty())
        GTEST_SKIP() << "assimp-testmodels is not installed";
    m_pScene = Open(sPath);
    int nSpot = -1;
    // Stops at the first spot light, as nSpot is then no longer negative; -1 is left when there is
    // none.
    for (unsigned i = 0; i < m_pScene->NumberOfLights() && nSpot < 0; ++i)
        if (m_pScene->GetLight(i).eType == EMEKLightSpot)
            nSpot = int(i);
    // Must come before the casts below, since -1 as unsigned would be a huge light index.
    ASSERT_GE(nSpot, 0);
    // Copies of the light and its name, taken before the dialog opens, so that later edits to the
    // scene cannot change them.
    const SLight before = m_pScene->GetLight(unsigned(nSpot));
    const FXString sName = m_pScene->GetLightName(unsigned(nSpot));

    RunCancelled(unsigned(nSpot),
                 [&](Dialog &dialog, FXWindow *pModal)
                 {
                     EXPECT_STREQ(sName.text(), Find<FXTextField>(pModal, &dialog, Dialog::ID_NAME)->getText().text());
                     const struct
                     {
                         FXSelector nId;
                         const char *pszText;
                     } kEdits[] = {{Dialog::ID_NAME, "Edited"},           {Dialog::ID_COLOUR_RED, "0.1"},
                                   {Dialog::ID_COLOUR_GREEN, "0.2"},      {Dialog::ID_COLOUR_BLUE, "0.3"},
                                   {Dialog::ID_POSITION_X, "7"},          {Dialog::ID_POSITION_Z, "-7"},
                                   {Dialog::ID_DIRECTION_X, "1"},         {Dialog::ID_DIRECTION_Y, "0"},
                                   {Dialog::ID_DIRECTION_Z, "0"},         {Dialog::ID_CONSTANT_ATTENUATION, "3"},
                                   {Dialog::ID_LINEAR_ATTENUATION, "-1"}, {Dialog::ID_QUADRATIC_ATTENUATION, "0.5"},
                                   {Dialog::ID_FALLOFF_ANGLE, "0.25"},    {Dialog::ID_FALLOFF_EXPONENT, "9"}};
                     // Typed in table order: direction X becomes 1 first, then Y and Z become 0,
                     // which ends at (1, 0, 0). Position Y is left alone.
                     for (const auto &edit : kEdits)
                         Type(Find<FXTextField>(pModal, &dialog, edit.nId), edit.pszText);
                     // Takes the type away from Spot and back, so the falloff exponent checked
                     // below has also outlived a spell as another type.
                     Type(Find<FXComboBox>(pModal, &dialog, Dialog::ID_LIGHT_TYPE), "Directional");
                     Type(Find<FXComboBox>(pModal, &dialog, Dialog::ID_LIGHT_TYPE), "Spot");
                     const SLight now = m_pScene->GetLight(unsigned(nSpot));
                     EXPECT_EQ(7.0f, now.vPosition.x);
                     EXPECT_NEAR(1.0f, now.vDirection.x, 1e-5f);
                     EXPECT_EQ(9.0f, now.fFalloffExponent);
                     EXPECT_STREQ("Edited", m_pScene->GetLightName(unsigned(nSpot)).text());
                 });
    const SLight after = m_pScene->GetLight(unsigned(nSpot));
    // The direction may differ by 1e-5 after the restore; the other values compared must be
    // identical.
    ExpectSameLight(before, after, 1e-5f);
    // ExpectSameLight leaves out w, so it is checked here: 1 for a position and 0 for a direction.
    EXPECT_EQ(1.0f, after.vPosition.w);
    EXPECT_EQ(0.0f, after.vDirection.w);
    EXPECT_STREQ(sName.text(), m_pScene->GetLightName(unsigned(nSpot)).text());
}

TEST_F(LightDialog, AnimatedTargetedSpotLightKeepsItsKeysAndTarget)
{
    m_pScene->SetCurrentFrame(5.0f);
    // The reference for the byte comparison at the end, written before any dialog has touched the
    // light.
    m_pScene->SaveMek((m_Dir / "before.mek").c_str());
    // Discards the codes collected so far, so that the check after the first run sees only what
    // that run caused.
    m_Controller.TakeCodes();

    // Opened and cancelled without an edit: nothing is written.
    RunCancelled(kSpot, [](Dialog &, FXWindow *) {});
    EXPECT_FALSE(m_pScene->GetModified());
    EXPECT_TRUE(m_Controller.TakeCodes().empty());
    // Opening the dialog on an animated light is enough to add this warning, even when nothing is
    // edited.
    ASSERT_EQ(1u, m_Output.m_vItems.size());
    EXPECT_EQ("Light 0 contains animation: Editing it has been dissabled.", m_Output.m_vItems[0].first);
    EXPECT_EQ(TaskListType::eWarning, m_Output.m_vItems[0].second);

    RunCancelled(kSpot,
                 [&](Dialog &dialog, FXWindow *pModal)
                 {
                     // The light is a spot, yet position and direction are disabled because it is
                     // animated; an unanimated spot gives "111". The falloff exponent stays
                     // editable.
                     EXPECT_EQ("001", Enabled(dialog, pModal));
                     Type(Find<FXTextField>(pModal, &dialog, Dialog::ID_LINEAR_ATTENUATION), "0.5");
                     Type(Find<FXComboBox>(pModal, &dialog, Dialog::ID_LIGHT_TYPE), "Point");
                     Type(Find<FXTextField>(pModal, &dialog, Dialog::ID_COLOUR_BLUE), "1");
                     EXPECT_EQ(0.5f, m_pScene->GetLight(kSpot).fLinearAttenuation);
                     // The light has just been made a Point, and its target node must still be
                     // there for the cancel to return to.
                     EXPECT_EQ(1u, m_pScene->InternalData_GetNumberOfLightTargetNodes());
                 });
    // Cancel puts the values back but leaves the document marked as modified, unlike the first
    // run, which had no edits.
    EXPECT_TRUE(m_pScene->GetModified());
    m_pScene->SaveMek((m_Dir / "after.mek").c_str());
    // Comparing whole files also covers the animation keys and the target, which the values of an
    // SLight would not show.
    EXPECT_TRUE(viewer_test::SameFileBytes(m_Dir / "before.mek", m_Dir / "after.mek"));
}
