// The camera properties dialog run by messages: the current view edited live and restored exactly, model cameras
// with their name, disabled To and Up, animation warnings shown verbatim, invalid numbers, the Accept checks, and
// Cancel rewriting neither the position track nor anything unedited.
#include <cstring>

#include "SceneDialogTestSupport.h"

#include "CameraPropertiesDialog.h"
#include "DialogLayout.h"
#include "SceneDialogs.h"

using dialog_test::Find;
using dialog_test::IsRed;
using dialog_test::Type;
using Dialog = CCameraPropertiesDialog;

namespace
{
    // Cameras of the animation fixture.
    const unsigned kDolly = 0, kLens = 1, kStill = 2;

    // Edits reach the scene or the view while the dialog is open, so the tests compare the state
    // during the step with the state after it closes.
    class CameraDialog : public dialog_test::CAnimationFixtureTest
    {
    protected:
        // Every frame's eye of the camera; the current frame stays.
        std::vector<YOLTVec3> EyeTrack(unsigned nCamera)
        {
            // GetCamera gives the eye at the current frame, so the track is sampled by stepping
            // through the frames, and the frame is put back afterwards.
            const float fFrame = m_pScene->GetCurrentFrame();
            std::vector<YOLTVec3> v;
            for (unsigned k = 0; k < dialog_test::kFixtureFrames; ++k)
            {
                m_pScene->SetCurrentFrame(float(k));
                v.push_back(m_pScene->GetCamera(nCamera).vFrom);
            }
            m_pScene->SetCurrentFrame(fFrame);
            // Drops the update codes raised by the frame changes, so they do not count as the
            // dialog's work. Codes pending from before the call are lost too.
            m_Controller.TakeCodes();
            return v;
        }
    };

    // Field by field, exactly.
    void ExpectSameCamera(const SCamera &a, const SCamera &b)
    {
        // No tolerance is used: Cancel has to put back the stored values themselves, not values
        // that were printed and parsed again.
        EXPECT_EQ(a.nIndex, b.nIndex);
        EXPECT_EQ(a.fFOV, b.fFOV);
        EXPECT_EQ(a.fNear, b.fNear);
        EXPECT_EQ(a.fFar, b.fFar);
        EXPECT_EQ(a.fEffectiveFOV, b.fEffectiveFOV);
        // Compares bits, so 0 and -0 differ here, which a float comparison would miss.
        EXPECT_EQ(0, memcmp(&a.vFrom, &b.vFrom, sizeof(YOLTVec3)));
        EXPECT_EQ(0, memcmp(&a.vTo, &b.vTo, sizeof(YOLTVec3)));
        EXPECT_EQ(0, memcmp(&a.vUp, &b.vUp, sizeof(YOLTVec3)));
        EXPECT_EQ(a.bAnimatedFOV, b.bAnimatedFOV);
        EXPECT_EQ(a.bAnimatedPosition, b.bAnimatedPosition);
    }

    void ExpectSameTrack(const std::vector<YOLTVec3> &a, const std::vector<YOLTVec3> &b)
    {
        // An ASSERT because the loop below indexes b up to the length of a.
        ASSERT_EQ(a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k)
            EXPECT_EQ(0, memcmp(&a[k], &b[k], sizeof(YOLTVec3))) << "frame " << k;
    }
}

TEST_F(CameraDialog, CurrentViewFollowsTheFovAtOnceAndCancelRestoresTheExactRecord)
{
    // A reference to the panel's live record, not a copy, so the checks inside the step see each
    // edit as soon as it is typed.
    SCamera &view = m_Controller.m_Panel.m_sCamera;
    view = SCamera{2, 0.7854f, 0.5f, 900.0f, 0.61f, {1, 2, 3}, {0, 0, 0}, {0, 1, 0}, false, false};
    SCamera before = view;
    before.nIndex = -1; // the command leaves the model camera first

    fox_test::CModalScript script(m_pApp);
    script.Cancel(
        [&](FXWindow *pModal)
        {
            EXPECT_STREQ("Current View Properties", static_cast<FXDialogBox *>(pModal)->getTitle().text());
            // The current view is no named camera of the model, so the dialog has no name field to
            // find.
            EXPECT_EQ(nullptr, Find<FXTextField>(pModal, nullptr, Dialog::ID_NAME));
            EXPECT_STREQ("0.7854", Find<FXTextField>(pModal, nullptr, Dialog::ID_FOV)->getText().text());
            Type(Find<FXTextField>(pModal, nullptr, Dialog::ID_FOV), "1.25");
            EXPECT_EQ(1.25f, view.fFOV);
            // Exponent notation has to be accepted as typed, small values included.
            Type(Find<FXTextField>(pModal, nullptr, Dialog::ID_UP_Z), "1E-07");
            EXPECT_EQ(1e-7f, view.vUp.z);
            EXPECT_TRUE(Find<FXTextField>(pModal, nullptr, Dialog::ID_TO_X)->isEnabled());
        });
    // EditCurrentView creates the dialog itself, so the step has no object to pass as the target
    // and gives Find a null pointer instead.
    EXPECT_FALSE(SceneDialogs::EditCurrentView(m_pOwner, m_pScene.get(), &m_Output));
    EXPECT_EQ(1, script.Ended());
    ExpectSameCamera(before, view);
    EXPECT_FALSE(m_pScene->GetModified());
}

