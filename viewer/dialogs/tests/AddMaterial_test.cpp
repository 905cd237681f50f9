// The add-material dialog run by messages: the proposed name, the four ways to bind the new material (the written
// effect files byte for byte), the question before replacing a file, the checks on Accept, the mesh chosen by its
// place in the list, failed writes, the fixed-function API and the browse buttons' warning.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "SceneDialogTestSupport.h"
#include "YOLTestFullDisk.h"

#include "AddMaterialDialog.h"
#include "EffectFileUtils.h"
#include "OGLUtils.h"
#include "TovanUtils.h"
#include "YOLTMemoryFileSystem.h"

using dialog_test::Find;
using dialog_test::IsRed;
using Dialog = CAddMaterialDialog;

namespace
{
    // The fixture's materials ("Stone", "Glass") and meshes ("Box", "Box2").
    const unsigned kFixtureMaterials = 2;
    // The length is pinned as a literal because the file is otherwise compared with
    // GetEffectFileTemplate itself, a comparison that would still hold if the template's text
    // changed by accident. A deliberate change of the template has to change this number too.
    const size_t kTemplateBytes = 235;

    // Registered once for the whole program: a renderer effect the library must hide, and a name that is only
    // the extension.
    const char c_acHidden[] = "hidden";
    // Both registrations run as static initializers, so the two names are present in every test of
    // this program. The length leaves out the terminator: sizeof gives 7 for "hidden", and 6 bytes
    // are registered.
    const CYOLTMemoryFileSystem RegisterHidden("OGLDefaultShader.gobo", c_acHidden, sizeof c_acHidden - 1);
    const CYOLTMemoryFileSystem RegisterBare(".gobo", c_acHidden, sizeof c_acHidden - 1);

    // Takes the length from the file system and not from a terminator, so a comparison with a
    // written file covers every byte, zeros included. A missing name is reported together with the
    // name asked for.
    std::string LibraryBytes(const char *pszFile)
    {
        const void *p = nullptr;
        uint32_t n = 0;
        EXPECT_TRUE(CYOLTMemoryFileSystem::GetFile(pszFile, &p, &n)) << pszFile;
        return std::string(static_cast<const char *>(p), n);
    }

    // The dialog's widgets in their order.
    struct SWidgets
    {
        // The pointers belong to the dialog's own widgets and dangle once Run returns, so anything
        // a test needs later must be copied out while the steps run.
        FXTextField *pName = nullptr;
        FXListBox *pMesh = nullptr;
        FXListBox *pLibrary = nullptr;
        std::vector<FXRadioButton *> vOptions;
        std::vector<FXTextField *> vFiles;
    };

    // Walks the tree depth first in child order and sorts the widgets by type alone. The first
    // text field becomes the name and the later ones the option files; the first list box is the
    // mesh and the next the library. Moving a field or list in the dialog's layout therefore
    // changes what the tests act on.
    void Collect(FXWindow *pRoot, SWidgets &w)
    {
        // The assignment is cast to void because push_back returns void and both branches of the
        // conditional need the same type.
        if (pRoot->isMemberOf(FXMETACLASS(FXTextField)))
            (w.pName ? w.vFiles.push_back(static_cast<FXTextField *>(pRoot))
                     : void(w.pName = static_cast<FXTextField *>(pRoot)));
        // The conditional picks which pointer to set: pMesh while it is still null, pLibrary
        // afterwards. A third list box would overwrite pLibrary.
        if (pRoot->isMemberOf(FXMETACLASS(FXListBox)))
            (w.pMesh ? w.pLibrary : w.pMesh) = static_cast<FXListBox *>(pRoot);
        if (pRoot->isMemberOf(FXMETACLASS(FXRadioButton)))
            w.vOptions.push_back(static_cast<FXRadioButton *>(pRoot));
        for (FXWindow *p = pRoot->getFirst(); p; p = p->getNext())
            Collect(p, w);
    }

