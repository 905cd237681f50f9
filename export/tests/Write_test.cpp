// Output: the model file, its C header and C++ source forms, and the options inside them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "CaptureSinks.h"
#include "ExportTestUtil.h"
#include "YOLExportMEK.h"
#include "YOLTestFullDisk.h"

namespace
{
    std::vector<unsigned char> Bytes(size_t n)
    {
        std::vector<unsigned char> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = static_cast<unsigned char>(i * 37 + 1);
        return v;
    }

    // The 32-bit words of the data array in a generated file, in order.
    std::vector<uint32_t> Words(const std::string &sText)
    {
        std::vector<uint32_t> v;
        size_t p = sText.find("[] = {");
        const size_t nEnd = sText.find("};", p);
        while ((p = sText.find("0x", p)) < nEnd)
        {
            v.push_back(uint32_t(strtoul(sText.c_str() + p, nullptr, 16)));
            p += 2;
        }
        return v;
    }

    SContent CubeScene()
    {
        SContent c;
        c.vNodes.push_back(MakeCube(0, "box"));
        SMaterial m;
        m.sName = "paint";
        m.fOpacity = 1.0f;
        c.vMaterials.push_back(m);
        c.vNodes[0].nMaterial = 0;
        return c;
    }
} // namespace

TEST(ExportWrite, source_form_of_a_twelve_byte_file)
{
    std::vector<unsigned char> v = {0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0};
    std::string s;
    WriteBinary(s, v, "ship.mek", "_ship_mek", 0);
    WriteDataFooter(s, 12, "ship.mek", "_ship_mek", 0);
    EXPECT_EQ(s, "A32BIT _ship_mek[] = {\n0x3020100,0x7060504,0x0,\n};\n\n"
                 "// Register ship.mek in memory file system at application startup time\n"
                 "static CYOLTMemoryFileSystem RegisterFile_ship_mek(\"ship.mek\", _ship_mek, 12);\n\n"
                 "// ******** End: ship.mek ********\n\n");
    std::string h;
    WriteDataFooter(h, 12, "ship.mek", "_ship_mek", TUCKLET_HEADER);
    EXPECT_EQ(h, "static int _ship_mek_size = 12;\n\n// ******** End: ship.mek ********\n\n");
}

TEST(ExportWrite, data_words_cover_every_byte)
{
    const struct
    {
        size_t nBytes;
        uint32_t dwFlags;
        size_t nWords;
    } aCases[] = {{0, 0, 1},
                  {12, 0, 3},
                  {13, 0, 4},
                  {16, 0, 4},
                  {300, 0, 75},
                  {12, TUCKLET_EXTRA_WORD, 4},
                  {13, TUCKLET_EXTRA_WORD, 4}};
    for (const auto &c : aCases)
    {
        const std::vector<unsigned char> v = Bytes(c.nBytes);
        std::string s;
        WriteBinary(s, v, "a.mek", "_a_mek", c.dwFlags);
        const std::vector<uint32_t> vWords = Words(s);
        ASSERT_EQ(vWords.size(), c.nWords) << c.nBytes;
        for (size_t i = 0; i < c.nWords * 4; ++i)
            EXPECT_EQ((vWords[i / 4] >> (8 * (i % 4))) & 255, i < c.nBytes ? v[i] : 0u) << c.nBytes << " " << i;
    }
    // 64 words to a full line.
    std::string s;
    WriteBinary(s, Bytes(300), "a.mek", "_a_mek", 0);
    const size_t nLine = s.find('\n') + 1;
    const std::string sFirstLine = s.substr(nLine, s.find('\n', nLine) - nLine);
    EXPECT_EQ(std::count(sFirstLine.begin(), sFirstLine.end(), ','), 64);
    // Big endian mode swaps each word.
    std::string b;
    WriteBinary(b, Bytes(4), "a.mek", "_a_mek", TUCKLET_BIG_ENDIAN);
    EXPECT_EQ(Words(b)[0], SwapBytes(Words(s)[0]));
    EXPECT_EQ(SwapBytes(0x11223344u), 0x44332211u);
    std::string hdr;
    WriteHeader(hdr, TUCKLET_BIG_ENDIAN | TUCKLET_HEADER);
    EXPECT_EQ(hdr, "// This file was created by Tucklet 1.1\n// Big endian mode\n// DO NOT EDIT\n\n"
                   "// using 32 bit to guarantee alignment.\n#ifndef A32BIT\n"
                   " #define A32BIT static const unsigned int\n#endif\n\n");
}

