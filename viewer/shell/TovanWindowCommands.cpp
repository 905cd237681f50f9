// The main window's command and update handlers for files, help, tools, scene navigation, cameras, animation,
// background colour, render switches, materials, the editor's tabs and the task list.
#include "TovanWindow.h"

#include "ColorDialog.h"
#include "MessageReporter.h"
#include "ModelFileImport.h"
#include "ObjectViewer.h"
#include "OutputController.h"
#include "OpenDocs.h"
#include "PreferencesDialog.h"
#include "SaveTarget.h"
#include "SceneDialogs.h"
#include "SceneToolbarControls.h"
#include "ShaderEditor.h"
#include "TovanAppController.h"
#include "TovanIcons.h"
#include "TovanProgram.h"
#include "TovanUtils.h"
#include "TreeItem.h"
#include "YOLTTextureLoad.h"

#include <cstdint>

namespace
{
    constexpr const char *kSaveErrorTitle = "Error while saving file";
    // The camera box: the rows before the cameras, and the most rows it shows.
    constexpr int kCameraBoxFixedRows = 2;
    constexpr int kCameraBoxMaxRows = 15;
    // The preferences dialog's size.
    constexpr int kPreferencesWidth = 550, kPreferencesHeight = 500;

    // A colour byte as a component 0..1.
    float Component(FXuint nByte)
    {
        // FXuint converts to float exactly in this range, so byte 0 gives 0.0, 51 gives 0.2 and
        // 255 gives exactly 1.0. Dividing by 256 would leave full white just short of 1.
        return float(nByte) / 255.0f;
    }

    // Runs an editor save or close; an error text the editor throws is shown in the saving-error box.
    template<class F>
    void ReportSaveErrors(FXWindow *pOwner, F fn)
    {
        // Only an FXString thrown by fn is caught; any other exception type passes through to the
        // caller. After the box closes the handler carries on to its normal return, so a failed
        // save doesn't leave the toolkit's message dispatch by exception.
        try
        {
            fn();
        }
        catch (const FXString &sError)
        {
            ReportMessage(pOwner, EMessageKind::Error, MBOX_OK, kSaveErrorTitle, sError);
        }
    }
}

// Returns null when there is no scene tree, no current item, or a current item that isn't a mesh,
// so callers need a single test. The static_cast relies on the tree holding only CTreeItem
// entries.
CTreeItem *YOLTovanWindow::CurrentMeshItem() const
{
    CTovanTreeList *pTree = m_pController->GetSceneTreePanel();
    auto *pItem = pTree ? static_cast<CTreeItem *>(pTree->getCurrentItem()) : nullptr;
    return pItem && pItem->IsMesh() ? pItem : nullptr;
}

// ---- File, help and tools ----

long YOLTovanWindow::onCmdAbout(FXObject *, FXSelector, void *)
{
    m_pController->ShowAboutDialog(0);
    return 1;
}

long YOLTovanWindow::onCmdShowSemanticsDialog(FXObject *, FXSelector, void *)
{
    m_pController->OpenSemanticInfoDialog();
    return 1;
}

long YOLTovanWindow::onCmdShowMekPropertiesDialog(FXObject *, FXSelector, void *)
{
    m_pController->OpenMekInfoDialog();
    return 1;
}

long YOLTovanWindow::onCmdHelpBox(FXObject *, FXSelector, void *)
{
    OpenDocs(getApp(), "YOLTovan.User Manual.*.External.pdf", FXString("..") + "/" + "Documentation", "");
    return 1;
}

long YOLTovanWindow::onCmdFopen(FXObject *, FXSelector, void *)
{
    // sDirectory starts the dialog in the current model's directory. sFile is used only when the
    // dialog reports a choice, so a cancel leaves the open model alone.
    FXString sFile, sDirectory = GetTovanData()->GetMekDirectory();
    if (TovanUtils::GetOpenFilename("Open Mek File", getApp(), g_ppszTovanOpenFormats, sFile, sDirectory, true, true))
        m_pController->OpenMek(sFile);
    return 1;
}

