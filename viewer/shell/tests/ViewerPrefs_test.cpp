// The viewer's preference page: sensitivity field and slider, the animation rate stored at once, Restore Defaults,
// the API choice with its warning and its effect on the next start, and the commit order's values.
#include "CommandTestSupport.h"
#include "FOXTestMessages.h"
#include "FOXTestModal.h"
#include "FOXTestSuitePrograms.h"
#include "PathUtilsDetail.h"
#include "TovanPreferencesPage.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    using P = CTovanPreferencesPage;

    class ViewerPrefs : public shell_test::CShellTest
    {
    protected:
        void TearDown() override
        {
            // The host window goes before the shell that made its page. The pointer is cleared
            // because TearDown can run twice in one test: the API test calls it by hand between
            // two starts, and GoogleTest calls it again at the end.
            delete m_pHost;
            m_pHost = nullptr;
            shell_test::CShellTest::TearDown();
        }

        // A page in a window of its own, built from the controller's settings.
        P *Page()
        {
            // The old pointer is overwritten without a delete, so a test that wants a second page
            // must first delete the first host.
            m_pHost = new FXMainWindow(m_pApp, "Preferences host", nullptr, nullptr, DECOR_ALL, 0, 0, 600, 600);
            CPreferencesPage *pPage = m_pWindow->CreatePreferencesPage(0, m_pHost);
            m_pHost->create();
            // The result is null if page 0 is of another class, which is why callers assert on it
            // before use.
            return dynamic_cast<P *>(pPage);
        }

        // The page of the preferences dialog that Tools > Preferences opens, acted on, then OK or Cancel.
        void RunDialog(bool bAccept, const std::function<void(P *)> &fnAct)
        {
            // The command below runs a modal dialog and returns only when it has closed, so the
            // actions on the page must be queued beforehand.
            fox_test::CModalScript script(m_pApp);
            script.Then(bAccept ? FXDialogBox::ID_ACCEPT : FXDialogBox::ID_CANCEL,
                        [&](FXWindow *pModal)
                        {
                            // The ASSERT leaves only this callback. The dialog is still ended by
                            // the script, and the test continues after RunDialog.
                            P *pPage = command_test::FindOfClass<P>(pModal);
                            ASSERT_NE(nullptr, pPage);
                            fnAct(pPage);
                        });
            Command(YOLTovanWindow::ID_PREFERENCES);
            // Exactly one dialog must have ended, so a command that opens no dialog fails here
            // instead of silently skipping fnAct.
            EXPECT_EQ(1, script.Ended());
        }

        // setText, setValue and setCheck do not notify the target by default, so a test changes
        // the widget and then sends the message a user's action would cause. The id comes from the
        // widget's own selector, which makes the page's message map pick the same handler. The
        // data pointer is null.
        static void Send(P *pPage, FXWindow *pWidget, FXSelector nType)
        {
            pPage->handle(pWidget, FXSEL(nType, pWidget->getSelector()), nullptr);
        }

        FXMainWindow *m_pHost = nullptr;
    };
}

TEST_F(ViewerPrefs, SensitivityFieldAndSliderFollowEachOther)
{
    Make();
    P *pPage = Page();
    ASSERT_NE(nullptr, pPage);
    EXPECT_STREQ("Tovan Preferences", m_pWindow->GetPreferencesPageLabel(0).text());
    // The slider works in tenths: sensitivity 1 is position 10, and 2.5 is position 25.
    EXPECT_EQ(10, pPage->GetSensitivitySlider()->getValue());
    EXPECT_STREQ("1", pPage->GetSensitivityField()->getText().text());

    pPage->GetSensitivityField()->setText("2.5");
    Send(pPage, pPage->GetSensitivityField(), SEL_CHANGED);
    // FOX normally sends SEL_UPDATE when the application is idle. Sending it by hand makes the
    // other widget show the new value at once, without an event loop.
    Send(pPage, pPage->GetSensitivitySlider(), SEL_UPDATE);
    EXPECT_EQ(25, pPage->GetSensitivitySlider()->getValue());

    // The same path in the other direction: position 7 divided by 10 gives 0.7 in the field.
    pPage->GetSensitivitySlider()->setValue(7);
    Send(pPage, pPage->GetSensitivitySlider(), SEL_CHANGED);
    Send(pPage, pPage->GetSensitivityField(), SEL_UPDATE);
    EXPECT_STREQ("0.7", pPage->GetSensitivityField()->getText().text());
    EXPECT_EQ(1.0, m_pController->GetTovanData()->GetMouseSensitivity()) << "stored only on commit";

    pPage->CommitChanges();
    EXPECT_DOUBLE_EQ(0.7, m_pController->GetTovanData()->GetMouseSensitivity());
}

