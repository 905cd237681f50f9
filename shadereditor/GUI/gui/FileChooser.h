// The shader editor program's one way of asking for files and folders: the common file dialogs unless a test
// has put a scripted chooser in their place.
#pragma once

#include <fx.h>

#include <vector>

// File-type tables are those of FileDialogs.h. Every call updates sDir as the dialogs do (the chosen folder
// followed by "/") and changes nothing when cancelled.
class CFileChooser
{
public:
    virtual ~CFileChooser() = default;
    // The chosen files (with the "Supported Formats" and "All Files" lines); empty when cancelled.
    virtual std::vector<FXString> OpenFiles(FXApp *pApp, const FXString &sTitle, const char **ppszTypes,
                                            FXString &sDir) = 0;
    // The file to save under (no extra lines); false when cancelled.
    virtual bool SaveFile(FXApp *pApp, const FXString &sTitle, const char **ppszTypes, FXString &sPath,
                          FXString &sDir) = 0;
    // A folder, starting at sDir, which a non-empty choice replaces; false when cancelled.
    virtual bool Folder(FXApp *pApp, const FXString &sTitle, FXString &sDir) = 0;
};

// The chooser in use; the common dialogs unless SetFileChooser gave another.
CFileChooser &FileChooser();
// Puts pChooser (not owned; null for the common dialogs) in place and returns the one it replaces.
CFileChooser *SetFileChooser(CFileChooser *pChooser);
