// The syntax table built from the shipped grammar: size, left recursion removed, rule order, stop flags.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrontEndTestUtil.h"
#include "syntax.h"

using xvu_test::CCaptureMessages;

namespace
{
    // One grammar rule copied out of the packed words, so expected rules can be written as plain
    // lists of symbols and compared whole.
    struct SRule
    {
        std::vector<int> vSymbols; // left-hand side first
        bool bStop;
    };

    // Walks the packed grammar from word 0 to nGrammarWords. A rule is one leading word, from
    // which its size and stop flag are read, followed by that many symbol words. A rule of 3
    // symbols at w therefore fills w to w + 3, and the next begins at w + 4.
    std::vector<SRule> Rules(const SSyntaxTable &table)
    {
        std::vector<SRule> vRules;
        for (int w = 0; w < table.nGrammarWords; w += GetRuleSize(table.puGrammar, w) + 1)
        {
            SRule r;
            r.bStop = StopBackTrackingEnabled(table.puGrammar, w) != 0;
            for (int i = 1; i <= GetRuleSize(table.puGrammar, w); ++i)
                r.vSymbols.push_back(int(table.puGrammar[w + i]));
            vRules.push_back(r);
        }
        return vRules;
    }

    // The alternatives of a left-hand side in the order the parser tries them.
    std::vector<std::vector<int>> Alternatives(const std::vector<SRule> &vRules, int nLhs)
    {
        // The left-hand side is dropped, so the lengths tested below count right-hand symbols
        // only.
        std::vector<std::vector<int>> v;
        for (const SRule &r : vRules)
            if (r.vSymbols[0] == nLhs)
                v.emplace_back(r.vSymbols.begin() + 1, r.vSymbols.end());
        return v;
    }

    // Each test gets its own table, built in SetUp and destroyed in TearDown; m_vRules holds
    // copies of the rules in table order.
    class SyntaxTableTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_pTable =
                CreateSyntaxTable(ArbVPSyntaxSymbolTable, ArbVPSyntaxGrammar, kArbVPLastSymbol, kArbVPEmptySymbol);
            // A fatal failure here makes GoogleTest skip the test body, so neither Rules nor a
            // test dereferences a null table.
            ASSERT_NE(m_pTable, nullptr);
            m_vRules = Rules(*m_pTable);
        }
        void TearDown() override { DestroySyntaxTable(m_pTable); }

        SSyntaxTable *m_pTable = nullptr;
        std::vector<SRule> m_vRules;
    };

    // Indices of the two symbols added when left recursion is removed: the last two of the 253 in
    // the table.
    constexpr int kOptionSequenceLR = 251;
    constexpr int kStatementSequenceLR = 252;
} // namespace

TEST_F(SyntaxTableTest, SizeAndAddedSymbols)
{
    EXPECT_EQ(m_pTable->nSymbols, 253);
    EXPECT_EQ(m_pTable->nRules, 259);
    // One more than nRules, because the walk also yields the closing entry, which holds
    // kArbVPLastSymbol alone and is not counted there.
    ASSERT_EQ(m_vRules.size(), 260u);
    EXPECT_EQ(m_vRules.back().vSymbols, std::vector<int>{kArbVPLastSymbol});
    EXPECT_STREQ(m_pTable->pSymbols[kOptionSequenceLR].szName, "optionSequence_LR");
    EXPECT_STREQ(m_pTable->pSymbols[kStatementSequenceLR].szName, "statementSequence_LR");
    EXPECT_EQ(m_pTable->pSymbols[kStatementSequenceLR].eKind, SYNTAX_RULE);
    EXPECT_EQ(m_pTable->pSymbols[kStatementSequenceLR].pfnCheck, nullptr);
    EXPECT_EQ(m_pTable->nEmptySymbol, SYMARBVP_EMPTY);
}

TEST_F(SyntaxTableTest, FirstRulesAreTheRewrittenSequences)
{
    // The recursion now sits at the right end, so an option is matched before the sequence symbol
    // recurs. Two options derive as optionSequence, EMPTY LR, option LR, option option LR, and the
    // LR rule's EMPTY alternative ends the list. The rules of each added symbol stand just before
    // those of the sequence it came from.
    const std::vector<std::vector<int>> vExpected = {
        {SYMARBVP_program, SYMARBVP_PROGRAMHEADER, SYMARBVP_optionSequence, SYMARBVP_statementSequence, SYMARBVP_END,
         SYMARBVP_TERMINATEPARSING},
        {kOptionSequenceLR, SYMARBVP_option, kOptionSequenceLR},
        {kOptionSequenceLR, SYMARBVP_EMPTY},
        {SYMARBVP_optionSequence, SYMARBVP_EMPTY, kOptionSequenceLR},
        {SYMARBVP_option, SYMARBVP_OPTION, SYMARBVP_identifier, SYMARBVP_SEMICOLON},
        {kStatementSequenceLR, SYMARBVP_statement, kStatementSequenceLR},
        {kStatementSequenceLR, SYMARBVP_EMPTY},
        {SYMARBVP_statementSequence, SYMARBVP_EMPTY, kStatementSequenceLR},
    };
    for (size_t i = 0; i < vExpected.size(); ++i)
        EXPECT_EQ(m_vRules[i].vSymbols, vExpected[i]) << "rule " << i;
}

