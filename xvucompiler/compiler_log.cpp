// The vertex-program compiler's message channel, trace channels and allocation hooks.
#include "compiler_log.h"

#include <cstdarg>
#include <cstdlib>
#include <string>

#include "YOLTFormat.h"
#include "lex.h"

namespace
{
    // The sink and its user pointer belong together and are replaced as a pair; a null sink drops
    // messages.
    PFNDebugMessageSink s_pfnSink = nullptr;
    void *s_pSinkUser = nullptr;

    // Trace files by channel; channel 6 has no slot.
    FILE *s_apLogFiles[eLogChannelCount] = {};

    constexpr int kMaxTraceIndent = 100;

    // All messages end here. The length is passed along, and empty texts never reach the sink.
    void Emit(const std::string &s)
    {
        if (s_pfnSink && !s.empty())
            s_pfnSink(s_pSinkUser, s.data(), s.size());
    }

    // Guards every index into s_apLogFiles, for negative and too large channels as well as the one
    // without a slot.
    bool HasSlot(int nChannel)
    {
        return nChannel >= 0 && nChannel < eLogChannelCount && nChannel != eLogLexRules;
    }
} // namespace

void SetDebugMessageSink(PFNDebugMessageSink pfnSink, void *pUser)
{
    s_pfnSink = pfnSink;
    s_pSinkUser = pUser;
}

void DebugMessage(const char *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const std::string s = YOLTFormatText(pszFormat, args);
    va_end(args);
    Emit(s);
}

void DebugMessageWithLineInfo(const SToken *pToken, const char *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const std::string sMessage = YOLTFormatText(pszFormat, args);
    va_end(args);
    // Sent as formatted, with no line break added, so the caller's format has to end the line
    // before "Line" follows.
    Emit(sMessage);
    if (!pToken || !pToken->pcLineStart)
    {
        DebugMessage("DebugMessageWithLineInfo: Cannot dump token info, pointer is NULL\n");
        DebugMessage("%s\n", sMessage.c_str());
        return;
    }

    // Copies up to the line's end, the text's end or the length limit, since the source line is
    // not terminated by itself.
    std::string sLine;
    for (const char *pc = pToken->pcLineStart;
         *pc && *pc != '\n' && *pc != '\r' && int(sLine.size()) < kMaxLineMessageChars; ++pc)
        sLine += *pc;
    // nLine counts from 0, so the first line is shown as 1.
    DebugMessage("Line %d:\n%s\n", pToken->nLine + 1, sLine.c_str());

    // The caret under the token: what precedes it on the line as blanks, its tabs kept, so that the
    // caret line lines up with the source line wherever tab stops lie.
    const int nBefore = pToken->nColumn < kMaxLineMessageChars ? pToken->nColumn : kMaxLineMessageChars;
    // For column 5 of a line that starts with a tab, this gives the tab, four blanks and then the
    // caret. Positions past the copied line become blanks.
    std::string sCaret;
    for (int i = 0; i < nBefore; ++i)
        sCaret += size_t(i) < sLine.size() && sLine[size_t(i)] == '\t' ? '\t' : ' ';
    Emit(sCaret + "^\n");
}

namespace
{
    void AppendToString(void *pUser, const char *pcText, size_t nLength)
    {
        static_cast<std::string *>(pUser)->append(pcText, nLength);
    }
} // namespace

// The old pair is saved in the initialisers, before the body replaces it. Nested captures must end
// in reverse order, and sInto must outlive this object.
CDebugMessageCapture::CDebugMessageCapture(std::string &sInto) : m_pfnPrevious(s_pfnSink), m_pPrevious(s_pSinkUser)
{
    SetDebugMessageSink(&AppendToString, &sInto);
}

CDebugMessageCapture::~CDebugMessageCapture()
{
    SetDebugMessageSink(m_pfnPrevious, m_pPrevious);
}

void DumpLogMessage(int nChannel, int nIndent, const char *pszFormat, ...)
{
    // Looked up first, so a closed channel costs no formatting.
    FILE *pFile = GetLogFile(nChannel);
    if (!pFile)
        return;
    if (nIndent > kMaxTraceIndent)
    {
        DebugMessage("DumpLogMessage: Tab length too long!\n");
        nIndent = kMaxTraceIndent;
    }
    va_list args;
    va_start(args, pszFormat);
    const std::string s = YOLTFormatText(pszFormat, args);
    va_end(args);
    // Pads an empty string to the indent's width. A negative width would mean left-justified
    // padding, hence the 0. The text goes in as an argument so its percent signs stay as they are.
    fprintf(pFile, "%*s%s", nIndent > 0 ? nIndent : 0, "", s.c_str());
}

FILE *GetLogFile(int nChannel)
{
    return HasSlot(nChannel) ? s_apLogFiles[nChannel] : nullptr;
}

int SetLogFile(int nChannel, FILE *pFile)
{
    if (!HasSlot(nChannel))
        return 0;
    // The slot owns its file, so the old one is closed before it is replaced; a null pFile just
    // empties the slot.
    CloseLogFile(nChannel);
    s_apLogFiles[nChannel] = pFile;
    return 1;
}

void CloseLogFile(int nChannel)
{
    if (HasSlot(nChannel) && s_apLogFiles[nChannel])
    {
        fclose(s_apLogFiles[nChannel]);
        // Emptied so that a second close does nothing and later trace calls find the channel
        // closed.
        s_apLogFiles[nChannel] = nullptr;
    }
}

void *DebugMemAllocfn(size_t nSize, int, const char *)
{
    // malloc(0) may return null, which callers would take for a failed allocation.
    return malloc(nSize ? nSize : 1);
}

void DebugMemFreefn(void *pBlock, int, const char *)
{
    free(pBlock);
}

void DisplayUnfreedMem()
{
}
