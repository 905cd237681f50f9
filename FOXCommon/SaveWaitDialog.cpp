// The dialog of a GUI program's save that waits for another save of the same file, with Cancel.
#include "SaveWaitDialog.h"

#include <cerrno>
#include <cstring>

#include "YOLTOutputFile.h"
#include "YOLTPrintable.h"

namespace
{
    CSaveWaitDialog *s_pInstalled = nullptr;

    // Handling what is queued may queue more (a timeout due at once, a chore that adds itself again): the rounds
    // of one ask are bounded, so that the save still looks at its lock. A round handles one chore or one widget's
    // update, or the events queued before it: the update walk over a window takes a round per widget.
    constexpr int kMaxRounds = 10000;
}

FXDEFMAP(CSaveWaitDialog)
CSaveWaitDialogMap[] = {FXMAPFUNC(SEL_CHORE, CSaveWaitDialog::ID_WAIT_OVER, CSaveWaitDialog::onWaitOver)};

FXIMPLEMENT(CSaveWaitDialog, FXObject, CSaveWaitDialogMap, ARRAYNUMBER(CSaveWaitDialogMap))

CSaveWaitDialog::CSaveWaitDialog(FXApp *pApp) : m_pApp(pApp), m_GUIThread(std::this_thread::get_id())
{
    s_pInstalled = this;
    YOLTSetSaveWaitPoll(&CSaveWaitDialog::Poll);
}

CSaveWaitDialog::~CSaveWaitDialog()
{
    if (s_pInstalled == this)
    {
        s_pInstalled = nullptr;
        YOLTSetSaveWaitPoll(nullptr);
    }
    Close();
}

FXString CSaveWaitDialog::Text(const char *pszPath)
{
    return YOLTSaveWaitText(YOLTPrintableText(pszPath).c_str()).c_str();
}

bool CSaveWaitDialog::Poll(const char *pszPath)
{
    if (!s_pInstalled || std::this_thread::get_id() != s_pInstalled->m_GUIThread)
        return true;
    return s_pInstalled->Wait(pszPath);
}

bool CSaveWaitDialog::Wait(const char *pszPath)
{
    // Until the next ask, or until the program is idle again once the wait is over.
    m_pApp->removeChore(this, ID_WAIT_OVER);
    const FXString sText = Text(pszPath);
    if (!m_pDialog)
        Show(sText);
    else if (m_pText->getText() != sText) // the next file of a commit of several
        m_pText->setText(sText);

    if (!HandleQueued())
    {
        Close();
        return false;
    }
    m_pApp->addChore(this, ID_WAIT_OVER);
    return true;
}

bool CSaveWaitDialog::HandleQueued()
{
    // Everything the server has sent so far is in the queue.
    m_pApp->flush(true);
    // The events that came meanwhile (input to the dialog alone), the repaints and layouts they ask for, chores and
    // the update of every widget, until none is left, as an idle program handles them before it sleeps. One run
    // of the loop ends at the first of these that is no event; Cancel (the dialog's own) ends it for good.
    for (int nRound = 0; nRound < kMaxRounds && m_pApp->peekEvent(); ++nRound)
        if (m_pApp->runModalWhileEvents(m_pDialog) == 0)
            return false;
    // Exposures that came meanwhile are painted too, and every drawing request has reached the server.
    m_pApp->repaint();
    return true;
}

void CSaveWaitDialog::Show(const FXString &sText)
{
    // Over the window the user saved from, where there is one.
    FXWindow *pFocus = m_pApp->getFocusWindow();
    FXWindow *pOwner = pFocus ? pFocus->getShell() : nullptr;
    if (pOwner && (pOwner == m_pApp->getRootWindow() || !pOwner->shown()))
        pOwner = nullptr;
    const FXuint nDecor = DECOR_TITLE | DECOR_BORDER;
    const char *pszTitle = "Waiting for another save";
    m_pDialog = pOwner ? new FXDialogBox(pOwner, pszTitle, nDecor) : new FXDialogBox(m_pApp, pszTitle, nDecor);
    m_pText = new FXLabel(m_pDialog, sText, nullptr, JUSTIFY_LEFT | LAYOUT_FILL_X);
    new FXHorizontalSeparator(m_pDialog, SEPARATOR_GROOVE | LAYOUT_FILL_X);
    FXHorizontalFrame *pButtons = new FXHorizontalFrame(m_pDialog, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    FXButton *pCancel =
        new FXButton(pButtons, "&Cancel", nullptr, m_pDialog, FXDialogBox::ID_CANCEL,
                     BUTTON_INITIAL | BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT | LAYOUT_CENTER_Y, 0,
                     0, 0, 0, 20, 20, 4, 4);
    m_pDialog->create();
    m_pDialog->show(pOwner ? PLACEMENT_OWNER : PLACEMENT_SCREEN);
    pCancel->setFocus();
    m_pApp->flush();
}

void CSaveWaitDialog::Close()
{
    if (m_pApp)
        m_pApp->removeChore(this, ID_WAIT_OVER);
    delete m_pDialog;
    m_pDialog = nullptr;
    m_pText = nullptr;
}

long CSaveWaitDialog::onWaitOver(FXObject *, FXSelector, void *)
{
    Close();
    return 1;
}

const char *SaveFailureReason(int nError)
{
    return nError == ECANCELED ? "the save was cancelled" : std::strerror(nError);
}
