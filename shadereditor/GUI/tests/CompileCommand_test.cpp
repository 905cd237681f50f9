// The compile dialog's commands as text and as argument vectors, the placeholders, the histories, the session
// text and dropped-file lists: widget-free, no X.
#include "CompileCommand.h"
#include "CompileHistory.h"
#include "SessionText.h"
#include "UriList.h"

#include "ShaderTabPage.h"

#include "YOLTestScratch.h"

#include <gtest/gtest.h>

namespace
{
    using Args = std::vector<std::string>;

    // Base choices for the cases below: a fixed compiler path plus a type, source and output
    // folder. The options, target and custom command keep the defaults of SCompileChoices unless a
    // test sets them.
    SCompileChoices Choices(int nType, const char *pszSource = "/s/x.vsh", const char *pszOut = "/o")
    {
        SCompileChoices c;
        c.nType = nType;
        c.sSource = pszSource;
        c.sOutDir = pszOut;
        c.sCompiler = "/c/kompil";
        return c;
    }
}

// Checks the two forms of a command side by side: the text has quotes around paths, while the
// argument vector holds the same paths bare, one element per argument. Both must list the options
// in the same order.
TEST(CompileCommand, EveryTypeOptionAndTargetAsTextAndArguments)
{
    enum
    {
        // Single bits, so one table column can carry several options: eNoOpt | eTiming | eDebug is
        // 4 + 8 + 16 = 28.
        eNoWarn = 1,
        eProfile = 2,
        eNoOpt = 4,
        eTiming = 8,
        eDebug = 16
    };
    // The rows fix the naming rules. Vertex shaders write .vsc and fragment shaders .fsc; an empty
    // folder becomes "."; a slash is added even after "/o/", giving "/o//x.vsc". Effect types
    // carry one marker argument in place of source and output. Vertex programs glue paths to -i
    // and -o, and target 7, which matches no known target, adds nothing, just like 0.
    const struct
    {
        int nType, nOptions, nTarget;
        const char *pszOut;
        const char *pszText;
        Args vArgs;
    } aCases[] = {
        {CShaderTabPage::eGLSLESVertex,
         eNoWarn | eProfile,
         0,
         "/o",
         "\"/c/kompil\" \"/s/x.vsh\" \"/o/x.vsc\" -v -nowarn -profile",
         {"/c/kompil", "/s/x.vsh", "/o/x.vsc", "-v", "-nowarn", "-profile"}},
        {CShaderTabPage::eGLSLESFragment,
         0,
         0,
         "/o",
         "\"/c/kompil\" \"/s/x.vsh\" \"/o/x.fsc\" -f",
         {"/c/kompil", "/s/x.vsh", "/o/x.fsc", "-f"}},
        {CShaderTabPage::eGLSLVertex,
         eProfile,
         0,
         "/o/",
         "\"/c/kompil\" \"/s/x.vsh\" \"/o//x.vsc\" -v -profile",
         {"/c/kompil", "/s/x.vsh", "/o//x.vsc", "-v", "-profile"}},
        {CShaderTabPage::eGLSLFragment,
         eNoWarn,
         0,
         "",
         "\"/c/kompil\" \"/s/x.vsh\" \"./x.fsc\" -f -nowarn",
         {"/c/kompil", "/s/x.vsh", "./x.fsc", "-f", "-nowarn"}},
        {CShaderTabPage::eGOBOGLES,
         eNoWarn,
         0,
         "/o",
         "\"/c/kompil\" \rgobo -nowarn",
         {"/c/kompil", "\rgobo", "-nowarn"}},
        {CShaderTabPage::eGOBOGL,
         eProfile,
         0,
         "/o",
         "\"/c/kompil\" \rgobo -profile",
         {"/c/kompil", "\rgobo", "-profile"}},
        {CShaderTabPage::eVertexProgram,
         0,
         0,
         "/o",
         "\"/c/kompil\" -i\"/s/x.vsh\" -o\"/o/x.h\"",
         {"/c/kompil", "-i/s/x.vsh", "-o/o/x.h"}},
        {CShaderTabPage::eVertexProgram,
         eNoOpt | eTiming | eDebug,
         1,
         "/o",
         "\"/c/kompil\" -i\"/s/x.vsh\" -o\"/o/x.h\" -do -t -debug -xvulite",
         {"/c/kompil", "-i/s/x.vsh", "-o/o/x.h", "-do", "-t", "-debug", "-xvulite"}},
        {CShaderTabPage::eVertexProgram,
         eTiming,
         2,
         "/o",
         "\"/c/kompil\" -i\"/s/x.vsh\" -o\"/o/x.h\" -t -target=armvp",
         {"/c/kompil", "-i/s/x.vsh", "-o/o/x.h", "-t", "-target=armvp"}},
        {CShaderTabPage::eVertexProgram,
         0,
         7,
         "/o",
         "\"/c/kompil\" -i\"/s/x.vsh\" -o\"/o/x.h\"",
         {"/c/kompil", "-i/s/x.vsh", "-o/o/x.h"}},
    };
    for (const auto &test : aCases)
    {
        SCompileChoices c = Choices(test.nType, "/s/x.vsh", test.pszOut);
        // Turns the bits back into flags. A row with eNoWarn | eProfile, value 3, sets the first
        // two and leaves the others false.
        c.bNoWarn = test.nOptions & eNoWarn;
        c.bProfile = test.nOptions & eProfile;
        c.bNoOptimize = test.nOptions & eNoOpt;
        c.bTiming = test.nOptions & eTiming;
        c.bDebug = test.nOptions & eDebug;
        c.nXvuTarget = test.nTarget;
        const SCompileCommand command = BuildCompileCommand(c);
        // The type is printed on failure because the rows share one loop; rows of the same type
        // still have to be told apart by the expected text.
        EXPECT_STREQ(test.pszText, command.sText.text()) << "type " << test.nType;
        EXPECT_EQ(test.vArgs, command.vArgs) << "type " << test.nType;
    }
    // A type without a compiler is reported by an empty argument vector, so a caller has to test
    // for that before running anything.
    EXPECT_TRUE(BuildCompileCommand(Choices(CShaderTabPage::eHLSLPixel)).vArgs.empty());
}

