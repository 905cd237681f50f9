// CYOLTMemoryFileSystem: the process-wide table of named byte blocks compiled into the program.
//
// Declare a static object to register a file before main runs:
//   static CYOLTMemoryFileSystem s_File("model.mek", s_aData, sizeof(s_aData));
// The table's statics are constant-initialised, so registration works from the static
// initialiser of any source unit, whatever the order the units are initialised in.
#pragma once

#include <cstdint>

class CYOLTMemoryFileSystem
{
public:
    CYOLTMemoryFileSystem(const char *pszFilename, const void *pBuffer, uint32_t nSize, bool bCopy = false);

    // Appends an entry. Without bCopy the caller keeps the name and the data alive for the
    // life of the process; with bCopy the table keeps its own copies. A null name, or null
    // data with a non-zero size, registers nothing.
    static void RegisterMemoryFile(const char *pszFilename, const void *pBuffer, uint32_t nSize, bool bCopy = false);
    // The first entry whose name equals pszFilename (case-sensitive). The outputs may be
    // null and are left untouched when there is no such entry.
    static bool GetFile(const char *pszFilename, const void **ppBuffer, uint32_t *pnSize);
    static int32_t GetNumFiles();
    // Name at the index in registration order; null outside 0 .. GetNumFiles() - 1.
    static const char *GetFilename(int32_t i32Index);

protected:
    struct SMemoryFile
    {
        const char *pszName;
        const void *pBuffer;
        uint32_t nBytes;
        bool bOwned;
    };

    // Releases the table at process exit.
    class CAtExit
    {
    public:
        ~CAtExit();
    };

    static SMemoryFile *s_pFileInfo;
    static int32_t s_i32NumFiles;
    static int32_t s_i32Capacity;
    static CAtExit s_AtExit;
};
