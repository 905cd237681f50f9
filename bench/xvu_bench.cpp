// Front-half time of the vertex-program compiler per source line: tokenising, parsing and declarations
// of generated programs of 1000 to 48,000 lines (a valid core, then ALIAS and comment lines), and the
// time to tokenise 1 MiB of dots and 1 MiB of a repeated program. Linear work keeps the time per line
// flat: the ratio of the largest to the smallest time per line is printed (goal: at most 1.5).
// Usage: xvu_bench [lines]; with a number of lines, one program of that size is compiled once (to
// count instructions under callgrind, which a busy machine does not disturb).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchImage.h"
#include "arbvp.h"
#include "arbvp_grammar.h"
#include "parser.h"

using yolbench::medianSeconds;

namespace
{
    const char *kCore = "!!TSLvp1.0\n"
                        "# Transform, light and pass through.\n"
                        "ATTRIB pos = vertex.position;\n"
                        "ATTRIB nrm = vertex.normal;\n"
                        "PARAM mvp[4] = { state.matrix.mvp };\n"
                        "PARAM mv[] = { state.matrix.modelview.invtrans.row[0..2] };\n"
                        "PARAM light = state.light[0].position;\n"
                        "PARAM scale = { 0.5, 0.5, 1.0, 1.0 };\n"
                        "TEMP r0, r1;\n"
                        "OUTPUT oPos = result.position;\n"
                        "DP4 r0.x, mvp[0], pos;\n"
                        "DP4 r0.y, mvp[1], pos;\n"
                        "DP4 r0.z, mvp[2], pos;\n"
                        "DP4 r0.w, mvp[3], pos;\n"
                        "DP3 r1.x, mv[0], nrm;\n"
                        "MUL oPos, r0, scale;\n"
                        "MOV result.color, vertex.color;\n";

    // The core, then ALIAS and comment lines in turn up to nLines lines, then END.
    std::string MakeProgram(int nLines)
    {
        std::string s = kCore;
        int nLine = 17;
        for (int i = 0; nLine < nLines - 1; ++i, ++nLine)
            s += i % 2 ? "# comment line " + std::to_string(i) + " of the generated program\n"
                       : "ALIAS a" + std::to_string(i) + " = r0;\n";
        return s + "END\n";
    }

    struct SFrontEnd
    {
        SLexRulesDatabase *pDatabase;
        SSyntaxTable *pSyntax;
    };

    // Tokenises as the parse context does (token list, then the removed tokens dropped).
    bool Tokenise(const SFrontEnd &fe, const std::string &sText)
    {
        SParseContext context = {};
        context.pLexDatabase = fe.pDatabase;
        context.pcSource = const_cast<char *>(sText.c_str());
        context.nSourceLength = sText.size();
        context.pMatchTable = CreateMatchTable(fe.pDatabase);
        bool bOk = CreateTokenList(&context) && RemoveTokens(&context, ArbVPRemovedTokens, kArbVPRemovedTokenCount);
        DestroyTokenList(&context);
        FreeMatchTable(context.pMatchTable);
        return bOk;
    }

    SParseContext *Parse(const SFrontEnd &fe, const std::string &sText)
    {
        return CreateParseContext(fe.pDatabase, fe.pSyntax, sText.c_str(), kArbVPStartSymbol, ArbVPRemovedTokens,
                                  kArbVPRemovedTokenCount);
    }
} // namespace

int main(int argc, char **argv)
{
    SFrontEnd fe;
    fe.pDatabase = CreateLexRulesListDatabase(ArbVPLexGrammar);
    fe.pSyntax = CreateSyntaxTable(ArbVPSyntaxSymbolTable, ArbVPSyntaxGrammar, kArbVPLastSymbol, kArbVPEmptySymbol);
    if (!fe.pDatabase || !fe.pSyntax)
    {
        printf("Cannot build the lexer rules or the syntax table.\n");
        return 1;
    }

    if (argc > 1)
    {
        const std::string sProgram = MakeProgram(std::max(100, atoi(argv[1])));
        SParseContext *pContext = Parse(fe, sProgram);
        SArbVPProgram *pProgram = pContext ? ArbVPCreateProgram(pContext, 0) : nullptr;
        printf("%s\n", pProgram ? "compiled" : "failed");
        ARBVPDestroyProgram(pProgram);
        DestroyParseContext(pContext);
        DestroySyntaxTable(fe.pSyntax);
        DestroyLexRulesDataBase(fe.pDatabase);
        return 0;
    }

    // Tokenising 1 MiB texts.
    const size_t kMiB = 1048576;
    std::string sRepeated;
    while (sRepeated.size() < kMiB)
        sRepeated += MakeProgram(40);
    sRepeated.resize(kMiB);
    const std::string sDots(kMiB, '.');
    printf("Tokenising 1 MiB: dots %.1f ms, repeated program %.1f ms\n\n",
           1000.0 * medianSeconds(5, [&] { Tokenise(fe, sDots); }),
           1000.0 * medianSeconds(5, [&] { Tokenise(fe, sRepeated); }));

    // Time per line of the three phases.
    printf("%8s %9s %14s %14s %14s %14s\n", "lines", "bytes", "tokenise ms/l", "parse ms/l", "declare ms/l",
           "total ms/l");
    const int anLines[] = {1000, 2000, 4000, 8000, 16000, 32000, 48000};
    std::vector<double> vTokenise, vParse, vDeclare, vTotal;
    for (int nLines : anLines)
    {
        const std::string sProgram = MakeProgram(nLines);
        const int nRuns = nLines <= 8000 ? 9 : 5;
        bool bOk = true;
        const double fTokenise = medianSeconds(nRuns, [&] { bOk = Tokenise(fe, sProgram) && bOk; });
        const double fParse = medianSeconds(nRuns,
                                            [&]
                                            {
                                                SParseContext *pContext = Parse(fe, sProgram);
                                                bOk = pContext && bOk;
                                                DestroyParseContext(pContext);
                                            });
        SParseContext *pContext = Parse(fe, sProgram);
        const double fDeclare = medianSeconds(nRuns,
                                              [&]
                                              {
                                                  SArbVPProgram *pProgram = ArbVPCreateProgram(pContext, 0);
                                                  bOk = pProgram && bOk;
                                                  ARBVPDestroyProgram(pProgram);
                                              });
        DestroyParseContext(pContext);
        if (!bOk)
        {
            printf("The generated program of %d lines does not compile.\n", nLines);
            return 1;
        }
        // Parsing includes tokenising; the parse column is what parsing adds.
        const double fPerLine = 1000.0 / nLines;
        vTokenise.push_back(fTokenise * fPerLine);
        vParse.push_back((fParse - fTokenise) * fPerLine);
        vDeclare.push_back(fDeclare * fPerLine);
        vTotal.push_back((fParse + fDeclare) * fPerLine);
        printf("%8d %9zu %14.5f %14.5f %14.5f %14.5f\n", nLines, sProgram.size(), vTokenise.back(), vParse.back(),
               vDeclare.back(), vTotal.back());
    }
    auto ratio = [](const std::vector<double> &v)
    { return *std::max_element(v.begin(), v.end()) / *std::min_element(v.begin(), v.end()); };
    printf("\nLargest to smallest time per line: tokenise %.2f, parse %.2f, declare %.2f, total %.2f (goal <= 1.5)\n",
           ratio(vTokenise), ratio(vParse), ratio(vDeclare), ratio(vTotal));

    DestroySyntaxTable(fe.pSyntax);
    DestroyLexRulesDataBase(fe.pDatabase);
    return 0;
}
