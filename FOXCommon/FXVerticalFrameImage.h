// A vertical frame that paints an image it owns as its background.
#pragma once

#include <fx.h>

// The image is placed by the frame's justification options (JUSTIFY_LEFT, JUSTIFY_RIGHT, JUSTIFY_TOP,
// JUSTIFY_BOTTOM; centred otherwise) inside the paddings; the bands around it take the frame's background
// colour. The frame takes over the image (may be null), creates it with itself and deletes it.
class FXVerticalFrameImage : public FXVerticalFrame
{
    FXDECLARE(FXVerticalFrameImage)

protected:
    FXVerticalFrameImage() = default;

public:
    FXVerticalFrameImage(FXComposite *pParent, FXImage *pImage, FXuint opts = FRAME_NORMAL, FXint x = 0, FXint y = 0,
                         FXint w = 0, FXint h = 0, FXint pl = DEFAULT_SPACING, FXint pr = DEFAULT_SPACING,
                         FXint pt = DEFAULT_SPACING, FXint pb = DEFAULT_SPACING, FXint hs = DEFAULT_SPACING,
                         FXint vs = DEFAULT_SPACING);
    ~FXVerticalFrameImage() override;

    void create() override;
    // The image size (0 without one) plus the paddings and twice the border.
    FXint getDefaultWidth() override;
    FXint getDefaultHeight() override;

    FXImage *getImage() const { return m_pImage; }

    long onPaint(FXObject *, FXSelector, void *);

private:
    FXVerticalFrameImage(const FXVerticalFrameImage &) = delete;
    FXVerticalFrameImage &operator=(const FXVerticalFrameImage &) = delete;

    FXImage *m_pImage = nullptr;
};
