// The texture tool's error boxes: a caught exception turned into an operation's message.
#pragma once

#include <fx.h>

namespace texturetool
{

    // The message for the exception being handled (call only inside a catch block): `format` filled with a
    // library exception's text (one "%s"), or `unknown` for an exception of any other type.
    FXString failureText(const char *format, const char *unknown);

    // Shows the error box caption / text with an OK button, owned by the application.
    void reportError(FXApp *app, const char *caption, const FXString &text);

} // namespace texturetool
