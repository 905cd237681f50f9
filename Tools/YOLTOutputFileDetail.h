// Internals of CYOLTOutputFile: the rewrite of a file in place, and the points of a save where a test can act (an
// order of concurrent saves, a signal in the middle of a write).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// The points of a save at which the step hook is called, on the saving thread, with the descriptor concerned.
enum class EYOLTOutputStep
{
    TemporaryCreated, // the temporary file beside the target was just created
    WaitingForLock,   // another writer holds the target: the save is about to wait for it
    WritingInPlace,   // part of the new bytes is in the target, the rest follows
    TruncatingInPlace // every new byte is in the target; its old tail is cut off next
};

using YOLTOutputStepHook = void (*)(EYOLTOutputStep eStep, int fd);

// Sets the hook (null: none, the default). Set it while no save runs.
void YOLTSetOutputStepHook(YOLTOutputStepHook pfnHook);
void YOLTOutputStep(EYOLTOutputStep eStep, int fd);

// One rewrite of a regular file through a descriptor, whole or not at all. The new bytes go from the start of
// the file, which then ends after them, or, for a descriptor the program was given (bAtOffset), at its offset
// (its end when it appends), the file going on after them; the offset then follows them, as a write would
// leave it. The steps are split so that several files of one commit can be made ready before any changes.
class CYOLTInPlaceWrite
{
public:
    // fd stays the caller's; where it is open for reading too, the bytes to be overwritten are kept for a restore.
    CYOLTInPlaceWrite(int fd, bool bAtOffset, const char *pData, size_t nBytes);
    // Gives the lock back.
    ~CYOLTInPlaceWrite();
    CYOLTInPlaceWrite(const CYOLTInPlaceWrite &) = delete;
    CYOLTInPlaceWrite &operator=(const CYOLTInPlaceWrite &) = delete;

    // Waits until no other save holds the file (an exclusive flock, on a description of its own for a
    // descriptor the program was given); a file system without locks is written without one.
    void Lock();
    // Before any byte changes: the size limit (RLIMIT_FSIZE) checked against the end of the new bytes, their
    // whole range reserved (posix_fallocate), the old bytes they overwrite (the file's whole old tail where it is
    // cut) kept in memory. Where the file system reserves nothing (EOPNOTSUPP) the kept bytes alone protect the
    // file; where neither can be done (a file that may not be read) the write is refused with EOPNOTSUPP.
    // 0, or the errno value of the failure, the file as it was.
    int Prepare();
    // After Prepare, when the write does not come: the file gets its old size back.
    void Cancel();
    // Writes the bytes, cuts the tail and syncs; 0, or the errno value of the failure, the kept bytes put back.
    int Write();
    // After a Write that succeeded: the kept bytes put back (another file of the same commit failed).
    void Undo();

    // The file's identity, for locking the files of one commit in one order.
    dev_t Device() const { return m_nDevice; }
    ino_t Inode() const { return m_nInode; }

private:
    // The first nChanged kept bytes put back, the old size and the offset too.
    void Restore(size_t nChanged);

    int m_fd;
    bool m_bAtOffset;
    const char *m_pData;
    size_t m_nBytes;
    int m_fdLock = -1; // the description the lock is held on: m_fd, or one opened for it
    bool m_bLocked = false;
    dev_t m_nDevice = 0;
    ino_t m_nInode = 0;
    off_t m_nStart = 0;   // where the new bytes go
    off_t m_nOldSize = 0; // the file's size before
    bool m_bKept = false; // m_sOld holds the bytes from m_nStart that the write changes
    std::string m_sOld;
};
