// Lexer rule engine: compiles token patterns into rule lists and advances match states over them.
#include <cstring>
#include <vector>

#include "compiler_log.h"
#include "lex.h"

namespace
{
    // The most digits read from the count in "{n}". Leading zeros count too, so a count written
    // with 21 digits is refused even when its value is small: the twenty-first digit stands where
    // the "}" must be.
    constexpr int kMaxRepeatDigits = 20;

    // This test and the three after it are plain ASCII comparisons, so the locale has no say and
    // bytes from 128 up are neither digits nor letters.
    bool IsDigit(unsigned char c)
    {
        return c >= '0' && c <= '9';
    }
    bool IsLower(unsigned char c)
    {
        return c >= 'a' && c <= 'z';
    }
    bool IsUpper(unsigned char c)
    {
        return c >= 'A' && c <= 'Z';
    }
    bool IsLetter(unsigned char c)
    {
        return IsLower(c) || IsUpper(c);
    }

    // Reads a range "x-y" at pc (pc[1] is the minus sign). Returns false after a message.
    bool ReadRange(const unsigned char *pc, const char *pszPattern, SLexRule &rule)
    {
        // pc[1] is the minus sign, so pc[2] is at worst the terminating NUL. The NUL fails both
        // the digit and the letter test, which is how a pattern ending in "a-" is refused without
        // reading further.
        const unsigned char cLow = pc[0], cHigh = pc[2];
        if (IsDigit(cLow))
        {
            if (!IsDigit(cHigh))
            {
                DebugMessage(
                    "GetLexRuleType: Non numeric character found as second part of numeric range in list! %s\n",
                    pszPattern);
                return false;
            }
            rule.eKind = eLexDigitRange;
        }
        else
        {
            // Both callers check that pc[0] is a digit or a letter, so a low end that is no digit
            // is a letter here.
            if (!IsLetter(cHigh))
            {
                DebugMessage("GetLexRuleType: Non alpha character found as second part of alpha range in list! %s\n",
                             pszPattern);
                return false;
            }
            // Ends of different case would take in other characters: the byte values from 'Z' to
            // 'a' also cover the punctuation between the two alphabets.
            if (IsLower(cLow) != IsLower(cHigh))
            {
                DebugMessage("GetLexRuleType: Can't mix upper and lower case in ranges! %s\n", pszPattern);
                return false;
            }
            rule.eKind = eLexLetterRange;
        }
        // Equal ends are refused as well, so "a-a" is an error and a single character has to be
        // written as itself.
        if (cLow >= cHigh)
        {
            DebugMessage("GetLexRuleType: Range specified (%c-%c) is invalid, must go from low to high!\n", cLow,
                         cHigh);
            return false;
        }
        rule.cLow = cLow;
        rule.cHigh = cHigh;
        return true;
    }

    // Outside a list these characters have to be written with "@". ReadList does not ask this
    // test, so "[|&]" takes them as they stand. "*" and "+" are not refused either: away from a
    // list they are ordinary characters, and "a*" matches an "a" followed by a "*".
    bool IsUnsupportedNotation(unsigned char c)
    {
        return c == '|' || c == '&' || c == '(' || c == ')' || c == '{' || c == '}';
    }

