// Every test program runs with a HOME of its own: a fresh empty folder, also named by FOXDIR, made as the program
// starts and removed when it ends. What the code under test starts (compilers, converters, the texture tool)
// inherits it, so no test reads or writes the user's settings or caches. Tests that need a settings folder of
// their own still set one.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
    class CPrivateHome
    {
    public:
        CPrivateHome()
        {
            const char *pszTemp = std::getenv("TMPDIR");
            std::string sTemplate = std::string(pszTemp && *pszTemp ? pszTemp : "/tmp") + "/yoltesthome_XXXXXX";
            if (mkdtemp(sTemplate.data()))
                m_sPath = sTemplate;
            // Without a folder nothing may fall back on the user's: HOME and FOXDIR go.
            for (const char *pszName : {"HOME", "FOXDIR"})
            {
                if (m_sPath.empty())
                    unsetenv(pszName);
                else
                    setenv(pszName, m_sPath.c_str(), 1);
            }
        }
        ~CPrivateHome()
        {
            std::error_code ec;
            if (!m_sPath.empty())
                std::filesystem::remove_all(m_sPath, ec);
        }
        CPrivateHome(const CPrivateHome &) = delete;
        CPrivateHome &operator=(const CPrivateHome &) = delete;

    private:
        std::string m_sPath;
    };

    const CPrivateHome g_home;
}
