// CYOLTOutputFile: one output file written whole, so that a failed write never leaves a damaged file behind.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include <sys/types.h>

struct stat;

#include "YOLTFileIdentity.h"

// The path is resolved once, by descriptor: its folders are walked one name at a time, each opened without
// following it (O_PATH | O_NOFOLLOW), each symbolic link judged on what was opened and read through it, and every
// later step (the target's open, the temporary's creation, the rename, a removal, the attributes, flags and owner)
// works on the folder so opened and on descriptors, so that another user who swaps a name or a folder meanwhile
// cannot redirect the save: a name found holding another file when opened again is walked again. An existing
// target that the user may not write (opening it for writing fails, or no write permission bit is set at all) is
// refused with EACCES (or the system's reason) before anything is written; so is a folder (EISDIR). Symbolic
// links are followed to the file they name; the link stays a link. A link in a sticky folder that everyone may
// write (/tmp), the file's own or one among its folders, is followed only where it is this user's or the folder
// owner's, whatever the system's own protection of such links is set to: another user's link there is refused
// with EACCES, so that nothing is replaced or created where it points (YOLTOpenFollowingLinks reads along the same
// walk). Where the bytes go:
// - a new file, or an existing regular file whose replacement keeps what the user has: a temporary file beside
//   the target, "<name>.~" and twelve random letters and digits that nobody can guess to take first (the name
//   shortened to fit the folder's name limit). For an existing target it is created with no
//   access beyond its owner's (and no more than the target's owner bits), then given the old file's owner, group,
//   extended attributes (access lists among them; attributes the folder gave it that the old file lacks, such as
//   a default access list, are taken off again), file flags (no dump, no access time and the like, where the file
//   system has them) and mode, so that nobody can read it who could not read the old file (a file system that
//   cannot change modes, fchmod answering ENOSYS, leaves the mode it gives, named in a warning). It is flushed to
//   the disk and renamed over the target on Commit, after which the folder is synced (a failed sync fails the
//   save). A failure or a terminating signal (YOLTHandleSignals) removes the temporary;
// - an existing regular file that a rename would change: the folder takes no new file, the file has more than
//   one link, or its owner, group, extended attributes or file flags cannot be given to a new file (EPERM,
//   EACCES, ENOTSUP; any other failure there, such as ENOSPC or EIO, fails the open with its reason). A file the
//   user may write but not read is refused then with EACCES: its old bytes could not be kept. The bytes are
//   gathered in memory and written into the file itself on Commit (CYOLTInPlaceWrite): the terminating signals
//   are held for the whole process (CYOLTSignalHold) and raised again once the file is whole; a copy of its old
//   bytes that a save which ended early left in the saving user's private folder (YOLTOpenPrivateFolder) for this
//   file is put back where the file is still torn as that save left it (CYOLTOldBytesCopy); then, before the first
//   byte changes, the size limit is checked, the old bytes that will be overwritten or cut off streamed whole to a
//   copy in the private folder, synced and named (no more memory than a fixed buffer: ENOMEM where there is not
//   that), and only then the whole new size reserved without changing the file (holes of the old file included).
//   A copy that cannot be made (the private folder cannot be used, no room, the old bytes larger than the process
//   may write) fails the save with the reason, told to the warning. The copies go once the save has succeeded, so
//   that a save killed outright (SIGKILL) or one that fails leaves them on the disk. A failure leaves the file as it
//   was found, byte for byte (its size and bytes put back, the copy kept where that fails); where the file system
//   cannot reserve space the kept bytes alone protect it. On a copy-on-write file system (btrfs, ZFS) a
//   reservation does not promise the space for a rewrite, and on a full disk even putting the old bytes back can
//   fail: such a failure is reported, but the file may then hold a mix;
// - a descriptor of the program named as such (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N; see
//   YOLTDescriptorNamed): written through that descriptor, never renamed over what it points to. A regular file
//   behind it gets the bytes at the descriptor's offset (appended where it was opened to append), whole or not
//   at all as above (a file the user may not read is refused with EACCES where the bytes would overwrite some of
//   it), and the offset moves past them; a pipe, a terminal or a device is written as it goes;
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
    // front to back: for a write in place it gathers the bytes in a memory file (YOLTOpenGathering), as far as the
    // furthest one written.
    FILE *File() const { return m_pFile; }
    bool Write(const void *pData, size_t nBytes);
    // Flushes (a temporary file to the disk, fsync) and closes, keeping the temporary file until Commit; false
    // when any write, the flush or the close failed. Lets several files be written whole before any of them
    // replaces its target.
    bool Finish();
    // Finishes when still open and puts the file in place; false when any write, the close, the rename or the
    // write in place failed.
    bool Commit();
    // Puts several files in place together, all or none (a program's outputs that belong together): each is
    // finished when still open; then the save lock is taken (CYOLTSaveLock: the folders of all targets, and every
    // target written in place; another save of them by the same user waits, tells YOLTSetSaveWaitNotice's notice
    // once and may be given up through YOLTSetSaveWaitPoll; where the private folder cannot be used, a commit of
    // several files, like a rewrite in place, is refused with the folder's errno value, named with what is wrong in
    // a warning, and a single file goes on; where its file system gives no locks, the save goes on; either says so
    // to the warning), the signals are held, the in-place targets are made ready (what a save
    // that ended early left, limit, memory, kept bytes, space), the temporaries are renamed (each replaced file
    // kept under its temporary's name until the end: the two names are exchanged) and the in-place targets
    // written. Each step that changes a file notes how it is taken back; a failure at any step takes the noted
    // steps back, the last first, so every target keeps its old bytes. A file that several names of the commit
    // reach (hard links) is written once, with the bytes of the last of them, as commits one after the other
    // would leave it; a descriptor the program was given that reaches a file another name of the commit reaches
    // too is refused with EINVAL. The signals stay held until every file is closed and every temporary gone.
    // Returns false with errno set to the reason (ENOMEM where memory ran out: nothing is thrown); Error() is set
    // on the file that failed, the others keep 0. Every file is closed afterwards, as after Commit. Not taken back:
    // a target written as it goes (a pipe, a device), and a file renamed over its target on a file system that
    // cannot exchange two names (NFS, CIFS, many FUSE ones).
    static bool CommitTogether(CYOLTOutputFile *const *apFiles, size_t nFiles);
    // The errno value of the first failure, 0 while there was none.
    int Error() const { return m_nError; }