TEST(ExportWrite, names_come_from_the_output_path)
{
    EXPECT_EQ(BaseName("out/ship.cpp"), "ship.cpp");
    EXPECT_EQ(BaseName("C:\\models\\a.b.h"), "a.b.h");
    EXPECT_EQ(BaseName("plain"), "plain");
    EXPECT_EQ(FileToVarName("ship.mek"), "_ship_mek");
    EXPECT_EQ(FileToVarName("my ship-1.mek"), "_my_ship_1_mek");

    const CTempDir tempDir;
    const std::string &sDir = tempDir.Path();
    CMEK mek;
    ASSERT_TRUE(mek.Process(CubeScene(), COptions()));
    const struct
    {
        const char *pszName;
        int nFormat;
        const char *pszRegistered;
    } aCases[] = {{"my ship-1.h", 1, "_my_ship_1_mek"},
                  {"ship.cpp", 2, "\"ship.mek\", _ship_mek,"},
                  {"noext", 2, "\"noext.mek\", _noext_mek,"},
                  {"a.b.cpp", 2, "\"a.b.mek\", _a_b_mek,"}};
    for (const auto &c : aCases)
    {
        COptions o;
        o.nExportFormat = c.nFormat;
        const std::string sPath = sDir + "/" + c.pszName;
        ASSERT_TRUE(mek.Write(sPath.c_str(), o, "hist"));
        EXPECT_NE(ReadFileText(sPath).find(c.pszRegistered), std::string::npos) << c.pszName;
    }
}

TEST(ExportWrite, model_header_and_source_carry_the_same_model_and_options)
{
    const CTempDir tempDir;
    const std::string &sDir = tempDir.Path();
    COptions o;
    o.eTriSort = 1;
    o.bInterleaved = true;
    o.sClPostArgs = "-run */ int injected; /*";
    o.WriteConfig(nullptr);
    CMEK mek;
    ASSERT_TRUE(mek.Process(CubeScene(), o));

    ClearConsole();
    const std::string sMek = sDir + "/ship.mek";
    ASSERT_TRUE(mek.Write(sMek.c_str(), o, "Tester 1.0 */ evil();"));
    const std::vector<SConsoleLine> vExpected = {{false, 75, "Save"}, {false, 99, "Complete."}};
    EXPECT_EQ(ConsoleLines(), vExpected);
    CYOLTModelMEK model;
    ASSERT_EQ(model.ReadFromFile(sMek.c_str()), 0);
    EXPECT_EQ(model.nMeshes, 1u);
    EXPECT_EQ(model.nMaterials, 1u);
    EXPECT_NE(model.psMeshes[0].pInterleavedData, nullptr);
    const std::string sMekBytes = ReadFileText(sMek);

    for (int nFormat : {1, 2})
    {
        o.nExportFormat = nFormat;
        const std::string sPath = sDir + (nFormat == 1 ? "/ship.h" : "/ship.cpp");
        ASSERT_TRUE(mek.Write(sPath.c_str(), o, "Tester 1.0 */ evil();"));
        const std::string sText = ReadFileText(sPath);
        // The comment block closes exactly once, where it should.
        EXPECT_EQ(sText.find("*/"), sText.find("\t}History\n*/\n") + 10);
        EXPECT_EQ(sText.find("*/", sText.find("*/") + 1), std::string::npos);
        EXPECT_EQ(sText.compare(0, 12, "/*\n\tExpOpt{\n"), 0);
        EXPECT_NE(sText.find("\tHistory{\nTester 1.0 * / evil();\n\t}History\n"), std::string::npos);
        EXPECT_EQ((sText.find("#include \"../YOLTMemoryFileSystem.h\"") != std::string::npos), nFormat == 2);
        // The words hold the model file's bytes.
        const std::vector<uint32_t> vWords = Words(sText);
        ASSERT_EQ(vWords.size(), (sMekBytes.size() + 3) / 4);
        for (size_t i = 0; i < sMekBytes.size(); ++i)
            ASSERT_EQ((vWords[i / 4] >> (8 * (i % 4))) & 255, static_cast<unsigned char>(sMekBytes[i]));

        COptions back;
        ASSERT_TRUE(back.ReadConfig(sPath.c_str()));
        EXPECT_EQ(back.eTriSort, 1);
        EXPECT_TRUE(back.bInterleaved);
        EXPECT_TRUE(back.sClPostArgs == "-run * / int injected; /*");
    }
    COptions back;
    ASSERT_TRUE(back.ReadConfig(sMek.c_str()));
    EXPECT_EQ(back.eTriSort, 1);
    EXPECT_TRUE(back.sClPostArgs == o.sClPostArgs.c_str());
}

