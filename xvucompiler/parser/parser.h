// Backtracking top-down parser: turns a token list into a parse tree under a syntax table, trying the
// alternatives of each rule in table order and undoing the most recent choice when a symbol fails.
#pragma once

#include <string>

#include "parse_context.h"
#include "syntax.h"

struct SParseTreeEntry;

// Called with the context and the entry when the entry is removed from the tree.
typedef void (*PFNParseTreeRemovalHook)(SParseContext *pContext, SParseTreeEntry *pEntry);

// Every rule being matched is a chain: a header whose symbol is the rule's left-hand side (its parent
// is the entry above, it holds the chosen rule), then one entry per matched right-hand-side symbol.
// An entry of a rule symbol has the header of its own chain as child.
struct SParseTreeEntry
{
    int nSymbol;
    int eSymbolKind;
    int nRule;     // word index of the chosen rule's header word, -1 until chosen
    int nPosition; // symbols of the rule matched up to and including this entry, the left-hand side as 1
    int nTokensConsumed;
    const SToken *pToken; // token entries
    SParseTreeEntry *pNext;
    SParseTreeEntry *pPrev;
    SParseTreeEntry *pChild;
    SParseTreeEntry *pParent;
    int bStop;
    PFNParseTreeRemovalHook pfnRemove;
    // Headers: the number of names in the context's symbol table when the header was made; names entered
    // after that are withdrawn when the header takes another rule.
    int nSymbolMark;
};

// The longest run of tokens without a semicolon that is parsed; a longer one is refused before parsing
// (chronological backtracking over a long comma list costs time quadratic in its length).
constexpr int kMaxStatementTokens = 4096;

// Tokenises the source (a copy is kept), drops the listed tokens and parses from the start symbol.
// Returns the context with its pruned tree, or nothing after the failure was reported. Neither the
// database nor the syntax table is owned; both must outlive the context.
SParseContext *CreateParseContext(const SLexRulesDatabase *pDatabase, const SSyntaxTable *pSyntax,
                                  const char *pszSource, int nStartSymbol, const int *pnRemovedTokens,
                                  int nRemovedTokens);
// Null-safe.
void DestroyParseContext(SParseContext *pContext);

// Builds the tree from the start symbol. Returns 1, or 0 with the tree destroyed.
int CreateParseTree(SParseContext *pContext, int nStartSymbol);
// Gives the header its next rule after the current one. Returns 1, or 0 when there is none.
int FindRule(const SParseContext *pContext, SParseTreeEntry *pHeader);
// Appends an entry after pEntry (the end of its chain) / hangs a header below pEntry. Return the new
// entry, or nothing after a message.
SParseTreeEntry *ParseTreeAddNextEntry(SParseContext *pContext, SParseTreeEntry *pEntry, int nSymbol);
SParseTreeEntry *ParseTreeAddChildEntry(SParseContext *pContext, SParseTreeEntry *pEntry, int nSymbol);
// Removes an entry without children, calling its removal hook and giving back its tokens. Returns the
// parent (for a header) or the previous entry, or nothing after a message.
SParseTreeEntry *ParseTreeRemoveEntry(SParseContext *pContext, SParseTreeEntry *pEntry);
// Removes the token entries at the end of the entry's chain; returns the entry before them.
SParseTreeEntry *ReplaceTokens(SParseContext *pContext, SParseTreeEntry *pEntry);
// Undoes the most recent choice that still has an untried alternative and returns the header that
// takes it, or nothing when there is none left (the parse fails). Everything entered since that choice
// goes with it: the entries after it (their removal hooks called, their tokens given back) and the
// names the checks entered in the context's symbol table meanwhile.
SParseTreeEntry *ParseTreeFindNextUntriedEntry(SParseContext *pContext, SParseTreeEntry *pEntry);
// Records a failure at the current token when it is the furthest so far: a token symbol that rejected
// the token, or a callback that rejected with a message (held back until the report). At the same token
// a failure with a message takes the place of one without.
void LogError(SParseContext *pContext, int nSymbol, const std::string &sMessage = std::string());
// Reports the furthest failure: its held-back message, or what was found and what was expected there (and,
// for a word where a statement began, that it is no instruction).
void ReportError(const SParseContext *pContext);
// Removes the empty symbol's entries, and chains left without entries, so that an absent optional
// part has no entry at all.
int RemoveEmptyParseTreeBranches(SParseContext *pContext);
void DestroyParseTree(SParseContext *pContext);