long YOLTovanWindow::onCmdImportFile(FXObject *, FXSelector, void *)
{
    FXString sFile, sDirectory = GetTovanData()->GetMekDirectory();
    if (TovanUtils::GetOpenFilename("Import File", getApp(), g_ppszTovanImportFormats, sFile, sDirectory, true, true))
        m_pController->ImportCollada(sFile);
    return 1;
}

// Order matters here: pick a name, turn it into the name really written, check that name, save,
// then compare folders. Each refusal or failure on the way returns 1, since the command counts as
// handled even when nothing was saved.
long YOLTovanWindow::onCmdSaveAs(FXObject *, FXSelector, void *)
{
    if (!GetScene())
        return 1;
    FXString sFile, sDirectory = GetTovanData()->GetMekDirectory();
    if (!TovanUtils::GetSaveFilename("Save Mek File", getApp(), g_ppszTovanSaveFormats, sFile, sDirectory, false,
                                     false))
        return 1;
    // The checks below must see this name and not the one typed, because this is the one SaveMek
    // receives. Testing sFile could ask about a different file from the one replaced.
    const FXString sName = ModelFileImport::MekSaveName(sFile.text()).c_str();
    if (!IsRegularSaveTarget(getApp(), sName, "Save File") ||
        !ConfirmReplaceOnSaveAs(getApp(), sName, GetTovanData()->GetMekFilename()))
        return 1;
    // A model saved into another folder finds there only what is there: the files it names that stay behind are
    // said.
    const FXString sFromFolder = GetScene()->GetMekDirectory();
    if (!m_pController->SaveMek(sName))
        return 1;
    const std::vector<FXString> vLeft = GetScene()->FilesLeftBehind(sFromFolder);
    if (vLeft.empty())
        return 1;
    // Each in the task list, where a long list stays to be read; the box names the first of them.
    std::vector<std::string> vNames;
    // The names are gathered whether or not there is an output controller, so the box has its list
    // even when no task list can be filled.
    for (const FXString &sLeft : vLeft)
    {
        vNames.push_back(sLeft.text());
        if (COutputController *pOutput = m_pController->GetOutputController())
            pOutput->TaskListAddItem("Stays in " + sFromFolder + ": " + sLeft, TaskListType::eWarning);
    }
    ReportMessage(
        this, EMessageKind::Warning, MBOX_OK, "Save File",
        ModelFileImport::LeftBehindText(GetScene()->GetMekDirectory().text(), sFromFolder.text(), vNames).c_str());
    return 1;
}

// Saves both halves of the work: the model, then the editor's tabs. A scene without a file name
// goes to Save As, and the command ends with it. Without a scene an empty name is no matter, and
// only the tabs are saved. An unmodified model isn't written again.
long YOLTovanWindow::onCmdFsave(FXObject *, FXSelector, void *)
{
    const FXString sName = GetTovanData()->GetMekFilename();
    if (GetScene() && sName.empty())
        return onCmdSaveAs(nullptr, 0, nullptr);
    if (GetScene() && GetScene()->GetModified())
        m_pController->SaveMek(sName);
    if (m_pController->GetShaderEditor())
        m_pController->SaveAllShaderTabs();
    return 1;
}

long YOLTovanWindow::onUpdFsave(FXObject *pSender, FXSelector, void *)
{
    // Two sources enable the entry, matching the two things the save command writes: a changed
    // scene or a changed editor file. Dropping the second would grey the entry while only shader
    // text has changes.
    AnswerUpdate(pSender, (GetScene() && GetScene()->GetModified()) || m_pController->EditorFileModified(), false);
    return 1;
}

long YOLTovanWindow::onCmdCloseMek(FXObject *, FXSelector, void *)
{
    m_pController->CloseCurrentMek();
    return 1;
}

// The recent-files object sends the chosen file's name as message data, a plain C string. Null
// data is ignored.
long YOLTovanWindow::onCmdRecentFile(FXObject *, FXSelector, void *pData)
{
    if (pData)
        m_pController->OpenMek(static_cast<const char *>(pData));
    return 1;
}

