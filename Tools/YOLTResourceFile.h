// CYOLTResourceFile: read-only whole-file access by name, from disk or from the in-memory file table.
#pragma once

#include <cstdint>

#include "YOLTMemoryFileSystem.h"
#include "YOLTString.h"

class CYOLTResourceFile
{
public:
    // Reads s_ReadPath + pszFilename from disk whole; when that fails, serves the block
    // registered under pszFilename in the in-memory file table, in place. Check IsOpen.
    explicit CYOLTResourceFile(const char *pszFilename);
    // Reads pszFilename from disk against pszDirectory, never against the working directory or the
    // read path: an absolute name as it stands, a relative one as pszDirectory + "/" + name, and a
    // relative one not at all when pszDirectory is null or empty. When that fails, serves the block
    // registered under pszFilename as given. Check IsOpen.
    CYOLTResourceFile(const char *pszFilename, const char *pszDirectory);
    virtual ~CYOLTResourceFile();

    // Frees data read from disk; a block from the table is left alone.
    void Close();

    bool IsOpen() const { return m_bIsOpen; }
    // True when the data is a block of the in-memory file table.
    bool IsFromMemory() const { return m_bFromMemory; }
    uint32_t Size() const { return m_nSize; }
    const void *DataPtr() const { return m_pBytes; }
    // Data read from disk is followed by a 0 byte; a table block only when it was registered so.
    const char *StringPtr() const { return reinterpret_cast<const char *>(m_pBytes); }

    // Process-wide prefix put before every name that the one-name constructor reads from disk; empty
    // by default.
    static CYOLTString s_ReadPath;
    static void SetReadPath(const char *pszPath) { s_ReadPath = pszPath; }

    CYOLTResourceFile(const CYOLTResourceFile &) = delete;
    CYOLTResourceFile &operator=(const CYOLTResourceFile &) = delete;

protected:
    bool m_bIsOpen;
    bool m_bFromMemory;
    uint32_t m_nSize;
    const unsigned char *m_pBytes;

private:
    // Only regular files are read: a pipe or a device could block or never end.
    bool ReadFromDisk(const char *pszPath);
    void OpenFromTable(const char *pszFilename);
};
