// ReplacingFile: the temporary file beside a save's target and its rename over the target.
#include "ReplacingFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace texturetool
{

    namespace
    {
        // The file a path names: a symbolic link is followed, so that the link stays a link.
        FXString resolved(const FXString &path)
        {
            struct stat info;
            if (lstat(path.text(), &info) != 0 || !S_ISLNK(info.st_mode))
                return path;
            char buffer[PATH_MAX];
            return realpath(path.text(), buffer) ? FXString(buffer) : path;
        }

        // The mode a new file gets: 0666 without the process's umask.
        mode_t newFileMode()
        {
            const mode_t mask = umask(0);
            umask(mask);
            return 0666 & ~mask;
        }
    } // namespace

    ReplacingFile::ReplacingFile(const FXString &targetPath) : target(resolved(targetPath))
    {
        const FXString extension = FXPath::extension(target);
        const FXString suffix = extension.empty() ? FXString() : "." + extension;
        const FXString folder = FXPath::directory(target);
        std::string pattern = std::string((folder.empty() ? FXString(".") : folder).text()) + "/." +
                              FXPath::title(target).text() + ".save-XXXXXX" + suffix.text();
        const int fd = mkstemps(&pattern[0], suffix.length());
        if (fd < 0)
            return;
        close(fd);
        temporary = pattern.c_str();
    }

    ReplacingFile::~ReplacingFile()
    {
        if (!committed && !temporary.empty())
            std::remove(temporary.text());
    }

    bool ReplacingFile::commit()
    {
        if (temporary.empty() || committed)
            return false;
        struct stat info;
        const mode_t mode = stat(target.text(), &info) == 0 ? (info.st_mode & 07777) : newFileMode();
        if (chmod(temporary.text(), mode) != 0 || std::rename(temporary.text(), target.text()) != 0)
            return false;
        committed = true;
        return true;
    }

} // namespace texturetool
