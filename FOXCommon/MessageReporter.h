// The one way the GUI programs show message boxes: every box goes through the current answerer, which is the
// toolkit's modal FXMessageBox unless a test has put a scripted answerer (or a default of its own) in its place.
#pragma once

#include <fx.h>

#include <functional>

enum class EMessageKind
{
    Information,
    Question,
    Warning,
    Error
};

// One message box as asked for: what the user would see and which buttons they could press.
struct SMessageRequest
{
    FXApp *pApp = nullptr;      // never null
    FXWindow *pOwner = nullptr; // null: the box belongs to the application
    EMessageKind eKind = EMessageKind::Information;
    FXuint uButtons = MBOX_OK; // MBOX_OK, MBOX_OK_CANCEL, MBOX_YES_NO, MBOX_YES_NO_CANCEL, ...
    FXString sCaption;
    // Shown as given, long lines broken to fit a screen and a line that begins with a tab kept whole (WrapBoxText), in
    // an area that scrolls where the box would not fit the screen: no format directives are read.
    FXString sText;
};

// Answers a request with the button pressed: MBOX_CLICKED_OK, MBOX_CLICKED_CANCEL, MBOX_CLICKED_YES, ...
using MessageAnswerer = std::function<FXuint(const SMessageRequest &)>;

// Shows a message box over pOwner (its application's) and returns the button pressed. GUI thread only.
FXuint ReportMessage(FXWindow *pOwner, EMessageKind eKind, FXuint uButtons, const FXString &sCaption,
                     const FXString &sText);
// The same for code that has the application but no window; the box belongs to the application.
FXuint ReportMessage(FXApp *pApp, EMessageKind eKind, FXuint uButtons, const FXString &sCaption, const FXString &sText);

// Puts fnAnswerer in place of the modal box and returns the answerer it replaces (empty for the default).
// An empty fnAnswerer brings the default back. Tests use it through a scripted answerer; the only program use
// is the viewer's screenshot mode, which answers every box on standard error.
MessageAnswerer SetMessageAnswerer(MessageAnswerer fnAnswerer);

// Sets what answers a box while no answerer is put in place (empty: the toolkit's modal box, the programs' only
// default) and returns the previous default. Test programs make every box no script answers fail the test.
MessageAnswerer SetDefaultMessageAnswerer(MessageAnswerer fnAnswerer);
