// The backtracking parser: what parses, the error report at the furthest failure, the pruned tree and
// its queries, and hostile programs that must stay linear (or bounded) and clean under the sanitizers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrontEndProgram.h"
#include "YOLTestScratch.h"
#include "parsetools.h"

using xvu_test::CFrontEnd;

namespace
{
    const std::string kHeader = "!!TSLvp1.0\n";

    std::string AtLine(const std::string &sMessage, int nLine, const std::string &sLine, int nColumn)
    {
        return sMessage + "Line " + std::to_string(nLine) + ":\n" + sLine + "\n" + std::string(size_t(nColumn), ' ') +
               "^\n";
    }

    // Counts the entries of the symbol anywhere in the tree.
    int CountInTree(const SParseContext &context, int nSymbol)
    {
        int n = 0;
        for (SParseTreeEntry *p = context.pRoot; p; p = ParseTreeWalkNext(p, context.pRoot, 1))
            n += p->nSymbol == nSymbol;
        return n;
    }
} // namespace

TEST(Parser, ProgramsAndErrorReports)
{
    const struct
    {
        std::string sSource;
        std::string sMessages; // empty: the program parses
    } kCases[] = {
        {"!!TSLvp1.0 END", ""},
        {kHeader + "OPTION TSL_position_invariant;\nTEMP t;\nMOV t, vertex.position;\nEND", ""},
        {kHeader + "TEMP t;\n", "Unexpected end of program found, possible missing 'END' declaration?\n"},
        {"", "Unexpected end of program found, possible missing 'END' declaration?\n"},
        {kHeader + "TEMP t;\nMOV t t;\nEND\n",
         AtLine("Found TOK_IDENTIFIER, Expected 1_WRITEMASK? (token = 6)\n", 3, "MOV t t;", 6)},
        {kHeader + "TEMP t;\nMOV t, t, t;\nEND\n",
         AtLine("Found TOK_COMMA, Expected 1_SWIZZLE? (token = 8)\n", 3, "MOV t, t, t;", 8)},
        {kHeader + "END\nMOV", AtLine("Found TOK_MOV, Expected TERMINATEPARSING? (token = 2)\n", 3, "MOV", 0)},
        {"TEMP t;\nEND", AtLine("Found TOK_TEMP, Expected PROGRAMHEADER? (token = 0)\n", 1, "TEMP t;", 0)},
        {kHeader + "TEMP t;\nMOV t, $;\nEND",
         AtLine("Found No match found!, Expected DASH? (token = 7)\n", 3, "MOV t, $;", 7)},
        // The report names the first symbol that failed at the furthest token; a completed statement is
        // not read again as a whole.
        {kHeader + "TEMP t;\nMOV t, t;\nMOV t, t\nEND",
         AtLine("Found TOK_END, Expected 1_SWIZZLE? (token = 13)\n", 5, "END", 0)},
    };
    for (const auto &c : kCases)
    {
        const CFrontEnd fe(c.sSource, false);
        EXPECT_EQ(fe.Context() != nullptr, c.sMessages.empty()) << c.sSource;
        EXPECT_EQ(fe.Messages(), c.sMessages) << c.sSource;
    }
}

TEST(Parser, PrunedTreeHasNoEmptyParts)
{
    const CFrontEnd fe(kHeader + "TEMP r;\nMOV r, r;\nMOV r.xy, -r.x;\nADD r, r, +r;\nEND\n", false);
    ASSERT_NE(fe.Context(), nullptr) << fe.Messages();
    const SParseContext &context = *fe.Context();
    EXPECT_EQ(CountInTree(context, SYMARBVP_EMPTY), 0);
    EXPECT_EQ(CountInTree(context, SYMARBVP_optionSequence), 0);
    EXPECT_EQ(CountInTree(context, SYMARBVP_optionalMask), 2);  // r.xy: entry and header
    EXPECT_EQ(CountInTree(context, SYMARBVP_optionalSign), 4);  // -r.x and +r
    EXPECT_EQ(CountInTree(context, SYMARBVP_swizzleSuffix), 2); // -r.x only
    EXPECT_EQ(CountInTree(context, SYMARBVP_statement), 8);
    // Only the two statement rules stop backtracking once matched.
    int nStops = 0;
    for (SParseTreeEntry *p = context.pRoot; p; p = ParseTreeWalkNext(p, context.pRoot, 1))
        nStops += p->bStop;
    EXPECT_EQ(nStops, 4);
    EXPECT_EQ(context.nCurrentToken, context.nTokens);
}

