// The highlighting parser's span builder: two table-driven state machines over the token list, one for the
// shading language (comments, directives, words, numbers) and one for the bracketed sections of effect files.
#include "ShaderParser.h"

#include <cassert>

namespace
{
    using SToken = CShaderParser::SToken;
    using SSpan = CShaderParser::SSpan;

    constexpr std::uint32_t kBlockCommentOpen = '/' * 256u + '*';
    constexpr std::uint32_t kBlockCommentClose = '*' * 256u + '/';
    constexpr std::uint32_t kLineComment = '/' * 256u + '/';

    // Columns of the shading-language machine.
    enum ESLColumn
    {
        eSLOpen,
        eSLClose,
        eSLLineComment,
        eSLLineEnd,
        eSLHash,
        eSLOther
    };

    ESLColumn SLColumn(const SToken &token)
    {
        switch (token.type)
        {
            case kBlockCommentOpen: return eSLOpen;
            case kBlockCommentClose: return eSLClose;
            case kLineComment: return eSLLineComment;
            case SToken::eLineEnd: return eSLLineEnd;
            case '#': return eSLHash;
            default: return eSLOther;
        }
    }

    // States: 0 code within a line, 1 code at a line start, 2 block comment begun within a line, 3 block comment
    // begun at a line start, 4 line comment, 5 preprocessor directive, 6 block comment inside a directive.
    const int aSLTransitions[7][6] = {{2, 0, 4, 1, 0, 0}, {3, 0, 4, 1, 5, 0}, {2, 0, 2, 2, 2, 2}, {3, 1, 3, 3, 3, 3},
                                      {4, 4, 4, 1, 4, 4}, {6, 5, 4, 1, 5, 5}, {6, 5, 6, 2, 6, 6}};

    // Actions for the first five columns; other tokens are decided in SLParseAction.
    const int aSLActions[7][5] = {{32, 0, 32, 0, 0}, {32, 0, 32, 0, 31}, {0, 27, 0, 0, 0}, {0, 27, 0, 0, 0},
                                  {0, 0, 0, 27, 0},  {32, 0, 32, 27, 0}, {0, 31, 0, 0, 0}};

    // Columns of the effect-file machine, tested in this order.
    enum EGoboColumn
    {
        eGLineComment,
        eGOpen,
        eGSlash,
        eGClose,
        eGLineEnd,
        eGTag,
        eGKeyword,
        eGGlslCode,
        eGOther
    };

    EGoboColumn GoboColumn(const SToken &token)
    {
        switch (token.type)
        {
            case kLineComment: return eGLineComment;
            case '[': return eGOpen;
            case '/': return eGSlash;
            case ']': return eGClose;
            case SToken::eLineEnd: return eGLineEnd;
            default: break;
        }
        if (token.IsIdentifier(SToken::eGoboTag))
            return eGTag;
        if (token.IsIdentifier(SToken::eGoboKeyword))
            return eGKeyword;
        if (token.IsIdentifier(SToken::eGlslCodeWord))
            return eGGlslCode;
        return eGOther;
    }

    // States 0 to 9 are GOBO text (0 within a line, 1 line start, 2 after "[" at a line start, 3 after "[/",
    // 4 after a tag name, 5 after "[GLSL_CODE", 6 after a complete tag, 7 after "[GLSL_CODE]", 8 comment,
    // 9 comment behind "[GLSL_CODE]"); 10 to 15 are shader code (10 within a line, 11 line start, 12 after "[",
    // 13 after "[/", 14 after "[/GLSL_CODE", 15 after "[/GLSL_CODE]").
    const int aGoboTransitions[16][9] = {{8, 0, 0, 0, 1, 0, 0, 0, 0},          {8, 2, 0, 0, 1, 0, 0, 0, 0},
                                         {8, 0, 3, 0, 1, 4, 0, 5, 0},          {8, 0, 0, 0, 1, 4, 0, 0, 0},
                                         {8, 0, 0, 6, 1, 0, 0, 0, 0},          {8, 0, 0, 7, 1, 0, 0, 0, 0},
                                         {8, 0, 0, 0, 1, 0, 0, 0, 0},          {9, 0, 0, 0, 11, 0, 0, 0, 0},
                                         {8, 8, 8, 8, 1, 8, 8, 8, 8},          {9, 9, 9, 9, 11, 9, 9, 9, 9},
                                         {10, 10, 10, 10, 11, 10, 10, 10, 10}, {10, 12, 10, 10, 11, 10, 10, 10, 10},
                                         {10, 10, 13, 10, 11, 10, 10, 10, 10}, {10, 10, 10, 10, 11, 10, 10, 14, 10},
                                         {10, 10, 10, 15, 11, 10, 10, 10, 10}, {8, 10, 10, 10, 1, 10, 10, 10, 10}};