    // The tests drive the dialog through Run, which opens it modally and hands its widgets to the
    // steps; afterwards they inspect m_pScene, m_Output and the files in m_Dir.
    class AddMaterialDialog : public dialog_test::CSceneDialogTest
    {
    protected:
        // The scene fixture, its second mesh renamed when pszSecondMesh is given.
        void OpenFixture(const char *pszSecondMesh = nullptr)
        {
            CYOLTModelMEK model;
            viewer_test::BuildSceneFixture(model);
            if (pszSecondMesh)
            {
                // The model releases its names with free, so the old name is freed here before the
                // replacement from viewer_test::Text takes its place; without this the old string
                // would leak.
                free(model.psNodes[1].pszNodeName);
                model.psNodes[1].pszNodeName = viewer_test::Text(pszSecondMesh);
            }
            ASSERT_TRUE(viewer_test::WriteModel(model, m_Dir / "scene.mek", 2));
            // Opening again replaces the previous scene, which lets a test call this in a loop and
            // start each pass with the two fixture materials.
            m_pScene = Open(m_Dir / "scene.mek");
        }

        // Runs the dialog: fnSteps acts on it, then the step ends it with nEndId (ID_NONE when the steps closed it).
        bool Run(FXSelector nEndId, const std::function<void(Dialog &, SWidgets &)> &fnSteps)
        {
            // The dialog is created here and not by the caller, so whatever it reads on
            // construction, such as the scene or the controller's API, must be set before Run is
            // called.
            Dialog dialog(m_pOwner, m_pScene.get(), &m_Output);
            fox_test::CModalScript script(m_pApp);
            // The step is only queued here and runs inside the modal loop of dialog.run() below.
            // Capturing the locals by reference is fine because that loop has ended before Run
            // returns.
            script.Then(nEndId,
                        [&](FXWindow *pModal)
                        {
                            EXPECT_STREQ("Add Material", static_cast<FXDialogBox *>(pModal)->getTitle().text());
                            SWidgets w;
                            Collect(pModal, w);
                            // Tests index vOptions and vFiles with the dialog's option
                            // enumerators, so there must be four of each. A failed ASSERT leaves
                            // just this lambda, before the steps could use a bad index.
                            ASSERT_EQ(4u, w.vOptions.size());
                            ASSERT_EQ(4u, w.vFiles.size());
                            ASSERT_NE(nullptr, w.pLibrary);
                            fnSteps(dialog, w);
                        });
            const bool bAdded = dialog.run();
            // One ended step proves that the dialog really opened and that its expectations were
            // run; without this check a dialog that never showed would pass silently.
            EXPECT_EQ(1, script.Ended());
            return bAdded;
        }

        // As a click on option n does, followed by the toolkit's update of the widgets.
        static void Select(Dialog &dialog, SWidgets &w, int nOption)
        {
            // setCheck changes the button without sending its command, so the message is delivered
            // by hand. The update message follows because no idle pass of the toolkit comes
            // between two steps, and the checks on enabled and checked widgets depend on it.
            w.vOptions[nOption]->setCheck(TRUE);
            dialog.handle(w.vOptions[nOption], FXSEL(SEL_COMMAND, Dialog::ID_MATERIAL_OPTION), nullptr);
            dialog.handle(w.vOptions[nOption], FXSEL(SEL_UPDATE, Dialog::ID_MATERIAL_OPTION), nullptr);
        }

        static void Accept(Dialog &dialog) { dialog.handle(nullptr, FXSEL(SEL_COMMAND, Dialog::ID_OK), nullptr); }

        // Selects the option, types the file, picks the list items and accepts.
        bool AddWith(int nOption, const std::string &sFile, int nMesh = 0, const char *pszLibrary = nullptr)
        {
            // ID_NONE is right for success and for a failed write alike, since the dialog closes
            // itself in both cases and the result tells them apart. Input that keeps the dialog
            // open needs Run with ID_CANCEL instead.
            return Run(FXWindow::ID_NONE,
                       [&](Dialog &dialog, SWidgets &w)
                       {
                           Select(dialog, w, nOption);
                           // The option's number also selects its text field, because Collect
                           // gathers both in the same order.
                           w.vFiles[nOption]->setText(sFile.c_str());
                           // Item 0 is "none" and item n stands for mesh n - 1, so the default
                           // assigns the material to no mesh.
                           w.pMesh->setCurrentItem(nMesh);
                           if (pszLibrary)
                           {
                               // findItem gives -1 for a name that is not listed. The ASSERT then
                               // returns before Accept, so the test does not go on with an
                               // unintended library entry.
                               const int nItem = w.pLibrary->findItem(pszLibrary);
                               ASSERT_GE(nItem, 0) << pszLibrary;
                               w.pLibrary->setCurrentItem(nItem);
                           }
                           Accept(dialog);
                       });
        }

