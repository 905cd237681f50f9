// Shader documents on disk: whole-file reading with line-end conversion and the save through CYOLTOutputFile.
#include "ShaderFileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "SaveWaitDialog.h"
#include "YOLTInputFile.h"
#include "YOLTOutputFile.h"

FXString ReadUnixText(const FXString &sPath, ELineEnds *pLineEnds)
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
    // CR LF becomes LF in one pass: a CR is dropped where an LF follows it; a lone CR stays. The line feeds that
    // stand alone and those after a CR are counted on the way.
    const std::size_t nSize = vBytes.size();
    std::size_t nOut = 0, nLineFeeds = 0, nPairs = 0;
    for (std::size_t i = 0; i < nSize; ++i)
    {
        const bool bPair = vBytes[i] == '\r' && i + 1 < nSize && vBytes[i + 1] == '\n';
        nLineFeeds += vBytes[i] == '\n';
        nPairs += bPair;
        if (!bPair)
            vBytes[nOut++] = vBytes[i];
    }
    if (pLineEnds)
        *pLineEnds = nLineFeeds - nPairs > nPairs ? ELineEnds::Unix : ELineEnds::Dos;
    return FXString(reinterpret_cast<const FXchar *>(vBytes.data()), FXint(nOut));
}

FXString ToDosLineEnds(const FXString &sText)
{
    // One pass: every LF becomes CR LF, and a CR that already stood before an LF is not doubled; a lone CR stays.
    const FXchar *p = sText.text();
    const FXint nLength = sText.length();
    FXint nLineFeeds = 0, nPairs = 0;
    for (FXint i = 0; i < nLength; ++i)
        if (p[i] == '\n')
        {
            ++nLineFeeds;
            nPairs += i > 0 && p[i - 1] == '\r';
        }
    FXString s;
    s.length(nLength + nLineFeeds - nPairs);
    FXchar *q = &s[0];
    for (FXint i = 0; i < nLength; ++i)
    {
        if (p[i] == '\r' && i + 1 < nLength && p[i + 1] == '\n')
            continue;
        if (p[i] == '\n')
            *q++ = '\r';
        *q++ = p[i];
    }
    return s;
}

FXString ToLineEnds(const FXString &sText, ELineEnds eLineEnds)
{
    if (eLineEnds == ELineEnds::Dos)
        return ToDosLineEnds(sText);
    // One pass: a CR is dropped where an LF follows it; a lone CR stays.
    FXString s = sText;
    const FXint nLength = s.length();
    FXint nOut = 0;
    for (FXint i = 0; i < nLength; ++i)
        if (s[i] != '\r' || i + 1 == nLength || s[i + 1] != '\n')
            s[nOut++] = s[i];
    s.trunc(nOut);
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

void WriteText(const FXString &sPath, const FXString &sText, ELineEnds eLineEnds)
{
    const FXString sBytes = ToLineEnds(sText, eLineEnds);
    CYOLTOutputFile file;
    if (!file.Open(sPath.text()) || !file.Write(sBytes.text(), size_t(sBytes.length())) || !file.Commit())
        throw FXString("Could not save ") + sPath + ": " + SaveFailureReason(file.Error());
}
