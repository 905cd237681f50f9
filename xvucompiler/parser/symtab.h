// Scoped symbol table: names with a caller-owned data pointer, found newest first among the visible.
#pragma once

#include <cstdint>

struct SSymTableEntry
{
    char *pszName;      // owned copy
    int nLevel;         // scope level at which it was added
    void *pData;        // owned by the caller
    int nOlderSameName; // index of the next older entry with this name, or -1
    // What adding the entry changed in the list of low entries, to put back when it is withdrawn.
    int nLowCountBefore;
    int nLowReplaced;
};

struct SSymTableSlot
{
    int nNewest;    // newest entry with the slot's name, -1 for an empty slot
    uint32_t uHash; // the name's hash: other names are passed without comparing them
};

// Entries in the order they were added. A hash index over the names and the entries whose level is
// below that of every newer entry let FindSymbol answer as the scan from the newest entry to the
// oldest does, in time independent of the number of names. Entries are withdrawn newest first, which
// undoes their additions exactly (the hash keeps names in the order they first took a slot).
struct SSymTable
{
    int nEntries;
    int nCapacity;
    int nLevel;
    SSymTableEntry *pEntries;
    SSymTableSlot *pSlots; // open addressing, at most half full
    int nHashSize;
    int *pnLowEntries; // increasing indices with strictly increasing levels
    int nLowEntries;
};

// A table with room for nCapacity names to start with (it doubles when full). Returns nothing after a
// message when memory runs out. The caller destroys it.
SSymTable *CreateSymTable(int nCapacity);
// Releases the names, the entries and the table; the data pointers belong to the caller.
void DestroySymTable(SSymTable *pTable);

// Searches from the newest entry to the oldest; an entry is visible when its level is not above the
// lowest level met so far in the search (starting from the current level). Returns 1 and the index
// of the first visible entry with the name, or 0.
int FindSymbol(const SSymTable *pTable, const char *pszName, int *pnIndex);
// Adds a copy of the name at the current level. Returns 1, or 0 after a message.
int AddSymbol(SSymTable *pTable, const char *pszName, void *pData);
// Withdraws the entry at nIndex and every newer one, newest first: the table then answers as it did
// before they were added (the current scope level stays). Returns 1, or 0 for an index outside the
// table.
int RemoveSymbol(SSymTable *pTable, int nIndex);
void *GetSymbolData(const SSymTable *pTable, int nIndex);
void IncreaseScopeLevel(SSymTable *pTable);
void DecreaseScopeLevel(SSymTable *pTable);
