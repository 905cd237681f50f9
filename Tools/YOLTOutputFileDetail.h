// Internals of CYOLTOutputFile: the walk of a save's path, the names beside a file, the copy of old bytes a rewrite in
// place keeps, the save lock, the rewrite in place itself, and the points of a save where a test can act (an order
// of concurrent saves, a signal or a kill in the middle of a write, a memory failure).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "YOLTFileIdentity.h"

// The points of a save at which the step hook is called, on the saving thread, with the descriptor concerned (the
// last two in a signal handler).
enum class EYOLTOutputStep
{
    PathWalked,        // the path was walked: its folder is open, nothing else is (the folder's descriptor)
    TemporaryCreated,  // the temporary file beside the target was just created
    WaitingForLock,    // another save holds a lock the save needs: it is about to wait for it
    PuttingBack,       // part of the old bytes a copy kept is back in the torn target, the rest follows
    CopyKept,          // the copy of the target's old bytes is named and synced; nothing of the target changed yet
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

// Whole reads and writes at an offset, retried after a signal; 0 or the errno value of the failure (EIO for a file
// that ended first). A write in pieces of 1 MiB calls the step hook with eStep between two of them (and stores how
// much went in pDone) where eStep is given.
int YOLTReadAt(int fd, char *p, size_t n, off_t nAt);
int YOLTWriteAt(int fd, const char *p, size_t n, off_t nAt, const EYOLTOutputStep *peStep = nullptr,
                size_t *pDone = nullptr);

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

// The one maker of the names a save gives files beside its target: "<name>.~<tag><twelve random letters>", the name
// cut (never inside a UTF-8 character) so that the whole fits the name limit of the folder open as fdFolder. The
// temporary has no tag, the copy of the old bytes "old<inode>-" (YOLTOldBytesCopyTag). False where the system
// gives no random bytes.
bool YOLTNameBeside(int fdFolder, const std::string &sName, const std::string &sTag, std::string &sOut);

// Whether fd is the file st describes (its device and inode): a name opened again still holds what was walked.
bool YOLTSameIdentity(int fd, const struct stat &st);

// The tag of the names of copies of the old bytes of the file with inode nInode (YOLTNameBeside): "old<hex>-".
std::string YOLTOldBytesCopyTag(ino_t nInode);

// Where the saving user's folder of locks by identity is made: "/tmp" (null) or, for a test, another folder.
void YOLTSetOwnSaveLocksBase(const char *pszFolder);

// Where a save reports what it did beside the file without failing (YOLTSetSaveWarning).
void YOLTSaveWarn(const std::string &sText);

// The copy of a file's old bytes that a rewrite in place keeps beside it, "<name>.~old<inode>-<letters>", from
// before the first byte of the file changes until the file is whole again, so that a save that ends without a word
// (SIGKILL, a crash, a power loss) leaves them on the disk. Its life:
// - made (Make): an unnamed file of the saving user's, mode 0600, holding a header and the old bytes, synced, and
//   only then named, the folder synced: a copy found under its name is whole. The header records what it is for:
//   the file (device, inode, birth time, generation), its old length, the new length and a hash of each 4 KiB of
//   the new bytes, then a hash of the old bytes and of the header itself;
// - found and checked (Find): among the names of the folder that carry the file's inode, only a regular file of
//   this user's with one name, mode 0600, on the file's device, whose header and hashes check, is a copy; a name
//   that only looks like one (another user may have renamed any file there) is left as it is, never applied;
// - judged (Judge) against what the file holds now: the old bytes; that save's new bytes whole; torn, each 4 KiB
//   the old bytes or that save's new ones, at a length between the two; or anything else (bytes written since);
// - applied (Apply) only over a torn file, keeping what the file held so that the same save can put it back;
// - removed (Remove), the folder synced, once the file is whole: by the save that made it, or, left by a save
//   that ended early, by the next save of the file through any of its names (under the save lock of the file,
//   CYOLTSaveLock; the copies in other folders found by CYOLTCopyPlaces) after it was applied, or at once
//   where the file holds the old bytes, or named in a warning where it holds that save's new bytes, bytes written
//   since, or where the inode is another file's now.
class CYOLTOldBytesCopy
{
public:
    enum class EFile
    {
        Old,   // the file holds the old bytes: the save changed nothing
        Torn,  // the file is part old and part new: the copy goes back
        New,   // the save's new bytes are whole in the file
        Other, // the file holds bytes written since (or is another file with the inode)
    };

