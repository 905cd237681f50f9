// ARB front end: the naming statements and the bindings of vertex attributes, results, state, program
// parameters and literal constants, with the register limits.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "arbvp.h"
#include "arbvp_tree_detail.h"
#include "symtab.h"

// Starts with the full limits until ArbVPSetLimits replaces them. KindTable, the clip-plane item
// and the size check of PARAM arrays read it at the moment of use, so the limits have to be chosen
// before the statements are processed.
SArbVPLimits g_ArbVPLimits = {ARBVP_MAX_INSTRUCTION_SLOTS, ARBVP_MAX_PARAM_REG_SLOTS, ARBVP_MAX_CLIP_PLANES};

// Writes the three limits on each call, so nothing of an earlier choice remains. With bXVULite
// set, a program may have 128 instructions and no clip planes; the PARAM limit is the same either
// way.
void ArbVPSetLimits(int bXVULite)
{
    constexpr int kXVULiteInstructions = 128;
    g_ArbVPLimits.nMaxInstructions = bXVULite ? kXVULiteInstructions : ARBVP_MAX_INSTRUCTION_SLOTS;
    g_ArbVPLimits.nMaxParamRegs = ARBVP_MAX_PARAM_REG_SLOTS;
    g_ArbVPLimits.nMaxClipPlanes = bXVULite ? 0 : ARBVP_MAX_CLIP_PLANES;
}

namespace
{
    struct SKindTable
    {
        const char *pszName;
        // Largest number of registers of the kind. For PARAM the same number also bounds the sum
        // of the elements, since one register can be an array.
        int nCapacity;
    };

    // Room and name of each kind's register array; PARAM's limit in force is g_ArbVPLimits.
    SKindTable KindTable(SArbVPProgram *p, int eKind, SArbVPRegister **ppArray, int **ppnCount)
    {
        // Array and counter are handed out as pointers into the program, so a caller that raises
        // the counter changes the program itself.
        switch (eKind)
        {
            case eRegTypeATTRIB:
                *ppArray = p->aAttribRegs;
                *ppnCount = &p->nAttribRegs;
                return {"ATTRIB", ARBVP_MAX_ATTRIB_REGS};
            case eRegTypePARAM:
                *ppArray = p->aParamRegs;
                *ppnCount = &p->nParamRegs;
                return {"PARAM", g_ArbVPLimits.nMaxParamRegs};
            case eRegTypeTEMP:
                *ppArray = p->aTempRegs;
                *ppnCount = &p->nTempRegs;
                return {"TEMP", ARBVP_MAX_TEMP_REGS};
            case eRegTypeADDRESS:
                *ppArray = p->aAddressRegs;
                *ppnCount = &p->nAddressRegs;
                return {"ADDRESS", ARBVP_MAX_ADDRESS_REGS};
            case eRegTypeOUTPUT:
                *ppArray = p->aOutputRegs;
                *ppnCount = &p->nOutputRegs;
                return {"OUTPUT", ARBVP_MAX_OUTPUT_REGS};
            // An unknown kind yields null pointers. ArbVPAddRegisterDesc tests the array for this
            // before it uses the counter; ArbVPFindRegBinding admits three known kinds and needs
            // no such test.
            default:
                *ppArray = nullptr;
                *ppnCount = nullptr;
                return {nullptr, 0};
        }
    }

    bool Has(SParseTreeEntry *pHeader, int nSymbol)
    {
        return ArbVPFind(pHeader, nSymbol) != nullptr;
    }

    // Appends a binding to a statement's collection, which holds at most ARBVP_MAX_BINDINGS.
    bool Collect(SArbVPBinding *pBindings, int *pnCount, int nType, int nIndex, int nSubIndex)
    {
        // The test precedes the write because pBindings is a caller's array with exactly this many
        // entries, and the count is the index of the next free one. This collection is apart from
        // the program's own table, for which ArbVPAddBinding makes the same test.
        if (*pnCount >= ARBVP_MAX_BINDINGS)
        {
            DebugMessage("Error: Too many bindings, ARBVP_MAX_BINDINGS = %d?\n", ARBVP_MAX_BINDINGS);
            return false;
        }
        pBindings[(*pnCount)++] = {nType, nIndex, nSubIndex, 0};
        return true;
    }

    // The optional integer below a header (0 when absent), which must not exceed nMax; otherwise the
    // line message is printed with the number and nLimit.
    bool OptionalIndex(SParseTreeEntry *pHeader, int nSymbol, int nMax, int nLimit, const char *pszMessage,
                       int *pnValue)
    {
        *pnValue = 0;
        // A missing number is a success with the value 0, so vertex.texcoord means unit 0. Where
        // the number is compulsory, the caller checks for it with ARBVP_REQUIRE first.
        SParseTreeEntry *pNumber = ArbVPFind(pHeader, nSymbol);
        if (!pNumber)
            return true;
        const SToken *pToken = nullptr;
        if (!ArbVPExtractIntConstant(pNumber, pnValue, &pToken))
            return false;
        // nMax is the largest value allowed, nLimit just the number shown to the user. With a
        // limit of 8 the callers pass 7 and 8: index 7 is accepted, index 8 is refused and the
        // message names 8.
        if (*pnValue > nMax)
        {
            DebugMessageWithLineInfo(pToken, pszMessage, *pnValue, nLimit);
            return false;
        }
        return true;
    }

    // The position of the symbol chosen below the header in the list of symbols, or -1.
    template<size_t N>
    int ChosenIndex(const SParseTreeEntry *pHeader, const int (&anSymbols)[N])
    {
        // Callers add the position to the first type of a run of binding types, so the order of
        // their array must follow the order of those types. SYMARBVP_SPECULAR, at position 2,
        // gives eBindMaterialAmbient + 2 for a material.
        for (size_t i = 0; i < N; ++i)
            if (ArbVPChosenSymbol(pHeader) == anSymbols[i])
                return int(i);
        return -1;
    }

    // The optional texture-coordinate unit of a vertex or result binding.
    bool TexcoordUnit(SParseTreeEntry *pHeader, int *pnUnit)
    {
        return OptionalIndex(
            pHeader, SYMARBVP_texCoordNum, ARBVP_MAX_TEXTURE_UNITS - 1, ARBVP_MAX_TEXTURE_UNITS,
            "Error: Texture coordinate index out of range (%d)\n  ARBVP_MAX_TEXTURE_UNITS is set to %d\n", pnUnit);
    }

    // The face of a state or result binding: 1 for .back.
    int BackFace(SParseTreeEntry *pHeader)
    {
        // The number goes straight into a binding, so front and back of the same property are
        // different bindings and do not share a register.
        return Has(pHeader, SYMARBVP_BACK) ? 1 : 0;
    }

