// Internals of CYOLTOutputFile: the walk of a save's path, the temporary's name beside a file, the saving user's
// private folder with the copy of old bytes a rewrite in place keeps and the save lock, the rewrite in place itself,
// and the points of a save where a test can act (an order of concurrent saves, a signal or a kill in the middle of a
// write, a memory failure, a folder that cannot be synced).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "YOLTDescriptor.h"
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

// The buffer bytes stream through from one file to another and the new bytes of a rewrite in place go through: the
// whole of the memory a rewrite in place takes beyond its new bytes.
const size_t kYOLTStreamBytes = size_t(1) << 20;

// Whole reads and writes at an offset (pread, pwrite), retried after a signal and where they did part; 0 or the errno
// value of the failure (EIO for a file that ended first). Every byte a save writes goes through YOLTWriteAt, in pieces
// of kYOLTStreamBytes, the disk started on each; between two of them it calls the step hook with eStep where given
// (and stores how much went in pDone). A write cut off by a kill ends at a page of the file: each 4 KiB block old or
// new. pThrough (kYOLTStreamBytes, where given): each piece is copied there and written from it. The kernel then reads
// one buffer used again and again, not the program's pages for the first time, which on some virtual machines costs
// a fault for each page (200 MB written from memory the program had just filled: about 800 ms, through the buffer
// 45 ms).
int YOLTReadAt(int fd, char *p, size_t n, off_t nAt);
int YOLTWriteAt(int fd, const char *p, size_t n, off_t nAt, const EYOLTOutputStep *peStep = nullptr,
                size_t *pDone = nullptr, char *pThrough = nullptr);

// Where a write in place gets the memory it keeps: the old bytes themselves for a descriptor the program was given,
// and the buffer (kYOLTStreamBytes) its bytes stream through, new and old (those of a file found by a path are kept
// on disk). malloc by default (null puts it back); a test makes it fail. What it returns is released with free.
using YOLTKeptBytesAllocator = void *(*)(size_t nBytes);
void YOLTSetKeptBytesAllocator(YOLTKeptBytesAllocator pfnAllocate);
void *YOLTAllocateKept(size_t nBytes);

// A stream that gathers what is written in a file of nobody's name, *pfdData (-1 until something is written; the
// caller closes it), *pnSize bytes long: as far as the furthest byte written, a gap a seek left zero. The file is a
// memory file (memfd; its pages are shared memory, not the process's resident size), or where the system gives none
// one in the folder for temporary files (TMPDIR, or /tmp). The kernel takes the bytes into pages of its own: on some
// virtual machines each page of memory a program maps afresh costs a fault the host handles (gathering 200 MB in a
// mapping of the program's own: 500 to 1,500 ms; in a memory file 60 to 100 ms). Bytes past the process's file size
// limit are refused with EFBIG, as the file they are for would refuse them. Null with errno set where the stream
// cannot be opened.
FILE *YOLTOpenGathering(int *pfdData, size_t *pnSize);

// Copies n bytes of fdFrom at nFrom to fdTo at nTo (none where -1: they are only read), a piece of kYOLTStreamBytes at
// a time through a buffer of that size: pBuffer, or where it is null one of its own (YOLTAllocateKept), and
// YOLTWriteAt. Between two pieces the step hook is called with eStep where given; pHash (where given) goes on with the
// hash of the bytes as they pass the buffer: XXH64 of each piece, seeded with *pHash, the hash of the pieces before;
// pDone (where given) is told how many reached fdTo. 0, or the errno value (ENOMEM where no buffer was had, EIO where
// fdFrom ended first).
int YOLTCopyAt(int fdFrom, off_t nFrom, int fdTo, off_t nTo, size_t n, const EYOLTOutputStep *peStep = nullptr,
               unsigned long long *pHash = nullptr, char *pBuffer = nullptr, size_t *pDone = nullptr);