TEST_F(ViewerPrefs, RateIsStoredAtOnceAndRestoreDefaultsWithCancelChangesNothing)
{
    Make();
    CTovanData *pData = m_pController->GetTovanData();
    // The three settings start away from their defaults. Restore Defaults then has something to
    // change on the page, and after Cancel the stored values can be told from the restored ones.
    pData->SetPathMipsmithGUI("/tools/mipsmith");
    pData->SetRotateAroundSelected(false);
    pData->SetInvertMouse(true);
    RunDialog(false,
              [&](P *pPage)
              {
                  pPage->GetAnimationSlider()->setValue(42);
                  // This message alone stores the rate, which is why 42 is still there after
                  // Cancel while the other settings are untouched.
                  Send(pPage, pPage->GetAnimationSlider(), SEL_CHANGED);
                  Send(pPage, pPage->GetAnimationField(), SEL_UPDATE);
                  EXPECT_STREQ("42", pPage->GetAnimationField()->getText().text());
                  // The restore changes the page's widgets only. The checks that follow read the
                  // widgets, and those after the dialog read the stored settings.
                  pPage->handle(nullptr, FXSEL(SEL_COMMAND, P::ID_RESTORE_DEFAULTS), nullptr);
                  EXPECT_TRUE(pPage->GetRotateCheck()->getCheck());
                  EXPECT_FALSE(pPage->GetInvertCheck()->getCheck());
                  // The default tool paths are built from the startup directory, so the expected
                  // text is put together from the same value and holds wherever the test runs.
                  const std::string sStart = pData->GetStartupDirectory().text();
                  EXPECT_EQ(sStart + "/../../YOLMipsmith/YOLMipsmithGUI/Linux/YOLMipsmithGUI",
                            pPage->GetMipsmithPathField()->getText().text());
                  EXPECT_EQ(sStart + "/../../Collada2MEK/Linux/Collada2MEK",
                            pPage->GetColladaPathField()->getText().text());
              });
    EXPECT_EQ(42u, pData->GetAnimationInterval()) << "kept on Cancel";
    EXPECT_STREQ("/tools/mipsmith", pData->GetPathMipsmithGUI().text());
    EXPECT_FALSE(pData->GetRotateAroundSelected());
    EXPECT_TRUE(pData->GetInvertMouse());

    // A typed rate is stored too; a word is 0.
    RunDialog(false,
              [&](P *pPage)
              {
                  pPage->GetAnimationField()->setText("17");
                  Send(pPage, pPage->GetAnimationField(), SEL_CHANGED);
              });
    // 17 replaces the 42 that the first dialog left, although this dialog is cancelled too.
    EXPECT_EQ(17u, pData->GetAnimationInterval());
}

TEST_F(ViewerPrefs, OpenGLWarnsOnceAndIsTheNextStartsApi)
{
    Make();
    // " - OpenGLES2" is 12 characters long, so the comparison covers the very end of the title.
    EXPECT_EQ(" - OpenGLES2", std::string(m_pWindow->getTitle().text()).substr(m_pWindow->getTitle().length() - 12));
    // The scripted answer must be in place before the dialog opens, or the warning box would wait
    // for a user.
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    RunDialog(true,
              [&](P *pPage)
              {
                  EXPECT_TRUE(pPage->GetApiRadio(0)->getCheck());
                  // Radios 3 and 4 are disabled, so the choices that can be clicked are among the
                  // first three.
                  EXPECT_FALSE(pPage->GetApiRadio(3)->isEnabled());
                  EXPECT_FALSE(pPage->GetApiRadio(4)->isEnabled());
                  pPage->GetApiRadio(2)->setCheck(TRUE);
                  // setCheck only changes the button's look. The command message is what tells the
                  // page about the choice and raises the warning.
                  Send(pPage, pPage->GetApiRadio(2), SEL_COMMAND);
                  pPage->GetInvertCheck()->setCheck(TRUE);
              });
    // One message in all: choosing the radio and then accepting the dialog do not each raise a
    // warning.
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ("Preferences Warning", messages.Shown()[0].sCaption);
    EXPECT_EQ("Changing API requires restarting YOLTovan to take effect.", messages.Shown()[0].sText);
    EXPECT_STREQ("OGL", m_pController->GetTovanData()->GetApiName().text());
    EXPECT_TRUE(m_pController->GetTovanData()->GetInvertMouse());
    // A setting the test did not touch must come through the commit unchanged, next to the two
    // that were edited.
    EXPECT_TRUE(m_pController->GetTovanData()->GetRotateAroundSelected());
    EXPECT_EQ(eAPIOGLES2, m_pController->GetAPIType()) << "the running program keeps its API";

    // The next start reads "API" = "OGL".
    TearDown();
    // The shell is torn down first, so its settings have been written out. A fresh FXRegistry with
    // the same keys then reads what the next start will see, not values still held in memory.
    EXPECT_EQ("OGL",
              []
              {
                  FXRegistry registry(shell_test::kAppKey, "Tessaline Technologies");
                  registry.read();
                  return std::string(registry.readStringEntry("Program", "API", ""));
              }());
    // A second start in the same test. GoogleTest's own TearDown call at the end cleans up this
    // one.
    Make();
    const std::string sTitle = m_pWindow->getTitle().text();
    // " - OpenGL" is 9 characters. A title still ending in "OpenGLES2" would fail, since the last
    // 9 characters are compared and not just a prefix.
    EXPECT_EQ(" - OpenGL", sTitle.substr(sTitle.size() - 9));
}