long YOLTovanWindow::onCmdReloadMek(FXObject *, FXSelector, void *)
{
    m_pController->ReloadMek();
    return 1;
}

long YOLTovanWindow::onUpdEnableSenderIfMekOpen(FXObject *pSender, FXSelector, void *)
{
    AnswerUpdate(pSender, GetScene() != nullptr, false);
    return 1;
}

long YOLTovanWindow::onCmdPreferences(FXObject *, FXSelector, void *)
{
    // The dialog lives on the stack, which works because execute runs a modal loop and returns
    // only once the dialog is closed. It is given both this window and the shader editor.
    CPreferencesDialog dialog(this, {this, m_pController->GetShaderEditor()});
    dialog.resize(kPreferencesWidth, kPreferencesHeight);
    dialog.execute(PLACEMENT_CURSOR);
    return 1;
}

long YOLTovanWindow::onCmdObjectViewer(FXObject *, FXSelector, void *)
{
    // The controller's own message handler does the work, so the command goes on as a FOX message
    // with this window as the sender, not as a direct call.
    m_pController->handle(this, FXSEL(SEL_COMMAND, CTovanAppController::ID_OBJECT_VIEWER), nullptr);
    return 1;
}

long YOLTovanWindow::onUpdObjectViewer(FXObject *pSender, FXSelector, void *)
{
    AnswerUpdate(pSender, CObjectViewer::CanShowSelected(m_pController), false);
    return 1;
}

// ---- Fitting ----

long YOLTovanWindow::onCmdZoom(FXObject *, FXSelector, void *)
{
    if (CShellScenePanel *pPanel = GetMainScenePanel())
        pPanel->ZoomSelected();
    return 1;
}

// The command itself checks only for a panel; the need for a current mesh is expressed here, by
// greying the sender.
long YOLTovanWindow::onUpdZoom(FXObject *pSender, FXSelector, void *)
{
    AnswerUpdate(pSender, GetScene() && CurrentMeshItem(), false);
    return 1;
}

long YOLTovanWindow::onCmdZoomAll(FXObject *, FXSelector, void *)
{
    if (CShellScenePanel *pPanel = GetMainScenePanel())
        pPanel->ZoomAll();
    return 1;
}

long YOLTovanWindow::onCmdCentreSelected(FXObject *, FXSelector, void *)
{
    if (CShellScenePanel *pPanel = GetMainScenePanel())
        pPanel->CentreSelected();
    return 1;
}

long YOLTovanWindow::onUpdCentreSelected(FXObject *pSender, FXSelector, void *)
{
    AnswerUpdate(pSender, GetMainScenePanel() && CurrentMeshItem(), false);
    return 1;
}

// ---- Cameras ----

long YOLTovanWindow::onCmdCameraBox(FXObject *pSender, FXSelector, void *)
{
    auto *pBox = dynamic_cast<FXListBox *>(pSender);
    CShellScenePanel *pPanel = GetMainScenePanel();
    if (!pBox || !pPanel)
        return 1;
    // Rows map to camera numbers by taking off the two fixed rows: row 0, "Follow Selected", gives
    // -2, row 1, "No Camera", gives -1, and row 2 gives camera 0.
    pPanel->SetCameraNumber(pBox->getCurrentItem() - kCameraBoxFixedRows);
    m_pController->HandleUpdate(CScene::eUpdateRedraw);
    return 1;
}

