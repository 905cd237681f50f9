// Path helpers of the GUI programs: replacing a file name's extension, finding the running executable and the
// suite's other programs.
#include "PathUtils.h"

#include "PathUtilsDetail.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// The build tree's folders of the suite's programs, given by the build; empty for one it does not make.
#ifndef YOL_BUILD_FOLDER_COLLADA2MEK
#define YOL_BUILD_FOLDER_COLLADA2MEK ""
#endif
#ifndef YOL_BUILD_FOLDER_YOLMIPSMITH
#define YOL_BUILD_FOLDER_YOLMIPSMITH ""
#endif
#ifndef YOL_BUILD_FOLDER_XVUCOMPILER
#define YOL_BUILD_FOLDER_XVUCOMPILER ""
#endif

namespace
{
    // Links followed before giving up on a cycle.
    constexpr int kMaxLinkHops = 40;
    // Fields of a maps line before its path.
    constexpr int kMapsFieldsBeforePath = 5;

    // A program the build does not make keeps its row with an empty folder. BuildFolderOf then
    // returns the same empty string as for an unknown name, and FindProgram skips it.
    const struct
    {
        const char *pszName, *pszFolder;
    } kBuildFolders[] = {
        {"Collada2MEK", YOL_BUILD_FOLDER_COLLADA2MEK},
        {"YOLMipsmith", YOL_BUILD_FOLDER_YOLMIPSMITH},
        {"XVUCompiler", YOL_BUILD_FOLDER_XVUCOMPILER},
    };

    // Set by a test in place of the real places.
    bool g_bPlacesSet = false;
    // Read only while g_bPlacesSet is true.
    PathUtilsDetail::SProgramPlaces g_Places;

    // The regular-file test is needed beside access(), because X_OK also succeeds on folders that
    // may be entered.
    bool IsExecutableFile(const FXString &sPath)
    {
        return !sPath.empty() && FXStat::isFile(sPath) && ::access(sPath.text(), X_OK) == 0;
    }
}

// Cuts only the extension's own characters and keeps the dot: "a.b.png" loses 3 of its 7
// characters, leaving "a.b.", and "yol" makes it "a.b.yol". An empty name becomes "." plus the
// extension; testing for it first keeps the last-character lookup in range.
void ChangeExtensionOnFile(FXString &sFile, const FXString &sExtension)
{
    const FXString sOld = FXPath::extension(sFile);
    if (!sOld.empty())
        sFile.trunc(sFile.length() - sOld.length());
    else if (sFile.empty() || sFile[sFile.length() - 1] != '.')
        sFile += ".";
    sFile += sExtension;
}

// Steps over five blank-separated fields and takes the rest of the line whole, so a path
// containing spaces survives. On a line that is too short the index stops at the end and the path
// comes out empty.
FXString PathUtilsDetail::MapsLinePath(const FXString &sLine)
{
    const std::string s(sLine.text(), size_t(sLine.length()));
    size_t i = 0;
    auto skipBlanks = [&]
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
    };
    for (int nField = 0; nField < kMapsFieldsBeforePath; ++nField)
    {
        skipBlanks();
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
    }
    skipBlanks();
    std::string sPath = s.substr(i);
    while (!sPath.empty() && (sPath.back() == '\n' || sPath.back() == '\r'))
        sPath.pop_back();
    // Pseudo-paths such as "[heap]" and anonymous mappings fail this test, as neither begins with
    // a slash.
    if (sPath.empty() || sPath[0] != '/')
        return FXString();
    return FXString(sPath.c_str());
}

FXString PathUtilsDetail::ResolveExePath(const FXString &sLink, const FXString &sMapsFile)
{
    FXString sTarget = FXFile::symlink(sLink);
    // Each pass replaces the target with what it links to. The hop limit ends a cycle of links,
    // and the path reached by then is returned as it stands.
    for (int nHops = 0; !sTarget.empty() && FXStat::isLink(sTarget) && nHops < kMaxLinkHops; ++nHops)
    {
        const FXString sNext = FXFile::symlink(sTarget);
        // A link that can no longer be read keeps the last known target instead of losing the
        // result.
        if (sNext.empty())
            break;
        // A relative link target counts from the link's own folder.
        sTarget = FXPath::absolute(FXPath::directory(sTarget), sNext);
    }
    if (!sTarget.empty())
        return sTarget;

    // A file that cannot be opened makes getline fail as an empty one does, so both give an empty
    // path.
    std::ifstream maps(sMapsFile.text());
    std::string sLine;
    if (!std::getline(maps, sLine))
        return FXString();
    return MapsLinePath(FXString(sLine.c_str()));
}