TEST(Parser, QueriesWalkInSourceOrderWithinTheirStart)
{
    const CFrontEnd fe(kHeader + "TEMP a, b, c;\nALIAS d = a;\nEND\n", false);
    ASSERT_NE(fe.Context(), nullptr) << fe.Messages();
    SParseTreeEntry *pFirst = ParseTreeGetNextInstance(fe.Context()->pRoot, SYMARBVP_statement, 0);
    ASSERT_NE(pFirst, nullptr);
    // Within the first statement: three names, in order; beyond it the alias adds one.
    int nNames = 0;
    SParseTreeEntry **ppNames = ParseTreeGetSyntaxSymbolInstances(pFirst, &nNames, SYMARBVP_IDENTIFIER);
    ASSERT_EQ(nNames, 3);
    EXPECT_STREQ(ppNames[0]->pToken->pszText, "a");
    EXPECT_STREQ(ppNames[2]->pToken->pszText, "c");
    ParseTreeDestroySyntaxSymbolInstances(ppNames);
    EXPECT_EQ(ParseTreeGetNumberOfSyntaxSymbolInstances(fe.Context()->pRoot, SYMARBVP_IDENTIFIER), 5);

    SParseTreeEntry *pSecond = ParseTreeGetNextInstance(pFirst, SYMARBVP_statement, 1);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(ParseTreeGetNextInstance(pFirst, SYMARBVP_statement, 0), nullptr);
    EXPECT_EQ(ParseTreeGetNextInstance(pSecond, SYMARBVP_statement, 1), nullptr);
    EXPECT_EQ(pSecond->pNext->nSymbol, SYMARBVP_namingStatement);
    EXPECT_STREQ(GetSyntaxSymbolDescription(fe.Context(), pSecond), "statement");
    EXPECT_EQ(ParseTreeGetSyntaxSymbolInstances(pSecond, &nNames, SYMARBVP_TEMP), nullptr);
    EXPECT_EQ(nNames, 0);
}

TEST(Parser, StatementsUpTo4096Tokens)
{
    // The header, "PARAM p [ ] = {", a sign, 2044 values and commas, "}": 4096 tokens before ";".
    std::string sList = "-1";
    for (int i = 1; i < 2044; ++i)
        sList += ", 1";
    const CFrontEnd accepted(kHeader + "PARAM p[] = { " + sList + " };\nEND\n", false);
    EXPECT_NE(accepted.Context(), nullptr) << accepted.Messages();

    const std::string sLine = "PARAM p[] = { -" + sList + " };";
    const CFrontEnd refused(kHeader + sLine + "\nEND\n", false);
    EXPECT_EQ(refused.Context(), nullptr);
    EXPECT_EQ(refused.Messages(), AtLine("Error: Statement longer than 4096 tokens\n", 2, sLine.substr(0, 255), 255));
}

// Hostile programs through tokeniser, parser and declarations: each with its exact messages.
TEST(ParserHostile, FiftyThousandAliases)
{
    std::string sSource = kHeader + "TEMP t;\n";
    for (int i = 0; i < 50000; ++i)
        sSource += "ALIAS a" + std::to_string(i) + " = t;\n";
    const CFrontEnd fe(sSource + "MOV result.position, a49999;\nEND\n");
    ASSERT_NE(fe.Program(), nullptr) << fe.Messages().substr(0, 500);
    EXPECT_EQ(fe.Messages(), "");
    EXPECT_STREQ(fe.Program()->aTempRegs[3].pszName, "a49999");
    EXPECT_EQ(fe.Program()->nTempRegs, 4);
}

TEST(ParserHostile, LongLists)
{
    std::string sFive = "1";
    for (int i = 1; i < 5000; ++i)
        sFive += ", 1";
    const CFrontEnd five(kHeader + "PARAM p[] = { " + sFive + " };\nEND\n");
    EXPECT_EQ(five.Context(), nullptr);
    EXPECT_EQ(five.Messages().rfind("Error: Statement longer than 4096 tokens\nLine 2:\n", 0), 0u);

    // A comma list failing at its end is undone element by element: bounded by the statement length.
    const std::string sValues = sFive.substr(0, 3 * 2000 - 2);
    const std::string sLine = "PARAM p[] = { " + sValues + " ;";
    const CFrontEnd values(kHeader + sLine + "\nEND\n");
    EXPECT_EQ(values.Messages(),
              AtLine("Found TOK_SEMICOLON, Expected COMMA? (token = 4006)\n", 2, sLine.substr(0, 255), 255));

    // A name list undone element by element registers its names afresh at each attempt: the names of an
    // abandoned attempt are withdrawn, so no attempt finds them again as duplicates.
    std::string sNames = "t0";
    for (int i = 1; i < 2000; ++i)
        sNames += ", t" + std::to_string(i);
    const CFrontEnd names(kHeader + "TEMP " + sNames + " x;\nEND\n");
    EXPECT_EQ(names.Messages(), AtLine("Found TOK_IDENTIFIER, Expected COMMA? (token = 4001)\n", 2,
                                       ("TEMP " + sNames).substr(0, 255), 255));
}

