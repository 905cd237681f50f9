// YOLTFindTornFile: a file torn by a save that ended early, found through the copy of its old bytes that the save
// kept, judged against what the file holds now.
#include "YOLTTornFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "YOLTOutputFile.h"
#include "YOLTOutputFileDetail.h"
#include "YOLTPrintable.h"

namespace
{
    // The copies in the private folder open as fdPrivate of the file open as fd (given as pszGiven, where known),
    // made through the path it is open by or through one that names it now (as a save through it would take them):
    // the path of the first one that finds the file torn, or "".
    std::string TornCopy(int fdPrivate, const std::string &sFolder, int fd, const char *pszGiven)
    {
        SYOLTFileIdentity file;
        if (!file.Read(fd))
            return "";
        const std::string sPath = YOLTPathOf(fd, pszGiven ? pszGiven : "");
        std::vector<CYOLTOldBytesCopy> vCopies;
        // A save at work holds the file's lock while its copy is there: the file is torn only until it ends.
        if (CYOLTOldBytesCopy::Find(fdPrivate, file, sPath, fd, false, vCopies) != 0 || vCopies.empty() ||
            YOLTSaveHoldsLock(fdPrivate, fd))
            return "";
        for (const CYOLTOldBytesCopy &copy : vCopies)
        {
            CYOLTOldBytesCopy::EFile eFile = CYOLTOldBytesCopy::EFile::Other;
            if (copy.Judge(fd, eFile) == 0 && eFile == CYOLTOldBytesCopy::EFile::Torn)
                return sFolder + "/" + copy.Name();
        }
        return "";
    }

    // The text quoted for a shell: in single quotes, each of its own as '\''.
    std::string Quoted(const std::string &s)
    {
        std::string sOut = "'";
        for (const char c : s)
            sOut += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return sOut + "'";
    }
} // namespace

bool YOLTFindTornFile(int fd, std::string &sCopy, const char *pszGiven)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::string sFolder, sWhy;
    const int fdPrivate = YOLTOpenPrivateFolder(sFolder, sWhy, false);
    if (fdPrivate < 0)
        return false;
    std::string sFound;
    try
    {
        sFound = TornCopy(fdPrivate, sFolder, fd, pszGiven);
    }
    catch (const std::bad_alloc &)
    {
        sFound.clear(); // no memory to judge it: not called torn
    }
    close(fdPrivate);
    if (sFound.empty())
        return false;
    sCopy = sFound;
    return true;
}

bool YOLTFindTornFile(const char *pszPath, std::string &sCopy)
{
    const int fd = YOLTOpenFollowingLinks(pszPath);
    if (fd < 0)
        return false;
    const bool bTorn = YOLTFindTornFile(fd, sCopy, pszPath);
    close(fd);
    return bTorn;
}

std::string YOLTTornFileNotice(const char *pszPath)
{
    std::string sCopy;
    if (!YOLTFindTornFile(pszPath, sCopy))
        return "";
    const std::string sFile = YOLTPrintableText(pszPath), sKept = YOLTPrintableText(sCopy);
    return sFile + " is torn: a save of it was cut off (its program killed, or the system down) and left it part " +
           "new, part old.\nIts old bytes are kept whole in " + sKept + ". To put them back:\n\tcp " + Quoted(sKept) +
           " " + Quoted(sFile) + "\nA save of the file that succeeds removes that copy, and the old bytes with it.";
}