// The path the system names the file open as fd by (/proc/self/fd), what a copy of its old bytes records; where it
// cannot be read (no /proc), sOtherwise, the path the program was given, resolved against the working folder ("" for
// none, or where the working folder cannot be named).
std::string YOLTPathOf(int fd, const std::string &sOtherwise = "");

// What a test makes of every identity a save reads (SYOLTFileIdentity::Read): another device number (a disk
// mounted again, a copy of it), another file's numbers, no birth time or generation. Null: none, the default.
using YOLTIdentityFilter = void (*)(SYOLTFileIdentity &identity);
void YOLTSetIdentityFilter(YOLTIdentityFilter pfnFilter);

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

// The walks' pieces: a descriptor that closes itself (CYOLTDescriptor), and the names of a path pushed onto the
// names still to walk, the first one last, so that the next to walk is at the back.
void YOLTPushPathNames(const std::string &sPath, std::vector<std::string> &vToGo);

// The folder opened as fdFolder (O_PATH will do) synced, so that a name made or changed in it reaches the disk; 0
// or the errno value (a failed sync fails the save).
int YOLTSyncFolder(int fdFolder);
// Where a folder's sync goes: fsync by default (null puts it back); a test makes it fail.
using YOLTFolderSyncer = int (*)(int fd);
void YOLTSetFolderSyncer(YOLTFolderSyncer pfnSync);

// Twelve random lower-case letters and digits (getrandom), for names nobody can guess; false where the system
// gives no random bytes.
bool YOLTRandomName(std::string &sOut);

// The one maker of the names a save gives files beside its target: "<name>.~<tag><twelve random letters>", the name
// cut (never inside a UTF-8 character) so that the whole fits the name limit of the folder open as fdFolder. False
// where the system gives no random bytes.
bool YOLTNameBeside(int fdFolder, const std::string &sName, const std::string &sTag, std::string &sOut);

// Whether fd is the file st describes (its device and inode): a name opened again still holds what was walked.
bool YOLTSameIdentity(int fd, const struct stat &st);

// The saving user's private folder of saves, which holds what a save keeps between its steps and between runs (the
// copies of old bytes, the locks): "<home>/.local/state/corvane-tools", the home that of the effective user's account
// in the user database (getpwuid_r), whatever HOME or XDG_STATE_HOME say, so that every process of the user finds the
// one folder; for an account without a home of its own (none given, "/", missing, or a folder of root's or another
// user's) "/var/tmp/corvane-tools-<user id>". The path is walked from "/" by descriptor, each name opened without
// following it: every folder on the way the user's or root's and one that nobody else may change (no write permission
// for its group or others, unless it is sticky and the name passed through in it the user's or root's); a link in such
// a folder is followed, its target judged the same way. The folders of ".local/state/corvane-tools" are made (mode
// 0700) where missing, only in a folder of the user's (or the sticky /var/tmp): nothing is made in another user's home.
// The private folder itself is a folder (no link) of the user's that nobody else may enter or change (mode 0700 or
// less). Its descriptor, or -1 with errno set (EACCES for a folder of another user's, one others may change, or a link;
// ENOTDIR for no folder; else the system's reason, ENOSPC where no folder can be made) and sWhy naming the folder and
// what is wrong with it: "is <owner>'s, not <user>'s", "is a link", "its disk has no free inodes", .... sFolder: its
// path, for messages. bMake false: nothing is made, a folder missing on the way fails with ENOENT (a look that changes
// nothing). Where the user database cannot answer (the lookup fails, or gives no account for the user id: a failing
// LDAP or SSSD lookup, a sandbox that cannot read /etc/passwd), there is no private folder: -1 with errno the lookup's
// reason (ENOENT for no account), sWhy saying so and sFolder empty; never a folder elsewhere, which the user's other
// processes would not find.
int YOLTOpenPrivateFolder(std::string &sFolder, std::string &sWhy, bool bMake = true);

// Where the user database is asked for an account (YOLTOpenPrivateFolder, the names in messages): getpwuid_r by
// default (null puts it back); a test makes it fail or find nothing.
struct passwd;
using YOLTAccountLookup = int (*)(uid_t uid, struct passwd *pEntry, char *pBuffer, size_t nBuffer,
                                  struct passwd **ppFound);