    // Reads a list "[...]" and its repeat suffix at pc. Elements are single characters ("@x" for x,
    // control characters as they are) and ranges. Returns the characters read, 0 after a message.
    int ReadList(const unsigned char *pc, const char *pszPattern, SLexRule &rule, std::vector<SLexRule> &vElements)
    {
        int i = 1;
        while (pc[i] != ']')
        {
            // The character behind "@" is tested too, because the escape moves i by two and would
            // otherwise step over the NUL.
            if (pc[i] == 0 || (pc[i] == '@' && pc[i + 1] == 0))
            {
                DebugMessage("GetLexRuleType: End of list not found! %s\n", pszPattern);
                return 0;
            }
            if (pc[i] == '[')
            {
                DebugMessage("GetListSize: Cannot have a list inside a list! %s\n", pszPattern);
                return 0;
            }
            SLexRule element = {};
            if (pc[i] == '@')
            {
                // The escape is the way to put "]", "[" or "@" itself into a list.
                element.eKind = eLexChar;
                element.c = pc[i + 1];
                i += 2;
            }
            else if ((IsDigit(pc[i]) || IsLetter(pc[i])) && pc[i + 1] == '-')
            {
                if (!ReadRange(pc + i, pszPattern, element))
                    return 0;
                i += 3;
            }
            else
            {
                // A minus sign makes a range only directly after a digit or letter. "[+-]"
                // therefore holds two characters, while "[a-]" goes to ReadRange and fails on the
                // bracket.
                element.eKind = IsDigit(pc[i]) ? eLexDigit : IsLetter(pc[i]) ? eLexLetter : eLexChar;
                element.c = pc[i];
                ++i;
            }
            vElements.push_back(element);
        }
        if (vElements.empty())
        {
            DebugMessage("GetListSize: Zero elements found in list! %s\n", pszPattern);
            return 0;
        }
        ++i; // the closing bracket
        rule.eKind = eLexList;
        // The suffix is consumed together with the list: "[0-9]{3}" becomes one rule of kind
        // eLexListFixed with nRepeat 3, and 8 characters are reported as read.
        if (pc[i] == '+')
        {
            rule.eKind = eLexListOneOrMore;
            ++i;
        }
        else if (pc[i] == '*')
        {
            rule.eKind = eLexListZeroOrMore;
            ++i;
        }
        else if (pc[i] == '{')
        {
            // A count of 1 and more that fits an int; at most kMaxRepeatDigits digits are read.
            long long nCount = 0;
            int nDigits = 0;
            ++i;
            while (IsDigit(pc[i]) && nDigits < kMaxRepeatDigits)
            {
                // The value stops growing once it is beyond the int range, so the long long cannot
                // overflow and the range test after the loop still sees a count that is too large.
                if (nCount <= 0x7fffffff)
                    nCount = nCount * 10 + (pc[i] - '0');
                ++i;
                ++nDigits;
            }
            if (nDigits == 0 || pc[i] != '}' || nCount < 1 || nCount > 0x7fffffff)
            {
                DebugMessage("GetLexRuleType: Invalid rule size! %s\n", pszPattern);
                return 0;
            }
            ++i;
            rule.eKind = eLexListFixed;
            rule.nRepeat = int(nCount);
        }
        return i;
    }

    // Reads one rule at pc. Returns the characters read, 0 after a message.
    int ReadRule(const unsigned char *pc, const char *pszPattern, SLexRule &rule, std::vector<SLexRule> &vElements)
    {
        // GenerateLexRuleList hands in an uninitialised rule, so the fields a kind does not use
        // get their zeros here.
        rule = {};
        const unsigned char c = pc[0];
        if (c == '[')
            return ReadList(pc, pszPattern, rule, vElements);
        if (c == '@')
        {
            if (pc[1] == 0)
            {
                DebugMessage("GetLexRuleType: Invalid rule size! %s\n", pszPattern);
                return 0;
            }
            rule.eKind = eLexChar;
            rule.c = pc[1];
            return 2;
        }
        // A range needs no brackets: "0-9" alone is one rule that accepts a single digit and takes
        // 3 characters of the pattern.
        if ((IsDigit(c) || IsLetter(c)) && pc[1] == '-')
            return ReadRange(pc, pszPattern, rule) ? 3 : 0;
        if (IsUnsupportedNotation(c))
        {
            DebugMessage("'%c' Notation not supported by thss version of the grammar! %s\n", c, pszPattern);
            return 0;
        }
        // The kinds chosen here make no difference to matching: each accepts just the character c
        // and is passed after it.
        rule.c = c;
        rule.eKind = IsDigit(c)                              ? eLexDigit
                     : IsLetter(c)                           ? eLexLetter
                     : (c == '\n' || c == '\r' || c == '\t') ? eLexControl
                                                             : eLexChar;
        return 1;
    }

    // Character c is bit c & 7 of byte c >> 3, so 'A' (65) is bit 1 of byte 8. The counter is an
    // int because an unsigned char would wrap from 255 to 0 and never get past a cHigh of 255.
    void AddToSet(SLexRule &rule, unsigned char cLow, unsigned char cHigh)
    {
        for (int c = cLow; c <= cHigh; ++c)
            rule.aSet[c >> 3] |= static_cast<unsigned char>(1u << (c & 7));
    }

