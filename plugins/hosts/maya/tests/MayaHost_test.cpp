// The Maya stand-in: strings, the MEL reader, the host's registrations and option variables, and the
// harness's own failures.
#include <climits>

#include <gtest/gtest.h>

#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MStringArray.h>

#include "YOLMayaHost.h"
#include "YOLMelReader.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

namespace
{
    // Splits through MString::split and copies the result into standard strings, so that EXPECT_EQ
    // can compare whole lists and a wrong count of pieces fails as clearly as a wrong piece.
    std::vector<std::string> Pieces(const char *pszText, char c)
    {
        MStringArray a;
        MString(pszText).split(c, a);
        std::vector<std::string> v;
        for (unsigned i = 0; i < a.length(); ++i)
            v.push_back(a[i].asChar());
        return v;
    }

    // A command that remembers its arguments.
    std::vector<std::string> g_vSeenArgs;
    // The host makes the command through Create and the test never holds the object, so the
    // arguments are handed over in the global g_vSeenArgs.
    struct CEchoCommand : MPxCommand
    {
        MStatus doIt(const MArgList &sArgs) override
        {
            // The list is shared by every run and by CNameTranslator; without the clear, arguments
            // of an earlier run would stay in front.
            g_vSeenArgs.clear();
            for (unsigned i = 0; i < sArgs.length(); ++i)
                g_vSeenArgs.push_back(sArgs.asString(i).asChar());
            MStatus s;
            // Asks for the index one past the last argument, which must report kInvalidParameter.
            // Any other status turns into kFailure, so the tests that run the command check this
            // bound as well.
            sArgs.asString(sArgs.length(), &s);
            return s == MS::kInvalidParameter ? MS::kSuccess : MS::kFailure;
        }
        static void *Create() { return new CEchoCommand; }
    };

    // Leaves the full name, the last part of the name and the access mode in g_vSeenArgs. The mode
    // is kept as its number, so kExportActiveAccessMode arrives as "6".
    struct CNameTranslator : MPxFileTranslator
    {
        MStatus writer(const MFileObject &sFile, const MString &, FileAccessMode eMode) override
        {
            g_vSeenArgs = {sFile.fullName().asChar(), sFile.name().asChar(), std::to_string(int(eMode))};
            return MS::kSuccess;
        }
        // Needed for writer to be reached at all: the host skips the writer of a translator that
        // reports no write method.
        bool haveWriteMethod() const override { return true; }
        static void *Create() { return new CNameTranslator; }
    };

    // A valid creator that yields no object. Registering it succeeds, and only running the command
    // fails.
    void *CreateNothing()
    {
        return nullptr;
    }

    class MayaHost : public testing::Test
    {
    protected:
        // The host is one object for the whole program, so registrations, option variables and the
        // call log would otherwise leak from one test into the next.
        void SetUp() override { CMayaHost::Get().Reset(); }
        void TearDown() override { CMayaHost::Get().Reset(); }
    };
} // namespace

TEST(MayaString, asInt_reads_a_leading_decimal_integer_else_zero)
{
    // Zero is also the answer when there is no number, so the status has to be checked beside the
    // value. Reading stops at the first character that does not fit, so "-7x" gives -7, but a
    // leading blank is not skipped. One above INT_MAX fails with 0 and is not clamped.
    const struct
    {
        const char *psz;
        int n;
        bool bNumber;
    } aCases[] = {
        {"12", 12, true},
        {"-7x", -7, true},
        {"+5", 5, true},
        {"1e3", 1, true},
        {"007", 7, true},
        {"", 0, false},
        {"abc", 0, false},
        {" 3", 0, false},
        {"-", 0, false},
        {"2147483647", INT_MAX, true},
        {"-2147483648", INT_MIN, true},
        {"2147483648", 0, false},
        {"99999999999999999999999", 0, false},
    };
    for (const auto &c : aCases)
    {
        MStatus s;
        EXPECT_EQ(MString(c.psz).asInt(&s), c.n) << c.psz;
        EXPECT_EQ(bool(s), c.bNumber) << c.psz;
    }
}

