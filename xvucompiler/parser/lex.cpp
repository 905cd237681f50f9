// Tokeniser: cuts a source text into tokens by running every rule list over it, longest match first.
#include <cstring>

#include "compiler_log.h"
#include "lex.h"
#include "parse_context.h"

namespace
{
    bool IsBlank(char c)
    {
        return c == ' ' || c == '\t';
    }

    // Offers best its challenger: a longer match, or as long and from an earlier list, wins.
    void CompeteForBest(const SLexMatchState &state, int &nBestList, int &nBestLength)
    {
        // A negative nBestList means that no list has completed yet, so the first challenger wins
        // whatever its length. Lists can drop out in a different order from their numbers, hence
        // the explicit nList test on a tie.
        if (nBestList < 0 || state.nMatched > nBestLength || (state.nMatched == nBestLength && state.nList < nBestList))
        {
            nBestList = state.nList;
            nBestLength = state.nMatched;
        }
    }

    bool IsComplete(const SLexRulesDatabase *pDatabase, const SLexMatchState &state)
    {
        return state.nPos >= pDatabase->pLists[state.nList].nMinRules;
    }

    // Grows the context's token array to hold at least nNeeded records.
    bool ReserveTokens(SToken *&pTokens, int &nCapacity, int nNeeded)
    {
        if (nNeeded <= nCapacity)
            return true;
        // Capacity doubles from 256, so a request for 600 records gives 1024. On failure the old
        // array stays with the caller, who still has to free it.
        int nNew = nCapacity ? nCapacity : 256;
        while (nNew < nNeeded)
            nNew *= 2;
        SToken *pNew = static_cast<SToken *>(XVU_ALLOC(sizeof(SToken) * size_t(nNew)));
        if (!pNew)
            return false;
        if (pTokens)
            memcpy(pNew, pTokens, sizeof(SToken) * size_t(nCapacity));
        XVU_FREE(pTokens);
        pTokens = pNew;
        nCapacity = nNew;
        return true;
    }
} // namespace

