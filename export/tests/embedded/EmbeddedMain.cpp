// Opens the model that a generated C++ source registered in the in-memory file table.
#include <cstdio>
#include <cstring>

#include "YOLTMemoryFileSystem.h"
#include "YOLTModelMEK.h"

namespace
{
    // Shared by the whole run: Check raises it and main turns any nonzero value into exit status
    // 1.
    int g_nFailed = 0;

    // A failed check is printed and counted but does not stop the run, so later conditions must
    // guard their own pointers and indexes.
    void Check(bool b, const char *pszWhat)
    {
        if (!b)
        {
            printf("FAILED: %s\n", pszWhat);
            ++g_nFailed;
        }
    }
} // namespace

int main()
{
    const char *pszName = "embedded_cube.mek";
    // Not on disk: only the table can serve it.
    FILE *pFile = fopen(pszName, "rb");
    Check(!pFile, "no model file on disk");
    if (pFile)
        fclose(pFile);

    const void *pData = nullptr;
    uint32_t nSize = 0;
    Check(CYOLTMemoryFileSystem::GetFile(pszName, &pData, &nSize), "registered before main");
    // The low two address bits are zero only at a multiple of 4, the alignment that 32-bit words
    // need.
    Check(nSize > 0 && (reinterpret_cast<uintptr_t>(pData) & 3) == 0, "aligned data");

    CYOLTModelMEK model;
    Check(model.ReadFromFile(pszName) == 0, "read by name");
    Check(model.nMeshes == 1 && model.nNodes == 1, "one mesh, one node");
    // The count is tested again because the check above may have failed; && then stops before
    // psMeshes is indexed.
    Check(model.nMeshes == 1 && model.psMeshes[0].nVertices == 24 && model.psMeshes[0].nFaces == 12, "cube mesh");
    Check(model.nNodes == 1 && model.psNodes[0].pszNodeName && strcmp(model.psNodes[0].pszNodeName, "box") == 0,
          "node name");

    // Zero-filled and passed as one byte shorter, so the last byte stays zero and ends the text
    // for strstr and strcmp.
    char acOptions[10240] = {};
    char acHistory[256] = {};
    CYOLTModelMEK texts;
    Check(texts.ReadFromFile(pszName, acOptions, sizeof(acOptions) - 1, acHistory, sizeof(acHistory) - 1) == 0,
          "read texts");
    // The newline ends the match at the value, so eTriSort=10 would not pass.
    Check(strstr(acOptions, "eTriSort=1\n") != nullptr, "options block");
    Check(strcmp(acHistory, "YOLExport embedding test") == 0, "history block");

    // The program counts as one test: three failed checks still print "0 passed, 1 failed".
    printf("%d passed, %d failed\n", g_nFailed ? 0 : 1, g_nFailed ? 1 : 0);
    return g_nFailed ? 1 : 0;
}
