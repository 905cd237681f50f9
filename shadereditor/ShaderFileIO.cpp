// Shader documents on disk: whole-file reading with line-end conversion and the save through a temporary file.
#include "ShaderFileIO.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

FXString ReadUnixText(const FXString &sPath)
{
    FILE *pFile = std::fopen(sPath.text(), "rb");
    if (!pFile)
        throw FXString("Could not open file ") + sPath;
    std::string sBytes;
    char aBlock[65536];
    size_t n;
    while ((n = std::fread(aBlock, 1, sizeof(aBlock), pFile)) > 0)
        sBytes.append(aBlock, n);
    const bool bFailed = std::ferror(pFile) != 0;
    std::fclose(pFile);
    if (bFailed)
        throw FXString("Error reading file ") + sPath;
    FXString sText(sBytes.data(), FXint(sBytes.size()));
    sText.substitute("\r\n", "\n");
    return sText;
}

FXString ToDosLineEnds(const FXString &sText)
{
    FXString s = sText;
    s.substitute("\r\n", "\n");
    s.substitute("\n", "\r\n");
    return s;
}

bool WriteAll(int fd, const char *p, size_t n)
{
    while (n > 0)
    {
        const ssize_t nWritten = ::write(fd, p, n);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        p += nWritten;
        n -= size_t(nWritten);
    }
    return true;
}

void WriteDosText(const FXString &sPath, const FXString &sText)
{
    const FXString sBytes = ToDosLineEnds(sText);
    const FXString sDir = FXPath::directory(FXPath::absolute(sPath));
    std::string sTemp = (sDir + PATHSEPSTRING "." + FXPath::name(sPath) + ".XXXXXX").text();
    const int fd = ::mkstemp(sTemp.data());
    if (fd < 0)
        throw FXString("Could not open file ") + sPath;

    // The target's permissions, or those of a new file.
    struct stat st;
    mode_t mode;
    if (::stat(sPath.text(), &st) == 0)
        mode = st.st_mode & 07777;
    else
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const bool bWritten =
        WriteAll(fd, sBytes.text(), size_t(sBytes.length())) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const bool bClosed = ::close(fd) == 0;
    if (!bWritten || !bClosed || ::rename(sTemp.c_str(), sPath.text()) != 0)
    {
        ::unlink(sTemp.c_str());
        throw FXString("Error writing file ") + sPath;
    }
}