// Keeps the box in step with the scene. FOX sends updates over and over while idle, so every
// branch first checks whether there is something to change; otherwise the list would be rebuilt
// and repainted constantly.
long YOLTovanWindow::onUpdCameraBox(FXObject *pSender, FXSelector, void *)
{
    auto *pBox = dynamic_cast<FXListBox *>(pSender);
    if (!pBox)
        return 1;
    CScene *pScene = GetScene();
    if (!pScene)
    {
        if (pBox->getNumItems() > 0)
            pBox->clearItems();
        return 1;
    }
    const int nCameras = int(pScene->NumberOfCameras());
    // The row count alone decides between renaming and rebuilding. With 3 cameras the box must
    // hold 5 rows. An empty box never matches, since even a scene without cameras needs the 2
    // fixed rows, so the first update with a scene always builds the list.
    if (pBox->getNumItems() == nCameras + kCameraBoxFixedRows)
    {
        // Same count: rename the rows that differ, in place.
        for (int i = 0; i < nCameras; ++i)
        {
            const FXString sName = pScene->GetCameraName(unsigned(i));
            if (pBox->getItemText(i + kCameraBoxFixedRows) != sName)
                pBox->setItemText(i + kCameraBoxFixedRows, sName);
        }
    }
    else
    {
        pBox->clearItems();
        // These two rows must stay in this order and number: onCmdCameraBox and the selection
        // below both depend on kCameraBoxFixedRows as the offset.
        pBox->appendItem("Follow Selected");
        pBox->appendItem("No Camera");
        for (int i = 0; i < nCameras; ++i)
            pBox->appendItem(pScene->GetCameraName(unsigned(i)), TovanIcons::ppIcon16only[TovanIcons::eVideocam]);
        // Shows one row more than the list holds, up to the limit: 4 cameras give 4 + 2 + 1 = 7
        // rows, while 20 cameras would give 23 and are cut to 15, leaving the rest to scrolling.
        pBox->setNumVisible(FXMIN(nCameras + kCameraBoxFixedRows + 1, kCameraBoxMaxRows));
    }
    if (CShellScenePanel *pPanel = GetMainScenePanel())
    {
        // The reverse of the mapping in onCmdCameraBox: index -2 selects row 0, and camera 3
        // selects row 5. This comes after the rebuild, which loses the current row. An index
        // outside the list leaves the selection as it is, and false keeps the box from sending a
        // command back for a change the user didn't make.
        const int nRow = pPanel->GetCamera().nIndex + kCameraBoxFixedRows;
        if (nRow >= 0 && nRow < pBox->getNumItems() && pBox->getCurrentItem() != nRow)
            pBox->setCurrentItem(nRow, false);
    }
    return 1;
}

long YOLTovanWindow::onCmdCurrentCameraProperties(FXObject *, FXSelector, void *)
{
    // The camera dialog edits the free view.
    if (CShellScenePanel *pPanel = GetMainScenePanel())
        pPanel->SetCameraNumber(-1);
    if (CScene *pScene = GetScene())
        SceneDialogs::EditCamera(this, pScene, m_pOutputController, -1);
    return 1;
}

// ---- Animation ----

long YOLTovanWindow::onCmdPlayPause(FXObject *, FXSelector, void *)
{
    GetTovanData()->SetPlay(!GetTovanData()->GetPlay());
    return 1;
}

long YOLTovanWindow::onUpdPlayPause(FXObject *pSender, FXSelector, void *)
{
    // Runs without a scene too, so the scene pointer passed on may be null; the play state comes
    // from the shared data, not from the scene.
    SceneToolbarControls::UpdatePlayPause(this, pSender, GetScene(), GetTovanData()->GetPlay());
    return 1;
}

long YOLTovanWindow::onUpdAnimationTime(FXObject *pSender, FXSelector, void *)
{
    SceneToolbarControls::UpdateSlider(pSender, GetScene());
    return 1;
}

long YOLTovanWindow::onCmdAnimationTime(FXObject *pSender, FXSelector, void *pData)
{
    SceneToolbarControls::SliderMoved(pSender, pData, GetScene(), GetTovanData());
    return 1;
}

long YOLTovanWindow::onUpdAnimationTimeBox(FXObject *pSender, FXSelector, void *)
{
    SceneToolbarControls::UpdateFrameBox(pSender, GetScene());
    return 1;
}

long YOLTovanWindow::onCmdAnimationTimeBox(FXObject *pSender, FXSelector, void *)
{
    SceneToolbarControls::FrameTyped(pSender, GetScene());
    return 1;
}

// ---- Background colour: the scene previews every pick; Cancel restores the colour kept at the start ----

