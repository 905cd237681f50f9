// CYOLTResourceFile: read-only whole-file access by name, from disk or from the in-memory file table.
#include "YOLTResourceFile.h"

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

CYOLTString CYOLTResourceFile::s_ReadPath;

namespace
{
    // Files may be opened from static initialisers and destructors of other units, outside
    // the read path's lifetime. This flag, constant-initialised, is set only while it is alive.
    bool s_bReadPathAlive = false;

    struct CReadPathLifetime
    {
        CReadPathLifetime() { s_bReadPathAlive = true; }
        ~CReadPathLifetime() { s_bReadPathAlive = false; }
    } s_ReadPathLifetime; // defined after s_ReadPath: built after it, destroyed before it
} // namespace

CYOLTResourceFile::CYOLTResourceFile(const char *pszFilename)
    : m_bIsOpen(false), m_bFromMemory(false), m_nSize(0), m_pBytes(nullptr)
{
    if (!pszFilename)
        return;

    if (s_bReadPathAlive && s_ReadPath.size())
        ReadFromDisk((s_ReadPath + pszFilename).c_str());
    else
        ReadFromDisk(pszFilename);

    if (!m_bIsOpen)
    {
        const void *pData = nullptr;
        uint32_t nSize = 0;
        if (CYOLTMemoryFileSystem::GetFile(pszFilename, &pData, &nSize))
        {
            m_bIsOpen = true;
            m_bFromMemory = true;
            m_nSize = nSize;
            m_pBytes = static_cast<const unsigned char *>(pData);
        }
    }
}

CYOLTResourceFile::~CYOLTResourceFile()
{
    Close();
}

bool CYOLTResourceFile::ReadFromDisk(const char *pszPath)
{
    FILE *pFile = fopen(pszPath, "rb");
    if (!pFile)
        return false;

    // A name that cannot be sized (a directory, a pipe) or is too large for 32 bits is not on disk.
    // Some file systems give a directory a plain size, so it is rejected by its type as well.
    long lSize = -1;
    struct stat status;
    if (fstat(fileno(pFile), &status) == 0 && !S_ISDIR(status.st_mode) && fseek(pFile, 0, SEEK_END) == 0)
        lSize = ftell(pFile);
    if (lSize < 0 || static_cast<unsigned long>(lSize) >= 0xFFFFFFFFul || fseek(pFile, 0, SEEK_SET) != 0)
    {
        fclose(pFile);
        return false;
    }

    const uint32_t nSize = static_cast<uint32_t>(lSize);
    unsigned char *pBytes = static_cast<unsigned char *>(malloc(size_t(nSize) + 1));
    if (pBytes)
    {
        pBytes[nSize] = 0;
        if (fread(pBytes, 1, nSize, pFile) == nSize)
        {
            m_bIsOpen = true;
            m_nSize = nSize;
            m_pBytes = pBytes;
        }
        else
        {
            free(pBytes);
        }
    }
    fclose(pFile);
    return m_bIsOpen;
}

void CYOLTResourceFile::Close()
{
    if (m_bIsOpen && !m_bFromMemory)
        free(const_cast<unsigned char *>(m_pBytes));
    m_bIsOpen = false;
    m_bFromMemory = false;
    m_nSize = 0;
    m_pBytes = nullptr;
}
