// Answers for the message-box seam in tests: a scripted answerer records every box the code under test would show
// and answers it from a script; a box no script answers fails the test. No modal box ever blocks a test.
#include "FOXTestMessages.h"

#include <gtest/gtest.h>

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

FXuint fox_test::FailUnansweredMessage(const SMessageRequest &r)
{
    ADD_FAILURE() << "A message box that no script answers: \"" << r.sCaption.text() << "\": " << r.sText.text();
    switch (r.uButtons)
    {
        case MBOX_OK: return MBOX_CLICKED_OK;
        case MBOX_YES_NO: return MBOX_CLICKED_NO;
        default: return MBOX_CLICKED_CANCEL;
    }
}