long YOLTovanWindow::onCmdBgColourSelector(FXObject *, FXSelector, void *)
{
    CScene *pScene = GetScene();
    if (!pScene)
        return 1;
    CColorDialog dialog(this, "Background Colour", this, ID_BACKGROUND_COLOUR_CHANGED);
    dialog.create();
    // Kept as the original floats, not as the bytes shown in the dialog. The conversion below
    // truncates, so 0.5 becomes 127 and would come back as about 0.498; restoring from bytes would
    // shift the colour slightly on every Cancel.
    const YOLTVec3 vKept = pScene->GetBackgroundColour();
    dialog.setRGBA(FXRGBA(FXuint(vKept.x * 255.0f), FXuint(vKept.y * 255.0f), FXuint(vKept.z * 255.0f), 255));
    // Accept sets the final colour once more from the dialog, so the result doesn't depend on a
    // preview message having arrived for the last pick.
    if (dialog.execute(PLACEMENT_CURSOR))
    {
        const FXColor chosen = dialog.getRGBA();
        pScene->SetBackgroundColour(
            {Component(FXREDVAL(chosen)), Component(FXGREENVAL(chosen)), Component(FXBLUEVAL(chosen))});
    }
    else
        pScene->SetBackgroundColour(vKept);
    return 1;
}

// Receives the dialog's preview messages while it is still open: pData points to an FXColor with
// packed bytes. Alpha is dropped, and the redraw makes the pick visible at once.
long YOLTovanWindow::onChgBgColour(FXObject *, FXSelector, void *pData)
{
    CScene *pScene = GetScene();
    if (!pScene || !pData)
        return 1;
    const FXColor colour = *static_cast<const FXColor *>(pData);
    pScene->SetBackgroundColour(
        {Component(FXREDVAL(colour)), Component(FXGREENVAL(colour)), Component(FXBLUEVAL(colour))});
    m_pController->HandleUpdate(CScene::eUpdateRedraw);
    return 1;
}

// ---- Render switches and screenshots ----

namespace
{
    // The check entry's state after the toolkit toggled it; a sender of another kind toggles the setting.
    bool NewCheckState(FXObject *pSender, bool bCurrent)
    {
        // For a menu check the widget's state is already the new one, so inverting the setting as
        // well could disagree with the mark shown. A toolbar button has no such state: with the
        // depth test on it yields false, and the next press yields true.
        if (auto *pCheck = dynamic_cast<FXMenuCheck *>(pSender))
            return pCheck->getCheck() != FALSE;
        return !bCurrent;
    }
}

// The setting is left alone without a scene, matching the update handler that greys the sender
// then. The two culling commands below follow the same pattern, each with its own independent
// flag.
long YOLTovanWindow::onCmdDepthTest(FXObject *pSender, FXSelector, void *)
{
    if (GetScene())
        GetTovanData()->SetDepthTest(NewCheckState(pSender, GetTovanData()->GetDepthTest()));
    return 1;
}

long YOLTovanWindow::onUpdDepthTest(FXObject *pSender, FXSelector, void *)
{
    // The mark is read from the stored setting on each update, so a menu entry and a toolbar
    // button for the same switch agree whichever was used.
    AnswerUpdate(pSender, GetScene() != nullptr, GetTovanData()->GetDepthTest());
    return 1;
}

long YOLTovanWindow::onCmdCullBack(FXObject *pSender, FXSelector, void *)
{
    if (GetScene())
        GetTovanData()->SetCullBack(NewCheckState(pSender, GetTovanData()->GetCullBack()));
    return 1;
}

long YOLTovanWindow::onUpdCullBack(FXObject *pSender, FXSelector, void *)
{
    AnswerUpdate(pSender, GetScene() != nullptr, GetTovanData()->GetCullBack());
    return 1;
}

long YOLTovanWindow::onCmdCullFront(FXObject *pSender, FXSelector, void *)
{
    if (GetScene())
        GetTovanData()->SetCullFront(NewCheckState(pSender, GetTovanData()->GetCullFront()));
    return 1;
}

long YOLTovanWindow::onUpdCullFront(FXObject *pSender, FXSelector, void *)
{
    AnswerUpdate(pSender, GetScene() != nullptr, GetTovanData()->GetCullFront());
    return 1;
}

