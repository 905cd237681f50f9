// The controller's model-file road by its boxes: open errors, the save prompt, failed saves, and the import
// through a stand-in converter that records its arguments and folder.
#include "CommandTestSupport.h"
#include "ContainerTreePanel.h"
#include "DemoTestSupport.h"
#include "FOXTestMessages.h"
#include "FOXTestModal.h"
#include "FOXTestSuitePrograms.h"
#include "FOXTestX11.h"
#include "SaveWaitDialog.h"
#include "ShellTestSupport.h"
#include "ViewerTestSupport.h"
#include "YOLTTornFile.h"
#include "YOLTestFileCapabilities.h"
#include "YOLTestFullDisk.h"
#include "YOLTestHeldLock.h"
#include "YOLTestProcessEnded.h"
#include "YOLTestScratch.h"
#include "YOLTestTornFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace
{
    // Two spellings of one folder compare equal once both are resolved, so a scratch folder
    // reached through a symbolic link still matches the working directory. When realpath fails, as
    // for a path that does not exist, the input comes back unchanged and the comparison goes on
    // with the plain text.
    std::string RealPath(const std::string &sPath)
    {
        // realpath fills a caller's buffer with up to PATH_MAX bytes, the terminating zero
        // included, so a smaller array could be overrun.
        char sBuf[PATH_MAX];
        return ::realpath(sPath.c_str(), sBuf) ? std::string(sBuf) : sPath;
    }

    using shell_test::WorkingDir;

    // The boxes of an import, not those about a fixture's missing files.
    std::vector<fox_test::SShownMessage> ImportBoxes(const fox_test::CScriptedMessages &messages)
    {
        // A successful import opens the fixture model, whose missing files raise boxes of their
        // own. Dropping those by caption, with the order kept, lets a test number the import's
        // boxes: the first import's one question is [0], and two boxes of a second import are [1]
        // and [2], however many files are missing in between.
        std::vector<fox_test::SShownMessage> v;
        for (const fox_test::SShownMessage &m : messages.Shown())
            if (m.sCaption != "File not found!")
                v.push_back(m);
        return v;
    }

    // Fixture of the in-process tests. Each test calls Make() before it touches m_pController,
    // then steers the controller through scripted answers and reads back the boxes, the window
    // title, the scene and the files. StandIn() needs the controller too, since it ends by storing
    // the script's path in the controller's settings.
    class ModelFileRoad : public shell_test::CShellTest
    {
    protected:
        // The converter stand-in: records its arguments ("args") and folder ("cwd") beside itself, prints sSaid;
        // copies the fixture model to its -o= output when bWrite.
        std::string StandIn(bool bWrite, const std::string &sSaid = std::string())
        {
            // The script and its records stay in m_tools, away from the document, so a listing of
            // m_docs shows just what the import itself put there.
            const std::string sPath = m_tools / "standin";
            // The text to print goes through a file that the script cats, not into the script
            // itself: texts with quotes, such as "Joint 'j' has no node", then need no shell
            // quoting.
            EXPECT_TRUE(yol_test::WriteFileBytes(m_tools / "said", sSaid));
            std::ostringstream s;
            // printf puts each argument on a line of its own, so a name with blanks that had been
            // split would show as extra lines. The redirections truncate, so "args" tells of the
            // latest run; a test that wants to prove that nothing ran deletes the file first and
            // then looks for it.
            s << "#!/bin/sh\npwd > '" << m_tools.Path() << "/cwd'\n"
              << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << m_tools.Path() << "/args'\n"
              << "cat '" << m_tools.Path() << "/said'\n";
            // ${a#-o=} strips the prefix, so "-o=doc.mek" copies the fixture to doc.mek in the
            // folder the script runs in. Without this part the script's last command is the cat,
            // which ends with status 0: a converter that reports success and yet leaves no model.
            if (bWrite)
                s << "for a in \"$@\"; do case \"$a\" in -o=*) cp '" << m_tools.Path()
                  << "/fixture.mek' \"${a#-o=}\";; esac; done\n";
            EXPECT_TRUE(yol_test::WriteFileBytes(sPath, s.str()));
            ::chmod(sPath.c_str(), 0755);
            // The model must lie here before the script first runs, because the cp reads it by its
            // full path at run time.
            viewer_test::WriteSceneFixture(m_tools / "fixture.mek", 2);
            m_pController->GetTovanData()->SetPathCollada2MEK(sPath.c_str());
            return sPath;
        }

        // Two folders, so that the converter's recorded working directory can be told from the
        // folder where its program lies.
        yol_test::CScratchDir m_tools, m_docs;
    };

    // Each refused open must add exactly one box. The count is asserted before the box is indexed,
    // so a missing box ends the test instead of reading past the end of the list.
    TEST_F(ModelFileRoad, OpenErrorsLeaveNoScene)
    {
        Make();
        fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
        // Refused for its extension, with no word about whether such a file exists.
        m_pController->OpenMek("model.obj");
        // The upper-case extension is accepted: the complaint that follows is about the missing
        // file, not about "*.mek".
        m_pController->OpenMek((m_docs / "missing.MEK").c_str());
        ASSERT_EQ(2u, messages.Shown().size());
        EXPECT_EQ("File Open Error", messages.Shown()[0].sCaption);
        EXPECT_EQ("Must be a *.mek file.", messages.Shown()[0].sText);
        EXPECT_EQ("Cannot Open File", messages.Shown()[1].sCaption);
        // The / that joins folder and name binds tighter than +, so each path is complete before
        // it is put into the text.
        EXPECT_EQ("Could not the open file:\n" + m_docs / "missing.MEK" + "\n'" + m_docs / "missing.MEK" +
                      "' does not exist.",
                  messages.Shown()[1].sText);
        // A FIFO is refused as it stands: opening it would wait for a writer.
        ASSERT_EQ(0, ::mkfifo((m_docs / "pipe.mek").c_str(), 0600));
        m_pController->OpenMek((m_docs / "pipe.mek").c_str());
        ASSERT_EQ(3u, messages.Shown().size());
        EXPECT_EQ("Could not the open file:\n" + m_docs / "pipe.mek" + "\n'" + m_docs / "pipe.mek" +
                      "' is not a regular file.",
                  messages.Shown()[2].sText);

        // A file that is no model: the loader's text and its reason, the wait cursor ended.
        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / "bad.mek", "not a model"));
        m_pController->OpenMek((m_docs / "bad.mek").c_str());
        ASSERT_EQ(4u, messages.Shown().size());
        EXPECT_EQ("Opening file failed for:\n" + m_docs / "bad.mek" + "\n\nReading the file failed.\nNot a MEK file.",
                  messages.Shown()[3].sText);
        EXPECT_EQ(nullptr, m_pController->GetScene());
        // Depth 0 means that every start of the wait cursor was matched by an end, also on the way
        // out through the failed read.
        EXPECT_EQ(0, m_pController->GetWaitCursorDepth());
    }

    TEST_F(ModelFileRoad, OpenSetsTitleFolderAndAsksAboutMissingFiles)
    {
        Make();
        viewer_test::WriteSceneFixture(m_docs / "doc.MEK", 2);
        // No to the questions about missing files keeps the material dialog closed; a Yes would
        // open a modal window that this test does not script.
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        m_pController->OpenMek((m_docs / "doc.MEK").c_str());
        ASSERT_NE(nullptr, m_pController->GetScene());
        EXPECT_EQ(m_pController->GetTitle() + " - doc.MEK", m_pWindow->getTitle());
        // Opening a model makes its folder the working directory. Both sides are resolved, since
        // the two may name that folder differently.
        EXPECT_EQ(RealPath(m_docs.Path()), RealPath(WorkingDir()));
        EXPECT_EQ(0, m_pController->GetWaitCursorDepth());
        // Without this check an open that asked nothing would pass the loop below untested.
        ASSERT_FALSE(messages.Shown().empty());
        for (const fox_test::SShownMessage &m : messages.Shown())
        {
            EXPECT_EQ("File not found!", m.sCaption);
            EXPECT_EQ(MBOX_YES_NO, m.uButtons);
        }
        EXPECT_EQ("Cannot find '" + m_docs / "water.gobo" + "'.\n'" + m_docs / "water.gobo" +
                      "' does not exist.\nDo you want to edit the properties of the material containing it?",
                  messages.Shown().back().sText);
    }

    // A save that finds another save of the model under way waits in the dialog that main sets up; Cancel there
    // gives it up: the error names the file and says so, the file is as it was and the scene stays modified.
    TEST_F(ModelFileRoad, ASaveThatWaitsForAnotherCanBeCancelled)
    {
        Make();
        const CSaveWaitDialog wait(m_pApp);
        const std::string sPath = m_docs / "a.mek";
        viewer_test::WriteSceneFixture(sPath, 2);
        // The second name keeps hold of the very file that is there now. Reading a2.mek at the end
        // therefore shows whether that file's bytes were touched, which a look at a.mek alone
        // could not tell if a new file had been put in its place.
        ASSERT_EQ(0, link(sPath.c_str(), (m_docs / "a2.mek").c_str())); // written in place, under the lock
        const std::string sBefore = yol_test::ReadFileBytes(sPath);
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        m_pController->OpenMek(sPath.c_str());
        CScene *pScene = m_pController->GetScene();
        ASSERT_NE(nullptr, pScene);
        pScene->SetModified();
        // Counted after the open, whose questions about missing files are already in the list; the
        // save may add just one box to them.
        const size_t nBefore = messages.Shown().size();
        {
            // Stands for the other save. The lock has to be held before SaveMek starts, and the
            // block's end releases it before the checks that follow.
            yol_test::CHeldLock lock(sPath);
            ASSERT_TRUE(lock.Held());
            fox_test::CModalScript script(m_pApp);
            // Queued before the save, because SaveMek returns only when the wait dialog has ended:
            // nothing after that call could press Cancel.
            script.Cancel();
            EXPECT_FALSE(m_pController->SaveMek(sPath.c_str()));
            // One ended modal shows that the save really waited in the dialog and did not fail
            // before it came up.
            EXPECT_EQ(1, script.Ended());
        }
        ASSERT_EQ(nBefore + 1, messages.Shown().size());
        EXPECT_EQ("Save File", messages.Shown().back().sCaption);
        EXPECT_EQ("Cannot save file:\n " + sPath + ": the save was cancelled", messages.Shown().back().sText);
        EXPECT_EQ(sBefore, yol_test::ReadFileBytes(m_docs / "a2.mek"));
        EXPECT_TRUE(pScene->GetModified());
    }

    // Opening a FIFO to read blocks until someone opens it to write, and nobody does here. A
    // loader that opened one of these files without looking at its kind would hang this test, not
    // merely fail it.
    TEST_F(ModelFileRoad, EffectAndTextureFilesThatAreFifosAreReportedWithoutWaiting)
    {
        Make();
        viewer_test::WriteSceneFixture(m_docs / "doc.mek", 2);
        for (const char *pszName : {"water.gobo", "rock.png", "detail.png"})
            ASSERT_EQ(0, ::mkfifo((m_docs / pszName).c_str(), 0600)) << pszName;
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        m_pController->OpenMek((m_docs / "doc.mek").c_str());
        ASSERT_NE(nullptr, m_pController->GetScene());
        ASSERT_FALSE(messages.Shown().empty());
        // Each box must give the FIFO as the reason. "does not exist" in one of them would mean
        // that the file's kind had not been looked at.
        for (const fox_test::SShownMessage &m : messages.Shown())
            EXPECT_NE(std::string::npos, m.sText.find("' is not a regular file.\n")) << m.sText;
        EXPECT_EQ("Cannot find '" + m_docs / "water.gobo" + "'.\n'" + m_docs / "water.gobo" +
                      "' is not a regular file.\nDo you want to edit the properties of the material containing it?",
                  messages.Shown().back().sText);
    }

    // Files that killed saves left torn: a model (the two quads written over the scene, its tail not yet cut), an
    // effect file of a whole model's material, a shader opened on the editor page. Each is said in a warning box of
    // its own that names where its old bytes are, the model's before it is read; the files stay as they were.
    TEST_F(ModelFileRoad, TornModelEffectAndShaderFilesAreSaidAsTheyOpen)
    {
        Make();
        viewer_test::WriteSceneFixture(m_tools / "scene.mek", 2);
        shell_test::WriteQuadsFixture(m_tools / "quads.mek");
        const std::string sScene = yol_test::ReadFileBytes(m_tools / "scene.mek");
        const std::string sQuads = yol_test::ReadFileBytes(m_tools / "quads.mek");
        // The tear needs a new text shorter than the old one: only then does a tail of the old
        // bytes remain behind the new ones.
        ASSERT_LT(sQuads.size(), sScene.size());
        const std::string sEffectOld = "[VERTEXSHADER]\r\nNAME V\r\nFILE water.vert\r\n[/VERTEXSHADER]\r\n"
                                       "[FRAGMENTSHADER]\r\nNAME F\r\nFILE water.frag\r\n[/FRAGMENTSHADER]\r\n"
                                       "[EFFECT]\r\nNAME Water\r\nVERTEXSHADER V\r\nFRAGMENTSHADER F\r\n[/EFFECT]\r\n";
        const std::string sEffectNew = "[EFFECT]\r\nNAME Water\r\n[/EFFECT]\r\n";
        // One row for each kind of file. In each of them sNew is shorter than sOld, so an
        // interrupted overwrite leaves the start of the new text followed by the rest of the old.
        const struct
        {
            std::string sPath, sOld, sNew;
        } aTorn[] = {
            {m_docs / "torn.mek", sScene, sQuads},
            {m_docs / "water.gobo", sEffectOld, sEffectNew},
            {m_docs / "water.vert", "void main()\r\n{\r\n    gl_Position = vec4(0.0);\r\n}\r\n", "void main() {}\r\n"},
        };
        // vCopies holds the paths where the old bytes were kept, vTorn the bytes of each file as
        // the killed save left it. Both run parallel to aTorn and are compared again at the end.
        std::vector<std::string> vCopies, vTorn;
        for (const auto &t : aTorn)
        {
            vCopies.push_back(yol_test::TearBySave(t.sPath, t.sOld, t.sNew));
            // An empty path means that no torn file came about; the checks below would then have
            // nothing to find.
            ASSERT_NE("", vCopies.back()) << t.sPath;
            vTorn.push_back(yol_test::ReadFileBytes(t.sPath));
        }
        // A whole model beside the torn water.gobo, which its material names: opening this one
        // reaches the torn effect file.
        viewer_test::WriteSceneFixture(m_docs / "doc.mek", 2);

        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        // Collects the texts of the "Torn file" boxes from index nFrom on and passes over the
        // others, such as those about missing textures. With nSeen taken before each open, a
        // notice counts for the step that raised it and not for an earlier one.
        const auto tornBoxes = [&](size_t nFrom)
        {
            std::vector<std::string> v;
            for (size_t i = nFrom; i < messages.Shown().size(); ++i)
                if (messages.Shown()[i].sCaption == "Torn file")
                {
                    EXPECT_EQ(EMessageKind::Warning, messages.Shown()[i].eKind);
                    v.push_back(messages.Shown()[i].sText);
                }
            return v;
        };
        m_pController->OpenMek(aTorn[0].sPath.c_str());
        ASSERT_FALSE(messages.Shown().empty());
        EXPECT_EQ("Torn file", messages.Shown()[0].sCaption) << "said before the model is read";
        // The whole list is compared, so a second notice for the same file, or one for another
        // file, fails here as well.
        EXPECT_EQ(std::vector<std::string>{YOLTTornFileNotice(aTorn[0].sPath.c_str())}, tornBoxes(0));
        size_t nSeen = messages.Shown().size();
        m_pController->OpenMek((m_docs / "doc.mek").c_str());
        ASSERT_NE(nullptr, m_pController->GetScene());
        EXPECT_EQ(std::vector<std::string>{YOLTTornFileNotice(aTorn[1].sPath.c_str())}, tornBoxes(nSeen));
        nSeen = messages.Shown().size();
        m_pController->OpenInEditor(aTorn[2].sPath.c_str(), -1);
        EXPECT_EQ(std::vector<std::string>{YOLTTornFileNotice(aTorn[2].sPath.c_str())}, tornBoxes(nSeen));
        for (size_t i = 0; i < std::size(aTorn); ++i)
        {
            // The notice is built anew after all the opens. That it still offers the cp command
            // with the copy's path shows that opening a torn file does not use up the record of
            // where its old bytes are.
            EXPECT_NE(std::string::npos, YOLTTornFileNotice(aTorn[i].sPath.c_str()).find("cp '" + vCopies[i] + "'"));
            EXPECT_TRUE(yol_test::ReadFileBytes(aTorn[i].sPath) == vTorn[i]) << aTorn[i].sPath << " as it was";
            EXPECT_TRUE(yol_test::ReadFileBytes(vCopies[i]) == aTorn[i].sOld) << vCopies[i] << " as it was";
        }
    }

    TEST_F(ModelFileRoad, AYesToAMissingFileAndADoubleClickOpenTheMaterialsDialog)
    {
        Make();
        viewer_test::WriteSceneFixture(m_docs / "doc.mek", 2);
        // Stone's texture and Glass's effect file are missing: both get a Yes.
        fox_test::CScriptedMessages messages(MBOX_CLICKED_YES);
        std::vector<std::string> vTitles;
        // Runs on each scripted modal window while it is still up and notes its title. The
        // static_cast holds because the windows this test brings up are dialog boxes.
        const auto title = [&](FXWindow *pModal)
        { vTitles.push_back(static_cast<FXDialogBox *>(pModal)->getTitle().text()); };
        fox_test::CModalScript script(m_pApp);
        // Two steps for two dialogs, set before OpenMek because the dialogs run inside that call.
        script.Cancel(title).Cancel(title);
        m_pController->OpenMek((m_docs / "doc.mek").c_str());
        EXPECT_EQ(2u, messages.Shown().size());
        EXPECT_EQ((std::vector<std::string>{"Material Properties: Stone", "Material Properties: Glass"}), vTitles);

        auto *pTree = dynamic_cast<CContainerTreePanel *>(m_pController->GetContainerTreePanel());
        ASSERT_NE(nullptr, pTree);
        fox_test::CModalScript again(m_pApp);
        again.Cancel(title);
        // Calls the tree's hook directly in place of a mouse double-click. Index 1 is Glass, the
        // second material after Stone.
        pTree->Hooks().materialDialog(1);
        EXPECT_EQ("Material Properties: Glass", vTitles.back());
        // Two dialogs from the open and one from the tree make 3, so each scripted Cancel met a
        // dialog and none was left over.
        EXPECT_EQ(3, script.Ended() + again.Ended());
        // Looking at a material and cancelling must not count as an edit; otherwise the next open
        // would ask to save.
        EXPECT_FALSE(m_pController->GetScene()->GetModified());
    }

    TEST_F(ModelFileRoad, SavePromptCancelKeepsTheOldSceneAndAFailedSaveSays)
    {
        Make();
        viewer_test::WriteSceneFixture(m_docs / "a.mek", 2);
        viewer_test::WriteSceneFixture(m_docs / "b.mek", 2);
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        m_pController->OpenMek((m_docs / "a.mek").c_str());
        CScene *pOld = m_pController->GetScene();
        ASSERT_NE(nullptr, pOld);
        // The modified mark is what brings up the save prompt at the next open; no real edit is
        // needed.
        pOld->SetModified();
        const size_t nBefore = messages.Shown().size();

        // This answer is for the prompt that comes next; boxes after it get the default No again.
        messages.Answer(MBOX_CLICKED_CANCEL);
        m_pController->OpenMek((m_docs / "b.mek").c_str());
        ASSERT_EQ(nBefore + 1, messages.Shown().size());
        EXPECT_EQ("Save Changes", messages.Shown().back().sCaption);
        EXPECT_EQ(MBOX_SAVE_CANCEL_DONTSAVE, messages.Shown().back().uButtons);
        EXPECT_EQ("Changes to have not yet been saved to:\n" + m_docs / "a.mek" + "\n\nSave now?",
                  messages.Shown().back().sText);
        // The same pointer, so the scene was kept and not read again from its file.
        EXPECT_EQ(pOld, m_pController->GetScene());
        EXPECT_EQ(m_pController->GetTitle() + " - a.mek", m_pWindow->getTitle());

        // The folder is missing, so the save cannot create the file, and the system's own reason
        // has to reach the box.
        const std::string sBadPath = m_docs / "no-such-folder/x.mek";
        EXPECT_FALSE(m_pController->SaveMek(sBadPath.c_str()));
        EXPECT_EQ("Save File", messages.Shown().back().sCaption);
        EXPECT_EQ("Cannot save file:\n " + sBadPath + ": No such file or directory", messages.Shown().back().sText);
        // A failed save must leave the mark set. The open below relies on it too: with the mark
        // gone there would be no prompt to answer with Save.
        EXPECT_TRUE(pOld->GetModified());

        // Save, then the next open replaces the scene.
        messages.Answer(MBOX_CLICKED_SAVE);
        m_pController->OpenMek((m_docs / "b.mek").c_str());
        // pOld may be gone by now and must not be used. It is not compared either, since a new
        // scene may get the old one's address; the title tells which model is open.
        EXPECT_NE(nullptr, m_pController->GetScene());
        EXPECT_EQ(m_pController->GetTitle() + " - b.mek", m_pWindow->getTitle());
    }

    // The names in index order, so a comparison also catches materials that changed places. The
    // pointer is tested in the loop condition before its first use, so a null scene gives an empty
    // list and a failed comparison instead of a crash.
    std::vector<std::string> SceneMaterialNames(const CScene *pScene)
    {
        std::vector<std::string> v;
        for (unsigned i = 0; pScene && i < pScene->NumberOfMaterials(); ++i)
            v.push_back(pScene->GetMaterialName(i).text());
        return v;
    }

    // vNames is the list of names the file should hold. It grows with each edit that is saved and
    // not with the one that is dropped, so the comparisons tell a scene read from the file from
    // one left in memory.
    TEST_F(ModelFileRoad, ReloadingTheOpenFileSavesFirstAndShowsWhatWasSaved)
    {
        Make();
        const std::string sPath = m_docs / "doc.mek";
        viewer_test::WriteSceneFixture(sPath, 2);
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        m_pController->OpenMek(sPath.c_str());
        ASSERT_NE(nullptr, m_pController->GetScene());
        std::vector<std::string> vNames = SceneMaterialNames(m_pController->GetScene());

        // Edit, reload, Save: the reloaded scene is the saved one, unmodified.
        m_pController->GetScene()->AddMaterial("FirstEdit");
        m_pController->GetScene()->SetModified();
        vNames.push_back("FirstEdit");
        messages.Answer(MBOX_CLICKED_SAVE);
        const size_t nBefore = messages.Shown().size();
        m_pController->ReloadMek();
        ASSERT_LT(nBefore, messages.Shown().size());
        // With nBefore boxes shown so far, index nBefore is the first one of the reload. The save
        // question has to come before the file is read, or the reload would show the model without
        // the edit.
        EXPECT_EQ("Save Changes", messages.Shown()[nBefore].sCaption);
        ASSERT_NE(nullptr, m_pController->GetScene());
        EXPECT_EQ(vNames, SceneMaterialNames(m_pController->GetScene()));
        EXPECT_FALSE(m_pController->GetScene()->GetModified());
        EXPECT_EQ(m_pController->GetTitle() + " - doc.mek", m_pWindow->getTitle());

        // A second edit and a save keep both.
        m_pController->GetScene()->AddMaterial("SecondEdit");
        m_pController->GetScene()->SetModified();
        vNames.push_back("SecondEdit");
        ASSERT_TRUE(m_pController->SaveMek(m_pController->GetTovanData()->GetMekFilename()));
        // Read from the file itself, not from the scene, so this shows that the save wrote both
        // edits.
        EXPECT_EQ(vNames, viewer_test::MaterialNames(sPath));

        // Cancel keeps the edited scene; Don't Save reads the file as it is.
        m_pController->GetScene()->AddMaterial("Dropped");
        // "Dropped" is left out of vNames on purpose: it must be in the scene after Cancel and
        // gone after the reload without saving.
        m_pController->GetScene()->SetModified();
        messages.Answer(MBOX_CLICKED_CANCEL);
        m_pController->ReloadMek();
        EXPECT_TRUE(m_pController->GetScene()->GetModified());
        EXPECT_EQ("Dropped", SceneMaterialNames(m_pController->GetScene()).back());
        messages.Answer(MBOX_CLICKED_NO);
        m_pController->ReloadMek();
        EXPECT_EQ(vNames, SceneMaterialNames(m_pController->GetScene()));
        EXPECT_FALSE(m_pController->GetScene()->GetModified());
    }

    // A reload has to read the file before it gives up the open scene. Were the old scene let go
    // first, a file spoilt in the meantime would cost the user the unsaved edits.
    TEST_F(ModelFileRoad, AReloadThatCannotReadTheFileKeepsTheOpenScene)
    {
        Make();
        const std::string sPath = m_docs / "doc.mek";
        viewer_test::WriteSceneFixture(sPath, 2);
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        m_pController->OpenMek(sPath.c_str());
        CScene *pScene = m_pController->GetScene();
        ASSERT_NE(nullptr, pScene);
        pScene->AddMaterial("Kept");
        pScene->SetModified();
        // Spoilt in place; Don't Save.
        ASSERT_TRUE(yol_test::WriteFileBytes(sPath, "not a model"));
        m_pController->ReloadMek();
        // Pointer, mark and last material together show that it is the edited scene itself, not an
        // empty one or one read anew.
        EXPECT_EQ(pScene, m_pController->GetScene());
        EXPECT_TRUE(pScene->GetModified());
        EXPECT_EQ("Kept", SceneMaterialNames(pScene).back());
        EXPECT_EQ("Cannot Open File", messages.Shown().back().sCaption);
        EXPECT_EQ(m_pController->GetTitle() + " - doc.mek", m_pWindow->getTitle());
    }

    TEST_F(ModelFileRoad, ImportRunsTheConverterInTheDocumentsFolder)
    {
        Make();
        StandIn(true);
        // A blank, a double quote and two kinds of command substitution. If the name went through
        // a shell unquoted or in double quotes, touch would leave a file x or y behind, and the
        // recorded arguments would differ from the name.
        const std::string sTitle = "my doc\"$(touch x)`touch y`";
        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / (sTitle + ".dae"), "<COLLADA/>"));
        // Taken before the import, which ends by opening the model and so moves the working
        // directory to m_docs.
        const std::string sViewerDir = WorkingDir();
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        m_pController->ImportCollada((m_docs / (sTitle + ".dae")).c_str());

        // The names are given without a folder, which works only because the converter is started
        // in the document's folder; the "cwd" record checks that half.
        EXPECT_EQ("-i=" + sTitle + ".dae\n-o=" + sTitle + ".mek\n-ignore-tovan\n",
                  yol_test::ReadFileBytes(m_tools / "args"));
        EXPECT_EQ(RealPath(m_docs.Path()) + "\n", yol_test::ReadFileBytes(m_tools / "cwd"));
        ASSERT_NE(nullptr, m_pController->GetScene());
        EXPECT_EQ(m_pController->GetTitle() + " - " + sTitle.c_str() + ".mek", m_pWindow->getTitle());
        // Looked for where a command run by a shell could have left its file: the document's
        // folder and the folder the viewer was in before.
        EXPECT_NE(0, ::access((m_docs / "x").c_str(), F_OK));
        EXPECT_NE(0, ::access((sViewerDir + "/x").c_str(), F_OK));
        EXPECT_NE(0, ::access((m_docs / "y").c_str(), F_OK));
    }

    TEST_F(ModelFileRoad, AConverterThatWritesNothingFailsAlsoOverAStaleOutput)
    {
        Make();
        // This script ends with status 0 and writes no model, so the failure has to be seen from
        // the output file and not from the exit status.
        StandIn(false);
        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / "doc.dae", "<COLLADA/>"));
        const std::string sViewerDir = WorkingDir();
        fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
        m_pController->ImportCollada((m_docs / "doc.dae").c_str());
        ASSERT_EQ(1u, messages.Shown().size());
        EXPECT_EQ("Collada2MEK", messages.Shown()[0].sCaption);
        EXPECT_EQ("Conversion to MEK failed.\n\n" + m_docs / "doc.mek was not written", messages.Shown()[0].sText);
        // The folder change for the converter must not leak into the viewer when the import fails.
        EXPECT_EQ(sViewerDir, WorkingDir());
        EXPECT_EQ(nullptr, m_pController->GetScene());

        // An output that is already there must not pass for the converter's work: after the run
        // doc.mek exists, but it is the old file.
        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / "doc.mek", "stale"));
        messages.Answer(MBOX_CLICKED_YES);
        m_pController->ImportCollada((m_docs / "doc.dae").c_str());
        // One box from the first import, then the overwrite question and the failure box: 1 + 2 =
        // 3.
        ASSERT_EQ(3u, messages.Shown().size());
        EXPECT_EQ("MEK file already exists do you want to overwrite it?\n\n" + m_docs / "doc.mek",
                  messages.Shown()[1].sText);
        EXPECT_EQ("Conversion to MEK failed.\n\n" + m_docs / "doc.mek was not written", messages.Shown()[2].sText);
        // A Yes to overwriting does not delete the old file ahead of the conversion, so a failed
        // one leaves its bytes in place.
        EXPECT_EQ("stale", yol_test::ReadFileBytes(m_docs / "doc.mek"));
        EXPECT_EQ(nullptr, m_pController->GetScene());

        // Cancel at the overwrite question runs nothing.
        ::unlink((m_tools / "args").c_str());
        messages.Answer(MBOX_CLICKED_CANCEL);
        m_pController->ImportCollada((m_docs / "doc.dae").c_str());
        // "args" was deleted just before, so its absence shows that the script did not start.
        EXPECT_NE(0, ::access((m_tools / "args").c_str(), F_OK));

        m_pController->ImportCollada((m_docs / "doc.obj").c_str());
        EXPECT_EQ("Import Collada Error", messages.Shown().back().sCaption);
        EXPECT_EQ("Must be a *.dae file.", messages.Shown().back().sText);
    }

    // No to the overwrite question and a name without extension: the name gets ".mek" before it is checked, so the
    // question about an existing file is about the file the converter will write.
    TEST_F(ModelFileRoad, ImportSaveAsAddsMekBeforeItsChecks)
    {
        Make();
        StandIn(true);
        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / "doc.dae", "<COLLADA/>"));
        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / "doc.mek", "an older model"));
        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / "other", "not a model"));
        command_test::CScriptedChooser chooser;
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);

        // Filters the boxes afresh at each call, so it can be asked again after every import.
        const auto asked = [&] { return ImportBoxes(messages); };
        // The default No answers the question about doc.mek and leads to the Save As dialog, which
        // then returns this name.
        chooser.Choose(m_docs / "other");
        m_pController->ImportCollada((m_docs / "doc.dae").c_str());
        ASSERT_EQ(1u, chooser.Calls().size());
        EXPECT_EQ("Save As Mek File", chooser.Calls()[0].sTitle);
        ASSERT_EQ(1u, asked().size());
        EXPECT_EQ("MEK file already exists do you want to overwrite it?\n\n" + m_docs / "doc.mek", asked()[0].sText);
        // "other" has become "other.mek", and since it lies in the document's folder it is passed
        // without a path.
        EXPECT_EQ("-i=doc.dae\n-o=other.mek\n-ignore-tovan\n", yol_test::ReadFileBytes(m_tools / "args"));
        ASSERT_NE(nullptr, m_pController->GetScene());
        EXPECT_EQ(m_pController->GetTitle() + " - other.mek", m_pWindow->getTitle());
        // Neither the file with the bare name nor the model that was not to be overwritten may
        // change.
        EXPECT_EQ("not a model", yol_test::ReadFileBytes(m_docs / "other"));
        EXPECT_EQ("an older model", yol_test::ReadFileBytes(m_docs / "doc.mek"));

        // The same name again: other.mek is there now, and No to replacing it runs nothing.
        ::unlink((m_tools / "args").c_str());
        chooser.Choose(m_docs / "other");
        m_pController->ImportCollada((m_docs / "doc.dae").c_str());
        // One question from the first import; the second adds the one about doc.mek at [1] and the
        // one about other.mek at [2].
        ASSERT_EQ(3u, asked().size());
        EXPECT_EQ("File Save", asked()[2].sCaption);
        EXPECT_EQ("File exists. Overwrite?", asked()[2].sText);
        EXPECT_NE(0, ::access((m_tools / "args").c_str(), F_OK));
    }

    // A document in a folder that takes no file (as a system folder is to an ordinary user): no question about the
    // model there, which cannot be replaced anyway; a box names the model's path, the reason and the way out, and
    // the import's Save As dialog (starting at home, the open model's folder taking no file either) chooses where
    // the model goes, again while the chosen folder takes no file. Cancel in the box or the dialog runs nothing.
    TEST_F(ModelFileRoad, ImportFromAFolderThatTakesNoFileAsksWhereTheModelGoes)
    {
        Make();
        StandIn(true);
        yol_test::CScratchDir out;
        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / "doc.dae", "<COLLADA/>"));
        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / "doc.mek", "an older model"));
        // Makes m_docs the folder of the open model without opening one, so the dialog's first
        // choice of folder is one that takes no file.
        m_pController->GetTovanData()->SetMekFilename((m_docs / "open.mek").c_str(), false);
        ASSERT_EQ(0, ::chmod(m_docs.Path().c_str(), 0555));
        // A scope guard, not an owner of the string: its deleter gives the folder its write bit
        // back on every way out, a failed ASSERT included. Without that the scratch folder's files
        // could not be removed.
        const std::unique_ptr<const char, void (*)(const char *)> modeBack(m_docs.Path().c_str(),
                                                                           [](const char *p) { ::chmod(p, 0755); });
        // Permission bits do not stop a process with root's file capabilities, so under root the
        // folder would still take files. Declared after the guard, this object is undone before
        // the mode is put back.
        const yol_test::CWithoutFileCapabilities asAnyOwner;
        command_test::CScriptedChooser chooser;
        fox_test::CScriptedMessages messages(MBOX_CLICKED_CANCEL);
        const auto asked = [&] { return ImportBoxes(messages); };
        // The expected text for a model path and the folder that refused it. The folder stays
        // m_docs while the model's name changes from doc.mek to again.mek.
        const auto box = [](const std::string &sModel, const std::string &sFolder)
        {
            return "The model cannot be saved as\n" + sModel + ":\n" + sFolder +
                   ": Permission denied.\n\nChoose where to save the model.";
        };

        m_pController->ImportCollada((m_docs / "doc.dae").c_str());
        ASSERT_EQ(1u, asked().size());
        EXPECT_EQ("Collada2MEK", asked()[0].sCaption);
        // The cast gives both sides one type, as sent to and recorded from the box.
        EXPECT_EQ(FXuint(MBOX_OK_CANCEL), asked()[0].uButtons);
        EXPECT_EQ(box(m_docs / "doc.mek", m_docs.Path()), asked()[0].sText);
        // Cancel in the box ends the import before a dialog comes up.
        EXPECT_TRUE(chooser.Calls().empty());

        // OK leads on to the dialog. No choice is queued for it, so it counts as cancelled, and
        // the converter does not run.
        messages.Answer(MBOX_CLICKED_OK);
        m_pController->ImportCollada((m_docs / "doc.dae").c_str());
        ASSERT_EQ(1u, chooser.Calls().size());
        EXPECT_EQ("Save As Mek File", chooser.Calls()[0].sTitle);
        EXPECT_EQ(FXSystem::getHomeDirectory().text() + std::string("/"), chooser.Calls()[0].sDirectory);
        EXPECT_NE(0, ::access((m_tools / "args").c_str(), F_OK));

        // One OK for the box about doc.mek and one for the box about again.mek, the first name
        // chosen, which lies in the same folder.
        messages.Answer(MBOX_CLICKED_OK).Answer(MBOX_CLICKED_OK);
        chooser.Choose(m_docs / "again").Choose(out / "mine");
        m_pController->ImportCollada((m_docs / "doc.dae").c_str());
        // The three imports bring 1 + 1 + 2 = 4 boxes, so [3] is the one about again.mek. The
        // choice in the other folder raises none.
        ASSERT_EQ(4u, asked().size());
        EXPECT_EQ(box(m_docs / "again.mek", m_docs.Path()), asked()[3].sText);
        // The chosen folder is not the one the converter runs in, so the output is passed with its
        // full path while the input keeps its bare name.
        EXPECT_EQ("-i=doc.dae\n-o=" + out / "mine.mek" + "\n-ignore-tovan\n",
                  yol_test::ReadFileBytes(m_tools / "args"));
        ASSERT_NE(nullptr, m_pController->GetScene());
        EXPECT_EQ(m_pController->GetTitle() + " - mine.mek", m_pWindow->getTitle());
        EXPECT_EQ("an older model", yol_test::ReadFileBytes(m_docs / "doc.mek"));
        // The exact listing also rules out leftovers of finding out whether the folder takes a
        // file.
        EXPECT_EQ((std::set<std::string>{"doc.dae", "doc.mek"}), yol_test::FolderNames(m_docs.Path()));
    }

    // The real converter, twice over a hand-edited effect file: imported again under the same name (Yes) and under
    // another (No, then a new name), the edited file stays and the converter's warning naming it is a task-list row.
    TEST_F(ModelFileRoad, AReimportKeepsAHandEditedEffectFileAndListsTheWarning)
    {
#ifndef COLLADA2MEK_PROGRAM
        // Without the program's path there is nothing to run, so the body is compiled out and the
        // test reports itself as skipped.
        GTEST_SKIP() << "the converter is not built";
#else
        Make();
        m_pController->GetTovanData()->SetPathCollada2MEK(COLLADA2MEK_PROGRAM);
        const std::string sDoc = m_docs / "brick.dae";
        ASSERT_TRUE(
            yol_test::WriteFileBytes(sDoc, yol_test::ReadFileBytes(COLLADA_TEST_DATA "/GOBOWriter_effect.dae")));
        command_test::CScriptedChooser chooser;
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO); // no to the missing textures' questions
        // The first import writes Brick.gobo and finds no brick.mek, so it has no overwrite
        // question to answer.
        m_pController->ImportCollada(sDoc.c_str());
        ASSERT_NE(nullptr, m_pController->GetScene());
        std::string sEffect = yol_test::ReadFileBytes(m_docs / "Brick.gobo");
        const size_t nAt = sEffect.find("vec3(1,0,0)");
        ASSERT_NE(std::string::npos, nAt);
        // Both texts are 11 characters long, so one colour turns from red to blue and the rest of
        // the effect file stays as the converter wrote it.
        sEffect.replace(nAt, 11, "vec3(0,0,1)");
        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / "Brick.gobo", sEffect));

        // Without the "Warning:" prefix, because it is compared with a row's description, which
        // leaves the prefix out.
        const std::string sKept = "The effect file \"Brick.gobo\" differs from what this conversion writes; it is kept "
                                  "as it is (remove it to have it written).";
        // The casts give the list one element type. The Yes round writes over brick.mek; the No
        // round needs a name from the chooser, and only then is one queued, so no choice is left
        // over.
        for (const FXuint uAnswer : {FXuint(MBOX_CLICKED_YES), FXuint(MBOX_CLICKED_NO)})
        {
            SCOPED_TRACE(uAnswer == MBOX_CLICKED_YES ? "Yes" : "No");
            const std::string sModel = uAnswer == MBOX_CLICKED_YES ? "brick.mek" : "other.mek";
            messages.Answer(uAnswer);
            if (uAnswer == MBOX_CLICKED_NO)
                chooser.Choose(m_docs / "other");
            m_pController->ImportCollada(sDoc.c_str());
            ASSERT_NE(nullptr, m_pController->GetScene());
            EXPECT_EQ(m_pController->GetTitle() + " - " + sModel.c_str(), m_pWindow->getTitle());
            EXPECT_EQ(sEffect, yol_test::ReadFileBytes(m_docs / "Brick.gobo"));
            size_t nRows = 0;
            for (const TaskListItem &item : m_pController->GetTaskList()->GetItems())
                if (item.eKind == TaskListType::eWarning && item.sDescription == sKept.c_str() &&
                    item.sFile == sDoc.c_str())
                    ++nRows;
            // Exactly one in each round. The second round would count 2 if the rows of the first
            // import for the same document were still in the list.
            EXPECT_EQ(1u, nRows);
        }
        EXPECT_EQ(0, ::access((m_docs / "other.mek").c_str(), F_OK));
