// A vertical frame that paints an image it owns as its background.
#include "FXVerticalFrameImage.h"

FXDEFMAP(FXVerticalFrameImage)
FXVerticalFrameImageMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXVerticalFrameImage::onPaint),
};

FXIMPLEMENT(FXVerticalFrameImage, FXVerticalFrame, FXVerticalFrameImageMap, ARRAYNUMBER(FXVerticalFrameImageMap))

namespace
{
    // Where an image of size nImage starts along one axis of a frame of size nFrame: after the leading padding
    // (bStart), before the trailing one (bEnd), or centred between them.
    FXint Place(bool bStart, bool bEnd, FXint nFrame, FXint nImage, FXint nPadStart, FXint nPadEnd, FXint nBorder)
    {
        if (bStart)
            return nBorder + nPadStart;
        if (bEnd)
            return nFrame - nPadEnd - nBorder - nImage;
        return nBorder + nPadStart + (nFrame - nPadStart - nPadEnd - 2 * nBorder - nImage) / 2;
    }
}

FXVerticalFrameImage::FXVerticalFrameImage(FXComposite *pParent, FXImage *pImage, FXuint opts, FXint x, FXint y,
                                           FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXVerticalFrame(pParent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), m_pImage(pImage)
{
}

FXVerticalFrameImage::~FXVerticalFrameImage()
{
    delete m_pImage;
}

void FXVerticalFrameImage::create()
{
    FXVerticalFrame::create();
    if (m_pImage)
        m_pImage->create();
}

FXint FXVerticalFrameImage::getDefaultWidth()
{
    return (m_pImage ? m_pImage->getWidth() : 0) + padleft + padright + 2 * border;
}

FXint FXVerticalFrameImage::getDefaultHeight()
{
    return (m_pImage ? m_pImage->getHeight() : 0) + padtop + padbottom + 2 * border;
}

long FXVerticalFrameImage::onPaint(FXObject *, FXSelector, void *ptr)
{
    FXDCWindow dc(this, static_cast<FXEvent *>(ptr));
    dc.setForeground(backColor);
    if (!m_pImage)
    {
        dc.fillRectangle(border, border, width - 2 * border, height - 2 * border);
        drawFrame(dc, 0, 0, width, height);
        return 1;
    }

    // Place the image by the justification options.
    const FXint w = m_pImage->getWidth(), h = m_pImage->getHeight();
    const FXint x = Place(options & JUSTIFY_LEFT, options & JUSTIFY_RIGHT, width, w, padleft, padright, border);
    const FXint y = Place(options & JUSTIFY_TOP, options & JUSTIFY_BOTTOM, height, h, padtop, padbottom, border);

    // Fill the four bands around it inside the border, then draw it and the frame.
    auto fill = [&dc](FXint fx, FXint fy, FXint fw, FXint fh)
    {
        if (fw > 0 && fh > 0)
            dc.fillRectangle(fx, fy, fw, fh);
    };
    fill(border, border, width - 2 * border, y - border);
    fill(border, y + h, width - 2 * border, height - border - y - h);
    fill(border, y, x - border, h);
    fill(x + w, y, width - border - x - w, h);
    dc.drawImage(m_pImage, x, y);
    drawFrame(dc, 0, 0, width, height);
    return 1;
}
