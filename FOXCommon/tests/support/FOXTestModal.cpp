// Ends the modal dialogs that code under test runs: a toolkit timeout finds the modal window as its loop starts,
// lets the test act on it (type a file name, check what it shows) and sends it accept or cancel.
#include "FOXTestModal.h"

namespace
{
    // How often the script looks for a modal window while none is running.
    constexpr FXuint kPollMs = 20;
}

FXDEFMAP(fox_test::CModalScript)
CModalScriptMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, fox_test::CModalScript::ID_POLL, fox_test::CModalScript::onPoll),
};

FXIMPLEMENT(fox_test::CModalScript, FXObject, CModalScriptMap, ARRAYNUMBER(CModalScriptMap))

fox_test::CModalScript::CModalScript(FXApp *pApp) : m_pApp(pApp)
{
}

fox_test::CModalScript::~CModalScript()
{
    if (m_pApp)
        m_pApp->removeTimeout(this, ID_POLL);
}

fox_test::CModalScript &fox_test::CModalScript::Then(FXSelector nEndId, Action fnAction)
{
    m_vSteps.push_back({nEndId, std::move(fnAction)});
    // Due at once: the toolkit runs due timeouts before it handles any event, so the step comes first in the
    // modal loop of the code that runs next, before an event (or a busy machine) can end that loop.
    if (!m_pApp->hasTimeout(this, ID_POLL))
        m_pApp->addTimeout(this, ID_POLL, 0);
    return *this;
}

long fox_test::CModalScript::onPoll(FXObject *, FXSelector, void *)
{
    if (size_t(m_nDone) >= m_vSteps.size())
        return 1;
    // A modal window that is no longer shown is one whose loop is ending: the next dialog follows at once.
    FXWindow *pModal = m_pApp->getModalWindow();
    if (pModal && pModal->shown())
    {
        SStep &step = m_vSteps[size_t(m_nDone++)];
        if (step.fnAction)
            step.fnAction(pModal);
        pModal->handle(this, FXSEL(SEL_COMMAND, step.nEndId), nullptr);
    }
    if (size_t(m_nDone) < m_vSteps.size())
        m_pApp->addTimeout(this, ID_POLL, pModal ? 0 : kPollMs);
    return 1;
}
