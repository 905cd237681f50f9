// Every message of the effect-file reader: one small file per case with the exact text and line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GoboFixtures.h"
#include "YOLTMemoryFileSystem.h"
#include "YOLTestScratch.h"

using namespace gobo_test;

namespace
{
    const char c_acShaderSource[] = "void main() {}";
    // Makes the shader text available under the name the FILE and BINARYFILE cases use, so that
    // they need nothing on disk. It is a namespace-scope object, so it is in place before a test
    // body runs. The size leaves out the literal's terminating NUL and is 14 bytes.
    const CYOLTMemoryFileSystem c_ShaderFile("gobo_messages.glsl", c_acShaderSource, sizeof(c_acShaderSource) - 1);

    std::string Repeat(const std::string &sLines, int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += (i ? "\n" : "") + sLines;
        return s;
    }

    std::string Numbered(const std::string &sPrefix, int n, const std::string &sSuffix)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += (i ? "\n" : "") + sPrefix + std::to_string(i) + sSuffix;
        return s;
    }

    std::string InVertexShader(std::initializer_list<std::string> vLines)
    {
        std::string s = "[VERTEXSHADER]";
        for (const std::string &sLine : vLines)
            s += "\n" + sLine;
        return s + "\n[/VERTEXSHADER]\n" + FragmentShader() + "\n" + Effect();
    }

    // One text with one expected failure. The message is compared whole, so its full stop or the
    // lack of one, its line feed and odd spacing such as ': ' before the line feed are part of
    // what is tested.
    struct SCase
    {
        // Shown by SCOPED_TRACE when a case fails, as the text itself may be thousands of lines
        // long.
        const char *pszWhat;
        std::string sText;
        std::string sMessage;
    };

    const std::vector<SCase> &Cases()
    {
        const std::string vs = VertexShader(), fs = FragmentShader(), fx = Effect();
        static const std::vector<SCase> s_vCases = {
            // Lines and sections.
            {"5000 lines and a final line feed", std::string(5000, '\n'),
             "Too many lines of text in file (maximum is 5000)\n"},
            {"text outside sections", "\n  hello \t world ", "'hello world' unexpected on line 2\n"},
            {"tag with a further word", "[EFFECT] x", "'[EFFECT] x' unexpected on line 1\n"},
            {"second header", Lines({"[HEADER]", "[/HEADER]", "[HEADER]", "[/HEADER]"}),
             "[HEADER] redefined on line 3\n"},
            {"header without end", Lines({"", "[HEADER]", "VERSION 1"}),
             "Missing [/HEADER] tag after [HEADER] on line 2\n"},
            {"second textures", Lines({"[TEXTURES]", "[/TEXTURES]", "[TEXTURES]", "[/TEXTURES]"}),
             "[TEXTURES] redefined on line 3\n"},
            {"textures without end", "[TEXTURES]", "Missing [/TEXTURES] tag after [TEXTURES] on line 1\n"},
            {"vertex shader without end", Lines({"[VERTEXSHADER]", "NAME vs"}),
             "Missing [/VERTEXSHADER] tag after [VERTEXSHADER] on line 1\n"},
            {"eleventh vertex shader", Repeat(vs, 11), "10 vertex shaders read, can't store any more, on line 61\n"},
            {"fragment shader without end", Lines({vs, "[FRAGMENTSHADER]"}),
             "Missing [/FRAGMENTSHADER] tag after [FRAGMENTSHADER] on line 7\n"},
            {"eleventh fragment shader", Repeat(fs, 11),
             "10 fragment shaders read, can't store any more, on line 61\n"},
            {"effect without end", Lines({vs, fs, "[EFFECT]", "NAME e"}),
             "Missing [/EFFECT] tag after [EFFECT] on line 13\n"},
            {"end tag missing and eleventh effect", Lines({vs, fs, Repeat(fx, 10), "[EFFECT]"}),
             "Missing [/EFFECT] tag after [EFFECT] on line 63\n"},
            {"eleventh effect", Lines({vs, fs, Repeat(fx, 11)}), "10 effects read, can't store any more, on line 63\n"},
            {"no effect", Lines({vs, fs}), "No [EFFECT] found. GOBO file must have at least one defined.\n"},
            {"no fragment shader", Lines({vs, fx}),
             "No [FRAGMENTSHADER] found. GOBO file must have at least one defined.\n"},
            {"no vertex shader", Lines({fs, fx}),
             "No [VERTEXSHADER] found. GOBO file must have at least one defined.\n"},
            {"empty text", "", "No [EFFECT] found. GOBO file must have at least one defined.\n"},
            {"line of 512 characters", Lines({vs, fs, fx, "// " + std::string(509, 'x')}),
             "Line 18 is too long (maximum is 511 characters)\n"},

            // [HEADER] and [TEXTURES].
            {"header keyword", Lines({"[HEADER]", "AUTHOR me", "[/HEADER]"}),
             "Unknown keyword 'AUTHOR' in [HEADER] on line 2\n"},
            {"textures keyword", Lines({"[TEXTURES]", "TEX a a.png", "[/TEXTURES]"}),
             "Unknown keyword 'TEX' in [TEXTURES] on line 2\n"},
            {"texture without path", Lines({"[TEXTURES]", "FILE a", "[/TEXTURES]"}),
             "Texture name missing in [TEXTURES] on line 2: FILE\n"},
            {"texture without name", Lines({"[TEXTURES]", "FILE", "[/TEXTURES]"}),
             "Texture name missing in [TEXTURES] on line 2: FILE\n"},
            {"eleventh texture", Lines({"[TEXTURES]", Numbered("FILE t", 11, " t.png"), "[/TEXTURES]"}),
             "Too many textures in [TEXTURES] on line 12\n"},
            {"word after the wrap word",
             Lines({"[TEXTURES]", "FILE a a.png LINEAR-LINEAR-NONE CLAMP-CLAMP extra", "[/TEXTURES]"}),
             "unexpected data in [TEXTURES] on line 2: 'extra'\n"},
            {"filter of two words", Lines({"[TEXTURES]", "FILE a a.png LINEAR-LINEAR", "[/TEXTURES]"}),
             "Invalid filter 'LINEAR-LINEAR' in [TEXTURES] on line 2\n"},
            {"filter with an empty word", Lines({"[TEXTURES]", "FILE a a.png LINEAR--NONE", "[/TEXTURES]"}),
             "Invalid filter 'LINEAR--NONE' in [TEXTURES] on line 2\n"},
            {"filter of four words", Lines({"[TEXTURES]", "FILE a a.png A-B-C-D", "[/TEXTURES]"}),
             "Invalid filter 'A-B-C-D' in [TEXTURES] on line 2\n"},

            // Shader sections.
            {"second code block",
             InVertexShader({"NAME vs", "[GLSL_CODE]", "[/GLSL_CODE]", "[GLSL_CODE]", "[/GLSL_CODE]"}),
             "[GLSL_CODE] redefined in [VERTEXSHADER] on line 5\n"},
            {"code block after FILE",
             Lines({vs, "[FRAGMENTSHADER]", "NAME fs", "FILE gobo_messages.glsl", "[GLSL_CODE]", "[/GLSL_CODE]",
                    "[/FRAGMENTSHADER]", fx}),
             "[GLSL_CODE] not allowed with FILE in [FRAGMENTSHADER] on line 10\n"},
            {"second NAME", InVertexShader({"NAME vs", "NAME vs2"}), "NAME redefined in [VERTEXSHADER] on line 3\n"},
            {"NAME without value", InVertexShader({"NAME"}), "NAME missing value in [VERTEXSHADER] on line 2\n"},
            {"second FILE", InVertexShader({"NAME vs", "FILE gobo_messages.glsl", "FILE gobo_messages.glsl"}),
             "FILE redefined in [VERTEXSHADER] on line 4\n"},
            {"FILE after BINARYFILE",
             InVertexShader({"NAME vs", "BINARYFILE gobo_messages.glsl", "FILE gobo_messages.glsl"}),
             "FILE redefined in [VERTEXSHADER] on line 4\n"},
            {"FILE after a code block", InVertexShader({"[GLSL_CODE]", "[/GLSL_CODE]", "FILE gobo_messages.glsl"}),
             "FILE not allowed with [GLSL_CODE] in [VERTEXSHADER] on line 4\n"},
            {"FILE without value", InVertexShader({"NAME vs", "FILE"}),
             "FILE missing value in [VERTEXSHADER] on line 3\n"},
            {"BINARYFILE without value", InVertexShader({"NAME vs", "BINARYFILE"}),
             "BINARYFILE missing value in [VERTEXSHADER] on line 3\n"},
            {"FILE that cannot be read", InVertexShader({"NAME vs", "FILE missing.glsl"}),
             "Error loading file 'missing.glsl' in [VERTEXSHADER] on line 3\n"},
            {"BINARYFILE that cannot be read", InVertexShader({"NAME vs", "BINARYFILE missing.bin"}),
             "Error loading file 'missing.bin' in [VERTEXSHADER] on line 3\n"},
            {"shader keyword", InVertexShader({"NAME vs", "SOURCE x"}),
             "Unknown keyword 'SOURCE' in [VERTEXSHADER] on line 3\n"},
            {"word after NAME", InVertexShader({"NAME vs extra"}),
             "Unexpected data in [VERTEXSHADER] on line 2: 'extra'\n"},
            {"word after [GLSL_CODE]", InVertexShader({"NAME vs", "[GLSL_CODE] x", "[/GLSL_CODE]"}),
             "Unexpected data in [VERTEXSHADER] on line 3: 'x'\n"},
            {"word after FILE's path", InVertexShader({"NAME vs", "FILE gobo_messages.glsl x"}),
             "Unexpected data in [VERTEXSHADER] on line 3: 'x'\n"},
            {"shader without NAME", InVertexShader({"FILE gobo_messages.glsl"}),
             "NAME not found in [VERTEXSHADER] on line 1.\n"},
            {"shader without code", InVertexShader({"NAME vs"}),
             "No Shader File or Shader Code specified in [VERTEXSHADER] on line 1\n"},
            {"code block without end",
             Lines({"[VERTEXSHADER]", "NAME vs", "[GLSL_CODE]", "x", "[/VERTEXSHADER]", "[FRAGMENTSHADER]", "NAME fs",
                    "FILE gobo_messages.glsl", "[/FRAGMENTSHADER]", fx}),
             "[GLSL_CODE] block opened on line 3 has no end line\n"},

            // [EFFECT] sections; their own lines start on line 15.
            {"second annotation", WithEffectLines(Lines({"[ANNOTATION]", "a", "[/ANNOTATION]", "[ANNOTATION]"})),
             "ANNOTATION redefined in [EFFECT] on line 18: \n"},
            {"annotation without end", WithEffectLines("[ANNOTATION]"),
             "[ANNOTATION] block opened on line 15 has no end line\n"},
            {"second VERTEXSHADER", WithEffectLines("VERTEXSHADER vs"),
             "VERTEXSHADER redefined in [EFFECT] on line 16: \n"},
            {"VERTEXSHADER without value", WithEffectLines("VERTEXSHADER"),
             "VERTEXSHADER missing value in [EFFECT] on line 15\n"},
            {"second FRAGMENTSHADER", WithEffectLines("FRAGMENTSHADER fs"),
             "FRAGMENTSHADER redefined in [EFFECT] on line 17: \n"},
            {"FRAGMENTSHADER without value", WithEffectLines("FRAGMENTSHADER"),
             "FRAGMENTSHADER missing value in [EFFECT] on line 15\n"},
            {"101st TEXTURE", WithEffectLines(Numbered("TEXTURE ", 101, " t")),
             "Too many textures in [EFFECT] on line 115\n"},
            {"TEXTURE without name", WithEffectLines("TEXTURE 0"), "TEXTURE missing value in [EFFECT] on line 15\n"},
            {"TEXTURE without unit", WithEffectLines("TEXTURE"), "TEXTURE missing value in [EFFECT] on line 15\n"},
            {"101st UNIFORM", WithEffectLines(Numbered("UNIFORM u", 101, " TIME")),
             "Too many uniforms in [EFFECT] on line 115\n"},
            {"101st ATTRIBUTE", WithEffectLines(Numbered("ATTRIBUTE a", 101, " UV")),
             "Too many attributes in [EFFECT] on line 115\n"},
            {"second effect NAME", WithEffectLines("NAME f"), "NAME redefined in [EFFECT] on line 13\n"},
            {"effect NAME without value",
             Lines({vs, fs, "[EFFECT]", "VERTEXSHADER vs", "NAME", "FRAGMENTSHADER fs", "[/EFFECT]"}),
             "NAME missing value in [EFFECT] on line 13\n"},
            {"effect keyword", WithEffectLines("COLOR x"), "Unknown keyword 'COLOR' in [EFFECT] on line 15\n"},
            {"effect without NAME", Lines({vs, fs, "[EFFECT]", "VERTEXSHADER vs", "FRAGMENTSHADER fs", "[/EFFECT]"}),
             "No 'NAME' found in [EFFECT] on line 13\n"},
            {"effect without VERTEXSHADER", Lines({vs, fs, "[EFFECT]", "NAME e", "FRAGMENTSHADER fs", "[/EFFECT]"}),
             "No 'VERTEXSHADER' defined in [EFFECT] starting on line 13: \n"},
            {"effect without FRAGMENTSHADER", Lines({vs, fs, "[EFFECT]", "NAME e", "VERTEXSHADER vs", "[/EFFECT]"}),
             "No 'FRAGMENTSHADER' defined in [EFFECT] starting on line 13: \n"},
            {"effect missing all three", Lines({vs, fs, "[EFFECT]", "[/EFFECT]"}),
             "No 'NAME' found in [EFFECT] on line 13\n"},
            {"TEXTURE unit beyond 32 bits", WithEffectLines("TEXTURE 4294967296 t"),
             "Number too large in [EFFECT] on line 15\n"},

            // UNIFORM and ATTRIBUTE lines and their default values.
            {"UNIFORM without name", WithEffectLines("UNIFORM"), "UNIFORM missing name in [EFFECT] on line 15\n"},
            {"ATTRIBUTE without name", WithEffectLines("ATTRIBUTE"), "ATTRIBUTE missing name in [EFFECT] on line 15\n"},
            {"UNIFORM without semantic", WithEffectLines("UNIFORM u"),
             "UNIFORM missing value in [EFFECT] on line 15\n"},
            {"ATTRIBUTE without semantic", WithEffectLines("ATTRIBUTE a"),
             "ATTRIBUTE missing value in [EFFECT] on line 15\n"},
            {"semantic of digits", WithEffectLines("UNIFORM u 12"),
             "Semantic contains only numbers in [EFFECT] on line 15\n"},
            {"semantic index beyond 32 bits", WithEffectLines("UNIFORM u TEXTURE4294967296"),
             "Number too large in [EFFECT] on line 15\n"},
            {"unknown default type", WithEffectLines("UNIFORM u COLOR colour( 1 )"),
             "'colour( 1 ) ' unknown on line 15.\n"},
            {"type name followed by a letter", WithEffectLines("UNIFORM u COLOR vec4x(1,2,3,4)"),
             "Missing '(' after vec4 on line 15.\n"},
            {"nothing after '('", WithEffectLines("UNIFORM u COLOR vec2("), "vec2 missing arguments on line 15.\n"},
            {"nothing after ','", WithEffectLines("UNIFORM u COLOR vec2(1,"), "vec2 missing arguments on line 15.\n"},
            {"three values for vec4", WithEffectLines("UNIFORM u COLOR vec4(1,2,3)"),
             "')' unexpected for vec4 on line 15.\n"},
            {"values without a comma", WithEffectLines("ATTRIBUTE a UV vec2(1 2)"),
             "'2)' unexpected for vec2 on line 15.\n"},
            {"unreadable value", WithEffectLines("UNIFORM u ON bool(yes)"), "'yes)' unexpected for bool on line 15.\n"},
            {"int beyond 32 bits", WithEffectLines("UNIFORM u COUNT int(2147483648)"),
             "'2147483648)' unexpected for int on line 15.\n"},
            {"int(3.5)", WithEffectLines("UNIFORM u COUNT int(3.5)"),
             "'.5' found when expecting ')' for int on line 15.\n"},
            {"no ')' at the end", WithEffectLines("UNIFORM u COLOR vec2(1,2"),
             "'' found when expecting ')' for vec2 on line 15.\n"},
            {"text after ')'", WithEffectLines("UNIFORM u COLOR vec2(1,2) x"),
             "'x ' unexpected after ')' on line 15.\n"},
        };
        // The reference stays valid for the rest of the run because the vector is static; the
        // strings vs, fs and fx die here, but the cases hold their own copies of the text.
        return s_vCases;
    }
} // namespace

