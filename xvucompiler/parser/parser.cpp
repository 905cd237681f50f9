// Backtracking top-down parser: parse context, tree building, chronological backtracking, pruning.
#include "parser.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "compiler_log.h"
#include "parsetools.h"
#include "symtab.h"

// Builds a parse tree over a context's tokens by trying the rules of each symbol in grammar order
// and returning to the latest open choice when a token or a check fails. CreateParseContext runs
// the steps in order: copy the source, make and filter the tokens, check statement lengths, build
// the tree, prune it. In the tree, a header entry stands for a symbol with a chosen rule, and the
// rule's symbols follow it as a chain; a rule symbol in a chain has its own header as child. The
// cursor nCurrentToken moves forward with each accepted token and back with each removed entry.
// Entries live in blocks owned by the context and are recycled through a free list.
struct SParseTreeEntryBlock
{
    static constexpr int kEntries = 4096;
    SParseTreeEntryBlock *pNext;
    SParseTreeEntry aEntries[kEntries];
};

namespace
{
    constexpr int kParseSymbolTableNames = 100;

    // Takes a released entry first, then the next unused one of the newest block, and allocates a
    // block only when that is full. Recycled entries still hold old links, so the entry is cleared
    // before it is handed out.
    SParseTreeEntry *NewEntry(SParseContext *pContext)
    {
        SParseTreeEntry *pEntry = pContext->pFreeEntries;
        if (pEntry)
            pContext->pFreeEntries = pEntry->pNext;
        else
        {
            if (!pContext->pEntryBlocks || pContext->nEntriesUsedInBlock == SParseTreeEntryBlock::kEntries)
            {
                SParseTreeEntryBlock *pBlock =
                    static_cast<SParseTreeEntryBlock *>(XVU_ALLOC(sizeof(SParseTreeEntryBlock)));
                if (!pBlock)
                    return nullptr;
                pBlock->pNext = pContext->pEntryBlocks;
                pContext->pEntryBlocks = pBlock;
                pContext->nEntriesUsedInBlock = 0;
            }
            pEntry = &pContext->pEntryBlocks->aEntries[pContext->nEntriesUsedInBlock++];
        }
        *pEntry = {};
        return pEntry;
    }

    // Overwrites pNext to link the entry into the free list, so the caller must have read the
    // entry's own links before.
    void ReleaseEntry(SParseContext *pContext, SParseTreeEntry *pEntry)
    {
        pEntry->pNext = pContext->pFreeEntries;
        pContext->pFreeEntries = pEntry;
    }

    const SSyntaxSymbol &Symbol(const SParseContext *pContext, int nSymbol)
    {
        return pContext->pSyntaxTable->pSymbols[nSymbol];
    }

    // The tokens that end a statement: those of the token symbols that close a rule with the stop flag.
    std::vector<int> StatementEndTokens(const SSyntaxTable &table)
    {
        std::vector<int> vTokens;
        // A rule takes GetRuleSize + 1 words: the size word, the left-hand symbol, then the
        // right-hand symbols. With size 3 at word w, the last symbol is at w + 3 and the next rule
        // starts at w + 4. The last two words of the grammar are not read as a rule.
        for (int w = 0; w < table.nGrammarWords - 2; w += GetRuleSize(table.puGrammar, w) + 1)
        {
            const int nLast = int(table.puGrammar[w + GetRuleSize(table.puGrammar, w)]);
            if (StopBackTrackingEnabled(table.puGrammar, w) && table.pSymbols[nLast].eKind == SYNTAX_TOKEN)
                vTokens.push_back(table.pSymbols[nLast].nTokenId);
        }
        return vTokens;
    }

    // Refuses a run of more than kMaxStatementTokens tokens without a statement end, at its first
    // token too many.
    bool CheckStatementLengths(const SParseContext *pContext)
    {
        const std::vector<int> vEnds = StatementEndTokens(*pContext->pSyntaxTable);
        // Without a token that ends statements there is no run to measure, and any length passes.
        if (vEnds.empty())
            return true;
        int nRun = 0;
        for (int i = 0; i < pContext->nTokens; ++i)
        {
            bool bEnd = false;
            for (int nEnd : vEnds)
                bEnd = bEnd || pContext->pTokens[i].nTokenId == nEnd;
            // The ending token sets the run to 0 and is not counted itself, so a statement may
            // hold kMaxStatementTokens tokens and its end.
            nRun = bEnd ? 0 : nRun + 1;
            if (nRun > kMaxStatementTokens)
            {
                DebugMessageWithLineInfo(&pContext->pTokens[i], "Error: Statement longer than %d tokens\n",
                                         kMaxStatementTokens);
                return false;
            }
        }
        return true;
    }
} // namespace