void YOLTSetAccountLookup(YOLTAccountLookup pfnLookUp);

// Where a save reports what it did beside the file, or why it failed beyond errno (YOLTSetSaveWarning).
void YOLTSaveWarn(const std::string &sText);
// The save under way fails with nError for the reason sWhy, which YOLTSaveFailureText gives; (0, "") as a save
// starts.
void YOLTSaveFailsFor(int nError, const std::string &sWhy);

// The copy of a file's old bytes that a rewrite in place keeps in the saving user's private folder
// (YOLTOpenPrivateFolder), from before the first byte of the file changes until the file is whole again, so that a
// save that ends without a word (SIGKILL, a crash, a power loss) leaves them on the disk. Three files there, named
// "<time>-<device>-<inode>-<letters>", the time the copy was made (UTC, "20261217T001356.123456789Z", so that the
// names of a file's copies sort oldest first) and the file's device and inode then:
// - ".old": the old bytes as they were (mode 0600), which `cp` puts back;
// - ".path": the file's path then as the system names it (YOLTPathOf; without /proc the path the save was given,
//   made absolute), ending in a NUL (one record, a line break in it included);
// - ".judge": what they are for: the file (device, inode, birth time, generation), the old length and a hash of
//   the old bytes, the new length and a hash of each 4 KiB of the new bytes, and a hash of all that. Written last
//   and named once all three are synced: a ".judge" found names a whole copy.
// A copy is the file's where its device, inode and birth time or generation (where the file system keeps one) are
// the file's and a save goes through the path it recorded, or that path, looked up then, names the very file the save
// has open (another name of it); on a file system that keeps neither, where its device, inode and path are the
// file's alike, and then it is put back over the file torn as it left it (and goes with the save that did so) but
// never removed otherwise: nothing tells it from another file's. A copy made for a file of those numbers through a
// path that names no file now or another one is made for the file moved or under a name since removed, or for the
// file on a copy of its disk mounted elsewhere on the disk's device number (a loop device freed and taken by a dd
// copy); one made for a file of that inode and birth time or generation on another device, for a copy of its disk's
// file (a dd copy, a snapshot: the same numbers, mounted beside it or in its place) or the file itself, its disk
// mounted again under another device number. Nothing tells which, so no save judges, puts back or removes it; a save
// names it. Only a copy of a disk mounted in the disk's place, at its path, on its device number is taken for the
// disk's file. Any other copy is another file's, or one whose file is gone: no save sees it. Both stay until removed
// by hand.
// Its life:
// - made (Make), the private folder synced;
// - found (Find) by the file's identity, each checked whole (the ".old" as long as its ".judge" says and of its
//   hash);
// - judged (Judge) against what the file holds now: the old bytes; that save's new bytes whole; torn, each 4 KiB
//   the old bytes or that save's new ones, at a length between the two; or anything else (bytes written since);
// - applied (Apply) only over a torn file;
// - removed (Remove) once a save of the file succeeded; a save that fails leaves every copy it found.
// Every byte streams through a buffer of kYOLTStreamBytes: no copy is held in memory.
class CYOLTOldBytesCopy
{
public:
    enum class EFile
    {
        Old,   // the file holds the old bytes: the save changed nothing
        Torn,  // the file is part old and part new: the copy goes back
        New,   // the save's new bytes are whole in the file
        Other, // the file holds bytes written since
    };

    CYOLTOldBytesCopy() = default;

