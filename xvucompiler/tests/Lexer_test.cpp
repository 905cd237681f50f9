// The lexer rule engine and the tokeniser with the shipped token rules: token tables, bad patterns and
// hostile texts.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrontEndTestUtil.h"

using xvu_test::CCaptureMessages;
using xvu_test::STok;
using xvu_test::Tokenise;

namespace
{
    // The closing token has empty text and position 0, 0 wherever the text ends, so one constant
    // serves all the cases.
    const STok kTerminate = {TOK_TERMINATEPARSING, "", 0, 0};

    struct STokenCase
    {
        const char *pszText;
        // Id, text, line and column of each token, with lines and columns counted from 0.
        std::vector<STok> vExpected; // the terminate token follows
    };

    // The longest match wins, so ADDX is an identifier and not ADD followed by X; at equal length
    // the keyword wins, as for ADDRESS. Text that starts like a rule but never completes one
    // becomes a single unrecognised token, as "!!TSLvp" does. A tab counts as one column: in
    // "\tMOV\t a" the identifier stands in column 6.
    const std::vector<STokenCase> kTokenCases = {
        {"ADDRESS", {{TOK_ADDRESS, "ADDRESS", 0, 0}}},
        {"ADDX", {{TOK_IDENTIFIER, "ADDX", 0, 0}}},
        {"ADD ADDRESS2", {{TOK_ADD, "ADD", 0, 0}, {TOK_IDENTIFIER, "ADDRESS2", 0, 4}}},
        {".row[0..3]",
         {{TOK_ROW, ".row", 0, 0},
          {TOK_LEFT_BRACKET, "[", 0, 4},
          {TOK_INTCONSTANT, "0", 0, 5},
          {TOK_DOTDOT, "..", 0, 6},
          {TOK_INTCONSTANT, "3", 0, 8},
          {TOK_RIGHT_BRACKET, "]", 0, 9}}},
        {".row[ 0 .. 3 ]",
         {{TOK_ROW, ".row", 0, 0},
          {TOK_LEFT_BRACKET, "[", 0, 4},
          {TOK_INTCONSTANT, "0", 0, 6},
          {TOK_DOTDOT, "..", 0, 8},
          {TOK_INTCONSTANT, "3", 0, 11},
          {TOK_RIGHT_BRACKET, "]", 0, 13}}},
        {"1.5", {{TOK_FLOATCONSTANT, "1.5", 0, 0}}},
        {"1.5e3", {{TOK_FLOATCONSTANT, "1.5", 0, 0}, {TOK_IDENTIFIER, "e3", 0, 3}}},
        {"1.e5", {{TOK_FLOATCONSTANT, "1.e5", 0, 0}}},
        {".25f", {{TOK_FLOATCONSTANT, ".25f", 0, 0}}},
        {"0x1F", {{TOK_INTCONSTANT, "0x1F", 0, 0}}},
        {"$", {{TOK_UNRECOGNISED, "$", 0, 0}}},
        {"!!TSLvp", {{TOK_UNRECOGNISED, "!!TSLvp", 0, 0}}},
        {"MOV # a comment\nEND", {{TOK_MOV, "MOV", 0, 0}, {TOK_END, "END", 1, 0}}},
        // A carriage return directly followed by a new line ends one line; either alone ends one too.
        {"A\r\nB", {{TOK_IDENTIFIER, "A", 0, 0}, {TOK_IDENTIFIER, "B", 1, 0}}},
        {"A\r\n\r\n B", {{TOK_IDENTIFIER, "A", 0, 0}, {TOK_IDENTIFIER, "B", 2, 1}}},
        {"A # note\r\nB", {{TOK_IDENTIFIER, "A", 0, 0}, {TOK_IDENTIFIER, "B", 1, 0}}},
        {"A\n\rB", {{TOK_IDENTIFIER, "A", 0, 0}, {TOK_IDENTIFIER, "B", 2, 0}}},
        {"A\r \nB", {{TOK_IDENTIFIER, "A", 0, 0}, {TOK_IDENTIFIER, "B", 2, 0}}},
        {"A\rB\rC", {{TOK_IDENTIFIER, "A", 0, 0}, {TOK_IDENTIFIER, "B", 1, 0}, {TOK_IDENTIFIER, "C", 2, 0}}},
        {"\tMOV\t a", {{TOK_MOV, "MOV", 0, 1}, {TOK_IDENTIFIER, "a", 0, 6}}},
        {"END", {{TOK_END, "END", 0, 0}}},
        {"-1", {{TOK_DASH, "-", 0, 0}, {TOK_INTCONSTANT, "1", 0, 1}}},
        {".half OUTPUT", {{TOK_HALF, ".half", 0, 0}, {TOK_OUTPUT, "OUTPUT", 0, 6}}},
        {"vertex.texcoord[1]",
         {{TOK_VERTEX, "vertex", 0, 0},
          {TOK_TEXCOORD, ".texcoord", 0, 6},
          {TOK_LEFT_BRACKET, "[", 0, 15},
          {TOK_INTCONSTANT, "1", 0, 16},
          {TOK_RIGHT_BRACKET, "]", 0, 17}}},
        {"program.env r.xyzw .x .xy .s",
         {{TOK_PROGRAM, "program", 0, 0},
          {TOK_ENV, ".env", 0, 7},
          {TOK_IDENTIFIER, "r", 0, 12},
          {TOK_4SWIZZLE, ".xyzw", 0, 13},
          {TOK_1SWIZZLE, ".x", 0, 19},
          {TOK_2SWIZZLE, ".xy", 0, 22},
          {TOK_TEXGENCOORD, ".s", 0, 26}}},
        {"", {}},
    };
} // namespace

