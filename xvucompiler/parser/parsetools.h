// Queries over a parse tree: walks in source order and searches for the entries of a symbol.
#pragma once

#include "parser.h"

// The entry after pEntry in walk order: its child, else its next entry, else the next entry of the
// nearest enclosing entry that has one. Without bGoBeyond the walk covers pStart's chain from pStart
// on and everything below it; with it the walk runs to the end of the tree. Nothing at the end.
SParseTreeEntry *ParseTreeWalkNext(SParseTreeEntry *pEntry, const SParseTreeEntry *pStart, int bGoBeyond);

// An entry matches a symbol when it has that symbol and no child: a token entry or a rule's header.
// The next match after pStart, or nothing.
SParseTreeEntry *ParseTreeGetNextInstance(SParseTreeEntry *pStart, int nSymbol, int bGoBeyond);
// Counts the matches from pStart on (pStart included, not beyond) and lists them when ppList is given.
int ParseTreeExtractSyntaxSymbolInstances(SParseTreeEntry *pStart, int nSymbol, SParseTreeEntry **ppList);
int ParseTreeGetNumberOfSyntaxSymbolInstances(SParseTreeEntry *pStart, int nSymbol);
// A new list of the matches (released with ParseTreeDestroySyntaxSymbolInstances), or nothing when
// there are none.
SParseTreeEntry **ParseTreeGetSyntaxSymbolInstances(SParseTreeEntry *pStart, int *pnCount, int nSymbol);
void ParseTreeDestroySyntaxSymbolInstances(SParseTreeEntry **ppList);

// The header of the entry's chain.
SParseTreeEntry *ParseTreeChainHeader(SParseTreeEntry *pEntry);

// The name of the entry's symbol.
const char *GetSyntaxSymbolDescription(const SParseContext *pContext, const SParseTreeEntry *pEntry);
// Lists the tree on trace channel 0.
void DumpParseTreeDescription(const SParseContext *pContext, const char *pszTitle);
