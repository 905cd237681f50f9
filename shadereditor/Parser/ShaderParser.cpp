// The highlighting parser's text and token list: the incremental tokeniser that re-tokenises only from the token
// in front of an edit until the new tokens line up with the old ones again.
#include "ShaderParser.h"
#include "ShaderParserDetail.h"

#include <cassert>

namespace
{
    using SToken = CShaderParser::SToken;

    // Line breaks are not blanks: they become tokens of their own, because the span builder's
    // state machines change state on them.
    bool IsBlank(char c)
    {
        return c == ' ' || c == '\t';
    }
    bool IsLetter(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }
    bool IsWordChar(char c)
    {
        return IsLetter(c) || CShaderParser::IsDecDigit(c);
    }

    // ( ) { } [ ] ~ ? , ; # and the backslash: never extended by what follows.
    bool IsClosedPunctuation(char c)
    {
        switch (c)
        {
            case '(':
            case ')':
            case '{':
            case '}':
            case '[':
            case ']':
            case '~':
            case '?':
            case ',':
            case ';':
            case '#':
            case '\\': return true;
            default: return false;
        }
    }

    constexpr std::uint32_t TwoChar(char a, char b)
    {
        return std::uint32_t(a) * 256u + std::uint32_t(b);
    }
    // The last character is fixed: 61 is "=". "<<=" gives 60 * 65536 + 60 * 256 + 61 = 3947581,
    // well below bit 31, so an operator cannot pass for an identifier.
    constexpr std::uint32_t ThreeChar(char c)
    {
        return std::uint32_t(c) * 65536u + std::uint32_t(c) * 256u + 61u;
    }
}

CShaderParser::SSpan::SSpan(int nLength, int nType, ELanguage eLanguage) : length(nLength)
{
    if (nType >= eRelCode)
    {
        assert(eLanguage != eLanguageNone && nType <= eRelNumber);
        // Moves a relative type into the language's block of seven. A comment, 32, becomes 11 for
        // GLSL, 32 - 21 + 7 = 18 for GLSL ES and 25 for HLSL.
        nType = nType - 21 + 7 * int(eLanguage);
    }
    type = ESpanType(nType);
}

CShaderParser::CShaderParser(ELanguage eLanguage, EGoboMode eMode, bool bFullStopClosed)
    : m_eLanguage(eLanguage), m_eMode(eMode), m_bFullStopClosed(bFullStopClosed)
{
    shader_parser_detail::WordTables();
    Clear();
}

// Not even an end token remains. The first Replace then finds an empty list, tokenises from 0 and
// appends one.
void CShaderParser::Clear()
{
    m_sText.clear();
    m_vSpans.clear();
    m_TokenList.clear();
    m_bTokensBroken = false;
}

void CShaderParser::SetParseMode(ELanguage eLanguage, EGoboMode eMode)
{
    if (eLanguage == m_eLanguage && eMode == m_eMode)
        return;
    // Without a language Replace updates only the text, so the tokens have to be built now.
    // Between two languages they stay valid, since classification does not look at the language;
    // only the spans are rebuilt.
    if (m_eLanguage == eLanguageNone)
        TokeniseAll();
    if (eLanguage == eLanguageNone)
        m_TokenList.clear();
    m_eLanguage = eLanguage;
    m_eMode = eMode;
    Parse();
}

// With no old tokens to line up with, neither consistency check in TokeniseFrom can trigger, so
// this fallback cannot set the broken flag again.
void CShaderParser::TokeniseAll()
{
    m_TokenList.clear();
    m_bTokensBroken = false;
    TokeniseFrom(0, m_TokenList.end());
}

