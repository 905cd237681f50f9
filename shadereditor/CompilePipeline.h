// The offline-compiler pipeline: temporary source files, the compiler's command line, running a command with its
// output captured, one compile with its profile read back, and the compile of every shader of an effect file.
#pragma once

#include "CompileResult.h"
#include "ScratchFiles.h"

#include <fx.h>

#include <atomic>
#include <string>
#include <vector>

struct SYOLTGOBOParserShader;

// The highest line a profile may name when the source's own line count is not known.
constexpr int kMaxProfileLine = 1 << 20;

// The offline compilers' contract: `<compiler> <source> <output> -v|-f [-nowarn] [-profile]`; standard output is the
// log, which holds "Success.\n" after a successful compile; with -profile a profile file stands beside the output
// (its last extension replaced by ".prof") with "Total consumed cycles = N", "JXQ generated instructions = N" and
// "line: L, count: C" lines in ascending line order; exit status 1 means the compiler could not run.
//
// Nothing here throws or prints: every failure becomes a state of the SCompile and a text in its log. The cancel
// flag may be null (nothing is then ever cancelled); nCancelFd, a pipe made readable together with the flag,
// makes a cancel take effect at once rather than within 100 ms. The temporary files of each compile are its own
// (yol_process::CScratchFiles): made new under random names, readable by the user alone, removed afterwards.

// The scratch files of one compile in sFolder, made in `files`: the temporary source "yolkompil-<random>.tmp" and,
// taken for the compiler, the output (+ ".out") and the profile (+ ".prof") beside it. Returns the temporary
// source's path; the empty text with errno when the files cannot be made.
FXString GetTempFilePath(const FXString &sFolder, yol_process::CScratchFiles &files);

// Writes nBlankLines line feeds and then the text (up to its terminating zero) to the path, created (mode 0600) or
// truncated; a symbolic link at the path is refused. True only when everything was written; else errno tells why.
bool WriteSrcFile(const FXString &sPath, int nBlankLines, const char *pszText);
// The log line of a temporary file that cannot be written: "ERROR: Could not write temp file <path> (<reason>).
// Please check temp dir in Preferences.\n".
FXString CannotWriteTempText(const FXString &sPath, int nError);
// The same for scratch files that cannot be made in sFolder, the path given as sFolder + "/yolkompil-*.tmp".
FXString CannotMakeTempText(const FXString &sFolder, int nError);

// The compiler's argument vector: the compiler path made absolute against the folder that holds the running
// executable (the folder of GetExePath), the source and the output path as given, "-f" with SCompile::FRAGMENT else
// "-v", "-nowarn" with NOWARN, "-profile" with PROFILE.
std::vector<std::string> KompilArgs(const FXString &sCompiler, const FXString &sSource, const FXString &sOutput,
                                    int nFlags);
// The same as one text: the three paths in double quotes, then the options, separated by blanks.
FXString KompilCmdLine(const FXString &sCompiler, const FXString &sSource, const FXString &sOutput, int nFlags);

// Splits a command line in one pass: a double quote toggles quoting and is dropped, a blank outside quotes ends an
// argument (two blanks give an empty one), every other character is kept.
std::vector<std::string> SplitCmdLine(const FXString &sCommandLine);

// Runs vArgs (no shell) and appends its standard output to sOutput. SCompile::CRITICAL_ERROR when no pipe or
// process can be made, reading the output fails, or the program ends by a signal or with status 1; a program
// that cannot be started adds "ERROR: Failed to execute command line\n". SCompile::CANCELLED when the cancel
// flag is set (a running program is killed); otherwise SCompile::SUCCESS, whatever other status it exits with.
// With bOwnProcessGroup the program runs in a process group of its own, with standard input from /dev/null, and a
// cancel or the program's end kills the whole group: whatever the program started ends with it.
int RunArgs(const std::vector<std::string> &vArgs, FXString &sOutput, const std::atomic<bool> *pCancel,
            int nCancelFd = -1, bool bOwnProcessGroup = false);
// RunArgs of SplitCmdLine(sCommandLine).
int RunCmdLine(const FXString &sCommandLine, FXString &sOutput, const std::atomic<bool> *pCancel, int nCancelFd = -1);

// One compile of the source file into result (cleared first): the log, the state and, with SCompile::PROFILE,
// the profile. With SCompile::DEL_OUTFILES the output and the profile file are removed afterwards. The compiler
// runs in a process group of its own (RunArgs): whatever it started ends with it, or with a cancel.
void CompileGlsl(const FXString &sCompiler, const FXString &sSource, const FXString &sOutput, int nFlags,
                 SCompile &result, const std::atomic<bool> *pCancel, int nCancelFd = -1);

// Reads a profile into result: entry L - 1 of the counts holds line L's count, -1 for lines without one, and the
// two totals. "ERROR: Failed to read profile file\n" (COMPILE_FAILED) when it cannot be opened or is empty (a
// scratch profile the compiler did not write); "ERROR: Malformed profile file\n" (COMPILE_FAILED, totals left 0)
// for a line out of order, a line 0 or a line above nMaxLine, a number beyond 32 bits, or a missing total;
// "ERROR: Out of memory\n" (CRITICAL_ERROR).
void ParseKompilProfile(const FXString &sProfilePath, SCompile &result, int nMaxLine = kMaxProfileLine);

// Compiles every vertex shader, then every fragment shader of the effect text, each through scratch files of its
// own in sFolder (GetTempFilePath), and sums them into result (cleared first): the logs, the highest state, the
// totals, the shader count, and the counts at the effect file's own line numbers (the line of a shader's code tag
// shows its total). A shader taken from a FILE adds its totals and count only. Compile errors in one shader do
// not stop the others; a cancel, a critical error or scratch files that cannot be made do.
void CompileGobo(const FXString &sCompiler, const FXString &sEffectText, const FXString &sFolder, int nFlags,
                 SCompile &result, const std::atomic<bool> *pCancel, int nCancelFd = -1);

// One shader of an effect file (see CompileGobo); true while the combined state is below SCompile::CANCELLED.
bool CompileShader(const FXString &sCompiler, const FXString &sTempSource, const FXString &sOutput,
                   const SYOLTGOBOParserShader &shader, int nFlags, SCompile &result, const std::atomic<bool> *pCancel,
                   int nCancelFd = -1);
