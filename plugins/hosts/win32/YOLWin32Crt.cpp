// Files as the Windows C runtime opens them: path separators and text-mode line ends.
#include "YOLWin32Crt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "YOLTInputFile.h"

namespace
{
    // A text-mode file over a binary one: line ends are translated byte by byte.
    struct STextFile
    {
        // Owned by this struct once CrtOpen succeeds; TextClose closes it.
        FILE *pFile;
    };

    // Fills the buffer from the wrapped file, turning "\r\n" into "\n". A '\r' before anything
    // else stays: "a\r\nb\rc" reads as "a\nb\rc". Fewer bytes than asked for means the file ended
    // or failed, and 0 is the end of the file.
    ssize_t TextRead(void *pCookie, char *pBuffer, size_t nSize)
    {
        FILE *pFile = static_cast<STextFile *>(pCookie)->pFile;
        size_t n = 0;
        while (n < nSize)
        {
            int c = getc(pFile);
            if (c == EOF)
                break;
            if (c == '\r')
            {
                // The byte after '\r' comes from the file, not the buffer, so a pair is joined
                // even when '\r' would be the last byte that fits. Any other byte is pushed back
                // and read again, which lets "\r\r\n" become "\r\n".
                const int d = getc(pFile);
                if (d == '\n')
                    c = '\n';
                else if (d != EOF)
                    ungetc(d, pFile);
            }
            pBuffer[n++] = char(c);
        }
        // An error is reported only when nothing was read; bytes already translated are delivered
        // first.
        if (n == 0 && ferror(pFile))
            return -1;
        return ssize_t(n);
    }

    ssize_t TextWrite(void *pCookie, const char *pBuffer, size_t nSize)
    {
        return yolwin32::CrtTextWrite(static_cast<STextFile *>(pCookie)->pFile, pBuffer, nSize);
    }

    // Offsets count the wrapped file's bytes, carriage returns included. The position reached goes
    // back through pnOffset, as fopencookie expects of a seek function.
    int TextSeek(void *pCookie, off64_t *pnOffset, int nWhence)
    {
        FILE *pFile = static_cast<STextFile *>(pCookie)->pFile;
        if (fseeko(pFile, *pnOffset, nWhence) != 0)
            return -1;
        *pnOffset = ftello(pFile);
        return *pnOffset < 0 ? -1 : 0;
    }

    // Runs when the caller closes the text stream. Closing the wrapped file flushes its own
    // buffer, so its result is passed on: a write may fail only here.
    int TextClose(void *pCookie)
    {
        STextFile *p = static_cast<STextFile *>(pCookie);
        const int n = fclose(p->pFile);
        delete p;
        return n;
    }

    // The host mode ("r", "w" or "a", optionally "+") and whether the C runtime's mode asks for
    // text; false for a mode it does not accept.
    bool ParseMode(const char *pszMode, std::string &sHostMode, bool &bText)
    {
        // The empty mode needs its own test, because strchr also finds the terminating NUL and
        // would accept it as a letter.
        if (!pszMode || pszMode[0] == '\0' || !strchr("rwa", pszMode[0]))
            return false;
        sHostMode.assign(1, pszMode[0]);
        bool bPlus = false, bBinary = false;
        bText = false;
        for (const char *p = pszMode + 1; *p; ++p)
        {
            // Each of '+', 'b' and 't' may come once, in any order: "rb+" and "r+b" are the same,
            // "rbb" is refused.
            bool *pFlag = *p == '+' ? &bPlus : *p == 'b' ? &bBinary : *p == 't' ? &bText : nullptr;
            if (!pFlag || *pFlag)
                return false;
            *pFlag = true;
        }
        if (bBinary && bText)
            return false;
        if (bPlus)
            sHostMode += '+';
        // Text is the default, so 't' matters only for the clash with 'b' above. "w+t" gives host
        // mode "w+" and text, "rb" gives "r" and binary.
        bText = !bBinary;
        return true;
    }
} // namespace

namespace yolwin32
{
    std::string CrtPath(const std::string &sPath)
    {
        std::string s = sPath;
        std::replace(s.begin(), s.end(), '\\', '/');
        return s;
    }

    FILE *CrtOpen(const char *pszPath, const char *pszMode)
    {
        std::string sHostMode;
        bool bText = false;
        if (!pszPath || !ParseMode(pszMode, sHostMode, bText))
        {
            errno = EINVAL;
            return nullptr;
        }
        FILE *pFile = fopen(CrtPath(pszPath).c_str(), sHostMode.c_str());
        // A binary file is the host's stream itself. When fopen fails, its errno is left for the
        // caller.
        if (!pFile || !bText)
            return pFile;
        // Once fopencookie succeeds, the returned stream owns both pText and pFile, and TextClose
        // frees them.
        STextFile *pText = new (std::nothrow) STextFile{pFile};
        FILE *pTextFile =
            pText ? fopencookie(pText, sHostMode.c_str(), {TextRead, TextWrite, TextSeek, TextClose}) : nullptr;
        if (!pTextFile)
        {
            // No stream took them over, so both are released here. errno is set last because
            // fclose may change it.
            delete pText;
            fclose(pFile);
            errno = ENOMEM;
        }
        return pTextFile;
    }

    bool ReadWholeFile(const std::string &sPath, size_t nMaxBytes, std::string &sText, std::string &sError)
    {
        const std::string sHostPath = CrtPath(sPath);
        std::vector<unsigned char> vBytes;
        // Cleared so that an earlier failure is not reported as this one's reason, and read right
        // after the call, before stat can change it. ENOENT or EIO stands in when the reader left
        // no errno.
        errno = 0;
        const EYOLTInputFile eKind = YOLTReadInputFile(sHostPath.c_str(), vBytes, nMaxBytes);
        const int nError = errno ? errno : eKind == EYOLTInputFile::Missing ? ENOENT : EIO;
        struct stat st;
        switch (eKind)
        {
            case EYOLTInputFile::Regular: sText.assign(vBytes.begin(), vBytes.end()); return true;
            case EYOLTInputFile::Missing: sError = std::string("cannot open the file: ") + strerror(nError); break;
            case EYOLTInputFile::Unreadable: sError = std::string("cannot read the file: ") + strerror(nError); break;
            case EYOLTInputFile::Folder: sError = "it is a folder, not a file"; break;
            case EYOLTInputFile::NotRegular: sError = "it is not a regular file"; break;
            case EYOLTInputFile::TooLarge:
                // The size is looked up again just for the message and is left out when stat
                // fails.
                sError = "the file is too large (" +
                         (stat(sHostPath.c_str(), &st) == 0 ? std::to_string(st.st_size) + " bytes; " : "") +
                         "at most " + std::to_string(nMaxBytes) + ")";
                break;
        }
        return false;
    }

    ssize_t CrtTextWrite(FILE *pFile, const char *pBuffer, size_t nSize)
    {
        for (size_t i = 0; i < nSize; ++i)
        {
            // Every '\n' gets a '\r', even one that already follows a '\r', so "\r\n" is written
            // as "\r\r\n".
            if ((pBuffer[i] == '\n' && putc('\r', pFile) == EOF) || putc(pBuffer[i], pFile) == EOF)
                return -1;
        }
        // Counts the caller's bytes, not those written: "a\nb\n" puts 6 bytes in the file and
        // returns 4.
        return ssize_t(nSize);
    }
} // namespace yolwin32
