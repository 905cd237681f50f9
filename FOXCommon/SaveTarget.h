// Checks of a file name chosen in a save dialog, made before anything is written: what the three programs ask
// or refuse in the same words.
#pragma once

#include <fx.h>

// False, after an error box with sCaption and "'<path>' is not a regular file", when the path names something
// that exists and is not a regular file (a folder, a FIFO, a device; a symbolic link counts as what it names).
// True otherwise: a regular file, or nothing yet.
bool IsRegularSaveTarget(FXApp *pApp, const FXString &sPath, const FXString &sCaption);

// True when the file may be written: nothing exists at the path, the path is the document's own file
// (sOwnPath, compared as the same file), or the user answers Yes to "File Save" / "File exists. Overwrite?".
bool ConfirmReplaceOnSaveAs(FXApp *pApp, const FXString &sPath, const FXString &sOwnPath);