TEST(ParserHostile, StrayBytesAndLongLines)
{
    std::string sHigh;
    for (int i = 128; i < 256; ++i)
        sHigh += char(i);
    const CFrontEnd high(kHeader + sHigh + "\nEND\n");
    EXPECT_EQ(high.Messages(), AtLine("Found No match found!, Expected OPTION? (token = 1)\n", 2, sHigh, 0));

    // An error at the end of a 200 KB line: the line is shown up to 255 characters, the caret after
    // at most 255 blanks.
    std::string sLine = "TEMP t;";
    for (int i = 0; sLine.size() < 200000; ++i)
        sLine += " ALIAS a" + std::to_string(i) + " = t;";
    sLine += " MOV t, $;";
    const CFrontEnd wide(kHeader + sLine + "\nEND\n");
    const std::string sTail = "Line 2:\n" + sLine.substr(0, 255) + "\n" + std::string(255, ' ') + "^\n";
    ASSERT_GT(wide.Messages().size(), sTail.size());
    EXPECT_EQ(wide.Messages().substr(0, 35), "Found No match found!, Expected DAS");
    EXPECT_EQ(wide.Messages().substr(wide.Messages().size() - sTail.size()), sTail);
}

// The trace channels stay closed in the compiler; opened, they list tokens, rules and trees.
TEST(Parser, TraceChannelsWhenOpened)
{
    yol_test::CScratchDir dir;
    const int anChannels[] = {eLogParseTree,  eLogTokensGenerated, eLogTokenisingLog,
                              eLogParsingLog, eLogSyntaxGrammar,   eLogSymbols};
    for (int nChannel : anChannels)
    {
        FILE *pFile = fopen((dir / ("channel" + std::to_string(nChannel))).c_str(), "w");
        ASSERT_NE(pFile, nullptr);
        ASSERT_EQ(SetLogFile(nChannel, pFile), 1);
    }
    FILE *pLexRules = fopen((dir / "lexrules").c_str(), "w");
    ASSERT_NE(pLexRules, nullptr);
    EXPECT_EQ(SetLogFile(eLogLexRules, pLexRules), 0);
    fclose(pLexRules);
    {
        xvu_test::CCaptureMessages messages;
        SSyntaxTable *pSyntax =
            CreateSyntaxTable(ArbVPSyntaxSymbolTable, ArbVPSyntaxGrammar, kArbVPLastSymbol, kArbVPEmptySymbol);
        SParseContext *pContext =
            CreateParseContext(xvu_test::ArbVPDatabase(), pSyntax, (kHeader + "TEMP t;\nMOV t.x, -t;\nEND\n").c_str(),
                               kArbVPStartSymbol, ArbVPRemovedTokens, kArbVPRemovedTokenCount);
        EXPECT_NE(pContext, nullptr);
        DumpLogMessage(eLogCompiler, 101, "deep\n");
        EXPECT_EQ(messages.Text(), "");
        DumpLogMessage(eLogParseTree, 101, "deep\n");
        EXPECT_EQ(messages.Text(), "DumpLogMessage: Tab length too long!\n");
        DestroyParseContext(pContext);
        DestroySyntaxTable(pSyntax);
    }
    for (int nChannel : anChannels)
        CloseLogFile(nChannel);
    EXPECT_EQ(GetLogFile(eLogParseTree), nullptr);

    const struct
    {
        int nChannel;
        const char *pszExpected;
    } kTraces[] = {
        {eLogParseTree, "statementSequence_LR"},
        {eLogTokensGenerated, "After token removal"},
        {eLogTokenisingLog, "TOK_TEMP"},
        {eLogParsingLog, "TEMP matches token 1"},
        {eLogSyntaxGrammar, "statementSequence_LR := statement statementSequence_LR"},
        {eLogSymbols, "LAST_SYMBOL"},
    };
    for (const auto &t : kTraces)
    {
        const std::string sTrace = yol_test::ReadFileBytes(dir / ("channel" + std::to_string(t.nChannel)));
        EXPECT_NE(sTrace.find(t.pszExpected), std::string::npos) << "channel " << t.nChannel << ":\n"
                                                                 << sTrace.substr(0, 300);
    }
}