    CYOLTOldBytesCopy() = default;

    // Writes the copy of nOld old bytes of the file (identity file, name sName in fdFolder) that the nNew new bytes
    // will replace, and names it; 0, or the errno value (EACCES, EPERM or EROFS where the folder takes no file,
    // EFBIG where the copy is larger than this process may write, ENOSPC, ...), nothing left.
    int Make(int fdFolder, const std::string &sName, const SYOLTFileIdentity &file, const char *pOld, size_t nOld,
             const char *pNew, size_t nNew);
    // The copies this user's saves left in fdFolder for the file (the name's key its inode), each checked whole;
    // where the inode belongs to another file now (its birth differs), bForAnotherFile is set. Names that only look
    // like copies are passed over.
    // sShownFolder: how messages name the folder, ending in '/' ("" for the target's own).
    static std::vector<CYOLTOldBytesCopy> Find(int fdFolder, const SYOLTFileIdentity &file,
                                               const std::string &sShownFolder = "");
    EFile Judge(const std::string &sFile) const;
    // Writes the old bytes over the file open as fd (its whole length cut to theirs) and syncs it; 0 or the errno
    // value, the file then mixed of the two, still torn as Judge sees it.
    int Apply(int fd) const;
    // Unlinks the copy and syncs its folder.
    void Remove();

    const std::string &Name() const { return m_sName; }
    const std::string &ShownFolder() const { return m_sShownFolder; }
    const std::string &OldBytes() const { return m_sOld; }
    bool ForAnotherFile() const { return m_bForAnotherFile; }

private:
    int m_fdFolder = -1;
    std::string m_sName;
    std::string m_sShownFolder;
    std::string m_sOld;
    unsigned long long m_nNew = 0;
    std::vector<unsigned long long> m_vNewHashes; // of each block of the new bytes, the last one cut at their end
    bool m_bForAnotherFile = false;
};

// The folders besides its own where copies of a file's old bytes lie: a rewrite in place names the folder of its
// copy in the file's extended attribute "user.yolt.oldbytes" (absolute paths, each ended by a NUL), set and synced
// after the copy is named and before the file changes, so that a save through any name of the file, in any folder,
// finds the copies a save that ended early left. A save that succeeds removes the attribute once its copies are
// gone; one that fails sets it back as found. A file system without extended attributes keeps none: its copies
// are found beside the name they were made through only. Another user who may write the file may change the
// attribute: it only says where to look, and only what Find checks as a copy for this file is ever applied.
class CYOLTCopyPlaces
{
public:
    CYOLTCopyPlaces() = default;
    ~CYOLTCopyPlaces(); // closes the folders opened
    CYOLTCopyPlaces(const CYOLTCopyPlaces &) = delete;
    CYOLTCopyPlaces &operator=(const CYOLTCopyPlaces &) = delete;

