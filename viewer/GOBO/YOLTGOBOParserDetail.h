// Internals of the GOBO effect-file reader: the line table of one parse, message formatting, word
// splitting, referenced-file loading and the UNIFORM/ATTRIBUTE line reader.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "YOLTGOBOParser.h"

// The lines of one parse, each cut at "//" and with its white space reduced; line i (from 0) is
// physical line i + 1. Also the base directory and the caller's error text.
class CYOLTGOBOParserReadContext
{
public:
    CYOLTGOBOParserReadContext(CYOLTString *psError, const char *pszBaseDirectory)
        : m_psError(psError), m_pszBaseDirectory(pszBaseDirectory)
    {
    }

    std::vector<std::string> vLines;

    static uint32_t LineNumber(uint32_t nIndex) { return nIndex + 1; }
    const char *BaseDirectory() const { return m_pszBaseDirectory; }

    // Puts the formatted message into the caller's error text, escaped for printing (YOLTPrintableText) but
    // for the line feed that ends it; returns false for the caller to pass on.
    bool Fail(const char *pszFormat, ...) __attribute__((format(printf, 2, 3)));
    bool Fail(const std::string &sMessage);

    // Moves i to the next non-empty line before nEnd and splits it into words; false when there is none.
    bool NextKeywordLine(uint32_t &i, uint32_t nEnd, std::vector<std::string_view> &vWords) const;

    // The index of the first line at or after nFrom that equals sLine; the line count when none does.
    uint32_t FindLine(uint32_t nFrom, std::string_view sLine) const;

private:
    CYOLTString *m_psError;
    const char *m_pszBaseDirectory;
};

namespace GOBODetail
{
    // The text printf would make of the format and arguments.
    std::string Format(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
    std::string VFormat(const char *pszFormat, va_list args) __attribute__((format(printf, 1, 0)));

    // Cuts the line at its first "//", turns tabs into blanks, removes blanks at both ends and makes
    // every run of blanks one blank. Carriage returns inside the line stay.
    std::string ReduceWhitespace(std::string_view sLine);

    // The blank-separated words of a reduced line.
    std::vector<std::string_view> Words(std::string_view sLine);

    // Reads the digits at the start of the text ("12abc" gives 12, "abc" 0); false when the number
    // does not fit 32 bits.
    bool ReadLeadingNumber(std::string_view sText, uint32_t &nValue);

    // Reads a FILE or BINARYFILE path: against the base directory, else from the in-memory file
    // table by the name as written. False when neither has it.
    bool ReadReferencedFile(const std::string &sPath, const char *pszBaseDirectory, std::string &sBytes);

    // Joins the lines after nOpen up to the first later line (to the end of the file) that equals
    // sEndLine, each followed by a line feed. False when there is no such line; otherwise nEnd is
    // its index.
    bool ConcatenateLinesUntil(const CYOLTGOBOParserReadContext &ctx, uint32_t nOpen, std::string_view sEndLine,
                               std::string &sText, uint32_t &nEnd);

    // Reads a UNIFORM or ATTRIBUTE line (its words, keyword first) into sSemantic.
    bool ParseSemantic(CYOLTGOBOParserReadContext &ctx, const std::vector<std::string_view> &vWords, uint32_t nLine,
                       SYOLTGOBOParserSemantic &sSemantic);

    // Reads the default value after the type name (sText begins after it) into sData. On failure
    // sMessage holds the reason, without the line.
    bool GetSemanticDataFromString(std::string_view sText, const SSemanticDefaultDataTypeInfo &sType,
                                   SYOLTSemanticDefaultData &sData, std::string &sMessage);
} // namespace GOBODetail
