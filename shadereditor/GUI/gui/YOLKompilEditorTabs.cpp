// The main window's tab commands: new, open, save, close, the tab strip's menus and middle click, the session
// and the "General" preference page.
#include "YOLKompilEditorWindow.h"

#include "CommonIcons.h"
#include "FileChooser.h"
#include "KompilEditorPreferencesPage.h"
#include "KompilEditorSettings.h"
#include "MessageReporter.h"
#include "SessionText.h"
#include "ShaderEditor.h"
#include "ShaderTabSaving.h"

#include <cstdio>
#include <cstdlib>

using namespace KompilEditorSettings;

namespace
{
    // Carries out the commands that open, save and close tabs. Failures in opening and saving
    // arrive as thrown FXString texts, which are caught here and shown as messages. Saving reports
    // success as a bool, and the closing functions pass a false upwards, so a cancelled question
    // or a failed save stops the whole close, even that of the main window. Many steps act on the
    // editor's current tab, so the right tab has to be made current first.
    constexpr int kIconClose = 12;

    const char *const kSaveFailed = "Error while saving file";
    const char *const kReadFailed = "Error reading file";
}

// ---- Opening and saving ----------------------------------------------------------------------------------------

void CYOLKompilEditorWindow::OpenFile(const FXString &sPath)
{
    try
    {
        m_pEditor->Open(sPath, -1);
        // Reached when Open did not throw, so a file that failed to open is not added to the
        // recent files.
        m_RecentFiles.appendFile(sPath);
    }
    catch (const FXString &sError)
    {
        ReportMessage(this, EMessageKind::Error, MBOX_OK, kReadFailed, sError);
    }
}

void CYOLKompilEditorWindow::OpenFilesAtStart(const std::vector<FXString> &vPaths)
{
    FXString sFailed;
    for (const FXString &sPath : vPaths)
    {
        try
        {
            m_pEditor->Open(sPath, -1);
            m_RecentFiles.appendFile(sPath);
        }
        catch (const FXString &)
        {
            // Failures are collected so that one bad path neither stops the rest nor raises a box
            // of its own.
            sFailed += sPath + "\n";
        }
    }
    if (!sFailed.empty())
        ReportMessage(this, EMessageKind::Error, MBOX_OK, "Failed to open",
                      FXStringFormat("The following files could not be opened:\n\n%s", sFailed.text()));
}

bool CYOLKompilEditorWindow::SaveShaderTab(CShaderTabPage *pTab, bool bSaveAs)
{
    // An unmodified tab that has a file counts as saved; Save As goes on regardless.
    if (!pTab->IsModified() && pTab->HasFile() && !bSaveAs)
        return true;
    FXString sPath = pTab->GetPath();
    // A tab without a file needs a name even for a plain save, so it takes the same way as Save
    // As.
    const bool bChosen = bSaveAs || !pTab->HasFile();
    if (bChosen)
    {
        const FXString sTitle = "Save " + pTab->GetLabel(false) + " as...";
        // The chooser receives the tab's present path and replaces it with the choice; cancelling
        // leaves the tab untouched and returns false.
        if (!FileChooser().SaveFile(getApp(), sTitle, g_ppszFileFormats, sPath, m_sSaveDir))
            return false;
    }
    // Has to come before SaveToFile, which writes to the path. The check is told whether the path
    // was just chosen or was already the tab's own.
    if (!MaySaveShaderTab(getApp(), *m_pEditor, *pTab, sPath, bChosen, kSaveFailed))
        return false;
    pTab->SaveToFile(sPath);
    return true;
}

// Turns a thrown error into a message and false, so callers see a cancelled and a failed save
// alike as "not saved".
bool CYOLKompilEditorWindow::SaveWithReport(CShaderTabPage *pTab, bool bSaveAs)
{
    try
    {
        return SaveShaderTab(pTab, bSaveAs);
    }
    catch (const FXString &sError)
    {
        ReportMessage(this, EMessageKind::Error, MBOX_OK, kSaveFailed, sError);
        return false;
    }
}

long CYOLKompilEditorWindow::onCmdNew(FXObject *, FXSelector, void *)
{
    m_pEditor->AddNew(CShaderTabPage::eText);
    return 1;
}

long CYOLKompilEditorWindow::onCmdOpen(FXObject *, FXSelector, void *)
{
    for (const FXString &sPath : FileChooser().OpenFiles(getApp(), "Open Shader", g_ppszFileFormats, m_sOpenDir))
        OpenFile(sPath);
    return 1;
}

