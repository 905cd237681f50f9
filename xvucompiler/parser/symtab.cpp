// Scoped symbol table with a hash index over the names.
#include "symtab.h"

#include <cstdint>
#include <cstring>

#include "compiler_log.h"

namespace
{
    uint32_t HashName(const char *pszName)
    {
        uint32_t h = 2166136261u; // FNV-1a
        for (const unsigned char *pc = reinterpret_cast<const unsigned char *>(pszName); *pc; ++pc)
            h = (h ^ *pc) * 16777619u;
        return h;
    }

    // The hash slot holding the name, or the empty slot where it would go.
    int HashSlot(const SSymTable *pTable, const char *pszName, uint32_t uHash)
    {
        const int nMask = pTable->nHashSize - 1;
        int nSlot = int(uHash & uint32_t(nMask));
        for (;; nSlot = (nSlot + 1) & nMask)
        {
            const SSymTableSlot &slot = pTable->pSlots[nSlot];
            if (slot.nNewest < 0 ||
                (slot.uHash == uHash && strcmp(pTable->pEntries[slot.nNewest].pszName, pszName) == 0))
                return nSlot;
        }
    }

    // Keeps the hash at most half full. The names go into the new hash in the order in which they first
    // took a slot: no name's slot then lies on an older name's probe path before that name's own slot,
    // so withdrawing the newest name may empty its slot.
    bool GrowHash(SSymTable *pTable, int nNames)
    {
        if (2 * nNames <= pTable->nHashSize)
            return true;
        int nSize = pTable->nHashSize ? pTable->nHashSize : 256;
        while (2 * nNames > nSize)
            nSize *= 2;
        SSymTableSlot *pSlots = static_cast<SSymTableSlot *>(XVU_ALLOC(sizeof(SSymTableSlot) * size_t(nSize)));
        int *pnClaims = static_cast<int *>(XVU_ALLOC(sizeof(int) * size_t(pTable->nEntries + 1)));
        if (!pSlots || !pnClaims)
        {
            XVU_FREE(pSlots);
            XVU_FREE(pnClaims);
            return false;
        }
        // pnClaims[i]: the old slot of the name whose oldest entry is i, or -1.
        SSymTableSlot *pOld = pTable->pSlots;
        for (int i = 0; i < pTable->nEntries; ++i)
            pnClaims[i] = -1;
        for (int i = 0; i < pTable->nHashSize; ++i)
            if (pOld[i].nNewest >= 0)
            {
                int nOldest = pOld[i].nNewest;
                while (pTable->pEntries[nOldest].nOlderSameName >= 0)
                    nOldest = pTable->pEntries[nOldest].nOlderSameName;
                pnClaims[nOldest] = i;
            }
        pTable->pSlots = pSlots;
        pTable->nHashSize = nSize;
        for (int i = 0; i < nSize; ++i)
            pSlots[i] = {-1, 0};
        for (int i = 0; i < pTable->nEntries; ++i)
            if (pnClaims[i] >= 0)
            {
                const SSymTableSlot &slot = pOld[pnClaims[i]];
                pSlots[HashSlot(pTable, pTable->pEntries[slot.nNewest].pszName, slot.uHash)] = slot;
            }
        XVU_FREE(pnClaims);
        XVU_FREE(pOld);
        return true;
    }

    // Marks the unused end of the list of low entries from nFrom on.
    void ClearLowEntries(int *pnLow, int nFrom, int nCapacity)
    {
        for (int i = nFrom; i < nCapacity; ++i)
            pnLow[i] = -1;
    }

    // Grows the entries and the list of low entries to hold one more.
    bool GrowEntries(SSymTable *pTable)
    {
        if (pTable->nEntries < pTable->nCapacity)
            return true;
        const int nCapacity = pTable->nCapacity ? 2 * pTable->nCapacity : 16;
        SSymTableEntry *pEntries = static_cast<SSymTableEntry *>(XVU_ALLOC(sizeof(SSymTableEntry) * size_t(nCapacity)));
        int *pnLow = static_cast<int *>(XVU_ALLOC(sizeof(int) * size_t(nCapacity)));
        if (!pEntries || !pnLow)
        {
            XVU_FREE(pEntries);
            XVU_FREE(pnLow);
            return false;
        }
        // The whole list of low entries: withdrawing entries puts back values beyond its current end.
        if (pTable->nEntries)
            memcpy(pEntries, pTable->pEntries, sizeof(SSymTableEntry) * size_t(pTable->nEntries));
        if (pTable->nCapacity)
            memcpy(pnLow, pTable->pnLowEntries, sizeof(int) * size_t(pTable->nCapacity));
        ClearLowEntries(pnLow, pTable->nCapacity, nCapacity);
        XVU_FREE(pTable->pEntries);
        XVU_FREE(pTable->pnLowEntries);
        pTable->pEntries = pEntries;
        pTable->pnLowEntries = pnLow;
        pTable->nCapacity = nCapacity;
        return true;
    }