TEST(Tokeniser, CutsTextsIntoTokensWithLinesAndColumns)
{
    for (const STokenCase &c : kTokenCases)
    {
        std::vector<STok> vTokens;
        ASSERT_TRUE(Tokenise(c.pszText, vTokens)) << c.pszText;
        // The expected list is copied because the table is const and the closing token has to be
        // appended.
        std::vector<STok> vExpected = c.vExpected;
        vExpected.push_back(kTerminate);
        EXPECT_EQ(vTokens, vExpected) << c.pszText;
    }
}

TEST(Tokeniser, ListBeforeRemovalHoldsLineEndsCommentsAndTheEndOfString)
{
    std::vector<STok> vTokens;
    ASSERT_TRUE(Tokenise("A # note\nB\n", vTokens, false));
    const std::vector<STok> vExpected = {{TOK_IDENTIFIER, "A", 0, 0}, {TOK_COMMENT, "", 0, 2},
                                         {TOK_IDENTIFIER, "B", 1, 0}, {TOK_NEWLINE, "\n", 1, 1},
                                         {TOK_ENDOFSTRING, "", 2, 0}, kTerminate};
    EXPECT_EQ(vTokens, vExpected);
}

TEST(Tokeniser, TokenNames)
{
    // Id 0 belongs to no rule and still gets a printable text.
    EXPECT_STREQ(GetTokenDescription(ArbVPLexGrammar, 0), "No match found!");
    EXPECT_STREQ(GetTokenDescription(ArbVPLexGrammar, TOK_ADDRESS), "TOK_ADDRESS");
    EXPECT_STREQ(GetTokenDescription(ArbVPLexGrammar, TOK_RIGHT_BRACKET), "TOK_BRACKET");
    EXPECT_STREQ(GetTokenDescription(ArbVPLexGrammar, TOK_INTCONSTANT), "TOK_INTCONSTANT");
    // The end row is not a rule, so one list fewer than rows means that each shipped pattern was
    // accepted.
    EXPECT_EQ(xvu_test::ArbVPDatabase()->nLists, kArbVPLexRows - 1);
}

// 255 characters is the longest token, for identifiers and numbers alike; the third token counted
// here is the closing one.
TEST(Tokeniser, TokensUpTo255CharactersAndNoLonger)
{
    std::vector<STok> vTokens;
    const std::string s255(255, 'a');
    ASSERT_TRUE(Tokenise(s255 + " " + std::string(255, '7'), vTokens));
    ASSERT_EQ(vTokens.size(), 3u);
    EXPECT_EQ(vTokens[0].sText, s255);
    EXPECT_EQ(vTokens[1].nId, TOK_INTCONSTANT);

    CCaptureMessages messages;
    // The quoted source line is cut at 255 characters, so two blanks leave room for 253 of the 256
    // letters. The caret marks where the token starts, not where it becomes too long.
    EXPECT_FALSE(Tokenise("MOV\n  " + std::string(256, 'b') + ";", vTokens));
    EXPECT_EQ(messages.Text(),
              "Error: Token longer than 255 characters\nLine 2:\n  " + std::string(253, 'b') + "\n  ^\n");
}