    // Writes the copy of the first nOld bytes of the file open as fdFrom (identity file, path sPath), which the
    // nNew new bytes (at pNew, or where it is null in the file fdNew) will replace, into the private folder
    // fdPrivate; 0, or the errno value (ENOSPC, EDQUOT, EFBIG, EIO, ENOMEM, ...), nothing left.
    int Make(int fdPrivate, const SYOLTFileIdentity &file, const std::string &sPath, int fdFrom, size_t nOld,
             const char *pNew, int fdNew, size_t nNew);
    // The whole copies in fdPrivate that are the file's (identity file, path sPath as YOLTPathOf gives it: "" where
    // no copy may be taken by it; open as fdFile, -1 where it is not at hand) into vFound, oldest first, and those of
    // its numbers whose recorded path neither is sPath nor names the file open as fdFile now, or made on another
    // device, into *pvKept (where given; they are not the file's to judge); bLocked (the save holds the file's lock):
    // what a save killed while making one left (a ".old" or ".path" without its ".judge") is removed. 0, or the errno
    // value of a failure to look (ENOMEM, EIO, ...).
    static int Find(int fdPrivate, const SYOLTFileIdentity &file, const std::string &sPath, int fdFile, bool bLocked,
                    std::vector<CYOLTOldBytesCopy> &vFound, std::vector<CYOLTOldBytesCopy> *pvKept = nullptr);
    // What the file open as fd holds, in eFile; 0 or the errno value of a failed read.
    int Judge(int fd, EFile &eFile) const;
    // Writes the old bytes over the file open as fd (its whole length cut to theirs) and syncs it; 0 or the errno
    // value, the file then mixed of the two, still torn as Judge sees it.
    int Apply(int fd) const;
    // The old bytes opened for reading; -1 with errno set.
    int OpenOld() const;
    // Unlinks its files and syncs the private folder.
    void Remove();

    // The name of the old bytes in the private folder.
    std::string Name() const { return m_sBase + ".old"; }
    unsigned long long OldLength() const { return m_nOld; }
    // Whether it is surely the file's (by birth time or generation), so that it may be removed.
    bool Sure() const { return m_bSure; }
    // The warning a save of the file at pszTarget gives of a copy Find kept, which stays; sPrivate: the private
    // folder's path and a slash.
    std::string KeptText(const std::string &sPrivate, const char *pszTarget) const;

private:
    int m_fdPrivate = -1;
    std::string m_sBase; // "<time>-<device>-<inode>-<letters>"
    unsigned long long m_nOld = 0;
    unsigned long long m_nNew = 0;
    std::vector<unsigned long long> m_vNewHashes; // of each block of the new bytes, the last one cut at their end
    bool m_bSure = true;
    std::string m_sMadeFor;      // the path it was made for, where read (a copy found by it, or kept)
    bool m_bOtherDevice = false; // kept: made on another device
};

// The one exclusion of the suite's saves: a commit takes it before any file changes and gives it back once every
// file is whole and every temporary gone. Each lock is a write lock of an open file description (OFD) on a lock
// file "lock-<device>-<inode>" in the saving user's private folder (YOLTOpenPrivateFolder), mode 0200, made for the
// commit and removed before it is given back (a lock file whose name holds another file once it is locked was
// removed meanwhile: it is made again); one for each folder a commit writes in and one for each file written in
// place, whatever name the save reaches it through. Nobody else can take or take away a lock there, nor make a
// name there first; a save by another user is not kept apart. Locks are taken in the order of device and inode,
// so that two commits never wait for each other. A commit that has to wait tells the lock-wait notice
// (YOLTSetSaveWaitNotice) once, with the target the lock is for, and asks the poll (YOLTSetSaveWaitPoll)
// meanwhile. Where the private folder cannot be used (nor a lock file made in it) or its file system gives no
// locks (ENOLCK), nothing is locked: Locked() says so.
class CYOLTSaveLock
{
public:
    CYOLTSaveLock() = default;
    // Gives every lock back, the lock files removed, the private folder closed.
    ~CYOLTSaveLock();
    CYOLTSaveLock(const CYOLTSaveLock &) = delete;
    CYOLTSaveLock &operator=(const CYOLTSaveLock &) = delete;