#endif
    }

    TEST_F(ModelFileRoad, TheConvertersLinesReachTheOutputLogAndItsErrorsAndWarningsTheTaskList)
    {
        Make();
        // Two plain lines, one warning and one error: all four belong in the output log, but only
        // the middle two become rows.
        const std::string sSaid = "Parsing doc.dae\nWarning: Joint 'j' has no node in the model; its influences are "
                                  "ignored.\nError: No supported geometry data found for mesh \"Box\".\n"
                                  "doc.mek successfully written.\n";
        StandIn(true, sSaid);
        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / "doc.dae", "<COLLADA/>"));
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        // A scene open before: its rows go with it, the converter's rows stay.
        viewer_test::WriteSceneFixture(m_docs / "old.mek", 2);
        m_pController->OpenMek((m_docs / "old.mek").c_str());
        ASSERT_NE(nullptr, m_pController->GetScene());
        CTaskList *pList = m_pController->GetTaskList();
        ASSERT_NE(nullptr, pList);
        // A row that belongs to the old scene. It must vanish when the import replaces that scene,
        // although the converter's rows, made during the same import, have to survive the change.
        pList->AddItem("a row of the old scene", TaskListType::eMessage);

        m_pController->ImportCollada((m_docs / "doc.dae").c_str());
        ASSERT_NE(nullptr, m_pController->GetScene());
        EXPECT_EQ(m_pController->GetTitle() + " - doc.mek", m_pWindow->getTitle());
        const std::string sOutput = pList->GetTranscript()->getText().text();
        // Searched as one piece, so the lines must have arrived whole, in order and with nothing
        // between them.
        EXPECT_NE(std::string::npos, sOutput.find(sSaid)) << sOutput;

        // Pointers into the task list's own items; they hold only while the list is not changed,
        // so no further import may come between here and the checks.
        std::vector<const TaskListItem *> vConverter;
        for (const TaskListItem &item : pList->GetItems())
        {
            EXPECT_NE("a row of the old scene", item.sText);
            // The converter's rows carry the document's path, not the model's, which tells them
            // from rows about the opened model.
            if (item.sFile == (m_docs / "doc.dae").c_str())
                vConverter.push_back(&item);
        }
        ASSERT_EQ(2u, vConverter.size());
        EXPECT_EQ(TaskListType::eWarning, vConverter[0]->eKind);
        // The description drops the "Warning:" prefix, while the text of a row keeps the line as
        // printed, as the error row below shows.
        EXPECT_EQ("Joint 'j' has no node in the model; its influences are ignored.", vConverter[0]->sDescription);
        EXPECT_EQ(TaskListType::eError, vConverter[1]->eKind);
        EXPECT_EQ("Error: No supported geometry data found for mesh \"Box\".", vConverter[1]->sText);
        EXPECT_EQ("No supported geometry data found for mesh \"Box\".", vConverter[1]->sDescription);
        // Each converter line is once in the output log.
        EXPECT_EQ(sOutput.find("Error: No supported"), sOutput.rfind("Error: No supported"));
        // An error line alone does not make the import fail. The model was written, so it is
        // opened and no failure box comes up.
        for (const fox_test::SShownMessage &m : messages.Shown())
            EXPECT_NE("Collada2MEK", m.sCaption);
    }

    // Two error lines with plain lines between and after them: the box must take the last error,
    // neither the first one nor simply the last line, "Done.".
    TEST_F(ModelFileRoad, AFailedImportsBoxEndsWithTheConvertersLastErrorLine)
    {
        Make();
        StandIn(false, "Error: first\nSave\nError: Cannot write doc.mek: Read-only file system\nDone.\n");
        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / "doc.dae", "<COLLADA/>"));
        fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
        m_pController->ImportCollada((m_docs / "doc.dae").c_str());
        ASSERT_EQ(1u, messages.Shown().size());
        EXPECT_EQ("Collada2MEK", messages.Shown()[0].sCaption);
        EXPECT_EQ("Conversion to MEK failed.\n\nError: Cannot write doc.mek: Read-only file system",
                  messages.Shown()[0].sText);
        EXPECT_EQ(nullptr, m_pController->GetScene());
        // Both errors are rows although the import failed, so the box's single line does not hide
        // the earlier one.
        ASSERT_EQ(2u, m_pController->GetTaskList()->GetItems().size());
        EXPECT_EQ("Error: first", m_pController->GetTaskList()->GetItems()[0].sText);
    }

    TEST_F(ModelFileRoad, TheConverterBesideTheStartFolderIsTakenAndStoredWhenTheStoredOneIsMissing)
    {
        // Started in <tools>/a/b: the default is <tools>/a/b/../../Collada2MEK/Linux/Collada2MEK.
        const std::string sStart = m_tools / "a/b";
        ASSERT_EQ(0, ::mkdir((m_tools / "a").c_str(), 0777));
        ASSERT_EQ(0, ::mkdir(sStart.c_str(), 0777));
        // The start folder has to be set before Make(), because the default place of the converter
        // is taken relative to it.
        ASSERT_EQ(0, ::chdir(sStart.c_str()));
        Make();
        const std::string sStandIn = StandIn(true);
        // StandIn() has just stored its own path. This replaces it with one that does not exist,
        // which makes the controller look further.
        m_pController->GetTovanData()->SetPathCollada2MEK((m_tools / "gone/Collada2MEK").c_str());
        // mkdir makes one level at a time, so the parent comes first in the list.
        for (const char *pszDir : {"/Collada2MEK", "/Collada2MEK/Linux"})
            ASSERT_EQ(0, ::mkdir((m_tools.Path() + pszDir).c_str(), 0777));
        // The script can be moved freely: it names its records, its text and the fixture model by
        // full paths in m_tools.
        ASSERT_EQ(0, ::rename(sStandIn.c_str(), (m_tools / "Collada2MEK/Linux/Collada2MEK").c_str()));

        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / "doc.dae", "<COLLADA/>"));
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        m_pController->ImportCollada((m_docs / "doc.dae").c_str());
        EXPECT_EQ("-i=doc.dae\n-o=doc.mek\n-ignore-tovan\n", yol_test::ReadFileBytes(m_tools / "args"));
        // <tools>/a/b/../.. is <tools>, where the script now lies. The stored path keeps the two
        // ".." as they are, so the texts are compared unresolved.
        EXPECT_EQ(sStart + "/../../Collada2MEK/Linux/Collada2MEK",
                  std::string(m_pController->GetTovanData()->GetPathCollada2MEK().text()));
        EXPECT_NE(nullptr, m_pController->GetScene());
        for (const fox_test::SShownMessage &m : messages.Shown())
            EXPECT_NE("Collada2MEK not found!", m.sCaption);
    }

    TEST_F(ModelFileRoad, AConverterBesideTheViewerIsFoundAndStoredElseTheUserIsAsked)
    {
        Make();
        const std::string sStandIn = StandIn(true);
        // With the stored path leading nowhere, the outcome depends on the places that are
        // searched next, and these the test sets itself.
        m_pController->GetTovanData()->SetPathCollada2MEK((m_tools / "gone/Collada2MEK").c_str());
        ASSERT_TRUE(yol_test::WriteFileBytes(m_docs / "doc.dae", "<COLLADA/>"));
        {
            // Empties the places searched for suite programs, so that a converter really built
            // beside the tests cannot be found. The block's end takes this back before other
            // places are set below.
            fox_test::CSuiteProgramPlaces nowhere;
            fox_test::CScriptedMessages messages(MBOX_CLICKED_CANCEL);
            m_pController->ImportCollada((m_docs / "doc.dae").c_str());
            // One box and no more: Cancel at "not found" ends the import without a second
            // complaint about a failed conversion.
            ASSERT_EQ(1u, messages.Shown().size());
            EXPECT_EQ("Collada2MEK not found!", messages.Shown()[0].sCaption);
            EXPECT_NE(0, ::access((m_tools / "args").c_str(), F_OK));
        }
        // The program of that name in the viewer's folder (a folder standing for it).
        const std::string sBeside = m_tools / "Collada2MEK";
        // Here Collada2MEK is the program file itself, lying directly in the folder that stands
        // for the viewer's own.
        ASSERT_EQ(0, ::rename(sStandIn.c_str(), sBeside.c_str()));
        PathUtilsDetail::SProgramPlaces places;
        places.sOwnFolder = m_tools.Path().c_str();
        fox_test::CSuiteProgramPlaces beside(places);
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        m_pController->ImportCollada((m_docs / "doc.dae").c_str());
        EXPECT_EQ("-i=doc.dae\n-o=doc.mek\n-ignore-tovan\n", yol_test::ReadFileBytes(m_tools / "args"));
        // The place found is written back to the settings, so the next import starts from it
        // instead of the missing path.
        EXPECT_EQ(sBeside, m_pController->GetTovanData()->GetPathCollada2MEK().text());
        EXPECT_NE(nullptr, m_pController->GetScene());
    }

    // The viewer ended by a signal while it imports: the converter, in a process group of its own, ends with it;
    // also when the viewer is killed outright (SIGKILL), where none of its handlers runs.
    TEST(ModelFileProgram, TheConverterEndsWithAViewerEndedMidImport)
    {
        if (fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "Xvfb missing";
        // Reads the process group from /proc. The program's name stands in parentheses and may
        // hold blanks or ")" itself, so parsing starts after the last ")": "123 (my conv) S 100
        // 123 ..." gives state S, parent 100 and group 123. A process that is gone leaves the line
        // empty and gives -1.
        const auto groupOf = [](pid_t pid)
        {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string sLine;
            std::getline(stat, sLine);
            int nParent = 0, nGroup = -1;
            char cState = 0;
            const size_t nParen = sLine.rfind(')');
            return nParen != std::string::npos &&
                           std::sscanf(sLine.c_str() + nParen + 1, " %c %d %d", &cState, &nParent, &nGroup) == 3
                       ? pid_t(nGroup)
                       : pid_t(-1);
        };
        for (const int nSignal : {SIGTERM, SIGKILL})
        {
            // New folders in each round, so the pid read below cannot be the one of the round
            // before.
            yol_test::CScratchDir home, docs;
            const std::string sConverter = home / "converter";
            // The pid is written to a temporary name and then renamed, so a reader finds the whole
            // number or no file. exec turns the shell into sleep under the same pid, so the number
            // stays that of the process to watch.
            ASSERT_TRUE(yol_test::WriteFileBytes(sConverter, "#!/bin/sh\necho $$ >'" + home / "pid.tmp" + "'\nmv '" +
                                                                 home / "pid.tmp" + "' '" + home / "pid" +
                                                                 "'\nexec sleep 1000\n"));
            ASSERT_EQ(0, ::chmod(sConverter.c_str(), 0755));
            demo_test::SeedConverter(home, sConverter);
            ASSERT_TRUE(yol_test::WriteFileBytes(docs / "doc.dae", "<COLLADA/>"));
            pid_t converter = 0;
            // Declared outside the block below, because the converter is still watched after the
            // viewer's object is gone.
            std::unique_ptr<yol_test::CProcessWatch> pWatch;
            {
                fox_test::CProgramOnOwnDisplay program(
                    YOLTOVAN_PROGRAM, {"doc.dae"}, {docs.Path(), {{"HOME", home.Path()}, {"FOXDIR", home.Path()}}, ""});
                ASSERT_TRUE(program.Started());
                // Up to 3000 rounds of 10 ms, about 30 seconds. atoi gives 0 for an empty text, so
                // the loop goes on until the converter has written its pid.
                for (int i = 0; i < 3000 && !converter; ++i)
                {
                    ::usleep(10000);
                    converter = pid_t(std::atoi(yol_test::ReadFileBytes(home / "pid").c_str()));
                }
                ASSERT_GT(converter, 0) << program.Stderr();
                // The watch is set up while the converter is known to run; looking the pid up
                // after the kill might find nothing, or another process that has been given the
                // number.
                pWatch = std::make_unique<yol_test::CProcessWatch>(converter);
                ASSERT_TRUE(pWatch->Watching()) << std::strerror(errno);
                EXPECT_EQ(converter, groupOf(converter)) << "a group of its own";
                // Being in another group, the converter is not reached by a signal sent to the
                // viewer's group, so its end has to be arranged for separately.
                EXPECT_NE(groupOf(program.Pid()), groupOf(converter));
                // Goes to the viewer's process alone. The converter gets no signal from the test,
                // so if it ends, that is due to the viewer's end.
                ASSERT_EQ(0, ::kill(program.Pid(), nSignal));
                // An end by signal has no exit status, hence -1 here; which signal it was is
                // checked next.
                EXPECT_EQ(-1, program.WaitExit(30000));
                EXPECT_EQ(nSignal, program.EndSignal()) << program.Stderr();
            }
            const bool bEnded = pWatch->Ends();
            EXPECT_TRUE(bEnded) << "the converter outlived the viewer, signal " << nSignal;
            // Clears away a converter that did outlive the viewer; its sleep would otherwise run
            // on for up to 1000 seconds after the test.
            if (!bEnded)
                ::kill(converter, SIGKILL);
        }
    }

    // The program in screenshot mode with a start model it cannot open: the box goes to stderr, status 1, no
    // picture.
    TEST(ModelFileProgram, ScreenshotModeWithAStartFileThatGivesNoPictureEndsWithStatusOne)
    {
        if (fox_test::FindProgram("Xvfb").empty())
            GTEST_SKIP() << "Xvfb missing";
        constexpr int kStartMs = 30000;
        yol_test::CScratchDir home;
        // The program gets the bare name and runs in home, so this is where its picture would
        // appear.
        const std::string sShot = home / "shot.bmp";
        {
            fox_test::CProgramOnOwnDisplay program(YOLTOVAN_PROGRAM, {"--screenshot=shot.bmp", "missing.mek"},
                                                   {home.Path(), {{"HOME", home.Path()}, {"FOXDIR", home.Path()}}, ""});
            ASSERT_TRUE(program.Started());
            EXPECT_EQ(1, program.WaitExit(kStartMs));
            // Both texts are needed: the first says why the model did not open, the second that
            // the program stopped for want of a model and did not render an empty view.
            EXPECT_NE(std::string::npos, program.Stderr().find("Could not the open file:")) << program.Stderr();
            EXPECT_NE(std::string::npos, program.Stderr().find("No model file to render")) << program.Stderr();
        }
        EXPECT_NE(0, ::access(sShot.c_str(), F_OK));
    }
}