    // The attribute of the file open as fd ("" where it has none).
    static std::string Read(int fd);
    // Sets it to sValue, synced ("" removes it); 0 or the errno value.
    static int Write(int fd, const std::string &sValue);
    // sValue with the folder open as fdFolder added (by its path as the system names it), unless already named.
    static std::string With(const std::string &sValue, int fdFolder);
    // The copies for the file in the folders sValue names, each walked as a save's path is, other than the folder
    // open as fdOwn; those folders stay open while this object lives.
    std::vector<CYOLTOldBytesCopy> Find(const std::string &sValue, int fdOwn, const SYOLTFileIdentity &file);

private:
    std::vector<int> m_vFolders;
};

// Whether an extended attribute is that one, which a new file that replaces an old one does not take over.
bool YOLTIsCopyPlacesAttribute(const std::string &sName);

// The one exclusion of the suite's saves: a commit takes it before any file changes and gives it back once every
// file is whole and every copy and temporary gone. Nobody who may only read the files can take it or take it away;
// each lock is a write lock of an open file description (OFD) on a lock file of the saving user's, mode 0200 (no
// description open for reading can be had, so no read lock), made for the commit and removed before it is given
// back (a lock file whose name holds another file once it is locked was removed meanwhile: it is made again):
// - each folder a commit writes in (as walked) by ".~lock<user id>" in it: two commits of the same user into one
//   folder never overlap, whatever else holds what; the copies of old bytes in a folder are made, applied and
//   removed only under its lock;
// - each file written in place by "<device>-<inode>" in the saving user's own folder of locks,
//   "/tmp/.yolt-saves-<user id>" (mode 0700; a name another user made there first is passed over): the user's
//   saves through the file's names in other folders never overlap either, nor touch its copies at once;
// - each file written in place also by a write lock on a description of it open for writing, so that saves of
//   other users keep apart: another save's write lock is waited for, a reader's read lock (which anyone who may
//   read the file can take) is passed over. Where the folder takes no lock file (the user may not create files in
//   it) or the file was given as a descriptor, this lock and the one by identity keep saves apart.
// Folders are locked first, then files by identity, then files, each in the order of device and inode, so that two
// commits never wait for each other. A commit that has to wait tells the lock-wait notice (YOLTSetSaveWaitNotice)
// once, with the target the lock is for, and asks the poll (YOLTSetSaveWaitPoll) meanwhile. A file system without
// locks keeps nothing apart.
class CYOLTSaveLock
{
public:
    CYOLTSaveLock() = default;
    // Gives every lock back, the lock files removed.
    ~CYOLTSaveLock();
    CYOLTSaveLock(const CYOLTSaveLock &) = delete;
    CYOLTSaveLock &operator=(const CYOLTSaveLock &) = delete;

    // A folder of the commit (open as walked, kept by the caller) and the target in it named to the notice (kept by
    // the caller).
    void AddFolder(int fdFolder, const char *pszTarget);
    // A file written in place: a description of it open for writing (kept by the caller); locked by identity too.
    void AddFile(int fd, const char *pszTarget);
    // Takes every lock, waiting as above: 0, or ECANCELED where the poll gave the wait up (what was taken so far
    // is given back with the object).
    int Take();
    // Whether the folder (by identity) is locked by its lock file.
    bool HoldsFolder(int fdFolder) const;
    // The device and inode of every lock file and file locked, as /proc/locks names them.
    std::vector<std::pair<dev_t, ino_t>> Held() const;

private:
    struct SLocked
    {
        int fd = -1;                     // the folder, or the file's description
        const char *pszTarget = nullptr; // for the notice
        dev_t nDevice = 0;
        ino_t nInode = 0;
        int fdIn = -1;         // the folder the lock file lies in
        std::string sLockName; // its name there
        int fdLock = -1;       // the lock file, while held
        bool bHeld = false;
        dev_t nLockDevice = 0;
        ino_t nLockInode = 0;
        int nSlot = -1; // the lock file in the list a terminating signal removes
    };
    enum class ETry
    {
        Taken,
        Held,      // another save holds it
        NotLocked, // nothing to lock with (no lock file, no locks), or a reader's read lock on the file: passed over
    };
    // One folder or file, by identity once: whether it was added.
    static bool Add(std::vector<SLocked> &vLocked, int fd, const char *pszTarget);
    ETry TryLockFile(SLocked &locked, bool bWait);
    ETry TryFile(SLocked &file);
    // Tries until taken or passed over, the notice told once per Take and the poll asked; without a poll, blocks
    // in the system where it can (bCanBlock). ECANCELED or 0.
    template<typename Try>
    int WaitFor(SLocked &locked, bool bCanBlock, Try fnTry);

    std::vector<SLocked> m_vFolders, m_vIdentities, m_vFiles;
    int m_fdOwnLocks = -1; // the saving user's folder of locks by identity
    bool m_bTold = false;
};

// One rewrite of a regular file through a descriptor, whole or not at all. The new bytes go from the start of
// the file, which then ends after them, or, for a descriptor the program was given (bAtOffset), at its offset
// (its end when it appends), the file going on after them; the offset then follows them, as a write would
// leave it. The steps are split so that several files of one commit can be made ready before any changes.
class CYOLTInPlaceWrite
{
public:
    // fd stays the caller's; the old bytes to be overwritten are read through it where it is open for reading
    // too, else through a description of its own (bAtOffset). pszTarget (kept by the caller) names the file in
    // messages. fdFolder and pszFileName (kept by the caller): the folder the file was found in and its name there,
    // where the copy of its old bytes goes; -1 for a descriptor the program was given.
    CYOLTInPlaceWrite(int fd, bool bAtOffset, const char *pData, size_t nBytes, const char *pszTarget,
                      int fdFolder = -1, const char *pszFileName = "");
    // Removes the copy of the old bytes once the file is whole (new, or old put back) and the kept bytes' memory.
    ~CYOLTInPlaceWrite();
    CYOLTInPlaceWrite(const CYOLTInPlaceWrite &) = delete;
    CYOLTInPlaceWrite &operator=(const CYOLTInPlaceWrite &) = delete;

