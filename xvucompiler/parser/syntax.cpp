// Syntax table construction: validation of the symbol rows, removal of left recursion and rule order.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "compiler_log.h"
#include "syntax.h"

namespace
{
    // Builds the table that a parser works on from the caller's symbol rows and grammar words.
    // CreateSyntaxTable checks the rows, walks the rules to find left recursion, rewrites them
    // into a vector, copies the result into the table and has SortSyntaxGrammar reorder it in
    // place. Only then does it record word indices in pnFirstRule, since sorting moves the rules.
    // Each walk steps from header to header, and those over the caller's grammar and in the sort
    // stop at the rule whose left-hand side is the last symbol, so a grammar without its end
    // record would be read past its end.
    struct SRuleRef
    {
        int nStart; // word index of the header
        int nGroup; // order of first appearance of its left-hand side
        // Counts the left-hand side but not the header, so the rule takes nSize + 1 words.
        int nSize;
    };

    void TraceTable(const SSyntaxTable &table)
    {
        if (GetLogFile(eLogSymbols))
            for (int i = 0; i < table.nSymbols; ++i)
            {
                const SSyntaxSymbol &s = table.pSymbols[i];
                DumpLogMessage(eLogSymbols, 0, "%3d %-24s kind %d token %d%s%s\n", s.nId, s.szName, s.eKind, s.nTokenId,
                               s.pszRequiredText ? " text " : "", s.pszRequiredText ? s.pszRequiredText : "");
            }
        // This walk goes by word count, so the end record is printed too, as the last symbol with
        // nothing after ":=".
        if (GetLogFile(eLogSyntaxGrammar))
            for (int w = 0; w < table.nGrammarWords;)
            {
                const int nSize = GetRuleSize(table.puGrammar, w);
                DumpLogMessage(eLogSyntaxGrammar, 0, "%s :=", table.pSymbols[table.puGrammar[w + 1]].szName);
                for (int i = 2; i <= nSize; ++i)
                    DumpLogMessage(eLogSyntaxGrammar, 0, " %s", table.pSymbols[table.puGrammar[w + i]].szName);
                DumpLogMessage(eLogSyntaxGrammar, 0, "%s\n",
                               StopBackTrackingEnabled(table.puGrammar, w) ? " (stop)" : "");
                w += nSize + 1;
            }
    }
} // namespace

// The mask drops the stop flag: a header of 0x80000003 gives 3, and the next rule starts 3 + 1
// words further on.
int GetRuleSize(const uint32_t *puGrammar, int nRuleStart)
{
    return int(puGrammar[nRuleStart] & kRuleSizeMask);
}

int StopBackTrackingEnabled(const uint32_t *puGrammar, int nRuleStart)
{
    return (puGrammar[nRuleStart] & kRuleStopFlag) ? 1 : 0;
}

// nSymbols must be above every left-hand side, including symbols added for left recursion. Rules A
// (size 2), B (size 3), A (size 4) come out as A (4), A (2), B (3).
void SortSyntaxGrammar(uint32_t *puGrammar, int nSymbols, int nLastSymbol)
{
    std::vector<int> vGroupOf(size_t(nSymbols), -1);
    std::vector<SRuleRef> vRules;
    int nGroups = 0, w = 0;
    while (int(puGrammar[w + 1]) != nLastSymbol)
    {
        const int nLhs = int(puGrammar[w + 1]);
        assert(nLhs >= 0 && nLhs < nSymbols);
        if (vGroupOf[size_t(nLhs)] < 0)
            vGroupOf[size_t(nLhs)] = nGroups++;
        const int nSize = GetRuleSize(puGrammar, w);
        vRules.push_back({w, vGroupOf[size_t(nLhs)], nSize});
        w += nSize + 1;
    }
    // The sort must be stable: rules of one symbol with equal length keep the order in which the
    // grammar gave them.
    std::stable_sort(vRules.begin(), vRules.end(),
                     [](const SRuleRef &a, const SRuleRef &b)
                     { return a.nGroup != b.nGroup ? a.nGroup < b.nGroup : a.nSize > b.nSize; });

    // Rules are gathered in a second buffer because writing them straight back would overwrite
    // rules not yet moved. Headers are copied whole, so stop flags travel with their rules.
    std::vector<uint32_t> vSorted;
    vSorted.reserve(size_t(w));
    for (const SRuleRef &r : vRules)
        vSorted.insert(vSorted.end(), puGrammar + r.nStart, puGrammar + r.nStart + r.nSize + 1);
    // The same w words return in another order, so the end record at index w stays where it was.
    std::copy(vSorted.begin(), vSorted.end(), puGrammar);
}