    // A folder of the commit (open as walked) or a file written in place, by identity once, and the target named
    // to the notice (kept by the caller).
    void Add(int fd, const char *pszTarget);
    // Opens the private folder and takes every lock, waiting as above: 0, or ECANCELED where the poll gave the
    // wait up (what was taken so far is given back with the object).
    int Take();
    // The private folder (-1 where it cannot be used: Why() says why) and its path ("" where none is known: the user
    // database does not answer for the user).
    int PrivateFolder() const { return m_nFolderError == 0 ? m_fdPrivate : -1; }
    const std::string &Folder() const { return m_sFolder; }
    const std::string &Why() const { return m_sWhy; }
    // The errno value of the private folder's failure, 0 while it can be used.
    int FolderError() const { return m_nFolderError; }
    // Whether every lock is held: false where the private folder cannot be used or gives no locks (Why()).
    bool Locked() const { return m_bLocked; }
    // The device and inode of every lock file held, as /proc/locks names them.
    std::vector<std::pair<dev_t, ino_t>> Held() const;

private:
    struct SLocked
    {
        const char *pszTarget = nullptr; // for the notice
        dev_t nDevice = 0;
        ino_t nInode = 0;
        std::string sLockName; // the lock file's name in the private folder
        int fdLock = -1;       // the lock file, while held
        bool bHeld = false;
        dev_t nLockDevice = 0;
        ino_t nLockInode = 0;
        int nSlot = -1; // the lock file in the list a terminating signal removes
    };
    // Taken; EAGAIN: another save holds it; any other errno value: no lock here.
    int TryLock(SLocked &locked, bool bWait);
    // Tries until taken, the notice told once per Take and the poll asked; without a poll, blocks in the system.
    // 0, ECANCELED, or the errno value that says the file system gives no locks.
    int WaitFor(SLocked &locked);

    std::vector<SLocked> m_vLocked;
    int m_fdPrivate = -1;
    std::string m_sFolder, m_sWhy;
    int m_nFolderError = 0;
    bool m_bLocked = false;
    bool m_bTold = false;
};

// Whether a save of this user holds the lock of the file open as fd now (CYOLTSaveLock, in the private folder open as
// fdPrivate): a copy of the file's old bytes then belongs to a save at work. Tests the lock without taking it, makes
// nothing; false where no lock file is there.
bool YOLTSaveHoldsLock(int fdPrivate, int fd);

// One rewrite of a regular file through a descriptor, whole or not at all. The new bytes go from the start of
// the file, which then ends after them, or, for a descriptor the program was given (bAtOffset), at its offset
// (its end when it appends), the file going on after them; the offset then follows them, as a write would
// leave it. The steps are split so that several files of one commit can be made ready before any changes.
class CYOLTInPlaceWrite
{
public:
    // fd stays the caller's (file: its identity, read when it was opened); the old bytes to be overwritten are read
    // through it where it is open for reading too, else through a description of its own (bAtOffset). pszTarget
    // (kept by the caller) names the file in messages. bFound: the file was found by a path (not a descriptor the
    // program was given), so that its old bytes are copied to the private folder. The new bytes: nBytes at pData,
    // or where pData is null in the file fdData (from its start; the caller's).
    CYOLTInPlaceWrite(int fd, const SYOLTFileIdentity &file, bool bAtOffset, const char *pData, int fdData,
                      size_t nBytes, const char *pszTarget, bool bFound);
    // Removes this save's copy of the old bytes once the file is whole (new, or old put back), the kept bytes'
    // memory and the buffer.
    ~CYOLTInPlaceWrite();
    CYOLTInPlaceWrite(const CYOLTInPlaceWrite &) = delete;
    CYOLTInPlaceWrite &operator=(const CYOLTInPlaceWrite &) = delete;

