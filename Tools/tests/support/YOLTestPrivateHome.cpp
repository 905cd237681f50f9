// Every test program runs with a HOME of its own: a fresh empty folder, also named by FOXDIR, made as the program
// starts and removed when it ends, and XDG_STATE_HOME in it (the saves' private folder goes there). What the code
// under test starts (compilers, converters, the texture tool) inherits the state folder, so that its saves and the
// test's share locks and copies, and no test reads or writes the user's settings, caches or saves' copies. Tests that need a settings folder of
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
            if (m_folder.Path().empty())
                unsetenv("XDG_STATE_HOME");
            else
                setenv("XDG_STATE_HOME", (m_folder.Path() + "/state").c_str(), 1);
        }

    private:
        yol_test::CTempFolder m_folder;
    };

    const CPrivateHome g_home;
}
