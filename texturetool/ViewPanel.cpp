// ViewPanel: the renderer's buffer as the pixels of a toolkit image, drawn on a canvas.
#include "ViewPanel.h"

#include <algorithm>

namespace texturetool
{

    namespace
    {
        // The pixels stay on the client side for the next paint, bound to the renderer's buffer. The server's
        // copy is a shared-memory pixmap; the upload is a plain image transfer, because the toolkit builds and
        // removes a new shared-memory segment on every upload of a shared-memory image, which costs a
        // 1280 x 1024 paint about 25 times the transfer.
        const FXuint kImageOptions = IMAGE_KEEP | IMAGE_SHMP;
    }

    // No map entries: every event goes to the target.
    FXIMPLEMENT(ViewPanel, FXCanvas, nullptr, 0)

    ViewPanel::ViewPanel(yoltexlib::CYOLTextureData *data, yoltexlib::CYOLTextureHeader *header, FXComposite *parent,
                         FXObject *target, FXSelector message, FXuint options)
        : FXCanvas(parent, target, message, options), ViewPanelCore(data, header)
    {
        image = new FXImage(getApp(), nullptr, kImageOptions, std::max(1, getWidth()), std::max(1, getHeight()));
    }

    ViewPanel::~ViewPanel()
    {
        // The image never owns the buffer, which the renderer frees after this.
        delete image;
    }

    void ViewPanel::create()
    {
        FXCanvas::create();
        image->create();
        setImageSize(std::max(1, getWidth()), std::max(1, getHeight()));
        bindBuffer();
    }

    bool ViewPanel::CheckAndResize()
    {
        const FXint width = getWidth(), height = getHeight();
        if ((width == image->getWidth() && height == image->getHeight()) || width < 1 || height < 1)
            return false;
        setImageSize(width, height);
        bindBuffer();
        return true;
    }

    void ViewPanel::bindBuffer()
    {
        // Forget the old buffer before resizing, so that the image allocates no pixels of its own.
        image->setData(nullptr, 0);
        image->resize(getImageWidth(), getImageHeight());
        image->setData(reinterpret_cast<FXColor *>(buffer.data), 0);
    }

    void ViewPanel::Paint(unsigned int mode, unsigned int level, unsigned int surface, bool red, bool green, bool blue,
                          bool alpha, float multiplier)
    {
        if (!id() || !image->id())
            return;
        CheckAndResize();
        if (image->getData())
            Render(mode, level, surface, red, green, blue, alpha, multiplier);
        image->render();
        FXDCWindow dc(this);
        dc.drawImage(image, 0, 0);
    }

} // namespace texturetool