// An effect's command is a template: its marker becomes a readable placeholder in the preview and
// real file arguments when a shader is compiled. The source /s/e.gobo appears in neither.
TEST(CompileCommand, EffectPreviewAndShaderArguments)
{
    SCompileChoices c = Choices(CShaderTabPage::eGOBOGL, "/s/e.gobo");
    c.sCompiler = "C";
    c.bNoWarn = true;
    const SCompileCommand command = BuildCompileCommand(c);
    EXPECT_STREQ("\"C\" <GOBOshaders> -nowarn", PreviewText(command.sText).text());
    // The one marker element expands to three: the temporary path as input, the same path as
    // output, and the stage, -f for true and -v for false. Three elements thus become five, with
    // the options kept behind them.
    EXPECT_EQ((Args{"C", "/t/gobotemp.tmp", "/t/gobotemp.tmp", "-f", "-nowarn"}),
              EffectShaderArgs(command.vArgs, "/t/gobotemp.tmp", true));
    EXPECT_EQ((Args{"C", "T", "T", "-v", "-nowarn"}), EffectShaderArgs(command.vArgs, "T", false));
}

// The placeholders are %f% for the file name, %b% for the name without its last extension, %i% for
// the source's folder and %o% for the output folder. An unknown one such as %x% stays as typed. In
// "%%b%%" the inner %b% is replaced by n and the outer signs remain, giving "%n%".
TEST(CompileCommand, CustomCommandLines)
{
    const struct
    {
        const char *pszCustom, *pszSource, *pszOut;
        const char *pszText;
        Args vArgs;
    } aCases[] = {
        {"cc %f% -o %o%/%b%.out",
         "/s/a.b.glsl",
         "/o",
         "cc a.b.glsl -o /o/a.b.out",
         {"cc", "a.b.glsl", "-o", "/o/a.b.out"}},
        {"t %i% %b%", "/s/.profile", "/o", "t /s .profile", {"t", "/s", ".profile"}},
        {"t %o%", "/s/a", "", "t .", {"t", "."}},
        // Inserted text is never searched again, and a quoted placeholder with blanks stays one argument.
        {"t \"%i%/%f%\" %o%", "/my %b% dir/s.vp", "/o", "t \"/my %b% dir/s.vp\" /o", {"t", "/my %b% dir/s.vp", "/o"}},
        {"t %x% %%b%%", "/s/n.c", "/o", "t %x% %n%", {"t", "%x%", "%n%"}},
    };
    for (const auto &test : aCases)
    {
        // The text type is used so that the result comes from the custom line and not from one of
        // the built-in compilers.
        SCompileChoices c = Choices(CShaderTabPage::eText, test.pszSource, test.pszOut);
        c.sCustom = test.pszCustom;
        const SCompileCommand command = BuildCompileCommand(c);
        EXPECT_STREQ(test.pszText, command.sText.text()) << test.pszCustom;
        // Quotes group an argument and are then dropped from the vector, while the text above
        // keeps them.
        EXPECT_EQ(test.vArgs, command.vArgs) << test.pszCustom;
    }
}