    // stateSingleItem := STATE <item>, given its header.
    bool ProcessStateSingleItem(SParseTreeEntry *pSingle, SArbVPBinding *pBinding)
    {
        // The entry after the header is the STATE word and the one after that the item, whose
        // child heads the rule that was chosen. The null tests also cover a header that the caller
        // failed to find.
        const SParseTreeEntry *pItem = pSingle && pSingle->pNext ? pSingle->pNext->pNext : nullptr;
        SParseTreeEntry *pChain = pItem ? pItem->pChild : nullptr;
        if (!pChain)
        {
            DebugMessage("ArbVProcessParamItem: Failed to find SYMARBVP_stateSingleItem, bad tree?\n");
            return false;
        }
        *pBinding = {};
        // Used by the cases that read a number. Because the binding was cleared just above, a case
        // that sets nothing but the type, such as fog or point size, leaves both of its indexes 0.
        int n = 0;
        switch (pChain->nSymbol)
        {
            case SYMARBVP_stateMaterialItem:
            {
                SParseTreeEntry *pProperty = ARBVP_REQUIRE(pChain, SYMARBVP_stateMatProperty);
                if (!pProperty)
                    return false;
                const int anProperties[] = {SYMARBVP_AMBIENT, SYMARBVP_DIFFUSE, SYMARBVP_SPECULAR, SYMARBVP_EMISSION,
                                            SYMARBVP_SHININESS};
                pBinding->nType = eBindMaterialAmbient + ChosenIndex(pProperty, anProperties);
                pBinding->nIndex = BackFace(pChain);
                return true;
            }
            // Lights and light products share this path. nIndex is the light number and the face
            // of a product goes to nSubIndex, whereas a material has its face in nIndex. For
            // example state.light[2].diffuse gives eBindLightAmbient + 1, nIndex 2 and nSubIndex
            // 0.
            case SYMARBVP_stateLightItem:
            case SYMARBVP_stateLightProdItem:
            {
                const bool bProd = pChain->nSymbol == SYMARBVP_stateLightProdItem;
                // The light number is compulsory. Its absence has to be caught here, because
                // OptionalIndex would accept it and yield light 0.
                SParseTreeEntry *pNumber = ARBVP_REQUIRE(pChain, SYMARBVP_stateLightNumber);
                if (!pNumber ||
                    !OptionalIndex(pChain, SYMARBVP_stateLightNumber, ARBVP_MAX_LIGHTS - 1, ARBVP_MAX_LIGHTS,
                                   "Error: Light ID specified is out of range (%d), ARBVP_MAX_LIGHTS =  %d\n", &n))
                    return false;
                SParseTreeEntry *pProperty =
                    ARBVP_REQUIRE(pChain, bProd ? SYMARBVP_stateLProdProperty : SYMARBVP_stateLightProperty);
                if (!pProperty)
                    return false;
                // Light products have the first three of the light's properties.
                const int anProperties[] = {SYMARBVP_AMBIENT,  SYMARBVP_DIFFUSE,     SYMARBVP_SPECULAR,
                                            SYMARBVP_POSITION, SYMARBVP_ATTENUATION, SYMARBVP_SPOT,
                                            SYMARBVP_HALF};
                pBinding->nType =
                    (bProd ? eBindLightprodAmbient : eBindLightAmbient) + ChosenIndex(pProperty, anProperties);
                pBinding->nIndex = n;
                pBinding->nSubIndex = bProd ? BackFace(pChain) : 0;
                return true;
            }
            case SYMARBVP_stateLightModelItem:
            {
                SParseTreeEntry *pProperty = ARBVP_REQUIRE(pChain, SYMARBVP_stateLModProperty);
                if (!pProperty)
                    return false;
                // There are two properties, so whatever is not ambient is taken as the scene
                // color. The face is in nIndex, as for materials.
                pBinding->nType = ArbVPChosenSymbol(pProperty) == SYMARBVP_AMBIENT ? eBindLightmodelAmbient
                                                                                   : eBindLightmodelSceneColor;
                pBinding->nIndex = BackFace(pChain);
                return true;
            }
            case SYMARBVP_stateTexGenItem:
            {
                if (!OptionalIndex(
                        pChain, SYMARBVP_texCoordNum, ARBVP_MAX_TEXTURE_UNITS - 1, ARBVP_MAX_TEXTURE_UNITS,
                        "Error: Texture unit specified is out of range (%d), ARBVP_MAX_TEXTURE_UNITS =  %d\n", &n))
                    return false;
                SParseTreeEntry *pCoord = ARBVP_REQUIRE(pChain, SYMARBVP_STATETEXGENCOORD);
                if (!pCoord || !pCoord->pToken || !pCoord->pToken->pszText)
                    return false;
                pBinding->nType = Has(pChain, SYMARBVP_EYE) ? eBindTexgenEye : eBindTexgenObject;
                pBinding->nIndex = n;
                const char *pszCoords = "strq";
                // The second character of the token's text names the coordinate, and its position
                // in "strq" becomes nSubIndex: s is 0, t is 1, r is 2 and q is 3. The order of the
                // string therefore fixes the numbering that users of the binding must follow.
                const char *pc = strchr(pszCoords, pCoord->pToken->pszText[1]);
                pBinding->nSubIndex = pc ? int(pc - pszCoords) : 0;
                return true;
            }
            case SYMARBVP_stateFogItem:
                pBinding->nType = Has(pChain, SYMARBVP_COLOR) ? eBindFogColor : eBindFogParams;
                return true;
            case SYMARBVP_stateClipPlaneItem:
                // The limit comes from g_ArbVPLimits and not from the constant. When
                // ArbVPSetLimits has set it to 0, the largest index allowed is -1, so even plane 0
                // is refused.
                if (!ARBVP_REQUIRE(pChain, SYMARBVP_stateClipPlaneNum) ||
                    !OptionalIndex(pChain, SYMARBVP_stateClipPlaneNum, g_ArbVPLimits.nMaxClipPlanes - 1,
                                   g_ArbVPLimits.nMaxClipPlanes,
                                   "Error: Light ID specified is out of range (%d), ARBVP_MAX_CLIP_PLANES =  %d\n", &n))
                    return false;
                pBinding->nType = eBindClipplane;
                pBinding->nIndex = n;
                return true;
            case SYMARBVP_statePointItem:
                pBinding->nType = Has(pChain, SYMARBVP_SIZE) ? eBindPointSize : eBindPointAttenuation;
                return true;
            case SYMARBVP_stateMatrixRow:
            {
                // ArbVPProcessStateMatrixName clears the binding and sets the type of row 0, so it
                // must run before the row is added below. A missing row number leaves row 0.
                SParseTreeEntry *pMatrix = ARBVP_REQUIRE(pChain, SYMARBVP_stateMatrixItem);
                if (!pMatrix || !ArbVPProcessStateMatrixName(pMatrix, pBinding) ||
                    !OptionalIndex(pChain, SYMARBVP_stateMatrixRowNum, ARBVP_MAX_MATRIX_ROW, 0,
                                   "Error: Matrix row specified is out of range (%d), must be from 0..3\n", &n))
                    return false;
                // The four row types of a matrix must follow one another: row 2 of the projection
                // matrix becomes eBindMatrixProjectionRow0 + 2.
                pBinding->nType += n;
                return true;
            }
            default: DebugMessage("ArbVProcessParamItem: Unknown state item, bad tree?\n"); return false;
        }
    }