SParseContext *CreateParseContext(const SLexRulesDatabase *pDatabase, const SSyntaxTable *pSyntax,
                                  const char *pszSource, int nStartSymbol, const int *pnRemovedTokens,
                                  int nRemovedTokens)
{
    SParseContext *pContext = static_cast<SParseContext *>(XVU_ALLOC(sizeof(SParseContext)));
    if (!pContext)
    {
        DebugMessage("CreateParseContext: Failed to alloc memory for parse context\n");
        return nullptr;
    }
    *pContext = {};
    // The context was zeroed just before, so DestroyParseContext can be called from each failure
    // below, whatever has been built by then. The database and the syntax table are only borrowed
    // and have to outlive the context.
    pContext->pLexDatabase = pDatabase;
    pContext->pSyntaxTable = pSyntax;
    // With -1 here, a failure at token 0 already counts as further than anything before it.
    pContext->nFurthestFailureToken = -1;
    pContext->nFurthestFailureSymbol = -1;
    pContext->nLastStatementToken = -1;
    pContext->pMatchTable = CreateMatchTable(pDatabase);
    if (!pContext->pMatchTable)
    {
        DebugMessage("CreateParseContext: Failed to create a match table\n");
        DestroyParseContext(pContext);
        return nullptr;
    }
    pContext->nSourceLength = strlen(pszSource);
    // Token line starts point into this copy, so the caller's text is not needed after this call.
    pContext->pcSource = static_cast<char *>(XVU_ALLOC(pContext->nSourceLength + 1));
    if (!pContext->pcSource)
    {
        DebugMessage("CreateParseContext: Failed to alloc memory for copy of source code\n");
        DestroyParseContext(pContext);
        return nullptr;
    }
    memcpy(pContext->pcSource, pszSource, pContext->nSourceLength + 1);

    // Tokens, before and after removal; the token list reports its own failures.
    if (!CreateTokenList(pContext))
    {
        DestroyParseContext(pContext);
        return nullptr;
    }
    DumpLogMessage(eLogTokensGenerated, 0, "\nString:\n\n%s \nGenerates tokens:\n", pContext->pcSource);
    DecodeTokenList(pContext);
    // Removal comes before the length check and the parse, so the removed tokens neither count
    // towards a statement's length nor have to appear in the grammar.
    if (!RemoveTokens(pContext, pnRemovedTokens, nRemovedTokens))
    {
        DestroyParseContext(pContext);
        return nullptr;
    }
    DumpLogMessage(eLogTokensGenerated, 0, "\nAfter token removal:\n");
    DecodeTokenList(pContext);
    if (!CheckStatementLengths(pContext))
    {
        DestroyParseContext(pContext);
        return nullptr;
    }

    // The symbol table has to exist before the tree is built, since each header notes its entry
    // count to be able to take names back.
    pContext->pSymTable = CreateSymTable(kParseSymbolTableNames);
    if (!pContext->pSymTable)
    {
        DebugMessage("CreateParseContext: Failed to create symbol table\n");
        DestroyParseContext(pContext);
        return nullptr;
    }
    if (!CreateParseTree(pContext, nStartSymbol))
    {
        // Failures inside the parse are only recorded, because most of them are undone by another
        // rule. The furthest one is reported here, once the parse as a whole has failed.
        ReportError(pContext);
        DestroyParseContext(pContext);
        return nullptr;
    }
    DumpParseTreeDescription(pContext, "\nParse tree:\n");
    if (!RemoveEmptyParseTreeBranches(pContext))
    {
        DestroyParseContext(pContext);
        return nullptr;
    }
    DumpParseTreeDescription(pContext, "\nParse tree without empty branches:\n");
    return pContext;
}

