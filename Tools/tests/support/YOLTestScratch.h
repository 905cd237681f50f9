// A scratch folder for one test: created empty under the test framework's temporary folder and
// removed with everything in it when the object goes out of scope, also when the test fails.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <filesystem>

#include <gtest/gtest.h>

#include "YOLTestTempFolder.h"

namespace yol_test
{
    class CScratchDir
    {
    public:
        CScratchDir() : m_folder(testing::TempDir() + "yoltest_")
        {
            if (m_folder.Path().empty())
                ADD_FAILURE() << "cannot create a scratch folder under " << testing::TempDir();
        }

        const std::string &Path() const { return m_folder.Path(); }
        // The path of sName inside the folder.
        std::string operator/(const std::string &sName) const { return Path() + "/" + sName; }

    private:
        CTempFolder m_folder;
    };

    inline std::string ReadFileBytes(const std::string &sPath)
    {
        std::ifstream f(sPath, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

    inline bool WriteFileBytes(const std::string &sPath, const std::string &sBytes)
    {
        std::ofstream f(sPath, std::ios::binary);
        f << sBytes;
        return bool(f.flush());
    }
} // namespace yol_test
