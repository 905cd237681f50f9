// CYOLTGOBOParser: reading the lines of an effect file and dispatching its sections.
#include "YOLTGOBOParser.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "YOLTGOBOParserDetail.h"
#include "YOLTInputFile.h"
#include "YOLTPrintable.h"
#include "YOLTResourceFile.h"

namespace
{
    // Splits the text of an effect file into a table of reduced lines, then hands each section of
    // it to the method that reads it. ParseFromFile and ParseFromMemory both lead to ParseText,
    // which resets the records, checks the lines against the format's limits and fills the
    // context's vLines. Parse then walks that table, pairs each opening tag with its end tag and
    // dispatches on the section's kind. A failure goes through the context's Fail, whose false
    // travels up and becomes the result 1. Blank lines stay in the table, because a line's index
    // gives its number.
    enum ESection
    {
        eSectionHeader,
        eSectionTextures,
        eSectionVertexShader,
        eSectionFragmentShader,
        eSectionEffect
    };

    struct SSectionInfo
    {
        ESection eSection;
        const char *pszTag;
        const char *pszEndTag;
        uint32_t nCapacity;         // records the section's list holds; 0 for no list
        const char *pszFullMessage; // the list is full: its count, then the tag's line
    };

    // A capacity of 0 skips the check for a full list, so the null messages are not used. The
    // other messages must take a size_t and then an unsigned line number, as Parse passes them.
    const SSectionInfo c_asSections[] = {
        {eSectionHeader, "[HEADER]", "[/HEADER]", 0, nullptr},
        {eSectionTextures, "[TEXTURES]", "[/TEXTURES]", 0, nullptr},
        {eSectionVertexShader, "[VERTEXSHADER]", "[/VERTEXSHADER]", c_nGOBOMaxShaders,
         "%zu vertex shaders read, can't store any more, on line %u\n"},
        {eSectionFragmentShader, "[FRAGMENTSHADER]", "[/FRAGMENTSHADER]", c_nGOBOMaxShaders,
         "%zu fragment shaders read, can't store any more, on line %u\n"},
        {eSectionEffect, "[EFFECT]", "[/EFFECT]", c_nGOBOMaxEffects,
         "%zu effects read, can't store any more, on line %u\n"},
    };

    // The whole reduced line must equal the tag, case included, so "[EFFECT] x" opens no section.
    // The result points into the static table.
    const SSectionInfo *FindSection(const std::string &sLine)
    {
        for (const SSectionInfo &s : c_asSections)
            if (sLine == s.pszTag)
                return &s;
        return nullptr;
    }

    // The directory of a file read from disk, made absolute so that it stays valid when the working
    // directory changes; empty when it cannot be found.
    CYOLTString AbsoluteDirectoryOf(const std::string &sPath)
    {
        // With an error code, a path that cannot be made absolute is reported here instead of
        // thrown.
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::absolute(sPath, ec);
        return ec ? CYOLTString() : CYOLTString(path.parent_path().c_str());
    }
} // namespace

CYOLTGOBOParser::CYOLTGOBOParser()
{
    // Room for the format's limits lets the lists grow that far without moving the records already
    // stored.
    vTextureFiles.reserve(c_nGOBOMaxTextureFiles);
    vFragmentShaders.reserve(c_nGOBOMaxShaders);
    vVertexShaders.reserve(c_nGOBOMaxShaders);
    vEffects.reserve(c_nGOBOMaxEffects);
}

int CYOLTGOBOParser::ParseFromFile(const char *pszFilename, CYOLTString *psError)
{
    CYOLTResourceFile file(pszFilename);
    if (!file.IsOpen())
    {
        // The second line says why, from what the name is on disk.
        const std::string sOnDisk =
            std::string(CYOLTResourceFile::s_ReadPath.c_str()) + (pszFilename ? pszFilename : "");
        if (psError)
        {
            const std::string sMessage = "Unable to open file " + YOLTPrintableText(pszFilename) + "\n" +
                                         YOLTPrintableText(YOLTFileKindProblem(sOnDisk.c_str()));
            psError->assign(sMessage.c_str(), static_cast<uint32_t>(sMessage.size()));
        }
        return 1;
    }
    CYOLTString sDirectory;
    // The read path is put before the name without a separator: "fx/" and "a.gobo" give the
    // absolute path of fx.
    if (!file.IsFromMemory())
        sDirectory = AbsoluteDirectoryOf(std::string(CYOLTResourceFile::s_ReadPath.c_str()) + pszFilename);
    // Every byte is read: a 0 byte is refused where it stands.
    return ParseText(file.StringPtr(), file.Size(), psError, sDirectory.c_str());
}