namespace
{
    // A rule table of one row and the end row.
    std::vector<SLexGrammarRow> OneRowTable(const char *pszPattern)
    {
        // The table is passed on as a bare pointer without a length, so the second row with
        // TOK_LAST is what ends it; without that row the reader would run past the vector.
        std::vector<SLexGrammarRow> vTable(2);
        snprintf(vTable[0].szPattern, kLexTextSize, "%s", pszPattern);
        vTable[0].nTokenId = 1;
        snprintf(vTable[0].szName, kLexTextSize, "TOK_ONE");
        vTable[1] = {"", TOK_LAST, "TOKLAST"};
        return vTable;
    }
} // namespace

TEST(LexRules, BadPatternsAreReportedAndLeftOut)
{
    // The escape character @ needs a character after it, so "[a@" and "ab@" are unfinished. A
    // range must rise, which also refuses equal ends as in [5-5], and both ends must be of the
    // same class and case. The count 99999999999 does not fit in 32 bits and is reported like 0 or
    // an empty count.
    const struct
    {
        const char *pszPattern;
        std::string sMessage;
    } kCases[] = {
        {"[a-z", "GetLexRuleType: End of list not found! [a-z\n"},
        {"[a@", "GetLexRuleType: End of list not found! [a@\n"},
        {"[]", "GetListSize: Zero elements found in list! []\n"},
        {"[a[b]]", "GetListSize: Cannot have a list inside a list! [a[b]]\n"},
        {"[0-a]", "GetLexRuleType: Non numeric character found as second part of numeric range in list! [0-a]\n"},
        {"a-9", "GetLexRuleType: Non alpha character found as second part of alpha range in list! a-9\n"},
        {"[a-Z]", "GetLexRuleType: Can't mix upper and lower case in ranges! [a-Z]\n"},
        {"z-a", "GetLexRuleType: Range specified (z-a) is invalid, must go from low to high!\n"},
        {"[5-5]", "GetLexRuleType: Range specified (5-5) is invalid, must go from low to high!\n"},
        {"a|b", "'|' Notation not supported by thss version of the grammar! a|b\n"},
        {"(ab)", "'(' Notation not supported by thss version of the grammar! (ab)\n"},
        {"x{2}", "'{' Notation not supported by thss version of the grammar! x{2}\n"},
        {"a&", "'&' Notation not supported by thss version of the grammar! a&\n"},
        {"[ab]{}", "GetLexRuleType: Invalid rule size! [ab]{}\n"},
        {"[ab]{0}", "GetLexRuleType: Invalid rule size! [ab]{0}\n"},
        {"[ab]{2", "GetLexRuleType: Invalid rule size! [ab]{2\n"},
        {"[ab]{99999999999}", "GetLexRuleType: Invalid rule size! [ab]{99999999999}\n"},
        {"ab@", "GetLexRuleType: Invalid rule size! ab@\n"},
    };
    for (const auto &c : kCases)
    {
        const std::vector<SLexGrammarRow> vTable = OneRowTable(c.pszPattern);
        // A fresh capture for each pattern keeps the messages of earlier patterns out of the
        // comparison.
        CCaptureMessages messages;
        SLexRulesDatabase *pDatabase = CreateLexRulesListDatabase(vTable.data());
        // A bad pattern costs only its own rule: a database is still returned, here with no lists,
        // and still has to be destroyed.
        ASSERT_NE(pDatabase, nullptr);
        EXPECT_EQ(pDatabase->nLists, 0) << c.pszPattern;
        // Three messages in a fixed order: the cause, then the pattern, then the rule that was
        // left out.
        EXPECT_EQ(messages.Text(), c.sMessage + "GetNumberOfLexRules: Invalid rule! " + c.pszPattern +
                                       "\nGenerateLexRulesDatabase: Failed to generate rule for '" + c.pszPattern +
                                       "'\n");
        DestroyLexRulesDataBase(pDatabase);
    }
}

