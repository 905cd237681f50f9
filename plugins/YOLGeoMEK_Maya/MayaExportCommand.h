// MayaExportCommand: the MEL command YOLGeoMEK_Execute. One call is one export: the option string into
// export options, the Maya scene into scene content, the model built and written by the back end, then
// the optional post-export command. Messages go to standard output through ProgressUpdate; Maya gets
// only success or failure.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <maya/MFileObject.h>
#include <maya/MPxCommand.h>
#include <maya/MString.h>

#include "YOLExportContent.h"
#include "YOLExportMEK.h"
#include "YOLExportOptions.h"
#include "YOLPluginPlatform.h"

class MayaExportCommand : public MPxCommand
{
public:
    MayaExportCommand();
    ~MayaExportCommand() override;

    // Arguments, as strings: 0 output path, 1 option string, 2 export mode (decimal), 3 post-export
    // command, 4 its arguments, 5 its working directory. At least the first three are needed.
    MStatus doIt(const MArgList &sArgs) override;

    // Fills the options, the corner order and the selection-only flag from the output path, the
    // option string (blank-separated key=value pairs) and the mode; always succeeds. Keys are
    // case-sensitive; unknown keys and pairs without a value are skipped; integer values outside the
    // back end's ranges leave the option at its default.
    MStatus ParseCommandOptions(const MString &sPath, const MString &sOptions, int nMode);

    // The command creator: a new command object, or null when there is no memory for one.
    static void *creator();

    const COptions &Options() const { return m_sOptions; }
    bool SelectionOnly() const { return m_bSelectionOnly; }
    // The order in which a triangle's corners are stored in a face record.
    const int32_t *CornerOrder() const { return m_anCornerOrder; }

private:
    // Fresh back end and content for this export; false, with a message, when there is no memory.
    bool Initialise();
    // Fills the content from the Maya scene; false on a failure it has reported.
    bool WalkScene();
    // The model written to the output (a name as the Windows C runtime takes it), with options and
    // history; false, with a message, on failure.
    bool Write(const std::string &sOutput);
    // Starts the post-export command of the arguments, when there is one, and waits for it.
    void RunPostExportCommand(const MArgList &sArgs);

    int32_t m_anCornerOrder[3];
    bool m_bSelectionOnly;
    bool m_bSingularWarningGiven; // the scene walk's singular-matrix warning was printed
    COptions m_sOptions;
    CMEK *m_pMEK;
    SContent *m_pContent;
    MFileObject m_sFile; // not used by the export
    MString m_sText;     // not used by the export
    // Full DAG path name and node index of the joints and plain nodes the scene walk adds.
    std::vector<std::pair<MString, int32_t>> m_vNodePaths;
    CPluginPlatform m_sPlatform;
};

// The output name the model is written to: the path with each '/' made '\'. Empty for an empty path.
std::string MayaOutputName(const std::string &sPath);

// The post-export command line: with a directory, a double quote, the directory, a '/' unless it ends
// in '/' or '\', the command, a double quote, a blank and the arguments; without one, the command, a
// blank and the arguments.
std::string PostExportCommandLine(const std::string &sCommand, const std::string &sArgs, const std::string &sDir);