    // The lowest level among the entries newer than nIndex, or nCeiling when that is lower or there
    // are none: the first low entry after nIndex has it.
    int LowestLevelAfter(const SSymTable *pTable, int nIndex, int nCeiling)
    {
        int nLo = 0, nHi = pTable->nLowEntries;
        while (nLo < nHi)
        {
            const int nMid = (nLo + nHi) / 2;
            if (pTable->pnLowEntries[nMid] <= nIndex)
                nLo = nMid + 1;
            else
                nHi = nMid;
        }
        if (nLo == pTable->nLowEntries)
            return nCeiling;
        const int nLevel = pTable->pEntries[pTable->pnLowEntries[nLo]].nLevel;
        return nLevel < nCeiling ? nLevel : nCeiling;
    }
} // namespace

SSymTable *CreateSymTable(int nCapacity)
{
    SSymTable *pTable = static_cast<SSymTable *>(XVU_ALLOC(sizeof(SSymTable)));
    if (!pTable)
    {
        DebugMessage("Failed to allocate memory for symbol table\n");
        return nullptr;
    }
    *pTable = {};
    pTable->nCapacity = nCapacity > 0 ? nCapacity : 1;
    pTable->pEntries = static_cast<SSymTableEntry *>(XVU_ALLOC(sizeof(SSymTableEntry) * size_t(pTable->nCapacity)));
    pTable->pnLowEntries = static_cast<int *>(XVU_ALLOC(sizeof(int) * size_t(pTable->nCapacity)));
    if (!pTable->pEntries || !pTable->pnLowEntries || !GrowHash(pTable, pTable->nCapacity))
    {
        DebugMessage("Failed to allocate memory for symbol table entries\n");
        DestroySymTable(pTable);
        return nullptr;
    }
    ClearLowEntries(pTable->pnLowEntries, 0, pTable->nCapacity);
    return pTable;
}

void DestroySymTable(SSymTable *pTable)
{
    if (!pTable)
        return;
    for (int i = 0; i < pTable->nEntries; ++i)
        XVU_FREE(pTable->pEntries[i].pszName);
    XVU_FREE(pTable->pEntries);
    XVU_FREE(pTable->pnLowEntries);
    XVU_FREE(pTable->pSlots);
    XVU_FREE(pTable);
}

int FindSymbol(const SSymTable *pTable, const char *pszName, int *pnIndex)
{
    for (int i = pTable->pSlots[HashSlot(pTable, pszName, HashName(pszName))].nNewest; i >= 0;
         i = pTable->pEntries[i].nOlderSameName)
        if (pTable->pEntries[i].nLevel <= LowestLevelAfter(pTable, i, pTable->nLevel))
        {
            *pnIndex = i;
            return 1;
        }
    return 0;
}

int AddSymbol(SSymTable *pTable, const char *pszName, void *pData)
{
    if (!GrowEntries(pTable) || !GrowHash(pTable, pTable->nEntries + 1))
    {
        DebugMessage("Failed to resize memory for symbol table entries\n");
        return 0;
    }
    const size_t nLength = strlen(pszName);
    char *pszCopy = static_cast<char *>(XVU_ALLOC(nLength + 1));
    if (!pszCopy)
    {
        DebugMessage("Failed to alloc memory for symbol name\n");
        return 0;
    }
    memcpy(pszCopy, pszName, nLength + 1);

    const int nIndex = pTable->nEntries++;
    const uint32_t uHash = HashName(pszName);
    const int nSlot = HashSlot(pTable, pszName, uHash);
    SSymTableEntry &entry = pTable->pEntries[nIndex];
    entry = {pszCopy, pTable->nLevel, pData, pTable->pSlots[nSlot].nNewest, pTable->nLowEntries, -1};
    pTable->pSlots[nSlot] = {nIndex, uHash};
    while (pTable->nLowEntries > 0 &&
           pTable->pEntries[pTable->pnLowEntries[pTable->nLowEntries - 1]].nLevel >= pTable->nLevel)
        --pTable->nLowEntries;
    entry.nLowReplaced = pTable->pnLowEntries[pTable->nLowEntries];
    pTable->pnLowEntries[pTable->nLowEntries++] = nIndex;
    return 1;
}

int RemoveSymbol(SSymTable *pTable, int nIndex)
{
    if (nIndex < 0 || nIndex >= pTable->nEntries)
        return 0;
    while (pTable->nEntries > nIndex)
    {
        // The newest entry: its name's slot goes back to the older entry of the name, or is emptied when
        // the entry claimed it; the list of low entries goes back to what it was before the entry.
        const SSymTableEntry &entry = pTable->pEntries[pTable->nEntries - 1];
        SSymTableSlot &slot = pTable->pSlots[HashSlot(pTable, entry.pszName, HashName(entry.pszName))];
        if (entry.nOlderSameName >= 0)
            slot.nNewest = entry.nOlderSameName;
        else
            slot = {-1, 0};
        pTable->pnLowEntries[pTable->nLowEntries - 1] = entry.nLowReplaced;
        pTable->nLowEntries = entry.nLowCountBefore;
        XVU_FREE(entry.pszName);
        --pTable->nEntries;
    }
    return 1;
}

void *GetSymbolData(const SSymTable *pTable, int nIndex)
{
    return nIndex >= 0 && nIndex < pTable->nEntries ? pTable->pEntries[nIndex].pData : nullptr;
}

void IncreaseScopeLevel(SSymTable *pTable)
{
    ++pTable->nLevel;
}

void DecreaseScopeLevel(SSymTable *pTable)
{
    if (pTable->nLevel == 0)
    {
        DebugMessage("Error cannot decrease scope level any further\n");
        return;
    }
    --pTable->nLevel;
}
