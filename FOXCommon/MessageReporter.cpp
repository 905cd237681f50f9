// The one way the GUI programs show message boxes: every box goes through the current answerer, which is the
// toolkit's modal FXMessageBox unless a test has put a scripted answerer (or a default of its own) in its place.
#include "MessageReporter.h"

#include <cassert>
#include <string>
#include <utility>

#include "BoxText.h"

namespace
{
    MessageAnswerer &CurrentAnswerer()
    {
        static MessageAnswerer fn;
        return fn;
    }

    MessageAnswerer &DefaultAnswerer()
    {
        static MessageAnswerer fn;
        return fn;
    }

    // The toolkit's box of the request's kind over pOwner (a window or the application), its long lines broken
    // to fit the screen. The text goes in as an argument, never as the format.
    template<class TOwner>
    FXuint ShowModalBox(TOwner *pOwner, const SMessageRequest &r)
    {
        const std::string sText = WrapBoxText(r.sText.empty() ? "" : r.sText.text());
        const char *pszCaption = r.sCaption.text(), *pszText = sText.c_str();
        switch (r.eKind)
        {
            case EMessageKind::Information:
                return FXMessageBox::information(pOwner, r.uButtons, pszCaption, "%s", pszText);
            case EMessageKind::Question: return FXMessageBox::question(pOwner, r.uButtons, pszCaption, "%s", pszText);
            case EMessageKind::Warning: return FXMessageBox::warning(pOwner, r.uButtons, pszCaption, "%s", pszText);
            case EMessageKind::Error: return FXMessageBox::error(pOwner, r.uButtons, pszCaption, "%s", pszText);
        }
        return MBOX_CLICKED_CANCEL;
    }

    FXuint Report(SMessageRequest r)
    {
        assert(r.pApp);
        if (const MessageAnswerer &fn = CurrentAnswerer())
            return fn(r);
        if (const MessageAnswerer &fn = DefaultAnswerer())
            return fn(r);
        return r.pOwner ? ShowModalBox(r.pOwner, r) : ShowModalBox(r.pApp, r);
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

MessageAnswerer SetDefaultMessageAnswerer(MessageAnswerer fnAnswerer)
{
    return std::exchange(DefaultAnswerer(), std::move(fnAnswerer));
}
