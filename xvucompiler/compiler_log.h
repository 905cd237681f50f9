// The vertex-program compiler's message channel, trace channels and allocation hooks.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct SToken;

// Receives every user-visible message of the compiler as formatted bytes. The library prints nothing
// by itself: the program installs a sink that writes to standard output, tests install one that
// captures. Without a sink messages are dropped.
typedef void (*PFNDebugMessageSink)(void *pUser, const char *pcText, size_t nLength);
void SetDebugMessageSink(PFNDebugMessageSink pfnSink, void *pUser);

// Formats the arguments and hands the result to the sink unchanged (percent signs included). Texts
// from users or files are passed as arguments, never as the format.
void DebugMessage(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));

// An error message that shows where in the source it arose: the message, then "Line %d:" with the
// token's line counted from 1 as editors count, the line itself (at most kMaxLineMessageChars
// characters of it) and a caret under the token's first character: the characters before it become
// blanks, tabs stay tabs (at most kMaxLineMessageChars of them). Without a token it says so and prints
// the message again.
void DebugMessageWithLineInfo(const SToken *pToken, const char *pszFormat, ...) __attribute__((format(printf, 2, 3)));

constexpr int kMaxLineMessageChars = 255;

// While it lives, the compiler's messages are appended to sInto instead of reaching the sink, so that a
// caller can hold back what a trial says until it knows whether the trial counts. Captures nest: the
// newest collects. The destructor puts the sink back.
class CDebugMessageCapture
{
public:
    explicit CDebugMessageCapture(std::string &sInto);
    ~CDebugMessageCapture();
    CDebugMessageCapture(const CDebugMessageCapture &) = delete;
    CDebugMessageCapture &operator=(const CDebugMessageCapture &) = delete;

private:
    PFNDebugMessageSink m_pfnPrevious;
    void *m_pPrevious;
};

// Trace channels 0 to 8. Every channel starts closed and the compiler opens none; a closed channel
// makes the trace calls return at once.
enum ELogChannel
{
    eLogParseTree = 0,
    eLogOptimisedParseTree = 1,
    eLogTokensGenerated = 2,
    eLogTokenisingLog = 3,
    eLogParsingLog = 4,
    eLogSyntaxGrammar = 5,
    eLogLexRules = 6, // has no file slot: its listing lands nowhere
    eLogSymbols = 7,
    eLogCompiler = 8,
    eLogChannelCount = 9
};

// Writes an indent of nIndent blanks (cut to 100) and the formatted text to the channel's file.
void DumpLogMessage(int nChannel, int nIndent, const char *pszFormat, ...) __attribute__((format(printf, 3, 4)));
// The channel's open file, or nothing.
FILE *GetLogFile(int nChannel);
// Binds a file the caller opened to the channel, which closes it in CloseLogFile (a file bound before is closed
// first). Returns 1, or 0 for a channel without a slot (the file stays the caller's).
int SetLogFile(int nChannel, FILE *pFile);
void CloseLogFile(int nChannel);

// Allocation hooks of the front half: plain heap blocks. The line and module name the caller.
void *DebugMemAllocfn(size_t nSize, int nLine, const char *pszModule);
void DebugMemFreefn(void *pBlock, int nLine, const char *pszModule);
void DisplayUnfreedMem();

#define XVU_ALLOC(nSize) DebugMemAllocfn((nSize), __LINE__, __FILE__)
#define XVU_FREE(pBlock) DebugMemFreefn((pBlock), __LINE__, __FILE__)
