// A fresh empty folder for a test or a program it starts, removed with everything in it when the object goes
// out of scope. It reports nothing itself: the program-wide HOME is made before the test framework runs.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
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
        // Removes the folder with everything in it, also where a test made a folder in it read-only.
        ~CTempFolder()
        {
            std::error_code ec;
            if (m_sPath.empty() || std::filesystem::remove_all(m_sPath, ec) != std::uintmax_t(-1))
                return;
            MakeFoldersWritable(m_sPath);
            std::filesystem::remove_all(m_sPath, ec);
        }
        CTempFolder(const CTempFolder &) = delete;
        CTempFolder &operator=(const CTempFolder &) = delete;

        const std::string &Path() const { return m_sPath; }

    private:
        // Gives this user the right to list, enter and change every folder of the tree that it owns (no link is
        // followed), so that removal can empty them.
        static void MakeFoldersWritable(const std::string &sPath)
        {
            struct stat st;
            if (lstat(sPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return;
            if ((st.st_mode & S_IRWXU) != S_IRWXU)
                chmod(sPath.c_str(), (st.st_mode & 07777) | S_IRWXU);
            DIR *pDir = opendir(sPath.c_str());
            if (!pDir)
                return;
            while (const dirent *pEntry = readdir(pDir))
            {
                const std::string sName = pEntry->d_name;
                if (sName != "." && sName != "..")
                    MakeFoldersWritable(sPath + "/" + sName);
            }
            closedir(pDir);
        }

        std::string m_sPath;
    };
} // namespace yol_test
