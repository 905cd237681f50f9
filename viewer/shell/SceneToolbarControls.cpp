// The scene tool bars' shared buttons and handlers.
#include "SceneToolbarControls.h"

#include "AnimationControls.h"
#include "CommonIcons.h"
#include "Scene.h"
#include "ToolbarButton.h"
#include "TovanData.h"
#include "TovanIcons.h"

#include <cstdint>

namespace SceneToolbarControls
{
    namespace
    {
        // Button combines these options with the caller's by OR, so a caller can add options but
        // cannot take the raised frame away.
        constexpr FXuint kButtonOptions = FRAME_RAISED;
        constexpr FXint kButtonPad = 2;
    }

    void Button(FXComposite *pBar, const char *pszTip, FXIcon **ppIcons, FXObject *pTarget, FXSelector nId,
                FXuint uOptions)
    {
        // The parent bar owns the new widget, so the pointer is not kept. FOX splits the label at
        // tabs into caption and tip, and the leading tab leaves the caption empty.
        new CToolbarButton(pBar, FXString("\t") + pszTip, ppIcons, pTarget, nId, kButtonOptions | uOptions, 0, 0, 0, 0,
                           kButtonPad, kButtonPad, kButtonPad, kButtonPad);
    }

    void Separator(FXComposite *pBar)
    {
        new FXVerticalSeparator(pBar, SEPARATOR_GROOVE | LAYOUT_FILL_Y);
    }

    FXIcon **Icons(bool bLarge)
    {
        return bLarge ? CommonIcons::ppIcon24 : CommonIcons::ppIcon16;
    }

    void AnswerUpdate(FXObject *pReceiver, FXObject *pSender, bool bEnabled, bool bChecked)
    {
        pSender->handle(pReceiver, FXSEL(SEL_COMMAND, bEnabled ? FXWindow::ID_ENABLE : FXWindow::ID_DISABLE), nullptr);
        // The sender's class decides how the checked state is shown; a sender of any other class
        // gets only the enable or disable message above. isMemberOf also accepts derived classes,
        // so the cast below is valid for them.
        if (pSender->isMemberOf(FXMETACLASS(FXMenuCheck)) || pSender->isMemberOf(FXMETACLASS(FXMenuRadio)))
            pSender->handle(pReceiver, FXSEL(SEL_COMMAND, bChecked ? FXWindow::ID_CHECK : FXWindow::ID_UNCHECK),
                            nullptr);
        else if (pSender->isMemberOf(FXMETACLASS(CToolbarButton)))
            static_cast<CToolbarButton *>(pSender)->setState(bChecked ? STATE_ENGAGED : STATE_UP);
    }

    void UpdatePlayPause(FXObject *pReceiver, FXObject *pSender, const CScene *pScene, bool bPlaying)
    {
        const bool bEnabled = pScene && pScene->GetTotalFrames() >= 1.0f;
        // Without a frame to play the button falls back to the play icon, even if bPlaying is
        // still set.
        bPlaying = bEnabled && bPlaying;
        if (auto *pButton = dynamic_cast<CToolbarButton *>(pSender))
        {
            const int nIcon = bPlaying ? TovanIcons::ePause : TovanIcons::ePlay;
            // Update passes repeat all the time, so the icon is set only when it changes. The
            // 16-pixel set is used both to compare and to set.
            if (pButton->getIcon() != CommonIcons::ppIcon16[nIcon])
                pButton->setIcon(&CommonIcons::ppIcon16[nIcon]);
        }
        pSender->handle(pReceiver, FXSEL(SEL_COMMAND, bEnabled ? FXWindow::ID_ENABLE : FXWindow::ID_DISABLE), nullptr);
    }

    void UpdateSlider(FXObject *pSender, const CScene *pScene)
    {
        auto *pSlider = dynamic_cast<FXSlider *>(pSender);
        if (!pSlider)
            return;
        if (!pScene || !AnimationControls::SliderEnabled(pScene->GetTotalFrames()))
        {
            pSlider->disable();
            pSlider->setValue(AnimationControls::kSliderLow, false);
            return;
        }
        pSlider->enable();
        // The position is set without notification, because a handler that passes the message on
        // to SliderMoved would stop playing at every update.
        pSlider->setValue(AnimationControls::SliderPosition(pScene->GetCurrentFrame(), pScene->GetTotalFrames()),
                          false);
    }

    void SliderMoved(FXObject *pSender, void *pData, CScene *pScene, CTovanData *pSettings)
    {
        if (!pScene)
            return;
        auto *pSlider = dynamic_cast<FXSlider *>(pSender);
        // For other senders pData holds the position itself as an integer and does not point to
        // one.
        const int nPosition = pSlider ? pSlider->getValue() : int(reinterpret_cast<std::intptr_t>(pData));
        // Playing stops first, so that it does not carry the scene on from the chosen frame.
        // pSettings must not be null once there is a scene.
        pSettings->SetPlay(false);
        pScene->SetCurrentFrame(AnimationControls::FrameOfSliderPosition(nPosition, pScene->GetTotalFrames()));
    }

    void UpdateFrameBox(FXObject *pSender, const CScene *pScene)
    {
        auto *pField = dynamic_cast<FXTextField *>(pSender);
        if (!pField)
            return;
        const FXString sText = pScene ? AnimationControls::FrameText(pScene->GetCurrentFrame()) : FXString("      ");
        // Unchanged text is not written again, so an idle update pass leaves the field alone.
        if (pField->getText() != sText)
            pField->setText(sText, false);
    }

    void FrameTyped(FXObject *pSender, CScene *pScene)
    {
        auto *pField = dynamic_cast<FXTextField *>(pSender);
        float fFrame = 0.0f;
        // The order of the tests guards both pointers before they are used, and fFrame reaches the
        // scene only after the text has been accepted.
        if (pField && pScene && AnimationControls::ParseTypedFrame(pField->getText(), pScene->GetTotalFrames(), fFrame))
            pScene->SetCurrentFrame(fFrame);
    }
}
