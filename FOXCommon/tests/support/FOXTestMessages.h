// Answers for the message-box seam in tests: a scripted answerer records every box the code under test would show
// and answers it from a script; a box no script answers fails the test. No modal box ever blocks a test.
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

    // The test programs' answer to a box that no script answers, put in place by TestApp(): the running test fails
    // at once with the box's caption and text, and the box gets the button that changes least (Cancel, else No,
    // else OK), so nothing waits for a click.
    FXuint FailUnansweredMessage(const SMessageRequest &r);

    // The toolkit's modal box answers boxes no script answers while it exists; for tests of that box itself,
    // which end it with a modal script.
    class CToolkitMessageBoxes
    {
    public:
        CToolkitMessageBoxes() : m_fnPrevious(SetDefaultMessageAnswerer({})) {}
        ~CToolkitMessageBoxes() { SetDefaultMessageAnswerer(std::move(m_fnPrevious)); }
        CToolkitMessageBoxes(const CToolkitMessageBoxes &) = delete;
        CToolkitMessageBoxes &operator=(const CToolkitMessageBoxes &) = delete;

    private:
        MessageAnswerer m_fnPrevious;
    };
}
