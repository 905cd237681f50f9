// Files as the Windows C runtime opens them, on the host's file system: '\' and '/' both separate
// folders, and a file opened without 'b' is in text mode ("\n" written as "\r\n", "\r\n" read as "\n");
// and the C runtime's local time.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

#include <sys/types.h>

namespace yolwin32
{
    // The host's name of a file the C runtime is given: every '\' becomes '/'. A drive letter stays
    // as it is, so "C:\tools" names the folder "C:/tools" under the current one.
    std::string CrtPath(const std::string &sPath);

    // fopen of the C runtime: the path as CrtPath makes it; the mode as fopen's ("r", "w", "a", each
    // with "+", then "b" binary or "t" text; text when neither). Null when the file cannot be opened
    // (errno tells why) or the mode is not one of these. The caller closes the file with fclose.
    FILE *CrtOpen(const char *pszPath, const char *pszMode);

    // The whole of a regular file's bytes (the path as CrtPath makes it), read without blocking on a
    // pipe or device. False, with the reason ("cannot open the file: " and the system's reason, "it is a
    // folder, not a file", "it is not a regular file", "the file is too large (N bytes; at most M)",
    // "cannot read the file: " and the reason), when it cannot be read or holds more than nMaxBytes;
    // sText is then unchanged.
    bool ReadWholeFile(const std::string &sPath, size_t nMaxBytes, std::string &sText, std::string &sError);

    // Writes the bytes to the stream as the C runtime's text mode does, each "\n" as "\r\n". nSize, or -1 when a
    // write failed.
    ssize_t CrtTextWrite(FILE *pFile, const char *pBuffer, size_t nSize);

    // The local time as the C runtime's time and localtime give it, or the time a host set
    // (ScriptLocalTime in YOLWin32Host.h).
    std::tm CrtLocalTime();
} // namespace yolwin32