    // state.matrix name, with optional .row[a..b]: one binding per row.
    bool ProcessStateMatrixRows(SParseTreeEntry *pRows, SArbVPBinding *pBindings, int *pnCount)
    {
        SArbVPBinding matrix = {};
        SParseTreeEntry *pMatrix = ARBVP_REQUIRE(pRows, SYMARBVP_stateMatrixItem);
        if (!pMatrix || !ArbVPProcessStateMatrixName(pMatrix, &matrix))
            return false;
        // Without a range the whole matrix is taken. ARBVP_MAX_MATRIX_ROW is the last row itself
        // and not a count, so the loop below includes it and yields four bindings for rows 0 to 3.
        int nFirst = 0, nLast = ARBVP_MAX_MATRIX_ROW;
        SParseTreeEntry *pRange = ArbVPFind(pRows, SYMARBVP_optMatrixRows);
        if (pRange)
        {
            SParseTreeEntry *apNumbers[2] = {};
            // The call without an output array serves to count the numbers. The count must be
            // known to be two before the next call fills apNumbers, which has room for no more.
            if (ParseTreeExtractSyntaxSymbolInstances(pRange, SYMARBVP_stateMatrixRowNum, nullptr) != 2)
            {
                DebugMessage("ArbVProcessParamItem: Failed to find SYMARBVP_stateMatrixRowNum, bad tree?\n");
                return false;
            }
            ParseTreeExtractSyntaxSymbolInstances(pRange, SYMARBVP_stateMatrixRowNum, apNumbers);
            const SToken *pFirstToken = nullptr, *pLastToken = nullptr;
            if (!ArbVPExtractIntConstant(apNumbers[0], &nFirst, &pFirstToken) ||
                !ArbVPExtractIntConstant(apNumbers[1], &nLast, &pLastToken))
                return false;
            // The first row needs no upper test of its own, since it may not exceed the last one.
            // Equal ends are allowed and give a single row. The message points at the number that
            // broke the rule.
            if (nFirst > nLast || nLast > ARBVP_MAX_MATRIX_ROW)
            {
                DebugMessageWithLineInfo(nFirst > nLast ? pFirstToken : pLastToken,
                                         "Error: Array range for  stateMatrixRows is out of range must be from "
                                         "0..3,\n");
                return false;
            }
        }
        // For .row[1..2] of the MVP matrix this collects eBindMatrixMVPRow0 + 1 and + 2, both with
        // the index and the modifier of the matrix. An array element is thus one row.
        for (int r = nFirst; r <= nLast; ++r)
            if (!Collect(pBindings, pnCount, matrix.nType + r, matrix.nIndex, matrix.nSubIndex))
                return false;
        return true;
    }

    // program.env[...] or program.local[...], single or ranged.
    bool ProcessProgramItem(SParseTreeEntry *pItem, SArbVPBinding *pBindings, int *pnCount)
    {
        SParseTreeEntry *pChain = ArbVPChosenChain(pItem);
        if (!pChain)
        {
            DebugMessage("ArbVProcessParamItem: Failed to find SYMARBVP_programSingleItem, bad tree?\n");
            return false;
        }
        // The choice between env and local decides both the binding type and the symbol under
        // which the index numbers are found in the tree, so the two must be switched together.
        const bool bEnv = Has(pChain, SYMARBVP_ENV);
        const int nType = bEnv ? eBindProgramEnv : eBindProgramLocal;
        const int nNumberSymbol = bEnv ? SYMARBVP_progEnvParamNum : SYMARBVP_progLocalParamNum;
        SParseTreeEntry *apNumbers[2] = {};
        // Counting comes first, as for matrix rows, because apNumbers holds two entries. One
        // number means a single parameter, two mean a range.
        const int nNumbers = ParseTreeExtractSyntaxSymbolInstances(pChain, nNumberSymbol, nullptr);
        if (nNumbers < 1 || nNumbers > 2)
        {
            DebugMessage("ArbVProcessParamItem: Failed to find SYMARBVP_progEnvParamNum, bad tree?\n");
            return false;
        }
        ParseTreeExtractSyntaxSymbolInstances(pChain, nNumberSymbol, apNumbers);
        const char *pszRange = "Error: Array index for Env/Local Params is out of range (%d), max is %d\n";
        int nFirst = 0, nLast = 0;
        const SToken *pFirstToken = nullptr, *pLastToken = nullptr;
        if (!ArbVPExtractIntConstant(apNumbers[0], &nFirst, &pFirstToken))
            return false;
        if (nNumbers == 1)
        {
            // One index, alone or in an array: at most ARBVP_MAX_PROGRAM_PARAM_INDEX.
            if (nFirst > ARBVP_MAX_PROGRAM_PARAM_INDEX)
            {
                DebugMessageWithLineInfo(pFirstToken, pszRange, nFirst, ARBVP_MAX_PROGRAM_PARAM_INDEX);
                return false;
            }
            return Collect(pBindings, pnCount, nType, nFirst, 0);
        }
        // From here on the item is a range. Its last number is read after the single-index case
        // has returned, since apNumbers[1] is null there.
        if (!ArbVPExtractIntConstant(apNumbers[1], &nLast, &pLastToken))
            return false;
        if (nFirst > ARBVP_MAX_PROGRAM_PARAM_INDEX || nFirst > nLast)
        {
            DebugMessageWithLineInfo(pFirstToken, pszRange, nFirst, ARBVP_MAX_PROGRAM_PARAM_INDEX);
            return false;
        }
        if (nLast >= ARBVP_MAX_PROGRAM_PARAM_INDEX)
        {
            DebugMessageWithLineInfo(pLastToken, pszRange, nLast, ARBVP_MAX_PROGRAM_PARAM_INDEX);
            return false;
        }
        // A range is unrolled into one binding per parameter: program.env[2..4] collects the
        // indexes 2, 3 and 4. If the collection fills up midway, the item fails and its caller
        // drops the statement.
        for (int i = nFirst; i <= nLast; ++i)
            if (!Collect(pBindings, pnCount, nType, i, 0))
                return false;
        return true;
    }

