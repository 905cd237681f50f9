// The one way the GUI programs show message boxes: every box goes through the current answerer, which is the
// toolkit's modal FXMessageBox unless a test has put a scripted answerer (or a default of its own) in its place.
#include "MessageReporter.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "BoxText.h"

namespace FX
{
    // The pictures of the toolkit's own message boxes (GIF data that its library exports).
    extern const FXuchar erroricon[], warningicon[], questionicon[], infoicon[];
}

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

    // The toolkit's picture of a box of the kind.
    const FXuchar *BoxPicture(EMessageKind eKind)
    {
        switch (eKind)
        {
            case EMessageKind::Information: return FX::infoicon;
            case EMessageKind::Question: return FX::questionicon;
            case EMessageKind::Warning: return FX::warningicon;
            case EMessageKind::Error: return FX::erroricon;
        }
        return FX::infoicon;
    }

    // The label of a toolkit box that shows its text: the one label that is no button and has no picture.
    FXLabel *TextLabel(FXWindow *pWindow)
    {
        for (FXWindow *w = pWindow->getFirst(); w; w = w->getNext())
        {
            if (FXLabel *p = dynamic_cast<FXLabel *>(w); p && !dynamic_cast<FXButton *>(w) && !p->getIcon())
                return p;
            if (FXLabel *p = TextLabel(w))
                return p;
        }
        return nullptr;
    }

    // The narrowest text area, in pixels: a few words, on a screen too narrow for more.
    constexpr int kMinTextWidth = 100;

    // A box that its text would make taller or wider than the screen (a line kept whole, WrapBoxText) shows the text
    // in a read-only area in its label's place, as wide as its widest line or the screen allows, of the rows that
    // fit, scrolled to its first line; the rest scrolls. Boxes that fit stay as they are.
    void FitToScreen(FXMessageBox &box, const FXString &sText)
    {
        const int nScreenWidth = box.getRoot()->getWidth(), nScreenHeight = box.getRoot()->getHeight();
        const bool bTooWide = box.getDefaultWidth() > nScreenWidth - kBoxScreenSideMargin;
        if (!bTooWide && box.getDefaultHeight() <= nScreenHeight - kBoxScreenMargin)
            return;
        FXLabel *pLabel = TextLabel(&box);
        if (!pLabel)
            return;
        const int nBesideText = box.getDefaultWidth() - pLabel->getDefaultWidth();
        FXText *pText = new FXText(static_cast<FXComposite *>(pLabel->getParent()), nullptr, 0,
                                   TEXT_READONLY | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        pText->setText(sText);
        // As wide as its widest line beside the scroll bar, so no line needs the horizontal one, where the screen
        // has room for that.
        const FXFont *pFont = pText->getFont();
        int nLines = 0, nWidest = 0;
        for (FXint nStart = 0; nStart <= sText.length(); ++nLines)
        {
            FXint nEnd = sText.find('\n', nStart);
            if (nEnd < 0)
                nEnd = sText.length();
            nWidest = std::max(nWidest, pFont->getTextWidth(sText.text() + nStart, nEnd - nStart));
            nStart = nEnd + 1;
        }
        pText->setVisibleColumns(1);
        int nWidth = pText->getDefaultWidth() - pFont->getTextWidth("8", 1) + nWidest +
                     pText->verticalScrollBar()->getDefaultWidth();
        // A line wider than the screen scrolls sideways, the horizontal scroll bar below the rows.
        int nBar = 0;
        if (bTooWide)
        {
            nWidth = std::min(nWidth, std::max(nScreenWidth - kBoxScreenSideMargin - nBesideText, kMinTextWidth));
            nBar = pText->horizontalScrollBar()->getDefaultHeight();
        }
        pText->setWidth(nWidth);
        pText->setLayoutHints(pText->getLayoutHints() | LAYOUT_FIX_WIDTH);
        pLabel->setText(FXString::null);
        pLabel->hide();
        pText->setVisibleRows(1);
        pText->setVisibleRows(
            BoxRowsOnScreen(nLines, pFont->getFontHeight(), box.getDefaultHeight() + nBar, nScreenHeight));
        if (nBar > 0)
        {
            pText->setHeight(pText->getDefaultHeight() + nBar);
            pText->setLayoutHints(pText->getLayoutHints() | LAYOUT_FIX_HEIGHT);
        }
    }

    // The toolkit's box of the request's kind over pOwner (a window, placed over it, or the application, placed
    // on the screen), its long lines broken and its size kept to the screen's. The text is shown as given:
    // nothing in it is read as a format.
    template<class TOwner>
    FXuint ShowModalBox(TOwner *pOwner, FXuint uPlacement, const SMessageRequest &r)
    {
        const FXString sText = WrapBoxText(r.sText.empty() ? "" : r.sText.text()).c_str();
        FXGIFIcon icon(r.pApp, BoxPicture(r.eKind));
        FXMessageBox box(pOwner, r.sCaption, sText, &icon, r.uButtons | DECOR_TITLE | DECOR_BORDER);
        FitToScreen(box, sText);
        return box.execute(uPlacement);
    }

    FXuint Report(SMessageRequest r)
    {
        assert(r.pApp);
        if (const MessageAnswerer &fn = CurrentAnswerer())
            return fn(r);
        if (const MessageAnswerer &fn = DefaultAnswerer())
            return fn(r);
        return r.pOwner ? ShowModalBox(r.pOwner, PLACEMENT_OWNER, r) : ShowModalBox(r.pApp, PLACEMENT_SCREEN, r);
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
