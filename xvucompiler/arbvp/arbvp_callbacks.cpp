// Grammar callbacks of the ARB-style vertex-program language: token matching, write masks, the empty
// symbol and the checks of declared register names.
#include <cstring>

#include "arbvp_grammar.h"
#include "compiler_log.h"
#include "parse_context.h"

namespace
{
    // Write masks name their components in order, each at most once.
    const char *const s_apszWriteMasks[] = {".x",  ".y",  ".xy",  ".z",  ".xz",  ".yz",  ".xyz", ".w",
                                            ".xw", ".yw", ".xyw", ".zw", ".xzw", ".yzw", ".xyzw"};
} // namespace

int ArbVPMatchToken(SParseContext *, SParseTreeEntry *, const SSyntaxSymbol *pSymbol, const SToken *pToken,
                    int *pnConsumed)
{
    if (pToken->nTokenId != pSymbol->nTokenId)
        return 0;
    if (pSymbol->pszRequiredText && (!pToken->pszText || strcmp(pToken->pszText, pSymbol->pszRequiredText) != 0))
        return 0;
    *pnConsumed = 1;
    return 1;
}

int ArbVPMatchWriteMask(SParseContext *, SParseTreeEntry *, const SSyntaxSymbol *pSymbol, const SToken *pToken,
                        int *pnConsumed)
{
    if (pToken->nTokenId != pSymbol->nTokenId)
        return 0;
    for (const char *pszMask : s_apszWriteMasks)
        if (pToken->pszText && strcmp(pToken->pszText, pszMask) == 0)
        {
            *pnConsumed = 1;
            return 1;
        }
    DebugMessage("ArbVPMatchWriteMask: Improperly formatted writemask!\n");
    return 0;
}

int ArbVPMatchEmpty(SParseContext *pContext, SParseTreeEntry *, const SSyntaxSymbol *pSymbol, const SToken *,
                    int *pnConsumed)
{
    if (pSymbol->nId != pContext->pSyntaxTable->nEmptySymbol)
        DebugMessage("ArbVPMatchEmpty: Error!\n");
    *pnConsumed = 0;
    return 1;
}

// Names are checked by the parser's callbacks once the parser exists.
int ArbVPRegisterDataType(SParseContext *, SParseTreeEntry *, const SSyntaxSymbol *)
{
    return 1;
}

int ArbVPMatchDataType(SParseContext *, SParseTreeEntry *, const SSyntaxSymbol *)
{
    return 1;
}
