// Shader documents on disk: whole-file reading with line-end conversion and the save through CYOLTOutputFile.
#include "ShaderFileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "YOLTOutputFile.h"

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
    CYOLTOutputFile file;
    if (!file.Open(sPath.text()))
        throw FXString("Could not open file ") + sPath + ": " + std::strerror(file.Error());
    if (!file.Write(sBytes.text(), size_t(sBytes.length())) || !file.Commit())
        throw FXString("Error writing file ") + sPath + ": " + std::strerror(file.Error());
}
