// The lock-wait notice of a GUI program's saves.
#include "SaveWaitNotice.h"

#include "YOLTOutputFile.h"

namespace
{
    // The object that Notice passes the saves' calls to: the last one installed, null once that
    // one is destroyed.
    CSaveWaitNotice *s_pInstalled = nullptr;
}

FXDEFMAP(CSaveWaitNotice)
CSaveWaitNoticeMap[] = {FXMAPFUNC(SEL_CHORE, CSaveWaitNotice::ID_TAKE_BACK, CSaveWaitNotice::onTakeBack)};

FXIMPLEMENT(CSaveWaitNotice, FXObject, CSaveWaitNoticeMap, ARRAYNUMBER(CSaveWaitNoticeMap))

CSaveWaitNotice::CSaveWaitNotice(FXStatusLine *pLine) : m_pApp(pLine->getApp()), m_pLine(pLine)
{
    Install();
}

CSaveWaitNotice::CSaveWaitNotice(FXTopWindow *pWindow) : m_pApp(pWindow->getApp()), m_pWindow(pWindow)
{
    Install();
}

CSaveWaitNotice::~CSaveWaitNotice()
{
    // A chore left behind would be sent to a destroyed object.
    m_pApp->removeChore(this, ID_TAKE_BACK);
    // When a later notice has taken over, its registration stays as it is.
    if (s_pInstalled == this)
    {
        s_pInstalled = nullptr;
        YOLTSetSaveWaitNotice(nullptr);
    }
}

void CSaveWaitNotice::Install()
{
    m_GUIThread = std::this_thread::get_id();
    s_pInstalled = this;
    YOLTSetSaveWaitNotice(&CSaveWaitNotice::Notice);
}

void CSaveWaitNotice::Notice(const char *pszPath)
{
    if (s_pInstalled && std::this_thread::get_id() == s_pInstalled->m_GUIThread)
        s_pInstalled->Show(YOLTSaveWaitText(pszPath).c_str());
}

void CSaveWaitNotice::Show(const FXString &sText)
{
    if (m_pLine)
    {
        // The passing text, drawn now: the GUI update that would draw it waits for the save.
        m_pLine->setText(sText);
        m_pLine->repaint();
    }
    else
    {
        // The window manager draws the title while the program waits.
        if (m_pWindow->getTitle() != m_sShown)
            m_sTitle = m_pWindow->getTitle();
        // Built from the saved title, not the current one, so that a second notice replaces the
        // first: "Doc - A" becomes "Doc - B", not "Doc - A - B".
        m_sShown = m_sTitle + " - " + sText;
        m_pWindow->setTitle(m_sShown);
        m_pApp->addChore(this, ID_TAKE_BACK);
    }
    // Sends the buffered requests to the display now, since the event loop does not run again
    // until the save returns.
    m_pApp->flush();
}

long CSaveWaitNotice::onTakeBack(FXObject *, FXSelector, void *)
{
    if (m_pWindow->getTitle() == m_sShown)
        m_pWindow->setTitle(m_sTitle);
    // Forgets the notice, so that the next Show saves the window's title afresh.
    m_sShown = FXString::null;
    return 1;
}
