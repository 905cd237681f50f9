// Ends the modal dialogs that code under test runs: a toolkit timeout finds the modal window as its loop starts,
// lets the test act on it (type a file name, check what it shows) and sends it accept or cancel.
#pragma once

#include <fx.h>

#include <functional>
#include <vector>

namespace fox_test
{
    // One step per modal dialog, in order. Construct it right before the call that runs the dialogs:
    //     fox_test::CModalScript script(pApp);
    //     script.Accept([&](FXWindow *pModal) { ... }).Cancel();
    //     RunTheCode();                      // its first modal dialog is accepted, the second cancelled
    //     EXPECT_EQ(2, script.Ended());
    // A step runs once a modal loop is running, before the loop handles any event: the action gets the modal
    // window, then the window is sent SEL_COMMAND with the step's identifier. (An event loop run between the
    // script and the dialog makes it look every 20 ms instead.) Steps left over when no further dialog comes are
    // not run.
    class CModalScript : public FXObject
    {
        FXDECLARE(CModalScript)

    protected:
        CModalScript() = default;

    public:
        using Action = std::function<void(FXWindow *pModal)>;

        enum
        {
            ID_POLL = 1
        };

        explicit CModalScript(FXApp *pApp);
        ~CModalScript() override;

        CModalScript &Then(FXSelector nEndId, Action fnAction = {});
        CModalScript &Accept(Action fnAction = {}) { return Then(FXDialogBox::ID_ACCEPT, std::move(fnAction)); }
        CModalScript &Cancel(Action fnAction = {}) { return Then(FXDialogBox::ID_CANCEL, std::move(fnAction)); }

        // The number of dialogs ended so far.
        int Ended() const { return m_nDone; }

        long onPoll(FXObject *, FXSelector, void *);

    private:
        struct SStep
        {
            FXSelector nEndId;
            Action fnAction;
        };
        FXApp *m_pApp = nullptr;
        std::vector<SStep> m_vSteps;
        int m_nDone = 0;
    };
}
