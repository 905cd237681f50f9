// The scoped symbol table: its hash index answers as the scan from the newest entry to the oldest.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrontEndTestUtil.h"
#include "symtab.h"

namespace
{
    // The search as first described: newest to oldest, an entry visible when its level is not above
    // the lowest level met before it (starting from the current level).
    int ScanFind(const SSymTable &table, const char *pszName)
    {
        int nLowest = table.nLevel;
        for (int i = table.nEntries - 1; i >= 0; --i)
        {
            const SSymTableEntry &e = table.pEntries[i];
            if (e.nLevel <= nLowest && strcmp(e.pszName, pszName) == 0)
                return i;
            if (e.nLevel < nLowest)
                nLowest = e.nLevel;
        }
        return -1;
    }
} // namespace

TEST(SymbolTable, AgreesWithTheScanAcrossScopes)
{
    SSymTable *pTable = CreateSymTable(4);
    ASSERT_NE(pTable, nullptr);
    const char *apszNames[] = {"a", "b", "c", "d", "e"};
    unsigned uSeed = 7;
    auto next = [&uSeed]() { return (uSeed = uSeed * 1103515245u + 12345u) >> 16; };
    for (int nStep = 0; nStep < 3000; ++nStep)
    {
        const unsigned uOp = next() % 10;
        if (uOp < 5)
            ASSERT_EQ(AddSymbol(pTable, apszNames[next() % 5], nullptr), 1);
        else if (uOp < 7)
            IncreaseScopeLevel(pTable);
        else if (uOp < 9 && pTable->nLevel > 0)
            DecreaseScopeLevel(pTable);
        for (const char *pszName : apszNames)
        {
            int nIndex = -1;
            const int nFound = FindSymbol(pTable, pszName, &nIndex) ? nIndex : -1;
            ASSERT_EQ(nFound, ScanFind(*pTable, pszName)) << "step " << nStep << " name " << pszName;
        }
    }
    DestroySymTable(pTable);
}

TEST(SymbolTable, GrowsAndKeepsData)
{
    SSymTable *pTable = CreateSymTable(100);
    std::vector<int> vData(5000);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(AddSymbol(pTable, ("name" + std::to_string(i)).c_str(), &vData[size_t(i)]), 1);
    for (int i = 0; i < 5000; i += 97)
    {
        int nIndex = -1;
        ASSERT_EQ(FindSymbol(pTable, ("name" + std::to_string(i)).c_str(), &nIndex), 1);
        EXPECT_EQ(GetSymbolData(pTable, nIndex), &vData[size_t(i)]);
    }
    int nIndex = -1;
    EXPECT_EQ(FindSymbol(pTable, "name5000", &nIndex), 0);

    // Withdrawing entry 2500 takes every newer one with it; the older ones keep their data.
    EXPECT_EQ(RemoveSymbol(pTable, 2500), 1);
    EXPECT_EQ(pTable->nEntries, 2500);
    for (int i = 0; i < 5000; i += 97)
    {
        const bool bKept = FindSymbol(pTable, ("name" + std::to_string(i)).c_str(), &nIndex) != 0;
        EXPECT_EQ(bKept, i < 2500) << i;
        if (bKept)
        {
            EXPECT_EQ(GetSymbolData(pTable, nIndex), &vData[size_t(i)]);
        }
    }
    EXPECT_EQ(RemoveSymbol(pTable, 2500), 0);
    EXPECT_EQ(RemoveSymbol(pTable, -1), 0);
    ASSERT_EQ(AddSymbol(pTable, "name4000", &vData[0]), 1);
    ASSERT_EQ(FindSymbol(pTable, "name4000", &nIndex), 1);
    EXPECT_EQ(GetSymbolData(pTable, nIndex), &vData[0]);

    xvu_test::CCaptureMessages messages;
    DecreaseScopeLevel(pTable);
    EXPECT_EQ(messages.Text(), "Error cannot decrease scope level any further\n");
    DestroySymTable(pTable);
}

// Names withdrawn newest first, as the parser abandons what it tried, in a table that grows and whose
// names collide: every lookup answers as the scan over the entries left does.
TEST(SymbolTable, WithdrawnEntriesLeaveTheTableAsBefore)
{
    SSymTable *pTable = CreateSymTable(8);
    ASSERT_NE(pTable, nullptr);
    std::vector<std::string> vNames;
    for (int i = 0; i < 300; ++i)
        vNames.push_back("n" + std::to_string(i));
    unsigned uSeed = 11;
    auto next = [&uSeed]() { return (uSeed = uSeed * 1103515245u + 12345u) >> 16; };
    for (int nStep = 0; nStep < 1500; ++nStep)
    {
        const unsigned uOp = next() % 16;
        if (uOp < 9)
            ASSERT_EQ(AddSymbol(pTable, vNames[next() % vNames.size()].c_str(), nullptr), 1);
        else if (uOp < 12 && pTable->nEntries > 0)
        {
            const int nBack = int(next() % 12u) + 1;
            ASSERT_EQ(RemoveSymbol(pTable, pTable->nEntries > nBack ? pTable->nEntries - nBack : 0), 1);
        }
        else if (uOp < 14)
            IncreaseScopeLevel(pTable);
        else if (pTable->nLevel > 0)
            DecreaseScopeLevel(pTable);
        for (int k = 0; k < 20; ++k)
        {
            const char *pszName = vNames[next() % vNames.size()].c_str();
            int nIndex = -1;
            const int nFound = FindSymbol(pTable, pszName, &nIndex) ? nIndex : -1;
            ASSERT_EQ(nFound, ScanFind(*pTable, pszName)) << "step " << nStep << " name " << pszName;
        }
    }
    // Back to nothing: no name is found.
    const int nExpected = pTable->nEntries > 0 ? 1 : 0;
    ASSERT_EQ(RemoveSymbol(pTable, 0), nExpected);
    EXPECT_EQ(pTable->nEntries, 0);
    for (const std::string &sName : vNames)
    {
        int nIndex = -1;
        ASSERT_EQ(FindSymbol(pTable, sName.c_str(), &nIndex), 0) << sName;
    }
    DestroySymTable(pTable);
}
