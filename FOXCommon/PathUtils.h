// Path helpers of the GUI programs: replacing a file name's extension and finding the running executable.
#pragma once

#include <fx.h>

// Replaces the extension of sFile (the text after the last dot of its name part) with sExtension, given
// without its dot: "picture.png" gives "picture.yol". A name without an extension gets "." and the extension
// ("picture" gives "picture.yol"); a name ending in "." gets the extension only. Dots in folder names are
// never taken for an extension.
void ChangeExtensionOnFile(FXString &sFile, const FXString &sExtension);

// The full path of the running executable file (not its folder), symbolic links followed, from
// "/proc/self/exe"; when that cannot be read, the file path of the first mapping in "/proc/self/maps"; empty
// when neither can be read. Callers resolve a tool's relative path against it with
// FXPath::absolute(GetExePath(), path), where "../X" names X in the executable's own folder.
FXString GetExePath();
