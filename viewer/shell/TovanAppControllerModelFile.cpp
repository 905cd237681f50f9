// The controller's model-file road: open, import through the converter, built-in objects, close with the save
// prompt, the missing-file check, and save.
#include "TovanAppController.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FloatingScene.h"
#include "MessageReporter.h"
#include "ModelFileImport.h"
#include "OutputController.h"
#include "SaveTarget.h"
#include "SceneDialogs.h"
#include "ScenePanel.h"
#include "ShaderEditor.h"
#include "ToolPaths.h"
#include "TornFileNotice.h"
#include "TovanProgram.h"
#include "TovanUtils.h"
#include "TovanWindow.h"
#include "TreeItem.h"
#include "YOLTInputFile.h"
#include "YOLTOutputFile.h"

namespace
{
    // A regular file that opens for reading; the open never waits (a FIFO is no such file).
    bool CanRead(const FXString &sPath)
    {
        const int fd = YOLTOpenInputFile(sPath.text());
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

    FXString CurrentDirectory()
    {
        return FXSystem::getCurrentDirectory();
    }

    // A converter line as a task-list row about the document: the line in the transcript, without its "Error:"
    // or "Warning:" in the Description column (the row's kind shows it).
    TaskListItem ConverterMessage(const std::string &sLine, bool bError, const FXString &sDocument)
    {
        TaskListItem item;
        item.sText = sLine.c_str();
        std::size_t nStart = sLine.find(':') + 1;
        while (nStart < sLine.size() && sLine[nStart] == ' ')
            ++nStart;
        item.sDescription = sLine.substr(nStart).c_str();
        item.sFile = sDocument;
        item.eKind = bError ? TaskListType::eError : TaskListType::eWarning;
        return item;
    }
}

void CTovanAppController::OpenMek(const FXString &sPathIn)
{
    if (!ModelFileImport::HasExtension(sPathIn.text(), "mek"))
    {
        ErrorMesageBox("File Open Error", "Must be a *.mek file.");
        return;
    }
    FXString sPath = sPathIn;
    if (!FXPath::isAbsolute(sPath))
        sPath = GetStartupDirectory() + "/" + sPath;
    if (!CanRead(sPath))
    {
        ErrorMesageBox("Cannot Open File", FXString("Could not the open file:\n") + sPath + "\n" +
                                               YOLTFileKindProblem(sPath.text()).c_str());
        return;
    }
    // Said before the model is read, which a torn file may fail.
    ReportTornFile(m_pApp, m_pMainWindow, sPath);

    SetStatus("Loading MEK ... " + sPath);
    CWaitCursorScope wait(this);
    try
    {
        if (!DoOpenNewMekAndCloseOld(sPath))
        {
            SetStatus("Ready.");
            return;
        }
        m_pTovanData->SetMekFilename(sPath, false);
        if (::chdir(m_pTovanData->GetMekDirectory().text()) != 0)
            SetStatus("Cannot enter " + m_pTovanData->GetMekDirectory());
        // A temporary model of a screenshot run is no file to open again.
        const bool bTemporary = m_pConversionFolder && FXPath::directory(sPath) == m_pConversionFolder->Path().c_str();
        if (m_pRecentFiles && !bTemporary)
            m_pRecentFiles->appendFile(sPath);
        if (m_pMainWindow)
            m_pMainWindow->setTitle(GetTitle() + " - " + FXPath::name(sPath));
        DoInitNewMek();
        SetStatus("Ready.");
    }
    catch (const std::runtime_error &e)
    {
        SetStatus("Ready.");
        ErrorMesageBox("Cannot Open File", FXString("Opening file failed for:\n") + sPath + "\n\n" + e.what());
    }
    catch (...)
    {
        SetStatus("Ready.");
        ErrorMesageBox("Cannot Open File", FXString("Opening file failed for:\n") + sPath + "\n\nUnhandled exception.");
    }
}

void CTovanAppController::ImportCollada(const FXString &sPathIn)
{
    if (!ModelFileImport::HasExtension(sPathIn.text(), "dae"))
    {
        ErrorMesageBox("Import Collada Error", "Must be a *.dae file.");
        return;
    }
    const FXString sDocument = FXPath::absolute(GetStartupDirectory(), sPathIn);

    // The converter: as the suite's programs are found (and then stored), else the user's choice.
    FXString sConverter = ToolPaths::FindConverter(*m_pTovanData);
    if (sConverter.empty())
    {
        if (ReportMessage(m_pMainWindow, EMessageKind::Error, MBOX_OK_CANCEL, "Collada2MEK not found!",
                          "Cannot find Collada2MEK to convert file format.") != MBOX_CLICKED_OK)
            return;
        static const char *s_ppszExecutables[] = {"*", "Executable files", nullptr};
        FXString sDirectory = CurrentDirectory();
        if (!TovanUtils::GetOpenFilename("Select location of Collada2MEK", m_pApp, s_ppszExecutables, sConverter,
                                         sDirectory, true, true))
            return;
    }
    if (sConverter != m_pTovanData->GetPathCollada2MEK())
        m_pTovanData->SetPathCollada2MEK(sConverter);

    // The output, with the overwrite question. A screenshot run converts into a folder of its own, which goes
    // at the end of the run: it asks nothing and leaves the document's folder as it was. Beside a document in a
    // folder that takes no file (a system folder, a read-only disk) the user chooses where the model goes, until
    // it is a folder that takes it.
    std::unique_ptr<ModelFileImport::CConversionFolder> pFolder;
    FXString sOutput = ModelFileImport::OutputPathFor(sDocument.text()).c_str();
    std::string sProblem = m_bScreenshot ? std::string() : ModelFileImport::OutputFolderProblem(sOutput.text());
    if (m_bScreenshot)
    {
        pFolder.reset(new ModelFileImport::CConversionFolder(sDocument.text()));
        if (pFolder->Path().empty())
        {
            ReportMessage(m_pMainWindow, EMessageKind::Error, MBOX_OK_CANCEL, "Collada2MEK",
                          FXString("Conversion to MEK failed.\n\n") + pFolder->Reason().c_str());
            return;
        }
        sOutput = pFolder->OutputPathFor(sDocument.text()).c_str();
    }
    else if (!sProblem.empty())
    {
        do
        {
            if (ReportMessage(m_pMainWindow, EMessageKind::Warning, MBOX_OK_CANCEL, "Collada2MEK",
                              "The model cannot be saved as\n" + sOutput + ":\n" + sProblem.c_str() +
                                  ".\n\nChoose where to save the model.") != MBOX_CLICKED_OK)
                return;
            // The dialog starts in the open model's folder, or at home when that takes no file either.
            const FXString sMekDir = m_pTovanData->GetMekDirectory();
            const bool bMekDirTakesFiles =
                !sMekDir.empty() &&
                ModelFileImport::OutputFolderProblem((sMekDir + "/" + FXPath::name(sOutput)).text()).empty();
            if (!ChooseImportOutput(bMekDirTakesFiles ? sMekDir : FXSystem::getHomeDirectory(), sOutput))
                return;
            sProblem = ModelFileImport::OutputFolderProblem(sOutput.text());
        } while (!sProblem.empty());
    }
    else if (CanRead(sOutput))
    {
        const FXuint uAnswer =
            ReportMessage(m_pMainWindow, EMessageKind::Warning, MBOX_YES_NO_CANCEL, "Collada2MEK",
                          FXString("MEK file already exists do you want to overwrite it?\n\n") + sOutput);
        if (uAnswer == MBOX_CLICKED_NO)
        {
            if (!ChooseImportOutput(m_pTovanData->GetMekDirectory(), sOutput))
                return;
        }
        else if (uAnswer != MBOX_CLICKED_YES)
            return;
    }

    // The converter's lines go to the output log as they come; its errors and warnings become task-list rows
    // once the result is open (the open clears the rows of the scene it replaces).
    SetStatus("Running ... Collada2MEK");
    std::vector<TaskListItem> vReported;
    const auto report = [&](const std::string &sLine)
    {
        if (m_pTaskList)
            m_pTaskList->AppendOutput(sLine.c_str());
        const ModelFileImport::ELineKind eKind = ModelFileImport::ConverterLineKind(sLine);
        if (eKind != ModelFileImport::ELineKind::Plain)
            vReported.push_back(ConverterMessage(sLine, eKind == ModelFileImport::ELineKind::Error, sDocument));
    };
    const ModelFileImport::SConversion conversion = ModelFileImport::RunConverter(
        ModelFileImport::ConverterRequest(sConverter.text(), sDocument.text(), sOutput.text()), sOutput.text(), report);
    SetStatus("Ready.");
    if (pFolder)
        m_pConversionFolder = std::move(pFolder);
    if (conversion.bConverted)
        OpenMek(sOutput);
    if (m_pTaskList)
        for (const TaskListItem &item : vReported)
            m_pTaskList->AddRow(item);
    if (!conversion.bConverted)
        ReportMessage(m_pMainWindow, EMessageKind::Error, MBOX_OK_CANCEL, "Collada2MEK",
                      FXString("Conversion to MEK failed.\n\n") + conversion.sReason.c_str());
}

bool CTovanAppController::ChooseImportOutput(const FXString &sDirectoryIn, FXString &sOutput)
{
    FXString sDirectory = sDirectoryIn, sChosen;
    if (!TovanUtils::GetSaveFilename("Save As Mek File", m_pApp, g_ppszTovanSaveFormats, sChosen, sDirectory, false,
                                     false))
        return false;
    sOutput = FXPath::absolute(CurrentDirectory(), ModelFileImport::MekSaveName(sChosen.text()).c_str());
    return IsRegularSaveTarget(m_pApp, sOutput, "Collada2MEK") &&
           ConfirmReplaceOnSaveAs(m_pApp, sOutput, FXString::null);
}

void CTovanAppController::OpenBuiltInMek(const FXString &sName)
{
    SetStatus("Loading MEK ... ");
    CWaitCursorScope wait(this);
    try
    {
        if (DoOpenNewMekAndCloseOld(sName))
        {
            m_sBuiltInName = sName;
            m_pTovanData->SetMekFilename(CurrentDirectory(), true);
            DoInitNewMek();
        }
    }
    catch (...)
    {
    }
    SetStatus("Ready.");
}

bool CTovanAppController::DoOpenNewMekAndCloseOld(const FXString &sPath)
{
    // The open scene's own file: saved (at the user's choice) before it is read again.
    const FXString sOpen = m_pTovanData->GetMekFilename();
    if (m_pScene && !sOpen.empty() && YOLTSameFile(sOpen.text(), sPath.text()))
    {
        if (!OfferToSaveCurrentMek())
            return false;
        std::unique_ptr<CScene> pNew(new CScene(this, sPath));
        if (!DiscardCurrentMek())
            return false;
        SetScene(pNew.release());
        return true;
    }
    std::unique_ptr<CScene> pNew(new CScene(this, sPath));
    if (!CloseCurrentMek())
        return false;
    SetScene(pNew.release());
    return true;
}

bool CTovanAppController::CloseCurrentMek()
{
    if (!m_pScene)
        return true;
    return OfferToSaveCurrentMek() && DiscardCurrentMek();
}

bool CTovanAppController::OfferToSaveCurrentMek()
{
    if (!m_pScene || !m_pScene->GetModified())
        return true;
    const FXString sName = m_pTovanData->GetMekFilename();
    const FXuint uAnswer =
        ReportMessage(m_pMainWindow, EMessageKind::Question, MBOX_SAVE_CANCEL_DONTSAVE, "Save Changes",
                      "Changes to have not yet been saved to:\n" + sName + "\n\nSave now?");
    if (uAnswer == MBOX_CLICKED_SAVE)
        return SaveMek(sName);
    return uAnswer == MBOX_CLICKED_NO; // Don't Save
}

bool CTovanAppController::DiscardCurrentMek()
{
    if (m_pMainWindow)
        m_pMainWindow->setTitle(GetTitle());
    // The panels draw the scene: they go first. Stand-in panels belong to their tests.
    DeleteObjectViewers();
    delete dynamic_cast<CScenePanel *>(m_pMainScenePanel);
    m_pMainScenePanel = nullptr;
    delete m_pScene;
    m_pScene = nullptr;
    if (m_pTaskList)
        m_pTaskList->ClearAllItems();
    if (m_pContainerTreePanel)
        m_pContainerTreePanel->ClearAll();
    if (m_pSceneTreePanel)
        m_pSceneTreePanel->ClearAll();
    return CloseAllShaderTabs();
}

void CTovanAppController::DoInitNewMek()
{
    m_pScene->Load();
    if (m_pMainWindow)
    {
        auto *pPanel = new CScenePanel(m_pMainWindow->GetScenePanelDock(), this, m_pOutputController);
        m_pMainScenePanel = pPanel;
        pPanel->create();
        m_pMainWindow->GetScenePanelDock()->recalc();
    }
    SetStatus("Initialise YOLTovan ... ");
    if (m_eViewMode == eViewModeEditor)
        SetViewMode_Scene();
    else if ((m_eViewMode == eViewModeFloatingScene || m_eViewMode == eViewModeFloatingWindows) && m_pFloatingScene)
        m_pFloatingScene->setFocus();
    SetMouseMode_Select();
    // The effect files the renderer reads for the materials, each said once where torn.
    std::vector<FXString> vEffects;
    for (unsigned i = 0; i < m_pScene->NumberOfMaterials(); ++i)
    {
        const FXString sEffect = m_pScene->GetMaterialEffectFileName(i);
        if (!sEffect.empty() && std::find(vEffects.begin(), vEffects.end(), sEffect) == vEffects.end())
        {
            vEffects.push_back(sEffect);
            ReportTornFile(m_pApp, m_pMainWindow, sEffect);
        }
    }
    if (!m_bScreenshot)
        CheckForRequiredFiles();
}

void CTovanAppController::CheckForRequiredFiles()
{
    if (!m_pScene)
        return;
    // The second line says what is wrong with the file.
    const auto question = [](const FXString &sFile)
    {
        return "'.\n" + FXString(YOLTFileKindProblem(sFile.text()).c_str()) +
               "\nDo you want to edit the properties of the material containing it?";
    };
    for (unsigned i = 0; i < m_pScene->NumberOfMaterials(); ++i)
    {
        const FXString sEffect = m_pScene->GetMaterialEffectFileName(i);
        if (!sEffect.empty() && !CanRead(sEffect) &&
            ReportMessage(m_pMainWindow, EMessageKind::Warning, MBOX_YES_NO, "File not found!",
                          "Cannot find '" + sEffect + question(sEffect)) == MBOX_CLICKED_YES)
            EditMaterialProperties(i);
        // The material may have changed in its dialog: its texture is read afterwards.
        const FXString sTexture = m_pScene->GetMaterialTextureFileName(i);
        if (!sTexture.empty() && !CanRead(sTexture) &&
            ReportMessage(m_pMainWindow, EMessageKind::Warning, MBOX_YES_NO, "File not found!",
                          "Cannot find texture '" + sTexture + question(sTexture)) == MBOX_CLICKED_YES)
            EditMaterialProperties(i);
    }
}

void CTovanAppController::EditMaterialProperties(unsigned nMaterial)
{
    // The material's own item is shown (a search by the file's label could find another material using it).
    CTreeItem item(CTreeItem::eMaterial, m_pScene->GetMaterialName(nMaterial), nMaterial, nullptr);
    SetContainterTreeCurrentItem(&item);
    SceneDialogs::EditMaterial(m_pMainWindow, m_pScene, m_pOutputController, int(nMaterial));
}

bool CTovanAppController::SaveMek(const FXString &sPath)
{
    try
    {
        m_pScene->SaveMek(sPath);
    }
    catch (const std::exception &e)
    {
        ErrorMesageBox("Save File", e.what());
        return false;
    }
    const FXString sName = m_pTovanData->GetMekFilename();
    if (m_pMainWindow)
        m_pMainWindow->setTitle(GetTitle() + " - " + FXPath::name(sName));
    if (m_pRecentFiles)
        m_pRecentFiles->appendFile(sName);
    return true;
}

void CTovanAppController::RecompileAllScenePanels()
{
    CWaitCursorScope wait(this);
    if (!SaveAllShaderTabs())
        return;
    if (m_pMainScenePanel)
        m_pMainScenePanel->ReloadRenderer();
    SetStatus("Loading Object Viewer ... ");
    for (CShellScenePanel *pPanel : m_vObjectViewerPanels)
        pPanel->ReloadRenderer();
    SetStatus("Ready.");
}

long CTovanAppController::onCmdOpenBuiltInObject(FXObject *pSender, FXSelector, void *)
{
    // The menu entry carries the object's file name.
    auto *pEntry = dynamic_cast<FXMenuCaption *>(pSender);
    if (!pEntry || !pEntry->getUserData())
        return 1;
    const FXString sName = *static_cast<const FXString *>(pEntry->getUserData());
    OpenBuiltInMek(sName);
    return 1;
}