// Finds the next token without moving any cursor: the caller advances by *pnConsumed, which
// includes the skipped blanks. The token's own length is therefore *pnConsumed minus *pnSkipped.
int ExtractTokenFromString(const SLexRulesDatabase *pDatabase, SLexMatchTable *pMatch, const char *pcText,
                           int *pnSkipped, int *pnConsumed)
{
    const bool bTrace = GetLogFile(eLogTokenisingLog) != nullptr;

    // Blanks and tabs before the token.
    int nSkipped = 0;
    while (IsBlank(pcText[nSkipped]))
        ++nSkipped;
    *pnSkipped = nSkipped;
    const unsigned char *pcStart = reinterpret_cast<const unsigned char *>(pcText + nSkipped);
    if (*pcStart == 0)
    {
        *pnConsumed = nSkipped;
        return TOK_ENDOFSTRING;
    }

    // The candidates: every list that accepts the first character, in database order. Their states
    // after the first two characters come from the database's first steps.
    const SLexFirstStep *pFirst = pDatabase->pFirstSteps + pDatabase->anFirstStart[*pcStart];
    // The steps for a character c run from anFirstStart[c] up to, but not including,
    // anFirstStart[c + 1], so the table needs one entry beyond the last character value.
    const SLexFirstStep *pFirstEnd = pDatabase->pFirstSteps + pDatabase->anFirstStart[*pcStart + 1];
    // No list starts with this character. One character is still consumed, otherwise the caller
    // would meet it again forever.
    if (pFirst == pFirstEnd)
    {
        *pnConsumed = nSkipped + 1;
        return TOK_UNRECOGNISED;
    }
    int nCandidates = 0;
    int nBestList = -1, nBestLength = 0;
    const unsigned char c2 = pcStart[1];
    for (const SLexFirstStep *pStep = pFirst; pStep < pFirstEnd; ++pStep)
    {
        SLexMatchState &state = pMatch->pStates[pStep->nList];
        state = {pStep->nPos, pStep->nList, pStep->nRepeat, 1};
        if (bTrace)
            DumpMatchInfo(pDatabase, &state, c2);
        // aSecond is a bit set over all character values: 'a' is 97, so its bit is bit 1 of byte
        // 12.
        if ((pStep->aSecond[c2 >> 3] >> (c2 & 7)) & 1)
        {
            // The result is ignored because the bit already says that the list takes c2; the call
            // is made to advance the state.
            MatchCharToLexRuleList(&pDatabase->pLists[pStep->nList], &state, c2);
            pMatch->pnCandidates[nCandidates++] = pStep->nList;
        }
        else if (pStep->bCompleteOnReject)
            CompeteForBest(state, nBestList, nBestLength);
    }

    // Offer the following characters while candidates remain, at most kMaxTokenLength + 1 in all.
    int nOffset = 2;
    for (; nCandidates > 0 && nOffset <= kMaxTokenLength; ++nOffset)
    {
        // A lone candidate in a repeated list takes the run of characters the list accepts at once.
        if (nCandidates == 1 && !bTrace)
        {
            SLexMatchState &state = pMatch->pStates[pMatch->pnCandidates[0]];
            const SLexRule &rule = pDatabase->pLists[state.nList].pRules[state.nPos];
            if (rule.eKind == eLexListOneOrMore || rule.eKind == eLexListZeroOrMore)
            {
                // The match table remembers the last stretch of text that one rule accepted. A
                // scan with the same rule that starts inside that stretch jumps to its known end
                // instead of testing the characters again. The pointers belong to one source text,
                // so the table has to be reset before another text is read.
                int nEnd = nOffset;
                const unsigned char *pcFrom = pcStart + nOffset;
                if (pMatch->pRunRule == &rule && pcFrom >= pMatch->pcRunStart && pcFrom <= pMatch->pcRunEnd)
                    nEnd = int(pMatch->pcRunEnd - pcStart) < kMaxTokenLength + 1 ? int(pMatch->pcRunEnd - pcStart)
                                                                                 : kMaxTokenLength + 1;
                else
                {
                    pMatch->pRunRule = &rule;
                    pMatch->pcRunStart = pcFrom;
                    pMatch->pcRunEnd = pcFrom;
                }
                while (nEnd <= kMaxTokenLength && LexRuleAccepts(rule, pcStart[nEnd]))
                    ++nEnd;
                // The remembered end only moves forward; a scan cut off by the length limit must
                // not shorten a run that is already known to reach further.
                if (pcStart + nEnd > pMatch->pcRunEnd)
                    pMatch->pcRunEnd = pcStart + nEnd;
                // The counters grow as if the characters had been offered one by one. The
                // character after the run then goes through the normal matching below, which
                // decides whether the list moves on or drops out.
                state.nRepeat += nEnd - nOffset;
                state.nMatched += nEnd - nOffset;
                nOffset = nEnd;
                if (nOffset > kMaxTokenLength)
                    break;
            }
        }
        const unsigned char c = pcStart[nOffset];
        int nAlive = 0;
        for (int i = 0; i < nCandidates; ++i)
        {
            const int nList = pMatch->pnCandidates[i];
            SLexMatchState &state = pMatch->pStates[nList];
            if (bTrace)
                DumpMatchInfo(pDatabase, &state, c);
            // Survivors are packed to the front of the same array, which is possible because
            // nAlive never passes i. A list that rejects c competes with the length it had matched
            // before c.
            if (MatchCharToLexRuleList(&pDatabase->pLists[nList], &state, c))
                pMatch->pnCandidates[nAlive++] = nList;
            else if (IsComplete(pDatabase, state))
                CompeteForBest(state, nBestList, nBestLength);
        }
        nCandidates = nAlive;
    }

    // Candidates still running after kMaxTokenLength + 1 characters: one that would be complete here is
    // a token too long; the others are dropped.
    for (int i = 0; i < nCandidates; ++i)
    {
        const int nList = pMatch->pnCandidates[i];
        SLexMatchState &state = pMatch->pStates[nList];
        // In the loop above IsComplete is asked only after a character was rejected; offering the
        // NUL brings the state to the same point here.
        MatchCharToLexRuleList(&pDatabase->pLists[nList], &state, 0); // no rule accepts the NUL
        if (IsComplete(pDatabase, state))
        {
            *pnConsumed = nSkipped + state.nMatched;
            // This takes precedence over a shorter complete match in nBestList, so an overlong
            // token is reported rather than split.
            return kTokTooLong;
        }
    }

    // The best match may be shorter than the text examined: if one list completes at 2 characters
    // and another fails incomplete after 5, the token has 2 and the next call rereads the other 3.
    if (nBestList >= 0)
    {
        *pnConsumed = nSkipped + nBestLength;
        return pDatabase->pLists[nBestList].nTokenId;
    }
    // Nothing complete: everything up to the rejected character is unrecognised text.
    const int nRejected = nOffset - 1 < kMaxTokenLength ? nOffset - 1 : kMaxTokenLength;
    *pnConsumed = nSkipped + (nRejected > 0 ? nRejected : 1);
    // If the last candidate fails at offset 4, the loop leaves nOffset at 5 and 4 characters are
    // consumed, so the next token starts at the rejected character.
    return TOK_UNRECOGNISED;
}