TEST(LexRules, NotationMatchesWhatItSays)
{
    // Consumed counts show where a match stops: [ab]{3} takes 3 of the 4 letters in "abab", and
    // [0-9]+[f]* takes "12ff" of "12ffx". In x[0-9]*y the y is refused by the digit list and must
    // then be offered to the next rule at once, or "x123y" would fail.
    const struct
    {
        const char *pszPattern;
        const char *pszText;
        int nConsumed; // 0: no match
    } kCases[] = {
        {"a.*+", "a.*+b", 4},                          // ".", "*" and "+" outside lists are characters
        {"[@]@-]+", "]-]-x", 4},                       // escapes inside a list
        {"@{@}", "{}", 2},                             // escaped braces
        {"[ab]{3}", "abab", 3},                        // fixed count
        {"[ab]{3}", "ab ", 0},                         // too few
        {"[0-9]+[f]*", "12ffx", 4},                    // trailing "*" list need not match
        {"x[0-9]*y", "x123y", 5},                      // "*" list passed on the next rule
        {"x[0-9]+y", "xy", 0},                         // "+" list needs one
        {"[A-C]", "D", 0},                             // ranges are inclusive and bounded
        {"[A-C]", "C", 1},          {"[\n]", "\n", 1}, // control characters in a list are plain characters
    };
    for (const auto &c : kCases)
    {
        const std::vector<SLexGrammarRow> vTable = OneRowTable(c.pszPattern);
        SLexRulesDatabase *pDatabase = CreateLexRulesListDatabase(vTable.data());
        ASSERT_EQ(pDatabase->nLists, 1) << c.pszPattern;
        // The match table is built from this database, so it is made after it and freed before it.
        SLexMatchTable *pMatch = CreateMatchTable(pDatabase);
        int nSkipped = 0, nConsumed = 0;
        const int nId = ExtractTokenFromString(pDatabase, pMatch, c.pszText, &nSkipped, &nConsumed);
        // When nothing matches only the id is checked, because the consumed count then tells how
        // much unrecognised text was passed over.
        if (c.nConsumed)
        {
            EXPECT_EQ(nId, 1) << c.pszPattern << " on " << c.pszText;
            EXPECT_EQ(nConsumed, c.nConsumed) << c.pszPattern << " on " << c.pszText;
        }
        else
            EXPECT_EQ(nId, TOK_UNRECOGNISED) << c.pszPattern << " on " << c.pszText;
        FreeMatchTable(pMatch);
        DestroyLexRulesDataBase(pDatabase);
    }
}

// Hostile texts end in a list closed by the terminate token or in the token-length message; the
// sanitizers see no fault and the time stays linear.
namespace
{
    // A mebibyte is large enough for quadratic work per character to show up as a very slow test.
    const size_t kMiB = 1048576;
}

TEST(TokeniserHostile, MebibyteOfDots)
{
    CCaptureMessages messages;
    const xvu_test::CTokenList list(std::string(kMiB, '.'));
    ASSERT_TRUE(list.Ok());
    // The even number of dots pairs up completely: 524288 tokens ".." and the closing one, with no
    // single dot left over. The last pair therefore starts at column 1048574.
    ASSERT_EQ(list.Count(), int(kMiB / 2) + 1);
    EXPECT_EQ(list.At(0), (STok{TOK_DOTDOT, "..", 0, 0}));
    EXPECT_EQ(list.At(list.Count() - 2), (STok{TOK_DOTDOT, "..", 0, int(kMiB) - 2}));
    EXPECT_EQ(list.At(list.Count() - 1), kTerminate);
    EXPECT_EQ(messages.Text(), "");
}

TEST(TokeniserHostile, MebibyteTokensAreRefused)
{
    // One character for the integer rule and one for the identifier rule, since both can run on
    // without end.
    for (char c : {'7', 'q'})
    {
        CCaptureMessages messages;
        const xvu_test::CTokenList list(std::string(kMiB, c));
        EXPECT_FALSE(list.Ok());
        // Only the first 255 characters are quoted, so the message stays short whatever the length
        // of the line.
        EXPECT_EQ(messages.Text(),
                  "Error: Token longer than 255 characters\nLine 1:\n" + std::string(255, c) + "\n^\n");
    }
}

TEST(TokeniserHostile, CommentWithoutLineEndAndCarriageReturns)
{
    std::vector<STok> vTokens;
    // The first # starts a comment that swallows the rest, so only the closing token remains.
    ASSERT_TRUE(Tokenise(std::string(kMiB, '#'), vTokens));
    EXPECT_EQ(vTokens, std::vector<STok>{kTerminate});
    ASSERT_TRUE(Tokenise("!!TSLvp1.0\rTEMP t;\r\rEND", vTokens));
    ASSERT_EQ(vTokens.size(), 6u);
    EXPECT_EQ(vTokens[1], (STok{TOK_TEMP, "TEMP", 1, 0}));
    EXPECT_EQ(vTokens[4], (STok{TOK_END, "END", 3, 0}));
}