// Also serves contexts that were only partly built. The source copy goes after the tokens and the
// tree, which point into it directly or through the tokens.
void DestroyParseContext(SParseContext *pContext)
{
    if (!pContext)
        return;
    DestroyParseTree(pContext);
    DestroySymTable(pContext->pSymTable);
    FreeMatchTable(pContext->pMatchTable);
    DestroyTokenList(pContext);
    XVU_FREE(pContext->pszFurthestFailureMessage);
    XVU_FREE(pContext->pcSource);
    XVU_FREE(pContext);
}

// Moves a header to its symbol's first rule when nRule is negative, else to the rule after the
// current one. Returns 0 when none is left and then leaves the header as it was. The position
// becomes 1, the header's own place, so the chain below it must already be gone when the rule
// changes.
int FindRule(const SParseContext *pContext, SParseTreeEntry *pHeader)
{
    const SSyntaxTable &table = *pContext->pSyntaxTable;
    int nRule = -1;
    if (pHeader->nRule < 0)
        nRule = table.pnFirstRule[pHeader->nSymbol];
    else
    {
        // The rules of one left-hand side lie together: the next one, if any, follows directly.
        nRule = pHeader->nRule + GetRuleSize(table.puGrammar, pHeader->nRule) + 1;
        if (int(table.puGrammar[nRule + 1]) != pHeader->nSymbol)
            nRule = -1;
    }
    if (nRule < 0)
        return 0;
    pHeader->nRule = nRule;
    pHeader->nPosition = 1;
    return 1;
}

namespace
{
    // Runs a grammar callback with its messages held back: an acceptance lets them through (only internal
    // errors speak then); a rejection leaves them in sMessages, for the failure record.
    template<typename FCallback>
    bool HoldBackMessages(FCallback fnCallback, std::string &sMessages)
    {
        bool bAccept;
        {
            // The capture is confined to this inner block so that it has ended before the messages
            // are passed on below; otherwise they would be caught again.
            CDebugMessageCapture capture(sMessages);
            bAccept = fnCallback();
        }
        if (bAccept && !sMessages.empty())
            DebugMessage("%s", sMessages.c_str());
        return bAccept;
    }

    // A new entry for the symbol, or nothing after the message.
    SParseTreeEntry *NewSymbolEntry(SParseContext *pContext, int nSymbol, const char *pszFailure)
    {
        SParseTreeEntry *pNew = NewEntry(pContext);
        if (!pNew)
        {
            DebugMessage("%s", pszFailure);
            return nullptr;
        }
        pNew->nSymbol = nSymbol;
        pNew->eSymbolKind = Symbol(pContext, nSymbol).eKind;
        return pNew;
    }
} // namespace

// Appends after pEntry, which must be the last of its chain, as its pNext is overwritten. The new
// entry shares the rule and takes the next position, so the last entry alone tells how far the
// rule has come.
SParseTreeEntry *ParseTreeAddNextEntry(SParseContext *pContext, SParseTreeEntry *pEntry, int nSymbol)
{
    SParseTreeEntry *pNew = NewSymbolEntry(pContext, nSymbol, "CreateParseTree: Failed to alloc memory for tree!\n");
    if (!pNew)
        return nullptr;
    pNew->nRule = pEntry->nRule;
    pNew->nPosition = pEntry->nPosition + 1;
    pNew->pPrev = pEntry;
    pEntry->pNext = pNew;
    return pNew;
}

SParseTreeEntry *ParseTreeAddChildEntry(SParseContext *pContext, SParseTreeEntry *pEntry, int nSymbol)
{
    SParseTreeEntry *pNew =
        NewSymbolEntry(pContext, nSymbol, "ParseTreeAddChildEntry: Failed to alloc memory for tree!\n");
    if (!pNew)
        return nullptr;
    // A negative rule makes FindRule start with the symbol's first rule.
    pNew->nRule = -1;
    pNew->nPosition = 1;
    // Names entered from here on belong to this header; when it changes its rule, the symbol table
    // is cut back to this count.
    pNew->nSymbolMark = pContext->pSymTable ? pContext->pSymTable->nEntries : 0;
    pNew->pParent = pEntry;
    if (pEntry)
        pEntry->pChild = pNew;
    return pNew;
}

