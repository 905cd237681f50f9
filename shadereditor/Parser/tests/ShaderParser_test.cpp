// The highlighting parser: span tables, number literals, incremental token updates, word tables, and the
// property that every incremental update equals a fresh parse of the same text.
#include "ShaderCorpus.h"
#include "ShaderParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <random>

using SSpan = CShaderParser::SSpan;
using SToken = CShaderParser::SToken;
using shader_test::SpansText;

namespace
{
    std::vector<SSpan> SpansOf(const std::string &sText, CShaderParser::ELanguage eLanguage,
                               CShaderParser::EGoboMode eMode = CShaderParser::eShader)
    {
        CShaderParser parser(eLanguage, eMode);
        parser.Insert(0, int(sText.size()), sText.c_str());
        return parser.GetSpans();
    }

    std::string Expect(std::initializer_list<std::pair<int, int>> vSpans)
    {
        std::string s;
        for (const auto &[nType, nLength] : vSpans)
            s += "(" + std::to_string(nType) + "," + std::to_string(nLength) + ")";
        return s;
    }

    std::string TokensText(const CShaderParser &parser)
    {
        std::string s;
        for (const SToken &t : parser.GetTokens())
            s += "[" + std::to_string(t.type) + "," + std::to_string(t.length) + "," + std::to_string(t.iRelPos) +
                 (t.closed ? ",c]" : "]");
        return s;
    }

    bool SameTokens(const CShaderParser &a, const CShaderParser &b)
    {
        return std::equal(a.GetTokens().begin(), a.GetTokens().end(), b.GetTokens().begin(), b.GetTokens().end(),
                          [](const SToken &x, const SToken &y) {
                              return x.type == y.type && x.length == y.length && x.iRelPos == y.iRelPos &&
                                     x.closed == y.closed;
                          });
    }

    int SpanSum(const std::vector<SSpan> &vSpans)
    {
        int n = 0;
        for (const SSpan &span : vSpans)
            n += span.length;
        return n;
    }
}

TEST(ShaderParser, SpanTables)
{
    struct SCase
    {
        const char *pszText;
        CShaderParser::ELanguage eLanguage;
        CShaderParser::EGoboMode eMode;
        std::string sExpected;
    } aCases[] = {
        // keyword, blank, built-in type, " c; ", line comment with its line end
        {"uniform vec4 c; // x\n", CShaderParser::eGLSL, CShaderParser::eShader,
         Expect({{7, 7}, {6, 1}, {9, 4}, {6, 4}, {11, 5}})},
        // a directive with the blanks before it, its number and its line end
        {"  #define X 1\n", CShaderParser::eGLSL, CShaderParser::eShader, Expect({{10, 14}})},
        // a block comment at a line start keeps its "*/"; a # right behind it starts a directive
        {"/* a */#define X\n", CShaderParser::eGLSL, CShaderParser::eShader, Expect({{11, 7}, {10, 10}})},
        // a block comment inside a directive leaves its "*/" in the directive's colour
        {"#if 1 /* c */ x\n", CShaderParser::eGLSLES, CShaderParser::eShader, Expect({{17, 6}, {18, 4}, {17, 6}})},
        // tag line, GOBO code, keyword, GOBO code
        {"[HEADER]\n  VERSION 01.00\n", CShaderParser::eGLSLES, CShaderParser::eGoboFile,
         Expect({{4, 9}, {2, 2}, {3, 7}, {2, 7}})},
        // code between the code tags in the document's language; keywords only outside brackets
        {"[GLSL_CODE]\nfloat x = 1.0;\n[/GLSL_CODE]\nNAME", CShaderParser::eGLSL, CShaderParser::eGoboFile,
         Expect({{4, 12}, {9, 5}, {6, 5}, {12, 3}, {6, 2}, {4, 13}, {2, 0}, {3, 4}, {2, 0}})},
        // a syntax error in code; the language none is one default span
        {"x = @;", CShaderParser::eHLSL, CShaderParser::eShader, Expect({{20, 4}, {1, 1}, {20, 1}})},
        {"uniform /* x", CShaderParser::eLanguageNone, CShaderParser::eShader, Expect({{0, 12}})},
    };
    for (const SCase &c : aCases)
        EXPECT_EQ(c.sExpected, SpansText(SpansOf(c.pszText, c.eLanguage, c.eMode))) << c.pszText;
}

