// CYOLTOutputFile: temporary-and-rename output, written in place for devices and FIFOs, symbolic links followed.
#include "YOLTOutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Links followed at most before the path counts as a loop, as the system's own resolution does.
    const int kMaxLinkHops = 40;
    // Names tried for the temporary file before giving up.
    const int kMaxTemporaryTries = 100;

    // The path with symbolic links followed to a path that is no link (which need not exist); false with errno
    // set for a loop or an unreadable link.
    bool FollowLinks(const std::string &sPath, std::string &sOut)
    {
        sOut = sPath;
        for (int nHops = 0;; ++nHops)
        {
            struct stat st;
            if (lstat(sOut.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
                return true;
            if (nHops == kMaxLinkHops)
            {
                errno = ELOOP;
                return false;
            }
            std::string sLink(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
            const ssize_t n = readlink(sOut.c_str(), sLink.data(), sLink.size());
            if (n < 0)
                return false;
            sLink.resize(size_t(n));
            const size_t nSlash = sOut.find_last_of('/');
            sOut = (sLink.empty() || sLink[0] == '/' || nSlash == std::string::npos)
                       ? sLink
                       : sOut.substr(0, nSlash + 1) + sLink;
        }
    }
} // namespace

CYOLTOutputFile::~CYOLTOutputFile()
{
    if (m_pFile)
        fclose(m_pFile);
    if (!m_sTemp.empty())
        unlink(m_sTemp.c_str());
}

bool CYOLTOutputFile::Fail(int nError)
{
    if (m_nError == 0)
        m_nError = nError ? nError : EIO;
    errno = m_nError;
    return false;
}

bool CYOLTOutputFile::Attach(int fd)
{
    if (fd < 0)
        return Fail(errno);
    m_pFile = fdopen(fd, "wb");
    if (m_pFile)
        return true;
    const int nError = errno;
    close(fd);
    return Fail(nError);
}

bool CYOLTOutputFile::Open(const char *pszPath)
{
    if (m_pFile || !m_sTemp.empty())
        return Fail(EBUSY);
    if (!pszPath || !*pszPath)
        return Fail(ENOENT);
    if (!FollowLinks(pszPath, m_sTarget))
        return Fail(errno);

    struct stat st;
    const bool bExists = stat(m_sTarget.c_str(), &st) == 0;
    if (bExists && S_ISDIR(st.st_mode))
        return Fail(EISDIR);
    if (bExists && !S_ISREG(st.st_mode))
    {
        return Attach(open(m_sTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    }

    static unsigned s_nCounter = 0;
    for (int nTry = 0; nTry < kMaxTemporaryTries; ++nTry)
    {
        std::string sTemp = m_sTarget + ".~" + std::to_string(getpid()) + "." + std::to_string(s_nCounter++);
        const int fd = open(sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return Fail(errno);
        }
        m_sTemp = sTemp;
        if (bExists)
            (void)fchmod(fd, st.st_mode & 07777); // the replaced file's permissions, where the system allows
        return Attach(fd);
    }
    return Fail(EEXIST);
}

bool CYOLTOutputFile::Write(const void *pData, size_t nBytes)
{
    if (!m_pFile)
        return Fail(EBADF);
    if (nBytes > 0 && fwrite(pData, 1, nBytes, m_pFile) != nBytes)
        return Fail(errno);
    return true;
}

bool CYOLTOutputFile::Finish()
{
    if (!m_pFile)
        return m_bFinished && m_nError == 0 ? true : Fail(m_nError ? m_nError : EBADF);
    if (fflush(m_pFile) != 0 || ferror(m_pFile))
        Fail(errno);
    // A temporary file's bytes reach the disk before it can replace the target, so that a crash after the
    // rename cannot leave an empty file in the old one's place.
    else if (!m_sTemp.empty() && fsync(fileno(m_pFile)) != 0)
        Fail(errno);
    const int nClosed = fclose(m_pFile);
    m_pFile = nullptr;
    m_bFinished = true;
    if (nClosed != 0)
        Fail(errno);
    if (m_nError != 0)
    {
        errno = m_nError;
        return false;
    }
    return true;
}

bool CYOLTOutputFile::Commit()
{
    const bool bFinished = Finish();
    m_bFinished = false;
    if (!m_sTemp.empty())
    {
        if (bFinished && rename(m_sTemp.c_str(), m_sTarget.c_str()) != 0)
            Fail(errno);
        if (m_nError != 0)
            unlink(m_sTemp.c_str());
        m_sTemp.clear();
    }
    if (m_nError != 0)
    {
        errno = m_nError;
        return false;
    }
    return true;
}

bool YOLTWriteFile(const char *pszPath, const void *pData, size_t nBytes)
{
    int nError = 0;
    {
        CYOLTOutputFile file;
        if (file.Open(pszPath) && file.Write(pData, nBytes) && file.Commit())
            return true;
        nError = file.Error();
    }
    errno = nError;
    return false;
}

bool YOLTSameFile(const char *pszA, const char *pszB)
{
    if (!pszA || !pszB)
        return false;
    struct stat a, b;
    if (stat(pszA, &a) == 0 && stat(pszB, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return true;
    char *pszRealA = realpath(pszA, nullptr);
    char *pszRealB = realpath(pszB, nullptr);
    const bool bSame = pszRealA && pszRealB && std::string(pszRealA) == pszRealB;
    free(pszRealA);
    free(pszRealB);
    return bSame;
}