FXString GetExePath()
{
    return PathUtilsDetail::ResolveExePath("/proc/self/exe", "/proc/self/maps");
}

FXString PathUtilsDetail::BuildFolderOf(const FXString &sName)
{
    for (const auto &entry : kBuildFolders)
        if (sName == entry.pszName)
            return entry.pszFolder;
    return FXString();
}

// Gathers all candidates first and tests them afterwards, so the order of the push_back calls is
// the order of preference.
FXString PathUtilsDetail::FindProgram(const SProgramSearch &search)
{
    std::vector<FXString> vCandidates;
    for (const FXString *pPath : {&search.sStored, &search.sDefault})
        if (!pPath->empty()) // an absolute one as given, so a found setting keeps its text
            vCandidates.push_back(FXPath::isAbsolute(*pPath) ? *pPath : FXPath::absolute(search.sBase, *pPath));
    // Without a name, joining would yield the bare folders, so only the stored and default paths
    // are tried.
    if (!search.sName.empty())
    {
        for (const FXString *pFolder : {&search.sOwnFolder, &search.sBuildFolder})
            if (!pFolder->empty())
                vCandidates.push_back(FXPath::absolute(*pFolder, search.sName));
        // PATH: absolute folders only (an empty or relative entry would depend on the working folder).
        const std::string sPath = search.sSearchPath.text();
        // For "/usr/bin:/bin" (13 characters) the entries span 0 to 8 and 9 to 13; then nStart is
        // 14 and the loop ends. Clamping nEnd to the size is essential: npos + 1 would wrap to 0
        // and start over.
        for (size_t nStart = 0; nStart <= sPath.size();)
        {
            const size_t nEnd = std::min(sPath.find(':', nStart), sPath.size());
            const std::string sFolder = sPath.substr(nStart, nEnd - nStart);
            if (!sFolder.empty() && sFolder[0] == '/')
                vCandidates.push_back(FXPath::absolute(FXString(sFolder.c_str()), search.sName));
            nStart = nEnd + 1;
        }
    }
    for (const FXString &sCandidate : vCandidates)
        if (IsExecutableFile(sCandidate))
            return sCandidate;
    return FXString();
}

// A null pszName is allowed and limits the search to sStored and sDefault.
FXString FindSuiteProgram(const FXString &sStored, const FXString &sDefault, const FXString &sBase, const char *pszName)
{
    PathUtilsDetail::SProgramSearch search;
    search.sStored = sStored;
    search.sDefault = sDefault;
    search.sBase = sBase;
    search.sName = pszName ? pszName : "";
    // The replacement covers all three places at once, even those left empty, so a test never
    // falls through to the real PATH or build folders.
    if (g_bPlacesSet)
    {
        search.sOwnFolder = g_Places.sOwnFolder;
        search.sBuildFolder = g_Places.sBuildFolder;
        search.sSearchPath = g_Places.sSearchPath;
        return PathUtilsDetail::FindProgram(search);
    }
    const FXString sExe = GetExePath();
    // If the executable is unknown, the own folder stays empty and FindProgram passes over it.
    if (!sExe.empty())
        search.sOwnFolder = FXPath::directory(sExe);
    search.sBuildFolder = PathUtilsDetail::BuildFolderOf(search.sName);
    // getenv returns null for an unset variable, which is turned into an empty search path below.
    const char *pszPath = std::getenv("PATH");
    search.sSearchPath = pszPath ? pszPath : "";
    return PathUtilsDetail::FindProgram(search);
}

void PathUtilsDetail::SetProgramPlaces(const SProgramPlaces *pPlaces)
{
    // The places are copied, so the caller's structure need not outlive the call; null also clears
    // the earlier copy.
    g_bPlacesSet = pPlaces != nullptr;
    g_Places = pPlaces ? *pPlaces : SProgramPlaces();
}