TEST(ShaderParser, NumberLiterals)
{
    struct SCase
    {
        const char *pszText;
        std::uint32_t uType;
    } aCases[] = {{"09", SToken::eInvalid},
                  {"09.5", SToken::eNumber},
                  {"09e1", SToken::eNumber},
                  {"0x1F", SToken::eNumber},
                  {"0x", SToken::eInvalid},
                  {"1e+", SToken::eInvalid},
                  {".5", SToken::eNumber},
                  {"017", SToken::eNumber},
                  {"1.5E-3", SToken::eNumber},
                  {"0.", SToken::eNumber},
                  {".", '.'},
                  {"3.e", SToken::eInvalid}};
    for (const SCase &c : aCases)
    {
        CShaderParser parser(CShaderParser::eGLSL, CShaderParser::eShader);
        parser.Insert(0, int(std::strlen(c.pszText)), c.pszText);
        ASSERT_EQ(2u, parser.GetTokens().size()) << c.pszText; // the literal and the end token
        EXPECT_EQ(c.uType, parser.GetTokens().front().type) << c.pszText;
        EXPECT_EQ(int(std::strlen(c.pszText)), parser.GetTokens().front().length) << c.pszText;
    }
}

TEST(ShaderParser, IncrementalTokenUpdates)
{
    // Deleting the blank in "1 e+5" turns four tokens into one number.
    CShaderParser parser(CShaderParser::eGLSL, CShaderParser::eShader);
    parser.Insert(0, 5, "1 e+5");
    EXPECT_EQ(5u, parser.GetTokens().size());
    parser.Delete(1, 1);
    EXPECT_EQ("[2,4,0][0,0,0]", TokensText(parser));

    // "+" then "=" becomes "+=".
    CShaderParser plus(CShaderParser::eGLSL, CShaderParser::eShader);
    plus.Insert(0, 2, "a+");
    plus.Insert(2, 1, "=");
    EXPECT_EQ(std::uint32_t('+' * 256 + '='), std::next(plus.GetTokens().begin())->type);

    // A letter typed behind a semicolon leaves the (closed) semicolon token itself in place.
    CShaderParser semi(CShaderParser::eGLSL, CShaderParser::eShader);
    semi.Insert(0, 2, "x;");
    const SToken *pSemicolon = &*std::next(semi.GetTokens().begin());
    semi.Insert(2, 1, "y");
    EXPECT_EQ(pSemicolon, &*std::next(semi.GetTokens().begin()));
    EXPECT_EQ(std::uint32_t(';'), pSemicolon->type);

    // A line feed typed behind a lone carriage return makes one CR LF line end, as a full parse does.
    CShaderParser cr(CShaderParser::eGLSL, CShaderParser::eShader);
    cr.Insert(0, 2, "a\r");
    cr.Insert(2, 1, "\n");
    EXPECT_EQ(std::next(cr.GetTokens().begin())->length, 2);

    // The shader editor program's variant: a digit typed behind a full stop starts a number of its own.
    for (bool bClosed : {false, true})
    {
        CShaderParser dot(CShaderParser::eGLSL, CShaderParser::eShader, bClosed);
        dot.Insert(0, 1, ".");
        dot.Insert(1, 1, "5");
        EXPECT_EQ(bClosed ? 3u : 2u, dot.GetTokens().size()) << bClosed;
    }
}

TEST(ShaderParser, WordTables)
{
    // HLSL keywords and types match in any case; built-ins do not.
    EXPECT_EQ(Expect({{23, 9}}), SpansText(SpansOf("Texture2D", CShaderParser::eHLSL)));
    EXPECT_EQ(Expect({{23, 6}}), SpansText(SpansOf("FLOAT4", CShaderParser::eHLSL)));
    EXPECT_EQ(Expect({{21, 6}}), SpansText(SpansOf("RETURN", CShaderParser::eHLSL)));
    EXPECT_EQ(Expect({{20, 3}}), SpansText(SpansOf("MUL", CShaderParser::eHLSL)));
    EXPECT_EQ(Expect({{22, 3}}), SpansText(SpansOf("mul", CShaderParser::eHLSL)));
    EXPECT_EQ(Expect({{22, 9}}), SpansText(SpansOf("tex2Dproj", CShaderParser::eHLSL)));
    // A word of several tables takes the colour of the document's language only.
    EXPECT_EQ(Expect({{6, 7}}), SpansText(SpansOf("texture", CShaderParser::eGLSL)));
    EXPECT_EQ(Expect({{23, 7}}), SpansText(SpansOf("texture", CShaderParser::eHLSL)));
    EXPECT_EQ(Expect({{9, 6}}), SpansText(SpansOf("mat2x3", CShaderParser::eGLSL)));
    EXPECT_EQ(Expect({{13, 6}}), SpansText(SpansOf("mat2x3", CShaderParser::eGLSLES)));
    EXPECT_EQ(Expect({{8, 10}}), SpansText(SpansOf("ftransform", CShaderParser::eGLSL)));
    EXPECT_EQ(Expect({{13, 10}}), SpansText(SpansOf("ftransform", CShaderParser::eGLSLES)));

    const std::uint32_t uVertexShader = CShaderParser::IdentifierType("VERTEXSHADER", 12);
    // A GOBO tag and keyword, and (lower-cased) an HLSL keyword.
    EXPECT_EQ(SToken::eIdentifier | SToken::eGoboTag | SToken::eGoboKeyword | (SToken::eKeyword << 6), uVertexShader);
}

