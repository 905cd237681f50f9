// Queries over a parse tree: walks in source order and searches for the entries of a symbol.
#include "parsetools.h"

#include "compiler_log.h"

namespace
{
    // A rule symbol appears twice in the tree: as the entry in the enclosing chain and as the
    // header below that entry. The child test drops the former, so each use of a rule counts once.
    bool Matches(const SParseTreeEntry *pEntry, int nSymbol)
    {
        return pEntry->nSymbol == nSymbol && !pEntry->pChild;
    }
} // namespace

SParseTreeEntry *ParseTreeWalkNext(SParseTreeEntry *pEntry, const SParseTreeEntry *pStart, int bGoBeyond)
{
    if (pEntry->pChild)
        return pEntry->pChild;
    // For a chain A, B, C with b, t hanging below B, the walk from A gives B, b, t, C: at t it
    // goes back to b, up to B and on to C. B's child is not taken again, because only pNext is
    // looked at after climbing.
    for (;;)
    {
        if (pEntry->pNext)
            return pEntry->pNext;
        // Back to the chain's header, not past the start, then up to the entry it hangs from.
        while (pEntry->pPrev)
        {
            // pStart may stand in mid-chain. Getting here with it means that nothing follows it in
            // its chain, and going further back would leave the range.
            if (pEntry == pStart && !bGoBeyond)
                return nullptr;
            pEntry = pEntry->pPrev;
        }
        if ((pEntry == pStart && !bGoBeyond) || !pEntry->pParent)
            return nullptr;
        pEntry = pEntry->pParent;
    }
}

SParseTreeEntry *ParseTreeGetNextInstance(SParseTreeEntry *pStart, int nSymbol, int bGoBeyond)
{
    if (!pStart)
    {
        DebugMessage("ParseTreeGetNextInstance: Start point is NULL! \n");
        return nullptr;
    }
    // pStart itself is not tested, so a caller can pass the last match to get the following one.
    for (SParseTreeEntry *pEntry = ParseTreeWalkNext(pStart, pStart, bGoBeyond); pEntry;
         pEntry = ParseTreeWalkNext(pEntry, pStart, bGoBeyond))
        if (Matches(pEntry, nSymbol))
            return pEntry;
    return nullptr;
}

int ParseTreeExtractSyntaxSymbolInstances(SParseTreeEntry *pStart, int nSymbol, SParseTreeEntry **ppList)
{
    int nCount = 0;
    for (SParseTreeEntry *pEntry = pStart; pEntry; pEntry = ParseTreeWalkNext(pEntry, pStart, 0))
        if (Matches(pEntry, nSymbol))
        {
            // The list's size isn't known here: ppList needs room for every match, which a first
            // pass without a list counts.
            if (ppList)
                ppList[nCount] = pEntry;
            ++nCount;
        }
    return nCount;
}

int ParseTreeGetNumberOfSyntaxSymbolInstances(SParseTreeEntry *pStart, int nSymbol)
{
    return ParseTreeExtractSyntaxSymbolInstances(pStart, nSymbol, nullptr);
}

SParseTreeEntry **ParseTreeGetSyntaxSymbolInstances(SParseTreeEntry *pStart, int *pnCount, int nSymbol)
{
    *pnCount = ParseTreeGetNumberOfSyntaxSymbolInstances(pStart, nSymbol);
    // No matches and a failed allocation both give nothing and a count of 0.
    if (*pnCount == 0)
        return nullptr;
    SParseTreeEntry **ppList = static_cast<SParseTreeEntry **>(XVU_ALLOC(sizeof(SParseTreeEntry *) * size_t(*pnCount)));
    if (!ppList)
    {
        DebugMessage("GetDeclarations: Failed to alloc memory!\n");
        *pnCount = 0;
        return nullptr;
    }
    // The list points into the tree, so it is of use only while those entries exist.
    ParseTreeExtractSyntaxSymbolInstances(pStart, nSymbol, ppList);
    return ppList;
}

void ParseTreeDestroySyntaxSymbolInstances(SParseTreeEntry **ppList)
{
    XVU_FREE(ppList);
}

SParseTreeEntry *ParseTreeChainHeader(SParseTreeEntry *pEntry)
{
    while (pEntry->pPrev)
        pEntry = pEntry->pPrev;
    return pEntry;
}

const char *GetSyntaxSymbolDescription(const SParseContext *pContext, const SParseTreeEntry *pEntry)
{
    return pContext->pSyntaxTable->pSymbols[pEntry->nSymbol].szName;
}

void DumpParseTreeDescription(const SParseContext *pContext, const char *pszTitle)
{
    if (!GetLogFile(eLogParseTree) || !pContext->pRoot)
        return;
    DumpLogMessage(eLogParseTree, 0, "%s", pszTitle);
    // A chain is listed one deeper than the entry it hangs from; the walk keeps no stack.
    int nDepth = 0;
    SParseTreeEntry *pEntry = pContext->pRoot;
    while (pEntry)
    {
        const SToken *pToken = pEntry->pToken;
        const bool bText = pToken && pToken->pszText && pEntry->eSymbolKind == SYNTAX_TOKEN;
        // Only the printed indent is capped; nDepth goes on counting so that the climb below stays
        // in step.
        DumpLogMessage(eLogParseTree, nDepth < 100 ? nDepth : 100, "%s%s%s\n",
                       GetSyntaxSymbolDescription(pContext, pEntry), bText ? " " : "", bText ? pToken->pszText : "");
        if (pEntry->pChild)
        {
            pEntry = pEntry->pChild;
            ++nDepth;
            continue;
        }
        // The root chain's header has no parent, which ends both loops.
        while (pEntry && !pEntry->pNext)
        {
            pEntry = ParseTreeChainHeader(pEntry)->pParent;
            --nDepth;
        }
        if (pEntry)
            pEntry = pEntry->pNext;
    }
}
