// The progress box of the foreground compile: its layout, the modal wait on the worker, the delayed show and
// the cancel.
#include "CompileProgressDialog.h"

#include "CompileWorker.h"

// clang-format off
FXDEFMAP(CCompileProgressDialog) CCompileProgressDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, CCompileProgressDialog::onCmdCancel),
    FXMAPFUNC(SEL_IO_READ, CCompileProgressDialog::ID_DONE, CCompileProgressDialog::onDone),
    FXMAPFUNC(SEL_TIMEOUT, CCompileProgressDialog::ID_SHOW, CCompileProgressDialog::onShow),
};
// clang-format on

FXIMPLEMENT(CCompileProgressDialog, FXDialogBox, CCompileProgressDialogMap, ARRAYNUMBER(CCompileProgressDialogMap))

SCompileRunResult CCompileProgressDialog::Compile(FXWindow *pOwner, const SCompileRunRequest &request)
{
    // Declared outside the box's block, so the dialog, which holds a plain pointer to the worker,
    // is destroyed first.
    CCompileWorker worker;
    worker.Start(request);
    // A negative descriptor means there is nothing to wait on; the box is skipped and Finish still
    // delivers the result.
    if (worker.DoneFd() >= 0)
    {
        CCompileProgressDialog dialog(pOwner, request.sSource, &worker);
        dialog.Run();
    }
    return worker.Finish();
}

CCompileProgressDialog::CCompileProgressDialog(FXWindow *pOwner, const FXString &sSource, CCompileWorker *pWorker)
    : FXDialogBox(pOwner, "Compiling", DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE, 0, 0, 0, 0, 10, 10, 10, 10, 8, 8),
      m_pWorker(pWorker)
{
    m_pLabel = new FXLabel(this, "Compiling " + FXPath::name(sSource) + "...\nThe compiler is still running.", nullptr,
                           LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FILL_X);
    m_pCancel = new FXButton(this, "&Cancel", nullptr, this, FXDialogBox::ID_CANCEL,
                             BUTTON_NORMAL | BUTTON_INITIAL | BUTTON_DEFAULT | LAYOUT_CENTER_X);
}

void CCompileProgressDialog::Run()
{
    // Creates the window without showing it, so a compile that ends within 300 ms leaves no trace
    // on the screen.
    create();
    const int nDoneFd = m_pWorker->DoneFd();
    getApp()->addInput(nDoneFd, INPUT_READ, this, ID_DONE);
    getApp()->addTimeout(this, ID_SHOW, kShowDelayMs);
    // Blocks here while events are dispatched, until onDone calls stopModal. The modal state holds
    // even while the box is still hidden.
    getApp()->runModalFor(this);
    // After a quick compile the timer is still pending. Both registrations point at this dialog,
    // which lives on Compile's stack, so they must go before it is destroyed.
    getApp()->removeTimeout(this, ID_SHOW);
    getApp()->removeInput(nDoneFd, INPUT_READ);
    hide();
}

long CCompileProgressDialog::onShow(FXObject *, FXSelector, void *)
{
    show(PLACEMENT_OWNER);
    m_pCancel->setFocus();
    return 1;
}

long CCompileProgressDialog::onCmdCancel(FXObject *, FXSelector, void *)
{
    // The box stays until the worker has seen the cancel and ended; that takes no longer than killing the child.
    m_pWorker->Cancel();
    m_pLabel->setText("Cancelling the compile...");
    // Cancelling does not end the modal run; the button is greyed while onDone is awaited.
    m_pCancel->disable();
    return 1;
}

long CCompileProgressDialog::onDone(FXObject *, FXSelector, void *)
{
    // Reached for a finished and a cancelled compile alike; the outcome is read from the worker's
    // result, not from this modal value.
    getApp()->stopModal(this, TRUE);
    return 1;
}
