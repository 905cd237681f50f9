// The multiple-file dialog behind GetOpenFilenames: the toolkit's dialog, which takes only the files chosen in
// its list, made to take a path typed into its name field as well.
#pragma once

#include <fx.h>

// On Enter in the name field and on OK, while no file is chosen in the list: a typed folder (absolute or
// relative to the shown one) is entered and the field emptied; a typed regular file is the dialog's one choice.
// Anything else goes to the toolkit's own handling (which goes to the nearest existing folder and beeps).
class CMultipleFileDialog : public FXFileDialog
{
    FXDECLARE(CMultipleFileDialog)

protected:
    CMultipleFileDialog() = default;

public:
    enum
    {
        ID_NAME_ENTERED = FXFileDialog::ID_LAST,
        ID_LAST
    };

    CMultipleFileDialog(FXWindow *pOwner, const FXString &sCaption);

    // The typed file, or the files chosen in the list; an array ended by an empty string (delete[] it), or null.
    FXString *getFilenames() const;
    FXTextField *GetNameField() const { return m_pNameField; }

    long onCmdNameEntered(FXObject *, FXSelector, void *);
    long onCmdAccept(FXObject *, FXSelector, void *);

private:
    CMultipleFileDialog(const CMultipleFileDialog &) = delete;
    CMultipleFileDialog &operator=(const CMultipleFileDialog &) = delete;

    FXTextField *FindNameField(FXWindow *pWindow) const;
    // True when the field's text was taken (a folder entered or a file chosen).
    bool TakeTypedName();

    FXTextField *m_pNameField = nullptr;
    FXString m_sTyped;
};
