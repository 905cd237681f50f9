// The foreground compile of one document with the compile dialog's command: the log the user sees and the
// per-line cycle counts for the tab, for single shaders, vertex programs, custom commands and effect files.
#pragma once

#include "CompileCommand.h"
#include "ScratchFiles.h"

#include <atomic>
#include <vector>

// The effect file's temporary shader file and its profile, made in the output folder for each shader in `files`
// (yol_process::CScratchFiles): "gobotemp-<random>.tmp" and "gobotemp-<random>.prof", new, readable by the user
// alone, and removed after the shader, or by a terminating signal while it compiles. Returns the temporary
// file's path; the empty text with errno when the files cannot be made.
FXString MakeEffectTempFiles(const FXString &sFolder, yol_process::CScratchFiles &files);
// The log's last line after a cancel.
extern const char *const kCompileCancelled; // "-- Compile cancelled\n"

struct SCompileRunRequest
{
    int nType = 0;           // the dialog's compile type (0 custom)
    FXString sSource;        // the saved file of the tab
    SCompileCommand command; // from BuildCompileCommand
    FXString sOutDir;        // the output directory as typed
    bool bProfile = false;   // the dialog's -profile option
    // Set by another thread to stop the compile, with nCancelFd (-1 for none) made readable at the same time so
    // that the run stops at once (see RunArgs).
    const std::atomic<bool> *pCancel = nullptr;
    int nCancelFd = -1;
};

struct SCompileRunResult
{
    FXString sLog;            // the whole log, from "-- Compiling <path>\n" on
    bool bShowCounts = false; // the counts below are to be shown on the tab
    std::vector<int> vCounts; // entry i: cycles of line i + 1, -1 for none
    int nTotalCycles = 0;     // summed over the profiled shaders of an effect file
    int nGeneratedCycles = 0;
    int nShaderCount = 0; // shaders profiled; 0 for a single shader
    bool bCancelled = false;
};

// Runs the command (each effect shader in turn) as child processes, no shell, and waits; blocks the caller.
// Failures are texts in the log after "Error: ": the effect-file reader's message, a temporary file that
// cannot be written (a symbolic link is refused), a command that cannot run or exits with status 1, a profile
// that is missing or malformed. Nothing is thrown. Each command runs in a process group of its own; a cancel
// kills that group, compiles no further shader, removes the effect file's temporary file and ends the log with
// kCompileCancelled (no counts are shown).
SCompileRunResult RunCompile(const SCompileRunRequest &request);

// The profile reader of the compile command: the counts of lines 1 to nMaxLine into a new table, the two
// totals. False for a missing or malformed file (see ParseKompilProfile); vCounts is then empty.
bool ReadKompilProfile(const FXString &sPath, int nMaxLine, std::vector<int> &vCounts, int &nTotalCycles,
                       int &nGeneratedCycles);