TEST(ShaderParser, ParseModeChanges)
{
    const std::string sText = "[VERTEXSHADER]\n[GLSL_CODE]\nvec4 x; /* c */\n[/GLSL_CODE]\n";
    CShaderParser parser(CShaderParser::eLanguageNone, CShaderParser::eShader);
    parser.Insert(0, int(sText.size()), sText.c_str());
    parser.Insert(0, 1, "\n");
    EXPECT_EQ(Expect({{0, int(sText.size()) + 1}}), SpansText(parser.GetSpans()));
    EXPECT_TRUE(parser.GetTokens().empty());

    parser.SetParseMode(CShaderParser::eGLSLES, CShaderParser::eGoboFile);
    EXPECT_EQ(SpansText(SpansOf(parser.GetText(), CShaderParser::eGLSLES, CShaderParser::eGoboFile)),
              SpansText(parser.GetSpans()));
    parser.SetParseMode(CShaderParser::eHLSL, CShaderParser::eShader);
    EXPECT_EQ(SpansText(SpansOf(parser.GetText(), CShaderParser::eHLSL)), SpansText(parser.GetSpans()));
    parser.SetParseMode(CShaderParser::eLanguageNone, CShaderParser::eShader);
    EXPECT_EQ(1u, parser.GetSpans().size());
}

// The centrepiece: random edits over real shaders and effect files, each checked against a fresh parse.
TEST(ShaderParser, RandomEditsEqualFreshParse)
{
    std::vector<shader_test::SSource> vSources = shader_test::Glmark2Shaders();
    if (vSources.empty())
        std::cout << "glmark2-data is not installed: random edits over the effect and HLSL files only\n";
    for (auto &source : shader_test::EffectAndHlslFiles())
        vSources.push_back(source);
    ASSERT_FALSE(vSources.empty());

    constexpr int kTotalEdits = 10000;
    const int nEditsPerSource = kTotalEdits / int(vSources.size()) + 1;
    const char *const aszPieces[] = {
        "\r", "\n", "\r\n", "/*", "*/", "//", "[GLSL_CODE]\n", "\n[/GLSL_CODE]\n", "[", "]", " ", "\t",
        "#",  "0x", ".",    "e+", "=",  "\"", "VERTEXSHADER"};
    std::mt19937 rng(20240538);
    int nEdits = 0;
    for (const shader_test::SSource &source : vSources)
    {
        CShaderParser parser(source.eLanguage, source.eMode);
        parser.Insert(0, int(source.sText.size()), source.sText.c_str());
        for (int i = 0; i < nEditsPerSource && nEdits < kTotalEdits; ++i, ++nEdits)
        {
            const std::string &sText = parser.GetText();
            const int nLength = int(sText.size());
            const int nPos = int(rng() % std::uint32_t(nLength + 1));
            const int nMaxDelete = std::min(nLength - nPos, nLength > 3 * int(source.sText.size()) ? 200 : 12);
            const int nDelete = (rng() % 3 == 0) ? 0 : int(rng() % std::uint32_t(nMaxDelete + 1));
            std::string sInsert;
            switch (rng() % 3)
            {
                case 0: break; // a pure deletion
                case 1: sInsert = aszPieces[rng() % std::size(aszPieces)]; break;
                default:
                {
                    // a slice of the original text
                    const std::size_t nFrom = rng() % (source.sText.size() + 1);
                    sInsert = source.sText.substr(nFrom, rng() % 40);
                    break;
                }
            }
            parser.Replace(nPos, nDelete, int(sInsert.size()), sInsert.c_str());
            ASSERT_EQ(int(parser.GetText().size()), SpanSum(parser.GetSpans())) << source.sName << " edit " << i;

            CShaderParser fresh(source.eLanguage, source.eMode);
            fresh.Insert(0, int(parser.GetText().size()), parser.GetText().c_str());
            if (!SameTokens(fresh, parser))
            {
                ASSERT_EQ(TokensText(fresh), TokensText(parser))
                    << source.sName << " edit " << i << ": replace " << nDelete << " at " << nPos << " by \"" << sInsert
                    << "\"";
            }
            if (fresh.GetSpans() != parser.GetSpans())
            {
                ASSERT_EQ(SpansText(fresh.GetSpans()), SpansText(parser.GetSpans())) << source.sName << " edit " << i;
            }
        }
    }
    EXPECT_EQ(kTotalEdits, nEdits);
}