    // Whether its old bytes are copied to the private folder.
    bool Found() const { return m_bFound; }
    // Before anything else, for a file found by a path (fdPrivate the private folder, bLocked: the save holds its
    // lock): the file's copies a save that ended early left (CYOLTOldBytesCopy), the torn file put back from its
    // copy, what it held kept meanwhile in an unnamed file in the private folder (UndoRecovery takes that back: the
    // file as it was found, or with the old bytes whole where the torn ones cannot be written back). Every other
    // copy stays until Settle. 0, or the errno value of the failure, the file as it was.
    // sPrivate: the private folder's path, for the warnings.
    int Recover(int fdPrivate, const std::string &sPrivate, bool bLocked);
    void UndoRecovery();
    // Before any byte changes, the file not changed by it: the size limit (RLIMIT_FSIZE) checked against the end
    // of the new bytes; the buffer had (Buffer(), ENOMEM); the old bytes they overwrite (the file's whole old tail
    // where it is cut) kept: for a file found by a path streamed to a copy in the private folder fdPrivate
    // (CYOLTOldBytesCopy; where it cannot be made the save fails with the reason), for a descriptor the program was
    // given read into memory (ENOMEM); and only then the space of the new bytes reserved without changing the file's
    // size (where the file system can). A file whose old bytes the write changes but that may not be read is refused
    // with EACCES. 0, or the errno value of the failure, the file as it was.
    int Prepare(int fdPrivate);
    // After Prepare, when the write does not come: what Prepare made goes.
    void Cancel();
    // Writes the bytes, cuts the tail and syncs; 0, or the errno value of the failure, the kept bytes put back.
    int Write();
    // After a Write that succeeded: the kept bytes put back (another file of the same commit failed).
    void Undo();
    // After every file of the commit is in place: the copies Recover put back, and the others it found that are
    // surely the file's, are removed, each named in a warning where the file held other bytes than its old ones or
    // its torn ones; those made for its numbers through a path that names another file or none, or on another
    // device, are named in a warning and stay.
    void Settle();

    // The file's identity, for locking the files of one commit in one order.
    dev_t Device() const { return m_file.nDevice; }
    ino_t Inode() const { return m_file.nInode; }

private:
    // The description the old bytes are read through for a descriptor the program was given: one of its own,
    // where the file may be opened so.
    void OpenOwn();
    // The first nChanged kept bytes put back, the old size and the offset too.
    void Restore(size_t nChanged);
    // Tells the warning that no copy of the file's bytes could be kept in the private folder, and why.
    void NoCopy(int nError) const;
    // The buffer the bytes stream through (kYOLTStreamBytes, from YOLTAllocateKept), new and kept, had before any byte
    // of the file changes, so that neither writing nor putting back needs memory; null where there is none.
    char *Buffer();

    int m_fd;
    bool m_bAtOffset;
    const char *m_pData;
    int m_fdData;
    size_t m_nBytes;
    const char *m_pszTarget;
    bool m_bFound;
    SYOLTFileIdentity m_file;
    std::string m_sPath;      // the file's path as the system names it, recorded with its copy
    CYOLTOldBytesCopy m_copy; // this save's copy, once named
    int m_fdKept = -1;        // its old bytes, open for reading
    bool m_bCopied = false;
    bool m_bTorn = false;   // putting the old bytes back failed: the copy stays
    int m_fdOwn = -1;       // a description of the file of its own, for a descriptor the program was given
    off_t m_nStart = 0;     // where the new bytes go
    off_t m_nOldSize = 0;   // the file's size before
    bool m_bKept = false;   // the bytes from m_nStart that the write changes are kept, in m_fdKept or m_pOld
    char *m_pOld = nullptr; // from YOLTAllocateKept, for a descriptor the program was given
    size_t m_nOld = 0;
    char *m_pBuffer = nullptr; // Buffer()
    bool m_bReserved = false;
    // Recover's work: what the file held when found (in an unnamed file of the private folder), the copies put
    // back over it, and the others found that are surely the file's, each with what the file held for it.
    std::string m_sPrivate;
    int m_fdFound = -1;
    size_t m_nFound = 0;
    std::vector<CYOLTOldBytesCopy> m_vApplied;
    std::vector<std::pair<CYOLTOldBytesCopy, CYOLTOldBytesCopy::EFile>> m_vOthers;
    std::vector<CYOLTOldBytesCopy> m_vKept; // of its numbers through a path not its own, or on another device
};