    // The characters a rule accepts: its character, its range, or any element of its list.
    void FillCharacterSet(SLexRule &rule)
    {
        memset(rule.aSet, 0, sizeof(rule.aSet));
        switch (rule.eKind)
        {
            case eLexDigit:
            case eLexLetter:
            case eLexControl:
            case eLexChar: AddToSet(rule, rule.c, rule.c); break;
            case eLexLetterRange:
            case eLexDigitRange: AddToSet(rule, rule.cLow, rule.cHigh); break;
            case eLexList:
            case eLexListOneOrMore:
            case eLexListZeroOrMore:
            case eLexListFixed:
                // The list's set is the union of its elements' sets. The recursion goes one level
                // down, since ReadList refuses a list inside a list.
                for (int i = 0; i < rule.nElements; ++i)
                {
                    FillCharacterSet(rule.pElements[i]);
                    for (size_t b = 0; b < sizeof(rule.aSet); ++b)
                        rule.aSet[b] |= rule.pElements[i].aSet[b];
                }
                break;
            // The end rule keeps an empty set and so rejects every character.
            // MatchCharToLexRuleList relies on this to stay inside the rule array.
            default: break;
        }
    }

    void DumpRuleList(const SLexRuleList &list, const char *pszName)
    {
        DumpLogMessage(eLogLexRules, 0, "%s: token %d, %d rules, complete at %d\n", pszName, list.nTokenId, list.nRules,
                       list.nMinRules);
        for (int i = 0; i < list.nRules; ++i)
        {
            const SLexRule &r = list.pRules[i];
            DumpLogMessage(eLogLexRules, 4, "kind %d char %d range %d-%d repeat %d elements %d\n", r.eKind, r.c, r.cLow,
                           r.cHigh, r.nRepeat, r.nElements);
        }
    }
} // namespace

// Works in two stages: the whole pattern is read into vectors first, and memory for the list is
// taken only once all of it has proved valid. A bad pattern thus leaves pRules null, with nothing
// to free.
int GenerateLexRuleList(const char *pszPattern, int nTokenId, SLexRuleList *pList)
{
    *pList = {};
    pList->nTokenId = nTokenId;

    // Read the rules, then the end rule.
    std::vector<SLexRule> vRules;
    // Element i belongs to vRules[i]. The elements are kept apart because each rule's pElements
    // can only be set once its final memory exists.
    std::vector<std::vector<SLexRule>> vvElements;
    const unsigned char *pc = reinterpret_cast<const unsigned char *>(pszPattern);
    while (*pc)
    {
        SLexRule rule;
        std::vector<SLexRule> vElements;
        const int n = ReadRule(pc, pszPattern, rule, vElements);
        if (n == 0)
        {
            DebugMessage("GetNumberOfLexRules: Invalid rule! %s\n", pszPattern);
            return 0;
        }
        vRules.push_back(rule);
        vvElements.push_back(std::move(vElements));
        // ReadRule returns at least 1 on success, so each round moves towards the NUL.
        pc += n;
    }
    SLexRule end = {};
    end.eKind = eLexEnd;
    vRules.push_back(end);
    // The end rule gets an empty element vector, so that the copy loop can index both vectors
    // alike.
    vvElements.emplace_back();

    // Copy them into the list.
    SLexRule *pRules = static_cast<SLexRule *>(XVU_ALLOC(sizeof(SLexRule) * vRules.size()));
    if (!pRules)
    {
        DebugMessage("GenerateLexRuleList: Failed to alloc memory for rules\n");
        return 0;
    }
    pList->pRules = pRules;
    pList->nRules = int(vRules.size());
    for (size_t i = 0; i < vRules.size(); ++i)
    {
        pRules[i] = vRules[i];
        pRules[i].nElements = 0;
        pRules[i].pElements = nullptr;
        if (vvElements[i].empty())
            continue;
        pRules[i].pElements = static_cast<SLexRule *>(XVU_ALLOC(sizeof(SLexRule) * vvElements[i].size()));
        if (!pRules[i].pElements)
        {
            DebugMessage("Failed to allocate memory for list! %s\n", pszPattern);
            FreeLexRuleList(pList);
            return 0;
        }
        memcpy(pRules[i].pElements, vvElements[i].data(), sizeof(SLexRule) * vvElements[i].size());
        pRules[i].nElements = int(vvElements[i].size());
    }
    // This has to follow the copying, because the set of a list is gathered through pElements.
    for (int i = 0; i < pList->nRules; ++i)
        FillCharacterSet(pRules[i]);

    // Complete once every rule before the end is passed, except "*" lists directly before it.
    int nMin = pList->nRules - 1;
    // For "a[0-9]*" there are three rules with the end rule, so nMin starts at 2 and drops to 1: a
    // lone "a" is already complete. A "+" list is not skipped, so "[0-9]+" keeps a minimum of 1.
    while (nMin > 0 && pRules[nMin - 1].eKind == eLexListZeroOrMore)
        --nMin;
    pList->nMinRules = nMin;
    return 1;
}

