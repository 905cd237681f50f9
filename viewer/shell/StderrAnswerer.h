// The message-box answerer of the viewer's screenshot mode: no box is shown; each goes to standard error as
// "<title>: <text>" and is answered with its safe choice.
#pragma once

#include "MessageReporter.h"

// The safe choice of a box: Cancel when it offers Cancel, else No when it offers No, else OK.
FXuint SafeAnswer(FXuint uButtons);
// Writes "<caption>: <text>" and a newline to standard error and returns SafeAnswer of the buttons.
FXuint AnswerOnStderr(const SMessageRequest &request);
