// Test helpers of the compiler's front half: captured messages and tokenised texts.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arbvp_grammar.h"
#include "compiler_log.h"
#include "lex.h"
#include "parse_context.h"

namespace xvu_test
{
    // Captures every message of the compiler while in scope.
    class CCaptureMessages
    {
    public:
        CCaptureMessages() { SetDebugMessageSink(&Append, &m_sText); }
        ~CCaptureMessages() { SetDebugMessageSink(nullptr, nullptr); }
        CCaptureMessages(const CCaptureMessages &) = delete;
        CCaptureMessages &operator=(const CCaptureMessages &) = delete;

        const std::string &Text() const { return m_sText; }
        void Clear() { m_sText.clear(); }

    private:
        static void Append(void *pUser, const char *pcText, size_t nLength)
        {
            static_cast<std::string *>(pUser)->append(pcText, nLength);
        }
        std::string m_sText;
    };

    struct STok
    {
        int nId;
        std::string sText;
        int nLine;
        int nColumn;
        bool operator==(const STok &o) const
        {
            return nId == o.nId && sText == o.sText && nLine == o.nLine && nColumn == o.nColumn;
        }
    };

    inline std::ostream &operator<<(std::ostream &os, const STok &t)
    {
        return os << "{" << t.nId << ", \"" << t.sText << "\", " << t.nLine << ", " << t.nColumn << "}";
    }

    // The shipped lexer rules, built once.
    inline const SLexRulesDatabase *ArbVPDatabase()
    {
        static SLexRulesDatabase *s_pDatabase = CreateLexRulesListDatabase(ArbVPLexGrammar);
        return s_pDatabase;
    }

    // The token list of a text under the shipped rules, owned while in scope; with bRemove the driver's
    // removed tokens are dropped.
    class CTokenList
    {
    public:
        explicit CTokenList(const std::string &sText, bool bRemove = true) : m_sText(sText)
        {
            m_context.pLexDatabase = ArbVPDatabase();
            m_context.pcSource = &m_sText[0];
            m_context.nSourceLength = m_sText.size();
            m_context.pMatchTable = CreateMatchTable(m_context.pLexDatabase);
            m_bOk = CreateTokenList(&m_context) != 0;
            if (m_bOk && bRemove)
                m_bOk = RemoveTokens(&m_context, ArbVPRemovedTokens, kArbVPRemovedTokenCount) != 0;
        }
        ~CTokenList()
        {
            DestroyTokenList(&m_context);
            FreeMatchTable(m_context.pMatchTable);
        }
        CTokenList(const CTokenList &) = delete;
        CTokenList &operator=(const CTokenList &) = delete;

        bool Ok() const { return m_bOk; }
        int Count() const { return m_context.nTokens; }
        STok At(int i) const
        {
            const SToken &t = m_context.pTokens[i];
            return {t.nTokenId, t.pszText ? t.pszText : "", t.nLine, t.nColumn};
        }

    private:
        std::string m_sText;
        SParseContext m_context = {};
        bool m_bOk = false;
    };

    // Tokenises the text; returns false when the token list could not be made.
    inline bool Tokenise(const std::string &sText, std::vector<STok> &vTokens, bool bRemove = true)
    {
        const CTokenList list(sText, bRemove);
        vTokens.clear();
        for (int i = 0; list.Ok() && i < list.Count(); ++i)
            vTokens.push_back(list.At(i));
        return list.Ok();
    }
} // namespace xvu_test