    // A literal: a scalar or one to four values in braces, in a constant slot of its own.
    bool ProcessConstant(SArbVPProgram *pProgram, SParseTreeEntry *pConstant, SArbVPBinding *pBindings, int *pnCount)
    {
        // Signed entries are preferred when there are any, because ArbVPExtractFloatConstant looks
        // for the dash below the entry it is given. Handing it the unsigned part of a signed value
        // would lose the sign.
        int nValues = ParseTreeGetNumberOfSyntaxSymbolInstances(pConstant, SYMARBVP_signedFloatConstant);
        const int nSymbol = nValues ? SYMARBVP_signedFloatConstant : SYMARBVP_floatConstant;
        nValues = ParseTreeGetNumberOfSyntaxSymbolInstances(pConstant, nSymbol);
        // The range test protects the two arrays of four below, which are filled without a further
        // check.
        if (nValues < 1 || nValues > 4)
        {
            DebugMessage("ArbVProcessParamItem: Failed to find SYMARBVP_floatConstant, bad tree?\n");
            return false;
        }
        SParseTreeEntry *apValues[4] = {};
        ParseTreeExtractSyntaxSymbolInstances(pConstant, nSymbol, apValues);
        float afValues[4] = {};
        for (int i = 0; i < nValues; ++i)
        {
            const SToken *pToken = nullptr;
            if (!ArbVPExtractFloatConstant(apValues[i], &afValues[i], &pToken))
                return false;
        }
        // The values move into the program at once, while the binding goes to the caller's
        // collection and refers to them by the slot number in nIndex. Equal literals are not
        // merged, so writing the same value twice takes two slots.
        const int nSlot = ArbVPAddConstant(pProgram, afValues, nValues);
        return nSlot >= 0 && Collect(pBindings, pnCount, eBindConstant, nSlot, 0);
    }
} // namespace

// Appends a copy of the binding to the program's table and returns the entry, or null when the
// table is full. Duplicates are not looked for here; a caller that wants to reuse an entry asks
// ArbVPFindBinding first.
SArbVPBinding *ArbVPAddBinding(SArbVPProgram *pProgram, const SArbVPBinding *pBinding)
{
    if (pProgram->nBindings >= ARBVP_MAX_BINDINGS)
    {
        DebugMessage("Error: Too many bindings, ARBVP_MAX_BINDINGS = %d?\n", ARBVP_MAX_BINDINGS);
        return nullptr;
    }
    SArbVPBinding *pNew = &pProgram->aBindings[pProgram->nBindings++];
    *pNew = *pBinding;
    // The mask of the given binding is not taken over: a new entry starts with no section marked.
    pNew->uSectionMask = 0;
    return pNew;
}

// Two bindings are equal when type, index and subindex agree; the section mask plays no part.
// Among equal entries the one added first is returned, which ArbVPFindRegBinding depends on.
SArbVPBinding *ArbVPFindBinding(SArbVPProgram *pProgram, const SArbVPBinding *pBinding)
{
    for (int i = 0; i < pProgram->nBindings; ++i)
    {
        const SArbVPBinding &b = pProgram->aBindings[i];
        if (b.nType == pBinding->nType && b.nIndex == pBinding->nIndex && b.nSubIndex == pBinding->nSubIndex)
            return &pProgram->aBindings[i];
    }
    return nullptr;
}

// Finds the register whose run of bindings starts with the given one. TEMP and ADDRESS are left
// out because their bindings are alike for each name; a match there would make separate variables
// share one register.
SArbVPRegister *ArbVPFindRegBinding(SArbVPProgram *pProgram, const SArbVPBinding *pBinding, int eKind)
{
    if (eKind != eRegTypeATTRIB && eKind != eRegTypePARAM && eKind != eRegTypeOUTPUT)
        return nullptr;
    const SArbVPBinding *pFound = ArbVPFindBinding(pProgram, pBinding);
    if (!pFound)
        return nullptr;
    // Registers refer to bindings by table index, so the pointer is turned back into one.
    const int nFound = int(pFound - pProgram->aBindings);
    SArbVPRegister *pArray = nullptr;
    int *pnCount = nullptr;
    KindTable(pProgram, eKind, &pArray, &pnCount);
    // Comparing with the first binding means that an array can be found by its first element but
    // not by a later one. If an array covers env[0..2] and starts at entry 0, env[0] finds the
    // array, while env[1] is entry 1, where no register starts, and gives null.
    for (int i = 0; i < *pnCount; ++i)
        if (pArray[i].nFirstBinding == nFound)
            return &pArray[i];
    return nullptr;
}

// Creates a register of the kind for the given bindings, or returns the one that already has the
// single binding. In the second case the old register keeps its declaration and its
// bAddedByCompiler flag. Returns null on an unknown kind, a full binding table or a reached limit;
// bReport governs just the message of the last.
SArbVPRegister *ArbVPAddRegisterDesc(SArbVPProgram *pProgram, int eKind, SParseTreeEntry *pDeclaration,
                                     const SArbVPBinding *pBindings, int nBindings, int bAddedByCompiler, int bReport)
{
    SArbVPRegister *pArray = nullptr;
    int *pnCount = nullptr;
    const SKindTable kind = KindTable(pProgram, eKind, &pArray, &pnCount);
    if (!pArray)
    {
        DebugMessage("ArbVPAddRegisterDesc: Could not match register type!\n");
        return nullptr;
    }

    // 1. A single binding that a register of this kind already has gives that register.
    if (pBindings && nBindings == 1)
        if (SArbVPRegister *pExisting = ArbVPFindRegBinding(pProgram, pBindings, eKind))
            return pExisting;

    // 2. The bindings go into the table.
    const int nFirstBinding = pProgram->nBindings;
    // The entries are appended one after another, so the register needs to store no more than the
    // index of the first and their number.
    for (int i = 0; i < nBindings; ++i)
        if (!ArbVPAddBinding(pProgram, &pBindings[i]))
            return nullptr;

    // 3. The number, 4. the limit of the kind (for PARAM also of its elements).
    int nNumber = *pnCount;
    if (eKind == eRegTypeATTRIB)
    {
        // The vertex position and generic attribute 0 stand for the same input, so both are given
        // number 0.
        const bool bSlotZero =
            nBindings >= 1 && (pBindings[0].nType == eBindVertexPosition ||
                               (pBindings[0].nType == eBindVertexAttrib && pBindings[0].nIndex == 0));
        nNumber = bSlotZero ? 0 : (*pnCount ? *pnCount : 1);
    }
    else if (eKind == eRegTypePARAM)
        nNumber = pProgram->nParamElements;
    // PARAM has two bounds to respect, the number of registers and the sum of their elements. With
    // 90 elements in use and a limit of 96, an array of 6 still fits and an array of 7 does not.
    const bool bFull = *pnCount >= kind.nCapacity ||
                       (eKind == eRegTypePARAM && pProgram->nParamElements + nBindings > g_ArbVPLimits.nMaxParamRegs);
    if (bFull)
    {
        if (bReport)
            DebugMessage("Error: Too many %s regs declared, ARBVP_MAX_%s_REGS = %d\n", kind.pszName, kind.pszName,
                         kind.nCapacity);
        return nullptr;
    }
    SArbVPRegister *pRegister = &pArray[(*pnCount)++];
    *pRegister = {eKind, nNumber, pDeclaration, nBindings, nFirstBinding, nullptr, bAddedByCompiler};
    // Counting the elements makes the next PARAM register start behind this one. After an array of
    // four with number 0, the next register gets number 4, so element i of an array is its number
    // plus i.
    if (eKind == eRegTypePARAM)
        pProgram->nParamElements += nBindings;
    return pRegister;
}

