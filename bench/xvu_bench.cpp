// Time of the vertex-program compiler per source line: tokenising, parsing, the program record and the
// whole compile to the code files, of generated programs of 1000 to 48,000 lines (a valid core, then
// ALIAS and comment lines), and the time to tokenise 1 MiB of dots and 1 MiB of a repeated program.
// Linear work keeps the time per line flat: the ratio of the largest to the smallest time per line is
// printed (goal: at most 1.5). Then the total cycles of each reference program, from the timing logs of
// optimised and unoptimised code.
// Usage: xvu_bench [lines]; with a number of lines, one program of that size is compiled once to the code
// files (to count instructions under callgrind, which a busy machine does not disturb).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchImage.h"
#include "arbvp.h"
#include "arbvp_grammar.h"
#include "arbvp_tarnel.h"
#include "back_half_output.h"
#include "compiler_driver.h"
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

    // A folder for the code files, removed with them at the end: in memory where the system has a
    // memory file system, so that the compiler is timed and not the disk.
    class CScratch
    {
    public:
        CScratch()
        {
            for (const char *pszBase : {"/dev/shm", "/tmp"})
            {
                std::string sTemplate = std::string(pszBase) + "/xvu_bench_XXXXXX";
                if (mkdtemp(&sTemplate[0]))
                {
                    m_sPath = sTemplate;
                    break;
                }
            }
        }
        ~CScratch()
        {
            for (const char *pszSuffix : {".bin", ".h", "_opt.log", "_noopt.log"})
                std::remove((m_sPath + "/p" + pszSuffix).c_str());
            rmdir(m_sPath.c_str());
        }
        const std::string &Path() const { return m_sPath; }
        std::string Output() const { return m_sPath + "/p.h"; }
        std::string Log(bool bOptimised) const { return m_sPath + (bOptimised ? "/p_opt.log" : "/p_noopt.log"); }
        bool Ok() const { return !m_sPath.empty(); }

    private:
        std::string m_sPath;
    };

    // The whole compile from the source text to the code files, messages discarded. The driver builds
    // the lexer rules and the syntax table first, once per run; timed per line, the compile takes them
    // ready-made, and their time is printed apart.
    bool Compile(const SFrontEnd &fe, const CScratch &scratch, const std::string &sText,
                 uint32_t uOptions = kXVUOptionOptimise)
    {
        static std::ostream s_discard(nullptr);
        set_back_half_output(&s_discard);
        SParseContext *pContext = Parse(fe, sText);
        const bool bOk =
            pContext && ArbVPGenerateTarnelProgram(pContext, uOptions, kXVUTargetGeneric, scratch.Output().c_str());
        DestroyParseContext(pContext);
        set_back_half_output(nullptr);
        return bOk;
    }

    std::string ReadText(const std::string &sPath)
    {
        std::ifstream in(sPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // "// total cycles : N" of a timing log, or -1.
    long TotalCycles(const std::string &sLog)
    {
        const std::string sKey = "// total cycles : ";
        const size_t n = sLog.rfind(sKey);
        return n == std::string::npos ? -1 : atol(sLog.c_str() + n + sKey.size());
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

    CScratch scratch;
    if (!scratch.Ok())
    {
        printf("Cannot create a folder for the code files.\n");
        return 1;
    }
    if (argc > 1)
    {
        const bool bOk = Compile(fe, scratch, MakeProgram(std::max(100, atoi(argv[1]))));
        printf("%s\n", bOk ? "compiled" : "failed");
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

    // Time per line of the phases, and of the whole compile.
    const double fStartUp =
        medianSeconds(9,
                      []
                      {
                          DestroyLexRulesDataBase(CreateLexRulesListDatabase(ArbVPLexGrammar));
                          DestroySyntaxTable(CreateSyntaxTable(ArbVPSyntaxSymbolTable, ArbVPSyntaxGrammar,
                                                               kArbVPLastSymbol, kArbVPEmptySymbol));
                      });
    printf("Start-up of a compile (lexer rules and syntax table): %.3f ms\n", 1000.0 * fStartUp);
    printf("Code files written to %s\n", scratch.Path().c_str());
    printf("%8s %9s %14s %14s %14s %14s %14s\n", "lines", "bytes", "tokenise ms/l", "parse ms/l", "declare ms/l",
           "total ms/l", "compile ms/l");
    const int anLines[] = {1000, 2000, 4000, 8000, 16000, 32000, 48000};
    std::vector<double> vTokenise, vParse, vDeclare, vTotal, vCompile;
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
        const double fCompile = medianSeconds(nRuns, [&] { bOk = Compile(fe, scratch, sProgram) && bOk; });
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
        vCompile.push_back(fCompile * fPerLine);
        printf("%8d %9zu %14.5f %14.5f %14.5f %14.5f %14.5f\n", nLines, sProgram.size(), vTokenise.back(),
               vParse.back(), vDeclare.back(), vTotal.back(), vCompile.back());
    }
    auto ratio = [](const std::vector<double> &v)
    { return *std::max_element(v.begin(), v.end()) / *std::min_element(v.begin(), v.end()); };
    printf("\nLargest to smallest time per line: tokenise %.2f, parse %.2f, declare %.2f, total %.2f, compile %.2f "
           "(goal <= 1.5)\n",
           ratio(vTokenise), ratio(vParse), ratio(vDeclare), ratio(vTotal), ratio(vCompile));

    // Total cycles of the reference programs, optimised and not.
    printf("\n%-12s %10s %12s\n", "program", "optimised", "unoptimised");
    const char *const apszPrograms[] = {"mvp",       "invariant", "userclip", "lighting",    "fog",
                                        "texcoord1", "skinning",  "macros",   "colourmasks", "component"};
    for (const char *pszProgram : apszPrograms)
    {
        const std::string sText = ReadText(std::string(XVU_REFERENCE_PROGRAMS) + "/" + pszProgram + ".vp");
        long anCycles[2] = {-1, -1};
        for (int bOptimised = 0; bOptimised < 2; ++bOptimised)
            if (Compile(fe, scratch, sText, kXVUOptionTiming | (bOptimised ? kXVUOptionOptimise : 0)))
                anCycles[bOptimised] = TotalCycles(ReadText(scratch.Log(bOptimised != 0)));
        printf("%-12s %10ld %12ld\n", pszProgram, anCycles[1], anCycles[0]);
    }

    DestroySyntaxTable(fe.pSyntax);
    DestroyLexRulesDataBase(fe.pDatabase);
    return 0;
}