void CShaderParser::Replace(int nPos, int nDeleted, int nInserted, const char *pszInserted)
{
    assert(nPos >= 0 && nDeleted >= 0 && nInserted >= 0 && std::size_t(nPos + nDeleted) <= m_sText.size());

    // The text copy.
    m_sText.replace(std::size_t(nPos), std::size_t(nDeleted), pszInserted, std::size_t(nInserted));
    if (m_eLanguage == eLanguageNone)
    {
        Parse();
        return;
    }

    // The first token to redo: the first whose end lies behind the edit, or at it while text appended there
    // could extend it. S is the end of the last token left alone.
    int nEnd = 0;
    // Tokens store only distances, so absolute ends are summed from the start of the list.
    auto it = m_TokenList.begin();
    for (; it != m_TokenList.end(); ++it)
    {
        const int nTokenEnd = nEnd + it->iRelPos + it->length;
        // With "ab" in front of the edit, a typed "c" must give "abc", so "ab" is redone; a closed
        // ";" stays. The end token is open and ends at the text's end, so a non-empty list always
        // stops here.
        if (nTokenEnd > nPos || (nTokenEnd == nPos && !it->closed))
            break;
        nEnd = nTokenEnd;
    }
    const int nStart = nEnd;

    // Drop the tokens that start within the changed range (old coordinates); the next one keeps its distance.
    int nRemoved = 0;
    // The end token starts at the old text length, never below nPos + nDeleted, so it survives.
    while (it != m_TokenList.end() && nStart + nRemoved + it->iRelPos < nPos + nDeleted)
    {
        nRemoved += it->length + it->iRelPos;
        it = m_TokenList.erase(it);
    }
    // The distance now runs from nStart in the new text. Typing "x" inside "ab" of "ab cd" drops
    // "ab" (nRemoved 2), and "cd" gets 1 + 1 + 2 - 0 = 4, its offset in "axb cd".
    if (it != m_TokenList.end())
        it->iRelPos += nInserted + nRemoved - nDeleted;

    TokeniseFrom(nStart, it);
    if (m_bTokensBroken)
        TokeniseAll();
    Parse();
}

// Throughout the loop itOld->iRelPos is the distance from nCursor to the old token's start; each
// inserted token is subtracted from it. That is what makes the comparison with the new token's
// blanks meaningful.
CShaderParser::TokenList::iterator CShaderParser::TokeniseFrom(int nStart, TokenList::iterator itOld)
{
    const char *pText = m_sText.c_str();
    const int nLength = int(m_sText.size());
    TokenList::iterator itFirst = itOld;
    bool bFirst = true;
    int nCursor = nStart;
    for (;;)
    {
        SToken token;
        while (nCursor < nLength && IsBlank(pText[nCursor]))
        {
            ++nCursor;
            ++token.iRelPos;
        }

        // Caught up with the old tokens: they are valid from here on.
        if (itOld != m_TokenList.end() && token.iRelPos >= itOld->iRelPos)
        {
            // A larger value would mean that blanks cover the start of an old token.
            assert(itOld->iRelPos == token.iRelPos && "TokenIter->iRelPos == Token.iRelPos");
            if (itOld->iRelPos != token.iRelPos)
                m_bTokensBroken = true;
            return itFirst;
        }

        ClassifyToken(nCursor, token);
        // The old end token should have been met by the check above, so arriving here means the
        // distances no longer fit the text.
        if (token.type == SToken::eEnd && itOld != m_TokenList.end())
        {
            assert(!"TokenIter == m_TokenList.end()");
            m_bTokensBroken = true;
            return itFirst;
        }
        TokenList::iterator itNew = m_TokenList.insert(itOld, token);
        if (bFirst)
        {
            itFirst = itNew;
            bFirst = false;
        }

        // The new token may swallow the start of one or more old ones.
        if (itOld != m_TokenList.end())
        {
            itOld->iRelPos -= token.length + token.iRelPos;
            while (itOld != m_TokenList.end() && itOld->iRelPos < 0)
            {
                // The old token's end relative to the cursor, handed on to its successor. Typing
                // "x" before "ab cd" makes "xab": "ab" drops to 1 - 3 = -2, nLeft is 0 and "cd"
                // keeps distance 1. A negative nLeft can push the successor below zero too, hence
                // the loop.
                const int nLeft = itOld->length + itOld->iRelPos;
                itOld = m_TokenList.erase(itOld);
                if (itOld != m_TokenList.end())
                    itOld->iRelPos += nLeft;
            }
        }

        nCursor += token.length;
        if (token.type == SToken::eEnd)
            return itFirst;
    }
}