// Returns the index of the new slot or -1 when none is left. Callers must test for a negative
// value, because 0 is a valid slot. pfValues needs to hold just nValues floats; the loop reads no
// further.
int ArbVPAddConstant(SArbVPProgram *pProgram, const float *pfValues, int nValues)
{
    if (pProgram->nConstants >= ARBVP_MAX_CONSTANTS)
    {
        DebugMessage("Error: Too many constants, ARBVP_MAX_CONSTANTS = %d\n", ARBVP_MAX_CONSTANTS);
        return -1;
    }
    const int nSlot = pProgram->nConstants++;
    for (int i = 0; i < 4; ++i)
        pProgram->aafConstants[nSlot][i] = i < nValues ? pfValues[i] : 0.0f;
    return nSlot;
}

// Enters a new name for a register into the program's symbol table. The register itself is the
// symbol's data, which is how ArbVPProcessEstablishedName finds it again, so it must stay at its
// address for as long as the table is used.
int ArbVPProcessEstablishName(SArbVPProgram *pProgram, SParseTreeEntry *pEntry, SArbVPRegister *pRegister)
{
    const char *pszName = ArbVPIdentifierText(pEntry);
    if (!pszName)
    {
        DebugMessage("ArbVPProcessEstablishName: Failed to find SYMARBVP_IDENTIFIER, bad tree?\n");
        return 0;
    }
    int nIndex = 0;
    // A name may be declared once in a program, whatever its kind, since the kinds share this one
    // table.
    if (FindSymbol(pProgram->pSymTable, pszName, &nIndex))
    {
        DebugMessage("ArbVPProcessEstablishName: Duplicate Register name '%s' found!\n", pszName);
        return 0;
    }
    if (!AddSymbol(pProgram->pSymTable, pszName, pRegister))
    {
        DebugMessage("ArbVPProcessEstablishName: Failed to add '%s' to symbol table!\n", pszName);
        return 0;
    }
    // The pointer is stored and not a copy, so the text must live as long as the register. When a
    // register gets a second name, through ALIAS or an equal binding, this field holds the latest
    // one, while the symbol table knows both.
    pRegister->pszName = pszName;
    return 1;
}

// Turns the use of a name into its register, or gives null with a message at the identifier. An
// alias yields the very register of the name it stands for, because both symbols have the same
// data.
SArbVPRegister *ArbVPProcessEstablishedName(SArbVPProgram *pProgram, SParseTreeEntry *pEntry)
{
    SParseTreeEntry *pIdentifier = nullptr;
    const char *pszName = ArbVPIdentifierText(pEntry, &pIdentifier);
    if (!pszName)
    {
        DebugMessage("ArbVPProcessEstablishedName: Failed to find SYMARBVP_IDENTIFIER, bad tree?\n");
        return nullptr;
    }
    int nIndex = 0;
    if (!FindSymbol(pProgram->pSymTable, pszName, &nIndex))
    {
        DebugMessageWithLineInfo(pIdentifier->pToken, "Error: %s not declared\n\n", pszName);
        return nullptr;
    }
    return static_cast<SArbVPRegister *>(GetSymbolData(pProgram->pSymTable, nIndex));
}

// Reads an unsigned decimal or "0x" number; the entry may be the number itself or lie above it.
// The token is handed out before the digits are read, so callers can place their own range
// message. *pnValue is written on success alone, and pszSign is used just in the overflow message.
int ArbVPExtractIntConstant(SParseTreeEntry *pEntry, int *pnValue, const SToken **ppToken, const char *pszSign)
{
    SParseTreeEntry *pNumber =
        pEntry->nSymbol == SYMARBVP_INTCONSTANT ? pEntry : ArbVPFind(pEntry, SYMARBVP_INTCONSTANT);
    if (!pNumber || !pNumber->pToken || !pNumber->pToken->pszText)
    {
        DebugMessage("ArbVPExtractIntConstant: Failed to find SYMARBVP_INTCONSTANT, bad tree?\n");
        return 0;
    }
    const SToken *pToken = pNumber->pToken;
    *ppToken = pToken;
    const char *pc = pToken->pszText;
    // The prefix is recognized with a small x. A leading zero without it does not mean octal:
    // "010" is ten.
    const bool bHex = pc[0] == '0' && pc[1] == 'x';
    long long nValue = 0;
    for (pc += bHex ? 2 : 0; *pc; ++pc)
    {
        // Setting bit 0x20 folds capital letters to small ones. "0x1F" gives 1, then 1 * 16 + 15 =
        // 31. Characters are not validated, so the text has to consist of digits of the base.
        const int nDigit = *pc <= '9' ? *pc - '0' : (*pc | 0x20) - 'a' + 10;
        nValue = nValue * (bHex ? 16 : 10) + nDigit;
        // Testing after each digit keeps the sum small: the value before a step is at most
        // INT_MAX, and sixteen times that plus 15 fits a long long with ease. Testing once after
        // the loop would let a long text overflow.
        if (nValue > INT_MAX)
        {
            DebugMessageWithLineInfo(pToken, "Error: Integer constant out of range (%s%s)\n", pszSign, pToken->pszText);
            return 0;
        }
    }
    *pnValue = int(nValue);
    return 1;
}

// Looks for a float token and then for an integer one, so both 2.5 and 2 are accepted where a
// float is expected. The sign is not part of the token; a dash found below pEntry negates the
// value, which is why callers must pass the entry that includes it.
int ArbVPExtractFloatConstant(SParseTreeEntry *pEntry, float *pfValue, const SToken **ppToken)
{
    SParseTreeEntry *pNumber = ArbVPFind(pEntry, SYMARBVP_FLOATCONSTANT);
    if (!pNumber)
        pNumber = ArbVPFind(pEntry, SYMARBVP_INTCONSTANT);
    if (!pNumber || !pNumber->pToken || !pNumber->pToken->pszText)
    {
        DebugMessage("ArbVPExtractFloatConstant: Failed to find SYMARBVP_floatConstant, bad tree?\n");
        return 0;
    }
    *ppToken = pNumber->pToken;
    // Integers too are read as floats, of any size ("0x" integers in base 16).
    const float fValue = strtof(pNumber->pToken->pszText, nullptr);
    *pfValue = Has(pEntry, SYMARBVP_DASH) ? -fValue : fValue;
    return 1;
}