        // Run passes the dialog a raw pointer to this scene. The dialog is local to Run and gone
        // before the scene is replaced or destroyed.
        std::unique_ptr<CScene> m_pScene;
    };
}

TEST_F(AddMaterialDialog, ProposesOneMoreThanTheLargestNewMaterialNumber)
{
    const struct
    {
        // In the first row "newmaterial7" counts despite its lower case and "Wood" does not, so
        // the largest number is 7 and the proposal 8. A bare "NewMaterial" counts as 0, which
        // gives 1, the same as having no such name.
        std::vector<const char *> vNames;
        const char *pszProposal;
    } aCases[] = {
        {{"NewMaterial1", "newmaterial7", "Wood"}, "NewMaterial8"},
        {{"NewMaterial-1"}, "NewMaterial0"},  // -1 read as unsigned is the largest; one more wraps
        {{"MyNewMaterial5"}, "NewMaterial1"}, // "al5" after the first eleven characters reads 0
        {{"NewMaterial"}, "NewMaterial1"},
        {{}, "NewMaterial1"},
    };
    for (const auto &c : aCases)
    {
        // A fresh scene for each row keeps the names of earlier rows from raising the number.
        OpenFixture();
        for (const char *pszName : c.vNames)
            m_pScene->AddMaterial(pszName);
        // The dialog is built but never run, which shows that the proposal is already made by the
        // constructor. The names must therefore be in the scene before this line.
        Dialog dialog(m_pOwner, m_pScene.get(), &m_Output);
        EXPECT_STREQ(c.pszProposal, dialog.GetNewMaterialName().text()) << c.vNames.size();
    }
}

TEST_F(AddMaterialDialog, EmptyEffectFileWritesTheTemplateAndBindsItToTheChosenMesh)
{
    OpenFixture();
    EXPECT_TRUE(Run(FXWindow::ID_NONE,
                    [&](Dialog &dialog, SWidgets &w)
                    {
                        EXPECT_STREQ("NewMaterial1", w.pName->getText().text());
                        // "none" plus the two fixture meshes make three entries.
                        EXPECT_EQ(3, w.pMesh->getNumItems());
                        EXPECT_STREQ("none", w.pMesh->getItemText(w.pMesh->getCurrentItem()).text());
                        // With the fixture's API no option is preselected, so the user has to
                        // choose one. The fixed-function API differs and starts with one checked.
                        for (FXRadioButton *p : w.vOptions)
                            EXPECT_FALSE(p->getCheck());
                        // Another option is selected first so that the second selection has
                        // something to undo: the earlier button must lose its check and its file
                        // field must be disabled again.
                        Select(dialog, w, Dialog::eExistingEffectFile);
                        Select(dialog, w, Dialog::eEmptyEffectFile);
                        EXPECT_FALSE(w.vOptions[Dialog::eExistingEffectFile]->getCheck());
                        EXPECT_FALSE(w.vFiles[Dialog::eExistingEffectFile]->isEnabled());
                        EXPECT_TRUE(w.vFiles[Dialog::eEmptyEffectFile]->isEnabled());
                        EXPECT_FALSE(w.pLibrary->isEnabled());
                        // Typed without directory or extension; the file is expected at fog.gobo
                        // in the model's directory, so the dialog has to add both.
                        w.vFiles[Dialog::eEmptyEffectFile]->setText("fog");
                        // Item 1 is the first mesh, object 0, because item 0 is "none".
                        w.pMesh->setCurrentItem(1);
                        Accept(dialog);
                    }));

    const std::string sBytes = yol_test::ReadFileBytes(m_Dir / "fog.gobo");
    EXPECT_EQ(kTemplateBytes, sBytes.size());
    EXPECT_EQ(OGLUtils::GetEffectFileTemplate(), sBytes);
    ASSERT_EQ(kFixtureMaterials + 1, m_pScene->NumberOfMaterials());
    // Materials are appended, so the old count of 2 is the index of the new one.
    const unsigned nNew = kFixtureMaterials;
    EXPECT_STREQ("NewMaterial1", m_pScene->GetMaterialName(nNew).text());
    EXPECT_EQ(FXString((m_Dir / "fog.gobo").c_str()), m_pScene->GetMaterialEffectFileName(nNew));
    // The effect name stays empty for the template, unlike a library copy, which is bound with its
    // first effect.
    EXPECT_STREQ("", m_pScene->GetMaterialEffectName(nNew).text());
    EXPECT_EQ(int(nNew), m_pScene->GetObjectMaterial(0));
    // The mesh that was not chosen keeps its material 1.
    EXPECT_EQ(1, m_pScene->GetObjectMaterial(1));
    EXPECT_TRUE(m_Output.m_vItems.empty());
}

