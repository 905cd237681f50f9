// A scripted answerer for the message-box seam: records every box the code under test would show and
// answers it from a script, so no modal box ever blocks a test.
#pragma once

#include "MessageReporter.h"

#include <deque>
#include <string>
#include <vector>

namespace fox_test
{
    struct SShownMessage
    {
        EMessageKind eKind;
        FXuint uButtons;
        std::string sCaption;
        std::string sText;
    };

    // Replaces the modal message box while it exists (the previous answerer comes back on destruction).
    // Queued answers are given in order; once they run out, every box gets uDefault.
    //     fox_test::CScriptedMessages messages;
    //     messages.Answer(MBOX_CLICKED_OK);
    //     ...
    //     ASSERT_EQ(1u, messages.Shown().size());
    //     EXPECT_EQ("File Open Failed", messages.Shown()[0].sCaption);
    class CScriptedMessages
    {
    public:
        explicit CScriptedMessages(FXuint uDefault = MBOX_CLICKED_CANCEL);
        ~CScriptedMessages();
        CScriptedMessages(const CScriptedMessages &) = delete;
        CScriptedMessages &operator=(const CScriptedMessages &) = delete;

        CScriptedMessages &Answer(FXuint uAnswer)
        {
            m_qAnswers.push_back(uAnswer);
            return *this;
        }
        const std::vector<SShownMessage> &Shown() const { return m_vShown; }

    private:
        FXuint m_uDefault;
        std::deque<FXuint> m_qAnswers;
        std::vector<SShownMessage> m_vShown;
        MessageAnswerer m_fnPrevious;
    };
}
