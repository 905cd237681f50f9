// Finding the suite's programs without settings: the order of the places looked at, what counts as a program, and
// the running test program's own folder and build tree.
#include "PathUtils.h"
#include "PathUtilsDetail.h"

#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace
{
    // A folder per place; "tool" in each is made a program, a plain file, a folder or nothing, case by case.
    class SuiteProgramSearch : public testing::Test
    {
    protected:
        enum EKind
        {
            eNone,
            eProgram,
            ePlainFile, // readable, not executable
            eFolder
        };

        void Put(const std::string &sFolder, EKind eKind)
        {
            const std::string sPath = m_dir / sFolder + "/tool";
            std::filesystem::create_directories(m_dir / sFolder);
            std::error_code ec;
            std::filesystem::remove_all(sPath, ec);
            if (eKind == eFolder)
                std::filesystem::create_directory(sPath);
            else if (eKind != eNone)
            {
                ASSERT_TRUE(yol_test::WriteFileBytes(sPath, "#!/bin/sh\n"));
                ::chmod(sPath.c_str(), eKind == eProgram ? 0755 : 0644);
            }
        }

        PathUtilsDetail::SProgramSearch Search() const
        {
            PathUtilsDetail::SProgramSearch s;
            s.sStored = (m_dir / "stored/tool").c_str();
            s.sDefault = "../default/tool"; // relative: from the base
            s.sBase = (m_dir / "base").c_str();
            s.sName = "tool";
            s.sOwnFolder = (m_dir / "own").c_str();
            s.sBuildFolder = (m_dir / "build").c_str();
            // Empty and relative entries are never looked in (the tests run in the scratch folder).
            s.sSearchPath = ("::relative:" + m_dir / "path1" + ":" + m_dir / "path2").c_str();
            return s;
        }

        yol_test::CScratchDir m_dir;
    };

    TEST_F(SuiteProgramSearch, TakesTheFirstPlaceThatHoldsAProgram)
    {
        const char *apszPlaces[] = {"stored", "default", "own", "build", "path1", "path2", "relative", "."};
        const struct
        {
            EKind aeKinds[8];
            const char *pszExpected; // the place found, or "" for none
        } cases[] = {
            {{eProgram, eProgram, eProgram, eProgram, eProgram, eProgram, eProgram, eProgram}, "stored"},
            {{eNone, eProgram, eProgram, eProgram, eProgram, eProgram, eNone, eNone}, "default"},
            {{ePlainFile, eFolder, eProgram, eProgram, eProgram, eNone, eNone, eNone}, "own"},
            {{eNone, eNone, eFolder, eProgram, eProgram, eNone, eNone, eNone}, "build"},
            {{eNone, eNone, eNone, ePlainFile, eFolder, eProgram, eNone, eNone}, "path2"},
            {{eNone, eNone, eNone, eNone, eNone, eNone, eProgram, eProgram}, ""},
            {{ePlainFile, ePlainFile, ePlainFile, ePlainFile, ePlainFile, ePlainFile, eNone, eNone}, ""},
        };
        std::filesystem::create_directories(m_dir / "base");
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        for (const auto &c : cases)
        {
            for (int i = 0; i < 8; ++i)
                Put(apszPlaces[i], c.aeKinds[i]);
            const std::string sExpected = *c.pszExpected ? m_dir / c.pszExpected + "/tool" : "";
            EXPECT_EQ(sExpected, PathUtilsDetail::FindProgram(Search()).text()) << c.pszExpected;
        }
        std::filesystem::current_path(previous);
    }

    TEST_F(SuiteProgramSearch, EmptyStoredAndDefaultPathsAndNameAreSkipped)
    {
        Put("stored", eProgram);
        PathUtilsDetail::SProgramSearch s = Search();
        s.sStored = s.sDefault = "";
        EXPECT_STREQ("", PathUtilsDetail::FindProgram(s).text());
        Put("own", eProgram);
        EXPECT_EQ(m_dir / "own/tool", PathUtilsDetail::FindProgram(s).text());
        // Without a name only the two paths count: the folders are no programs.
        s.sName = "";
        EXPECT_STREQ("", PathUtilsDetail::FindProgram(s).text());
    }

    TEST(FindSuiteProgram, LooksInTheRunningProgramsFolderAndTheBuildTree)
    {
        // This test program is a program of that name in its own folder.
        const std::string sSelf = std::filesystem::canonical("/proc/self/exe");
        const std::string sSelfName = std::filesystem::path(sSelf).filename();
        EXPECT_EQ(sSelf, FindSuiteProgram("", "", "", sSelfName.c_str()).text());

        // The compiler is not beside this program but in its own folder of the build tree (a build dependency of
        // this test program); a name the build does not make has no such folder.
        const std::string sCompiler = FOXCOMMON_XVUCOMPILER;
        ASSERT_TRUE(std::filesystem::is_regular_file(sCompiler)) << sCompiler;
        ASSERT_NE(std::filesystem::path(sSelf).parent_path(), std::filesystem::path(sCompiler).parent_path());
        EXPECT_EQ(sCompiler, FindSuiteProgram("/no/such/XVUCompiler", "", "", "XVUCompiler").text());
        EXPECT_STREQ("", PathUtilsDetail::BuildFolderOf("YOLKompil").text());
    }
}
