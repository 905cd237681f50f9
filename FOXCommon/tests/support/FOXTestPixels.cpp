// Reads back what the X server shows: a window's or an icon's pixels, for tests that check drawing.
#include "FOXTestPixels.h"

#include "FOXTestApp.h"

fox_test::SPixels fox_test::SPixels::Crop(int x, int y, int w, int h) const
{
    SPixels out;
    out.nWidth = w;
    out.nHeight = h;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            out.vPixels.push_back(At(x + i, y + j));
    return out;
}

fox_test::SPixels fox_test::ReadPixels(FXDrawable *pDrawable)
{
    FXApp *pApp = pDrawable->getApp();
    Settle(pApp);
    SPixels out;
    out.nWidth = pDrawable->getWidth();
    out.nHeight = pDrawable->getHeight();
    // Copy into an image on the server, then bring the image's pixels back.
    FXImage image(pApp, nullptr, IMAGE_KEEP | IMAGE_OWNED, out.nWidth, out.nHeight);
    image.create();
    {
        FXDCWindow dc(&image);
        dc.clipChildren(FALSE); // child windows are part of what is shown
        dc.drawArea(pDrawable, 0, 0, out.nWidth, out.nHeight, 0, 0);
    }
    image.restore();
    out.vPixels.assign(image.getData(), image.getData() + size_t(out.nWidth) * size_t(out.nHeight));
    return out;
}