int GetNextToken(SToken *pToken, SParseContext *pContext, int bCopyText)
{
    int nSkipped = 0, nConsumed = 0;
    const int nId = ExtractTokenFromString(pContext->pLexDatabase, pContext->pMatchTable, pContext->pcCursor, &nSkipped,
                                           &nConsumed);
    const char *pcToken = pContext->pcCursor + nSkipped;
    pToken->nTokenId = nId;
    // Position is recorded before the line end handling below, so a line end token belongs to the
    // line it closes. Lines and columns count from 0, and a tab counts as one column.
    pToken->pcLineStart = pContext->pcLineStart;
    pToken->nLine = pContext->nLine;
    pToken->nColumn = int(pcToken - pContext->pcLineStart);
    pToken->nLength = nConsumed - nSkipped;
    pToken->pszText = nullptr;

    bool bLineEnd = false, bSecondOfPair = false;
    if (nId == TOK_COMMENT)
    {
        // The rest of the line, character by character, and the line end with it.
        const char *pc = pContext->pcCursor + nConsumed;
        while (*pc && *pc != '\n' && *pc != '\r')
            ++pc;
        // At the end of the source the cursor must stay on the NUL, so that the next call returns
        // TOK_ENDOFSTRING.
        if (*pc)
        {
            // Only one character is taken: after "\r\n" the '\n' is left to become a token of its
            // own, which bSecondOfPair keeps from counting as another line.
            ++pc;
            bLineEnd = true;
        }
        pToken->nLength = int(pc - pcToken);
        pContext->pcCursor = pc;
    }
    else
    {
        if (bCopyText && nId != kTokTooLong)
        {
            const size_t nLength = size_t(pToken->nLength);
            // When the text does not fit, the token is still returned, with a null pszText.
            if (pContext->pcTextStore && pContext->nTextStoreUsed + nLength + 1 <= pContext->nTextStoreSize)
            {
                char *pszText = pContext->pcTextStore + pContext->nTextStoreUsed;
                memcpy(pszText, pcToken, nLength);
                pszText[nLength] = 0;
                pContext->nTextStoreUsed += nLength + 1;
                pToken->pszText = pszText;
            }
        }
        pContext->pcCursor += nConsumed;
        bLineEnd = nId == TOK_NEWLINE || nId == TOK_CARRIGE_RETURN;
        // A new line straight after a carriage return ends the same line as the carriage return.
        bSecondOfPair = nId == TOK_NEWLINE && pcToken > pContext->pcSource && pcToken[-1] == '\r';
    }
    if (bLineEnd)
    {
        if (!bSecondOfPair)
            ++pContext->nLine;
        pContext->pcLineStart = pContext->pcCursor;
    }
    return nId;
}

