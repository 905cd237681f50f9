// The about box of the GUI programs, which also serves as their start-up splash: a borderless picture with
// the program's name, build and toolkit version, rights, support and web lines, a "&Show at startup" check box
// and an "&OK" button.
#include "AboutBoxKarst.h"

#include "FXVerticalFrameImage.h"

#include <FXPNGImage.h>

#include <algorithm>
#include <cassert>

FXDEFMAP(AboutBoxKarst)
AboutBoxKarstMap[] = {
    FXMAPFUNC(SEL_COMMAND, AboutBoxKarst::ID_CHECK, AboutBoxKarst::onCmdCheck),
};

FXIMPLEMENT(AboutBoxKarst, FXDialogBox, AboutBoxKarstMap, ARRAYNUMBER(AboutBoxKarstMap))

namespace
{
    const char *const kSection = "Program";
    const char *const kShowSplashKey = "ShowSplash";

    const char *const kRightsText = "Copyright (C) Tessaline Technologies. All rights reserved.";
    const char *const kSupportText = "Support: devtools@tessaline.example";
    const char *const kWebText = "https://developer.tessaline.example";

    // Layout of the texts and controls over the picture.
    constexpr FXint kLabelX = 30;
    constexpr FXint kFirstLabelFromBottom = 170;
    constexpr FXint kLabelCharWidth = 8;
    constexpr FXint kLabelHeight = 16;
    constexpr FXint kFirstLabelGap = 20;
    constexpr FXint kLabelGap = 16;
    constexpr FXint kLabelSampleDy = 8;
    const FXColor kControlBack = FXRGBA(255, 255, 255, 255);

    // The picture's pixel at (x, y), kept inside the picture.
    FXColor PictureColour(FXImage *pImage, FXint x, FXint y)
    {
        x = std::clamp(x, 0, pImage->getWidth() - 1);
        y = std::clamp(y, 0, pImage->getHeight() - 1);
        return pImage->getPixel(x, y);
    }
}

AboutBoxKarst::AboutBoxKarst(FXWindow *pOwner, const FXString &sTitle, FXColor textColour, const void *pPictureData,
                             FXint nMode, FXRegistry *pRegistry, const SAboutBoxProduct &product)
    : FXDialogBox(pOwner, FXString(), DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4), m_nMode(nMode),
      m_pRegistry(pRegistry)
{
    // The setting: created with 1, so a first start shows the splash.
    if (!m_pRegistry->existingEntry(kSection, kShowSplashKey))
        m_pRegistry->writeIntEntry(kSection, kShowSplashKey, 1);
    m_nSplash = m_pRegistry->readIntEntry(kSection, kShowSplashKey, 0);
    if (m_nMode == kStartupMode && m_nSplash == 0)
        return;

    // The picture, kept readable for the label colours.
    const FXuint imageOptions = IMAGE_KEEP | IMAGE_SHMI | IMAGE_SHMP;
    FXImage *pImage = product.ePicture == SAboutBoxProduct::EPicture::PNG
                          ? static_cast<FXImage *>(new FXPNGImage(getApp(), pPictureData, imageOptions, 1, 1))
                          : static_cast<FXImage *>(new FXBMPImage(getApp(), pPictureData, imageOptions, 1, 1));
    const FXint W = pImage->getWidth(), H = pImage->getHeight();
    assert(W >= kMinPictureWidth && H >= kMinPictureHeight);
    FXVerticalFrameImage *pFrame =
        new FXVerticalFrameImage(this, pImage, LAYOUT_EXPLICIT, 0, 0, W, H, 4, 4, 4, 4, 4, 4);

    // The five lines of text, one under the other.
    const FXString asTexts[] = {
        FXStringFormat("%s (SDK build %s)", sTitle.text(), product.pszSDKBuild),
        FXStringFormat("Uses the FOX Toolkit version %d.%d.%d.", fxversion[0], fxversion[1], fxversion[2]),
        kRightsText,
        kSupportText,
        kWebText,
    };
    FXint y = H - kFirstLabelFromBottom;
    for (size_t i = 0; i < sizeof(asTexts) / sizeof(asTexts[0]); ++i)
    {
        FXLabel *pLabel = new FXLabel(pFrame, asTexts[i], nullptr, LAYOUT_EXPLICIT | JUSTIFY_LEFT, kLabelX, y,
                                      kLabelCharWidth * asTexts[i].length(), kLabelHeight, 2, 2, 2, 2);
        pLabel->setBackColor(PictureColour(pImage, kLabelX, y + kLabelSampleDy));
        pLabel->setTextColor(textColour);
        y += i == 0 ? kFirstLabelGap : kLabelGap;
    }

    FXCheckButton *pCheck = new FXCheckButton(pFrame, "&Show at startup", this, ID_CHECK,
                                              CHECKBUTTON_NORMAL | LAYOUT_EXPLICIT, 270, H - 35, 120, 16, 0, 0, 0, 0);
    pCheck->setCheck(m_nSplash != 0);
    pCheck->setBackColor(kControlBack);

    FXButton *pOK =
        new FXButton(pFrame, "&OK", nullptr, this, FXDialogBox::ID_ACCEPT,
                     BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_EXPLICIT, 410, H - 40, 80, 24, 0, 0, 0, 0);
    pOK->setBackColor(kControlBack);
    pOK->setFocus();
}

FXint AboutBoxKarst::ExecuteDialog(FXuint placement)
{
    if (m_nMode == kStartupMode && m_nSplash == 0)
        return 0;
    execute(placement);
    return 1;
}

long AboutBoxKarst::onCmdCheck(FXObject *, FXSelector, void *ptr)
{
    m_nSplash = ptr ? 1 : 0;
    m_pRegistry->writeIntEntry(kSection, kShowSplashKey, m_nSplash);
    return 1;
}