// Unlinks one entry, gives its tokens back to the cursor and returns the parent or the previous
// entry. Only the entry itself is released, so its child must have been removed before. An entry
// has either a parent (a header) or a previous entry (a chain member); the root has neither and is
// refused.
SParseTreeEntry *ParseTreeRemoveEntry(SParseContext *pContext, SParseTreeEntry *pEntry)
{
    if (pEntry->pParent && pEntry->pPrev)
    {
        DebugMessage("ParseTreeRemoveEntry: Cannot remove a dual linked entry!\n");
        return nullptr;
    }
    if (!pEntry->pParent && !pEntry->pPrev)
    {
        DebugMessage("ParseTreeRemoveEntry: No previous/parent links cannot remove!\n");
        return nullptr;
    }
    // The callback runs while the entry is still linked and its tokens still count as consumed.
    if (pEntry->pfnRemove)
        pEntry->pfnRemove(pContext, pEntry);
    pContext->nCurrentToken -= pEntry->nTokensConsumed;

    SParseTreeEntry *pResult;
    if (pEntry->pParent)
    {
        pResult = pEntry->pParent;
        pResult->pChild = nullptr;
    }
    else
    {
        pResult = pEntry->pPrev;
        // During backtracking the entry is the last of its chain, but pruning also takes entries
        // from the middle. Positions are not renumbered: of entries at 2, 3 and 4, removing the
        // second leaves 2 and 4.
        pResult->pNext = pEntry->pNext;
        if (pEntry->pNext)
            pEntry->pNext->pPrev = pResult;
    }
    ReleaseEntry(pContext, pEntry);
    return pResult;
}

// Removes the token entries at the end of a chain and stops at a rule entry or at the header.
// Tokens have no alternatives of their own, so there is nothing to retry in them.
SParseTreeEntry *ReplaceTokens(SParseContext *pContext, SParseTreeEntry *pEntry)
{
    while (pEntry && pEntry->eSymbolKind == SYNTAX_TOKEN && pEntry->pPrev)
    {
        pEntry = ParseTreeRemoveEntry(pContext, pEntry);
        if (!pEntry)
            DebugMessage("ReplaceTokens: Failed to remove token entry from parse tree!\n");
    }
    return pEntry;
}

// Undoes the parse from its latest step backwards until a header has another rule to try, and
// returns that header with an empty chain. Null means that the search is over or that the tree is
// broken.
SParseTreeEntry *ParseTreeFindNextUntriedEntry(SParseContext *pContext, SParseTreeEntry *pEntry)
{
    for (;;)
    {
        // Give back the tokens at the end of this chain, then go to the last entry below and do the same.
        pEntry = ReplaceTokens(pContext, pEntry);
        if (!pEntry)
            return nullptr;
        // The next entry goes before the child, so the walk ends at the most recent entry: the
        // last of the chain, then the last of the chain below it.
        while (pEntry->pNext || pEntry->pChild)
            pEntry = pEntry->pNext ? pEntry->pNext : pEntry->pChild;
        pEntry = ReplaceTokens(pContext, pEntry);
        if (!pEntry)
            return nullptr;

        if (pEntry == pContext->pRoot)
        {
            // Every alternative failed; the report names the furthest failure.
            DumpLogMessage(eLogParsingLog, 0, "ParseTreeFindNextUntriedEntry: Failed to parse input!\n");
            return nullptr;
        }
        if (pEntry->pPrev)
        {
            // A rule entry whose chain is still below it; one without is a broken tree.
            if (!pEntry->pChild)
            {
                DebugMessage("ParseTreeFindNextUntriedEntry: Invalid tree!\n");
                return nullptr;
            }
            continue;
        }

        // A header with an empty chain: a completed statement ends the search, another rule is tried,
        // or the chain goes and the search goes on before it.
        if (pEntry->bStop)
        {
            DumpLogMessage(eLogParsingLog, 0,
                           "ParseTreeFindNextUntriedEntry: Found stop back tracking flag\nTerminating parsing at "
                           "rule '%s'\n",
                           GetSyntaxSymbolDescription(pContext, pEntry));
            return nullptr;
        }
        if (FindRule(pContext, pEntry))
        {
            // The names entered since this header chose its rule belong to abandoned alternatives.
            if (pContext->pSymTable && pContext->pSymTable->nEntries > pEntry->nSymbolMark)
                RemoveSymbol(pContext->pSymTable, pEntry->nSymbolMark);
            return pEntry;
        }
        // The header goes first and then the entry it hangs from, since removing the header
        // returns that entry and removing an entry does not release its child. The result is the
        // entry before it in the outer chain, where the search goes on.
        SParseTreeEntry *pHanging = ParseTreeRemoveEntry(pContext, pEntry);
        if (!pHanging)
        {
            DebugMessage("ParseTreeFindNextUntriedEntry: Failed to remove head rule entry from parse tree!\n");
            return nullptr;
        }
        pEntry = ParseTreeRemoveEntry(pContext, pHanging);
        if (!pEntry)
        {
            DebugMessage("ParseTreeFindNextUntriedEntry: Failed to remove sub rule entry from parse tree!\n");
            return nullptr;
        }
    }
}

