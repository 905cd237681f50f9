// Reading and writing shader documents: Unix line ends in the editor, each file's own line ends on disk (DOS
// line ends for a new one), and a save that never damages the file it replaces.
#pragma once

#include <fx.h>

#include <cstddef>

// The line ends a document has on disk.
enum class ELineEnds
{
    Dos, // CR LF: a new document's
    Unix // LF
};

// Reads the whole file and turns CR LF into LF. Only a regular file is read, and its open never waits. Throws
// FXString "Could not open file <path>" when the file is missing or not a regular file (a folder, a FIFO) and
// "Error reading file <path>" when it cannot be read completely; a second line names the file and the reason
// ("'<path>' is not a regular file."). pLineEnds, when given, gets the file's own line ends: Unix when more of its
// line feeds stand alone than after a carriage return, else Dos (also for a file without line feeds).
FXString ReadUnixText(const FXString &sPath, ELineEnds *pLineEnds = nullptr);

// CR LF becomes LF first, then every LF becomes CR LF (so pasted DOS text is not saved as CR CR LF).
FXString ToDosLineEnds(const FXString &sText);
// The text with the given line ends: Dos as ToDosLineEnds; Unix turns CR LF into LF (pasted DOS text included).
FXString ToLineEnds(const FXString &sText, ELineEnds eLineEnds);

// Writes sText with the given line ends to sPath through CYOLTOutputFile: a temporary file in the same folder,
// written, flushed to the disk, closed and renamed over the target (a symbolic link is followed, a device or FIFO
// written in place); an existing target keeps its permissions, a new one gets 0666 less the umask. Throws
// FXString "Could not save <path>: <reason>" when the file cannot be made, when writing, flushing, closing or
// renaming fails, or when the save was given up while it waited for another save of the file (the reason is
// SaveFailureReason's); the target is then untouched and no temporary file is left.
void WriteText(const FXString &sPath, const FXString &sText, ELineEnds eLineEnds);

// What a file on disk was when a document last read or wrote it: its device and inode, modification time, change
// time and size. Two stamps differ when another program wrote or replaced the file in between, also when it put
// the modification time back (cp -p, rsync -t): the change time cannot be set back.
struct SFileStamp
{
    bool bKnown = false; // the file existed
    unsigned long long nDevice = 0, nInode = 0;
    long long nSeconds = 0, nNanoseconds = 0, nChangeSeconds = 0, nChangeNanoseconds = 0, nSize = 0;
    bool operator==(const SFileStamp &o) const
    {
        return bKnown == o.bKnown && nDevice == o.nDevice && nInode == o.nInode && nSeconds == o.nSeconds &&
               nNanoseconds == o.nNanoseconds && nChangeSeconds == o.nChangeSeconds &&
               nChangeNanoseconds == o.nChangeNanoseconds && nSize == o.nSize;
    }
};
SFileStamp FileStampOf(const FXString &sPath);

// Writes n bytes to the descriptor, again after interruptions and partial writes; false when a write fails.
bool WriteAll(int fd, const char *p, std::size_t n);