void CShaderParser::ClassifyToken(int nPos, SToken &token) const
{
    const char *p = m_sText.c_str() + nPos; // zero-terminated: reading one behind the end is safe
    const char c = p[0];
    token.length = 1;
    // Open is the cautious default: it costs one more token redone, whereas a wrongly closed token
    // would stay stale after an append.
    token.closed = false;

    // The end is decided by position, not by a zero character, so a zero inside the text becomes
    // an invalid token and tokenising goes on.
    if (std::size_t(nPos) >= m_sText.size())
    {
        token.type = SToken::eEnd;
        token.length = 0;
        return;
    }
    if (c == '\n' || c == '\r')
    {
        token.type = SToken::eLineEnd;
        token.length = (c == '\r' && p[1] == '\n') ? 2 : 1;
        // A lone carriage return can still become CR LF when a line feed is typed behind it.
        token.closed = !(c == '\r' && token.length == 1);
        return;
    }
    if (IsDecDigit(c) || (c == '.' && IsDecDigit(p[1])))
    {
        // The first character, a digit or a full stop, is already taken. Suffixes are not part of
        // the number: "1.0f" gives "1.0" and the identifier "f".
        int i = 1;
        bool bInvalid = false;
        bool bExponentError = false;
        if (c == '0' && (p[1] == 'x' || p[1] == 'X'))
        {
            i = 2;
            bInvalid = !MatchHexDigitSequence(p, i);
        }
        else
        {
            if (c == '0')
            {
                MatchOctDigitSequence(p, i);
                // "017" is valid and "089" is not, but the whole digit run is taken either way, so
                // the error covers one token.
                bInvalid = MatchDecDigitSequence(p, i); // an 8 or 9 in an octal literal
            }
            else if (c != '.')
                MatchDecDigitSequence(p, i);
            if (c == '.')
                MatchDecDigitSequence(p, i);
            else if (p[i] == '.')
            {
                ++i;
                MatchDecDigitSequence(p, i);
                // A fraction or an exponent makes the literal decimal: "09" is invalid, "09.5" and
                // "09e1" are numbers.
                bInvalid = false;
            }
            if (MatchExponent(p, i, bExponentError))
                bInvalid = false;
        }
        token.length = i;
        token.type = (bInvalid || bExponentError) ? SToken::eInvalid : SToken::eNumber;
        return;
    }
    if (IsClosedPunctuation(c) || (c == '.' && m_bFullStopClosed))
    {
        token.type = std::uint8_t(c);
        token.closed = true;
        return;
    }
    const char n = p[1];
    switch (c)
    {
        case '/':
            // Comment marks are plain tokens and the span builder pairs them, so opening a comment
            // does not re-tokenise the text behind it.
            if (n == '*' || n == '/' || n == '=')
                token.length = 2;
            break;
        case '*':
            if (n == '=' || n == '/')
                token.length = 2;
            break;
        case '^':
        case '!':
        case '%':
        case '=':
            if (n == '=')
            {
                token.length = 2;
                token.closed = c == '!';
            }
            break;
        case ':':
            if (n == ':')
                token.length = 2;
            break;
        case '+':
            if (n == '=' || n == '+')
                token.length = 2;
            break;
        case '-':
            if (n == '=' || n == '-' || n == '>')
                token.length = 2;
            break;
        case '<':
        case '>':
        case '|':
        case '&':
            // p[2] is read only after p[1] matched a non-zero character, so it is at most the
            // terminator.
            if (n == c && p[2] == '=')
            {
                token.length = 3;
                token.type = ThreeChar(c);
                return;
            }
            if (n == c || n == '=')
                token.length = 2;
            break;
        default:
            if (IsLetter(c))
            {
                int i = 1;
                while (IsWordChar(p[i]))
                    ++i;
                token.length = i;
                token.type = IdentifierType(p, i);
                return;
            }
            if (c != '.')
            {
                token.type = SToken::eInvalid; // quotes, @, $, bytes above 127, ...
                return;
            }
            break;
    }
    // Only lengths 1 and 2 get here; a single character's type is its own code.
    token.type = token.length == 2 ? TwoChar(c, n) : std::uint8_t(c);
}

// Advances nIndex past the digits and returns false, leaving it unchanged, when there are none.
// The terminator ends the scan.
bool CShaderParser::MatchDecDigitSequence(const char *pText, int &nIndex)
{
    const int nFirst = nIndex;
    while (IsDecDigit(pText[nIndex]))
        ++nIndex;
    return nIndex > nFirst;
}

bool CShaderParser::MatchOctDigitSequence(const char *pText, int &nIndex)
{
    const int nFirst = nIndex;
    while (IsOctDigit(pText[nIndex]))
        ++nIndex;
    return nIndex > nFirst;
}

bool CShaderParser::MatchHexDigitSequence(const char *pText, int &nIndex)
{
    const int nFirst = nIndex;
    while (IsHexDigit(pText[nIndex]))
        ++nIndex;
    return nIndex > nFirst;
}

// The result tells whether an exponent begins here, bError whether its digits are missing. "1e+"
// returns true with bError set and all three characters consumed, so the caller makes one invalid
// token of it.
bool CShaderParser::MatchExponent(const char *pText, int &nIndex, bool &bError)
{
    bError = false;
    if (pText[nIndex] != 'e' && pText[nIndex] != 'E')
        return false;
    ++nIndex;
    if (pText[nIndex] == '+' || pText[nIndex] == '-')
        ++nIndex;
    bError = !MatchDecDigitSequence(pText, nIndex);
    return true;
}
