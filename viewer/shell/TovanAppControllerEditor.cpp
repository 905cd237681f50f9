// The controller's editor-tab commands: saving a tab, closing the current or every tab with the save prompt,
// and saving every tab.
#include "TovanAppController.h"

#include "MessageReporter.h"
#include "ShaderEditor.h"
#include "ShaderTabSaving.h"
#include "TovanProgram.h"
#include "TovanUtils.h"
#include "TovanWindow.h"

namespace
{
    constexpr const char *kSavingShaders = "Saving Shaders ... ";
    constexpr const char *kReady = "Ready.";
    constexpr const char *kSaveErrorTitle = "Error while saving file";
}

// Needs a current tab in a live editor; with no editor or no tab it gives false.
bool CTovanAppController::EditorFileModified() const
{
    return m_pShaderEditor && m_pShaderEditor->GetCurrentTab();
}

// False means the save was refused or cancelled, and callers stop on it. An unmodified tab saved
// without bSaveAs returns true with no write, so SaveAllShaderTabs can pass every tab through
// here.
bool CTovanAppController::SaveShaderTab(CShaderTabPage *pTab, bool bSaveAs)
{
    if (!pTab->IsModified() && !bSaveAs)
        return true;
    FXString sPath = pTab->GetPath();
    // A tab without a file has no path to write to, so it takes the same dialog as Save As even
    // when bSaveAs is false.
    const bool bChosen = bSaveAs || !pTab->HasFile();
    if (bChosen)
    {
        FXString sDirectory = m_pTovanData->GetMekDirectory();
        if (!TovanUtils::GetSaveFilename("Save " + pTab->GetLabel(false) + " as...", m_pApp, g_ppszFileFormats, sPath,
                                         sDirectory, false, false))
            return false;
    }
    // Comes before the write, with the final path and whether it came from the dialog; a refusal
    // leaves the tab unsaved.
    if (!MaySaveShaderTab(m_pApp, *m_pShaderEditor, *pTab, sPath, bChosen, kSaveErrorTitle))
        return false;
    pTab->SaveToFile(sPath);
    return true;
}

// An FXString thrown during the save is not caught here. It passes to the caller before
// CloseCurrent runs, so the tab stays open with its text.
bool CTovanAppController::CloseCurrentShaderTab()
{
    CShaderTabPage *pTab = m_pShaderEditor ? m_pShaderEditor->GetCurrentTab() : nullptr;
    if (!pTab)
        return false;
    if (pTab->IsModified())
    {
        const FXuint uAnswer =
            ReportMessage(m_pMainWindow, EMessageKind::Question, MBOX_SAVE_CANCEL_DONTSAVE, "Save Changes",
                          "Changes to " + pTab->GetLabel(false) + " have not yet been saved. Save now?");
        if (uAnswer == MBOX_CLICKED_CANCEL)
            return false;
        // Don't Save falls through to the close and drops the changes. After Save, the tab closes
        // only if the save went through, so a cancelled file dialog keeps it open.
        if (uAnswer == MBOX_CLICKED_SAVE && !SaveShaderTab(pTab, false))
            return false;
    }
    m_pShaderEditor->CloseCurrent();
    return true;
}

bool CTovanAppController::CloseAllShaderTabs()
{
    if (!m_pShaderEditor)
        return true;
    try
    {
        // Ends because a successful close removes a tab. With three tabs and Cancel on the second
        // prompt, the first is gone, two stay open and the result is false.
        while (m_pShaderEditor->NumTabs() > 0)
            if (!CloseCurrentShaderTab())
                return false;
    }
    catch (const FXString &sError)
    {
        ReportMessage(m_pMainWindow, EMessageKind::Error, MBOX_OK, kSaveErrorTitle, sError);
        return false;
    }
    return true;
}

bool CTovanAppController::SaveAllShaderTabs()
{
    // No editor means nothing to save, which counts as success so that RecompileAllScenePanels
    // goes on.
    if (!m_pShaderEditor)
        return true;
    SetStatus(kSavingShaders);
    try
    {
        for (int i = 0; i < m_pShaderEditor->NumTabs(); ++i)
        {
            // Stops at the first tab that is refused; tabs before it stay saved. The status line
            // goes back to ready on this way out too, as it does after an exception.
            if (!SaveShaderTab(m_pShaderEditor->GetTab(i), false))
            {
                SetStatus(kReady);
                return false;
            }
        }
    }
    catch (const FXString &sError)
    {
        ReportMessage(m_pMainWindow, EMessageKind::Error, MBOX_OK, kSaveErrorTitle, sError);
        SetStatus(kReady);
        return false;
    }
    SetStatus(kReady);
    return true;
}