long CYOLKompilEditorWindow::onCmdOpenRecent(FXObject *, FXSelector, void *ptr)
{
    OpenFile(static_cast<const char *>(ptr));
    return 1;
}

long CYOLKompilEditorWindow::onCmdOpenDropped(FXObject *, FXSelector, void *ptr)
{
    OpenFile(static_cast<const char *>(ptr));
    return 1;
}

long CYOLKompilEditorWindow::onCmdSave(FXObject *, FXSelector sel, void *)
{
    // Save and Save As share this handler; the selector's ID tells them apart.
    if (CShaderTabPage *pTab = m_pEditor->GetCurrentTab())
        SaveWithReport(pTab, FXSELID(sel) == ID_SAVE_AS);
    return 1;
}

long CYOLKompilEditorWindow::onCmdSaveAll(FXObject *, FXSelector, void *)
{
    // The first cancelled or failed save ends the round; tabs saved before it stay saved.
    for (int i = 0; i < m_pEditor->NumTabs(); ++i)
        if (!SaveWithReport(m_pEditor->GetTab(i), false))
            break;
    return 1;
}

// ---- Closing -----------------------------------------------------------------------------------------------------

bool CYOLKompilEditorWindow::AskToSave(CShaderTabPage *pTab, const char *pszCaption)
{
    const FXString sText = "Changes to " + pTab->GetLabel(false) + " have not yet been saved. Save now?";
    const FXuint uAnswer = ReportMessage(this, EMessageKind::Question, MBOX_SAVE_CANCEL_DONTSAVE, pszCaption, sText);
    if (uAnswer == MBOX_CLICKED_CANCEL)
        return false;
    // Don't Save gives true without writing. Save gives the result of the save, so cancelling the
    // file chooser of an unnamed tab also keeps the tab open.
    return uAnswer != MBOX_CLICKED_SAVE || SaveWithReport(pTab, false);
}

bool CYOLKompilEditorWindow::CloseCurrentShaderTab()
{
    CShaderTabPage *pTab = m_pEditor->GetCurrentTab();
    if (!pTab)
        return true;
    if (pTab->IsModified() && !AskToSave(pTab, "Save changes?"))
        return false;
    // Asked after the save question, so cancelling there leaves the profile tabs alone as well.
    if (pTab->NumProfileTabs() > 0)
    {
        const FXuint uAnswer =
            ReportMessage(this, EMessageKind::Question, MBOX_YES_NO, "Keep profile tabs?",
                          "There are profile tabs associated with the tab you want to close.Do you want to keep them?");
        if (uAnswer == MBOX_CLICKED_NO)
            CloseCurrentProfileTabs();
        // Deleting profile tabs may have changed the current tab, and CloseCurrent below works on
        // whichever is current.
        m_pEditor->SetCurrent(pTab, false);
    }
    m_pEditor->CloseCurrent();
    return true;
}

void CYOLKompilEditorWindow::CloseCurrentProfileTabs()
{
    CShaderTabPage *pTab = m_pEditor->GetCurrentTab();
    if (!pTab)
        return;
    // Takes the first profile tab each time because the list shrinks with every deletion; a
    // counting index would skip entries. The editor index is looked up afresh for the same reason.
    while (pTab->NumProfileTabs() > 0)
        m_pEditor->DeleteTab(m_pEditor->GetTabIndex(pTab->GetProfileTab(0)));
}

// Works in three passes: ask about every modified tab, collect the session, then close. A cancel
// in the first pass therefore leaves all tabs open, though files already saved stay saved.
bool CYOLKompilEditorWindow::CloseAllShaderTabs(FXString *pSession)
{
    for (int i = 0; i < m_pEditor->NumTabs(); ++i)
    {
        CShaderTabPage *pTab = m_pEditor->GetTab(i);
        if (!pTab->IsModified())
            continue;
        // Brings the tab to the front so that the user sees what the question is about.
        m_pEditor->SetCurrent(i, true);
        if (!AskToSave(pTab, "Save changes"))
            return false;
    }
    // Collected after the questions, so a new tab that was just saved under a name is included,
    // and before CloseAll, which removes the tabs. Profile pages and tabs without a file are left
    // out.
    if (pSession)
    {
        std::vector<FXString> vPaths;
        for (int i = 0; i < m_pEditor->NumTabs(); ++i)
            if (!m_pEditor->GetTab(i)->IsProfilePage() && m_pEditor->GetTab(i)->HasFile())
                vPaths.push_back(m_pEditor->GetTab(i)->GetPath());
        *pSession = JoinSession(vPaths);
    }
    m_pEditor->CloseAll();
    return true;
}

