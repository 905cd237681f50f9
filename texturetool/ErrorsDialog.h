// ErrorsDialog: the modeless "Encoding Statistics" window of a document: five error measures per channel
// between the input and the encoded output at the displayed MIP level and face.
#pragma once

#include <fx.h>

namespace texturetool
{

    class TexViewWindow;

    // Built over its document, which owns it (the document deletes it when its output goes or it closes). The
    // contents are a snapshot, rebuilt whole on the window update command (FXWindow::ID_UPDATE) that the
    // document sends on every redraw. An output of wider than 8-bit channels shows only a notice.
    class ErrorsDialog : public FXDialogBox
    {
        FXDECLARE(ErrorsDialog)

    protected:
        ErrorsDialog() = default;

    public:
        explicit ErrorsDialog(TexViewWindow *owner);
        ~ErrorsDialog() override = default;

        // Sets the title and builds the contents for the document's current state.
        void doUpdate();
        // Replaces the contents with new ones: doUpdate, realised and laid out.
        long onCmdUpdate(FXObject *, FXSelector, void *);

    private:
        ErrorsDialog(const ErrorsDialog &) = delete;
        ErrorsDialog &operator=(const ErrorsDialog &) = delete;

        TexViewWindow *document = nullptr; // not owned
    };

} // namespace texturetool