    // The description the save lock takes on the file (CYOLTSaveLock::AddFile): fd, or, for a descriptor the
    // program was given, which may be shared with other processes (a shell's redirection), one of its own where
    // the file may be opened so, that keeps out the other holders of that description too.
    int LockDescriptor();
    // Under the save lock, before anything else: the copies a save that ended early left beside the file or where
    // the file names (CYOLTOldBytesCopy, CYOLTCopyPlaces), the torn file put back from its copy (UndoRecovery takes
    // that back: the file as it was found, or with the old bytes whole where the torn ones cannot be written back;
    // the copy kept), the stale ones removed, named in a warning where the file holds bytes they were not made for.
    // 0, or the errno value of the failure, the file as it was.
    int Recover();
    void UndoRecovery();
    // Before any byte changes, the file not changed by it: the size limit (RLIMIT_FSIZE) checked against the end
    // of the new bytes, the memory for the old bytes they overwrite (the file's whole old tail where it is cut)
    // taken (ENOMEM), those old bytes read and, for a file found in a folder, written to the copy beside it
    // (CYOLTOldBytesCopy, only where bBeside: the folder's save lock is held; a folder that takes no new file, or
    // old bytes larger than this process may write, keep none: the kept bytes alone protect the file then), and
    // only then the space of the new bytes reserved without changing the file's size (where the file system can).
    // A file whose old bytes the write changes but that may not be read is refused with EACCES. 0, or the errno
    // value of the failure (ENOSPC where the copy does not fit), the file as it was.
    int Prepare(bool bBeside);
    // After Prepare, when the write does not come: what Prepare made goes.
    void Cancel();
    // Writes the bytes, cuts the tail and syncs; 0, or the errno value of the failure, the kept bytes put back.
    int Write();
    // After a Write that succeeded: the kept bytes put back (another file of the same commit failed).
    void Undo();
    // After every file of the commit is in place: the copies Recover put back are removed.
    void Settle();

    // The file's identity, for locking the files of one commit in one order.
    dev_t Device() const { return m_file.nDevice; }
    ino_t Inode() const { return m_file.nInode; }

private:
    // The first nChanged kept bytes put back, the old size and the offset too.
    void Restore(size_t nChanged);

    int m_fd;
    bool m_bAtOffset;
    const char *m_pData;
    size_t m_nBytes;
    const char *m_pszTarget;
    int m_fdFolder;
    const char *m_pszFileName;
    SYOLTFileIdentity m_file;
    CYOLTOldBytesCopy m_copy; // this save's copy, once named
    bool m_bCopied = false;
    bool m_bTorn = false;     // putting the old bytes back failed: the copy stays
    int m_fdOwn = -1;         // a description of the file of its own, for a descriptor the program was given
    bool m_bOwnReads = false; // m_fdOwn is open for reading
    int m_fdLock = -1;
    off_t m_nStart = 0;     // where the new bytes go
    off_t m_nOldSize = 0;   // the file's size before
    bool m_bKept = false;   // m_pOld holds the bytes from m_nStart that the write changes
    char *m_pOld = nullptr; // from YOLTSetKeptBytesAllocator's allocator
    size_t m_nOld = 0;
    bool m_bReserved = false;
    // Recover's work: what the file held when found, and the copies put back over it.
    std::string m_sFound;
    std::vector<CYOLTOldBytesCopy> m_vApplied;
    // Where copies of the file lie besides its folder: the attribute as found, the folders it named, whether this
    // save set it, and whether the save ended whole (Settle).
    std::string m_sPlacesFound;
    CYOLTCopyPlaces m_places;
    bool m_bPlacesSet = false;
    bool m_bSettled = false;
};
