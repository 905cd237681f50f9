// What the scene tool bars of the main window and of the object viewers share: their buttons, and the update
// and command routines of the mode buttons, the play button, the animation slider and the frame field.
#pragma once

#include <fx.h>

class CScene;
class CTovanData;

namespace SceneToolbarControls
{
    // A flat tool bar button (margins 2, no caption) with the tool tip and the three icons from ppIcons on.
    void Button(FXComposite *pBar, const char *pszTip, FXIcon **ppIcons, FXObject *pTarget, FXSelector nId,
                FXuint uOptions = 0);
    // A grooved vertical separator.
    void Separator(FXComposite *pBar);
    // The shared icon set of the size.
    FXIcon **Icons(bool bLarge);

    // Tells pSender (from pReceiver) whether it is enabled and whether it shows checked: a check or radio entry
    // is checked, a tool bar button engaged.
    void AnswerUpdate(FXObject *pReceiver, FXObject *pSender, bool bEnabled, bool bChecked);

    // The handlers below take a null scene as "no scene open"; senders of another kind are left alone.
    // Play button: enabled for a scene with a frame; the 16-pixel pause icon while playing, else play.
    void UpdatePlayPause(FXObject *pReceiver, FXObject *pSender, const CScene *pScene, bool bPlaying);
    // Slider: its frame's position (without notification); disabled at the low end without frames.
    void UpdateSlider(FXObject *pSender, const CScene *pScene);
    // Slider moved (to its value, or to the position in pData when the sender is no slider): playing stops and
    // the scene goes to that position's frame.
    void SliderMoved(FXObject *pSender, void *pData, CScene *pScene, CTovanData *pSettings);
    // Frame field: the current frame's text (six blanks without a scene), set without notification.
    void UpdateFrameBox(FXObject *pSender, const CScene *pScene);
    // Frame field edited: a number within the scene's frames becomes the current frame; anything else is ignored.
    void FrameTyped(FXObject *pSender, CScene *pScene);
}