// Runs one loop over pCurrent, the last entry of the chain being built. If the chain is complete,
// the loop goes up to the outer chain; otherwise it matches a token or opens a header for the next
// symbol. Nesting lives in the tree and not in recursion, so deep input does not use up the call
// stack.
int CreateParseTree(SParseContext *pContext, int nStartSymbol)
{
    const SSyntaxTable &table = *pContext->pSyntaxTable;
    const uint32_t *puGrammar = table.puGrammar;
    const bool bTrace = GetLogFile(eLogParsingLog) != nullptr;
    DestroyParseTree(pContext);
    pContext->nCurrentToken = 0;
    pContext->pRoot = ParseTreeAddChildEntry(pContext, nullptr, nStartSymbol);
    if (!pContext->pRoot)
        return 0;
    // The root keeps this first rule for the whole parse, since the search ends when it comes back
    // to the root.
    if (!FindRule(pContext, pContext->pRoot))
    {
        DebugMessage("CreateParseTree: Couldn't find starting symbol!\n");
        DestroyParseTree(pContext);
        return 0;
    }

    SParseTreeEntry *pCurrent = pContext->pRoot;
    for (;;)
    {
        // A complete chain: check it, then continue in the chain it hangs from.
        if (pCurrent->nPosition == GetRuleSize(puGrammar, pCurrent->nRule))
        {
            SParseTreeEntry *pHeader = ParseTreeChainHeader(pCurrent);
            const SSyntaxSymbol &row = table.pSymbols[pHeader->nSymbol];
            std::string sMessages;
            if (row.pfnCheck &&
                !HoldBackMessages([&] { return row.pfnCheck(pContext, pHeader, &row) != 0; }, sMessages))
            {
                // A check that rejects silently (a name of another kind) is no failure to report.
                if (!sMessages.empty())
                    LogError(pContext, row.nId, sMessages);
                if (bTrace)
                    DumpLogMessage(eLogParsingLog, 0, "Check of %s rejected\n", row.szName);
                pCurrent = ParseTreeFindNextUntriedEntry(pContext, pHeader);
                if (!pCurrent)
                    break;
                continue;
            }
            // The flag is set only after the check has accepted the rule. From then on,
            // backtracking that has emptied this header's chain gives up instead of trying its
            // other rules.
            if (StopBackTrackingEnabled(puGrammar, pHeader->nRule))
                pHeader->bStop = 1;
            if (pHeader == pContext->pRoot)
            {
                // A complete root counts only if it has used up every token; leftover tokens make
                // the parse fail without a further search.
                if (pContext->nCurrentToken == pContext->nTokens)
                    return 1;
                break;
            }
            // The header's parent is the entry for the same symbol in the outer chain, and its
            // position tells which symbol comes next there.
            pCurrent = pHeader->pParent;
            continue;
        }

        // The next symbol of the current rule.
        const int nSymbol = int(puGrammar[pCurrent->nRule + pCurrent->nPosition + 1]);
        const SSyntaxSymbol &row = table.pSymbols[nSymbol];
        if (row.eKind == SYNTAX_TOKEN)
        {
            int nConsumed = 0;
            // Past the last token there is nothing to offer, and the symbol fails without its
            // callback being asked.
            const SToken *pToken =
                pContext->nCurrentToken < pContext->nTokens ? &pContext->pTokens[pContext->nCurrentToken] : nullptr;
            std::string sMessages;
            const bool bAccept =
                pToken && row.pfnMatch &&
                HoldBackMessages([&] { return row.pfnMatch(pContext, pCurrent, &row, pToken, &nConsumed) != 0; },
                                 sMessages);
            if (bTrace)
                DumpLogMessage(eLogParsingLog, 0, "%s %s token %d\n", row.szName, bAccept ? "matches" : "fails on",
                               pContext->nCurrentToken);
            if (bAccept)
            {
                SParseTreeEntry *pEntry = ParseTreeAddNextEntry(pContext, pCurrent, nSymbol);
                if (!pEntry)
                    break;
                pEntry->pToken = pToken;
                // The count is kept in the entry so that ParseTreeRemoveEntry can give back
                // exactly these tokens. A callback that accepts and leaves the count at 0 does not
                // move the cursor.
                pEntry->nTokensConsumed = nConsumed;
                pContext->nCurrentToken += nConsumed;
                pCurrent = pEntry;
                continue;
            }
            LogError(pContext, nSymbol, sMessages);
            pCurrent = ParseTreeFindNextUntriedEntry(pContext, pCurrent);
            if (!pCurrent)
                break;
        }
        else if (row.eKind == SYNTAX_RULE)
        {
            // A rule symbol gets two entries: one that holds its place in the current chain and,
            // as its child, a header that carries the rule chosen for it.
            SParseTreeEntry *pEntry = ParseTreeAddNextEntry(pContext, pCurrent, nSymbol);
            if (!pEntry)
                break;
            SParseTreeEntry *pHeader = ParseTreeAddChildEntry(pContext, pEntry, nSymbol);
            if (!pHeader)
            {
                DebugMessage("CreateParseTree: Failed to create header rule!\n");
                break;
            }
            if (!FindRule(pContext, pHeader))
            {
                DebugMessage("CreateParseTree: Failed to find rule %s!\n", row.szName);
                break;
            }
            // Notes where a statement begins, for ReportError. The value only grows and is not
            // taken back when the parser backtracks.
            if (StopBackTrackingEnabled(puGrammar, pHeader->nRule) &&
                pContext->nCurrentToken > pContext->nLastStatementToken)
                pContext->nLastStatementToken = pContext->nCurrentToken;
            pCurrent = pHeader;
        }
        else
        {
            DebugMessage("CreateParseTree: Invalid symbol type!\n");
            break;
        }
    }
    // Only the tree goes; the furthest failure stays in the context for ReportError.
    DestroyParseTree(pContext);
    return 0;
}

