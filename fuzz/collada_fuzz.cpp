// Fuzz target of the COLLADA reader and the scene conversion: the input is read as a
// document, converted into scene content and built by the export back end.
#include <cstdint>
#include <cstdio>

#include "CDAEParser.h"
#include "Collada2MEK.h"
#include "X2MHub.h"
#include "YOLExportConsole.h"

// The converter prints through the program's console sinks; the fuzz target keeps quiet.
void ProgressUpdate(int, const char *, ...)
{
}
void Log(const char *)
{
}
int MyPrintf(const char *, ...)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    if (nSize > (1u << 24))
        return 0;
    X2MHub &hub = X2MHub::inst();
    {
        CCollada2MEK converter;
        {
            CDAEParser parser;
            parser.ParseMemory(reinterpret_cast<const char *>(pData), int(nSize), "fuzz.dae");
        }
        if (hub.GetColladaDoc())
            converter.GetMEKScene();
    }
    hub.Destroy();
    return 0;
}