TEST_F(SyntaxTableTest, StopFlagsOnTheTwoStatementRulesOnly)
{
    std::vector<std::vector<int>> vStop;
    for (const SRule &r : m_vRules)
        if (r.bStop)
            vStop.push_back(r.vSymbols);
    const std::vector<std::vector<int>> vExpected = {
        {SYMARBVP_statement, SYMARBVP_instruction, SYMARBVP_SEMICOLON},
        {SYMARBVP_statement, SYMARBVP_namingStatement, SYMARBVP_SEMICOLON}};
    // Comparing whole lists fixes the order of the two rules as well as the absence of a third.
    EXPECT_EQ(vStop, vExpected);
}

TEST_F(SyntaxTableTest, LongerAlternativesFirstEqualLengthsInTableOrder)
{
    const auto vVector = Alternatives(m_vRules, SYMARBVP_paramConstVector);
    ASSERT_EQ(vVector.size(), 4u);
    // Two braces, four values and three commas make 9; a single value in braces makes 3.
    EXPECT_EQ(vVector.front().size(), 9u); // { v , v , v , v }
    EXPECT_EQ(vVector.back().size(), 3u);  // { v }

    const auto vMask = Alternatives(m_vRules, SYMARBVP_optionalMask);
    // EMPTY counts as one symbol, so all five alternatives tie on length. Ordering by length must
    // keep ties as they were, which leaves EMPTY to be tried after the four masks.
    const std::vector<std::vector<int>> vExpected = {{SYMARBVP_1_WRITEMASK},
                                                     {SYMARBVP_2_WRITEMASK},
                                                     {SYMARBVP_3_WRITEMASK},
                                                     {SYMARBVP_4_WRITEMASK},
                                                     {SYMARBVP_EMPTY}};
    EXPECT_EQ(vMask, vExpected);

    const auto vList = Alternatives(m_vRules, SYMARBVP_varNameList);
    ASSERT_EQ(vList.size(), 2u);
    EXPECT_EQ(vList[0].size(), 3u);
    // Each left-hand side's rules lie together, so the parser finds the next alternative beside the last.
    for (int nSymbol = 0; nSymbol < m_pTable->nSymbols; ++nSymbol)
    {
        // A word offset into puGrammar, not a rule number; negative marks a symbol without rules.
        // The symbol is read at + 1, past the rule's leading word.
        const int nFirst = m_pTable->pnFirstRule[nSymbol];
        if (nFirst < 0)
            continue;
        EXPECT_EQ(int(m_pTable->puGrammar[nFirst + 1]), nSymbol);
    }
}

TEST(SyntaxTable, RowOutOfOrderIsRefused)
{
    // A copy, so the swap leaves the shared table intact for the other tests.
    std::vector<SSyntaxSymbol> vRows(ArbVPSyntaxSymbolTable, ArbVPSyntaxSymbolTable + kArbVPSyntaxSymbols);
    std::swap(vRows[40], vRows[41]);
    CCaptureMessages messages;
    EXPECT_EQ(CreateSyntaxTable(vRows.data(), ArbVPSyntaxGrammar, kArbVPLastSymbol, kArbVPEmptySymbol), nullptr);
    // The first row out of place is index 40, which now holds symbol 41, hence "41 vs 40". The
    // text is compared exactly, spelling and line breaks included.
    EXPECT_EQ(messages.Text(), "\nCreateSyntaxTable: SyntaxSymbol name mismatch 'PARAM_singleStmt' (41 vs 40), table "
                               "needs to be created in token declartion order (250)\n");
}

TEST(SyntaxTable, SymbolRowsStandForTheirTokens)
{
    const SSyntaxSymbol *pRows = ArbVPSyntaxSymbolTable;
    EXPECT_EQ(pRows[SYMARBVP_OUTPUT].nTokenId, TOK_OUTPUT);
    EXPECT_EQ(pRows[SYMARBVP_HALF].nTokenId, TOK_HALF);
    EXPECT_STREQ(pRows[SYMARBVP_ADDRCOMPONENT].pszRequiredText, ".x");
    EXPECT_STREQ(pRows[SYMARBVP_INTCONSTANT_1].pszRequiredText, "1");
    EXPECT_STREQ(pRows[SYMARBVP_PLUS].szName, "PLUS,");
    // Two rows may share a name, so a row is identified by its index, not by szName.
    EXPECT_STREQ(pRows[SYMARBVP_scalarSrcRegARL].szName, pRows[SYMARBVP_scalarSrcReg].szName);
    EXPECT_EQ(pRows[SYMARBVP_3_WRITEMASK].pfnMatch, ArbVPMatchWriteMask);
    EXPECT_EQ(pRows[SYMARBVP_EMPTY].pfnMatch, ArbVPMatchEmpty);
    int nChecks = 0;
    // The bound is inclusive, and each row with a check function adds 1. Giving another row in
    // this range a check, or taking one away, changes the total below.
    for (int i = 0; i <= SYMARBVP_vtxWeightNum; ++i)
        nChecks += pRows[i].pfnCheck != nullptr;
    EXPECT_EQ(nChecks, 11);
}
