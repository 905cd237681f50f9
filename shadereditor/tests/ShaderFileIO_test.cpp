// Line ends of shader documents on disk: what a file opens as in the editor and what saving that text writes,
// byte for byte, for CR LF, LF, mixed and lone-CR files, small and large: each file keeps its own line ends.
#include "ShaderFileIO.h"

#include <gtest/gtest.h>

#include <string>

#include "YOLTestScratch.h"

namespace
{
    // A file's bytes read into the editor and saved again.
    struct SRoundTrip
    {
        std::string sText;  // what the editor holds
        std::string sSaved; // the bytes the save writes
    };

    SRoundTrip OpenAndSave(const yol_test::CScratchDir &dir, const std::string &sBytes)
    {
        const std::string sPath = dir / "shader.frag";
        EXPECT_TRUE(yol_test::WriteFileBytes(sPath, sBytes));
        ELineEnds eLineEnds = ELineEnds::Unix;
        const FXString sText = ReadUnixText(sPath.c_str(), &eLineEnds);
        WriteText(sPath.c_str(), sText, eLineEnds);
        return {std::string(sText.text(), std::size_t(sText.length())), yol_test::ReadFileBytes(sPath)};
    }

    // nLines lines of shader code, each ended by sEnd.
    std::string Lines(int nLines, const std::string &sEnd)
    {
        std::string s;
        for (int i = 0; i < nLines; ++i)
            s += "    colour" + std::to_string(i) + " = mix(base, tint, 0.5);" + sEnd;
        return s;
    }
}

TEST(ShaderFileIO, SavedFilesKeepTheirOwnLineEnds)
{
    const yol_test::CScratchDir dir;
    const struct
    {
        const char *pszCase;
        std::string sFile, sText, sSaved;
    } aCases[] = {
        {"CR LF", "a;\r\nb;\r\n\r\nc;\r\n", "a;\nb;\n\nc;\n", "a;\r\nb;\r\n\r\nc;\r\n"},
        {"CR LF, no line end at the end", "a;\r\nb;", "a;\nb;", "a;\r\nb;"},
        {"LF", "a;\nb;\n\n", "a;\nb;\n\n", "a;\nb;\n\n"},
        {"LF, no line end at the end", "a;\nb;", "a;\nb;", "a;\nb;"},
        // Mixed: the line end most lines have, every line alike.
        {"mostly LF", "a;\nb;\r\nc;\n", "a;\nb;\nc;\n", "a;\nb;\nc;\n"},
        {"mostly CR LF", "a;\r\nb;\nc;\r\n", "a;\nb;\nc;\n", "a;\r\nb;\r\nc;\r\n"},
        {"as many of each", "a;\r\nb;\n", "a;\nb;\n", "a;\r\nb;\r\n"},
        // A CR that no LF follows is text: it stays in the editor and on disk.
        {"lone CR", "a;\rb;\r\n\r", "a;\rb;\n\r", "a;\rb;\r\n\r"},
        // The editor then holds a CR LF, which the save writes as the line end it is.
        {"CR CR LF", "a;\r\r\nb;", "a;\r\nb;", "a;\r\nb;"},
        {"empty", "", "", ""},
        {"only line ends", "\r\n\n\r\n", "\n\n\n", "\r\n\r\n\r\n"},
        {"zero bytes", std::string("a\0b\r\n\0", 6), std::string("a\0b\n\0", 5), std::string("a\0b\r\n\0", 6)},
        {"100,000 lines CR LF", Lines(100000, "\r\n"), Lines(100000, "\n"), Lines(100000, "\r\n")},
        {"100,000 lines LF", Lines(100000, "\n"), Lines(100000, "\n"), Lines(100000, "\n")},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        const SRoundTrip trip = OpenAndSave(dir, c.sFile);
        EXPECT_TRUE(trip.sText == c.sText) << "opened as\n" << trip.sText.substr(0, 200);
        EXPECT_TRUE(trip.sSaved == c.sSaved) << "saved as\n" << trip.sSaved.substr(0, 200);
        // What was saved opens and saves again unchanged.
        EXPECT_TRUE(OpenAndSave(dir, trip.sSaved).sSaved == trip.sSaved);
    }
    // Text typed or pasted with both kinds of line end (the editor's own text) is saved with one kind only.
    EXPECT_STREQ("a\r\nb\r\nc", ToDosLineEnds("a\nb\r\nc").text());
    EXPECT_STREQ("a\r\nb\r\nc", ToLineEnds("a\nb\r\nc", ELineEnds::Dos).text());
    EXPECT_STREQ("a\nb\nc\r", ToLineEnds("a\nb\r\nc\r", ELineEnds::Unix).text());
}
