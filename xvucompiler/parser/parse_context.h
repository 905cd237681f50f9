// The parse context: tokens, parse tree and symbols of one source text, tied together.
#pragma once

#include <cstddef>

#include "lex.h"

struct SSyntaxTable;
struct SParseTreeEntry;
struct SParseTreeEntryBlock;
struct SSymTable;

struct SParseContext
{
    const SLexRulesDatabase *pLexDatabase;
    const SSyntaxTable *pSyntaxTable;
    SLexMatchTable *pMatchTable;

    // The context's copy of the source; token line starts point into it.
    char *pcSource;
    size_t nSourceLength;

    // Tokeniser position.
    const char *pcLineStart;
    const char *pcCursor;
    int nLine;

    SToken *pTokens;
    int nTokens;
    // Token texts, NUL-terminated one after the other; sized by CreateTokenList.
    char *pcTextStore;
    size_t nTextStoreSize;
    size_t nTextStoreUsed;

    int nCurrentToken;         // tokens consumed so far
    int nFurthestFailureToken; // -1 while none
    int nFurthestFailureSymbol;
    char *pszFurthestFailureMessage; // what a callback said when it failed there, or nothing
    int nLastStatementToken;         // the latest token at which a statement was begun, -1 before any

    SParseTreeEntry *pRoot;
    // Tree entries come from blocks owned by the context; released entries are kept for reuse.
    SParseTreeEntryBlock *pEntryBlocks;
    int nEntriesUsedInBlock;
    SParseTreeEntry *pFreeEntries;
    SSymTable *pSymTable; // names registered while parsing
};
