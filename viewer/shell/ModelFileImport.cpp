// The COLLADA import's process and file side.
#include "ModelFileImport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace ModelFileImport
{
    bool SFileIdentity::operator==(const SFileIdentity &o) const
    {
        return bExists == o.bExists && nDevice == o.nDevice && nInode == o.nInode && nSize == o.nSize &&
               nModifiedSec == o.nModifiedSec && nModifiedNsec == o.nModifiedNsec;
    }

    SFileIdentity GetFileIdentity(const std::string &sPath)
    {
        SFileIdentity id;
        struct stat st;
        if (::stat(sPath.c_str(), &st) != 0)
            return id;
        id.bExists = true;
        id.nDevice = static_cast<std::uint64_t>(st.st_dev);
        id.nInode = static_cast<std::uint64_t>(st.st_ino);
        id.nSize = static_cast<std::uint64_t>(st.st_size);
        id.nModifiedSec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
        id.nModifiedNsec = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
        return id;
    }

    namespace
    {
        // Splits at the last '/': ("", path) for a bare name, ("/", name) for a file in the root.
        void SplitPath(const std::string &sPath, std::string &sDir, std::string &sName)
        {
            const std::size_t nSlash = sPath.rfind('/');
            if (nSlash == std::string::npos)
            {
                sDir.clear();
                sName = sPath;
                return;
            }
            sDir = nSlash == 0 ? "/" : sPath.substr(0, nSlash);
            sName = sPath.substr(nSlash + 1);
        }
    }

    bool HasExtension(const std::string &sPath, const std::string &sExtension)
    {
        std::string sDir, sName;
        SplitPath(sPath, sDir, sName);
        const std::size_t nDot = sName.rfind('.');
        if (nDot == std::string::npos)
            return false;
        std::string sExt = sName.substr(nDot + 1);
        std::transform(sExt.begin(), sExt.end(), sExt.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return sExt == sExtension;
    }

    std::string OutputPathFor(const std::string &sDocument)
    {
        std::string sDir, sName;
        SplitPath(sDocument, sDir, sName);
        const std::size_t nDot = sName.rfind('.');
        const std::string sTitle = nDot == std::string::npos || nDot == 0 ? sName : sName.substr(0, nDot);
        const std::string sPrefix = sDir.empty() ? std::string() : (sDir == "/" ? sDir : sDir + "/");
        return sPrefix + sTitle + ".mek";
    }

    yol_process::SChildRequest ConverterRequest(const std::string &sConverter, const std::string &sDocument,
                                                const std::string &sOutput)
    {
        std::string sDocDir, sDocName, sOutDir, sOutName;
        SplitPath(sDocument, sDocDir, sDocName);
        SplitPath(sOutput, sOutDir, sOutName);
        yol_process::SChildRequest request;
        request.vArgs = {sConverter, "-i=" + sDocName, "-o=" + (sOutDir == sDocDir ? sOutName : sOutput),
                         "-ignore-tovan"};
        request.sWorkingDir = sDocDir;
        request.bCaptureOutput = true;
        return request;
    }

    bool RunConverter(const yol_process::SChildRequest &request, const std::string &sOutput)
    {
        const SFileIdentity before = GetFileIdentity(sOutput);
        const yol_process::SChildResult result = yol_process::RunChild(request, [](const char *, std::size_t) {});
        if (result.eEnd == yol_process::EChildEnd::NotStarted || result.eEnd == yol_process::EChildEnd::Failed)
            return false;
        const SFileIdentity after = GetFileIdentity(sOutput);
        return after.bExists && after != before;
    }
}
