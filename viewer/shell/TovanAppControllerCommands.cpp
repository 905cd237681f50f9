// The controller's commands for the menus, the context menu and the tree panels: opening a file in the editor,
// the texture tool, the mesh context menu, deleting a material, reloading and the object viewers.
#include "TovanAppController.h"

#include "FloatingScene.h"
#include "MessageReporter.h"
#include "ModalChildRun.h"
#include "ObjectViewer.h"
#include "ScenePanel.h"
#include "ShaderEditor.h"
#include "TextureTool.h"
#include "ToolPaths.h"
#include "TovanIcons.h"
#include "TovanUtils.h"
#include "TovanWindow.h"
#include "TreeItem.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace
{
    constexpr const char *kReady = "Ready.";
}

// The file is opened before the layout is touched, because a throw from Open must leave the
// windows as the user had them. Only an FXString is caught here, so an exception of another type
// passes to the caller.
void CTovanAppController::OpenInEditor(const FXString &sPath, int nType)
{
    if (!m_pShaderEditor)
        return;
    try
    {
        m_pShaderEditor->Open(sPath, nType);
    }
    catch (const FXString &sError)
    {
        ReportMessage(m_pMainWindow, EMessageKind::Error, MBOX_OK, "Error while opening file", sError);
        return;
    }
    // In the scene-only layout the main window's own command handler is called directly, with a
    // null sender, to bring up the editor. The mode is read again for the next test, so it sees
    // whatever the handler left in m_eViewMode.
    if (m_eViewMode == eViewModeScene && m_pMainWindow)
        m_pMainWindow->onCmdViewEditor(nullptr, 0, nullptr);
    if (m_eViewMode == eViewModeFloatingWindows && m_pFloatingEditor)
        m_pFloatingEditor->setFocus();
    if (m_pMainWindow)
        m_pMainWindow->onResizeWindow(nullptr, 0, nullptr);
}

void CTovanAppController::OpenInYOLMipsmith(const FXString &sTexture)
{
    // The tool: as the suite's programs are found (and then stored), else the user's choice.
    FXString sTool = ToolPaths::FindTextureTool(*m_pTovanData);
    if (sTool.empty())
    {
        if (ReportMessage(m_pMainWindow, EMessageKind::Error, MBOX_OK_CANCEL, "Image viewer not found!",
                          "Cannot find image viewer to display the texture.\n\nPlease select the location of "
                          "your image viwer, e.g. YOLMipsmith.") != MBOX_CLICKED_OK)
            return;
        static const char *s_ppszExecutables[] = {"*", "Executable files", nullptr};
        FXString sDirectory = FXSystem::getCurrentDirectory();
        if (!TovanUtils::GetOpenFilename("Select location of YOLMipsmith", m_pApp, s_ppszExecutables, sTool, sDirectory,
                                         true, true))
            return;
    }
    // Covers both ways of getting a path. One that equals the stored setting is not written again,
    // while a tool just picked in the dialog is remembered for the next call.
    if (sTool != m_pTovanData->GetPathMipsmithGUI())
        m_pTovanData->SetPathMipsmithGUI(sTool);

    // A name without a folder lies beside the model (the working folder while none is open).
    FXString sFolder = m_pTovanData->GetMekDirectory();
    if (sFolder.empty())
        sFolder = FXSystem::getCurrentDirectory();
    const std::string sPath = TextureTool::TexturePath(sTexture.text(), sFolder.text());
    // The viewer waits for the tool's end, its windows drawn meanwhile but taking no input.
    if (!TextureTool::Started(RunChildWhileDrawing(m_pApp, TextureTool::Request(sTool.text(), sPath))))
        SetStatus("Cannot start " + sTool);
}

void CTovanAppController::RightClickMenu(FXWindow *pOwner)
{
    if (!m_pScene || !pOwner || !m_pSceneTreePanel)
        return;
    // The cast is unchecked, so the scene tree must hold nothing but CTreeItem entries. IsMesh
    // then filters out the other kinds before GetNumber is used as an object index.
    auto *pMesh = static_cast<CTreeItem *>(m_pSceneTreePanel->getCurrentItem());
    if (!pMesh || !pMesh->IsMesh())
        return;

    // One radio entry per material, carrying its index + 1; the mesh's own material is checked.
    const int nAssigned = m_pScene->GetObjectMaterial(unsigned(pMesh->GetNumber()));
    // Both popups belong to this function. pMaterials is declared first so that it is destroyed
    // last, after pMenu, whose cascade entry points to it.
    std::unique_ptr<FXPopup> pMaterials(new FXPopup(pOwner, POPUP_VERTICAL | FRAME_RAISED | FRAME_THICK));
    for (unsigned i = 0; i < m_pScene->NumberOfMaterials(); ++i)
    {
        auto *pEntry = new FXMenuRadio(pMaterials.get(), m_pScene->GetMaterialName(i), m_pMainWindow,
                                       YOLTovanWindow::ID_ASSIGN_MATERIAL_TO_OBJECT);
        // Material 0 is stored as 1 and material 4 as 5, so null user data never stands for a
        // material. Code that reads the value has to subtract 1.
        pEntry->setUserData(reinterpret_cast<void *>(std::intptr_t(i) + 1));
        // Compared as signed numbers, so a negative nAssigned leaves every entry unchecked.
        pEntry->setCheck(int(i) == nAssigned);
    }

    std::unique_ptr<FXPopup> pMenu(new FXPopup(pOwner, POPUP_VERTICAL | FRAME_RAISED | FRAME_THICK));
    new FXMenuCascade(pMenu.get(), "Select Material", TovanIcons::ppIcon16only[TovanIcons::eMask], pMaterials.get());
    auto *pViewerEntry = new FXMenuCommand(pMenu.get(), "Open in Object Viewer", nullptr, this, ID_OBJECT_VIEWER);
    // The same test guards CreateObjectViewer, so the entry is grey when the command would do
    // nothing.
    if (!CObjectViewer::CanShowSelected(this))
        pViewerEntry->disable();
    new FXMenuCommand(pMenu.get(), "Open Object Data Viewer", nullptr, this, ID_OBJECT_DATA_VIEWER);
    new FXMenuCommand(pMenu.get(), "Fit to screen", nullptr,
                      m_pMainScenePanel ? m_pMainScenePanel->GetUpdateReceiver() : nullptr,
                      CShellScenePanel::ID_ZOOM_SELECTED);

    // At the pointer, in screen coordinates.
    FXint nX = 0, nY = 0, nRootX = 0, nRootY = 0;
    FXuint uButtons = 0;
    pOwner->getCursorPosition(nX, nY, uButtons);
    pOwner->translateCoordinatesTo(nRootX, nRootY, m_pApp->getRootWindow(), nX, nY);
    // These windows are built while the application is already running, so they have no native
    // window until create is called. That has to happen before popup shows the menu.
    pMaterials->create();
    pMenu->create();
    pMenu->popup(nullptr, nRootX, nRootY);
    // Blocks in a nested event loop until the menu closes. Without it the function would return at
    // once and destroy both popups while they are still on screen.
    m_pApp->runModalWhileShown(pMenu.get());
}