TEST_F(CameraDialog, ModelCameraShowsItsValuesWithToAndUpDisabled)
{
    const SCamera c = m_pScene->GetCamera(kStill);
    Dialog dialog(m_pOwner, m_pScene.get(), &m_Output, int(kStill));
    fox_test::CModalScript script(m_pApp);
    script.Cancel(
        [&](FXWindow *pModal)
        {
            EXPECT_STREQ("Camera Properties", static_cast<FXDialogBox *>(pModal)->getTitle().text());
            const struct
            {
                FXSelector nId;
                FXString sText;
                bool bEnabled;
            } kFields[] = {{Dialog::ID_NAME, "Still", true},
                           {Dialog::ID_FOV, "0.8", true},
                           {Dialog::ID_FAR, "500", true},
                           {Dialog::ID_NEAR, "1", true},
                           {Dialog::ID_FROM_Z, "40", true},
                           {Dialog::ID_TO_X, DialogLayout::Number(c.vTo.x), false},
                           {Dialog::ID_TO_Z, DialogLayout::Number(c.vTo.z), false},
                           {Dialog::ID_UP_Y, DialogLayout::Number(c.vUp.y), false}};
            for (const auto &f : kFields)
            {
                FXTextField *pField = Find<FXTextField>(pModal, &dialog, f.nId);
                ASSERT_NE(pField, nullptr) << f.nId;
                EXPECT_STREQ(f.sText.text(), pField->getText().text()) << f.nId;
                EXPECT_EQ(f.bEnabled, bool(pField->isEnabled())) << f.nId;
            }
        });
    EXPECT_FALSE(dialog.run());
    EXPECT_FALSE(m_pScene->GetModified());
    // No update code at all: filling the fields on opening must not be taken for an edit, and
    // Cancel must not write back what was never changed.
    EXPECT_TRUE(m_Controller.TakeCodes().empty());
}

TEST_F(CameraDialog, EveryCameraOfADocumentOpensAndCancelsUnmodified)
{
    const std::string sPath = Converted("cameras.dae");
    // The path is empty when the sample documents are absent, in which case the test is skipped
    // and not failed.
    if (sPath.empty())
        GTEST_SKIP() << "assimp-testmodels is not installed";
    // Replaces the scene that the fixture opened, so the camera constants above do not apply in
    // this test.
    m_pScene = Open(sPath);
    ASSERT_GT(m_pScene->NumberOfCameras(), 1u);
    for (unsigned i = 0; i < m_pScene->NumberOfCameras(); ++i)
    {
        const SCamera c = m_pScene->GetCamera(i);
        Dialog dialog(m_pOwner, m_pScene.get(), &m_Output, int(i));
        fox_test::CModalScript script(m_pApp);
        script.Cancel(
            [&](FXWindow *pModal)
            {
                EXPECT_STREQ(m_pScene->GetCameraName(i).text(),
                             Find<FXTextField>(pModal, &dialog, Dialog::ID_NAME)->getText().text());
                EXPECT_STREQ(DialogLayout::Number(c.fFOV).text(),
                             Find<FXTextField>(pModal, &dialog, Dialog::ID_FOV)->getText().text());
                EXPECT_STREQ(DialogLayout::Number(c.vFrom.y).text(),
                             Find<FXTextField>(pModal, &dialog, Dialog::ID_FROM_Y)->getText().text());
                EXPECT_FALSE(Find<FXTextField>(pModal, &dialog, Dialog::ID_UP_X)->isEnabled());
            });
        EXPECT_FALSE(dialog.run());
        EXPECT_EQ(1, script.Ended()) << i;
    }
    // Checked once after the loop; a write by any camera's dialog would leave the flag set.
    EXPECT_FALSE(m_pScene->GetModified());
}

