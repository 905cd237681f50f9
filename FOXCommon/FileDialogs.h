// The suite's one way of asking for files: the toolkit's file dialog with a pattern list built from a
// file-type table, and a start folder that the caller keeps and the dialog updates.
#pragma once

#include <fx.h>

// A file-type table is an array of C strings read in pairs {pattern, description}, ended by a null entry or an
// empty pattern, for example {"*.png", "PNG files", "*.jpg;*.jpeg", "JPEG files", "", nullptr}. A pattern may
// hold several patterns separated by ';'.

// The dialog's pattern list for a table: with bSupportedFormats a first line "Supported Formats (" listing
// every pattern joined with ',' and ")"; then "description (pattern)" per pair; with bAllFiles a last entry
// "All Files (*)". Lines end with "\n" except the all-files entry; ';' in patterns always becomes ','.
FXString CreateFileFilter(const char **ppszTable, bool bAllFiles, bool bSupportedFormats);

// The dialogs below are the toolkit's modal FXFileDialog owned by the application's root window. On a choice
// they return true (or the array) and set sStartDir to the chosen file's folder followed by "/"; cancelled,
// they change nothing and return false (or null). sStartDir may also be a full file name: the dialog then
// opens in that file's folder with the file selected; a folder (with or without its trailing "/") opens with an
// empty name field, and an empty text opens the working folder. A path typed into the name field, absolute or
// relative to the shown folder, is taken on Enter and on OK; a typed folder is entered. The open dialogs match
// the patterns without regard to case.

// Asks for an existing file; sFile receives its full path (its value on entry is not used).
bool GetOpenFilename(const FXString &sCaption, FXApp *pApp, const char **ppszTable, FXString &sFile,
                     FXString &sStartDir, bool bAllFiles, bool bSupportedFormats);
// Asks for a file name to save under; the list has no "Supported Formats" line.
bool GetSaveFilename(const FXString &sCaption, FXApp *pApp, const char **ppszTable, FXString &sFile,
                     FXString &sStartDir, bool bAllFiles);
// Asks for several files. Returns an array made with new[] and ended by an empty string, which the caller
// frees with delete[], or null when cancelled; sStartDir follows the first file.
FXString *GetOpenFilenames(const FXString &sCaption, FXApp *pApp, const char **ppszTable, FXString &sStartDir,
                           bool bAllFiles, bool bSupportedFormats);
// Asks for a folder, starting at sDirectory; a non-empty choice replaces it.
bool GetDirectory(const FXString &sCaption, FXApp *pApp, FXString &sDirectory);
