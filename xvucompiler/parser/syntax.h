// Syntax table: the grammar symbols and rules a parser works on, built from grammar tables with left
// recursion removed and the rules sorted into the order the parser tries them.
#pragma once

#include <cstdint>

#include "lex.h"

struct SParseContext;
struct SParseTreeEntry;
struct SSyntaxSymbol;

enum ESyntaxSymbolKind
{
    SYNTAX_RULE = 0,  // nonterminal
    SYNTAX_TOKEN = 1, // terminal
};

constexpr int32_t TOK_NONE = -1; // a symbol that stands for no token

// Decides whether the current token is a token symbol; stores the number of tokens it consumes.
// Returns non-zero to accept.
typedef int (*PFNSyntaxMatch)(SParseContext *pContext, SParseTreeEntry *pCurrent, const SSyntaxSymbol *pSymbol,
                              const SToken *pToken, int *pnConsumed);
// Checks a completed rule of a rule symbol, given the header of its chain. Returns non-zero to accept.
typedef int (*PFNSyntaxCheck)(SParseContext *pContext, SParseTreeEntry *pHeader, const SSyntaxSymbol *pSymbol);

// One grammar symbol; row i of a symbol table has identifier i. A token symbol has a match function and
// may require a text; a rule symbol may have a check.
struct SSyntaxSymbol
{
    int32_t nId;
    char szName[kLexTextSize];
    int32_t eKind;
    int32_t nTokenId;
    PFNSyntaxMatch pfnMatch;
    PFNSyntaxCheck pfnCheck;
    const char *pszRequiredText;
};

// Grammar words: each rule is a header word (bits 0-30 the number of symbols, left-hand side
// included; bit 31 the stop flag), the left-hand side and the right-hand side. The grammar ends with
// the end record {1, last symbol}.
constexpr uint32_t kRuleStopFlag = 0x80000000u;
constexpr uint32_t kRuleSizeMask = 0x7fffffffu;
constexpr int kMaxRuleSymbols = 20; // longer rules are warned about

struct SSyntaxTable
{
    SSyntaxSymbol *pSymbols; // the table's rows, then one row per symbol added for left recursion
    int nSymbols;
    uint32_t *puGrammar; // rewritten and sorted
    int nGrammarWords;
    int nRules; // the end record excluded
    int nEmptySymbol;
    int *pnFirstRule; // per symbol: the word index of its first rule, or -1
};

// Builds the syntax table. The symbol rows run from 0 to nLastSymbol; the grammar ends with the end
// record. Returns the table, or nothing after a message. The caller destroys it.
SSyntaxTable *CreateSyntaxTable(const SSyntaxSymbol *pSymbols, const uint32_t *puGrammar, int nLastSymbol,
                                int nEmptySymbol);
void DestroySyntaxTable(SSyntaxTable *pTable);

// Groups the rules by left-hand side in order of first appearance, longer rules first within a group
// and equal lengths in their previous order; the end record stays last.
void SortSyntaxGrammar(uint32_t *puGrammar, int nSymbols, int nLastSymbol);

int GetRuleSize(const uint32_t *puGrammar, int nRuleStart);
int StopBackTrackingEnabled(const uint32_t *puGrammar, int nRuleStart);
