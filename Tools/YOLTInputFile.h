// Input files that a user or a document names: only regular files are opened, and never in a way that blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What a path names, as far as reading it goes.
enum class EYOLTInputFile
{
    Regular,    // a regular file (symbolic links followed)
    Missing,    // nothing of that name
    Folder,     // a directory
    NotRegular, // a FIFO, a device, a socket
    Unreadable, // there, but it cannot be opened or read (permissions, an I/O error)
    TooLarge,   // larger than the reader takes
};

// The kind of the path without opening it (stat only: never blocks). An empty or null path is Missing.
EYOLTInputFile YOLTInputFileKind(const char *pszPath);

// Opens a regular file for reading. The open does not wait (O_NONBLOCK, cleared afterwards), so a FIFO without
// a writer or a device cannot block; the kind is checked on the open descriptor. Returns the descriptor (the
// caller closes it), or -1 with *peKind (when given) saying why; *peKind is Regular on success.
int YOLTOpenInputFile(const char *pszPath, EYOLTInputFile *peKind = nullptr);

// The same as a stdio stream opened "rb" (the caller closes it), or null with *peKind saying why.
FILE *YOLTOpenInputStream(const char *pszPath, EYOLTInputFile *peKind = nullptr);

// Reads a whole regular file of at most nMaxBytes bytes into vBytes. Returns Regular on success; otherwise the
// reason, with vBytes empty.
EYOLTInputFile YOLTReadInputFile(const char *pszPath, std::vector<unsigned char> &vBytes, uint64_t nMaxBytes);

// The same for a file already open as fd (read from where it stands, not closed).
EYOLTInputFile YOLTReadOpenInputFile(int fd, std::vector<unsigned char> &vBytes, uint64_t nMaxBytes);

// The reason as the end of a sentence about the file ("is not a regular file"); empty for Regular.
const char *YOLTInputFileReason(EYOLTInputFile eKind);

// One line naming the file and what is wrong with it: "'<path>' <reason>." (a reason such as "is cut short"), the
// path escaped (YOLTPrintableText) so that no byte of a name reaches a terminal or a message as a control.
std::string YOLTFileProblem(const char *pszPath, const std::string &sReason);

// Why a path could not be read, by what it names now: "is not a regular file", "does not exist", ...; for a
// regular file "cannot be read".
std::string YOLTFileKindReason(const char *pszPath);

// The same as one line naming the file: "'<path>' is not a regular file.", "'<path>' cannot be read.", ...
std::string YOLTFileKindProblem(const char *pszPath);
