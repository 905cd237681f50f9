// The COLLADA import's process and file side.
#include "ModelFileImport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ModelFileImport
{
    // Prepares the conversion of a document by an external program, runs it and decides whether it
    // worked. ConverterRequest builds the command from the document and an output path, which lies
    // beside the document or in a CConversionFolder that links to the document's neighbours.
    // RunConverter compares the output file's identity before and after the run, while CLineCutter
    // passes on the program's text line by line and remembers its last error. A failure ends as
    // one readable reason: the converter's own error line if there is one, otherwise what
    // SystemReason finds.
    bool SFileIdentity::operator==(const SFileIdentity &o) const
    {
        return bExists == o.bExists && nDevice == o.nDevice && nInode == o.nInode && nSize == o.nSize &&
               nModifiedSec == o.nModifiedSec && nModifiedNsec == o.nModifiedNsec;
    }

    SFileIdentity GetFileIdentity(const std::string &sPath)
    {
        SFileIdentity id;
        struct stat st;
        // A failed stat, whatever its cause, returns the identity as constructed, with none of the
        // fields below filled in.
        if (::stat(sPath.c_str(), &st) != 0)
            return id;
        id.bExists = true;
        id.nDevice = static_cast<std::uint64_t>(st.st_dev);
        id.nInode = static_cast<std::uint64_t>(st.st_ino);
        id.nSize = static_cast<std::uint64_t>(st.st_size);
        id.nModifiedSec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
        // The nanoseconds tell apart two writes of equal size within the same second.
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
            // For "/car.dae" the part before the slash is empty, which callers read as the current
            // folder, so the root is named explicitly. "/m/car.dae" gives "/m" and "car.dae".
            sDir = nSlash == 0 ? "/" : sPath.substr(0, nSlash);
            sName = sPath.substr(nSlash + 1);
        }
    }

    // Only the name is searched, so a dot in a folder's name does not count. The file's extension
    // is lowered before comparing but sExtension is not: pass it in lower case and without the
    // dot.
    bool HasExtension(const std::string &sPath, const std::string &sExtension)
    {
        std::string sDir, sName;
        SplitPath(sPath, sDir, sName);
        const std::size_t nDot = sName.rfind('.');
        if (nDot == std::string::npos)
            return false;
        std::string sExt = sName.substr(nDot + 1);
        // Taking the character as unsigned char matters: tolower is undefined for the negative
        // values that bytes of non-ASCII names can have.
        std::transform(sExt.begin(), sExt.end(), sExt.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return sExt == sExtension;
    }

    std::string OutputPathFor(const std::string &sDocument)
    {
        std::string sDir, sName;
        SplitPath(sDocument, sDir, sName);
        const std::size_t nDot = sName.rfind('.');
        // Only the last extension goes: "car.v2.dae" becomes "car.v2.mek". A name whose only dot
        // comes first is kept whole, so ".dae" gives ".dae.mek" and not a bare ".mek".
        const std::string sTitle = nDot == std::string::npos || nDot == 0 ? sName : sName.substr(0, nDot);
        const std::string sPrefix = sDir.empty() ? std::string() : (sDir == "/" ? sDir : sDir + "/");
        return sPrefix + sTitle + ".mek";
    }

    std::string MekSaveName(const std::string &sChosen)
    {
        // "car.MEK" stays as chosen, while "car.dae" becomes "car.dae.mek": another extension is
        // kept, not replaced.
        return HasExtension(sChosen, "mek") ? sChosen : sChosen + ".mek";
    }

    std::string LeftBehindText(const std::string &sSavedIn, const std::string &sFromFolder,
                               const std::vector<std::string> &vLeft)
    {
        // When the names don't all fit, one line is given up for the count, so the list never
        // exceeds kLeftBehindShown lines. With a limit of 10, twelve names would show nine and "3
        // more".
        const size_t nShown = vLeft.size() <= kLeftBehindShown ? vLeft.size() : kLeftBehindShown - 1;
        std::string sText =
            "The model was saved in " + sSavedIn + ", and these files it names stay in " + sFromFolder + ":";
        for (size_t i = 0; i < nShown; ++i)
            sText += "\n    " + vLeft[i];
        if (nShown < vLeft.size())
            sText += "\n    and " + std::to_string(vLeft.size() - nShown) + " more in " + sFromFolder +
                     ", each named in the task list";
        return sText + "\n\nCopy them beside the model to see it with them.";
    }

    namespace
    {
        // Why a file cannot be made in the folder, or nothing; as this program is now: its effective user and
        // groups and their capabilities.
        std::string FolderProblem(const std::string &sFolder)
        {
            // Making a file in a folder takes both write and search permission. AT_EACCESS tests
            // the effective ids, where a plain access call would test the real ones.
            if (::faccessat(AT_FDCWD, sFolder.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
                return std::string();
            return sFolder + ": " + std::strerror(errno);
        }
    }

    std::string OutputFolderProblem(const std::string &sOutput)
    {
        std::string sFolder, sName;
        SplitPath(sOutput, sFolder, sName);
        return FolderProblem(sFolder.empty() ? "." : sFolder);
    }

    yol_process::SChildRequest ConverterRequest(const std::string &sConverter, const std::string &sDocument,
                                                const std::string &sOutput)
    {
        std::string sDocDir, sDocName, sOutDir, sOutName;
        SplitPath(sDocument, sDocDir, sDocName);
        SplitPath(sOutput, sOutDir, sOutName);
        yol_process::SChildRequest request;
        // The converter runs in the document's folder, so the document goes by its bare name, and
        // so does an output beside it: "/m/car.dae" to "/m/car.mek" gives "-i=car.dae" and
        // "-o=car.mek". An output elsewhere is passed as given and must be absolute, or it would
        // be taken relative to the document's folder.
        request.vArgs = {sConverter, "-i=" + sDocName, "-o=" + (sOutDir == sDocDir ? sOutName : sOutput),
                         "-ignore-tovan"};
        request.sWorkingDir = sDocDir;
        request.bCaptureOutput = true;
        request.bOwnProcessGroup = true;
        request.bEndWithCaller = true;
        return request;
    }

    ELineKind ConverterLineKind(const std::string &sLine)
    {
        // The match is case-sensitive and starts at the first character, so an indented "Error:"
        // is Plain. A line shorter than the prefix simply compares unequal.
        if (sLine.compare(0, 6, "Error:") == 0)
            return ELineKind::Error;
        if (sLine.compare(0, 8, "Warning:") == 0)
            return ELineKind::Warning;
        return ELineKind::Plain;
    }

    namespace
    {
        // Cuts the output's pieces into lines: each without its line feed and a carriage return before it; a last
        // line without a line feed counts too.
        class CLineCutter
        {
        public:
            // Only a reference to fnLine is kept, so the function must outlive the cutter.
            explicit CLineCutter(const std::function<void(const std::string &)> &fnLine) : m_fnLine(fnLine) {}

            // A piece can end in mid-line; the rest waits in m_sLine for the next one. "Warn"
            // followed by "ing: x\n" yields the single line "Warning: x".
            void Add(const char *pData, std::size_t nSize)
            {
                for (std::size_t i = 0; i < nSize; ++i)
                    if (pData[i] == '\n')
                        Flush();
                    else
                        m_sLine += pData[i];
            }
            void Finish()
            {
                if (!m_sLine.empty())
                    Flush();
            }
            const std::string &LastError() const { return m_sLastError; }

        private:
            void Flush()
            {
                // Checked here and not in Add, because the carriage return and its line feed may
                // arrive in different pieces.
                if (!m_sLine.empty() && m_sLine.back() == '\r')
                    m_sLine.pop_back();
                // A later error replaces an earlier one, so RunConverter reports the last.
                if (ConverterLineKind(m_sLine) == ELineKind::Error)
                    m_sLastError = m_sLine;
                if (m_fnLine)
                    m_fnLine(m_sLine);
                m_sLine.clear();
            }

            const std::function<void(const std::string &)> &m_fnLine;
            std::string m_sLine, m_sLastError;
        };

        // Why no output was written, as far as the system tells.
        std::string SystemReason(const yol_process::SChildRequest &request, const yol_process::SChildResult &result,
                                 const std::string &sOutput)
        {
            const std::string &sConverter = request.vArgs.empty() ? std::string() : request.vArgs[0];
            // The causes are tried from the most to the least telling: a program that did not run
            // or was killed, then a folder that takes no files, then the bare exit status.
            switch (result.eEnd)
            {
                case yol_process::EChildEnd::NotStarted:
                case yol_process::EChildEnd::Failed: return sConverter + ": " + std::strerror(result.nError);
                case yol_process::EChildEnd::Signalled:
                    return sConverter + " was ended by signal " + std::to_string(result.nSignal) + " (" +
                           strsignal(result.nSignal) + ")";
                default: break;
            }
            std::string sFolder, sName;
            SplitPath(sOutput, sFolder, sName);
            // An output without a folder was written relative to the child's working directory, so
            // that is the folder to test.
            if (sFolder.empty())
                sFolder = request.sWorkingDir.empty() ? "." : request.sWorkingDir;
            const std::string sProblem = FolderProblem(sFolder);
            if (!sProblem.empty())
                return sProblem;
            if (result.nExitStatus != 0)
                return sConverter + " ended with exit status " + std::to_string(result.nExitStatus);
            return sOutput + " was not written";
        }
    }

    CConversionFolder::CConversionFolder(const std::string &sDocument) : m_sDocument(sDocument), m_Folder("YOLTovan")
    {
        if (m_Folder.Path().empty())
        {
            const char *pszTemp = std::getenv("TMPDIR");
            // An empty TMPDIR counts as unset, and the text then names /tmp.
            m_sReason = std::string(pszTemp && *pszTemp ? pszTemp : "/tmp") +
                        "/YOLTovan-XXXXXX: " + std::strerror(m_Folder.Error());
            return;
        }
        const std::string &sPath = m_Folder.Path();
        std::string sFolder, sName;
        SplitPath(sDocument, sFolder, sName);
        DIR *pDir = ::opendir(sFolder.empty() ? "." : sFolder.c_str());
        if (!pDir)
            return; // nothing to find beside the document
        while (const dirent *pEntry = ::readdir(pDir))
        {
            const std::string sEntry = pEntry->d_name;
            // A link named like the output, such as car.mek, would lead the converter's write back
            // into the document's folder.
            if (sEntry == "." || sEntry == ".." || HasExtension(sEntry, "mek") || HasExtension(sEntry, "gobo"))
                continue;
            // A link that cannot be made leaves a texture the model then reports as it is drawn.
            const std::string sTarget = (sFolder == "/" ? "" : sFolder) + "/" + sEntry;
            // A relative link target is resolved from the link's own folder, so the document's
            // path must be absolute.
            const int nLinked = ::symlink(sTarget.c_str(), (sPath + "/" + sEntry).c_str());
            (void)nLinked;
        }
        ::closedir(pDir);
    }

    std::string CConversionFolder::OutputPathFor(const std::string &sDocument) const
    {
        std::string sFolder, sName;
        // The namespace has to be named: a plain OutputPathFor would call this method again
        // without end. For "/m/car.dae" only "car.mek" is kept and placed in the temporary folder.
        SplitPath(ModelFileImport::OutputPathFor(sDocument), sFolder, sName);
        return m_Folder.Path() + "/" + sName;
    }

    SConversion RunConverter(const yol_process::SChildRequest &request, const std::string &sOutput,
                             const std::function<void(const std::string &)> &fnLine)
    {
        // Must be taken before the run, since an output left by an earlier conversion would
        // otherwise pass for a new one.
        const SFileIdentity before = GetFileIdentity(sOutput);
        CLineCutter lines(fnLine);
        const yol_process::SChildResult result =
            yol_process::RunChild(request, [&lines](const char *pData, std::size_t nSize) { lines.Add(pData, nSize); });
        // Delivers a last line without a line feed; an error there would otherwise be missing from
        // LastError below.
        lines.Finish();

        SConversion conversion;
        if (result.eEnd != yol_process::EChildEnd::NotStarted && result.eEnd != yol_process::EChildEnd::Failed)
        {
            const SFileIdentity after = GetFileIdentity(sOutput);
            // The file decides, not the exit status: a changed output counts as converted even
            // after a nonzero status, and an untouched old one is a failure even after status 0.
            conversion.bConverted = after.bExists && after != before;
        }
        if (!conversion.bConverted)
            conversion.sReason = lines.LastError().empty() ? SystemReason(request, result, sOutput) : lines.LastError();
        return conversion;
    }
}
