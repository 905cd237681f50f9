// Every test program runs with a HOME of its own: a fresh empty folder, also named by FOXDIR, made as the program
// starts and removed when it ends. What the code under test starts (compilers, converters, the texture tool)
// inherits it, so no test reads or writes the user's settings or caches. Tests that need a settings folder of
// their own still set one.
#include <stdlib.h>

#include "YOLTestTempFolder.h"

namespace
{
    class CPrivateHome
    {
    public:
        CPrivateHome() : m_folder(yol_test::TempRoot() + "/yoltesthome_")
        {
            // Without a folder nothing may fall back on the user's: HOME and FOXDIR go.
            for (const char *pszName : {"HOME", "FOXDIR"})
            {
                if (m_folder.Path().empty())
                    unsetenv(pszName);
                else
                    setenv(pszName, m_folder.Path().c_str(), 1);
            }
        }

    private:
        yol_test::CTempFolder m_folder;
    };

    const CPrivateHome g_home;
}