TEST(CompileCommand, StemsFoldersAndCompilerPaths)
{
    // A leading dot starts the name, not an extension, so the stem is the whole name and not
    // empty.
    EXPECT_STREQ(".profile", FileStem("/s/.profile").text());
    // Only the last extension is cut.
    EXPECT_STREQ("a.b", FileStem("/s/a.b.c").text());
    // The dot belongs to a folder, so it must not be taken for the start of an extension.
    EXPECT_STREQ("x", FileStem("/s.d/x").text());
    EXPECT_STREQ(".", OutputFolder("").text());
    // The trailing slash is kept, which is where the double slash in the first test's "/o//x.vsc"
    // comes from.
    EXPECT_STREQ("/o/", OutputFolder("/o/").text());
    // The second argument is treated as a folder, its last part included: two steps up from
    // /a/b/Linux/prog lead to /a/b.
    EXPECT_STREQ("/a/b/XVUCompiler/Linux/XVUCompiler",
                 ResolveToolPath("../../XVUCompiler/Linux/XVUCompiler", "/a/b/Linux/prog").text());
    EXPECT_STREQ("/a/b/Linux/prog/k", ResolveToolPath("k", "/a/b/Linux/prog").text());
    // An absolute path ignores the base but is still tidied: the double slash and "y/.."
    // disappear.
    EXPECT_STREQ("/x/z", ResolveToolPath("/x//y/../z", "/a/b/prog").text());
}

// Newest first, without duplicates. An empty string counts as an entry like any other, both in the
// list and in the settings.
TEST(CompileHistory, RepeatsMoveToTheFrontAndTheEleventhDropsTheOldest)
{
    std::vector<FXString> v;
    for (const char *psz : {"a", "b", "c"})
        v = PushHistory(psz, v);
    EXPECT_EQ((std::vector<FXString>{"c", "b", "a"}), v);
    // Moves "a" from the back to the front instead of adding it again, so the size stays 3.
    v = PushHistory("a", v);
    EXPECT_EQ((std::vector<FXString>{"a", "c", "b"}), v);
    v = PushHistory("", v);
    EXPECT_EQ((std::vector<FXString>{"", "a", "c", "b"}), v);
    // Ten new entries on top of the four present make 14; the oldest four are dropped, leaving "9"
    // in front and "0" at the back.
    for (int i = 0; i < 10; ++i)
        v = PushHistory(FXStringVal(i), v);
    // Stops the test on a wrong size, since front() and back() must not be called on an empty
    // vector.
    ASSERT_EQ(std::size_t(kHistorySize), v.size());
    EXPECT_STREQ("9", v.front().text());
    EXPECT_STREQ("0", v.back().text());

    FXSettings settings;
    // Stored past the end of the three entries written next. Reading stops at the first missing
    // key, so this one must not show up, whereas the stored empty string is not taken for a gap.
    settings.writeStringEntry("S", "K 5", "beyond a gap");
    WriteHistory(settings, "S", "K %d", {"x", "", "z"});
    EXPECT_EQ((std::vector<FXString>{"x", "", "z"}), ReadHistory(settings, "S", "K %d"));
    // Writing a shorter list replaces only the entries it has: "y" overwrites "x", and the two
    // behind it stay. A stored history cannot be shortened this way.
    WriteHistory(settings, "S", "K %d", {"y"});
    EXPECT_EQ((std::vector<FXString>{"y", "", "z"}), ReadHistory(settings, "S", "K %d"));
}

// The line feed ends a path and does not merely separate two, so blanks in paths need no quoting
// and joining then splitting gives the same list back.
TEST(SessionText, PathsEndWithLineFeeds)
{
    EXPECT_STREQ("/a b\n/c\n", JoinSession({"/a b", "/c"}).text());
    EXPECT_STREQ("", JoinSession({}).text());
    EXPECT_EQ((std::vector<FXString>{"/a b", "/c"}), SplitSession("/a b\n/c\n"));
    // Text behind the last line feed is not a complete entry and is dropped.
    EXPECT_EQ((std::vector<FXString>{"/a"}), SplitSession("/a\n/no final line feed"));
    // Empty lines yield no empty paths.
    EXPECT_EQ((std::vector<FXString>{"/a", "/b"}), SplitSession("\n/a\n\n/b\n"));
    EXPECT_TRUE(SplitSession("").empty());
}

TEST(UriList, LocalPathsDecoded)
{
    const FXString sList = "# dropped\r\n"
                           "file:///home/u/a%20b.vsh\r\n"
                           "file://localhost/home/u/%22q%22.gobo\r\n"
                           "file:/home/u/plain.vp\n"
                           "http://example.com/x.vsh\n"
                           "file://otherhost/x.vsh\n"
                           "file:///bad%2\n"
                           "file:///nul%00x\n"
                           "file:relative\n"
                           "file:///last";
    // The order of the list is kept, both line endings work, and unlike a session the last entry
    // counts without one.
    EXPECT_EQ((std::vector<FXString>{"/home/u/a b.vsh", "/home/u/\"q\".gobo", "/home/u/plain.vp", "/last"}),
              LocalPathsFromUriList(sList));
    EXPECT_TRUE(LocalPathsFromUriList("").empty());
}
