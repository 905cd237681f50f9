// The effect files of one conversion: kept as text with the converter's stamp, written beside the model once it
// is written, an existing file that an earlier conversion wrote replaced and one that differs otherwise kept, and
// each written file checked with the effect-file reader.
#include "X2MEffectFiles.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "X2MHub.h"
#include "YOLExportConsole.h"
#include "YOLTGOBOParser.h"
#include "YOLTHash.h"
#include "YOLTInputFile.h"
#include "YOLTOutputFile.h"
#include "YOLTPrintable.h"

namespace X2MEffectFiles
{
    namespace
    {
        struct SEffectFile
        {
            std::string sPath, sText;
        };
        std::vector<SEffectFile> s_vFiles;
        std::vector<std::string> s_vKept;

        // The stamp line around the hash of the text above it; a comment to the effect-file reader.
        const char *const kStampStart = "// Written by Collada2MEK with hash ";
        const char *const kStampEnd = " of the lines above: the next conversion replaces this file unless it "
                                      "was changed.\n";

        // The most an effect file can hold that the effect-file reader takes: a longer one is no file of ours.
        const uint64_t kMaxEffectFileBytes = uint64_t(c_nGOBOMaxLines) * (c_nGOBOMaxLineLength + 2);

        std::string StampFor(const void *pText, size_t nBytes)
        {
            return kStampStart + YOLTHashText(YOLTFnv1a64(pText, nBytes)) + kStampEnd;
        }

        // Symbolic links followed before a target counts as none (the system's own limit on a path).
        const int kMaxLinks = 40;

        std::string FolderOf(const std::string &sPath)
        {
            const size_t nSlash = sPath.find_last_of('/');
            if (nSlash == std::string::npos)
                return ".";
            return nSlash == 0 ? "/" : sPath.substr(0, nSlash);
        }

        // An entry of /proc (such as /proc/self/fd/1) names an open descriptor, not a file in a folder.
        bool InProcFolder(const std::string &sPath)
        {
            struct statfs fs;
            return ::statfs(FolderOf(sPath).c_str(), &fs) != 0 || fs.f_type == PROC_SUPER_MAGIC;
        }

        // The written file, read as the viewer reads it, against its own directory.
        void CheckWithReader(const std::string &sPath)
        {
            CYOLTGOBOParser reader;
            CYOLTString sError;
            if (reader.ParseFromFile(sPath.c_str(), &sError) == 0)
                return;
            std::string sReason = sError.c_str();
            while (!sReason.empty() && sReason.back() == '\n')
                sReason.pop_back();
            ProgressUpdate(0, "Warning: The effect file \"%s\" will not load in the effect-file reader: %s",
                           YOLTPrintableText(sPath).c_str(),
                           sReason.empty() ? "a block has no end line" : sReason.c_str());
        }

        void CannotWrite(const std::string &sPath, const std::string &sReason)
        {
            const std::string sShown = YOLTPrintableText(sPath);
            ProgressUpdate(0, "Failed to Open \"%s\" for writing.\n", sShown.c_str());
            X2MHub::inst().ReportError("The effect file \"%s\" cannot be written: %s", sShown.c_str(), sReason.c_str());
        }

        void WriteOne(const SEffectFile &file)
        {
            const char *pszPath = file.sPath.c_str();
            // What is there, whole as far as an effect file of ours can be, opened along the walk its save makes:
            // another user's link in a shared folder is neither compared nor written.
            bool bReached = false;
            const int fdOld = YOLTOpenFollowingLinks(pszPath, &bReached);
            const int nOpenError = errno;
            if (fdOld < 0 && !bReached)
                return CannotWrite(file.sPath, std::strerror(nOpenError));
            std::vector<unsigned char> vOld;
            EYOLTInputFile eOld = EYOLTInputFile::Missing;
            int nReadError = nOpenError;
            if (fdOld >= 0)
            {
                eOld = YOLTReadOpenInputFile(fdOld, vOld, std::max<uint64_t>(file.sText.size(), kMaxEffectFileBytes));
                nReadError = errno;
                ::close(fdOld);
            }
            else if (nOpenError == EISDIR)
                eOld = EYOLTInputFile::Folder;
            else if (nOpenError == EINVAL)
                eOld = EYOLTInputFile::NotRegular;
            else if (nOpenError != ENOENT)
                eOld = EYOLTInputFile::Unreadable;
            switch (eOld)
            {
                case EYOLTInputFile::Missing: break;
                case EYOLTInputFile::Regular:
                case EYOLTInputFile::TooLarge:
                    if (eOld == EYOLTInputFile::Regular && vOld.size() == file.sText.size() &&
                        std::memcmp(vOld.data(), file.sText.data(), vOld.size()) == 0)
                    {
                        CheckWithReader(file.sPath); // left as it is: it holds what would be written
                        return;
                    }
                    if (eOld == EYOLTInputFile::Regular && IsStampedUnchanged(vOld))
                        break; // an earlier conversion's, as it wrote it: replaced
                    ProgressUpdate(0,
                                   "Warning: The effect file \"%s\" differs from what this conversion writes; it is "
                                   "kept as it is (remove it to have it written).",
                                   YOLTPrintableText(pszPath).c_str());
                    s_vKept.push_back(file.sPath);
                    return;
                case EYOLTInputFile::Unreadable:
                    // A name that reaches no file (one too long for its folder) has nothing there to keep: the
                    // write is tried and names why it fails.
                    if (nReadError == ENAMETOOLONG)
                        break;
                    ProgressUpdate(0,
                                   "Warning: The effect file \"%s\" cannot be read to compare with what this "
                                   "conversion writes (%s); it is kept as it is.",
                                   YOLTPrintableText(pszPath).c_str(), std::strerror(nReadError));
                    s_vKept.push_back(file.sPath);
                    return;
                case EYOLTInputFile::Folder:
                case EYOLTInputFile::NotRegular:
                    CannotWrite(file.sPath, std::string("it ") + YOLTInputFileReason(eOld));
                    return;
            }
            if (!YOLTWriteFile(pszPath, file.sText.data(), file.sText.size()))
            {
                CannotWrite(file.sPath, YOLTSaveFailureText(errno));
                return;
            }
            CheckWithReader(file.sPath);
        }
    } // namespace