TEST(MayaString, split_keeps_empty_pieces_and_the_searches_count_from_zero)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Pieces("a  b", ' '), (V{"a", "", "b"}));
    // Empty text gives one empty piece, not an empty list.
    EXPECT_EQ(Pieces("", ' '), (V{""}));
    EXPECT_EQ(Pieces("key=", '='), (V{"key", ""}));
    EXPECT_EQ(Pieces("a=b=c", '='), (V{"a", "b", "c"}));

    const MString s("Dir/Scene.MEK");
    EXPECT_STREQ(s.toLowerCase().asChar(), "dir/scene.mek");
    // Counted from zero, the four characters of "Dir/" take 0 to 3 and "Scene" takes 4 to 8, which
    // puts the dot at 9.
    EXPECT_EQ(s.rindex('.'), 9);
    EXPECT_EQ(s.rindex('#'), -1);
    // Both ends are inclusive, so 4 to 8 is five characters. An end past the text is cut to its
    // last character, and an end before the start gives empty text.
    EXPECT_STREQ(s.substring(4, 8).asChar(), "Scene");
    EXPECT_STREQ(s.substring(9, 100).asChar(), ".MEK");
    EXPECT_STREQ(s.substring(5, 4).asChar(), "");
    EXPECT_TRUE(MString("a") + "b" == "ab");

    MFileObject f;
    f.setRawFullName("C:/work\\out/scene.mek");
    EXPECT_STREQ(f.name().asChar(), "scene.mek");
    f.setRawFullName("scene");
    EXPECT_STREQ(f.name().asChar(), "scene");
    // The name is what follows the last separator, and here nothing does.
    f.setRawFullName("out/");
    EXPECT_STREQ(f.name().asChar(), "");
}

TEST(MayaMelReader, reads_flat_statements_and_decodes_strings)
{
    std::vector<SMelStatement> v;
    std::string sError;
    // After C++ has decoded the literal, the MEL strings still hold escapes for the reader to
    // decode. The doubled semicolon adds no empty statement, and the semicolon inside the comment
    // ends none, so two statements remain.
    ASSERT_TRUE(ReadMelStatements("optionVar -stringValue \"a\\\\b\" \"say \\\"hi\\\"\\n\";;\n"
                                  "// comment; not a statement\n  optionVar -rm name ; ",
                                  v, sError))
        << sError;
    ASSERT_EQ(v.size(), 2u);
    ASSERT_EQ(v[0].size(), 4u);
    EXPECT_EQ(v[0][2].sText, "a\\b");
    // bString tells a quoted string from a bare word, a difference that the decoded text alone no
    // longer shows.
    EXPECT_TRUE(v[0][2].bString);
    EXPECT_EQ(v[0][3].sText, "say \"hi\"\n");
    EXPECT_EQ(v[1][2].sText, "name");
    EXPECT_FALSE(v[1][2].bString);

    // Byte offsets count from zero. In the first text the string that stays open begins at byte
    // 18, after optionVar, -sv and "a". A line break inside a string also counts as not closed,
    // and the offset is that of the opening quote.
    const struct
    {
        const char *pszText;
        const char *pszError;
    } aFaults[] = {
        {"optionVar -sv \"a\" \"b", "string not closed at byte 18"},
        {"print \"a\nb\";", "string not closed at byte 6"},
        {"print \"\\q\";", "unknown escape \\q at byte 7"},
        {"proc a() { print 1; }", "'(' is not part of a flat statement at byte 6"},
        {"print $x;", "'$' is not part of a flat statement at byte 6"},
        {"print 1", "statement without ';' at the end"},
    };
    for (const auto &c : aFaults)
    {
        EXPECT_FALSE(ReadMelStatements(c.pszText, v, sError)) << c.pszText;
        EXPECT_EQ(sError, c.pszError) << c.pszText;
    }
}

