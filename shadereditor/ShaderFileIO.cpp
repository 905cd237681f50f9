// Shader documents on disk: whole-file reading with line-end conversion and the save through CYOLTOutputFile.
#include "ShaderFileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "YOLTInputFile.h"
#include "YOLTOutputFile.h"

FXString ReadUnixText(const FXString &sPath)
{
    // Only a regular file is read, opened without waiting: a FIFO or a device is refused as it stands.
    const uint64_t kMaxSourceBytes = uint64_t(1) << 30;
    std::vector<unsigned char> vBytes;
    const EYOLTInputFile eKind = YOLTReadInputFile(sPath.text(), vBytes, kMaxSourceBytes);
    if (eKind == EYOLTInputFile::Unreadable || eKind == EYOLTInputFile::TooLarge)
        throw FXString("Error reading file ") + sPath + "\n" +
            YOLTFileProblem(sPath.text(), YOLTInputFileReason(eKind)).c_str();
    if (eKind != EYOLTInputFile::Regular)
        throw FXString("Could not open file ") + sPath + "\n" +
            YOLTFileProblem(sPath.text(), YOLTInputFileReason(eKind)).c_str();
    FXString sText(reinterpret_cast<const FXchar *>(vBytes.data()), FXint(vBytes.size()));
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

SFileStamp FileStampOf(const FXString &sPath)
{
    SFileStamp stamp;
    struct stat st;
    if (stat(sPath.text(), &st) != 0)
        return stamp;
    stamp.bKnown = true;
    stamp.nDevice = st.st_dev;
    stamp.nInode = st.st_ino;
    stamp.nSeconds = st.st_mtim.tv_sec;
    stamp.nNanoseconds = st.st_mtim.tv_nsec;
    stamp.nChangeSeconds = st.st_ctim.tv_sec;
    stamp.nChangeNanoseconds = st.st_ctim.tv_nsec;
    stamp.nSize = st.st_size;
    return stamp;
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
    if (!file.Open(sPath.text()) || !file.Write(sBytes.text(), size_t(sBytes.length())) || !file.Commit())
        throw FXString("Could not save ") + sPath + ": " + std::strerror(file.Error());
}