    void Reset()
    {
        s_vFiles.clear();
        s_vKept.clear();
    }

    void Add(const std::string &sPath, const std::string &sText)
    {
        s_vFiles.push_back({sPath, Stamped(sText)});
    }

    std::string TextNamed(const std::string &sName)
    {
        for (const SEffectFile &file : s_vFiles)
        {
            const size_t nSlash = file.sPath.find_last_of('/');
            if (file.sPath.substr(nSlash == std::string::npos ? 0 : nSlash + 1) == sName)
                return file.sText;
        }
        return std::string();
    }

    std::string Stamped(const std::string &sText)
    {
        return sText + StampFor(sText.data(), sText.size());
    }

    bool IsStampedUnchanged(const std::vector<unsigned char> &vBytes)
    {
        // The last line, with its line feed, is the stamp of everything before it.
        if (vBytes.empty() || vBytes.back() != '\n')
            return false;
        size_t nStart = vBytes.size() - 1;
        while (nStart > 0 && vBytes[nStart - 1] != '\n')
            --nStart;
        const std::string sStamp = StampFor(vBytes.data(), nStart);
        return vBytes.size() - nStart == sStamp.size() &&
               std::memcmp(vBytes.data() + nStart, sStamp.data(), sStamp.size()) == 0;
    }

    bool BesideModel(const char *pszModelPath)
    {
        std::string sPath = pszModelPath ? pszModelPath : "";
        if (sPath.empty())
            return false;
        for (int nLinks = 0; nLinks <= kMaxLinks; ++nLinks)
        {
            struct stat st;
            if (InProcFolder(sPath) || ::lstat(sPath.c_str(), &st) != 0)
                return false;
            if (S_ISREG(st.st_mode))
                return true;
            if (!S_ISLNK(st.st_mode))
                return false;
            std::vector<char> vLink(size_t(st.st_size > 0 ? st.st_size : 4096) + 1);
            const ssize_t n = ::readlink(sPath.c_str(), vLink.data(), vLink.size());
            if (n <= 0 || size_t(n) >= vLink.size())
                return false;
            const std::string sLink(vLink.data(), size_t(n));
            sPath = sLink[0] == '/' ? sLink : FolderOf(sPath) + "/" + sLink;
        }
        return false;
    }

    void WriteAll()
    {
        const std::vector<SEffectFile> vFiles = std::move(s_vFiles);
        s_vFiles.clear();
        s_vKept.clear();
        for (const SEffectFile &file : vFiles)
            WriteOne(file);
    }

    std::string KeptNote()
    {
        if (s_vKept.empty())
            return std::string();
        std::string s = s_vKept.size() == 1 ? "; effect file kept as it is, not as this conversion writes it: "
                                            : "; effect files kept as they are, not as this conversion writes them: ";
        for (size_t i = 0; i < s_vKept.size(); ++i)
            s += (i ? ", \"" : "\"") + YOLTPrintableText(s_vKept[i]) + "\"";
        return s;
    }

    void WriteBesideModel(const char *pszModelPath)
    {
        if (BesideModel(pszModelPath))
        {
            WriteAll();
            return;
        }
        if (!s_vFiles.empty())
            ProgressUpdate(0, "Warning: No effect file is written beside \"%s\": it is not a regular file in a folder.",
                           YOLTPrintableText(pszModelPath).c_str());
        Reset();
    }
} // namespace X2MEffectFiles
