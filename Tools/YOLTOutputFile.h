// CYOLTOutputFile: one output file written whole, so that a failed write never leaves a damaged file behind.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct stat;

// An existing target that the user may not write (access(W_OK) fails, or no write permission bit is set at
// all) is refused with EACCES (or the system's reason) before anything is written; so is a folder (EISDIR).
// Symbolic links are followed to the file they name; the link stays a link. Where the bytes go:
// - a new file, or an existing regular file whose replacement keeps what the user has: a temporary file beside
//   the target (its name shortened to fit the folder's name limit), flushed to the disk, given the old file's
//   mode, owner, group and extended attributes (access lists among them), and renamed over the target on
//   Commit, after which the folder is synced. A failure or a terminating signal (YOLTHandleSignals) removes the
//   temporary;
// - an existing regular file that a rename would change: the folder takes no new file, the file has more than
//   one link, or its owner, group or extended attributes cannot be given to a new file (fchown or fsetxattr
//   refused). The bytes are gathered in memory and written into the file itself on Commit: first its space is
//   reserved (posix_fallocate to the new size), so a full disk or a size limit fails before any byte of it
//   changes (its size is then put back); then it is written, truncated to the new size and synced, with SIGINT,
//   SIGTERM and SIGHUP held off;
// - an existing target that is not a regular file (a device, a FIFO): opened without waiting (a FIFO without
//   a reader fails at once with ENXIO) and written in place, never replaced.
// Failures set errno and Error().
class CYOLTOutputFile
{
public:
    CYOLTOutputFile() = default;
    // Closes the stream and removes a temporary file that was not committed; a file written in place that was
    // not committed is left as it was.
    ~CYOLTOutputFile();
    CYOLTOutputFile(const CYOLTOutputFile &) = delete;
    CYOLTOutputFile &operator=(const CYOLTOutputFile &) = delete;

    bool Open(const char *pszPath);
    // The stream while open, else null. Writes through it count as failed when it reports an error. It is written
    // front to back: for a write in place it is a memory stream, whose size ends at the position of its last seek.
    FILE *File() const { return m_pFile; }
    bool Write(const void *pData, size_t nBytes);
    // Flushes (a temporary file to the disk, fsync) and closes, keeping the temporary file until Commit; false
    // when any write, the flush or the close failed. Lets several files be written whole before any of them
    // replaces its target.
    bool Finish();
    // Finishes when still open and puts the file in place; false when any write, the close, the rename or the
    // write in place failed.
    bool Commit();
    // The errno value of the first failure, 0 while there was none.
    int Error() const { return m_nError; }

private:
    bool Fail(int nError);
    // The stream over a descriptor just opened (negative: the open failed with errno).
    bool Attach(int fd);
    // Creates the temporary beside the target; false with errno set when the folder takes no new file.
    bool OpenTemporary(const struct stat *pExisting);
    bool OpenInPlace();
    bool CommitTemporary();
    bool CommitInPlace();
    void DropTemporary();

    FILE *m_pFile = nullptr;
    std::string m_sTarget;     // the path with symbolic links followed
    std::string m_sTemp;       // the temporary file; empty when written in place
    int m_nTempSlot = -1;      // its entry in the list a terminating signal removes
    int m_fdInPlace = -1;      // the target, when written in place on Commit
    char *m_pBuffer = nullptr; // the bytes gathered for a write in place
    size_t m_nBuffer = 0;
    int m_nError = 0;
    bool m_bFinished = false; // closed by Finish, not yet committed
};

// Writes nBytes at pData to the path through CYOLTOutputFile. False, with errno set to the reason of the first
// failure (after the temporary file is gone) and the file at the path as it was, when it cannot.
bool YOLTWriteFile(const char *pszPath, const void *pData, size_t nBytes);

// True when both paths name the same existing file: the same device and inode, or the same resolved path.
bool YOLTSameFile(const char *pszA, const char *pszB);