TEST_F(MayaHost, option_variable_statements_run_and_other_mel_is_only_recorded)
{
    CMayaHost &host = CMayaHost::Get();
    // Gives the -remove statement below something to remove.
    host.OptionVars()["MEKOptions"] = "old";
    const std::string sRun = "optionVar -stringValue \"MEKFile\" \"C:\\\\a \\\"b\\\".mek\";\n"
                             "optionVar -remove \"MEKOptions\";";
    EXPECT_TRUE(MGlobal::executeCommand(sRun.c_str()));
    // The parenthesis makes this text more than flat statements, so it is recorded and not run.
    // The call still reports success.
    EXPECT_TRUE(MGlobal::executeCommand("global proc onOK() { optionVar -sv \"MEKFile\" \"x\"; }", true, false));
    // Anything but option variables keeps a text from running, even a flat one.
    EXPECT_TRUE(MGlobal::executeCommand("optionVar -sv \"MEKMode\" \"6\"; deleteUI YOL_Window;"));

    // MEKMode is absent although its statement comes before deleteUI: the whole text is judged
    // before any of it runs. MEKFile has lost one level of escapes.
    EXPECT_EQ(host.OptionVars(), (std::map<std::string, std::string>{{"MEKFile", "C:\\a \"b\".mek"}}));
    ASSERT_EQ(host.Mel().size(), 3u);
    EXPECT_TRUE(host.Mel()[0].bRun);
    EXPECT_FALSE(host.Mel()[1].bRun);
    EXPECT_TRUE(host.Mel()[1].bDisplay);
    EXPECT_FALSE(host.Mel()[2].bRun);
    EXPECT_EQ(host.Calls()[0], "executeCommand(" + std::to_string(sRun.size()) + " bytes, false, false) run");
    EXPECT_EQ(host.Calls()[1], "executeCommand(51 bytes, true, false) recorded");
}

TEST_F(MayaHost, registrations_fail_for_taken_names_and_for_other_plug_ins)
{
    CMayaHost &host = CMayaHost::Get();
    MObject a = host.NewPlugin("a"), b = host.NewPlugin("b");
    // A reserved name is taken although no plug-in registered it, so registerCommand must refuse
    // it below.
    host.ReserveCommandName("polyCube");
    MFnPlugin fa(a, "Vendor A", "1.0");
    MFnPlugin fb(b);
    EXPECT_EQ(CMayaHost::Plugin(a)->sVendor, "Vendor A");
    EXPECT_EQ(CMayaHost::Plugin(b)->sVendor, "Unknown");

    EXPECT_TRUE(fa.registerFileTranslator("T", "", CNameTranslator::Create));
    EXPECT_FALSE(fb.registerFileTranslator("T", nullptr, CNameTranslator::Create));
    // The name "U" is free; the missing creator alone makes this fail.
    EXPECT_FALSE(fb.registerFileTranslator("U", nullptr, nullptr));
    EXPECT_TRUE(fa.registerCommand("echo", CEchoCommand::Create));
    EXPECT_FALSE(fb.registerCommand("echo", CEchoCommand::Create));
    EXPECT_FALSE(fb.registerCommand("polyCube", CEchoCommand::Create));
    EXPECT_TRUE(fb.registerCommand("nothing", CreateNothing));

    // Only the plug-in that registered a name may remove it. The refused calls leave the entries
    // in place, which lets fa remove them further down.
    EXPECT_FALSE(fb.deregisterFileTranslator("T"));
    EXPECT_FALSE(fb.deregisterCommand("echo"));
    // Just "echo" and "nothing": a refused registration leaves no entry.
    EXPECT_EQ(host.Commands().size(), 2u);

    // The log keeps refused calls too, in call order, and tells an empty string from a null
    // pointer. It is compared before the last deregistrations, which would add lines of their own.
    const std::vector<std::string> vExpected = {
        "MFnPlugin(\"Vendor A\", \"1.0\", \"Any\")",
        "MFnPlugin(\"Unknown\", \"Unknown\", \"Any\")",
        "registerFileTranslator(\"T\", \"\", creator, null, null, false) = kSuccess",
        "registerFileTranslator(\"T\", null, creator, null, null, false) = kFailure",
        "registerFileTranslator(\"U\", null, null, null, null, false) = kFailure",
        "registerCommand(\"echo\", creator, null) = kSuccess",
        "registerCommand(\"echo\", creator, null) = kFailure",
        "registerCommand(\"polyCube\", creator, null) = kFailure",
        "registerCommand(\"nothing\", creator, null) = kSuccess",
        "deregisterFileTranslator(\"T\") = kFailure",
        "deregisterCommand(\"echo\") = kFailure",
    };
    EXPECT_EQ(host.Calls(), vExpected);

    EXPECT_TRUE(fa.deregisterFileTranslator("T"));
    EXPECT_TRUE(fa.deregisterCommand("echo"));
    EXPECT_FALSE(fa.deregisterCommand("echo"));
    EXPECT_EQ(host.FindCommand("echo"), nullptr);
}

