// The box that stands while the foreground compile runs: the window keeps painting behind it, and its Cancel
// ends the compiler and everything the compiler started.
#pragma once

#include "CompileRun.h"

#include <fx.h>

class CCompileWorker;

// Run by Compile, modally over its owner; it appears only when the compile takes longer than kShowDelayMs, so
// quick compiles do not flash it (input to the other windows is held from the start). Cancel, Escape and the
// close control cancel the compile; the box ends when the compiler has been killed. GUI thread only.
class CCompileProgressDialog : public FXDialogBox
{
    FXDECLARE(CCompileProgressDialog)

protected:
    CCompileProgressDialog() = default;

public:
    enum
    {
        ID_DONE = FXDialogBox::ID_LAST,
        ID_SHOW,
        ID_LAST
    };
    static constexpr FXuint kShowDelayMs = 300;

    // Runs the compile on a worker thread with the box up until it ends or is cancelled, and returns its
    // result; compiles on the calling thread when no worker thread can be had.
    static SCompileRunResult Compile(FXWindow *pOwner, const SCompileRunRequest &request);

    CCompileProgressDialog(FXWindow *pOwner, const FXString &sSource, CCompileWorker *pWorker);

    FXLabel *GetLabel() const { return m_pLabel; }
    FXButton *GetCancelButton() const { return m_pCancel; }

    long onCmdCancel(FXObject *, FXSelector, void *);
    long onDone(FXObject *, FXSelector, void *);
    long onShow(FXObject *, FXSelector, void *);

private:
    CCompileProgressDialog(const CCompileProgressDialog &) = delete;
    CCompileProgressDialog &operator=(const CCompileProgressDialog &) = delete;

    // The modal run until the worker's descriptor says it has ended.
    void Run();

    CCompileWorker *m_pWorker = nullptr;
    FXLabel *m_pLabel = nullptr;
    FXButton *m_pCancel = nullptr;
};
