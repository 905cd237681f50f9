// The COLLADA import's process and file side: the output name, the converter's argument vector and working
// folder, the converter's report line by line, and the check that the converter really wrote the output.
// Widget-free; the controller asks the questions, shows the report and opens the result.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScratchFolder.h"

namespace ModelFileImport
{
    // A file as the file system names it; two identities differ when the file was replaced or rewritten.
    struct SFileIdentity
    {
        bool bExists = false;
        std::uint64_t nDevice = 0, nInode = 0, nSize = 0;
        std::int64_t nModifiedSec = 0, nModifiedNsec = 0;

        bool operator==(const SFileIdentity &o) const;
        bool operator!=(const SFileIdentity &o) const { return !(*this == o); }
    };
    // The identity of the file at sPath (symbolic links followed); bExists false when there is none.
    SFileIdentity GetFileIdentity(const std::string &sPath);

    // Whether the path's extension, compared in lower case, is sExtension (given in lower case, without dot).
    bool HasExtension(const std::string &sPath, const std::string &sExtension);
    // The document's folder, "/", its name without extension and ".mek".
    std::string OutputPathFor(const std::string &sDocument);
    // The name a model file is saved as: the chosen name, with ".mek" appended unless its extension is mek in any
    // case.
    std::string MekSaveName(const std::string &sChosen);
    // How many of the files a model saved into another folder leaves behind its box names one by one.
    constexpr size_t kLeftBehindShown = 20;
    // The box of a model saved in sSavedIn whose files vLeft (names as the model gives them) stay in sFromFolder:
    // where the model went and where the files stay, each name on a line of its own (with more than
    // kLeftBehindShown, the first kLeftBehindShown - 1 and "and <n> more in <folder>", which the task list names),
    // and how to see the model with them.
    std::string LeftBehindText(const std::string &sSavedIn, const std::string &sFromFolder,
                               const std::vector<std::string> &vLeft);
    // Why the folder of sOutput takes no new file from this program (the model, or the effect files beside it):
    // "<folder>: <reason>" (such as "Permission denied" or "Read-only file system"); empty when it does.
    std::string OutputFolderProblem(const std::string &sOutput);

    // The converter run: argv {converter, "-i=<document name>", "-o=<output>", "-ignore-tovan"} in the
    // document's folder, in a process group of its own: it ends with the viewer (a terminating signal of the
    // viewer kills the group; a viewer killed outright, with SIGKILL, sends the converter SIGTERM, which lets it
    // remove its scratch files) and leaves nothing running behind it. The output goes as its file name when it
    // lies in that folder, else as an absolute path. sDocument and sOutput are absolute.
    yol_process::SChildRequest ConverterRequest(const std::string &sConverter, const std::string &sDocument,
                                                const std::string &sOutput);

    // What a converter line reports: an error ("Error:" at its start), a warning ("Warning:") or neither.
    enum class ELineKind
    {
        Plain,
        Error,
        Warning
    };
    ELineKind ConverterLineKind(const std::string &sLine);

    // One converter run.
    struct SConversion
    {
        // The output exists afterwards and is not the file that was there before (a converter that wrote nothing
        // fails even over an old output, which is left as it was).
        bool bConverted = false;
        // Without a conversion: the converter's last error line, else the system's reason (the converter could
        // not be started or was ended by a signal, the output's folder cannot be written, the converter's exit
        // status, or that nothing was written).
        std::string sReason;
    };

    // A folder of its own for a conversion that leaves nothing beside the document (the screenshot run): made
    // in the temporary folder ($TMPDIR/YOLTovan-XXXXXX, a CScratchFolder), it mirrors the document's folder with
    // symbolic links (model and effect files excepted, which the conversion writes into it), so the model finds
    // the textures the document names. It goes with the links and files in it, never what a link names: with the
    // object, or once the viewer has ended, however it ended.
    class CConversionFolder
    {
    public:
        explicit CConversionFolder(const std::string &sDocument);
        CConversionFolder(const CConversionFolder &) = delete;
        CConversionFolder &operator=(const CConversionFolder &) = delete;

        // The folder, empty when it could not be made (Reason says why).
        const std::string &Path() const { return m_Folder.Path(); }
        const std::string &Reason() const { return m_sReason; }
        // The model file of the document in the folder.
        std::string OutputPathFor(const std::string &sDocument) const;
        // The document the folder was made for.
        const std::string &Document() const { return m_sDocument; }

    private:
        std::string m_sDocument, m_sReason;
        yol_process::CScratchFolder m_Folder;
    };

    // Runs the converter and waits; the caller's working folder stays. Each line of the converter's output goes
    // to fnLine (may be empty) as it comes, without its line end. The exit status is not used.
    SConversion RunConverter(const yol_process::SChildRequest &request, const std::string &sOutput,
                             const std::function<void(const std::string &)> &fnLine = {});
}