// Translates a vertex attribute into type and index. The binding is cleared first, so attributes
// without a number have index 0. On failure its content is of no use and the caller must drop it.
int ArbVPProcessVtxAttribBinding(SParseTreeEntry *pEntry, SArbVPBinding *pBinding)
{
    *pBinding = {};
    SParseTreeEntry *pItem = ARBVP_REQUIRE(pEntry, SYMARBVP_vtxAttribItem);
    if (!pItem)
        return 0;
    int n = 0;
    switch (ArbVPChosenSymbol(pItem))
    {
        case SYMARBVP_POSITION: pBinding->nType = eBindVertexPosition; return 1;
        case SYMARBVP_NORMAL: pBinding->nType = eBindVertexNormal; return 1;
        case SYMARBVP_FOGCOORD: pBinding->nType = eBindVertexFogcoord; return 1;
        // Primary and secondary color are one type told apart by nIndex, 0 and 1. Result colors
        // put this distinction elsewhere, in nSubIndex.
        case SYMARBVP_COLOR:
            pBinding->nType = eBindVertexColor;
            pBinding->nIndex = Has(pItem, SYMARBVP_SECONDARY) ? 1 : 0;
            return 1;
        case SYMARBVP_TEXCOORD:
            if (!TexcoordUnit(pItem, &n))
                return 0;
            pBinding->nType = eBindVertexTexcoord;
            pBinding->nIndex = n;
            return 1;
        case SYMARBVP_WEIGHT:
            if (!OptionalIndex(pItem, SYMARBVP_vtxWeightNum, ARBVP_MAX_VERTEX_ATTRIBS - 1, ARBVP_MAX_VERTEX_ATTRIBS,
                               "Error: Vertex attribute index out of range (%d)\n  ARBVP_MAX_VERTEX_ATTRIBS is set to "
                               "%d\n",
                               &n))
                return 0;
            pBinding->nType = eBindVertexWeight;
            pBinding->nIndex = n;
            return 1;
        case SYMARBVP_ATTRIB_LC:
            // A generic attribute must state its number, unlike a texture coordinate or a weight,
            // where a missing one means 0.
            if (!ARBVP_REQUIRE(pItem, SYMARBVP_vtxAttribNum) ||
                !OptionalIndex(pItem, SYMARBVP_vtxAttribNum, ARBVP_MAX_VERTEX_ATTRIBS - 1, ARBVP_MAX_VERTEX_ATTRIBS,
                               "Error: Vertex attrib out of range (%d)\n  ARBVP_MAX_VERTEX_ATTRIBS is set to %d\n", &n))
                return 0;
            pBinding->nType = eBindVertexAttrib;
            pBinding->nIndex = n;
            return 1;
        case SYMARBVP_MATRIXINDEX:
        {
            // There are no vertex units: every matrix index is refused.
            SParseTreeEntry *pNumber = ARBVP_REQUIRE(pItem, SYMARBVP_vtxWeightNum);
            const SToken *pToken = nullptr;
            // The number is read just to be shown in the message; the case ends in failure whether
            // or not it could be read.
            if (pNumber && ArbVPExtractIntConstant(pNumber, &n, &pToken))
                DebugMessageWithLineInfo(
                    pToken,
                    "Error: Vertex matrix index out of range (%d)\n  ARBVP_MAX_VERTEX_UNITS is set "
                    "to %d\n",
                    n, ARBVP_MAX_VERTEX_UNITS);
            return 0;
        }
        default: DebugMessage("ArbVPProcessVtxAttribBinding: Unknown vertex binding, bad tree?\n"); return 0;
    }
}

int ArbVPProcessResultBinding(SParseTreeEntry *pEntry, SArbVPBinding *pBinding)
{
    *pBinding = {};
    int n = 0;
    // The binding's entries are siblings: header, RESULT word, then the word or rule that tells
    // the results apart. A list that is too short gives -1 in the switch and so ends in the
    // default case.
    const SParseTreeEntry *pWord = pEntry->pNext ? pEntry->pNext->pNext : nullptr; // after RESULT
    switch (pWord ? pWord->nSymbol : -1)
    {
        case SYMARBVP_POSITION: pBinding->nType = eBindOutputPosition; return 1;
        case SYMARBVP_FOGCOORD: pBinding->nType = eBindOutputFogcoord; return 1;
        case SYMARBVP_POINTSIZE: pBinding->nType = eBindOutputPointsize; return 1;
        case SYMARBVP_resultColBinding:
            // A result color has two choices to record: the face in nIndex and primary or
            // secondary in nSubIndex. The secondary color of the back face has 1 in both.
            pBinding->nType = eBindOutputColor;
            pBinding->nIndex = BackFace(pEntry);
            pBinding->nSubIndex = Has(pEntry, SYMARBVP_SECONDARY) ? 1 : 0;
            return 1;
        case SYMARBVP_TEXCOORD:
            if (!TexcoordUnit(pEntry, &n))
                return 0;
            pBinding->nType = eBindOutputTexcoord;
            pBinding->nIndex = n;
            return 1;
        default: DebugMessage("ArbVPProcessResultBinding: Unknown result binding, bad tree?\n"); return 0;
    }
}

// Sets the type of the matrix's row 0, its index and its modifier. The callers add the row to the
// type, ProcessStateSingleItem for one row and ProcessStateMatrixRows for several, so the type
// must be left at row 0 here.
int ArbVPProcessStateMatrixName(SParseTreeEntry *pEntry, SArbVPBinding *pBinding)
{
    *pBinding = {};
    SParseTreeEntry *pName = ARBVP_REQUIRE(pEntry, SYMARBVP_stateMatrixName);
    if (!pName)
        return 0;
    int n = 0;
    switch (ArbVPChosenSymbol(pName))
    {
        case SYMARBVP_MODELVIEW:
        {
            SParseTreeEntry *pNumber = ArbVPFind(pName, SYMARBVP_stateModMatNum);
            const SToken *pToken = nullptr;
            // The number is optional: without it n stays 0 and pToken null. The range message
            // below is then not reached as long as there is at least one modelview matrix.
            if (pNumber && !ArbVPExtractIntConstant(pNumber, &n, &pToken))
                return 0;
            if (n >= ARBVP_MAX_MODELVIEW_MATRICES)
            {
                DebugMessageWithLineInfo(pToken,
                                         "Error: Modelview matrix ID specified is out of range (%d), "
                                         "ARBVP_MAX_MODELVIEW_MATRICES =  %d\n",
                                         n, ARBVP_MAX_MODELVIEW_MATRICES);
                return 0;
            }
            pBinding->nType = eBindMatrixModelviewRow0;
            break;
        }
        case SYMARBVP_PROJECTION: pBinding->nType = eBindMatrixProjectionRow0; break;
        case SYMARBVP_MVP: pBinding->nType = eBindMatrixMVPRow0; break;
        case SYMARBVP_TEXTURE:
            if (!OptionalIndex(pName, SYMARBVP_texCoordNum, ARBVP_MAX_TEXTURE_UNITS - 1, ARBVP_MAX_TEXTURE_UNITS,
                               "Error: Texture matrix specified is out of range (%d), ARBVP_MAX_TEXTURE_UNITS =  %d\n",
                               &n))
                return 0;
            pBinding->nType = eBindMatrixTextureRow0;
            // The texture unit selects the matrix through nIndex; state.matrix.texture without a
            // number is the matrix of unit 0.
            pBinding->nIndex = n;
            break;
        case SYMARBVP_PALETTE:
        {
            // There are no palette matrices: every index is refused.
            SParseTreeEntry *pNumber = ARBVP_REQUIRE(pName, SYMARBVP_statePaletteMatNum);
            const SToken *pToken = nullptr;
            // As with vertex matrix indexes, the number is read for the message alone and the case
            // fails either way.
            if (pNumber && ArbVPExtractIntConstant(pNumber, &n, &pToken))
                DebugMessageWithLineInfo(pToken,
                                         "Error: Matrix palatte ID specified is out of range (%d), "
                                         "ARBVP_MAX_PALETTE_MATRICES =  %d\n",
                                         n, ARBVP_MAX_PALETTE_MATRICES);
            return 0;
        }
        case SYMARBVP_PROGRAM:
            // A program matrix has no default, so a missing number is an error here instead of
            // matrix 0.
            if (!ARBVP_REQUIRE(pName, SYMARBVP_stateProgramMatNum) ||
                !OptionalIndex(pName, SYMARBVP_stateProgramMatNum, ARBVP_MAX_PROGRAM_MATRICES - 1,
                               ARBVP_MAX_PROGRAM_MATRICES,
                               "Error: Matrix palatte ID specified is out of range (%d), ARBVP_MAX_PROGRAM_MATRICES =  "
                               "%d\n",
                               &n))
                return 0;
            pBinding->nType = eBindMatrixProgramRow0;
            pBinding->nIndex = n;
            break;
        default: DebugMessage("ArbVPProcessStateMatrixName: Unknown matrix, bad tree?\n"); return 0;
    }
    // The modifier is searched from the whole matrix item, since it stands beside the name and not
    // below it. Without one, nSubIndex keeps the 0 from the clearing above.
    SParseTreeEntry *pModifier = ArbVPFind(pEntry, SYMARBVP_stateMatModifier);
    if (pModifier)
    {
        const int nWord = ArbVPChosenSymbol(pModifier);
        // A word other than inverse and transpose is taken as the inverse transpose. Because the
        // modifier is part of a binding's identity, a matrix and its transpose do not share
        // registers.
        pBinding->nSubIndex = nWord == SYMARBVP_INVERSE     ? eMatModInverse
                              : nWord == SYMARBVP_TRANSPOSE ? eMatModTranspose
                                                            : eMatModInvTrans;
    }
    return 1;
}

