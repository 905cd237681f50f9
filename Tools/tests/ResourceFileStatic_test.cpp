// Registrations and an open made by static initialisers of a unit other than the table's own.
#include "YOLTMemoryFileSystem.h"
#include "YOLTResourceFile.h"

#include <cstdint>

extern const unsigned char g_aStaticTuData[];
extern bool g_bOpenedDuringStaticInit;
extern uint32_t g_nSizeSeenDuringStaticInit;

const unsigned char g_aStaticTuData[] = "registered by a static object";

static CYOLTMemoryFileSystem s_RegisterStaticTuFile("static_tu_file.txt", g_aStaticTuData, sizeof(g_aStaticTuData) - 1);

bool g_bOpenedDuringStaticInit = false;
uint32_t g_nSizeSeenDuringStaticInit = 0;

namespace
{
    struct COpenAtStartUp
    {
        COpenAtStartUp()
        {
            CYOLTResourceFile file("static_tu_file.txt");
            g_bOpenedDuringStaticInit = file.IsOpen() && file.DataPtr() == g_aStaticTuData;
            g_nSizeSeenDuringStaticInit = file.Size();
        }
    } s_OpenAtStartUp;
} // namespace