FXbool CYOLKompilEditorWindow::close(FXbool notify)
{
    const bool bSession = m_pSettings->readBoolEntry(kGeneral, kOpenLastSession, false);
    FXString sSession;
    // A null pointer skips collecting the session. On a cancel the window stays open and the
    // stored session is not touched.
    if (!CloseAllShaderTabs(bSession ? &sSession : nullptr))
        return FALSE;
    // Written even when the option is off; the string is then empty and replaces an older session.
    m_pSettings->writeStringEntry(kGeneral, kLastSession, sSession.text());
    return FXMainWindow::close(notify);
}

long CYOLKompilEditorWindow::onCmdCloseTab(FXObject *, FXSelector, void *)
{
    CloseCurrentShaderTab();
    return 1;
}

long CYOLKompilEditorWindow::onCmdCloseAll(FXObject *, FXSelector, void *)
{
    CloseAllShaderTabs();
    return 1;
}

// ---- The tab strip -----------------------------------------------------------------------------------------------

long CYOLKompilEditorWindow::onEditorMessage(FXObject *pSender, FXSelector sel, void *ptr)
{
    const FXEvent *pEvent = static_cast<const FXEvent *>(ptr);
    switch (FXSELTYPE(sel))
    {
        case SEL_CLOSE: CloseCurrentShaderTab(); break;
        case SEL_RIGHTBUTTONRELEASE:
            // A release after the mouse has moved ends a drag and opens no menu.
            if (pEvent && !pEvent->moved)
                ShowTabMenu(pSender, pEvent);
            break;
        case SEL_MIDDLEBUTTONRELEASE:
        {
            // Null when the sender is not a shader tab; a middle click there closes nothing.
            CShaderTabPage *pTab = dynamic_cast<CShaderTabPage *>(pSender);
            if (pEvent && !pEvent->moved && pTab && m_pSettings->readBoolEntry(kGeneral, kMiddleClose, false))
            {
                // The close command acts on the current tab, so the clicked one must become
                // current first.
                m_pEditor->SetCurrent(pTab, true);
                handle(this, FXSEL(SEL_COMMAND, ID_CLOSE_TAB), nullptr);
            }
            break;
        }
    }
    return 1;
}

void CYOLKompilEditorWindow::ShowTabMenu(FXObject *pSender, const FXEvent *pEvent)
{
    FXMenuPane menu(this);
    // A click on a tab gives that tab's own menu, a click elsewhere the general one.
    if (CShaderTabPage *pTab = dynamic_cast<CShaderTabPage *>(pSender))
    {
        m_pEditor->SetCurrent(pTab, true);
        new FXMenuCommand(&menu, "Close", CommonIcons::ppIcon16[kIconClose], this, ID_CLOSE_TAB);
        if (!pTab->IsProfilePage())
        {
            new FXMenuSeparator(&menu);
            // Each entry sends ID_SET_TYPE plus its table position straight to the tab, so the
            // table's order must match the tab's type numbers. Profile pages get no type choice.
            for (int i = 0; i < CShaderTabPage::eNumTypes; ++i)
                new FXMenuRadio(&menu, CShaderTabPage::aTypes[i].pszName, pTab, CShaderTabPage::ID_SET_TYPE + i,
                                MENU_AUTOGRAY);
        }
    }
    else
    {
        new FXMenuCommand(&menu, "Close current tab", nullptr, this, ID_CLOSE_TAB, MENU_AUTOGRAY);
        new FXMenuCommand(&menu, "Close all tabs", nullptr, this, ID_CLOSE_ALL, MENU_AUTOGRAY);
    }
    menu.create();
    menu.popup(nullptr, pEvent->root_x, pEvent->root_y);
    // Waits until the menu is closed, since the pane is a local object and is destroyed on return.
    getApp()->runModalWhileShown(&menu);
}

// ---- Preference page ---------------------------------------------------------------------------------------------

CPreferencesPage *CYOLKompilEditorWindow::CreatePreferencesPage(int nIndex, FXComposite *pParent)
{
    // There is one page, so 0 is the valid index; another value is a programming error and ends
    // the program.
    if (nIndex != 0)
    {
        std::fprintf(stderr, "GUI/gui: CreatePreferencesPage: page index %d out of range\n", nIndex);
        std::abort();
    }
    return new CKompilEditorPreferencesPage(pParent, m_pSettings);
}

// The index is ignored because the single page has a single label.
FXString CYOLKompilEditorWindow::GetPreferencesPageLabel(int)
{
    return "General";
}
