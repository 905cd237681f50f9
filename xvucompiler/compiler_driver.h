// The XVUCompiler program: its command line, the reading of the source file and the run from source
// text to the compile outcome, framed by the compiler log banners.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bits of the options word.
constexpr uint32_t kXVUOptionTiming = 1;
constexpr uint32_t kXVUOptionOptimise = 2; // set by default
constexpr uint32_t kXVUOptionXVULite = 4;

// Target flag.
constexpr int kXVUTargetGeneric = 0;
constexpr int kXVUTargetARMVP = 1;

// 1.1: major number in the high 16 bits, minor in the low 16 bits.
extern const uint32_t guCompilerVersion;

// The largest source file read; larger ones are refused.
constexpr size_t kMaxSourceBytes = 1048576;

struct SCompilerCommandLine
{
    uint32_t uOptions = kXVUOptionOptimise;
    int nTarget = kXVUTargetGeneric;
    bool bHaveSource = false;
    bool bHaveOutput = false;
    std::string sSource;
    std::string sOutput;
    bool bDebug = false;   // accepted; nothing reads it
    bool bWrong = false;   // an unknown option or target name was given
    bool bVersion = false; // -version was given
    bool bHelp = false;    // -h or --help was given
};

// Exit status of the program.
constexpr int kXVUExitCompiled = 0;    // the code files were written (also: help, a lone -version)
constexpr int kXVUExitUsage = 1;       // no or unknown arguments, an empty output name
constexpr int kXVUExitNotCompiled = 2; // the source was unreadable or refused, the program had errors, or
                                       // the code files could not be written

// Examines the arguments after the program name in order; later ones override earlier ones. Prints
// the version banner for -version and a message for every unknown option or target.
SCompilerCommandLine ParseCompilerCommandLine(int argc, const char *const *argv);

// Reads a regular file of at most kMaxSourceBytes bytes that passes CheckSourceText into a
// NUL-terminated text (released with XVU_FREE) and stores the number of bytes read when asked. Returns
// nothing after a message naming the file and the reason otherwise ("<file> is not a regular file" for a
// folder, a FIFO or a device, which is not opened); never blocks on a FIFO or device.
char *ConvertFileToString(const char *pszPath, size_t *pnCount);

// The checks of ConvertFileToString on text already in memory: the size, a NUL byte, and a UTF-8
// byte-order mark at the start ("File <name> has a UTF-8 byte-order mark before the program header").
// Returns 1, or 0 after the message naming pszName.
int CheckSourceText(const char *pcText, size_t nBytes, const char *pszName);

// Builds the lexer rules and the syntax table and runs the source text through the compiler. Returns
// 1 when it compiled and its code files were written, 0 after the failure was reported: "Failed to
// compile." for a program that did not compile, "The program compiled, but its code files were not
// written." after the reason of a write failure.
int CompileSourceText(const char *pszSource, uint32_t uOptions, int nTarget, const char *pszOutput);

// The whole program: messages go through the message channel. A run with a source and an output opens the
// compiler log and closes it with its end banner whatever the outcome, a refused source included. Returns the exit
// status: help and a lone -version give kXVUExitCompiled as well.
int XVUCompilerMain(int argc, const char *const *argv);
