// Path helpers of the GUI programs: replacing a file name's extension and finding the running executable.
#include "PathUtils.h"

#include "PathUtilsDetail.h"

#include <fstream>
#include <string>

namespace
{
    // Links followed before giving up on a cycle.
    constexpr int kMaxLinkHops = 40;
    // Fields of a maps line before its path.
    constexpr int kMapsFieldsBeforePath = 5;
}

void ChangeExtensionOnFile(FXString &sFile, const FXString &sExtension)
{
    const FXString sOld = FXPath::extension(sFile);
    if (!sOld.empty())
        sFile.trunc(sFile.length() - sOld.length());
    else if (sFile.empty() || sFile[sFile.length() - 1] != '.')
        sFile += ".";
    sFile += sExtension;
}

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
    if (sPath.empty() || sPath[0] != '/')
        return FXString();
    return FXString(sPath.c_str());
}

FXString PathUtilsDetail::ResolveExePath(const FXString &sLink, const FXString &sMapsFile)
{
    FXString sTarget = FXFile::symlink(sLink);
    for (int nHops = 0; !sTarget.empty() && FXStat::isLink(sTarget) && nHops < kMaxLinkHops; ++nHops)
    {
        const FXString sNext = FXFile::symlink(sTarget);
        if (sNext.empty())
            break;
        // A relative link target counts from the link's own folder.
        sTarget = FXPath::absolute(FXPath::directory(sTarget), sNext);
    }
    if (!sTarget.empty())
        return sTarget;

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
