// Internals of CYOLTOutputFile: the rewrite of a file in place, the rule for links in shared folders, and the points
// of a save where a test can act (an order of concurrent saves, a signal in the middle of a write, a memory failure).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

// The points of a save at which the step hook is called, on the saving thread, with the descriptor concerned (the
// last two in a signal handler).
enum class EYOLTOutputStep
{
    TemporaryCreated,  // the temporary file beside the target was just created
    WaitingForLock,    // another writer holds the target: the save is about to wait for it
    WritingInPlace,    // part of the new bytes is in the target, the rest follows
    TruncatingInPlace, // every new byte is in the target; its old tail is cut off next
    // With the signal's number in place of a descriptor:
    HandlingSignal, // the suite's handler of a terminating signal begins (YOLTHandleSignals)
    HoldingSignal   // a hold's recorder found the hold on and records the signal next (CYOLTSignalHold)
};

using YOLTOutputStepHook = void (*)(EYOLTOutputStep eStep, int fd);

// Sets the hook (null: none, the default). Set it while no save runs.
void YOLTSetOutputStepHook(YOLTOutputStepHook pfnHook);
void YOLTOutputStep(EYOLTOutputStep eStep, int fd);

// Where the old bytes a write in place keeps get their memory: malloc by default (null puts it back); a test
// makes it fail. What it returns is released with free.
using YOLTKeptBytesAllocator = void *(*)(size_t nBytes);
void YOLTSetKeptBytesAllocator(YOLTKeptBytesAllocator pfnAllocate);

// The kernel's rule for a symbolic link in a shared folder, whatever the system's setting: a link in a folder
// that is sticky and that everyone may write is followed only where it belongs to the user or to the folder's
// owner. folder: the folder the link lies in.
bool YOLTLinkMayBeFollowed(const struct stat &folder, uid_t linkOwner, uid_t user);

// One rewrite of a regular file through a descriptor, whole or not at all. The new bytes go from the start of
// the file, which then ends after them, or, for a descriptor the program was given (bAtOffset), at its offset
// (its end when it appends), the file going on after them; the offset then follows them, as a write would
// leave it. The steps are split so that several files of one commit can be made ready before any changes.
class CYOLTInPlaceWrite
{
public:
    // fd stays the caller's; the old bytes to be overwritten are read through it where it is open for reading
    // too, else through a description of its own (bAtOffset). pszName (kept by the caller) names the file to the
    // lock-wait notice.
    CYOLTInPlaceWrite(int fd, bool bAtOffset, const char *pData, size_t nBytes, const char *pszName);
    // Gives the lock back and the kept bytes' memory.
    ~CYOLTInPlaceWrite();
    CYOLTInPlaceWrite(const CYOLTInPlaceWrite &) = delete;
    CYOLTInPlaceWrite &operator=(const CYOLTInPlaceWrite &) = delete;

    // Waits until no other save holds the file (an exclusive flock, on a description of its own for a
    // descriptor the program was given, opened for reading where the user may read the file, else for writing);
    // before waiting it tells the lock-wait notice (YOLTSetSaveWaitNotice) once, and while it waits asks the poll
    // (YOLTSetSaveWaitPoll). A file system without locks is written without one. 0, or ECANCELED where the poll
    // gave the save up.
    int Lock();
    // Before any byte changes: the size limit (RLIMIT_FSIZE) checked against the end of the new bytes, the memory
    // for the old bytes they overwrite (the file's whole old tail where it is cut) taken (ENOMEM), their whole
    // range reserved (posix_fallocate) and the old bytes read into that memory. A file whose old bytes the write
    // changes but that may not be read is refused with EACCES. Where the file system reserves nothing
    // (EOPNOTSUPP) the kept bytes alone protect the file. 0, or the errno value of the failure, the file as it was.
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
    const char *m_pszName;
    int m_fdLock = -1;        // the description the lock is held on: m_fd, or m_fdOwn
    int m_fdOwn = -1;         // a description of the file of its own, for a descriptor the program was given
    bool m_bOwnReads = false; // m_fdOwn is open for reading
    bool m_bLocked = false;
    dev_t m_nDevice = 0;
    ino_t m_nInode = 0;
    off_t m_nStart = 0;     // where the new bytes go
    off_t m_nOldSize = 0;   // the file's size before
    bool m_bKept = false;   // m_pOld holds the bytes from m_nStart that the write changes
    char *m_pOld = nullptr; // from YOLTSetKeptBytesAllocator's allocator
    size_t m_nOld = 0;
};