private:
    bool Fail(int nError);
    // The stream over a descriptor just opened (negative: the open failed with errno).
    bool Attach(int fd);
    // One walk of the path and the opens that follow; false with Error() EAGAIN where a name held another file
    // when opened again than when walked (Open walks again).
    bool OpenOnce(const char *pszPath);
    // Creates the temporary beside the target (pExisting: the old file, open as fdOld); false with errno set when
    // the folder takes no new file.
    bool OpenTemporary(const struct stat *pExisting, int fdOld);
    // The old file (st as walked), written in place.
    bool OpenInPlace(const struct stat &st);
    bool OpenDescriptor(int fdNamed);
    // The bytes are gathered (YOLTOpenGathering) for a write through fd on Commit.
    bool Gather(int fd, bool bAtOffset);
    // The identity of the existing file open as fd read into m_existing; false with errno set, told to the
    // warning, where it cannot be (statx refused): nothing would tell this file from another one.
    bool ReadIdentity(int fd);
    void DropTemporary();
    // Write of the only bytes the file gets, for YOLTWriteFile: where they would be gathered for a write in place,
    // the caller's serve as they stand (it keeps them until the commit), not copied.
    bool WriteWhole(const void *pData, size_t nBytes);
    friend bool YOLTWriteFile(const char *pszPath, const void *pData, size_t nBytes);
    // CommitTogether's steps once every file is finished, and how each is taken back.
    class CCommit;
    // Closes everything after a commit or a failed one; the temporary, where still there, goes.
    void Reset();

    FILE *m_pFile = nullptr;
    std::string m_sTarget;    // the path with symbolic links followed, for messages
    int m_fdFolder = -1;      // the target's folder as walked (O_PATH), where the path is no descriptor's name
    std::string m_sName;      // the target's name in it
    std::string m_sTemp;      // the temporary's name in it; empty when written in place
    int m_nTempSlot = -1;     // its entry in the list a terminating signal removes
    int m_fdInPlace = -1;     // the target (or the descriptor the path named), written on Commit
    bool m_bAtOffset = false; // m_fdInPlace is a descriptor of the program: written at its offset
    int m_fdGathered = -1;    // the file the bytes of a write in place are gathered in
    size_t m_nBuffer = 0;
    const char *m_pLent = nullptr; // the caller's bytes written in place instead (WriteWhole), m_nBuffer long
    bool m_bReplaces = false;      // the temporary replaces an existing file
    // The existing file's identity: the one the temporary replaces, or the one written in place.
    SYOLTFileIdentity m_existing;
    std::string m_sReplacedPath; // the path of the one the temporary replaces, as a copy of its old bytes records it
    int m_fdReplaced = -1;       // that file, open until the commit ends: a copy's path is looked up against it
    int m_nError = 0;
    bool m_bFinished = false; // closed by Finish, not yet committed
};

