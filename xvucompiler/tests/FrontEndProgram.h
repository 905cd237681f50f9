// Test helpers of the compiler's front half: a source text parsed and built into a program record.
#pragma once

#include <memory>
#include <string>

#include "FrontEndTestUtil.h"
#include "arbvp.h"
#include "parser.h"
#include "syntax.h"

namespace xvu_test
{
    // The shipped syntax table, built once.
    inline const SSyntaxTable *ArbVPSyntax()
    {
        static SSyntaxTable *s_pTable =
            CreateSyntaxTable(ArbVPSyntaxSymbolTable, ArbVPSyntaxGrammar, kArbVPLastSymbol, kArbVPEmptySymbol);
        return s_pTable;
    }

    // A source text parsed (Context() is nothing when the parse failed) and, on request, built into a
    // program record (Program() is nothing when that failed) under the limits of the target. Messages
    // are captured meanwhile.
    class CFrontEnd
    {
    public:
        explicit CFrontEnd(const std::string &sSource, bool bBuildProgram = true, int nTarget = 0,
                           bool bXVULite = false)
        {
            CCaptureMessages messages;
            ArbVPSetLimits(bXVULite);
            m_pContext = CreateParseContext(ArbVPDatabase(), ArbVPSyntax(), sSource.c_str(), kArbVPStartSymbol,
                                            ArbVPRemovedTokens, kArbVPRemovedTokenCount);
            if (m_pContext && bBuildProgram)
                m_pProgram = ArbVPCreateProgram(m_pContext, nTarget);
            m_sMessages = messages.Text();
        }
        ~CFrontEnd()
        {
            ARBVPDestroyProgram(m_pProgram);
            DestroyParseContext(m_pContext);
        }
        CFrontEnd(const CFrontEnd &) = delete;
        CFrontEnd &operator=(const CFrontEnd &) = delete;

        SParseContext *Context() const { return m_pContext; }
        const SArbVPProgram *Program() const { return m_pProgram; }
        const std::string &Messages() const { return m_sMessages; }

    private:
        SParseContext *m_pContext = nullptr;
        SArbVPProgram *m_pProgram = nullptr;
        std::string m_sMessages;
    };
} // namespace xvu_test