TEST(TokeniserHostile, EveryByteValue)
{
    std::vector<STok> vTokens;
    std::string sAll;
    // Byte 0 is left out because it would end the text.
    for (int i = 1; i < 256; ++i)
        sAll += char(i);
    ASSERT_TRUE(Tokenise(sAll + sAll, vTokens));
    EXPECT_EQ(vTokens.back(), kTerminate);
    // Bytes 128 to 255 are unrecognised text, one character each.
    std::string sHigh;
    // These bytes need a text of their own: in the doubled string above, # comes before them in
    // both copies, so they lie inside comments and are never cut into tokens.
    for (int i = 128; i < 256; ++i)
        sHigh += char(i);
    ASSERT_TRUE(Tokenise(sHigh, vTokens));
    // 128 single characters and the closing token. Neighbouring unrecognised bytes are not joined,
    // so each one's column equals its index.
    ASSERT_EQ(vTokens.size(), 129u);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(vTokens[size_t(i)], (STok{TOK_UNRECOGNISED, std::string(1, char(128 + i)), 0, i}));
}

namespace
{
    // The tokeniser as first described: every rule list offered every character, no shortcuts.
    int ReferenceExtract(const SLexRulesDatabase *pDatabase, const char *pcText, int *pnConsumed)
    {
        // Only blanks and tabs are skipped. Line ends are tokens of their own and must stay
        // visible to the rules.
        int nSkipped = 0;
        while (pcText[nSkipped] == ' ' || pcText[nSkipped] == '\t')
            ++nSkipped;
        // Where char is signed, bytes from 128 up would be negative; reading them as unsigned
        // keeps them in the range 128 to 255.
        const unsigned char *pc = reinterpret_cast<const unsigned char *>(pcText + nSkipped);
        if (*pc == 0)
        {
            *pnConsumed = nSkipped;
            return TOK_ENDOFSTRING;
        }
        std::vector<SLexMatchState> vAlive;
        // Each list that accepts the first character becomes a candidate. They are stored in table
        // order, which the tie rule below depends on.
        for (int l = 0; l < pDatabase->nLists; ++l)
        {
            SLexMatchState state = {0, l, 0, 0};
            if (MatchCharToLexRuleList(&pDatabase->pLists[l], &state, pc[0]))
                vAlive.push_back(state);
        }
        // No rule starts with this character, so it is passed over alone and the next call resumes
        // right behind it.
        if (vAlive.empty())
        {
            *pnConsumed = nSkipped + 1;
            return TOK_UNRECOGNISED;
        }
        // The first character has been matched already, so the walk goes on at offset 1.
        int nBest = -1, nBestLength = 0, nOffset = 1;
        for (; !vAlive.empty() && nOffset <= kMaxTokenLength; ++nOffset)
        {
            std::vector<SLexMatchState> vNext;
            // The state is taken by value because matching changes it; survivors are stored again
            // in vNext with their new position.
            for (SLexMatchState state : vAlive)
            {
                // A list that refuses the character has ended here. It counts only if it got
                // through its required rules, and it replaces the best one only when strictly
                // longer, so at equal length the earlier table row wins. That is how ADDRESS stays
                // a keyword although the identifier rule matches the same seven characters.
                if (MatchCharToLexRuleList(&pDatabase->pLists[state.nList], &state, pc[nOffset]))
                    vNext.push_back(state);
                else if (state.nPos >= pDatabase->pLists[state.nList].nMinRules &&
                         (nBest < 0 || state.nMatched > nBestLength))
                {
                    nBest = state.nList;
                    nBestLength = state.nMatched;
                }
            }
            vAlive = vNext;
        }
        // Lists still alive here have matched more characters than a token may have. Offering them
        // a zero, which is no character of the text, lets a list step over rules it may end on; if
        // it is then complete, the token is too long, even if a shorter match was found on the
        // way.
        for (SLexMatchState state : vAlive)
        {
            MatchCharToLexRuleList(&pDatabase->pLists[state.nList], &state, 0);
            if (state.nPos >= pDatabase->pLists[state.nList].nMinRules)
            {
                *pnConsumed = nSkipped + state.nMatched;
                return kTokTooLong;
            }
        }
        // If no list was completed, the text walked through before the last candidate gave up is
        // passed over as one piece, at least one character and at most the token limit. For
        // "!!TSLvp" the last candidate fails at offset 7, the loop leaves nOffset at 8, and 7
        // characters are consumed.
        if (nBest >= 0)
        {
            *pnConsumed = nSkipped + nBestLength;
            return pDatabase->pLists[nBest].nTokenId;
        }
        *pnConsumed = nSkipped + std::max(1, std::min(nOffset - 1, kMaxTokenLength));
        return TOK_UNRECOGNISED;
    }
} // namespace