int CYOLTGOBOParser::ParseFromMemory(const char *pszText, CYOLTString *psError, const char *pszBaseDirectory)
{
    // This returns before the reset in ParseText, so the records of an earlier parse stay too.
    if (!pszText)
        return 1;
    // The length ends at the first 0 byte, so the NUL check in ParseText can only fail for text
    // from a file.
    return ParseText(pszText, strlen(pszText), psError, pszBaseDirectory);
}

int CYOLTGOBOParser::ParseText(const char *pText, size_t nLength, CYOLTString *psError, const char *pszBaseDirectory)
{
    *this = CYOLTGOBOParser();
    sBaseDirectory = pszBaseDirectory ? pszBaseDirectory : "";

    // The context keeps this pointer, so sBaseDirectory must not change until the parse is over.
    CYOLTGOBOParserReadContext ctx(psError, sBaseDirectory.c_str());
    bool bFirstLineSeen = false;
    // A line feed at the very end opens one more, empty line: "a\n" gives two lines. 5000 lines
    // that each end in a line feed therefore exceed the limit of 5000.
    for (size_t nPos = 0;;)
    {
        const uint32_t nLine = CYOLTGOBOParserReadContext::LineNumber(static_cast<uint32_t>(ctx.vLines.size()));
        // Carriage returns at both ends of the line are dropped.
        while (nPos < nLength && pText[nPos] == '\r')
            ++nPos;
        const char *pFeed = static_cast<const char *>(memchr(pText + nPos, '\n', nLength - nPos));
        const size_t nLineEnd = pFeed ? size_t(pFeed - pText) : nLength;
        size_t nEnd = nLineEnd;
        while (nEnd > nPos && pText[nEnd - 1] == '\r')
            --nEnd;
        // An effect file begins with a section: any other first line, however long, marks some other file.
        const bool bFirstLineBefore = bFirstLineSeen;
        // Blank and comment-only lines reduce to nothing and do not count as the first line. This
        // runs before the length check so that an overlong first line still sets bNotEffectFile.
        if (!bFirstLineSeen)
        {
            const std::string sFirst = GOBODetail::ReduceWhitespace(std::string_view(pText + nPos, nEnd - nPos));
            bFirstLineSeen = !sFirst.empty();
            bNotEffectFile = bFirstLineSeen && !FindSection(sFirst);
        }

        // The raw length counts, with comments and blanks but without the carriage returns at the
        // ends: 511 bytes pass, 512 fail.
        if (nEnd - nPos > c_nGOBOMaxLineLength)
        {
            ctx.Fail("Line %u is too long (maximum is %u characters)\n", nLine, c_nGOBOMaxLineLength);
            return 1;
        }
        if (ctx.vLines.size() == c_nGOBOMaxLines)
        {
            ctx.Fail("Too many lines of text in file (maximum is %u)\n", c_nGOBOMaxLines);
            return 1;
        }
        // Effect files are text: a 0 byte would end the text early in every reader of it. Some other file is
        // refused for its first line, which comes first.
        if (memchr(pText + nPos, 0, nEnd - nPos))
        {
            // Parse stops at the first non-blank line, already in the table, and reports that one.
            // When the 0 byte is in the first line itself, the message below is used.
            if (bFirstLineBefore && bNotEffectFile)
                return Parse(ctx) ? 0 : 1;
            // Built as a string, because "%s" would end at the 0 byte.
            ctx.Fail("'" + std::string(pText + nPos, nEnd - nPos) + "' holds a NUL byte on line " +
                     std::to_string(nLine) + "\n");
            return 1;
        }
        ctx.vLines.push_back(GOBODetail::ReduceWhitespace(std::string_view(pText + nPos, nEnd - nPos)));

        if (!pFeed)
            break;
        nPos = nLineEnd + 1;
    }
    return Parse(ctx) ? 0 : 1;
}

