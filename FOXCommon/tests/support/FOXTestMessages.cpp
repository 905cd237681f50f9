// A scripted answerer for the message-box seam: records every box the code under test would show and
// answers it from a script, so no modal box ever blocks a test.
#include "FOXTestMessages.h"

fox_test::CScriptedMessages::CScriptedMessages(FXuint uDefault) : m_uDefault(uDefault)
{
    m_fnPrevious = SetMessageAnswerer(
        [this](const SMessageRequest &r)
        {
            m_vShown.push_back({r.eKind, r.uButtons, r.sCaption.text(), r.sText.text()});
            if (m_qAnswers.empty())
                return m_uDefault;
            const FXuint u = m_qAnswers.front();
            m_qAnswers.pop_front();
            return u;
        });
}

fox_test::CScriptedMessages::~CScriptedMessages()
{
    SetMessageAnswerer(std::move(m_fnPrevious));
}