TEST_F(CameraDialog, AnimationWarningsShowTheNameLiterallyFovFirst)
{
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    // The warnings are raised by the constructor, so the scripted messages have to exist before
    // the dialog does, and both boxes have been shown before it is run.
    Dialog dialog(m_pOwner, m_pScene.get(), &m_Output, int(kLens));
    ASSERT_EQ(2u, messages.Shown().size());
    for (const fox_test::SShownMessage &m : messages.Shown())
    {
        EXPECT_EQ(EMessageKind::Warning, m.eKind);
        EXPECT_EQ("Warning", m.sCaption);
        EXPECT_EQ(FXuint(MBOX_OK), m.uButtons);
    }
    // The camera's name contains "%s". Used as a format string it would read an argument that does
    // not exist, so it has to come out literally.
    EXPECT_EQ("Camera 'Lens 50%s' FOV contains animation: Editing it has been dissabled.", messages.Shown()[0].sText);
    EXPECT_EQ("Camera 'Lens 50%s' position animation: Editing it has been dissabled.", messages.Shown()[1].sText);

    fox_test::CModalScript script(m_pApp);
    script.Cancel(
        [&](FXWindow *pModal)
        {
            EXPECT_FALSE(Find<FXTextField>(pModal, &dialog, Dialog::ID_FOV)->isEnabled());
            EXPECT_TRUE(Find<FXTextField>(pModal, &dialog, Dialog::ID_NEAR)->isEnabled());
            // Relies on the identifiers from ID_FROM_X to ID_UP_Z being consecutive. An animated
            // position disables From along with To and Up, while near stays editable.
            for (FXSelector nId = Dialog::ID_FROM_X; nId <= Dialog::ID_UP_Z; ++nId)
                EXPECT_FALSE(Find<FXTextField>(pModal, &dialog, nId)->isEnabled()) << nId;
        });
    dialog.run();
}

TEST_F(CameraDialog, InvalidNumbersTurnRedAndAcceptListsEveryFieldInOrder)
{
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    Dialog dialog(m_pOwner, m_pScene.get(), &m_Output, int(kStill));
    fox_test::CModalScript script(m_pApp);
    script.Cancel(
        [&](FXWindow *pModal)
        {
            FXTextField *pFOV = Find<FXTextField>(pModal, &dialog, Dialog::ID_FOV);
            // The first two parse as floats but are not finite, the third has a trailing
            // character, and the last overflows to infinity. None may reach the camera, whose FOV
            // is still 0.8 afterwards.
            for (const char *pszText : {"nan", "inf", "0.5x", "1e999"})
            {
                Type(pFOV, pszText);
                EXPECT_TRUE(IsRed(pFOV)) << pszText;
            }
            EXPECT_EQ(0.8f, m_pScene->GetCamera(kStill).fFOV);
            // Any finite number goes in, near beyond far included.
            Type(Find<FXTextField>(pModal, &dialog, Dialog::ID_NEAR), "-600");
            EXPECT_EQ(-600.0f, m_pScene->GetCamera(kStill).fNear);

            // setText sends no change message, so the fields are not judged until ID_OK arrives.
            // The range covers the twelve number fields and leaves out the name.
            for (FXSelector nId = Dialog::ID_FOV; nId <= Dialog::ID_UP_Z; ++nId)
                Find<FXTextField>(pModal, &dialog, nId)->setText("x");
            dialog.handle(nullptr, FXSEL(SEL_COMMAND, Dialog::ID_OK), nullptr);
        });
    EXPECT_FALSE(dialog.run());
    // To and Up are listed although they are disabled for this camera, so Accept checks every
    // number field whatever its state. Far comes before Near, as in the order of the identifiers.
    EXPECT_EQ((std::vector<std::string>{
                  "FOV must be a number.\n", "Far must be a number.\n", "Near must be a number.\n",
                  "From X must be a number.\n", "From Y must be a number.\n", "From Z must be a number.\n",
                  "To X must be a number.\n", "To Y must be a number.\n", "To Z must be a number.\n",
                  "Up X must be a number.\n", "Up Y must be a number.\n", "Up Z must be a number.\n"}),
              dialog_test::Texts(messages));
    for (const fox_test::SShownMessage &m : messages.Shown())
        EXPECT_EQ("Input Not Valid", m.sCaption);
    // The dialog stayed open until Cancel, which put the lens back.
    EXPECT_EQ(1.0f, m_pScene->GetCamera(kStill).fNear);
}