bool CYOLTGOBOParser::Parse(CYOLTGOBOParserReadContext &ctx)
{
    bool bHeaderSeen = false, bTexturesSeen = false;
    const uint32_t nLines = static_cast<uint32_t>(ctx.vLines.size());
    for (uint32_t i = 0; i < nLines; ++i)
    {
        const std::string &sLine = ctx.vLines[i];
        if (sLine.empty())
            continue;
        const uint32_t nLine = CYOLTGOBOParserReadContext::LineNumber(i);
        const SSectionInfo *pSection = FindSection(sLine);
        if (!pSection)
            return ctx.Fail("'%s' unexpected on line %u\n", sLine.c_str(), nLine);

        // Only the header and the textures are limited to one section; shaders and effects may
        // repeat up to their capacity.
        if ((pSection->eSection == eSectionHeader && bHeaderSeen) ||
            (pSection->eSection == eSectionTextures && bTexturesSeen))
            return ctx.Fail("%s redefined on line %u\n", pSection->pszTag, nLine);

        // The first later line that equals the end tag closes the section, whatever stands around
        // it.
        const uint32_t nEnd = ctx.FindLine(i, pSection->pszEndTag);
        if (nEnd == nLines)
            return ctx.Fail("Missing %s tag after %s on line %u\n", pSection->pszEndTag, pSection->pszTag, nLine);

        // For the header and the textures this yields the number of effects, which the capacity of
        // 0 keeps out of use.
        const size_t nStored = pSection->eSection == eSectionVertexShader     ? vVertexShaders.size()
                               : pSection->eSection == eSectionFragmentShader ? vFragmentShaders.size()
                                                                              : vEffects.size();
        // Checked before the section is read: with 10 effects stored, an eleventh [EFFECT] fails
        // at its tag.
        if (pSection->nCapacity && nStored == pSection->nCapacity)
            return ctx.Fail(pSection->pszFullMessage, nStored, nLine);

        bool bParsed = false;
        switch (pSection->eSection)
        {
            case eSectionHeader:
                bParsed = ParseHeader(ctx, i, nEnd);
                bHeaderSeen = true;
                break;
            case eSectionTextures:
                bParsed = ParseTextures(ctx, i, nEnd);
                bTexturesSeen = true;
                break;
            case eSectionVertexShader: bParsed = ParseShader(ctx, i, nEnd, true); break;
            case eSectionFragmentShader: bParsed = ParseShader(ctx, i, nEnd, false); break;
            case eSectionEffect: bParsed = ParseEffect(ctx, i, nEnd); break;
        }
        if (!bParsed)
            return false;
        // The loop's increment then steps past the end tag: with the tag at index 3 and its end at
        // 7, reading goes on at 8.
        i = nEnd;
    }

    // The order decides the message: a text with no sections at all is reported as lacking an
    // [EFFECT].
    if (vEffects.empty())
        return ctx.Fail("No [EFFECT] found. GOBO file must have at least one defined.\n");
    if (vFragmentShaders.empty())
        return ctx.Fail("No [FRAGMENTSHADER] found. GOBO file must have at least one defined.\n");
    if (vVertexShaders.empty())
        return ctx.Fail("No [VERTEXSHADER] found. GOBO file must have at least one defined.\n");
    return true;
}

// The first argument is a format here, so a finished message that holds text of the file belongs
// in the string overload, where a '%' has no meaning.
bool CYOLTGOBOParserReadContext::Fail(const char *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const std::string sMessage = GOBODetail::VFormat(pszFormat, args);
    va_end(args);
    return Fail(sMessage);
}

bool CYOLTGOBOParserReadContext::Fail(const std::string &sMessage)
{
    // The file's text in it printed safely; the message's own line feed at its end kept.
    const bool bLineFeed = !sMessage.empty() && sMessage.back() == '\n';
    const std::string sPrintable =
        YOLTPrintableText(sMessage.data(), sMessage.size() - (bLineFeed ? 1 : 0)) + (bLineFeed ? "\n" : "");
    // Without an error text the message is dropped, but the result is false all the same.
    if (m_psError)
        m_psError->assign(sPrintable.c_str(), static_cast<uint32_t>(sPrintable.size()));
    return false;
}

// The index is advanced before the test, so a caller starts with i on the opening tag. The words
// are views into vLines and hold only while that table is unchanged.
bool CYOLTGOBOParserReadContext::NextKeywordLine(uint32_t &i, uint32_t nEnd,
                                                 std::vector<std::string_view> &vWords) const
{
    while (++i < nEnd)
    {
        if (!vLines[i].empty())
        {
            vWords = GOBODetail::Words(vLines[i]);
            return true;
        }
    }
    return false;
}

// The lines are already reduced, so "  [/EFFECT] // end" is found as "[/EFFECT]". The line count
// as result cannot be mistaken for a line's index.
uint32_t CYOLTGOBOParserReadContext::FindLine(uint32_t nFrom, std::string_view sLine) const
{
    const uint32_t nLines = static_cast<uint32_t>(vLines.size());
    for (uint32_t i = nFrom; i < nLines; ++i)
        if (vLines[i] == sLine)
            return i;
    return nLines;
}