// The first-step table, the run memory and the fast path over repeated lists change nothing.
TEST(Tokeniser, AgreesWithThePlainAlgorithmOnRandomTexts)
{
    const SLexRulesDatabase *pDatabase = xvu_test::ArbVPDatabase();
    // One match table serves all the texts, so leftovers from an earlier text would show up as a
    // disagreement.
    SLexMatchTable *pMatch = CreateMatchTable(pDatabase);
    const char *apszPieces[] = {".", "..", "...",        "program", "0",  "7", "1.", "e", "E",  "f",
                                "x", "y",  "xyzw",       "a",       "_",  "-", "+",  " ", "\t", "[",
                                "]", "!",  "!!TSLvp1.0", "ADD",     "0x", "9", ".5", "$"};
    // A fixed seed gives the same texts on each run, so the text number and offset in a failure
    // are enough to find it again.
    unsigned uSeed = 12345;
    // The low bits of this kind of generator repeat after a few steps, and the values are used
    // with small remainders, so only the upper bits are taken.
    auto next = [&uSeed]() { return (uSeed = uSeed * 1103515245u + 12345u) >> 16; };
    // Hand-made texts around the 255-character limit: dot runs longer than one token, and numbers
    // whose first 255 characters are a complete integer while a float could run on past them.
    std::vector<std::string> vTexts = {std::string(300, '.') + "program", std::string(256, '.') + "program.",
                                       std::string(600, '.') + "x" + std::string(100, '.') + "program",
                                       std::string(255, '7') + ".5", "1" + std::string(254, '0') + ".e5"};
    for (int nText = 0; nText < 60; ++nText)
    {
        std::string sText;
        const unsigned nPieces = 1 + next() % 40;
        for (unsigned i = 0; i < nPieces; ++i)
        {
            const std::string sPiece = apszPieces[next() % (sizeof(apszPieces) / sizeof(apszPieces[0]))];
            // One piece in four, on average, is repeated up to 300 times, so that runs longer than
            // the token limit come up as well.
            const unsigned nRepeat = next() % 4 == 0 ? 1 + next() % 300 : 1;
            for (unsigned r = 0; r < nRepeat; ++r)
                sText += sPiece;
        }
        vTexts.push_back(sText);
    }
    for (size_t nText = 0; nText < vTexts.size(); ++nText)
    {
        const std::string &sText = vTexts[nText];
        // What the table remembers about runs belongs to one text, so it is cleared before the
        // next. Within a text it is kept on purpose, since reusing it between calls is part of
        // what is tested.
        ResetMatchTable(pMatch);
        // The end position is included, so both versions are also asked about the empty rest of
        // the text.
        for (size_t nAt = 0; nAt <= sText.size();)
        {
            int nSkipped = 0, nConsumed = 0, nRefConsumed = 0;
            const int nId = ExtractTokenFromString(pDatabase, pMatch, sText.c_str() + nAt, &nSkipped, &nConsumed);
            const int nRef = ReferenceExtract(pDatabase, sText.c_str() + nAt, &nRefConsumed);
            // Both start at the same offset, and the first difference ends the test, because later
            // offsets would no longer mean anything.
            ASSERT_EQ(nId, nRef) << "text " << nText << " at " << nAt;
            ASSERT_EQ(nConsumed, nRefConsumed) << "text " << nText << " at " << nAt;
            // After these two results there is nothing to go on from. Otherwise the consumed count
            // includes the skipped blanks and is at least 1, so the loop moves forward each time.
            if (nId == TOK_ENDOFSTRING || nId == kTokTooLong)
                break;
            nAt += size_t(nConsumed);
        }
    }
    FreeMatchTable(pMatch);
}
