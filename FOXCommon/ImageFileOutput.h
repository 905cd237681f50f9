// An image saved in its toolkit class's file format (BMP, PNG, JPEG, ...) to a file that is written whole or
// not at all (CYOLTOutputFile).
#pragma once

#include <fx.h>

// Encodes the image's pixels with its class's savePixels, in memory, and writes the bytes to sPath through a
// temporary file that replaces the file there only when every byte was written and closed (a symbolic link is
// followed, a device or FIFO written in place). False, with the reason in sReason, when the image cannot be
// encoded ("the image could not be encoded") or the file cannot be written (the system's text); the file at
// sPath is then as it was and no temporary file is left.
bool SaveImageFile(const FXImage &image, const FXString &sPath, FXString &sReason);
