// Incremental tokeniser and highlighting parser for GLSL, GLSL ES and HLSL sources and GOBO effect files.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

// CShaderParser keeps its own copy of a document's text, a token list with relative positions and a list of
// highlighting spans whose lengths add up to the text length. Every edit goes through Replace: the tokens are
// re-tokenised only from the token in front of the edit until the new tokens line up with the old ones again,
// then the span list is rebuilt from the tokens. The span types are the indexes of the editor's 27 highlight
// styles. No I/O, no drawing; one thread at a time per parser (the word tables are shared, built once and
// read-only afterwards, so parsers on different threads are fine).
//
// Malformed input never fails: bad numbers and unknown characters become invalid tokens. The incremental token
// list is checked while it is updated; a broken invariant stops debug and test builds with an assertion and
// makes a release build re-tokenise the whole text.
class CShaderParser
{
public:
    enum ELanguage
    {
        eLanguageNone = -1,
        eGLSL = 0,
        eGLSLES = 1,
        eHLSL = 2
    };

    enum EGoboMode
    {
        eShader = 0,
        eGoboFile = 1
    };

    struct SToken
    {
        enum ETokenType : std::uint32_t
        {
            eEnd = 0,
            eNumber = 2,
            eInvalid = 3,
            eLineEnd = 10,
            eIdentifier = 0x80000000u
        };

        // Word-table bits of an identifier; a language's three bits are the GLSL bits shifted left by three
        // times the language number.
        enum EWordBits : std::uint32_t
        {
            eGoboKeyword = 1,
            eGoboTag = 2,
            eGlslCodeWord = 4,
            eKeyword = 8,
            eBuiltin = 16,
            eBuiltinType = 32
        };

        int length = 1;  // characters of the token itself; no copy of them is kept
        int iRelPos = 0; // blanks (spaces and tabs) between the previous token's end and this token's start
        bool closed = false;
        std::uint32_t type = eEnd;

        bool IsIdentifier() const { return (type & eIdentifier) != 0; }
        bool IsIdentifier(std::uint32_t uBits) const { return IsIdentifier() && (type & uBits) != 0; }
        bool IsIdentifier(std::uint32_t uBits, ELanguage eLanguage) const
        {
            return IsIdentifier(uBits << (3 * int(eLanguage)));
        }
    };

    struct SSpan
    {
        enum ESpanType
        {
            eDefault = 0,
            eSyntaxError = 1,
            eGoboCode = 2,
            eGoboKeyword = 3,
            eGoboTag = 4,
            eGoboComment = 5,
            eGlslCode = 6,    // 6 to 12: code, keyword, built-in function, built-in type, preprocessor, comment,
            eGlslesCode = 13, // number; the same seven for GLSL ES from 13 and for HLSL from 20
            eHlslCode = 20,
            eNumSpanTypes = 27,
            eRelCode = 27, // 27 to 33: the seven relative to the document's language
            eRelKeyword = 28,
            eRelBuiltin = 29,
            eRelBuiltinType = 30,
            eRelPreprocessor = 31,
            eRelComment = 32,
            eRelNumber = 33
        };

        ESpanType type = eDefault;
        int length = 0;

        SSpan() = default;
        // A type from 27 to 33 is resolved against the language (never produced for the language none).
        SSpan(int nLength, int nType, ELanguage eLanguage);

        bool IsComment() const { return IsComment(type); }
        bool IsGobo() const { return type >= eGoboCode && type <= eGoboComment; }
        static bool IsComment(int nType)
        {
            return nType == 5 || nType == 11 || nType == 18 || nType == 25 || nType == 32;
        }

        bool operator==(const SSpan &o) const { return type == o.type && length == o.length; }
        bool operator!=(const SSpan &o) const { return !(*this == o); }
    };

    using TokenList = std::list<SToken>;

    // bFullStopClosed: the shader editor program's variant, in which a full stop that starts no number is a
    // closed token (so a digit typed behind it starts a number of its own).
    CShaderParser(ELanguage eLanguage, EGoboMode eMode, bool bFullStopClosed = false);

    // Re-tokenises and re-parses when either differs from the current values.
    void SetParseMode(ELanguage eLanguage, EGoboMode eMode);
    ELanguage GetLanguage() const { return m_eLanguage; }
    EGoboMode GetMode() const { return m_eMode; }

    // Empties the text, the spans and the tokens.
    void Clear();

    // Replaces nDeleted characters at nPos by nInserted characters from pszInserted and brings tokens and spans
    // up to date. The range must lie within the text (asserted).
    void Replace(int nPos, int nDeleted, int nInserted, const char *pszInserted);
    void Insert(int nPos, int nCount, const char *pszText) { Replace(nPos, 0, nCount, pszText); }
    void Delete(int nPos, int nCount) { Replace(nPos, nCount, 0, ""); }

    // Rebuilds the span list from the tokens.
    void Parse();

    const std::vector<SSpan> &GetSpans() const { return m_vSpans; }
    const std::string &GetText() const { return m_sText; }
    const TokenList &GetTokens() const { return m_TokenList; }

    // The identifier's type: bit 31 plus its bits in the case-sensitive table and the bits of its lower-case
    // form in the HLSL table.
    static std::uint32_t IdentifierType(const char *pWord, int nLength);

    // State machines of the span builder (tables of the parser's design).
    static int GOBOTransition(int nState, const SToken &token);
    static int GOBOParseAction(int nState, const SToken &token);
    int SLTransition(int nState, const SToken &token) const;
    int SLParseAction(int nState, const SToken &token) const;
    static bool IsInGobo(int nGoboState) { return nGoboState < 10; }

    // Character classes and the number-literal scanners over a zero-terminated text.
    static bool IsDecDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsOctDigit(char c) { return c >= '0' && c <= '7'; }
    static bool IsHexDigit(char c) { return IsDecDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    static bool MatchDecDigitSequence(const char *pText, int &nIndex);
    static bool MatchOctDigitSequence(const char *pText, int &nIndex);
    static bool MatchHexDigitSequence(const char *pText, int &nIndex);
    static bool MatchExponent(const char *pText, int &nIndex, bool &bError);

private:
    // Re-tokenises from text position nStart in front of the old token itOld (possibly the list's end) until
    // the new tokens line up with the old ones; returns the first token inserted (itOld when none was).
    TokenList::iterator TokeniseFrom(int nStart, TokenList::iterator itOld);
    // Classifies the token starting at nPos: sets its length, closed flag and type.
    void ClassifyToken(int nPos, SToken &token) const;
    // Drops every token and tokenises the whole text again.
    void TokeniseAll();

    std::vector<SSpan> m_vSpans;
    std::string m_sText;
    ELanguage m_eLanguage;
    EGoboMode m_eMode;
    TokenList m_TokenList;
    bool m_bFullStopClosed;
    bool m_bTokensBroken = false; // set when the incremental update found the list inconsistent
};
