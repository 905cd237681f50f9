// PropertiesDialog: the modeless window of a document's header facts: file, surfaces, and for the texture as
// loaded and the encoded output their size, pixel type, byte sizes, MIP-map counts and flags.
#pragma once

#include <fx.h>

#include "YOLTextureHeader.h"

namespace texturetool
{

    class TexViewWindow;

    // Built over its document window, which owns it (deletes it with itself or when a new one replaces it) and
    // sends it FXWindow::ID_UPDATE whenever the document changes; the contents are then rebuilt from the
    // document's current headers and display tab. Edits nothing. A pixel type the library does not know shows
    // "Unknown" and "n/a".
    class PropertiesDialog : public FXDialogBox
    {
        FXDECLARE(PropertiesDialog)

    protected:
        PropertiesDialog() {}

    public:
        explicit PropertiesDialog(TexViewWindow *owner);

        // Builds the title and all contents.
        void doUpdate();
        // One group box of `header`'s facts under `title` in `parent`.
        void doInfoGroup(const yoltexlib::CYOLTextureHeader *header, const FXString &title, FXComposite *parent);

        long onCmdUpdate(FXObject *, FXSelector, void *);

    private:
        PropertiesDialog(const PropertiesDialog &) = delete;
        PropertiesDialog &operator=(const PropertiesDialog &) = delete;

        TexViewWindow *document = nullptr;
    };

} // namespace texturetool
