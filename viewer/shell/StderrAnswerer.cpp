// The message-box answerer of the viewer's screenshot mode.
#include "StderrAnswerer.h"

#include <cstdio>

// Answers message boxes without a user: AnswerOnStderr writes the request out and SafeAnswer maps
// its button set to the click that commits to least.
FXuint SafeAnswer(FXuint uButtons)
{
    // The mask keeps just the button choice, so other option bits in uButtons cannot stop a case
    // from matching.
    switch (uButtons & (MBOX_OK | MBOX_OK_CANCEL | MBOX_YES_NO | MBOX_YES_NO_CANCEL | MBOX_QUIT_CANCEL |
                        MBOX_QUIT_SAVE_CANCEL | MBOX_SKIP_SKIPALL_CANCEL | MBOX_SAVE_CANCEL_DONTSAVE))
    {
        case MBOX_OK_CANCEL:
        case MBOX_YES_NO_CANCEL:
        case MBOX_QUIT_CANCEL:
        case MBOX_QUIT_SAVE_CANCEL:
        case MBOX_SKIP_SKIPALL_CANCEL:
        case MBOX_SAVE_CANCEL_DONTSAVE: return MBOX_CLICKED_CANCEL;
        case MBOX_YES_NO: return MBOX_CLICKED_NO;
        default: return MBOX_CLICKED_OK;
    }
}

FXuint AnswerOnStderr(const SMessageRequest &request)
{
    std::fprintf(stderr, "%s: %s\n", request.sCaption.text(), request.sText.text());
    std::fflush(stderr);
    return SafeAnswer(request.uButtons);
}
