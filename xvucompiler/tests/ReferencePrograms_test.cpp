// The XVUCompiler program run on the reference programs with each option set, as a user runs it:
// standard output, C array and timing log against reviewed goldens (date lines masked), the binary
// program holding the C array's words, exit status 0 (2 for the one refused) and no sanitizer report.
// XVU_UPDATE_GOLDENS=1 rewrites the goldens.
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "XvuCompile.h"
#include "XvuReferencePrograms.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

using namespace xvu_test;

namespace
{
    const char *kProgram = YOL_BINARY_DIR "/xvucompiler/XVUCompiler";

    std::string MaskDates(const std::string &sText)
    {
        static const std::regex kDate("(Date\t\t\t: )[^\n]*");
        return std::regex_replace(sText, kDate, "$1<date>");
    }

    // Every 0x word of the C array, in order: the values before each line's comment.
    std::vector<uint32_t> ArrayWords(const std::string &sHeader)
    {
        std::vector<uint32_t> v;
        static const std::regex kWord("0x([0-9a-f]{8}),");
        const size_t nStart = sHeader.find("[] = {");
        std::istringstream in(sHeader.substr(nStart == std::string::npos ? sHeader.size() : nStart));
        std::string sLine;
        while (std::getline(in, sLine))
        {
            const std::string sValues = sLine.substr(0, sLine.find("//"));
            for (std::sregex_iterator it(sValues.begin(), sValues.end(), kWord), end; it != end; ++it)
                v.push_back(uint32_t(std::stoul((*it)[1].str(), nullptr, 16)));
        }
        return v;
    }
} // namespace

class ReferencePrograms : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ReferencePrograms, GoldenOutputsOfTheProgram)
{
    const bool bUpdate = getenv("XVU_UPDATE_GOLDENS") != nullptr;
    const char *pszProgram = GetParam();
    for (const SOptionSet &set : kOptionSets)
    {
        const std::string sWhere = std::string(pszProgram) + "." + set.pszName;
        yol_test::CScratchDir dir;
        std::filesystem::create_directory(dir / "out");
        const std::string sOut = "out/" + std::string(pszProgram);
        std::vector<std::string> vArgs = {"-i" + ReferenceProgramPath(pszProgram), "-o" + sOut + ".h", "-t"};
        vArgs.insert(vArgs.end(), set.vArgs.begin(), set.vArgs.end());
        const yol_test::SRun run = yol_test::RunProgram(kProgram, vArgs, {dir.Path(), {}, {}});
        EXPECT_EQ(run.nStatus, ReferenceProgramCompiles(pszProgram, set) ? 0 : 2) << sWhere;
        EXPECT_EQ(run.sErr, "") << sWhere;
        EXPECT_TRUE(yol_test::SanitizerClean(run)) << sWhere;

        // The outputs as one text: standard output, then each file the run wrote.
        const std::string sLog = sOut + (set.uOptions & kXVUOptionOptimise ? "_opt.log" : "_noopt.log");
        std::string sActual = "--- stdout\n" + run.sOut;
        std::vector<std::string> vFiles;
        for (const auto &entry : std::filesystem::directory_iterator(dir / "out"))
            vFiles.push_back(entry.path().filename().string());
        if (ReferenceProgramCompiles(pszProgram, set))
        {
            EXPECT_EQ(vFiles.size(), 3u) << sWhere;
            const std::string sHeader = yol_test::ReadFileBytes(dir / (sOut + ".h"));
            sActual += "--- " + sOut + ".h\n" + MaskDates(sHeader);
            sActual += "--- " + sLog + "\n" + MaskDates(yol_test::ReadFileBytes(dir / sLog));
            // The binary program holds the C array's words; the array ends with one extra 0.
            EXPECT_EQ(sHeader.substr(sHeader.size() - 5), "\n0};\n") << sWhere;
            EXPECT_EQ(Words(yol_test::ReadFileBytes(dir / (sOut + ".bin"))), ArrayWords(sHeader)) << sWhere;
            EXPECT_TRUE(run.sOut.find("Compiled OK.\n") != std::string::npos) << sWhere;
        }
        else
            EXPECT_TRUE(vFiles.empty()) << sWhere;

        const std::string sGolden = std::string(YOL_TEST_DATA) + "/programs/golden/" + sWhere + ".txt";
        if (bUpdate)
        {
            ASSERT_TRUE(yol_test::WriteFileBytes(sGolden, sActual)) << sGolden;
        }
        EXPECT_EQ(sActual, yol_test::ReadFileBytes(sGolden)) << sWhere;
    }
}

INSTANTIATE_TEST_SUITE_P(EachProgram, ReferencePrograms, ::testing::ValuesIn(kReferencePrograms),
                         [](const auto &info) { return std::string(info.param); });

TEST(ReferenceProgram, UserClippingIsRefusedForXVULite)
{
    const SCompiled compiled = CompileInProcess(yol_test::ReadFileBytes(ReferenceProgramPath("userclip")),
                                                kXVUOptionOptimise | kXVUOptionXVULite);
    EXPECT_FALSE(compiled.bOk);
    EXPECT_EQ(compiled.sOutput,
              "Error: XVULite targets do not support OPTION 'TSL_user_clipping'\nFailed to compile.\n");
    EXPECT_TRUE(compiled.vFiles.empty());
}