// Both input arrays are only read. The rows are copied as they are, so pszRequiredText still
// points at the caller's text, which must outlive the table.
SSyntaxTable *CreateSyntaxTable(const SSyntaxSymbol *pSymbols, const uint32_t *puGrammar, int nLastSymbol,
                                int nEmptySymbol)
{
    // 1. Row i must have identifier i, up to the last symbol.
    for (int i = 0; i <= nLastSymbol; ++i)
        if (pSymbols[i].nId != i)
        {
            DebugMessage("\nCreateSyntaxTable: SyntaxSymbol name mismatch '%s' (%d vs %d), table needs to be created "
                         "in token declartion order (%d)\n",
                         pSymbols[i].szName, pSymbols[i].nId, i, nLastSymbol);
            return nullptr;
        }

    // 2. Walk the rules to the end record: count them and find the left-recursive left-hand sides.
    std::vector<int> vRecursive; // in order of first appearance
    std::vector<char> vIsRecursive(size_t(nLastSymbol) + 1, 0);
    int nRules = 0, w = 0;
    for (;;)
    {
        const int nSize = GetRuleSize(puGrammar, w);
        const int nLhs = int(puGrammar[w + 1]);
        assert(nSize >= 1 && nLhs >= 0 && nLhs <= nLastSymbol);
        if (nLhs == nLastSymbol)
            break;
        if (nSize > kMaxRuleSymbols)
            DebugMessage("CreateSyntaxTable: Warning current rule size > 20! Last symbol was %s\n",
                         pSymbols[nLhs].szName);
        // Only direct recursion counts, where the first right-hand symbol is the left-hand side
        // itself. The flag enters a symbol once however many such rules it has.
        if (nSize >= 2 && int(puGrammar[w + 2]) == nLhs && !vIsRecursive[size_t(nLhs)])
        {
            vIsRecursive[size_t(nLhs)] = 1;
            vRecursive.push_back(nLhs);
        }
        ++nRules;
        w += nSize + 1;
    }
    const int nWords = w;

    SSyntaxTable *pTable = static_cast<SSyntaxTable *>(XVU_ALLOC(sizeof(SSyntaxTable)));
    if (!pTable)
    {
        DebugMessage("CreateSyntaxSymbolGrammar: Failed to allocate memory for syntax table\n");
        return nullptr;
    }
    *pTable = {};
    pTable->nEmptySymbol = nEmptySymbol;
    // One row is added per recursive symbol: with nLastSymbol 9 and two of them there are 12 rows,
    // the new ones being 10 and 11.
    pTable->nSymbols = nLastSymbol + 1 + int(vRecursive.size());
    pTable->pSymbols = static_cast<SSyntaxSymbol *>(XVU_ALLOC(sizeof(SSyntaxSymbol) * size_t(pTable->nSymbols)));
    if (!pTable->pSymbols)
    {
        DebugMessage("CreateSyntaxSymbolGrammar: Failed to allocate memory for syntax table\n");
        // The structure was cleared after allocation, so the arrays not yet allocated are null
        // pointers here, not garbage.
        DestroySyntaxTable(pTable);
        return nullptr;
    }

    // 3. Remove left recursion: A := A x becomes A_LR := x A_LR, A := y becomes A := y A_LR, and
    // A_LR := empty is added. The new symbols follow the last symbol.
    std::vector<int> vLrOf(size_t(nLastSymbol) + 1, -1);
    memcpy(pTable->pSymbols, pSymbols, sizeof(SSyntaxSymbol) * size_t(nLastSymbol + 1));
    for (size_t i = 0; i < vRecursive.size(); ++i)
    {
        const int nLr = nLastSymbol + 1 + int(i);
        SSyntaxSymbol &row = pTable->pSymbols[nLr];
        row = {};
        row.nId = nLr;
        row.eKind = SYNTAX_RULE;
        row.nTokenId = TOK_NONE;
        // The four characters held back are "_LR" and the closing zero, so a long name is cut and
        // the suffix is kept.
        snprintf(row.szName, sizeof(row.szName), "%.*s_LR", kLexTextSize - 4, pSymbols[vRecursive[i]].szName);
        vLrOf[size_t(vRecursive[i])] = nLr;
    }
    // With E := E + T and E := T, the words {4,E,E,+,T} {2,E,T} become {4,E_LR,+,T,E_LR}
    // {3,E,T,E_LR} {2,E_LR,empty}.
    std::vector<uint32_t> vWords;
    vWords.reserve(size_t(nWords) + 4 * vRecursive.size() + 2);
    for (w = 0; w < nWords;)
    {
        const int nSize = GetRuleSize(puGrammar, w);
        const int nLhs = int(puGrammar[w + 1]);
        const int nLr = vLrOf[size_t(nLhs)];
        if (nLr < 0)
            vWords.insert(vWords.end(), puGrammar + w, puGrammar + w + nSize + 1);
        else if (nSize >= 2 && int(puGrammar[w + 2]) == nLhs)
        {
            // The size is unchanged: the leading A is dropped and A_LR is added at the end.
            vWords.push_back(uint32_t(nSize));
            vWords.push_back(uint32_t(nLr));
            vWords.insert(vWords.end(), puGrammar + w + 3, puGrammar + w + nSize + 1);
            vWords.push_back(uint32_t(nLr));
        }
        else
        {
            // One symbol longer than before, for the A_LR at the end.
            vWords.push_back(uint32_t(nSize + 1));
            vWords.insert(vWords.end(), puGrammar + w + 1, puGrammar + w + nSize + 1);
            vWords.push_back(uint32_t(nLr));
        }
        w += nSize + 1;
    }
    for (int nLhs : vRecursive)
    {
        vWords.push_back(2);
        vWords.push_back(uint32_t(vLrOf[size_t(nLhs)]));
        vWords.push_back(uint32_t(nEmptySymbol));
    }
    // nWords left the end record out, so it is added again. It still names nLastSymbol, although
    // added symbols have higher identifiers.
    vWords.push_back(1);
    vWords.push_back(uint32_t(nLastSymbol));

    // Rewriting keeps the number of rules; only the empty rule of each added symbol is new.
    pTable->nRules = nRules + int(vRecursive.size());
    pTable->nGrammarWords = int(vWords.size());
    pTable->puGrammar = static_cast<uint32_t *>(XVU_ALLOC(sizeof(uint32_t) * vWords.size()));
    pTable->pnFirstRule = static_cast<int *>(XVU_ALLOC(sizeof(int) * size_t(pTable->nSymbols)));
    if (!pTable->puGrammar || !pTable->pnFirstRule)
    {
        DebugMessage("CreateSyntaxSymbolGrammar: Failed to allocate memory for syntax grammar\n");
        DestroySyntaxTable(pTable);
        return nullptr;
    }
    memcpy(pTable->puGrammar, vWords.data(), sizeof(uint32_t) * vWords.size());

    // 4. Sort, then note where each symbol's rules begin: they lie together.
    SortSyntaxGrammar(pTable->puGrammar, pTable->nSymbols, nLastSymbol);
    // Symbols without rules, such as tokens, keep -1. In the E example E_LR begins at word 0 and E
    // at word 8.
    std::fill(pTable->pnFirstRule, pTable->pnFirstRule + pTable->nSymbols, -1);
    for (w = 0; int(pTable->puGrammar[w + 1]) != nLastSymbol; w += GetRuleSize(pTable->puGrammar, w) + 1)
    {
        const int nLhs = int(pTable->puGrammar[w + 1]);
        if (pTable->pnFirstRule[nLhs] < 0)
            pTable->pnFirstRule[nLhs] = w;
    }

    // 5. Traces.
    TraceTable(*pTable);
    return pTable;
}

// Also used on a partly built table. The required texts are not released, as they belong to the
// caller's rows.
void DestroySyntaxTable(SSyntaxTable *pTable)
{
    if (!pTable)
        return;
    XVU_FREE(pTable->pSymbols);
    XVU_FREE(pTable->puGrammar);
    XVU_FREE(pTable->pnFirstRule);
    XVU_FREE(pTable);
}