// Leaves the list without rules, so a second call returns at the first test.
void FreeLexRuleList(SLexRuleList *pList)
{
    if (!pList->pRules)
        return;
    for (int i = 0; i < pList->nRules; ++i)
        XVU_FREE(pList->pRules[i].pElements);
    XVU_FREE(pList->pRules);
    pList->pRules = nullptr;
    pList->nRules = 0;
}

// The state can change even when 0 is returned. After "12", a state of "[0-9]+" is still at
// position 0; offering "x" moves it to position 1, which is the minimum, and only then does it
// count as complete. Matching is greedy and never goes back: a repeated list keeps each character
// it accepts, so "[a-z]*z" cannot complete.
int MatchCharToLexRuleList(const SLexRuleList *pList, SLexMatchState *pState, unsigned char c)
{
    for (;;)
    {
        const SLexRule &rule = pList->pRules[pState->nPos];
        if (LexRuleAccepts(rule, c))
        {
            if (rule.eKind == eLexListOneOrMore || rule.eKind == eLexListZeroOrMore)
                ++pState->nRepeat;
            else if (rule.eKind == eLexListFixed)
            {
                // The position moves on with the last repeat, not with the next character, so a
                // fixed list that has its full count needs no rejected character to be passed.
                if (++pState->nRepeat == rule.nRepeat)
                {
                    ++pState->nPos;
                    pState->nRepeat = 0;
                }
            }
            else
                ++pState->nPos;
            ++pState->nMatched;
            return 1;
        }
        // A "*" list, or a "+" list that has matched, is passed and the character tried on the next rule.
        if (rule.eKind == eLexListZeroOrMore || (rule.eKind == eLexListOneOrMore && pState->nRepeat > 0))
        {
            // The loop ends at the latest on the end rule, which accepts nothing and is not a
            // repeated list.
            ++pState->nPos;
            pState->nRepeat = 0;
            continue;
        }
        return 0;
    }
}

SLexRulesDatabase *CreateLexRulesListDatabase(const SLexGrammarRow *pTable)
{
    SLexRulesDatabase *pDatabase = static_cast<SLexRulesDatabase *>(XVU_ALLOC(sizeof(SLexRulesDatabase)));
    if (!pDatabase)
    {
        DebugMessage("CreateLexRulesListDatabase: Failed to alloc memory for rules database\n");
        return nullptr;
    }
    *pDatabase = {};
    // Only the pointer is kept, so the table has to outlive the database.
    pDatabase->pTable = pTable;

    int nRows = 0;
    while (pTable[nRows].nTokenId != TOK_LAST)
        ++nRows;
    // There is room for every row, but only the first nLists entries are filled. A row that fails
    // leaves its slot to the next one, so a list's index can differ from its row, and the token
    // identifier is read from the list.
    pDatabase->pLists = static_cast<SLexRuleList *>(XVU_ALLOC(sizeof(SLexRuleList) * size_t(nRows)));
    if (!pDatabase->pLists)
    {
        DebugMessage("GenerateLexRulesDatabase: Failed to alloc memory for rule lists!\n");
        DestroyLexRulesDataBase(pDatabase);
        return nullptr;
    }
    for (int i = 0; i < nRows; ++i)
    {
        // Fields of the table are fixed-size: never read past them.
        char szPattern[kLexTextSize];
        memcpy(szPattern, pTable[i].szPattern, kLexTextSize);
        szPattern[kLexTextSize - 1] = 0;
        if (GenerateLexRuleList(szPattern, pTable[i].nTokenId, &pDatabase->pLists[pDatabase->nLists]))
            ++pDatabase->nLists;
        else
            DebugMessage("GenerateLexRulesDatabase: Failed to generate rule for '%s'\n", szPattern);
    }

    // For each character, the lists whose fresh match state accepts it, in database order, with what
    // the second character does to them. None accepts the NUL.
    std::vector<SLexFirstStep> vFirst;
    for (int c = 0; c < 256; ++c)
    {
        // The start is noted for each character, also when no list accepts it; its range is then
        // empty because the next start is the same.
        pDatabase->anFirstStart[c] = int(vFirst.size());
        for (int l = 0; c != 0 && l < pDatabase->nLists; ++l)
        {
            const SLexRuleList &list = pDatabase->pLists[l];
            SLexMatchState state = {0, l, 0, 0};
            if (!MatchCharToLexRuleList(&list, &state, static_cast<unsigned char>(c)))
                continue;
            SLexFirstStep step = {l, state.nPos, state.nRepeat, 0, {}};
            // Each trial works on a copy, since MatchCharToLexRuleList may move the state even
            // when it rejects.
            for (int c2 = 1; c2 < 256; ++c2)
            {
                SLexMatchState next = state;
                if (MatchCharToLexRuleList(&list, &next, static_cast<unsigned char>(c2)))
                    step.aSecond[c2 >> 3] |= static_cast<unsigned char>(1u << (c2 & 7));
            }
            SLexMatchState rejected = state;
            // No pattern can contain the NUL, so every rule rejects it, and offering it pushes the
            // state past repeated lists that may end here. After one digit, "[0-9]+" moves to
            // position 1 and is complete, while "[0-9]{2}" stays at position 0 and is not.
            MatchCharToLexRuleList(&list, &rejected, 0);
            step.bCompleteOnReject = rejected.nPos >= list.nMinRules;
            vFirst.push_back(step);
        }
    }
    // The extra entry closes the range of character 255.
    pDatabase->anFirstStart[256] = int(vFirst.size());
    pDatabase->pFirstSteps = static_cast<SLexFirstStep *>(XVU_ALLOC(sizeof(SLexFirstStep) * vFirst.size()));
    if (!pDatabase->pFirstSteps)
    {
        DebugMessage("GenerateLexRulesDatabase: Failed to alloc memory for rule lists!\n");
        DestroyLexRulesDataBase(pDatabase);
        return nullptr;
    }
    if (!vFirst.empty())
        memcpy(pDatabase->pFirstSteps, vFirst.data(), sizeof(SLexFirstStep) * vFirst.size());

    if (GetLogFile(eLogLexRules))
        for (int l = 0; l < pDatabase->nLists; ++l)
            DumpRuleList(pDatabase->pLists[l], GetTokenDescription(pTable, pDatabase->pLists[l].nTokenId));
    return pDatabase;
}