TEST_F(CameraDialog, CancelRestoresNameLensAndEye)
{
    const SCamera before = m_pScene->GetCamera(kStill);
    Dialog dialog(m_pOwner, m_pScene.get(), &m_Output, int(kStill));
    fox_test::CModalScript script(m_pApp);
    script.Cancel(
        [&](FXWindow *pModal)
        {
            Type(Find<FXTextField>(pModal, &dialog, Dialog::ID_NAME), "Renamed");
            // Name, lens and eye are each edited, so that Cancel has to undo one change of every
            // kind; the checks below confirm first that the edits had arrived.
            Type(Find<FXTextField>(pModal, &dialog, Dialog::ID_FAR), "75");
            Type(Find<FXTextField>(pModal, &dialog, Dialog::ID_FROM_X), "-3");
            EXPECT_STREQ("Renamed", m_pScene->GetCameraName(kStill).text());
            EXPECT_EQ(75.0f, m_pScene->GetCamera(kStill).fFar);
            EXPECT_EQ(-3.0f, m_pScene->GetCamera(kStill).vFrom.x);
        });
    EXPECT_FALSE(dialog.run());
    const SCamera after = m_pScene->GetCamera(kStill);
    EXPECT_STREQ("Still", m_pScene->GetCameraName(kStill).text());
    EXPECT_EQ(before.fFOV, after.fFOV);
    EXPECT_EQ(before.fNear, after.fNear);
    EXPECT_EQ(before.fFar, after.fFar);
    EXPECT_EQ(0, memcmp(&before.vFrom, &after.vFrom, sizeof(YOLTVec3)));
}

TEST_F(CameraDialog, LensEditsLeaveThePositionTrackOfAnAnimatedCamera)
{
    // A frame inside the track, so a position written by mistake would carry this frame's eye and
    // show up in the comparison of all frames.
    m_pScene->SetCurrentFrame(5.0f);
    m_Controller.TakeCodes();
    const std::vector<YOLTVec3> vTrack = EyeTrack(kDolly);
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK); // the position warning

    // Opened and cancelled without an edit: nothing is written.
    {
        Dialog dialog(m_pOwner, m_pScene.get(), &m_Output, int(kDolly));
        fox_test::CModalScript script(m_pApp);
        script.Cancel();
        EXPECT_FALSE(dialog.run());
    }
    EXPECT_FALSE(m_pScene->GetModified());
    EXPECT_TRUE(m_Controller.TakeCodes().empty());

    Dialog dialog(m_pOwner, m_pScene.get(), &m_Output, int(kDolly));
    fox_test::CModalScript script(m_pApp);
    script.Cancel(
        [&](FXWindow *pModal)
        {
            Type(Find<FXTextField>(pModal, &dialog, Dialog::ID_FOV), "0.25");
            EXPECT_EQ(0.25f, m_pScene->GetCamera(kDolly).fFOV);
            // A single setter call: the FOV edit must not also write the eye, which could replace
            // the animated positions.
            EXPECT_EQ(1, SetterCalls());
        });
    EXPECT_FALSE(dialog.run());
    EXPECT_EQ(0.8f, m_pScene->GetCamera(kDolly).fFOV);
    // Sampled again after Cancel, so it covers both the edit and the restoring of the FOV.
    ExpectSameTrack(vTrack, EyeTrack(kDolly));
    EXPECT_EQ(2u, messages.Shown().size());
}

TEST_F(CameraDialog, IndicesBelowMinusOneAreTheCurrentViewAndPastTheCamerasOpenNothing)
{
    // One step is scripted for the whole test. The second call must open no window, so the count
    // of ended steps stays at 1.
    fox_test::CModalScript script(m_pApp);
    script.Cancel([&](FXWindow *pModal)
                  { EXPECT_STREQ("Current View Properties", static_cast<FXDialogBox *>(pModal)->getTitle().text()); });
    {
        Dialog dialog(m_pOwner, m_pScene.get(), &m_Output, -7);
        EXPECT_FALSE(dialog.run());
    }
    EXPECT_EQ(1, script.Ended());
    // The fixture's cameras are 0 to 2, so 3 is the first index past them.
    EXPECT_FALSE(SceneDialogs::EditCamera(m_pOwner, m_pScene.get(), &m_Output, 3));
    EXPECT_EQ(1, script.Ended());
}