TEST_F(AddMaterialDialog, LibraryCopyHasTheLibrarysBytesAndItsFirstEffect)
{
    OpenFixture();
    // Filled during the step and compared after it, because the list box is destroyed together
    // with the dialog.
    std::vector<std::string> vListed;
    EXPECT_TRUE(Run(FXWindow::ID_NONE,
                    [&](Dialog &dialog, SWidgets &w)
                    {
                        for (int i = 0; i < w.pLibrary->getNumItems(); ++i)
                            vListed.push_back(w.pLibrary->getItemText(i).text());
                        Select(dialog, w, Dialog::eEffectLibrary);
                        w.pLibrary->setCurrentItem(w.pLibrary->findItem("Fog"));
                        w.vFiles[Dialog::eEffectLibrary]->setText("fog");
                        Accept(dialog);
                    }));
    // The names appear sorted and without their extension. Neither "OGLDefaultShader" nor an empty
    // entry from the bare ".gobo" may show up, although both are registered above.
    EXPECT_EQ((std::vector<std::string>{"AnisotropicLighting", "Bumpmap", "CellShading", "ComplexLighting", "FastTnL",
                                        "Fog", "FresnelReflection", "Iridescence", "Refraction", "Texturing"}),
              vListed);
    const std::string sPath = m_Dir / "fog.gobo";
    EXPECT_EQ(LibraryBytes("Fog.gobo"), yol_test::ReadFileBytes(sPath));
    ASSERT_EQ(kFixtureMaterials + 1, m_pScene->NumberOfMaterials());
    EXPECT_EQ(FXString(sPath.c_str()), m_pScene->GetMaterialEffectFileName(kFixtureMaterials));
    // The expected name is read back from the written copy. The check that it is not empty keeps
    // the comparison after it from passing on two empty strings.
    const FXString sFirst = UtilGetFirstEffectName(sPath.c_str());
    EXPECT_FALSE(sFirst.empty());
    EXPECT_EQ(sFirst, m_pScene->GetMaterialEffectName(kFixtureMaterials));
}

TEST_F(AddMaterialDialog, ExistingFileIsReplacedOnlyAfterYes)
{
    OpenFixture();
    const std::string sPath = m_Dir / "fog.gobo";
    ASSERT_TRUE(yol_test::WriteFileBytes(sPath, "keep"));
    fox_test::CScriptedMessages messages;
    // The answers are used in order: No for the first Accept and Yes for the second.
    messages.Answer(MBOX_CLICKED_NO).Answer(MBOX_CLICKED_YES);
    EXPECT_TRUE(Run(FXWindow::ID_NONE,
                    [&](Dialog &dialog, SWidgets &w)
                    {
                        Select(dialog, w, Dialog::eEmptyEffectFile);
                        w.vFiles[Dialog::eEmptyEffectFile]->setText("fog");
                        Accept(dialog);
                        // No: nothing written or added, the dialog stays open.
                        EXPECT_EQ("keep", yol_test::ReadFileBytes(sPath));
                        EXPECT_EQ(kFixtureMaterials, m_pScene->NumberOfMaterials());
                        EXPECT_EQ(0, SetterCalls());
                        Accept(dialog);
                    }));
    ASSERT_EQ(2u, messages.Shown().size());
    EXPECT_EQ("Overwrite File", messages.Shown()[0].sCaption);
    // The question names the full path with the added extension, not the "fog" that was typed, so
    // the user sees which file is at stake.
    EXPECT_EQ(sPath + " already exists.\n\nOverwrite it?", messages.Shown()[0].sText);
    EXPECT_EQ(MBOX_YES_NO, messages.Shown()[0].uButtons);
    EXPECT_EQ(EMessageKind::Question, messages.Shown()[0].eKind);
    EXPECT_EQ(OGLUtils::GetEffectFileTemplate(), yol_test::ReadFileBytes(sPath));
    EXPECT_EQ(kFixtureMaterials + 1, m_pScene->NumberOfMaterials());
}

