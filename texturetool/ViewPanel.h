// ViewPanel: the canvas that shows one level of one surface of a display buffer through ViewPanelCore.
#pragma once

#include <fx.h>

#include "ViewPanelCore.h"

namespace texturetool
{

    // A canvas whose image pixels are the renderer's buffer. It has no message handlers of its own: paint,
    // mouse and wheel events go to its target, which calls Paint. The image is owned and deleted with the
    // panel; the header and data are not owned (ViewPanelCore).
    class ViewPanel : public FXCanvas, public ViewPanelCore
    {
        FXDECLARE(ViewPanel)

    protected:
        ViewPanel() = default;

    public:
        ViewPanel(yoltexlib::CYOLTextureData *data, yoltexlib::CYOLTextureHeader *header, FXComposite *parent,
                  FXObject *target, FXSelector message, FXuint options);
        ~ViewPanel() override;

        // Realises the canvas and the image and binds a buffer of the canvas's size to the image. Throws
        // YOLException when the buffer cannot be allocated.
        void create() override;

        // When the canvas's size differs from the image's and is at least 1 by 1: a new buffer of the
        // canvas size bound to the resized image; returns true. Otherwise false. Throws like create.
        bool CheckAndResize();

        // Renders level `level` of surface `surface` in layout `mode` (EViewMode) with the channel toggles
        // and the difference multiplier, uploads the image and draws it at the canvas's top-left corner.
        // Before the panel is realised nothing is rendered or drawn.
        void Paint(unsigned int mode, unsigned int level, unsigned int surface, bool red, bool green, bool blue,
                   bool alpha, float multiplier);

        FXImage *getImage() const { return image; }

        // The texels shown, not the toolkit's user data.
        using ViewPanelCore::data;

    private:
        ViewPanel(const ViewPanel &) = delete;
        ViewPanel &operator=(const ViewPanel &) = delete;

        // Points the image at the buffer, at the renderer's image size.
        void bindBuffer();

        FXImage *image = nullptr;
    };

} // namespace texturetool