// Also takes a database that is only partly built: CreateLexRulesListDatabase zeroes it first, and
// nLists counts just the lists that compiled. The grammar table is not freed here.
void DestroyLexRulesDataBase(SLexRulesDatabase *pDatabase)
{
    if (!pDatabase)
        return;
    for (int i = 0; pDatabase->pLists && i < pDatabase->nLists; ++i)
        FreeLexRuleList(&pDatabase->pLists[i]);
    XVU_FREE(pDatabase->pLists);
    XVU_FREE(pDatabase->pFirstSteps);
    XVU_FREE(pDatabase);
}

SLexMatchTable *CreateMatchTable(const SLexRulesDatabase *pDatabase)
{
    SLexMatchTable *pTable = static_cast<SLexMatchTable *>(XVU_ALLOC(sizeof(SLexMatchTable)));
    if (!pTable)
        return nullptr;
    // The table is sized for this one database, with one state and one candidate slot for each of
    // its lists. The states are left unset here; only the remembered run is cleared.
    pTable->nStates = pDatabase->nLists;
    pTable->pStates = static_cast<SLexMatchState *>(XVU_ALLOC(sizeof(SLexMatchState) * size_t(pTable->nStates)));
    pTable->pnCandidates = static_cast<int *>(XVU_ALLOC(sizeof(int) * size_t(pTable->nStates)));
    if (!pTable->pStates || !pTable->pnCandidates)
    {
        FreeMatchTable(pTable);
        return nullptr;
    }
    ResetMatchTable(pTable);
    return pTable;
}

// The run is held as pointers into a text, so it must be forgotten before another text is read.
void ResetMatchTable(SLexMatchTable *pTable)
{
    pTable->pRunRule = nullptr;
    pTable->pcRunStart = nullptr;
    pTable->pcRunEnd = nullptr;
}

void FreeMatchTable(SLexMatchTable *pTable)
{
    if (!pTable)
        return;
    XVU_FREE(pTable->pStates);
    XVU_FREE(pTable->pnCandidates);
    XVU_FREE(pTable);
}

// The identifier is compared before the end test, so asking for TOK_LAST gives the end row's own
// name. The result points into the table.
const char *GetTokenDescription(const SLexGrammarRow *pTable, int nTokenId)
{
    for (int i = 0;; ++i)
    {
        if (pTable[i].nTokenId == nTokenId)
            return pTable[i].szName;
        if (pTable[i].nTokenId == TOK_LAST)
            return "No match found!";
    }
}
