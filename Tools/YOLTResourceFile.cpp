// CYOLTResourceFile: read-only whole-file access by name, from disk or from the in-memory file table.
#include "YOLTResourceFile.h"

#include "YOLTInputFile.h"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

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
    OpenFromTable(pszFilename);
}

CYOLTResourceFile::CYOLTResourceFile(const char *pszFilename, const char *pszDirectory)
    : m_bIsOpen(false), m_bFromMemory(false), m_nSize(0), m_pBytes(nullptr)
{
    if (!pszFilename)
        return;

    if (pszFilename[0] == '/')
        ReadFromDisk(pszFilename);
    else if (pszDirectory && pszDirectory[0])
        ReadFromDisk((CYOLTString(pszDirectory) + "/" + pszFilename).c_str());
    OpenFromTable(pszFilename);
}

void CYOLTResourceFile::OpenFromTable(const char *pszFilename)
{
    if (m_bIsOpen)
        return;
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

CYOLTResourceFile::~CYOLTResourceFile()
{
    Close();
}

bool CYOLTResourceFile::ReadFromDisk(const char *pszPath)
{
    // Anything but a regular file (a directory, a pipe, a device) or a file too large for 32 bits is not on
    // disk; the open never waits for a pipe's writer.
    const int fd = YOLTOpenInputFile(pszPath);
    if (fd < 0)
        return false;
    struct stat status;
    if (fstat(fd, &status) != 0 || status.st_size < 0 ||
        static_cast<unsigned long long>(status.st_size) >= 0xFFFFFFFFull)
    {
        close(fd);
        return false;
    }

    const uint32_t nSize = static_cast<uint32_t>(status.st_size);
    unsigned char *pBytes = static_cast<unsigned char *>(malloc(size_t(nSize) + 1));
    uint32_t nRead = 0;
    while (pBytes && nRead < nSize)
    {
        const ssize_t n = read(fd, pBytes + nRead, nSize - nRead);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        nRead += static_cast<uint32_t>(n);
    }
    close(fd);
    if (!pBytes || nRead != nSize)
    {
        free(pBytes);
        return false;
    }
    pBytes[nSize] = 0;
    m_bIsOpen = true;
    m_nSize = nSize;
    m_pBytes = pBytes;
    return true;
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
