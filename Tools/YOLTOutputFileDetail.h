// Internals of CYOLTOutputFile: the rewrite of a file in place, the rule for links in shared folders, and the points
// of a save where a test can act (an order of concurrent saves, a signal in the middle of a write, a memory failure).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

// The points of a save at which the step hook is called, on the saving thread, with the descriptor concerned (the
// last two in a signal handler).
enum class EYOLTOutputStep
{
    PathWalked,        // the path was walked: its folder is open, nothing else is (the folder's descriptor)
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

// A save's path resolved once: the folder its last name lies in, open (O_PATH) with every link on the way judged
// by YOLTLinkMayBeFollowed on what was opened, and that name; every later step of the save works on them, so that
// no name swapped meanwhile redirects it.
struct SYOLTResolvedPath
{
    SYOLTResolvedPath() = default;
    ~SYOLTResolvedPath(); // closes fdFolder where still owned
    SYOLTResolvedPath(const SYOLTResolvedPath &) = delete;
    SYOLTResolvedPath &operator=(const SYOLTResolvedPath &) = delete;

    std::string sText; // the path with the file's own links followed, for messages
    int fdNamed = -1;  // the descriptor of this process the path names as such (YOLTDescriptorNamed); else -1
    int fdFolder = -1; // the folder, where fdNamed is -1
    std::string sName; // the last name in it; empty where the path names a folder (fdFolder itself)
    bool bExists = false;
    struct stat st = {}; // the file the name held as it was walked (no link)
};

// Walks the path: false with errno set for a loop (ELOOP), a link the rule does not let this user follow
// (EACCES), a missing or unsearchable folder, or a name among the folders that is no folder (ENOTDIR).
bool YOLTResolveSavePath(const std::string &sPath, SYOLTResolvedPath &out);

// The folder opened as fdFolder (O_PATH will do) synced, so that a name made or changed in it reaches the disk;
// a folder that cannot be synced changes nothing.
void YOLTSyncFolder(int fdFolder);

// Twelve random lower-case letters and digits (getrandom), for names nobody can guess; false where the system
// gives no random bytes.
bool YOLTRandomName(std::string &sOut);

// Whether fd is the file st describes (its device and inode): a name opened again still holds what was walked.
bool YOLTSameIdentity(int fd, const struct stat &st);

// One rewrite of a regular file through a descriptor, whole or not at all. The new bytes go from the start of
// the file, which then ends after them, or, for a descriptor the program was given (bAtOffset), at its offset
// (its end when it appends), the file going on after them; the offset then follows them, as a write would
// leave it. The steps are split so that several files of one commit can be made ready before any changes.
class CYOLTInPlaceWrite
{
public:
    // fd stays the caller's; the old bytes to be overwritten are read through it where it is open for reading
    // too, else through a description of its own (bAtOffset). pszName (kept by the caller) names the file to the
    // lock-wait notice. fdFolder and pszFileName (kept by the caller): the folder the file was found in and its
    // name there, where the copy of its old bytes goes; -1 for a descriptor the program was given.
    CYOLTInPlaceWrite(int fd, bool bAtOffset, const char *pData, size_t nBytes, const char *pszName, int fdFolder = -1,
                      const char *pszFileName = "");
    // Removes the copy of the old bytes once the file is whole (new, or old put back), gives the lock back and
    // the kept bytes' memory.
    ~CYOLTInPlaceWrite();
    CYOLTInPlaceWrite(const CYOLTInPlaceWrite &) = delete;
    CYOLTInPlaceWrite &operator=(const CYOLTInPlaceWrite &) = delete;

    // Waits until no other save holds the file: a write lock on the whole file (an open file description lock,
    // F_OFD_SETLK) on a description open for writing (its own for a descriptor the program was given, where the
    // user may open the file so), which nobody who may only read the file can take; a read lock in the way is
    // not waited for. Before waiting it tells the lock-wait notice (YOLTSetSaveWaitNotice) once, and while it
    // waits asks the poll (YOLTSetSaveWaitPoll). A file system without locks is written without one. 0, or
    // ECANCELED where the poll gave the save up.
    int Lock();
    // Before any byte changes: a copy of the file's old bytes that a save which ended early left beside it (of
    // this user's) put back and removed; the size limit (RLIMIT_FSIZE) checked against the end of the new bytes,
    // the memory for the old bytes they overwrite (the file's whole old tail where it is cut) taken (ENOMEM),
    // their whole range reserved (posix_fallocate), the old bytes read into that memory and, for a file found
    // in a folder, written to a copy beside it, "<name>.~old<inode>-<random>" (this user's, mode 0600), synced
    // and named (a folder that takes no new file keeps none: the kept bytes alone protect the file then). A file
    // whose old bytes the write changes but that may not be read is refused with EACCES. Where the file system
    // reserves nothing (EOPNOTSUPP) the kept bytes alone protect the file. 0, or the errno value of the failure
    // (ENOSPC where the copy does not fit), the file as it was.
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
    enum class ELock
    {
        Locked,
        Free, // nobody's save holds it, or the file system has no locks: written without one
        Held  // another save holds it
    };
    ELock TryLock(bool bWait);
    // Puts back the copy of the old bytes a save that ended early left; 0 or the errno value.
    int Recover();
    // Writes the kept bytes to the copy beside the file; 0 or the errno value.
    int KeepOnDisk();
    // The first nChanged kept bytes put back, the old size and the offset too.
    void Restore(size_t nChanged);

    int m_fd;
    bool m_bAtOffset;
    const char *m_pData;
    size_t m_nBytes;
    const char *m_pszName;
    int m_fdFolder;
    const char *m_pszFileName;
    std::string m_sCopy;      // the copy of the old bytes beside the file, once named
    bool m_bTorn = false;     // putting the old bytes back failed: the copy stays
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