TEST_F(AddMaterialDialog, AcceptChecksTheNameAndTheOptionsFile)
{
    OpenFixture();
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    // The dialog is still open after both rejected Accepts, so the script has to end it with
    // Cancel, and Run returns false.
    EXPECT_FALSE(Run(FXDialogBox::ID_CANCEL,
                     [&](Dialog &dialog, SWidgets &w)
                     {
                         // Without an option Accept stops at that one message. The proposed name
                         // is still in place here; it is cleared below for the second Accept.
                         Accept(dialog);
                         EXPECT_EQ((std::vector<std::string>{"No option selected"}), dialog_test::Texts(messages));
                         EXPECT_EQ("Error", messages.Shown()[0].sCaption);

                         w.pName->setText("");
                         Select(dialog, w, Dialog::eExistingEffectFile);
                         // One Accept reports both faults, the name before the file, and marks
                         // both fields red, so the checks do not stop at the first failure.
                         Accept(dialog);
                         EXPECT_TRUE(IsRed(w.pName));
                         EXPECT_TRUE(IsRed(w.vFiles[Dialog::eExistingEffectFile]));
                     }));
    EXPECT_EQ((std::vector<std::string>{"No option selected", "Material name must not be empty.", "No file name"}),
              dialog_test::Texts(messages));
    EXPECT_EQ(kFixtureMaterials, m_pScene->NumberOfMaterials());
    EXPECT_EQ(0, SetterCalls());
    EXPECT_FALSE(m_pScene->GetModified());
}

TEST_F(AddMaterialDialog, MeshIsChosenByItsPlaceNotItsName)
{
    // The second mesh is named "none": the list's "none" still assigns nothing, the mesh's own entry assigns it.
    OpenFixture("none");
    // Item 0 is "none" by place. A lookup by text would find the mesh of that name and change its
    // material from 1 to 2.
    EXPECT_TRUE(AddWith(Dialog::eNoEffectFile, "", 0));
    EXPECT_EQ(0, m_pScene->GetObjectMaterial(0));
    EXPECT_EQ(1, m_pScene->GetObjectMaterial(1));
    // Item 2 is the second mesh. The call above already added material 2, so this one adds
    // material 3, which is kFixtureMaterials + 1.
    EXPECT_TRUE(AddWith(Dialog::eNoEffectFile, "", 2));
    EXPECT_EQ(int(kFixtureMaterials + 1), m_pScene->GetObjectMaterial(1));
    EXPECT_EQ(0, m_pScene->GetObjectMaterial(0));
}

TEST_F(AddMaterialDialog, FailedWriteIsReportedAndAddsNothing)
{
    OpenFixture();
    // This directory is never created, so opening a file in it fails with the system's "No such
    // file or directory", the text expected below.
    const std::string sMissing = m_Dir / "missing";
    for (const int nOption : {Dialog::eEmptyEffectFile, Dialog::eEffectLibrary})
    {
        fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
        // m_Output belongs to the fixture and outlives a pass, so the first pass's error has to go
        // before the second is counted.
        m_Output.m_vItems.clear();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(AddWith(nOption, sMissing + "/fog", 0, nOption == Dialog::eEffectLibrary ? "Fog" : nullptr));
        const std::string sOut = testing::internal::GetCapturedStdout();

        const std::string sText = "Error writing to file: " + sMissing + "/fog.gobo: No such file or directory";
        ASSERT_EQ(1u, messages.Shown().size()) << nOption;
        EXPECT_EQ("Error", messages.Shown()[0].sCaption);
        EXPECT_EQ(sText, messages.Shown()[0].sText);
        ASSERT_EQ(1u, m_Output.m_vItems.size());
        EXPECT_EQ(sText, m_Output.m_vItems[0].first);
        EXPECT_EQ(TaskListType::eError, m_Output.m_vItems[0].second);
        // The empty file's failure also goes to standard output, as one line followed by an empty one.
        EXPECT_EQ(nOption == Dialog::eEmptyEffectFile ? sText + "\n\n" : "", sOut);
        // Still the original count after each pass, so a failed write leaves no half-made material
        // behind.
        EXPECT_EQ(kFixtureMaterials, m_pScene->NumberOfMaterials());
    }
}

