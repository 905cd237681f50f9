// Path helpers of the GUI programs: replacing a file name's extension, finding the running executable and the
// suite's other programs.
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

// A program of the suite that the settings may not name yet (the converter, the texture tool, the compilers): the
// first of these that is an executable regular file: sStored, then sDefault (relative ones count from sBase;
// empty ones are skipped); the program named pszName in the running program's own folder, then in the build
// tree's folder for it (none for a program the build does not make); then pszName in the absolute folders of
// PATH. Returns its absolute path (an absolute sStored or sDefault as given), or empty when none is found.
FXString FindSuiteProgram(const FXString &sStored, const FXString &sDefault, const FXString &sBase,
                          const char *pszName);
