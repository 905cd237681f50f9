// The one way the GUI programs show message boxes: every box goes through the current answerer, which is the
// toolkit's modal FXMessageBox unless a test has put a scripted answerer in its place.
#include "MessageReporter.h"

#include <cassert>
#include <utility>

namespace
{
    MessageAnswerer &CurrentAnswerer()
    {
        static MessageAnswerer fn;
        return fn;
    }

    FXuint ShowModalBox(const SMessageRequest &r)
    {
        // The text goes in as an argument, never as the format.
        if (r.pOwner)
        {
            switch (r.eKind)
            {
                case EMessageKind::Information:
                    return FXMessageBox::information(r.pOwner, r.uButtons, r.sCaption.text(), "%s", r.sText.text());
                case EMessageKind::Question:
                    return FXMessageBox::question(r.pOwner, r.uButtons, r.sCaption.text(), "%s", r.sText.text());
                case EMessageKind::Warning:
                    return FXMessageBox::warning(r.pOwner, r.uButtons, r.sCaption.text(), "%s", r.sText.text());
                case EMessageKind::Error:
                    return FXMessageBox::error(r.pOwner, r.uButtons, r.sCaption.text(), "%s", r.sText.text());
            }
        }
        switch (r.eKind)
        {
            case EMessageKind::Information:
                return FXMessageBox::information(r.pApp, r.uButtons, r.sCaption.text(), "%s", r.sText.text());
            case EMessageKind::Question:
                return FXMessageBox::question(r.pApp, r.uButtons, r.sCaption.text(), "%s", r.sText.text());
            case EMessageKind::Warning:
                return FXMessageBox::warning(r.pApp, r.uButtons, r.sCaption.text(), "%s", r.sText.text());
            case EMessageKind::Error:
                return FXMessageBox::error(r.pApp, r.uButtons, r.sCaption.text(), "%s", r.sText.text());
        }
        return MBOX_CLICKED_CANCEL;
    }

    FXuint Report(SMessageRequest r)
    {
        assert(r.pApp);
        const MessageAnswerer &fn = CurrentAnswerer();
        return fn ? fn(r) : ShowModalBox(r);
    }
}

FXuint ReportMessage(FXWindow *pOwner, EMessageKind eKind, FXuint uButtons, const FXString &sCaption,
                     const FXString &sText)
{
    assert(pOwner);
    return Report({pOwner->getApp(), pOwner, eKind, uButtons, sCaption, sText});
}

FXuint ReportMessage(FXApp *pApp, EMessageKind eKind, FXuint uButtons, const FXString &sCaption, const FXString &sText)
{
    return Report({pApp, nullptr, eKind, uButtons, sCaption, sText});
}

MessageAnswerer SetMessageAnswerer(MessageAnswerer fnAnswerer)
{
    return std::exchange(CurrentAnswerer(), std::move(fnAnswerer));
}
