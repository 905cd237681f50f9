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
        EXPECT_EQ(RemoveSymbol(pTable, nIndex), 1);
        EXPECT_EQ(FindSymbol(pTable, ("name" + std::to_string(i)).c_str(), &nIndex), 1); // still there
    }
    int nIndex = -1;
    EXPECT_EQ(FindSymbol(pTable, "name5000", &nIndex), 0);

    xvu_test::CCaptureMessages messages;
    DecreaseScopeLevel(pTable);
    EXPECT_EQ(messages.Text(), "Error cannot decrease scope level any further\n");
    DestroySymTable(pTable);
}