// Appends the bindings of one PARAM item to the caller's collection. *pnCount is raised and not
// reset, so an array can call this for item after item. A failure may leave some bindings of the
// item behind, so the caller has to give up the whole statement.
int ArbVProcessParamItem(SArbVPProgram *pProgram, SParseTreeEntry *pEntry, SArbVPBinding *pBindings, int *pnCount)
{
    SParseTreeEntry *pChain = ArbVPChosenChain(pEntry);
    if (!pChain)
    {
        DebugMessage("ArbVProcessParamItem: Failed to find item, bad tree?\n");
        return 0;
    }
    switch (pChain->nSymbol)
    {
        case SYMARBVP_stateSingleItem:
        {
            SArbVPBinding binding = {};
            return ProcessStateSingleItem(pChain, &binding) &&
                   Collect(pBindings, pnCount, binding.nType, binding.nIndex, binding.nSubIndex);
        }
        case SYMARBVP_stateMultipleItem:
        {
            // An item of an array can be a plain state item. Its own header lies one level deeper,
            // so the chosen chain is taken again before the same function as for a lone item reads
            // it.
            if (ArbVPChosenSymbol(pChain) == SYMARBVP_stateSingleItem)
            {
                SArbVPBinding binding = {};
                return ProcessStateSingleItem(ArbVPChosenChain(pChain), &binding) &&
                       Collect(pBindings, pnCount, binding.nType, binding.nIndex, binding.nSubIndex);
            }
            SParseTreeEntry *pRows = ARBVP_REQUIRE(pChain, SYMARBVP_stateMatrixRows);
            return pRows && ProcessStateMatrixRows(pRows, pBindings, pnCount);
        }
        case SYMARBVP_programSingleItem: return ProcessProgramItem(pChain, pBindings, pnCount);
        case SYMARBVP_programMultipleItem: return ProcessProgramItem(pChain, pBindings, pnCount);
        case SYMARBVP_paramConstDecl:
        case SYMARBVP_paramConstUse: return ProcessConstant(pProgram, pChain, pBindings, pnCount);
        default: DebugMessage("ArbVProcessParamItem: Unknown item, bad tree?\n"); return 0;
    }
}

// Passes a naming statement to the function for its kind. Each of these returns 1 when the
// registers and names are entered and 0 after an error.
int ArbVPProcessNamingStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry)
{
    SParseTreeEntry *pStatement = ArbVPChosenChain(pEntry);
    switch (pStatement ? pStatement->nSymbol : -1)
    {
        case SYMARBVP_ATTRIB_statement: return ArbVPProcessAttribStatement(pProgram, pStatement);
        case SYMARBVP_PARAM_statement: return ArbVPProcessParamStatement(pProgram, pStatement);
        case SYMARBVP_TEMP_statement: return ArbVPProcessTempStatement(pProgram, pStatement);
        case SYMARBVP_ADDRESS_statement: return ArbVPProcessAddressStatement(pProgram, pStatement);
        case SYMARBVP_OUTPUT_statement: return ArbVPProcessOutputStatement(pProgram, pStatement);
        case SYMARBVP_ALIAS_statement: return ArbVPProcessAliasStatement(pProgram, pStatement);
        default: DebugMessage("ArbVPProcessNamingStatement: Unknown statement, bad tree?\n"); return 0;
    }
}

namespace
{
    // ATTRIB and OUTPUT: name = binding, read by pfnBinding from the entry of the binding symbol.
    int DeclareBoundName(SArbVPProgram *pProgram, SParseTreeEntry *pEntry, int eKind, int nBindingSymbol,
                         int (*pfnBinding)(SParseTreeEntry *, SArbVPBinding *))
    {
        // Both parts are looked up before anything is entered, so a statement with a missing part
        // changes nothing in the program.
        SParseTreeEntry *pName = ArbVPFind(pEntry, SYMARBVP_establishName);
        SParseTreeEntry *pBindingEntry = ArbVPFind(pEntry, nBindingSymbol);
        if (!pName || !pBindingEntry)
        {
            DebugMessage("ArbVPProcessNamingStatement: Failed to find %s, bad tree?\n",
                         pName ? "the binding" : "SYMARBVP_establishName");
            return 0;
        }
        SArbVPBinding binding = {};
        if (!pfnBinding(pBindingEntry, &binding))
            return 0;
        // The register comes before the name because it is the data of the name's symbol. Two
        // names for one binding are allowed: after "ATTRIB a = vertex.normal", a name b with the
        // same binding gets the register of a.
        SArbVPRegister *pRegister = ArbVPAddRegisterDesc(pProgram, eKind, pEntry, &binding, 1, 0, 1);
        return pRegister && ArbVPProcessEstablishName(pProgram, pName, pRegister);
    }
} // namespace

int ArbVPProcessAttribStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry)
{
    // A full array ends the statement here, before its binding is read.
    if (pProgram->nAttribRegs >= ARBVP_MAX_ATTRIB_REGS)
    {
        DebugMessage("Error: Too many ATTRIBs declared, max = %d\n", ARBVP_MAX_ATTRIB_REGS);
        return 0;
    }
    return DeclareBoundName(pProgram, pEntry, eRegTypeATTRIB, SYMARBVP_vtxAttribBinding, ArbVPProcessVtxAttribBinding);
}

int ArbVPProcessParamStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry)
{
    SParseTreeEntry *pName = ARBVP_REQUIRE(pEntry, SYMARBVP_establishName);
    if (!pName)
        return 0;
    // The bindings are gathered here and enter the program's table together, once the whole
    // statement has proved well formed. Literal values are the exception: ProcessConstant puts
    // them into the program as it meets them.
    SArbVPBinding aBindings[ARBVP_MAX_BINDINGS];
    int nBindings = 0;

    if (ArbVPChosenSymbol(pEntry) == SYMARBVP_PARAM_singleStmt)
    {
        // PARAM name = item: one binding.
        SParseTreeEntry *pItem = ARBVP_REQUIRE(pEntry, SYMARBVP_paramSingleItemDecl);
        if (!pItem || !ArbVProcessParamItem(pProgram, pItem, aBindings, &nBindings))
            return 0;
        if (nBindings != 1)
        {
            DebugMessage("ArbVPProcessParamStatement: Single item gave %d bindings, bad tree?\n", nBindings);
            return 0;
        }
    }
    else
    {
        // PARAM name[size] = { items }.
        int nSize = 0;
        const SToken *pSizeToken = nullptr;
        SParseTreeEntry *pSize = ArbVPFind(pEntry, SYMARBVP_optArraySize);
        // The size is optional. It is read and bounded before the items, so a bad size is reported
        // ahead of errors in the list; without one, the number of bindings collected becomes the
        // size.
        if (pSize)
        {
            if (!ArbVPExtractIntConstant(pSize, &nSize, &pSizeToken))
                return 0;
            if (nSize < 1 || nSize > g_ArbVPLimits.nMaxParamRegs - 1)
            {
                DebugMessageWithLineInfo(pSizeToken, "Error: Array size out of range\n");
                return 0;
            }
        }
        SParseTreeEntry *pInit = ARBVP_REQUIRE(pEntry, SYMARBVP_paramMultipleInit);
        int nItems = 0;
        SParseTreeEntry **ppItems =
            pInit ? ParseTreeGetSyntaxSymbolInstances(pInit, &nItems, SYMARBVP_paramMultipleItem) : nullptr;
        if (!ppItems)
        {
            DebugMessage("ArbVPProcessParamStatement: Failed to find SYMARBVP_paramMultipleItem, bad tree?\n");
            return 0;
        }
        bool bOk = true;
        // The items append to the same array in source order, which is the order of the elements.
        // The loop ends at the first failure, but the instances are released before the result is
        // looked at, so neither outcome leaks them.
        for (int i = 0; i < nItems && bOk; ++i)
            bOk = ArbVProcessParamItem(pProgram, ppItems[i], aBindings, &nBindings) != 0;
        ParseTreeDestroySyntaxSymbolInstances(ppItems);
        if (!bOk)
            return 0;
        // The size is compared with bindings and not with items, because one item can give
        // several. "PARAM m[4] = { state.matrix.mvp };" has one item and passes, since the matrix
        // gives four rows.
        if (pSize && nBindings != nSize)
        {
            DebugMessageWithLineInfo(pSizeToken,
                                     "Error: Array size (%d) does not match number of bindings specified (%d)\n", nSize,
                                     nBindings);
            return 0;
        }
    }
    // Single values can share a register with an earlier PARAM of the same binding; an array of
    // two or more elements gets a register of its own.
    SArbVPRegister *pRegister = ArbVPAddRegisterDesc(pProgram, eRegTypePARAM, pEntry, aBindings, nBindings, 0, 1);
    return pRegister && ArbVPProcessEstablishName(pProgram, pName, pRegister);
}

namespace
{
    // TEMP and ADDRESS: per name a binding of the kind's type, then a register with a copy of it.
    int ProcessNameList(SArbVPProgram *pProgram, SParseTreeEntry *pEntry, int eKind, int nType)
    {
        int nNames = 0;
        SParseTreeEntry **ppNames = ParseTreeGetSyntaxSymbolInstances(pEntry, &nNames, SYMARBVP_establishName);
        if (!ppNames)
        {
            DebugMessage("ArbVPProcessTempStatement: Failed to find SYMARBVP_establishName, bad tree?\n");
            return 0;
        }
        bool bOk = true;
        // Names are entered one by one and the first failure stops the list. The names before it
        // stay in the program, so the caller must treat the 0 as the end of the whole statement.
        for (int i = 0; i < nNames && bOk; ++i)
        {
            const SArbVPBinding binding = {nType, 0, 0, 0};
            SArbVPRegister *pRegister = nullptr;
            // The order matters, as each step runs if the one before succeeded. A name takes two
            // table entries, one added here and one by ArbVPAddRegisterDesc, and the register
            // refers to the second. With an empty table, "TEMP a, b" fills entries 0 to 3, and the
            // registers start at 1 and 3.
            bOk = ArbVPAddBinding(pProgram, &binding) &&
                  (pRegister = ArbVPAddRegisterDesc(pProgram, eKind, ppNames[i], &binding, 1, 0, 1)) != nullptr &&
                  ArbVPProcessEstablishName(pProgram, ppNames[i], pRegister);
        }
        ParseTreeDestroySyntaxSymbolInstances(ppNames);
        return bOk ? 1 : 0;
    }
} // namespace

int ArbVPProcessTempStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry)
{
    return ProcessNameList(pProgram, pEntry, eRegTypeTEMP, eBindTemp);
}

int ArbVPProcessAddressStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry)
{
    return ProcessNameList(pProgram, pEntry, eRegTypeADDRESS, eBindAddress);
}

int ArbVPProcessOutputStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry)
{
    // There is no count test ahead of this as there is for ATTRIB; ArbVPAddRegisterDesc enforces
    // the limit. Two names for the same result share one register.
    return DeclareBoundName(pProgram, pEntry, eRegTypeOUTPUT, SYMARBVP_resultBinding, ArbVPProcessResultBinding);
}

// Adds a second name without a new register, so an alias uses up none of the kind's limit. The
// aliased name must have been declared earlier in the program, because it is looked up right here.
int ArbVPProcessAliasStatement(SArbVPProgram *pProgram, SParseTreeEntry *pEntry)
{
    SParseTreeEntry *pName = ARBVP_REQUIRE(pEntry, SYMARBVP_establishName);
    SParseTreeEntry *pAliased = ARBVP_REQUIRE(pEntry, SYMARBVP_establishedName);
    if (!pName || !pAliased)
        return 0;
    SArbVPRegister *pRegister = ArbVPProcessEstablishedName(pProgram, pAliased);
    return pRegister && ArbVPProcessEstablishName(pProgram, pName, pRegister);
}