// Before the tools are first used, the page shows what each lookup finds, or the stored path and "not found".
TEST_F(ViewerPrefs, ToolFieldsShowTheProgramsFoundOrNotFound)
{
    Make();
    yol_test::CScratchDir dir;
    for (const char *pszName : {"Collada2MEK", "YOLMipsmith"})
    {
        // Small executable scripts stand for the tools. The test only looks them up by name and
        // never runs them.
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / pszName, "#!/bin/sh\n"));
        ASSERT_EQ(0, chmod((dir / pszName).c_str(), 0755));
    }
    CTovanData *pData = m_pController->GetTovanData();
    // Copies are taken before any page exists, so later checks can show whether a page has changed
    // the stored paths.
    const FXString sStoredMipsmith = pData->GetPathMipsmithGUI(), sStoredCollada = pData->GetPathCollada2MEK();
    {
        // With no places set the lookup finds neither tool, so the page falls back to the stored
        // paths. The block ends this setup before the next one begins.
        fox_test::CSuiteProgramPlaces nowhere;
        P *pPage = Page();
        ASSERT_NE(nullptr, pPage);
        EXPECT_EQ(sStoredMipsmith, pPage->GetMipsmithPathField()->getText());
        EXPECT_EQ(sStoredCollada, pPage->GetColladaPathField()->getText());
        EXPECT_STREQ("not found", pPage->GetMipsmithFoundLabel()->getText().text());
        EXPECT_STREQ("not found", pPage->GetColladaFoundLabel()->getText().text());
        // Page() is called again below and overwrites m_pHost, so the first host is deleted here.
        // Clearing the pointer keeps TearDown right if a later ASSERT ends the test early.
        delete m_pHost;
        m_pHost = nullptr;
    }
    PathUtilsDetail::SProgramPlaces places;
    places.sOwnFolder = dir.Path().c_str();
    // The lookup now searches the scratch folder as the program's own folder. The new page must be
    // made after this, since it shows the paths found at that moment.
    fox_test::CSuiteProgramPlaces beside(places);
    P *pPage = Page();
    ASSERT_NE(nullptr, pPage);
    EXPECT_EQ(dir / "YOLMipsmith", pPage->GetMipsmithPathField()->getText().text());
    EXPECT_EQ(dir / "Collada2MEK", pPage->GetColladaPathField()->getText().text());
    // The label is empty when a tool is found; it carries text only for the "not found" case.
    EXPECT_STREQ("", pPage->GetMipsmithFoundLabel()->getText().text());
    EXPECT_STREQ("", pPage->GetColladaFoundLabel()->getText().text());
    EXPECT_EQ(sStoredMipsmith, pData->GetPathMipsmithGUI()) << "stored only on commit";
    // Nothing was typed, yet the commit stores the fields as shown, so the found paths replace the
    // stored ones.
    pPage->CommitChanges();
    EXPECT_EQ(dir / "YOLMipsmith", pData->GetPathMipsmithGUI().text());
    EXPECT_EQ(dir / "Collada2MEK", pData->GetPathCollada2MEK().text());
}

TEST_F(ViewerPrefs, AnUnknownStoredApiChecksNoRadioAndCommitsAnEmptyName)
{
    Make();
    // The name is set after the start, so the running shell keeps its API and only the page built
    // next meets the unknown name.
    m_pController->GetTovanData()->SetApiName("Vulkan");
    P *pPage = Page();
    ASSERT_NE(nullptr, pPage);
    for (int i = 0; i < P::kNumApis; ++i)
        EXPECT_FALSE(pPage->GetApiRadio(i)->getCheck()) << i;
    // With no radio checked there is no name to store, so the commit replaces "Vulkan" with an
    // empty string instead of keeping it.
    pPage->CommitChanges();
    EXPECT_STREQ("", m_pController->GetTovanData()->GetApiName().text());

    // Browsing puts the chosen tool into its field only.
    const FXString sStored = m_pController->GetTovanData()->GetPathCollada2MEK();
    command_test::CScriptedChooser chooser;
    // The answer is queued before the browse command, because the chooser is modal and the command
    // returns only after it has been answered.
    chooser.Choose("/opt/Collada2MEK");
    pPage->handle(nullptr, FXSEL(SEL_COMMAND, P::ID_BROWSE_COLLADA2MEK_PATH), nullptr);
    ASSERT_EQ(1u, chooser.Calls().size());
    EXPECT_EQ("Select location of Collada2MEK", chooser.Calls()[0].sTitle);
    EXPECT_STREQ("/opt/Collada2MEK", pPage->GetColladaPathField()->getText().text());
    // sStored was read after the commit above, so the comparison shows the effect of browsing
    // alone: the field has the new path and the setting keeps the old one until a commit.
    EXPECT_EQ(sStored, m_pController->GetTovanData()->GetPathCollada2MEK());
}