long YOLTovanWindow::onCmdSaveSceneScreenshot(FXObject *, FXSelector, void *)
{
    if (CShellScenePanel *pPanel = GetMainScenePanel())
        pPanel->SaveScreenshot();
    return 1;
}

long YOLTovanWindow::onCmdApplyShader(FXObject *, FXSelector, void *)
{
    if (GetScene())
        m_pController->HandleUpdate(CScene::eUpdateReload);
    return 1;
}

long YOLTovanWindow::onUpdApplyShader(FXObject *pSender, FXSelector, void *)
{
    // Needs a scene and an API other than eAPIOGLES1; with that API the sender stays greyed even
    // when a model is open.
    AnswerUpdate(pSender, GetScene() && m_pController->GetAPIType() != eAPIOGLES1, false);
    return 1;
}

long YOLTovanWindow::onUpdRecompileAllShaders(FXObject *pSender, FXSelector sel, void *pData)
{
    // Shares the condition of the apply command, so both build entries are enabled and greyed
    // together.
    return onUpdApplyShader(pSender, sel, pData);
}

long YOLTovanWindow::onCmdRecompileAllShaders(FXObject *, FXSelector, void *)
{
    if (GetScene())
        m_pController->RecompileAllScenePanels();
    return 1;
}

// ---- Materials ----

long YOLTovanWindow::onCmdAddMaterial(FXObject *, FXSelector, void *)
{
    CScene *pScene = GetScene();
    if (!pScene || !SceneDialogs::AddMaterial(this, pScene, m_pOutputController))
        return 1;
    // The new material is the last; its effect file opens in the editor.
    const unsigned nMaterial = pScene->NumberOfMaterials() - 1;
    if (pScene->IsMaterialEffectFileEffect(nMaterial))
        m_pController->OpenInEditor(pScene->GetMaterialEffectFileName(nMaterial), -1);
    return 1;
}

long YOLTovanWindow::onCmdDelMaterial(FXObject *, FXSelector, void *)
{
    // Materials are picked in the container tree, not in the scene tree that CurrentMeshItem
    // reads. The type test repeats the one in the update handler below, so the two must be changed
    // together.
    CTovanTreeList *pTree = m_pController->GetContainerTreePanel();
    auto *pItem = pTree ? static_cast<CTreeItem *>(pTree->getCurrentItem()) : nullptr;
    if (GetScene() && pItem && pItem->GetType() == CTreeItem::eMaterial)
        m_pController->DeleteMaterial(pItem);
    return 1;
}

long YOLTovanWindow::onUpdDelMaterial(FXObject *pSender, FXSelector, void *)
{
    CTovanTreeList *pTree = m_pController->GetContainerTreePanel();
    auto *pItem = pTree ? static_cast<CTreeItem *>(pTree->getCurrentItem()) : nullptr;
    AnswerUpdate(pSender, GetScene() && pItem && pItem->GetType() == CTreeItem::eMaterial, false);
    return 1;
}

long YOLTovanWindow::onCmdAssignMaterial(FXObject *, FXSelector, void *)
{
    CScene *pScene = GetScene();
    if (!pScene)
        return 1;
    // The scene tree's current mesh is preselected, else the first mesh.
    CTovanTreeList *pTree = m_pController->GetSceneTreePanel();
    const auto *pItem = pTree ? static_cast<const CTreeItem *>(pTree->getCurrentItem()) : nullptr;
    SceneDialogs::AssignMaterial(this, pScene, pItem && pItem->IsMesh() ? pItem->GetNumber() : 0);
    return 1;
}

