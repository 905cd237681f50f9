// Parse-tree lookups of the ARB front end (internal).
#pragma once

#include "arbvp_grammar.h"
#include "compiler_log.h"
#include "parsetools.h"

// The first entry of the symbol below a rule's header (its chain and everything below it), or nothing.
inline SParseTreeEntry *ArbVPFind(SParseTreeEntry *pHeader, int nSymbol)
{
    return ParseTreeGetNextInstance(pHeader, nSymbol, 0);
}

// The same for a symbol that every tree of the shipped grammar has there; its absence is reported as
// an internal error naming the operation and the symbol.
inline SParseTreeEntry *ArbVPRequire(SParseTreeEntry *pHeader, int nSymbol, const char *pszFunction,
                                     const char *pszSymbol)
{
    SParseTreeEntry *pEntry = pHeader ? ArbVPFind(pHeader, nSymbol) : nullptr;
    if (!pEntry)
        DebugMessage("%s: Failed to find %s, bad tree?\n", pszFunction, pszSymbol);
    return pEntry;
}
#define ARBVP_REQUIRE(pHeader, nSymbol) ArbVPRequire((pHeader), (nSymbol), __func__, #nSymbol)

// The symbol of the first entry of the alternative chosen below a rule's header, or -1.
inline int ArbVPChosenSymbol(const SParseTreeEntry *pHeader)
{
    return pHeader && pHeader->pNext ? pHeader->pNext->nSymbol : -1;
}

// The header of the chain hanging from the first entry below a rule's header.
inline SParseTreeEntry *ArbVPChosenChain(const SParseTreeEntry *pHeader)
{
    return pHeader && pHeader->pNext ? pHeader->pNext->pChild : nullptr;
}

// The text of the first identifier below a header, or nothing.
inline const char *ArbVPIdentifierText(SParseTreeEntry *pHeader, SParseTreeEntry **ppEntry = nullptr)
{
    SParseTreeEntry *pEntry = ArbVPFind(pHeader, SYMARBVP_IDENTIFIER);
    if (ppEntry)
        *ppEntry = pEntry;
    return pEntry && pEntry->pToken ? pEntry->pToken->pszText : nullptr;
}
