// The compile dialog's command line: one list of words builds both the text the user sees (preview and log)
// and the argument vector that is run, for the offline compilers, the vertex-program compiler and custom lines.
#pragma once

#include <fx.h>

#include <string>
#include <vector>

// In an effect file's command the place of each shader's file arguments: a carriage return and "gobo" in the
// text, one argument of its own in the vector.
extern const char *const kEffectShaderMarker;
// What the preview shows in place of the marker.
extern const char *const kEffectShaderPreview;

// The vertex-program compiler's targets, indexed by the stored "XVU target".
constexpr int kNumXvuTargets = 3;
extern const char *const aszXvuTargets[kNumXvuTargets];

// The user's choices in the compile dialog, as plain data.
struct SCompileChoices
{
    int nType = 0;      // document type 1, 2, 3, 4, 9, 10 or 11; 0 for the custom command line
    FXString sSource;   // the source path S
    FXString sOutDir;   // the output directory as typed
    FXString sCompiler; // the compiler path, already resolved (see ResolveToolPath); unused for type 0
    FXString sCustom;   // the custom command line with its placeholders
    bool bNoWarn = false, bProfile = false;
    int nXvuTarget = 0;
    bool bNoOptimize = false, bTiming = false, bDebug = false;
};

struct SCompileCommand
{
    FXString sText;                 // for the preview and the log; never run
    std::vector<std::string> vArgs; // what runs (no shell); vArgs[0] is the program
};

// The command of the choices. Types 1 to 4: "C" "S" "O/B.vsc" -v (".fsc" and -f for fragment types) [-nowarn]
// [-profile]; 9 and 10: "C" marker [-nowarn] [-profile]; 11: "C" -i"S" -o"O/B.h" [-do] [-t] [-debug]
// [-xvulite | -target=armvp]. Type 0: the custom text with its placeholders replaced (ReplacePlaceholders); its
// vector splits the custom text at blanks outside double quotes first (SplitCmdLine) and then replaces the
// placeholders in each word, so a path with blanks or quotes stays one argument. O is OutputFolder(sOutDir);
// a target outside 0 to 2 counts as 0. Any other type gives an empty command.
SCompileCommand BuildCompileCommand(const SCompileChoices &choices);

// The text with every effect-shader marker shown as kEffectShaderPreview.
FXString PreviewText(const FXString &sCommand);

// An effect shader's arguments: the marker argument replaced by the temporary path twice (input and output)
// and "-v", or "-f" for a fragment shader.
std::vector<std::string> EffectShaderArgs(const std::vector<std::string> &vArgs, const FXString &sTempPath,
                                          bool bFragment);

// %i% by the source directory, %f% by its file name, %b% by the name without its last extension, %o% by the
// output folder, in one left-to-right pass: inserted text is never searched again.
FXString ReplacePlaceholders(const FXString &sText, const FXString &sSource, const FXString &sOutFolder);

// The file name of a path without its last extension; a leading dot does not start one (".profile" stays).
FXString FileStem(const FXString &sPath);

// The folder compiler outputs go to: the typed text, or "." when it is empty (never the file-system root).
FXString OutputFolder(const FXString &sOutDir);

// A tool path from the settings resolved against the program's executable file: an absolute one simplified, a
// relative one appended to the executable's path as if that were a folder ("../x" is x beside the program).
FXString ResolveToolPath(const FXString &sSetting, const FXString &sExePath);
