// CYOLTOutputFile: one output file written whole, so that a failed write never leaves a damaged file behind.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Where the bytes go:
// - a regular file, or a path that does not exist yet: a new temporary file beside it, which replaces the
//   target on Commit (with the old file's permission bits) and is removed on any failure;
// - a symbolic link: followed to the file it names, which is replaced as above; the link stays a link;
// - an existing target that is not a regular file (a device, a FIFO): written in place, never replaced.
// Failures set errno and Error(); a directory as target gives EISDIR.
class CYOLTOutputFile
{
public:
    CYOLTOutputFile() = default;
    // Closes the stream and removes a temporary file that was not committed.
    ~CYOLTOutputFile();
    CYOLTOutputFile(const CYOLTOutputFile &) = delete;
    CYOLTOutputFile &operator=(const CYOLTOutputFile &) = delete;

    bool Open(const char *pszPath);
    // The stream while open, else null. Writes through it count as failed when it reports an error.
    FILE *File() const { return m_pFile; }
    bool Write(const void *pData, size_t nBytes);
    // Flushes (a temporary file to the disk, fsync) and closes, keeping the temporary file until Commit; false
    // when any write, the flush or the close failed. Lets several files be written whole before any of them replaces
    // its target.
    bool Finish();
    // Finishes when still open and puts the file in place; false when any write, the close or the rename failed.
    bool Commit();
    // The errno value of the first failure, 0 while there was none.
    int Error() const { return m_nError; }

private:
    bool Fail(int nError);
    // The stream over a descriptor just opened (negative: the open failed with errno).
    bool Attach(int fd);

    FILE *m_pFile = nullptr;
    std::string m_sTarget; // the path with symbolic links followed
    std::string m_sTemp;   // the temporary file; empty when written in place
    int m_nError = 0;
    bool m_bFinished = false; // closed by Finish, not yet committed
};

// Writes nBytes at pData to the path through CYOLTOutputFile. False, with errno set to the reason of the first
// failure (after the temporary file is gone) and the file at the path as it was, when it cannot.
bool YOLTWriteFile(const char *pszPath, const void *pData, size_t nBytes);

// True when both paths name the same existing file: the same device and inode, or the same resolved path.
bool YOLTSameFile(const char *pszA, const char *pszB);
