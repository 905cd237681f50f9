// CSaveWaitDialog: how a GUI program's save waits for another save of the same file to end (YOLTSetSaveWaitPoll):
// a small modal dialog with Cancel, the program's windows repainting meanwhile.
#pragma once

#include <fx.h>

#include <thread>

// The programs save on the GUI thread, which stays in the save while it waits for the other save's lock; the
// output file asks the poll about every 50 ms meanwhile. At the first ask the dialog "Waiting for another save of
// <file> to end ..." (the name escaped, YOLTPrintableText) appears over the window that has the focus, and at
// every ask all the toolkit has queued is handled in a modal loop for the dialog alone, as an idle program handles
// it before it sleeps: the events, the repaints and layouts they ask for (a window uncovered meanwhile is painted
// before the ask returns), timers, chores and widget updates, while no input reaches any other window, so nothing
// starts another save meanwhile. Cancel (also
// Escape, or closing the dialog) gives the save up: it fails with ECANCELED (SaveFailureReason) and the file is as
// it was. The dialog goes once the program is idle again after the wait.
// Made in main for the program's whole run (the last one made is the one the saves ask; after it is destroyed
// they wait without asking anybody). A save on another thread waits without the dialog: the widgets belong to the
// GUI thread.
class CSaveWaitDialog : public FXObject
{
    FXDECLARE(CSaveWaitDialog)

public:
    enum
    {
        ID_WAIT_OVER = 1
    };

    explicit CSaveWaitDialog(FXApp *pApp);
    ~CSaveWaitDialog() override;
    CSaveWaitDialog(const CSaveWaitDialog &) = delete;
    CSaveWaitDialog &operator=(const CSaveWaitDialog &) = delete;

    // The dialog while it is up, else null.
    FXDialogBox *Dialog() const { return m_pDialog; }
    // The text it shows for a save of pszPath.
    static FXString Text(const char *pszPath);

    long onWaitOver(FXObject *, FXSelector, void *);

protected:
    CSaveWaitDialog() = default;

private:
    static bool Poll(const char *pszPath);
    // One ask: the dialog shown, what is queued handled; false once it was cancelled.
    bool Wait(const char *pszPath);
    // Handles what the toolkit has queued; false once the dialog was cancelled.
    bool HandleQueued();
    void Show(const FXString &sText);
    void Close();

    FXApp *m_pApp = nullptr;
    FXDialogBox *m_pDialog = nullptr; // owned while up
    FXLabel *m_pText = nullptr;
    std::thread::id m_GUIThread;
};

// The reason of a failed save as the programs' messages give it after the file's name: for a save given up at
// the dialog (ECANCELED) "the save was cancelled", else the system's text (strerror).
const char *SaveFailureReason(int nError);
