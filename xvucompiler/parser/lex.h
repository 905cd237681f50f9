// Table-driven lexer: token patterns compiled into rule lists, run side by side over the source to
// cut it into tokens by longest match (ties to the earlier table row).
#pragma once

#include <cstdint>

struct SParseContext;

constexpr int kLexTextSize = 52; // pattern and name fields: 51 characters and the NUL

// One row of a lexer rule table. The table ends with the row whose identifier is TOK_LAST; that row
// is not a rule.
struct SLexGrammarRow
{
    char szPattern[kLexTextSize];
    int32_t nTokenId;
    char szName[kLexTextSize];
};

// Token identifiers with a role of their own in the tokeniser.
enum ELexRoleToken
{
    TOK_UNRECOGNISED = 0, // text that no rule matches
    TOK_COMMENT = 86,
    TOK_NEWLINE = 235,
    TOK_CARRIGE_RETURN = 236,
    TOK_TAB = 237,
    TOK_ENDOFSTRING = 239,
    TOK_TERMINATEPARSING = 240,
    TOK_LAST = 241 // ends a rule table
};

// The longest token text. A match still running after this many characters is refused: the scan for
// one token never looks further ahead, which keeps tokenising linear in the text.
constexpr int kMaxTokenLength = 255;
// What the tokeniser returns for a complete match longer than kMaxTokenLength.
constexpr int kTokTooLong = -1;

// Pattern notation, one rule per element.
enum ELexRuleKind
{
    eLexDigit = 1,
    eLexLetter = 2,
    eLexLetterRange = 3,
    eLexDigitRange = 4,
    eLexControl = 5, // new line, carriage return or tab
    eLexChar = 6,    // any other character; "@x" stands for x
    eLexList = 7,    // "[...]": one element exactly once
    eLexListOneOrMore = 8,
    eLexListZeroOrMore = 9,
    eLexListFixed = 10, // "[...]{n}"
    eLexEnd = 11
};

struct SLexRule
{
    int eKind;
    unsigned char c;     // single-character kinds
    unsigned char cLow;  // ranges
    unsigned char cHigh; // ranges
    int nRepeat;         // fixed-count lists
    int nElements;       // lists: single characters and ranges
    SLexRule *pElements;
    unsigned char aSet[32]; // the characters the rule accepts, one bit each
};

inline bool LexRuleAccepts(const SLexRule &rule, unsigned char c)
{
    return (rule.aSet[c >> 3] >> (c & 7)) & 1;
}

struct SLexRuleList
{
    int nRules;    // the end rule included
    int nMinRules; // a match is complete once its position reaches this
    SLexRule *pRules;
    int nTokenId;
};

// A rule list that accepts a given first character: its match state after that character, which
// second characters it accepts, and whether it is complete when it rejects the second character.
struct SLexFirstStep
{
    int nList;
    int nPos;
    int nRepeat;
    int bCompleteOnReject;
    unsigned char aSecond[32];
};

// Rule lists in table order (rows whose pattern does not compile are left out), the table for token
// names, and for each character value the lists that accept it as a first character, in list order.
struct SLexRulesDatabase
{
    int nLists;
    SLexRuleList *pLists;
    const SLexGrammarRow *pTable;
    int anFirstStart[257]; // character c: pFirstSteps[anFirstStart[c] .. anFirstStart[c + 1])
    SLexFirstStep *pFirstSteps;
};

struct SLexMatchState
{
    int nPos;    // current rule
    int nList;   // rule list index in the database
    int nRepeat; // repeat count of the current rule
    int nMatched;
};

// One match state per rule list, owned by a parse context, and room for the candidate set. It also
// remembers the last run of characters a repeated list was found to accept, so that the tokens after
// it do not scan the run again: a match table serves one text at a time (ResetMatchTable starts
// another).
struct SLexMatchTable
{
    int nStates;
    SLexMatchState *pStates;
    int *pnCandidates;
    const SLexRule *pRunRule; // every character in [pcRunStart, pcRunEnd) is accepted by it
    const unsigned char *pcRunStart;
    const unsigned char *pcRunEnd;
};

struct SToken
{
    int nTokenId;
    const char *pcLineStart; // in the parse context's copy of the source
    int nLine;               // from 0; messages show it from 1
    int nColumn;             // from 0
    int nLength;
    char *pszText; // NUL-terminated; absent for comments and when texts are not copied
};

// Compiles every row before the end row. Returns the database, or nothing after a message when
// memory runs out. Rows with bad patterns are reported and left out. The caller destroys it.
SLexRulesDatabase *CreateLexRulesListDatabase(const SLexGrammarRow *pTable);
void DestroyLexRulesDataBase(SLexRulesDatabase *pDatabase);

// Compiles one pattern. Returns 1, or 0 after a message (the list is then left empty).
int GenerateLexRuleList(const char *pszPattern, int nTokenId, SLexRuleList *pList);
void FreeLexRuleList(SLexRuleList *pList);

SLexMatchTable *CreateMatchTable(const SLexRulesDatabase *pDatabase);
void FreeMatchTable(SLexMatchTable *pTable);
void ResetMatchTable(SLexMatchTable *pTable);

// Offers one character to a match state; returns 1 when it is accepted. A state is complete when its
// position has reached its list's minimum.
int MatchCharToLexRuleList(const SLexRuleList *pList, SLexMatchState *pState, unsigned char c);

// Cuts the next token from a NUL-terminated text. Returns its identifier (TOK_ENDOFSTRING at the end,
// TOK_UNRECOGNISED for text no rule matches, kTokTooLong for a match longer than kMaxTokenLength),
// the number of blanks and tabs skipped before it and the number of characters consumed (blanks
// included).
int ExtractTokenFromString(const SLexRulesDatabase *pDatabase, SLexMatchTable *pMatch, const char *pcText,
                           int *pnSkipped, int *pnConsumed);

// Reads the token at the parse context's cursor into the record and advances the cursor, the line
// start and the line number. A new line, a carriage return, and a carriage return directly followed by
// a new line each end one line. A comment swallows the rest of its line, line end included. With
// bCopyText the text is copied into the context's text store (CreateTokenList makes it). Returns the
// token identifier.
int GetNextToken(SToken *pToken, SParseContext *pContext, int bCopyText);

// The context's token list: every token of its source up to the end-of-string token, then a
// terminate-parsing token. Returns 1, or 0 after a message (memory, or a token longer than
// kMaxTokenLength, reported at that token).
int CreateTokenList(SParseContext *pContext);
// Drops every token whose identifier is listed, keeping the order of the rest. Returns 1 or 0.
int RemoveTokens(SParseContext *pContext, const int *pnTokenIds, int nCount);
void DestroyTokenList(SParseContext *pContext);

// The name of the first table row with the identifier, or "No match found!".
const char *GetTokenDescription(const SLexGrammarRow *pTable, int nTokenId);

// Traces of the token list (channel 2) and of candidate matches (channel 3).
void DecodeToken(const SLexGrammarRow *pTable, const SToken *pToken);
void DecodeTokenList(const SParseContext *pContext);
void DumpMatchInfo(const SLexRulesDatabase *pDatabase, const SLexMatchState *pState, unsigned char c);