TEST(ExportWrite, failures_report_file_write_failed)
{
    const CTempDir tempDir;
    const std::string &sDir = tempDir.Path();
    CMEK mek;
    ASSERT_TRUE(mek.Process(CubeScene(), COptions()));
    // "File write failed!" is followed by an error line with the path and the reason.
    struct
    {
        int nFormat;
        std::string sPath;
        const char *pszReason;
    } const cases[] = {
        {0, sDir + "/missing/x.mek", "No such file or directory"},
        {1, sDir + "/missing/x.h", "No such file or directory"},
        {2, sDir + "/missing/x.cpp", "No such file or directory"},
        {2, sDir, "Is a directory"},
        {0, "/dev/full", "No space left on device"},
        {2, "/dev/full", "No space left on device"},
        {3, sDir + "/x.mek", "unknown export format"},
        {-1, sDir + "/x.mek", "unknown export format"},
    };
    for (const auto &c : cases)
    {
        COptions o;
        o.nExportFormat = c.nFormat;
        ClearConsole();
        EXPECT_FALSE(mek.Write(c.sPath.c_str(), o, "h"));
        const std::vector<SConsoleLine> &v = ConsoleLines();
        ASSERT_GE(v.size(), 2u);
        EXPECT_EQ(v[v.size() - 2], (SConsoleLine{false, 99, "File write failed!"}));
        EXPECT_EQ(v.back(), (SConsoleLine{false, 99, "Error: " + c.sPath + ": " + c.pszReason}));
        if (c.sPath != sDir && c.sPath != "/dev/full")
        {
            EXPECT_EQ(access(c.sPath.c_str(), F_OK), -1);
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(sDir));
}

TEST(ExportWrite, every_output_keeps_the_old_file_when_the_file_system_fills_up)
{
    CMEK mek;
    ASSERT_TRUE(mek.Process(CubeScene(), COptions()));
    // nFormat -1: the options file (WriteConfig), else the model file in that export format.
    struct
    {
        int nFormat;
        const char *pszName;
    } const cases[] = {{0, "x.mek"}, {1, "x.h"}, {2, "x.cpp"}, {-1, "x.cfg"}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const yol_test::CScratchDir dir;
        const std::string sPath = dir / c.pszName;
        const std::string sError = yol_test::ExpectFullDiskKeepsTheOldFile(
            {sPath, 128,
             [&]
             {
                 COptions o;
                 if (c.nFormat < 0)
                     return o.WriteConfig(sPath.c_str()) ? std::string("no failure")
                                                         : sPath + ": " + std::strerror(errno);
                 o.nExportFormat = c.nFormat;
                 ClearConsole();
                 return mek.Write(sPath.c_str(), o, "h") ? std::string("no failure") : ConsoleLines().back().sText;
             }});
        EXPECT_EQ(sError, std::string(c.nFormat < 0 ? "" : "Error: ") + sPath + ": " + yol_test::FileTooLarge());
    }
}