// Keeps the failure with the highest token index. At the same token the first symbol stays, but a
// message is still taken if none is there yet: a silent failure of A at token 5, then one of B
// with a message, leaves symbol A with B's message. Must be called before backtracking, which
// moves the cursor back.
void LogError(SParseContext *pContext, int nSymbol, const std::string &sMessage)
{
    const int nToken = pContext->nCurrentToken;
    if (nToken < pContext->nFurthestFailureToken)
        return;
    if (nToken > pContext->nFurthestFailureToken)
    {
        pContext->nFurthestFailureToken = nToken;
        pContext->nFurthestFailureSymbol = nSymbol;
        XVU_FREE(pContext->pszFurthestFailureMessage);
        pContext->pszFurthestFailureMessage = nullptr;
    }
    if (!sMessage.empty() && !pContext->pszFurthestFailureMessage)
    {
        // If memory runs out the message stays null, and ReportError falls back to naming the
        // expected symbol.
        pContext->pszFurthestFailureMessage = static_cast<char *>(XVU_ALLOC(sMessage.size() + 1));
        if (pContext->pszFurthestFailureMessage)
            memcpy(pContext->pszFurthestFailureMessage, sMessage.c_str(), sMessage.size() + 1);
    }
}

// Reports the recorded failure in order of preference: the callback's own message, then the end of
// the program, then the token found and the symbol expected. Says nothing if no failure was
// recorded.
void ReportError(const SParseContext *pContext)
{
    const int nToken = pContext->nFurthestFailureToken;
    if (nToken < 0)
        return;
    if (pContext->pszFurthestFailureMessage)
    {
        DebugMessage("%s", pContext->pszFurthestFailureMessage);
        return;
    }
    if (nToken >= pContext->nTokens - 1)
    {
        DebugMessage("Unexpected end of program found, possible missing 'END' declaration?\n");
        return;
    }
    const SToken &token = pContext->pTokens[nToken];
    const char *pszFound = GetTokenDescription(pContext->pLexDatabase->pTable, token.nTokenId);
    const char *pszExpected = Symbol(pContext, pContext->nFurthestFailureSymbol).szName;
    // A word where a statement began and failed (nothing got further): the expected symbol is only the first
    // one tried.
    if (pContext->nLastStatementToken == nToken && token.pszText &&
        (isalpha(static_cast<unsigned char>(token.pszText[0])) || token.pszText[0] == '_'))
        DebugMessageWithLineInfo(&token, "Found %s, Expected %s? (token = %d)\nunknown instruction '%s'\n", pszFound,
                                 pszExpected, nToken, token.pszText);
    else
        DebugMessageWithLineInfo(&token, "Found %s, Expected %s? (token = %d)\n", pszFound, pszExpected, nToken);
}