TEST_F(AddMaterialDialog, AFullFileSystemKeepsTheOldEffectFile)
{
    OpenFixture();
    for (const int nOption : {Dialog::eEmptyEffectFile, Dialog::eEffectLibrary})
    {
        const std::string sPath = m_Dir / "fog.gobo";
        fox_test::CScriptedMessages messages(MBOX_CLICKED_YES); // overwrite the old file, then OK the error
        // The action returns its outcome as one string. A dialog that reported success would
        // prefix "added: " and a missing box would give "no box", so the single comparison below
        // catches either.
        const std::string sError = yol_test::ExpectFullDiskKeepsTheOldFile(
            {sPath, 64,
             [&]
             {
                 const bool bAdded =
                     AddWith(nOption, m_Dir / "fog", 0, nOption == Dialog::eEffectLibrary ? "Fog" : nullptr);
                 const std::string sShown = messages.Shown().empty() ? "no box" : messages.Shown().back().sText;
                 return (bAdded ? "added: " : "") + sShown;
             },
             true});
        EXPECT_EQ("Error writing to file: " + sPath + ": " + yol_test::FileTooLarge(), sError) << nOption;
        EXPECT_EQ(kFixtureMaterials, m_pScene->NumberOfMaterials());
    }
}

TEST_F(AddMaterialDialog, ExistingEffectFileIsUsedAsTypedWithItsFirstEffect)
{
    OpenFixture();
    ASSERT_TRUE(yol_test::WriteFileBytes(m_Dir / "Fog.gobo", LibraryBytes("Fog.gobo")));
    // Text that holds no effect; it tests that an unreadable effect file does not stop the
    // material from being added.
    ASSERT_TRUE(yol_test::WriteFileBytes(m_Dir / "bad.txt", "no effects here"));
    EXPECT_TRUE(AddWith(Dialog::eExistingEffectFile, "Fog.gobo"));
    EXPECT_EQ(UtilGetFirstEffectName((m_Dir / "Fog.gobo").c_str()), m_pScene->GetMaterialEffectName(kFixtureMaterials));
    EXPECT_TRUE(m_Output.m_vItems.empty());

    // A file without effects is still bound, with no effect name, and its failure listed.
    EXPECT_TRUE(AddWith(Dialog::eExistingEffectFile, "bad.txt"));
    ASSERT_EQ(kFixtureMaterials + 2, m_pScene->NumberOfMaterials());
    // The model's directory is put in front, but the name keeps its .txt. For an existing file no
    // .gobo is appended, unlike for the files the dialog writes.
    EXPECT_EQ(FXString((m_Dir / "bad.txt").c_str()), m_pScene->GetMaterialEffectFileName(kFixtureMaterials + 1));
    EXPECT_STREQ("", m_pScene->GetMaterialEffectName(kFixtureMaterials + 1).text());
    ASSERT_EQ(1u, m_Output.m_vItems.size());
    EXPECT_EQ("Failed to get effects for " + m_Dir / "bad.txt", m_Output.m_vItems[0].first);
}