    // Effect-file actions: 1 GOBO code ends before this token, 2 a tag line ends with it, 3 a tag line ends before
    // a comment, 4 a GOBO keyword, 5 a GOBO comment ends with it, 6 code ends before it.
    enum EGoboAction
    {
        eGNone = 0,
        eGCodeBefore = 1,
        eGTagLine = 2,
        eGTagLineBeforeComment = 3,
        eGKeywordAction = 4,
        eGCommentEnd = 5,
        eGCodeEnds = 6
    };

    // The span list being built: relative types resolve against the language, empty spans are kept.
    class CSpanWriter
    {
    public:
        CSpanWriter(std::vector<SSpan> &vSpans, CShaderParser::ELanguage eLanguage)
            : m_vSpans(vSpans), m_eLanguage(eLanguage)
        {
        }
        void Close(int nLength, int nType) { m_vSpans.emplace_back(nLength, nType, m_eLanguage); }
        void CloseIfAny(int nLength, int nType)
        {
            if (nLength != 0)
                Close(nLength, nType);
        }

    private:
        std::vector<SSpan> &m_vSpans;
        CShaderParser::ELanguage m_eLanguage;
    };
}

int CShaderParser::SLTransition(int nState, const SToken &token) const
{
    assert(nState >= 0 && nState < 7);
    return aSLTransitions[nState][SLColumn(token)];
}

int CShaderParser::SLParseAction(int nState, const SToken &token) const
{
    assert(nState >= 0 && nState < 7);
    const ESLColumn eColumn = SLColumn(token);
    if (eColumn != eSLOther)
        return aSLActions[nState][eColumn];
    if (token.type == SToken::eEnd)
        return SSpan::eRelCode;
    if (nState > 1)
        return 0;
    if (token.type == SToken::eInvalid)
        return SSpan::eSyntaxError;
    if (token.type == SToken::eNumber)
        return SSpan::eRelNumber;
    if (token.IsIdentifier(SToken::eKeyword, m_eLanguage))
        return SSpan::eRelKeyword;
    if (token.IsIdentifier(SToken::eBuiltin, m_eLanguage))
        return SSpan::eRelBuiltin;
    if (token.IsIdentifier(SToken::eBuiltinType, m_eLanguage))
        return SSpan::eRelBuiltinType;
    return 0;
}

int CShaderParser::GOBOTransition(int nState, const SToken &token)
{
    assert(nState >= 0 && nState < 16);
    return aGoboTransitions[nState][GoboColumn(token)];
}

int CShaderParser::GOBOParseAction(int nState, const SToken &token)
{
    assert(nState >= 0 && nState < 16);
    int nColumn;
    if (token.type == kLineComment)
        nColumn = 0;
    else if (token.type == SToken::eLineEnd)
        nColumn = 1;
    else if (token.type == SToken::eEnd)
        nColumn = 2;
    else if (token.IsIdentifier(SToken::eGoboKeyword))
        nColumn = 3;
    else
        return eGNone;

    static const int aActions[5][4] = {{1, 0, 1, 4}, {1, 0, 1, 0}, {3, 2, 2, 0}, {0, 5, 5, 0}, {0, 0, 6, 0}};
    int nRow;
    if (nState <= 1)
        nRow = 0;
    else if (nState <= 5)
        nRow = 1;
    else if (nState == 6 || nState == 7 || nState == 15)
        nRow = 2;
    else if (nState <= 9)
        nRow = 3;
    else
        nRow = 4;
    return aActions[nRow][nColumn];
}