// Relies on an entry not being released before its turn: a chain is taken away only when it has no
// entries left, so one that still holds a collected empty entry stays.
int RemoveEmptyParseTreeBranches(SParseContext *pContext)
{
    if (!pContext->pRoot)
        return 1;
    // The empty entries first (the walk must not run over removed entries), then each with the chains
    // it leaves without entries.
    const int nEmpty = pContext->pSyntaxTable->nEmptySymbol;
    std::vector<SParseTreeEntry *> vEmpty;
    // Only chain members are collected, as a header has no previous entry.
    for (SParseTreeEntry *pEntry = pContext->pRoot; pEntry; pEntry = ParseTreeWalkNext(pEntry, pContext->pRoot, 1))
        if (pEntry->nSymbol == nEmpty && pEntry->pPrev)
            vEmpty.push_back(pEntry);
    for (SParseTreeEntry *pEntry : vEmpty)
    {
        SParseTreeEntry *pHeader = ParseTreeChainHeader(pEntry);
        if (!ParseTreeRemoveEntry(pContext, pEntry))
        {
            DebugMessage("RemoveEmptyBranches: Failed to remove branch!\n");
            return 0;
        }
        // Removing the last entry of a chain can empty the chain above in turn, so the loop climbs
        // until a header still has entries or the root is reached. The root stays even when
        // nothing is left below it.
        while (!pHeader->pNext && pHeader != pContext->pRoot)
        {
            SParseTreeEntry *pHanging = pHeader->pParent;
            if (!pHanging)
            {
                DebugMessage("RemoveEmptyBranches: Invalid tree! No parent node for header\n");
                return 0;
            }
            // The outer header has to be found first, because pHanging is released by the next
            // line.
            SParseTreeEntry *pOuter = ParseTreeChainHeader(pHanging);
            if (!ParseTreeRemoveEntry(pContext, pHeader) || !ParseTreeRemoveEntry(pContext, pHanging))
            {
                DebugMessage("RemoveEmptyBranches: Failed to remove branch!\n");
                return 0;
            }
            pHeader = pOuter;
        }
    }
    return 1;
}

// Frees the blocks without visiting the entries, so their pfnRemove callbacks are not run, and
// every entry pointer held elsewhere becomes invalid. The cleared fields let CreateParseTree start
// afresh on the same context.
void DestroyParseTree(SParseContext *pContext)
{
    // Every entry, in the tree or released, lies in the context's blocks.
    while (pContext->pEntryBlocks)
    {
        SParseTreeEntryBlock *pNext = pContext->pEntryBlocks->pNext;
        XVU_FREE(pContext->pEntryBlocks);
        pContext->pEntryBlocks = pNext;
    }
    pContext->nEntriesUsedInBlock = 0;
    pContext->pFreeEntries = nullptr;
    pContext->pRoot = nullptr;
}
