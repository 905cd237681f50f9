// Grammar callbacks of the ARB-style vertex-program language: token matching, write masks, the empty
// symbol and the checks of declared register names.
#include <cstring>

#include "arbvp.h"
#include "arbvp_tree_detail.h"
#include "symtab.h"

namespace
{
    // Write masks name their components in order, each at most once.
    const char *const s_apszWriteMasks[] = {".x",  ".y",  ".xy",  ".z",  ".xz",  ".yz",  ".xyz", ".w",
                                            ".xw", ".yw", ".xyw", ".zw", ".xzw", ".yzw", ".xyzw"};
} // namespace

// Two tests must hold: the token id is the symbol's, and where the symbol has a required text the
// token's text equals it exactly, letter case included. A token without text fails such a symbol.
// The count of consumed tokens is written on a match alone.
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
    // The text is compared as a whole with the table, so ".xz" matches, while ".zx" and ".xx" are
    // not in it and end at the message below.
    for (const char *pszMask : s_apszWriteMasks)
        if (pToken->pszText && strcmp(pToken->pszText, pszMask) == 0)
        {
            *pnConsumed = 1;
            return 1;
        }
    DebugMessageWithLineInfo(pToken, "ArbVPMatchWriteMask: Improperly formatted writemask!\n");
    return 0;
}

int ArbVPMatchEmpty(SParseContext *pContext, SParseTreeEntry *, const SSyntaxSymbol *pSymbol, const SToken *,
                    int *pnConsumed)
{
    // A wrong symbol is reported but does not change the result: the match succeeds and consumes
    // no token.
    if (pSymbol->nId != pContext->pSyntaxTable->nEmptySymbol)
        DebugMessage("ArbVPMatchEmpty: Error!\n");
    *pnConsumed = 0;
    return 1;
}

namespace
{
    // Register kinds as symbol data of the parse-time symbol table.
    const int s_anKinds[] = {eRegTypeATTRIB, eRegTypePARAM, eRegTypeTEMP, eRegTypeADDRESS, eRegTypeOUTPUT};

    // Gives the declared kind of a name, or -1 for a null or unknown one. The cast needs symbol
    // data that points into s_anKinds, as ArbVPRegisterDataType stores it.
    // ArbVPProcessEstablishName stores register pointers in the program's table, which must not be
    // read this way.
    int RegisteredKind(const SParseContext *pContext, const char *pszName)
    {
        int nIndex = 0;
        if (!pszName || !FindSymbol(pContext->pSymTable, pszName, &nIndex))
            return -1;
        return *static_cast<const int *>(GetSymbolData(pContext->pSymTable, nIndex));
    }
} // namespace

// Returns 1 when the new names of a naming statement have entered the parse-time table. The kind
// is settled first because it is the index of the s_anKinds entry stored with each name, so the
// order of that array must follow the values of the enumerators.
int ArbVPRegisterDataType(SParseContext *pContext, SParseTreeEntry *pHeader, const SSyntaxSymbol *)
{
    // The kind the statement declares; an alias takes the kind of the name it aliases.
    int eKind = -1;
    switch (pHeader->nSymbol)
    {
        case SYMARBVP_ATTRIB_statement: eKind = eRegTypeATTRIB; break;
        case SYMARBVP_PARAM_statement: eKind = eRegTypePARAM; break;
        case SYMARBVP_TEMP_statement: eKind = eRegTypeTEMP; break;
        case SYMARBVP_ADDRESS_statement: eKind = eRegTypeADDRESS; break;
        case SYMARBVP_OUTPUT_statement: eKind = eRegTypeOUTPUT; break;
        case SYMARBVP_ALIAS_statement:
        {
            SParseTreeEntry *pAliased = nullptr;
            const char *pszAliased = ArbVPIdentifierText(ArbVPFind(pHeader, SYMARBVP_establishedName), &pAliased);
            eKind = RegisteredKind(pContext, pszAliased);
            if (eKind < 0)
            {
                DebugMessageWithLineInfo(pAliased ? pAliased->pToken : nullptr,
                                         "Error: Cold not find match for Register %s \n", pszAliased ? pszAliased : "");
                return 0;
            }
            break;
        }
        default: return 0;
    }

    // Each new name of the statement, in order. The parser withdraws them when it abandons the statement.
    int nNames = 0;
    SParseTreeEntry **ppNames = ParseTreeGetSyntaxSymbolInstances(pHeader, &nNames, SYMARBVP_establishName);
    int nResult = 1;
    // A name is in the table before the next one is looked up, so "TEMP a, a" fails at its second
    // name. The first failure ends the loop, and the instances are still released after it.
    for (int i = 0; i < nNames && nResult; ++i)
    {
        SParseTreeEntry *pIdentifier = nullptr;
        const char *pszName = ArbVPIdentifierText(ppNames[i], &pIdentifier);
        if (!pszName)
            nResult = 0;
        else if (RegisteredKind(pContext, pszName) >= 0)
        {
            DebugMessageWithLineInfo(pIdentifier->pToken, "Error: Duplicate register name found: %s\n", pszName);
            nResult = 0;
        }
        else if (!AddSymbol(pContext->pSymTable, pszName, const_cast<int *>(&s_anKinds[eKind])))
            nResult = 0;
    }
    ParseTreeDestroySyntaxSymbolInstances(ppNames);
    return nResult;
}

// Tells whether a register fits the place where the grammar uses it. A name declared by TEMP
// passes under SYMARBVP_temporaryReg and fails under SYMARBVP_progParamReg.
int ArbVPMatchDataType(SParseContext *pContext, SParseTreeEntry *pHeader, const SSyntaxSymbol *)
{
    int eExpected = -1;
    switch (pHeader->nSymbol)
    {
        case SYMARBVP_addrReg: eExpected = eRegTypeADDRESS; break;
        case SYMARBVP_progParamReg: eExpected = eRegTypePARAM; break;
        case SYMARBVP_temporaryReg: eExpected = eRegTypeTEMP; break;
        case SYMARBVP_vertexAttribReg: eExpected = eRegTypeATTRIB; break;
        case SYMARBVP_vertexResultReg: eExpected = eRegTypeOUTPUT; break;
        default: return 0;
    }
    // A register written as a binding has no name to check.
    SParseTreeEntry *pIdentifier = nullptr;
    const char *pszName = ArbVPIdentifierText(pHeader, &pIdentifier);
    if (!pszName)
        return 1;
    const int eKind = RegisteredKind(pContext, pszName);
    if (eKind < 0)
    {
        DebugMessageWithLineInfo(pIdentifier->pToken, "Error: Undeclared register name '%s'\n", pszName);
        return 0;
    }
    // A declared name of another kind is refused without a message, unlike an undeclared name.
    return eKind == eExpected ? 1 : 0;
}
