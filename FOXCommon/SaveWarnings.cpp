// The warnings of a GUI program's saves, shown once the save is over.
#include "SaveWarnings.h"

#include <cstdio>

#include "MessageReporter.h"
#include "YOLTOutputFile.h"

namespace
{
    CSaveWarnings *s_pInstalled = nullptr;
}

FXDEFMAP(CSaveWarnings) CSaveWarningsMap[] = {FXMAPFUNC(SEL_CHORE, CSaveWarnings::ID_SHOW, CSaveWarnings::onShow)};

FXIMPLEMENT(CSaveWarnings, FXObject, CSaveWarningsMap, ARRAYNUMBER(CSaveWarningsMap))

CSaveWarnings::CSaveWarnings(FXApp *pApp) : m_pApp(pApp), m_GUIThread(std::this_thread::get_id())
{
    s_pInstalled = this;
    YOLTSetSaveWarning(&CSaveWarnings::Warn);
}

CSaveWarnings::~CSaveWarnings()
{
    // A later object may have taken over; its registration must survive this destructor.
    if (s_pInstalled == this)
    {
        s_pInstalled = nullptr;
        YOLTSetSaveWarning(nullptr);
    }
    // m_pApp is null in an object made by the default constructor.
    if (m_pApp)
        m_pApp->removeChore(this, ID_SHOW);
}

void CSaveWarnings::Warn(const char *pszText)
{
    if (!s_pInstalled || std::this_thread::get_id() != s_pInstalled->m_GUIThread)
    {
        std::fprintf(stderr, "%s\n", pszText);
        return;
    }
    // The warning is only queued here, so no box opens inside the save; several warnings of one
    // save gather in the list and onShow goes through them in order.
    s_pInstalled->m_vWaiting.emplace_back(pszText);
    s_pInstalled->m_pApp->addChore(s_pInstalled, ID_SHOW);
}

long CSaveWarnings::onShow(FXObject *, FXSelector, void *)
{
    std::vector<std::string> vShown;
    // The list is emptied before the first box opens. A warning that arrives while a box is up
    // then goes into the member, with a chore of its own, and does not change the vector being
    // walked.
    vShown.swap(m_vWaiting);
    for (const std::string &sText : vShown)
        ReportMessage(m_pApp, EMessageKind::Warning, MBOX_OK, "Save", sText.c_str());
    return 1;
}