int CreateTokenList(SParseContext *pContext)
{
    // Frees the list of an earlier run and sets nTextStoreUsed to 0, which the new text store
    // relies on.
    DestroyTokenList(pContext);
    ResetMatchTable(pContext->pMatchTable);
    pContext->pcCursor = pContext->pcSource;
    pContext->pcLineStart = pContext->pcSource;
    pContext->nLine = 0;

    // Every token holds at least one character of the source except the two at the end, so the texts
    // and their NULs need at most twice the source length and two bytes more.
    pContext->nTextStoreSize = 2 * pContext->nSourceLength + 2;
    pContext->pcTextStore = static_cast<char *>(XVU_ALLOC(pContext->nTextStoreSize));
    int nCapacity = 0;
    SToken *pTokens = nullptr;
    // The first guess is one token for every four characters: a source of 4000 asks for 1002
    // records and gets 1024.
    if (!pContext->pcTextStore || !ReserveTokens(pTokens, nCapacity, int(pContext->nSourceLength / 4) + 2))
    {
        DebugMessage("CreateTokenList: Failed to allocate memory for token list\n");
        // Until the end of this function the array belongs to the local pTokens, so
        // DestroyTokenList cannot free it and each failure path does so itself.
        XVU_FREE(pTokens);
        DestroyTokenList(pContext);
        return 0;
    }

    int nTokens = 0;
    for (;;)
    {
        SToken token;
        const int nId = GetNextToken(&token, pContext, 1);
        if (nId == kTokTooLong)
        {
            DebugMessageWithLineInfo(&token, "Error: Token longer than %d characters\n", kMaxTokenLength);
            XVU_FREE(pTokens);
            DestroyTokenList(pContext);
            return 0;
        }
        // Room for two records covers this token and the terminator, which is why the terminator
        // is added after the loop without a check.
        if (!ReserveTokens(pTokens, nCapacity, nTokens + 2))
        {
            DebugMessage("CreateTokenList: Failed to allocate memory for token list\n");
            XVU_FREE(pTokens);
            DestroyTokenList(pContext);
            return 0;
        }
        // The copied record keeps its pointer into the text store. That store must therefore never
        // be reallocated while tokens exist, and it is allocated at full size beforehand.
        pTokens[nTokens++] = token;
        if (nId == TOK_ENDOFSTRING)
            break;
    }
    SToken terminate = {};
    terminate.nTokenId = TOK_TERMINATEPARSING;
    pTokens[nTokens++] = terminate;

    pContext->pTokens = pTokens;
    pContext->nTokens = nTokens;
    return 1;
}

// Drops the tokens whose id is in the list and keeps the others in order. The texts of removed
// tokens stay in the text store. If allocation fails, the old list remains intact.
int RemoveTokens(SParseContext *pContext, const int *pnTokenIds, int nCount)
{
    SToken *pNew = static_cast<SToken *>(XVU_ALLOC(sizeof(SToken) * size_t(pContext->nTokens)));
    if (!pNew)
    {
        DebugMessage("RemoveTokens: Error, could not allocate memory for new token list!\n");
        return 0;
    }
    int nKept = 0;
    for (int i = 0; i < pContext->nTokens; ++i)
    {
        bool bRemove = false;
        for (int j = 0; j < nCount && !bRemove; ++j)
            bRemove = pContext->pTokens[i].nTokenId == pnTokenIds[j];
        if (!bRemove)
            pNew[nKept++] = pContext->pTokens[i];
    }
    XVU_FREE(pContext->pTokens);
    pContext->pTokens = pNew;
    pContext->nTokens = nKept;
    return 1;
}

// Tokens and text store go together because the tokens point into the store. Clearing the fields
// lets the context be filled again; the source and cursor are not touched.
void DestroyTokenList(SParseContext *pContext)
{
    XVU_FREE(pContext->pTokens);
    XVU_FREE(pContext->pcTextStore);
    pContext->pTokens = nullptr;
    pContext->nTokens = 0;
    pContext->pcTextStore = nullptr;
    pContext->nTextStoreSize = 0;
    pContext->nTextStoreUsed = 0;
}

void DecodeToken(const SLexGrammarRow *pTable, const SToken *pToken)
{
    // Comments have no copied text, so a null pszText is printed as an empty string.
    DumpLogMessage(eLogTokensGenerated, 0, "%-36s line %d column %d length %d '%s'\n",
                   GetTokenDescription(pTable, pToken->nTokenId), pToken->nLine, pToken->nColumn, pToken->nLength,
                   pToken->pszText ? pToken->pszText : "");
}

void DecodeTokenList(const SParseContext *pContext)
{
    if (!GetLogFile(eLogTokensGenerated))
        return;
    for (int i = 0; i < pContext->nTokens; ++i)
        DecodeToken(pContext->pLexDatabase->pTable, &pContext->pTokens[i]);
}

// Called before c is offered to the list, so the logged position and counts are those reached
// without it.
void DumpMatchInfo(const SLexRulesDatabase *pDatabase, const SLexMatchState *pState, unsigned char c)
{
    DumpLogMessage(eLogTokenisingLog, 0, "'%c' to %s: rule %d, repeat %d, matched %d\n", c >= 32 && c < 127 ? c : '?',
                   GetTokenDescription(pDatabase->pTable, pDatabase->pLists[pState->nList].nTokenId), pState->nPos,
                   pState->nRepeat, pState->nMatched);
}