void CShaderParser::Parse()
{
    m_vSpans.clear();
    if (m_eLanguage == eLanguageNone)
    {
        m_vSpans.emplace_back(int(m_sText.size()), SSpan::eDefault, m_eLanguage);
        return;
    }

    CSpanWriter spans(m_vSpans, m_eLanguage);
    int nGobo = m_eMode == eGoboFile ? 1 : 11;
    int nSL = 1;
    int nType = SSpan::eRelCode;
    int nPending = 0;

    for (auto it = m_TokenList.begin(); it != m_TokenList.end(); ++it)
    {
        const SToken &token = *it;
        nPending += token.iRelPos;

        // Shader code: the shading-language machine decides first.
        if (!IsInGobo(nGobo))
        {
            const int nAction = SLParseAction(nSL, token);
            if (nAction != 0)
            {
                if (nAction == SSpan::eRelComment)
                {
                    spans.CloseIfAny(nPending, nType);
                    nPending = token.length;
                }
                else if (nAction == SSpan::eRelPreprocessor)
                {
                    // The blanks before the # belong to the directive.
                    spans.CloseIfAny(nPending - token.iRelPos, nType);
                    nPending = token.length + token.iRelPos;
                }
                else if (token.IsIdentifier() || token.type == SToken::eNumber || token.type == SToken::eInvalid)
                {
                    spans.CloseIfAny(nPending, nType);
                    spans.Close(token.length, nAction);
                    nPending = 0;
                }
                else
                {
                    nPending += token.length;
                    spans.CloseIfAny(nPending, nType);
                    nPending = 0;
                }
                const bool bWord =
                    token.IsIdentifier() || token.type == SToken::eNumber || token.type == SToken::eInvalid;
                nType = (bWord && nAction != SSpan::eRelComment && nAction != SSpan::eRelPreprocessor)
                            ? int(SSpan::eRelCode)
                            : nAction;
                nSL = SLTransition(nSL, token);
                nGobo = GOBOTransition(nGobo, token);
                continue;
            }
            nSL = SLTransition(nSL, token);
        }

        if (m_eMode != eGoboFile)
        {
            nPending += token.length;
            continue;
        }

        // Effect-file text around the code sections.
        switch (GOBOParseAction(nGobo, token))
        {
            case eGNone: nPending += token.length; break;
            case eGCodeBefore:
                spans.Close(nPending, SSpan::eGoboCode);
                nPending = token.length;
                break;
            case eGTagLine:
            case eGTagLineBeforeComment:
            {
                const bool bBeforeComment = GOBOParseAction(nGobo, token) == eGTagLineBeforeComment;
                // The tag runs from the blanks before the nearest "[" through this token (or up to it).
                int nTag = token.iRelPos + (bBeforeComment ? 0 : token.length);
                auto itBack = it;
                while (itBack != m_TokenList.begin())
                {
                    --itBack;
                    nTag += itBack->length + itBack->iRelPos;
                    if (itBack->type == '[')
                        break;
                }
                const int nBefore = bBeforeComment ? nPending - nTag : nPending + token.length - nTag;
                spans.CloseIfAny(nBefore, IsInGobo(nGobo) ? int(SSpan::eGoboCode) : nType);
                spans.Close(nTag, SSpan::eGoboTag);
                nPending = bBeforeComment ? token.length : 0;
                break;
            }
            case eGKeywordAction:
                spans.Close(nPending, SSpan::eGoboCode);
                spans.Close(token.length, SSpan::eGoboKeyword);
                nPending = 0;
                break;
            case eGCommentEnd:
                spans.Close(nPending + token.length, SSpan::eGoboComment);
                nPending = 0;
                break;
            case eGCodeEnds:
                spans.Close(nPending, SSpan::eGoboCode);
                nPending = token.length;
                break;
            default: assert(!"unknown GOBO action"); break;
        }
        nGobo = GOBOTransition(nGobo, token);
    }
}