void CTovanAppController::DeleteMaterial(CTreeItem *pMaterialItem)
{
    // The null tests come first because the later ones use the pointers. With three materials,
    // numbers 0 to 2 pass, while -1 and 3 return without a change.
    if (!m_pScene || !pMaterialItem || pMaterialItem->GetNumber() < 0 ||
        unsigned(pMaterialItem->GetNumber()) >= m_pScene->NumberOfMaterials())
        return;
    SetStatus("Deleting Material ... ");
    CWaitCursorScope wait(this);
    m_pScene->DeleteMaterial(unsigned(pMaterialItem->GetNumber()));
    SetStatus(kReady);
}

void CTovanAppController::ReloadMek()
{
    const FXString sFile = m_pTovanData->GetMekFilename();
    // The built-in name counts only when no file name is set. It is passed as a copy because the
    // parameter is a reference, and one bound to m_sBuiltInName would change under the callee if
    // opening reassigns that member.
    if (sFile.empty() && !m_sBuiltInName.empty())
        OpenBuiltInMek(FXString(m_sBuiltInName));
    else
        OpenMek(sFile);
}

// ---- Object viewers ----

void CTovanAppController::CreateObjectViewer()
{
    if (!CObjectViewer::CanShowSelected(this))
        return;
    SetStatus("Loading Object Viewer ... ");
    {
        // The inner block ends the wait cursor before the scene cursors are set below.
        CWaitCursorScope wait(this);
        auto *pViewer = new CObjectViewer(this, ID_OBJECT_VIEWER, this);
        pViewer->create();
        CScenePanel *pPanel = pViewer->GetScenePanel();
        if (m_pMainScenePanel)
        {
            // The main panel's view is handed over first, and ZoomSelected then fits it to the
            // object. The selection must last until that is done, which is why it is set to -1
            // only afterwards.
            const SCamera camera = m_pMainScenePanel->GetCamera();
            pPanel->SetCamera(&camera);
        }
        pPanel->ZoomSelected();
        // The viewer and its panel are entered in two parallel lists, and ForgetObjectViewer has
        // to take them out of both.
        m_vObjectViewers.push_back(pViewer);
        m_vObjectViewerPanels.push_back(pPanel);
        m_pTovanData->SetSelectedNode(-1);
        SetStatus(kReady);
    }
    // Run after the panel has joined the list, so that the new viewer also gets the cursor of the
    // current mouse mode.
    SetCursorForScene(MouseModeCursor(m_eMouseMoveMode));
}

long CTovanAppController::onCmdObjectViewerCreate(FXObject *, FXSelector, void *)
{
    CreateObjectViewer();
    return 1;
}

long CTovanAppController::onCmdObjectViewerClosed(FXObject *pSender, FXSelector, void *)
{
    // A sender of another type becomes null in the cast, which ForgetObjectViewer ignores.
    ForgetObjectViewer(dynamic_cast<CObjectViewer *>(pSender));
    return 1;
}

void CTovanAppController::ForgetObjectViewer(CObjectViewer *pViewer)
{
    if (!pViewer)
        return;
    m_vObjectViewers.erase(std::remove(m_vObjectViewers.begin(), m_vObjectViewers.end(), pViewer),
                           m_vObjectViewers.end());
    // The viewer is asked for its panel, so it must still be alive here and still return the
    // pointer that was listed. A viewer that is not in the lists changes nothing.
    CShellScenePanel *pPanel = pViewer->GetScenePanel();
    m_vObjectViewerPanels.erase(std::remove(m_vObjectViewerPanels.begin(), m_vObjectViewerPanels.end(), pPanel),
                                m_vObjectViewerPanels.end());
}

void CTovanAppController::DeleteObjectViewers()
{
    // Iterates over a copy because each delete erases an entry from the member and would
    // invalidate its iterators. With two viewers the member shrinks from 2 to 1 to 0, while the
    // copy keeps both pointers.
    const std::vector<CObjectViewer *> vViewers = m_vObjectViewers;
    for (CObjectViewer *pViewer : vViewers)
        delete pViewer; // it leaves the lists as it goes
}