TEST_F(MayaHost, runs_writers_and_commands_as_maya_does)
{
    CMayaHost &host = CMayaHost::Get();
    MObject p = host.NewPlugin("p");
    MFnPlugin f(p);
    f.registerFileTranslator("T", "", CNameTranslator::Create);
    f.registerCommand("echo", CEchoCommand::Create);
    f.registerCommand("nothing", CreateNothing);

    EXPECT_TRUE(host.RunWriter("T", "out/scene.mek", MPxFileTranslator::kExportActiveAccessMode));
    EXPECT_EQ(g_vSeenArgs, (std::vector<std::string>{"out/scene.mek", "scene.mek", "6"}));
    // Arguments reach the command one by one as given: blanks do not split them, empty ones stay
    // and quotes are not removed.
    EXPECT_TRUE(host.RunCommand("echo", {"a b", "", "\"c\""}));
    EXPECT_EQ(g_vSeenArgs, (std::vector<std::string>{"a b", "", "\"c\""}));

    EXPECT_FALSE(host.RunWriter("missing", "x", MPxFileTranslator::kExportAccessMode));
    EXPECT_FALSE(host.RunCommand("missing", {}));
    // The name is registered, but its creator returns null, so there is no command to run.
    EXPECT_FALSE(host.RunCommand("nothing", {}));

    // The base translator writes nothing, so the host does not call its writer.
    MObject q = host.NewPlugin("q");
    MFnPlugin fq(q);
    // A lambda without captures converts to the plain function pointer that MCreatorFunction asks
    // for.
    fq.registerFileTranslator("Base", "", [] { return static_cast<void *>(new MPxFileTranslator); });
    EXPECT_FALSE(host.RunWriter("Base", "x", MPxFileTranslator::kExportAccessMode));
    std::unique_ptr<MPxFileTranslator> pBase = host.CreateTranslator("Base");
    ASSERT_TRUE(pBase);
    EXPECT_EQ(pBase->identifyFile(MFileObject(), nullptr, 0), MPxFileTranslator::kNotMyFileType);
    EXPECT_FALSE(pBase->haveReadMethod());
}

TEST(MayaHarness, refuses_bad_command_lines_and_modules_it_cannot_load)
{
    const std::string sHarness = YOL_MAYA_HARNESS;
    yol_test::SRun r = yol_test::RunProgram(sHarness, {});
    EXPECT_EQ(r.nStatus, 2);
    EXPECT_NE(r.sErr.find("Usage: mayahost"), std::string::npos);
    EXPECT_EQ(yol_test::RunProgram(sHarness, {"--build", "2010"}).nStatus, 2);
    EXPECT_EQ(yol_test::RunProgram(sHarness, {"--plugin", "x.so", "--mode", "six"}).nStatus, 2);

    r = yol_test::RunProgram(sHarness, {"--plugin", "no/such.so"});
    EXPECT_EQ(r.nStatus, 2);
    EXPECT_NE(r.sErr.find("mayahost: cannot load no/such.so"), std::string::npos) << r.sErr;

    yol_test::CScratchDir dir;
    yol_test::WriteFileBytes(dir / "bad.json", "{\"nodes\": 1}");
    // The plug-in cannot be loaded either, yet the exact message compared below speaks of the
    // scene alone: the scene file is read before the module is loaded.
    r = yol_test::RunProgram(sHarness, {"--plugin", "no/such.so", "--scene", dir / "bad.json"});
    EXPECT_EQ(r.nStatus, 2);
    // The slash binds tighter than the plus, so the rest of the message is joined to the directory
    // as if it were part of the file name.
    EXPECT_EQ(r.sErr, "mayahost: " + dir / "bad.json: \"nodes\" must be an array\n");
}