// Works in two steps: find the material from the menu entry, then apply it to the current mesh.
// FXMenuCommand derives from FXMenuCaption in FOX, so the cast accepts ordinary entries as well as
// captions.
long YOLTovanWindow::onCmdAssignMaterialToObject(FXObject *pSender, FXSelector, void *)
{
    CScene *pScene = GetScene();
    auto *pEntry = dynamic_cast<FXMenuCaption *>(pSender);
    if (!pScene || !pEntry)
        return 1;
    // The context menu's entries carry their material's index + 1; a caption alone names the first material
    // of that name.
    int nMaterial = -1;
    // The stored index is shifted by 1 so that material 0 can be told from an entry with no user
    // data. With 5 materials, a tag of 3 means index 2; if only 2 are left, 2 < 2 fails and the
    // result is -1.
    if (const auto nTagged = reinterpret_cast<std::intptr_t>(pEntry->getUserData()))
        nMaterial = nTagged - 1 < std::intptr_t(pScene->NumberOfMaterials()) ? int(nTagged - 1) : -1;
    else
        for (unsigned i = 0; i < pScene->NumberOfMaterials() && nMaterial < 0; ++i)
            if (pScene->GetMaterialName(i) == pEntry->getText())
                nMaterial = int(i);
    if (CTreeItem *pMesh = CurrentMeshItem())
        pScene->SetObjectMaterial(unsigned(pMesh->GetNumber()), nMaterial);
    else
        ReportMessage(this, EMessageKind::Error, MBOX_OK, "Error", "Can't add material to non-mesh node.");
    return 1;
}

// ---- Editor tabs ----

long YOLTovanWindow::onCmdEditorOpen(FXObject *, FXSelector, void *)
{
    FXString sFile, sDirectory = GetTovanData()->GetMekDirectory();
    if (TovanUtils::GetOpenFilename("Open Shader", getApp(), g_ppszFileFormats, sFile, sDirectory, true, true))
        m_pController->OpenInEditor(sFile, -1);
    return 1;
}

// A new tab is added first; only in the pure scene view is EnableTabBookEditor called as well,
// since the other modes don't need that step here.
long YOLTovanWindow::onCmdEditorNew(FXObject *, FXSelector, void *)
{
    m_pController->GetShaderEditor()->AddNew(CShaderTabPage::eText);
    if (m_pController->GetViewMode() == eViewModeScene)
        EnableTabBookEditor();
    return 1;
}

long YOLTovanWindow::onCmdEditorSave(FXObject *, FXSelector, void *)
{
    CShaderTabPage *pTab = m_pController->GetShaderEditor()->GetCurrentTab();
    // With no current tab there is nothing to save and the command ends quietly. The false asks
    // for a plain save; onCmdEditorSaveAs differs only in passing true.
    if (pTab)
        ReportSaveErrors(this, [&] { m_pController->SaveShaderTab(pTab, false); });
    return 1;
}

long YOLTovanWindow::onCmdEditorSaveAs(FXObject *, FXSelector, void *)
{
    CShaderTabPage *pTab = m_pController->GetShaderEditor()->GetCurrentTab();
    if (pTab)
        ReportSaveErrors(this, [&] { m_pController->SaveShaderTab(pTab, true); });
    return 1;
}

long YOLTovanWindow::onCmdEditorSaveAll(FXObject *, FXSelector, void *)
{
    m_pController->SaveAllShaderTabs();
    return 1;
}

long YOLTovanWindow::onCmdEditorClose(FXObject *, FXSelector, void *)
{
    ReportSaveErrors(this, [&] { m_pController->CloseCurrentShaderTab(); });
    return 1;
}

long YOLTovanWindow::onCmdEditorCloseAll(FXObject *, FXSelector, void *)
{
    // The window's resize handler is called directly, with empty arguments, only when the
    // controller reports that the tabs were closed.
    if (m_pController->CloseAllShaderTabs())
        onResizeWindow(nullptr, 0, nullptr);
    return 1;
}

long YOLTovanWindow::onTaskListDoubleClicked(FXObject *, FXSelector, void *pData)
{
    // The list passes the clicked entry as message data. Null data, a row without a file and a
    // texture row are all ignored; otherwise the row's own tab type goes to the editor, where the
    // other callers pass -1.
    const auto *pItem = static_cast<const TaskListItem *>(pData);
    // A texture's row names its file, which is no text for the editor.
    if (pItem && !pItem->sFile.empty() && !IsTextureFileName(pItem->sFile))
        m_pController->OpenInEditor(pItem->sFile, pItem->eTabType);
    return 1;
}