// Runs the whole table with non-fatal checks, so one wrong message does not hide the cases behind
// it.
TEST(GoboReaderMessages, each_failure_gives_its_message_and_line)
{
    for (const SCase &c : Cases())
    {
        SCOPED_TRACE(c.pszWhat);
        // This form of Parse makes a new parser for each call, so no section or count of one case
        // reaches the next. The text goes in as a C string, so a case with a NUL byte would be cut
        // short here; those are tested through a file further down.
        const SParse r = Parse(c.sText);
        EXPECT_EQ(r.nResult, 1);
        // The error text starts as '(unchanged)', so a failure that reported nothing would show up
        // here as that word.
        EXPECT_EQ(r.sError, c.sMessage);
    }
}

// The two failures differ in what they leave behind: a file that cannot be opened fills in the
// error text, a null text returns 1 and does not touch it. A caller therefore cannot take the
// return value 1 as a sign that there is a message to show.
TEST(GoboReaderMessages, file_that_cannot_be_opened_and_null_text)
{
    CYOLTGOBOParser parser;
    CYOLTString sError("(unchanged)");
    EXPECT_EQ(parser.ParseFromFile("no/such/effect.gobo", &sError), 1);
    // Two lines with no line feed at the end, unlike the messages about a file's content in the
    // table above.
    EXPECT_STREQ(sError.c_str(), "Unable to open file no/such/effect.gobo\n'no/such/effect.gobo' does not exist.");

    // Put back to the marker, since the call before has overwritten it and the next check is that
    // nothing is written.
    sError = "(unchanged)";
    EXPECT_EQ(parser.ParseFromMemory(nullptr, &sError), 1);
    EXPECT_STREQ(sError.c_str(), "(unchanged)");

    // Success leaves the error text as it was.
    EXPECT_EQ(parser.ParseFromMemory(WithEffectLines("").c_str(), &sError), 0);
    // The same parser has just failed twice, so this also shows that a failed parse does not spoil
    // the next one.
    EXPECT_STREQ(sError.c_str(), "(unchanged)");
}