// Writes nBytes at pData to the path through CYOLTOutputFile; a file rewritten in place gets them from pData as they
// stand, not gathered again. False, with errno set to the reason of the first failure (after the temporary file is
// gone) and the file at the path as it was, when it cannot.
bool YOLTWriteFile(const char *pszPath, const void *pData, size_t nBytes);

// True when both paths name the same existing file: the same device and inode, or the same resolved path.
bool YOLTSameFile(const char *pszA, const char *pszB);

// The descriptor of this process that the path names as such, symbolic links followed: 1 for /dev/stdout,
// /dev/fd/1 or /proc/self/fd/1 (also through a link to one of them), N for /dev/fd/N; -1 for any other path.
// Whether it is open is not asked. A program whose standard output is its output file writes its messages
// elsewhere.
int YOLTDescriptorNamed(const char *pszPath);

// The regular file the path names, opened for reading along the walk a save of it makes (each symbolic link judged
// by the rule CYOLTOutputFile keeps on what was opened, nothing looked up twice), without waiting: what a program
// reads beside its output (an effect file compared before it is written) is what a save of it would judge. -1 with
// errno set: EACCES for another user's link in a shared sticky folder, ELOOP for a loop, ENOENT where nothing is
// there, EISDIR for a folder, EINVAL for any other kind of file or a descriptor's name, or the open's own reason
// (EACCES for a file that may not be read). *pbReached (when given) tells whether the walk reached the last name:
// the failure is then the file's own.
int YOLTOpenFollowingLinks(const char *pszPath, bool *pbReached = nullptr);

// Told when a save waits for another save of the same file to end, once per save, with the target's path, on the
// saving thread (null: nobody is told, the default). The program sets it in main and says so where it writes its
// messages: the library prints nothing.
using YOLTSaveWaitNotice = void (*)(const char *pszPath);
void YOLTSetSaveWaitNotice(YOLTSaveWaitNotice pfnNotice);
// The notice's words, the same in every program: "Waiting for another save of <path> to end ...".
std::string YOLTSaveWaitText(const char *pszPath);
// Asked while a save waits for another save of the same file to end, on the saving thread, right after the
// notice and then about every 50 ms until the lock is free; returning false gives the save up: it fails with
// ECANCELED and nothing is changed. Null (the default): the save waits until the lock is free.
using YOLTSaveWaitPoll = bool (*)(const char *pszPath);
void YOLTSetSaveWaitPoll(YOLTSaveWaitPoll pfnPoll);
// Told, on the saving thread, what a save did beside its file or why it failed, beyond errno: a copy of old bytes
// that a save which ended early left, removed because the file held other bytes ("Removed <copy>: ...") or left as
// this save may not take it ("Kept <copy>: ..."); why no copy of the old bytes could be kept, and where to make
// room; a save that runs without exclusion; a mode a file system could not give. Names escaped (YOLTPrintableText).
// Null: nobody is told, the default. Set in main, like the notice.
using YOLTSaveWarning = void (*)(const char *pszText);
void YOLTSetSaveWarning(YOLTSaveWarning pfnWarn);
// The reason to name for a save on this thread (Open to Commit or CommitTogether, YOLTWriteFile) that has just failed
// with nError: where the saving user's private folder could not be used for it or kept no copy of the old bytes,
// that folder and what is wrong with it ("no copy of its old bytes can be kept, as <folder> is root's, not
// <user>'s"), which errno's text would not tell; else (also where a save on another thread began or failed since)
// errno's text.
std::string YOLTSaveFailureText(int nError);
