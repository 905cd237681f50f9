// A fresh empty folder for a test or a program it starts, removed with everything in it when the object goes
// out of scope. It reports nothing itself: the program-wide HOME is made before the test framework runs.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace yol_test
{
    // The folder for temporary files: TMPDIR, or /tmp where it is unset or empty.
    inline std::string TempRoot()
    {
        const char *pszTemp = std::getenv("TMPDIR");
        return pszTemp && *pszTemp ? pszTemp : "/tmp";
    }

    class CTempFolder
    {
    public:
        // Makes the folder sPrefix followed by six random characters, mode 0700; Path() is empty where it
        // cannot be made.
        explicit CTempFolder(const std::string &sPrefix)
        {
            std::string sTemplate = sPrefix + "XXXXXX";
            if (mkdtemp(sTemplate.data()))
                m_sPath = sTemplate;
        }
        ~CTempFolder()
        {
            std::error_code ec;
            if (!m_sPath.empty())
                std::filesystem::remove_all(m_sPath, ec);
        }
        CTempFolder(const CTempFolder &) = delete;
        CTempFolder &operator=(const CTempFolder &) = delete;

        const std::string &Path() const { return m_sPath; }

    private:
        std::string m_sPath;
    };
} // namespace yol_test
