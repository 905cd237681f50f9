// CYOLTMemoryFileSystem: the process-wide table of named byte blocks compiled into the program.
#include "YOLTMemoryFileSystem.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Zero-initialised data with no constructor: usable before this unit's initialisers run.
CYOLTMemoryFileSystem::SMemoryFile *CYOLTMemoryFileSystem::s_pFileInfo = nullptr;
int32_t CYOLTMemoryFileSystem::s_i32NumFiles = 0;
int32_t CYOLTMemoryFileSystem::s_i32Capacity = 0;
// Its destructor empties the table at exit. The three statics above have no destructors of their
// own, so they can still be read then.
CYOLTMemoryFileSystem::CAtExit CYOLTMemoryFileSystem::s_AtExit;

namespace
{
    void *allocateOrThrow(size_t nBytes)
    {
        // malloc(0) may return null without having failed; asking for at least 1 byte makes null
        // mean out of memory.
        void *p = malloc(nBytes ? nBytes : 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
} // namespace

CYOLTMemoryFileSystem::CYOLTMemoryFileSystem(const char *pszFilename, const void *pBuffer, uint32_t nSize, bool bCopy)
{
    RegisterMemoryFile(pszFilename, pBuffer, nSize, bCopy);
}

// A name already in the table is not looked for: the new entry is appended and counted, but
// GetFile goes on returning the older one.
void CYOLTMemoryFileSystem::RegisterMemoryFile(const char *pszFilename, const void *pBuffer, uint32_t nSize, bool bCopy)
{
    if (!pszFilename || (!pBuffer && nSize))
        return;

    if (s_i32NumFiles == s_i32Capacity)
    {
        // The table grows by 10 records, so the 11th registration moves the first 10. Only the
        // records move, not the names or data they point to, so pointers handed out by GetFile and
        // GetFilename survive the growth.
        const int32_t i32NewCapacity = s_i32Capacity + 10;
        SMemoryFile *pNew = static_cast<SMemoryFile *>(allocateOrThrow(sizeof(SMemoryFile) * i32NewCapacity));
        // On the first growth s_pFileInfo is null, which memcpy must not be given even for 0
        // bytes.
        if (s_i32NumFiles)
            memcpy(pNew, s_pFileInfo, sizeof(SMemoryFile) * s_i32NumFiles);
        free(s_pFileInfo);
        s_pFileInfo = pNew;
        s_i32Capacity = i32NewCapacity;
    }

    SMemoryFile &entry = s_pFileInfo[s_i32NumFiles];
    if (bCopy)
    {
        const size_t nNameLen = strlen(pszFilename) + 1;
        char *pszName = static_cast<char *>(allocateOrThrow(nNameLen));
        memcpy(pszName, pszFilename, nNameLen);
        // One byte more than asked for, holding 0, so a copied text is also NUL-terminated.
        unsigned char *pData = static_cast<unsigned char *>(allocateOrThrow(size_t(nSize) + 1));
        if (nSize)
            memcpy(pData, pBuffer, nSize);
        pData[nSize] = 0;
        entry.pszName = pszName;
        entry.pBuffer = pData;
    }
    else
    {
        entry.pszName = pszFilename;
        entry.pBuffer = pBuffer;
    }
    entry.nBytes = nSize;
    entry.bOwned = bCopy;
    // The count goes up last, so an allocation that throws above leaves the unfinished record
    // outside the table.
    ++s_i32NumFiles;
}

bool CYOLTMemoryFileSystem::GetFile(const char *pszFilename, const void **ppBuffer, uint32_t *pnSize)
{
    if (!pszFilename)
        return false;
    for (int32_t i = 0; i < s_i32NumFiles; ++i)
    {
        if (strcmp(s_pFileInfo[i].pszName, pszFilename) == 0)
        {
            if (ppBuffer)
                *ppBuffer = s_pFileInfo[i].pBuffer;
            if (pnSize)
                *pnSize = s_pFileInfo[i].nBytes;
            return true;
        }
    }
    return false;
}

int32_t CYOLTMemoryFileSystem::GetNumFiles()
{
    return s_i32NumFiles;
}

const char *CYOLTMemoryFileSystem::GetFilename(int32_t i32Index)
{
    if (i32Index < 0 || i32Index >= s_i32NumFiles)
        return nullptr;
    // The string belongs to the table or to whoever registered it; the caller must not free it.
    return s_pFileInfo[i32Index].pszName;
}

CYOLTMemoryFileSystem::CAtExit::~CAtExit()
{
    for (int32_t i = 0; i < s_i32NumFiles; ++i)
    {
        // Entries registered without bCopy point at memory of the registering code, which must not
        // be freed here.
        if (s_pFileInfo[i].bOwned)
        {
            free(const_cast<char *>(s_pFileInfo[i].pszName));
            free(const_cast<void *>(s_pFileInfo[i].pBuffer));
        }
    }
    free(s_pFileInfo);
    // With the count back at 0, a lookup made by a static object destroyed later finds no file
    // instead of reading freed records.
    s_pFileInfo = nullptr;
    s_i32NumFiles = 0;
    s_i32Capacity = 0;
}
