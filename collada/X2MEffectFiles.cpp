// The effect files of one conversion: kept as text, written beside the model once it is written, an existing
// file that differs kept, and each written file checked with the effect-file reader.
#include "X2MEffectFiles.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "X2MHub.h"
#include "YOLExportConsole.h"
#include "YOLTGOBOParser.h"
#include "YOLTInputFile.h"
#include "YOLTOutputFile.h"

namespace X2MEffectFiles
{
    namespace
    {
        struct SEffectFile
        {
            std::string sPath, sText;
        };
        std::vector<SEffectFile> s_vFiles;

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
                           sPath.c_str(), sReason.empty() ? "a block has no end line" : sReason.c_str());
        }

        void CannotWrite(const std::string &sPath, const std::string &sReason)
        {
            ProgressUpdate(0, "Failed to Open \"%s\" for writing.\n", sPath.c_str());
            X2MHub::inst().ReportError("The effect file \"%s\" cannot be written: %s", sPath.c_str(), sReason.c_str());
        }

        void WriteOne(const SEffectFile &file)
        {
            const char *pszPath = file.sPath.c_str();
            if (!YOLTMayFollowLinks(pszPath)) // another user's link in a shared folder is not compared or written
                return CannotWrite(file.sPath, std::strerror(errno));
            // What is there: read up to one byte more than the new text, so a longer file reads as different.
            std::vector<unsigned char> vOld;
            const EYOLTInputFile eOld = YOLTReadInputFile(pszPath, vOld, file.sText.size());
            const int nReadError = errno;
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
                    ProgressUpdate(0,
                                   "Warning: The effect file \"%s\" differs from what this conversion writes; it is "
                                   "kept as it is (remove it to have it written).",
                                   pszPath);
                    return;
                case EYOLTInputFile::Unreadable:
                    ProgressUpdate(0,
                                   "Warning: The effect file \"%s\" cannot be read to compare with what this "
                                   "conversion writes (%s); it is kept as it is.",
                                   pszPath, std::strerror(nReadError));
                    return;
                case EYOLTInputFile::Folder:
                case EYOLTInputFile::NotRegular:
                    CannotWrite(file.sPath, std::string("it ") + YOLTInputFileReason(eOld));
                    return;
            }
            if (!YOLTWriteFile(pszPath, file.sText.data(), file.sText.size()))
            {
                CannotWrite(file.sPath, std::strerror(errno));
                return;
            }
            CheckWithReader(file.sPath);
        }
    } // namespace

    void Reset()
    {
        s_vFiles.clear();
    }

    void Add(const std::string &sPath, const std::string &sText)
    {
        s_vFiles.push_back({sPath, sText});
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
        for (const SEffectFile &file : vFiles)
            WriteOne(file);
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
                           pszModelPath ? pszModelPath : "");
        Reset();
    }
} // namespace X2MEffectFiles
