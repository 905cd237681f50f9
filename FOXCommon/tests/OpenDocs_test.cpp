// The manual opener: where it looks for the manual and the viewer, what it stores, and what it asks.
#include "OpenDocs.h"

#include "FOXTestApp.h"
#include "FOXTestMessages.h"
#include "FOXTestModal.h"
#include "FakeViewer.h"
#include "YOLTestScratch.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace
{
    // The wildcard stands for the middle of the name: "YOLMipsmith.Reference
    // Manual.1.External.pdf" matches, "Other.pdf" does not. The message that asks for the file
    // quotes this text unchanged.
    const char *const kPattern = "YOLMipsmith.Reference Manual.*.External.pdf";
    // Relative on purpose: from root/a/b, which SetUp makes the current folder, it leads to
    // root/Documentation.
    const char *const kFolder = "../../Documentation/";

    // A program folder two levels below the root with the manual folder at root/Documentation, fake viewers
    // in root/bin as the only PATH, and an empty registry.
    class OpenDocsTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            // On a skip m_sOldCwd stays empty, which tells TearDown that the folder was not
            // changed.
            if (IsSkipped())
                return;
            m_sRoot = m_dir.Path();
            for (const char *pszSub : {"a/b", "Documentation", "bin", "elsewhere"})
                std::filesystem::create_directories(m_sRoot + "/" + pszSub);
            char acCwd[PATH_MAX];
            ASSERT_TRUE(getcwd(acCwd, sizeof(acCwd)));
            // Kept before the chdir, so TearDown returns to the old folder even when a later step
            // of SetUp fails.
            m_sOldCwd = acCwd;
            ASSERT_EQ(0, chdir((m_sRoot + "/a/b").c_str()));
            const char *pszPath = std::getenv("PATH");
            // Copied, because the setenv below may invalidate the pointer getenv gave.
            m_sOldPath = pszPath ? pszPath : "";
            // Viewers installed on the machine must not be found: a test has just the ones it
            // makes with Viewer().
            setenv("PATH", (m_sRoot + "/bin").c_str(), 1);
        }
        void TearDown() override
        {
            if (!m_sOldCwd.empty())
            {
                // Members are destroyed after TearDown, so the process has left the scratch folder
                // before m_dir goes.
                EXPECT_EQ(0, chdir(m_sOldCwd.c_str()));
            }
            if (m_pApp)
                setenv("PATH", m_sOldPath.c_str(), 1);
        }

        // Writes a small file under the name and returns its full path, the form in which the
        // viewer's recorded argument is compared.
        std::string Manual(const std::string &sName, const std::string &sDir = "Documentation")
        {
            const std::string sPath = m_sRoot + "/" + sDir + "/" + sName;
            yol_test::WriteFileBytes(sPath, "%PDF-1.4\n");
            return sPath;
        }
        // Returns the program's full path, which serves both as the expected strPDFViewer setting
        // and as the key to the arguments it recorded.
        std::string Viewer(const std::string &sName)
        {
            return foxcommon_test::MakeRecordingProgram(m_sRoot + "/bin", sName);
        }
        std::string Setting(const char *pszKey) { return m_pApp->reg().readStringEntry("Program", pszKey, "<none>"); }
        // Stands in for the settings of an earlier run, so it has to come before OpenManual().
        void Store(const char *pszKey, const std::string &s)
        {
            m_pApp->reg().writeStringEntry("Program", pszKey, s.c_str());
        }
        void OpenManual() { OpenDocs(m_pApp, kPattern, kFolder, ""); }

        yol_test::CScratchDir m_dir;
        std::string m_sRoot, m_sOldCwd, m_sOldPath;
    };

    TEST_F(OpenDocsTest, ManualBesideTheProgramOpensWithoutQuestionAsOneArgumentStoringOnlyTheViewer)
    {
        // A shell would strip the quotes and run both touch commands. The odd part lies where the
        // pattern has its wildcard, so the name still matches.
        const std::string sManual = Manual("YOLMipsmith.Reference Manual.\"q\" $(touch x) `touch y` 2.External.pdf");
        const std::string sViewer = Viewer("xdg-open");
        fox_test::CScriptedMessages messages;
        fox_test::CModalScript dialogs(m_pApp);
        // A guard that should stay unused: a dialog that opened by mistake would be cancelled and
        // counted by Ended().
        dialogs.Cancel();

        OpenManual();

        EXPECT_EQ(std::vector<std::string>{sManual}, foxcommon_test::RecordedArguments(sViewer));
        EXPECT_TRUE(messages.Shown().empty());
        EXPECT_EQ(0, dialogs.Ended());
        EXPECT_EQ(sViewer, Setting("strPDFViewer"));
        // A manual found by the search leaves no trace in the settings; name and folder are stored
        // when the user has located the file.
        EXPECT_EQ("<none>", Setting("strDocsName"));
        EXPECT_EQ("<none>", Setting("strDocsDir"));
        // An executed "touch x" would leave its file in the current folder, root/a/b; the root is
        // checked as well.
        for (const char *pszMade : {"x", "y"})
        {
            EXPECT_NE(0, access(pszMade, F_OK));
            EXPECT_NE(0, access((m_sRoot + "/" + pszMade).c_str(), F_OK));
        }
    }

    TEST_F(OpenDocsTest, TheLastOfTwoMatchesInListingOrderOpens)
    {
        Manual("YOLMipsmith.Reference Manual.1.External.pdf");
        Manual("YOLMipsmith.Reference Manual.2.External.pdf");
        Manual("Other.pdf");
        std::string sLast;
        // The order of a directory listing is unspecified, so the expected file is taken from a
        // listing of the same folder instead of assuming that "2" follows "1". The prefix test
        // leaves out "Other.pdf".
        for (const auto &e : std::filesystem::directory_iterator(m_sRoot + "/Documentation"))
            if (e.path().filename().string().rfind("YOLMipsmith", 0) == 0)
                sLast = e.path().string();
        const std::string sViewer = Viewer("xdg-open");
        fox_test::CScriptedMessages messages;

        OpenManual();

        EXPECT_EQ(std::vector<std::string>{sLast}, foxcommon_test::RecordedArguments(sViewer));
    }

    TEST_F(OpenDocsTest, StoredNameAndFolderWinOverTheProgramsFolder)
    {
        // This one matches the pattern and would open if the stored settings were ignored.
        Manual("YOLMipsmith.Reference Manual.1.External.pdf");
        // The name does not match the pattern, so it can be reached through the settings alone.
        const std::string sStored = Manual("My Manual.pdf", "elsewhere");
        Store("strDocsName", "My Manual.pdf");
        Store("strDocsDir", m_sRoot + "/elsewhere");
        const std::string sViewer = Viewer("gv");
        fox_test::CScriptedMessages messages;

        OpenManual();

        EXPECT_EQ(std::vector<std::string>{sStored}, foxcommon_test::RecordedArguments(sViewer));
        EXPECT_TRUE(messages.Shown().empty());
    }

    TEST_F(OpenDocsTest, WithNoKnownViewerTheChosenOneIsStoredAndUsedNextTimeWithoutAsking)
    {
        const std::string sManual = Manual("YOLMipsmith.Reference Manual.1.External.pdf");
        // On the PATH but under a name the opener does not look for, so it has to ask. The space
        // also checks that the stored path is started whole.
        const std::string sViewer = Viewer("my viewer");
        fox_test::CScriptedMessages messages;
        {
            // The block ends this script before the second one is made, so each Ended() counts the
            // dialogs of one call.
            fox_test::CModalScript dialogs(m_pApp);
            dialogs.Accept(
                [&](FXWindow *pModal)
                {
                    EXPECT_STREQ("Locate File:", static_cast<FXTopWindow *>(pModal)->getTitle().text());
                    static_cast<FXFileDialog *>(pModal)->setFilename(sViewer.c_str());
                });
            OpenManual();
            EXPECT_EQ(1, dialogs.Ended());
        }
        EXPECT_EQ(std::vector<std::string>{sManual}, foxcommon_test::RecordedArguments(sViewer));
        EXPECT_EQ(sViewer, Setting("strPDFViewer"));

        // The first run's marker has to go, so that the arguments read below belong to the second
        // start.
        std::filesystem::remove(sViewer + ".done");
        fox_test::CModalScript dialogs(m_pApp);
        dialogs.Cancel();
        OpenManual();
        EXPECT_EQ(0, dialogs.Ended());
        EXPECT_EQ(std::vector<std::string>{sManual}, foxcommon_test::RecordedArguments(sViewer));
        EXPECT_TRUE(messages.Shown().empty());
    }

    TEST_F(OpenDocsTest, AVanishedStoredViewerIsAFailedStartThatWritesNothing)
    {
        Manual("YOLMipsmith.Reference Manual.1.External.pdf");
        Store("strPDFViewer", m_sRoot + "/bin/gone");
        // Cancel answers the question that follows the failed start and so ends the attempt.
        fox_test::CScriptedMessages messages(MBOX_CLICKED_CANCEL);

        OpenManual();

        ASSERT_EQ(1u, messages.Shown().size());
        // The manual exists here, yet the failed start leads to the question for a missing one.
        // "File Open Failed" is the caption in the tests below, where the user has already located
        // the file.
        EXPECT_EQ(EMessageKind::Warning, messages.Shown()[0].eKind);
        EXPECT_EQ(FXuint(MBOX_OK_CANCEL), messages.Shown()[0].uButtons);
        EXPECT_EQ("Documentation File Not Found", messages.Shown()[0].sCaption);
        EXPECT_EQ(std::string("Please locate the file:\n") + kPattern, messages.Shown()[0].sText);
        // The stored path stays although nothing is there.
        EXPECT_EQ(m_sRoot + "/bin/gone", Setting("strPDFViewer"));
    }

    TEST_F(OpenDocsTest, AfterAFailedStartTheNextTrySearchesAndTheLocatedManualIsStored)
    {
        const std::string sManual = Manual("Handbook.pdf", "elsewhere");
        Store("strPDFViewer", m_sRoot + "/bin/gone");
        const std::string sViewer = Viewer("xpdf");
        fox_test::CScriptedMessages messages;
        // The first OK agrees to locate the manual, the second to try again after the failed
        // start.
        messages.Answer(MBOX_CLICKED_OK).Answer(MBOX_CLICKED_OK);
        fox_test::CModalScript dialogs(m_pApp);
        // One dialog is enough: the retry keeps the located manual and finds xpdf without asking.
        dialogs.Accept([&](FXWindow *pModal) { static_cast<FXFileDialog *>(pModal)->setFilename(sManual.c_str()); });

        // No manual in Documentation: asked and located; the stored viewer fails, the retry finds one on PATH.
        OpenManual();

        ASSERT_EQ(2u, messages.Shown().size());
        EXPECT_EQ("Documentation File Not Found", messages.Shown()[0].sCaption);
        EXPECT_EQ("File Open Failed", messages.Shown()[1].sCaption);
        EXPECT_EQ(1, dialogs.Ended());
        EXPECT_EQ(std::vector<std::string>{sManual}, foxcommon_test::RecordedArguments(sViewer));
        // The viewer that worked replaces the stored one that failed.
        EXPECT_EQ(sViewer, Setting("strPDFViewer"));
        EXPECT_EQ("Handbook.pdf", Setting("strDocsName"));
        EXPECT_EQ(m_sRoot + "/elsewhere", Setting("strDocsDir"));
    }

    TEST_F(OpenDocsTest, FileOpenFailedRetriesTheSameFileAndAsksForTheViewerAgain)
    {
        const std::string sManual = Manual("Handbook.pdf", "elsewhere");
        fox_test::CScriptedMessages messages;
        // OK to locate the manual, OK to retry, then Cancel, which ends the retries.
        messages.Answer(MBOX_CLICKED_OK).Answer(MBOX_CLICKED_OK).Answer(MBOX_CLICKED_CANCEL);
        fox_test::CModalScript dialogs(m_pApp);
        // The manual is located; then the viewer question comes twice and is cancelled each time.
        dialogs.Accept([&](FXWindow *pModal) { static_cast<FXFileDialog *>(pModal)->setFilename(sManual.c_str()); })
            .Cancel()
            .Cancel();

        OpenManual();

        // One dialog for the manual and two for the viewer, as root/bin is empty; the located
        // manual is not asked for again.
        EXPECT_EQ(3, dialogs.Ended());
        ASSERT_EQ(3u, messages.Shown().size());
        EXPECT_EQ("Documentation File Not Found", messages.Shown()[0].sCaption);
        EXPECT_EQ("File Open Failed", messages.Shown()[1].sCaption);
        EXPECT_EQ(std::string("Please locate the file:\n") + kPattern, messages.Shown()[1].sText);
        EXPECT_EQ("File Open Failed", messages.Shown()[2].sCaption);
        // Nothing is stored without a successful start, not even the manual the user located.
        EXPECT_EQ("<none>", Setting("strPDFViewer"));
        EXPECT_EQ("<none>", Setting("strDocsName"));
    }
}