// The first line that is neither blank nor a comment decides. If it opens a section, the text
// counts as an effect file whatever fault comes later; if it is anything else, an end tag or a
// header keyword included, bNotEffectFile is set along with the usual message. A text with no such
// line is not marked either, although its parse fails.
TEST(GoboReaderMessages, a_first_line_that_opens_no_section_marks_some_other_file)
{
    const std::string sValid = WithEffectLines("");
    // Each row gives the mark and the message separately, because the mark alone does not follow
    // from the failure: '[HEADER]' without its end fails with the mark clear, while 'VERSION 1' in
    // front of a valid file fails with it set.
    const struct
    {
        const char *pszWhat;
        std::string sText;
        bool bNotEffectFile;
        const char *pszMessage; // nullptr: the parse succeeds
    } cases[] = {
        {"an effect file", sValid, false, nullptr},
        {"blank and comment lines first", "\n  \t\r\n// made by hand\n" + sValid, false, nullptr},
        {"a tag first and a fault later", "[HEADER]\n", false, "Missing [/HEADER] tag after [HEADER] on line 1\n"},
        {"no line at all", "\n\n", false, "No [EFFECT] found. GOBO file must have at least one defined.\n"},
        {"a PNG picture", std::string("\x89PNG\r\n\x1a\n", 8), true, "'\\x89PNG' unexpected on line 1\n"},
        {"one unprintable byte", "\x01\n" + sValid, true, "'\\x01' unexpected on line 1\n"},
        {"a keyword first", "VERSION 1\n" + sValid, true, "'VERSION 1' unexpected on line 1\n"},
        {"an end tag first", "[/EFFECT]\n" + sValid, true, "'[/EFFECT]' unexpected on line 1\n"},
        {"a first line too long to read", std::string(600, 'x') + "\n" + sValid, true,
         "Line 1 is too long (maximum is 511 characters)\n"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        CYOLTGOBOParser parser;
        // The parser is passed in, unlike in the table test, because bNotEffectFile has to be read
        // from it after the call.
        const SParse r = Parse(parser, c.sText);
        EXPECT_EQ(c.bNotEffectFile, parser.bNotEffectFile);
        // A row without a message expects success, so the result and the error text are both
        // derived from pszMessage: 0 and the untouched marker for nullptr, 1 and the message
        // otherwise.
        EXPECT_EQ(c.pszMessage ? 1 : 0, r.nResult);
        EXPECT_EQ(c.pszMessage ? c.pszMessage : "(unchanged)", r.sError);
    }

    // A parse starts afresh: the mark of an earlier text goes.
    CYOLTGOBOParser parser;
    // A first line that opens no section, like the rows above that expect the mark. Both parses
    // have to use this one parser, as a new one would start without a mark and prove nothing.
    Parse(parser, "garbage");
    Parse(parser, sValid);
    EXPECT_FALSE(parser.bNotEffectFile);
}

// The file's text in a message is escaped (controls, text-reordering controls, bytes that are not UTF-8), so the
// message shows what the line holds and cannot move the terminal's cursor; the message's own line feed stays.
TEST(GoboReaderMessages, the_files_text_in_messages_is_escaped)
{
    const struct
    {
        const char *pszWhat;
        std::string sText;
        const char *pszMessage;
    } cases[] = {
        {"bytes that are not UTF-8", "\xff\xfe\n", "'\\xff\\xfe' unexpected on line 1\n"},
        {"an escape sequence", "[EFFECT]\n\x1b[2J\n[/EFFECT]", "Unknown keyword '\\x1b[2J' in [EFFECT] on line 2\n"},
        {"a C1 control", WithEffectLines("VERTEXSHADER\xc2\x9b"),
         "Unknown keyword 'VERTEXSHADER\\u009b' in [EFFECT] on line 15\n"},
        {"a right-to-left override", WithEffectLines("UNIFORM u COLOR vec2(1,2) \xe2\x80\xaex"),
         "'\\u202ex ' unexpected after ')' on line 15.\n"},
        {"UTF-8 text stays", "[HEADER]\nAUT\xc3\x89UR x\n[/HEADER]",
         "Unknown keyword 'AUT\xc3\x89UR' in [HEADER] on line 2\n"},
        {"UTF-8 in a quoted line", "caf\xc3\xa9", "'caf\xc3\xa9' unexpected on line 1\n"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // Only the message is compared; that such texts fail with result 1 is covered by the table
        // test.
        EXPECT_EQ(Parse(c.sText).sError, c.pszMessage);
    }
}

// A 0 byte in an effect file is named with its line, wherever it stands: the text does not end there. Some other
// file (a picture) is still refused for its first line.
TEST(GoboReaderMessages, a_NUL_byte_in_the_file_is_named_with_its_line)
{
    yol_test::CScratchDir dir;
    // Built by count, since a string made from the literal "\0" would be empty. Joining
    // std::strings with + keeps the byte.
    const std::string sNul(1, '\0');
    const struct
    {
        const char *pszWhat;
        std::string sText;
        bool bNotEffectFile;
        const char *pszMessage;
    } cases[] = {
        {"in a shader's name", "[VERTEXSHADER]\nNAME v" + sNul + "s\n[/VERTEXSHADER]\n", false,
         "'NAME v\\x00s' holds a NUL byte on line 2\n"},
        {"after the last section", WithEffectLines("") + "\n" + sNul + sNul, false,
         "'\\x00\\x00' holds a NUL byte on line 19\n"},
        {"in a comment", "// made by\t" + sNul + "\n" + WithEffectLines(""), false,
         "'// made by\\t\\x00' holds a NUL byte on line 1\n"},
        {"a PNG picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true, "'\\x89PNG' unexpected on line 1\n"},
        {"a first line with a NUL", "[EFF" + sNul + "ECT]\n" + WithEffectLines(""), true,
         "'[EFF\\x00ECT]' holds a NUL byte on line 1\n"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        const std::string sPath = dir / "nul.gobo";
        // The rows share one path, each writing its text there before the parse. The assertion is
        // fatal, because after a failed write the parse would say nothing about this row.
        ASSERT_TRUE(yol_test::WriteFileBytes(sPath, c.sText));
        CYOLTGOBOParser parser;
        // Starts empty rather than as '(unchanged)'; as each row expects a message, an error text
        // left alone would still fail the comparison.
        CYOLTString sError;
        EXPECT_EQ(parser.ParseFromFile(sPath.c_str(), &sError), 1);
        EXPECT_EQ(std::string(sError.c_str()), c.pszMessage);
        // A NUL does not by itself mark the file as something else. The first three rows hold one
        // and stay unmarked, because their first line with content opens a section.
        EXPECT_EQ(parser.bNotEffectFile, c.bNotEffectFile);
    }

    // A name that cannot be opened is escaped in both lines of the message.
    CYOLTGOBOParser parser;
    CYOLTString sError;
    // The hex escape in the literal ends at '[', which is no hex digit, so the name holds the
    // single byte 1B followed by '[31m'.
    EXPECT_EQ(parser.ParseFromFile("no/\x1b[31mred.gobo", &sError), 1);
    // The name is quoted once plainly and once between quotes, and both must show \x1b as four
    // visible characters; a raw byte in either place would reach the terminal as a colour change.
    EXPECT_STREQ(sError.c_str(), "Unable to open file no/\\x1b[31mred.gobo\n'no/\\x1b[31mred.gobo' does not exist.");
}