TEST_F(AddMaterialDialog, FixedFunctionApiOffersOnlyNoEffectFile)
{
    OpenFixture();
    // Must be set before Run, which builds the dialog; the options are checked below as they stand
    // on opening, without a Select.
    m_Controller.m_eAPI = eAPIOGLES1;
    EXPECT_TRUE(Run(FXWindow::ID_NONE,
                    [&](Dialog &dialog, SWidgets &w)
                    {
                        for (int i = 0; i < Dialog::eOptionCount; ++i)
                        {
                            EXPECT_EQ(i == Dialog::eNoEffectFile, bool(w.vOptions[i]->getCheck())) << i;
                            EXPECT_EQ(i == Dialog::eNoEffectFile, bool(w.vOptions[i]->isEnabled())) << i;
                        }
                        // A texture already in the list is found there, not listed twice.
                        w.vFiles[Dialog::eNoEffectFile]->setText("rock.png");
                        Accept(dialog);
                    }));
    EXPECT_STREQ("rock.png", m_pScene->GetMaterialTextureFileName(kFixtureMaterials).text());
    // The textures are counted in a saved and reloaded model. A second entry for rock.png would
    // make the count 3.
    m_pScene->SaveMek((m_Dir / "saved.mek").c_str());
    CYOLTModelMEK saved;
    ASSERT_EQ(0, saved.ReadFromFile((m_Dir / "saved.mek").c_str()));
    EXPECT_EQ(2u, saved.nTextures);
}

namespace
{
    // The file dialogs' stand-in: chooses s_sChoice and records the titles and kinds.
    std::string s_sChoice;
    // Outlives a single test, so the test clears it before use.
    std::vector<std::pair<bool, std::string>> s_vChooserCalls;
    // A plain function whose address is handed to SetFileChooser, so it cannot capture anything;
    // the choice and the record are therefore kept in namespace variables.
    bool ChooseScripted(bool bSave, const FXString &sTitle, FXApp *, const char **, FXString &sFile, FXString &, bool,
                        bool)
    {
        s_vChooserCalls.emplace_back(bSave, sTitle.text());
        sFile = s_sChoice.c_str();
        return true;
    }
}

TEST_F(AddMaterialDialog, BrowseWarnsOnceForAnotherDirectoryAndReturnsToTheModels)
{
    OpenFixture();
    // The directory is process-wide and browsing leaves it at the model's, so the start is saved
    // here and restored below for the tests that follow.
    char acStart[PATH_MAX];
    ASSERT_NE(nullptr, ::getcwd(acStart, sizeof acStart));
    TovanUtils::SetFileChooser(&ChooseScripted);
    s_vChooserCalls.clear();
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    Run(FXDialogBox::ID_CANCEL,
        [&](Dialog &dialog, SWidgets &w)
        {
            // A file beside the model raises no warning; the later choice from /tmp does, which
            // accounts for the one message counted at the end.
            s_sChoice = m_Dir / "here.gobo";
            dialog.handle(nullptr, FXSEL(SEL_COMMAND, Dialog::ID_SELECT_EFFECT_FILE), nullptr);
            EXPECT_EQ(s_sChoice, w.vFiles[Dialog::eExistingEffectFile]->getText().text());
            EXPECT_TRUE(messages.Shown().empty());

            s_sChoice = "/tmp/elsewhere.gobo";
            dialog.handle(nullptr, FXSEL(SEL_COMMAND, Dialog::ID_SELECT_NEW_EFFECT_FILE), nullptr);
            EXPECT_EQ(s_sChoice, w.vFiles[Dialog::eEmptyEffectFile]->getText().text());
        });
    // Removes the scripted chooser so that later tests in this program do not get its canned
    // answer.
    TovanUtils::SetFileChooser(nullptr);
    char acNow[PATH_MAX], acModel[PATH_MAX];
    ASSERT_NE(nullptr, ::getcwd(acNow, sizeof acNow));
    // getcwd reports a path with symbolic links resolved, so the model's directory is resolved the
    // same way before the two are compared.
    ASSERT_NE(nullptr, ::realpath(m_Dir.Path().c_str(), acModel));
    EXPECT_STREQ(acModel, acNow);
    EXPECT_EQ(0, ::chdir(acStart));

    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ("Warning", messages.Shown()[0].sCaption);
    EXPECT_EQ(c_differentDirectoryWarning, messages.Shown()[0].sText);
    // The first element is the chooser's save flag: false for picking an existing effect file,
    // true for naming a new one.
    EXPECT_EQ((std::vector<std::pair<bool, std::string>>{{false, "Add Effect File"}, {true, "Add Material"}}),
              s_vChooserCalls);
}
