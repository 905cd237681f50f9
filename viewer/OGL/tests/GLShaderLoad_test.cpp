// Shader loading from text, binaries and files, and program linking, with recording fakes of the entry points.
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

#include "GLTestHarness.h"
#include "GLTestSeams.h"
#include "YOLTShaderLoad.h"
#include "YOLTestScratch.h"

namespace
{
    const char *const kVertexShader = "attribute vec4 inPosition;\n"
                                      "void main() { gl_Position = inPosition; }\n";
    const char *const kFragmentShader = "void main() { gl_FragColor = vec4(1.0); }\n";
    // Valid source whose unused variable may draw a compiler warning. Loading it shows that the
    // error text stays unwritten on success, even for source a compiler could remark on.
    const char *const kUnusedVariable = "void main() { float unused; gl_FragColor = vec4(1.0); }\n";
    // The semicolon before the closing brace is missing, so the fault is one of syntax and shows
    // at compile time, not at link time.
    const char *const kSyntaxError = "void main() { gl_FragColor = vec4(1.0) }\n";
    // Compiles, but a program cannot link without a main.
    const char *const kNoMain = "vec4 helper() { return vec4(0.0); }\n";

    // Raises no GL error, which is how the loader knows the binary was taken. It logs the shader
    // count, the format and the length in decimal, so a format of 0x1234 appears as 4660.
    void APIENTRY FakeBinaryAccepted(GLsizei n, const GLuint *, GLenum eFormat, const void *, GLsizei nLength)
    {
        gl_test::Record("binary " + std::to_string(n) + " " + std::to_string(eFormat) + " " + std::to_string(nLength));
    }

    // The entry point returns nothing, so a refusal can only be seen through glGetError. Passing
    // glEnable a value that is no capability puts a real error in the context for the loader to
    // find.
    void APIENTRY FakeBinaryRefused(GLsizei, const GLuint *, GLenum, const void *, GLsizei)
    {
        glEnable(0xFFFF); // the driver reports GL_INVALID_ENUM
    }

    // A table of recording fakes (and, when claimed, a binary entry point) over the harness's context.
    class GLShaderLoad : public gl_test::CGLTest
    {
    protected:
        // Rebuilds m_Table from faked lookups. The overrides are locals and the table collects its
        // pointers while they are alive, so the recording functions stay in use after this
        // returns. Without an argument no binary entry point is faked and its extension is not
        // claimed.
        void LoadTable(void (*pfnBinary)(GLsizei, const GLuint *, GLenum, const void *, GLsizei) = nullptr)
        {
            gl_test::CEntryPointOverride lookups;
            lookups.Fake("glCreateShaderObjectARB", &gl_test::RecordingCreateShader)
                .Fake("glCreateProgramObjectARB", &gl_test::RecordingCreateProgram)
                .Fake("glDeleteObjectARB", &gl_test::RecordingDelete);
            // Held outside the if block so that the claim is still in force when LoadExtensions
            // runs below.
            std::unique_ptr<gl_test::CExtensionOverride> pClaim;
            if (pfnBinary)
            {
                lookups.Fake("glShaderBinaryTSL", pfnBinary);
                pClaim = std::make_unique<gl_test::CExtensionOverride>(
                    std::vector<std::string>{CYOLTglExt::kShaderBinaryExtension});
            }
            // Starts from an empty table, so a second call keeps no pointer from the first.
            // Assigning in place also keeps m_Recording valid, as it holds the address of m_Table.
            m_Table = CYOLTglExt();
            m_Table.LoadExtensions();
            // Each table starts with an empty log, so a test can count entries from its own first
            // call.
            gl_test::CallLog().clear();
        }

        void SetUp() override
        {
            gl_test::CGLTest::SetUp();
            // A fatal assertion in the base SetUp only leaves that function. Without this check
            // the table would be loaded even though the harness had failed to set up.
            if (!HasFatalFailure())
                LoadTable();
        }

        // Returns a copy, so the result does not change when the log is cleared or grows later.
        std::vector<std::string> Calls() const { return gl_test::CallLog(); }

        CYOLTglExt m_Table;
        SYOLTContext m_Recording{&m_Table};
        yol_test::CScratchDir m_Dir;
    };

    TEST_F(GLShaderLoad, GoodShaderCompilesAndLeavesTheTextAlone)
    {
        for (const char *pszSource : {kFragmentShader, kUnusedVariable})
        {
            // A marker instead of an empty string: a loader that cleared the text on success would
            // go unnoticed if it started empty.
            CYOLTString sError("untouched");
            GLuint nShader = 0;
            EXPECT_EQ(
                0, YOLTShaderLoadSourceFromMemory(pszSource, GL_FRAGMENT_SHADER_ARB, &nShader, &sError, &m_Recording));
            EXPECT_NE(0u, nShader);
            EXPECT_STREQ("untouched", sError.c_str());
        }
    }

    TEST_F(GLShaderLoad, SyntaxErrorGivesTheLogAndDeletesTheShader)
    {
        CYOLTString sError;
        // Starts at 99 so that the zero checked below must have been written by the failing load.
        GLuint nShader = 99;
        EXPECT_EQ(
            1, YOLTShaderLoadSourceFromMemory(kSyntaxError, GL_FRAGMENT_SHADER_ARB, &nShader, &sError, &m_Recording));
        const std::string sText = sError.c_str();
        // Finding the prefix at position 0 means that the text starts with it; the rest depends on
        // the driver and is not compared.
        EXPECT_EQ(0u, sText.find("Failed to compile shader: ")) << sText;
        EXPECT_GT(sText.size(), std::string("Failed to compile shader: \n").size()) << "the log is in the text";
        EXPECT_EQ('\n', sText.back());
        EXPECT_EQ(0u, nShader);
        ASSERT_EQ(2u, Calls().size());
        // "create " is seven characters long, so substr(7) leaves the object number: "create 3"
        // must be followed by "delete 3". With exactly two entries, the object was made once and
        // deleted once.
        EXPECT_EQ("delete " + Calls()[0].substr(7), Calls()[1]);
    }

    TEST_F(GLShaderLoad, ProgramLinksAndIsMadeCurrent)
    {
        CYOLTString sError;
        GLuint nVertex = 0, nFragment = 0, nProgram = 0;
        // Fatal, because the link below says nothing useful if either shader is missing.
        ASSERT_EQ(0,
                  YOLTShaderLoadSourceFromMemory(kVertexShader, GL_VERTEX_SHADER_ARB, &nVertex, &sError, &m_Recording));
        ASSERT_EQ(0, YOLTShaderLoadSourceFromMemory(kFragmentShader, GL_FRAGMENT_SHADER_ARB, &nFragment, &sError,
                                                    &m_Recording));
        // The position in this array is the attribute location asked for: "inPosition" is at index
        // 0 and is looked up below as location 0.
        const char *const apszAttributes[] = {"inPosition"};
        EXPECT_EQ(0, YOLTCreateProgram(&nProgram, nVertex, nFragment, apszAttributes, 1, &sError, &m_Recording));
        EXPECT_STREQ("", sError.c_str());
        GLint nCurrent = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &nCurrent);
        EXPECT_EQ(GLint(nProgram), nCurrent);
        EXPECT_EQ(0, m_Table.glGetAttribLocationARB(nProgram, "inPosition"));
        // A successful YOLTCreateProgram leaves the program current, so the test unbinds it
        // itself.
        m_Table.glUseProgramObjectARB(0);
    }

    TEST_F(GLShaderLoad, LinkErrorGivesTheLogAndDeletesTheProgram)
    {
        CYOLTString sError;
        GLuint nVertex = 0, nFragment = 0, nProgram = 99;
        // This has to succeed: the missing main must come to light in the link, not in the
        // compile, or the test would exercise the wrong failure.
        ASSERT_EQ(0, YOLTShaderLoadSourceFromMemory(kNoMain, GL_VERTEX_SHADER_ARB, &nVertex, &sError, &m_Recording));
        ASSERT_EQ(0, YOLTShaderLoadSourceFromMemory(kFragmentShader, GL_FRAGMENT_SHADER_ARB, &nFragment, &sError,
                                                    &m_Recording));
        // Drops the two shader creations, leaving only what YOLTCreateProgram does.
        gl_test::CallLog().clear();
        EXPECT_EQ(1, YOLTCreateProgram(&nProgram, nVertex, nFragment, nullptr, 0, &sError, &m_Recording));
        EXPECT_EQ(0u, std::string(sError.c_str()).find("Failed to link: ")) << sError.c_str();
        EXPECT_EQ('\n', std::string(sError.c_str()).back());
        EXPECT_EQ(0u, nProgram);
        // Two entries, the program's creation and its deletion, also show that a failed link does
        // not delete the caller's shaders.
        ASSERT_EQ(2u, Calls().size());
        EXPECT_EQ("delete " + Calls()[0].substr(7), Calls()[1]);
    }

    TEST_F(GLShaderLoad, NullContextMessage)
    {
        const std::string kMessage = "Error: Unable to load shader, pContext or pgleseExt is Null.\n";
        // The second way to have no entry points: a context that exists but whose table pointer is
        // null.
        const SYOLTContext noTable{nullptr};
        // The cast gives both list elements the same pointer type; a bare nullptr would keep the
        // list's type from being deduced.
        for (const SYOLTContext *pContext : {static_cast<const SYOLTContext *>(nullptr), &noTable})
        {
            CYOLTString sError;
            GLuint n = 0;
            EXPECT_EQ(1,
                      YOLTShaderLoadSourceFromMemory(kFragmentShader, GL_FRAGMENT_SHADER_ARB, &n, &sError, pContext));
            EXPECT_EQ(kMessage, sError.c_str());
            // Emptied before each further call, so that a match proves this function wrote the
            // message and not the one before it.
            sError = "";
            EXPECT_EQ(1, YOLTShaderLoadBinaryFromMemory("x", 1, GL_FRAGMENT_SHADER_ARB, 1, &n, &sError, pContext));
            EXPECT_EQ(kMessage, sError.c_str());
            sError = "";
            // Neither file exists, yet the message is about the context, so the context is checked
            // before a file problem is reported.
            EXPECT_EQ(1, YOLTShaderLoadFromFile("a", "b", GL_FRAGMENT_SHADER_ARB, 0, &n, &sError, pContext));
            EXPECT_EQ(kMessage, sError.c_str());
            sError = "";
            EXPECT_EQ(1, YOLTCreateProgram(&n, 1, 2, nullptr, 0, &sError, pContext));
            EXPECT_EQ(kMessage, sError.c_str());
        }
        EXPECT_TRUE(Calls().empty());
    }

    TEST_F(GLShaderLoad, ContextThatCannotRunShadersCallsNothing)
    {
        // The table was filled in SetUp and still holds its entry points. The refusal therefore
        // rests on the extensions as they stand when the loader is called, not on null pointers.
        gl_test::CExtensionOverride deny({}, {"GL_ARB_fragment_shader"});
        CYOLTString sError;
        GLuint n = 0;
        EXPECT_EQ(1,
                  YOLTShaderLoadSourceFromMemory(kFragmentShader, GL_FRAGMENT_SHADER_ARB, &n, &sError, &m_Recording));
        EXPECT_STREQ("Error: Unable to load shader as shaders are unsupported.\n", sError.c_str());
        EXPECT_TRUE(Calls().empty());
    }

    TEST_F(GLShaderLoad, BinaryWithoutTheEntryPointIsRefusedBeforeAnyObject)
    {
        // States the precondition: SetUp loads the table without a binary entry point.
        ASSERT_EQ(nullptr, m_Table.glShaderBinaryTSL);
        CYOLTString sError;
        GLuint n = 0;
        EXPECT_EQ(1,
                  YOLTShaderLoadBinaryFromMemory("bin", 3, GL_FRAGMENT_SHADER_ARB, 0x1234, &n, &sError, &m_Recording));
        EXPECT_STREQ("Error: Unable to load binary shader as they are unsupported.\n", sError.c_str());
        EXPECT_TRUE(Calls().empty());
    }

    TEST_F(GLShaderLoad, BinaryThroughTheEntryPoint)
    {
        LoadTable(&FakeBinaryAccepted);
        CYOLTString sError("untouched");
        GLuint n = 0;
        EXPECT_EQ(0,
                  YOLTShaderLoadBinaryFromMemory("bin", 3, GL_FRAGMENT_SHADER_ARB, 0x1234, &n, &sError, &m_Recording));
        EXPECT_NE(0u, n);
        EXPECT_STREQ("untouched", sError.c_str());
        // The object must exist before the binary is handed over, so the order matters. The second
        // entry reads as one shader, format 0x1234 in decimal, and three bytes.
        EXPECT_EQ((std::vector<std::string>{"create " + std::to_string(n), "binary 1 4660 3"}), Calls());

        // Reloading also empties the log. The variable n still holds the first shader's number, so
        // the zero checked below must come from the failed load.
        LoadTable(&FakeBinaryRefused);
        EXPECT_EQ(1,
                  YOLTShaderLoadBinaryFromMemory("bin", 3, GL_FRAGMENT_SHADER_ARB, 0x1234, &n, &sError, &m_Recording));
        EXPECT_STREQ("Failed to load binary shader\n", sError.c_str());
        EXPECT_EQ(0u, n);
        ASSERT_EQ(2u, Calls().size());
        EXPECT_EQ("delete " + Calls()[0].substr(7), Calls()[1]);
        // The loader has to consume the error that the fake raised; left in the context, it would
        // be blamed on a later, unrelated GL call.
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }

    TEST_F(GLShaderLoad, FilesBinaryFirstThenSource)
    {
        const std::string sSource = m_Dir / "shader.fsh", sBad = m_Dir / "bad.fsh";
        yol_test::WriteFileBytes(sSource, std::string(kFragmentShader));
        yol_test::WriteFileBytes(sBad, std::string(kSyntaxError));
        // Only a path at this point. The file is written further down, once the cases with a
        // missing binary are done.
        const std::string sMissing = m_Dir / "shader.bin";
        // Unlike the loaders from memory, which leave the text alone on success, the file loader
        // is expected to replace whatever was there.
        CYOLTString sError("old text");
        GLuint n = 0;

        // Without a binary format the source is compiled and the text emptied.
        EXPECT_EQ(0, YOLTShaderLoadFromFile(sMissing.c_str(), sSource.c_str(), GL_FRAGMENT_SHADER_ARB, 0, &n, &sError,
                                            &m_Recording));
        EXPECT_STREQ("", sError.c_str());

        // A missing binary falls back to the source and says so.
        EXPECT_EQ(0, YOLTShaderLoadFromFile(sMissing.c_str(), sSource.c_str(), GL_FRAGMENT_SHADER_ARB, 0x1234, &n,
                                            &sError, &m_Recording));
        EXPECT_NE(0u, n);
        // The call returned 0 although the text is not empty, so callers must judge success by the
        // return value and treat this text as a notice.
        EXPECT_EQ("Failed to open shader " + sMissing + "\n", sError.c_str());

        // A binary that is there but cannot be used: the binary loader's text, then the same line.
        yol_test::WriteFileBytes(sMissing, std::string("binary"));
        EXPECT_EQ(0, YOLTShaderLoadFromFile(sMissing.c_str(), sSource.c_str(), GL_FRAGMENT_SHADER_ARB, 0x1234, &n,
                                            &sError, &m_Recording));
        EXPECT_EQ("Error: Unable to load binary shader as they are unsupported.\nFailed to open shader " + sMissing +
                      "\n",
                  sError.c_str());

        // A missing source fails with its own line; a bad one with the compiler's.
        const std::string sNoSource = m_Dir / "none.fsh";
        EXPECT_EQ(1, YOLTShaderLoadFromFile(nullptr, sNoSource.c_str(), GL_FRAGMENT_SHADER_ARB, 0, &n, &sError,
                                            &m_Recording));
        EXPECT_EQ("Failed to open shader " + sNoSource + "\n", sError.c_str());
        EXPECT_EQ(1,
                  YOLTShaderLoadFromFile(nullptr, sBad.c_str(), GL_FRAGMENT_SHADER_ARB, 0, &n, &sError, &m_Recording));
        EXPECT_EQ(0u, std::string(sError.c_str()).find("Failed to compile shader: "));
        EXPECT_EQ(0u, n);
    }

    TEST_F(GLShaderLoad, BinaryFileThroughTheEntryPoint)
    {
        LoadTable(&FakeBinaryAccepted);
        const std::string sBinary = m_Dir / "shader.bin";
        yol_test::WriteFileBytes(sBinary, std::string("12345"));
        CYOLTString sError("old text");
        GLuint n = 0;
        // The source path may be null here, because a binary that loads means the source is not
        // needed.
        EXPECT_EQ(
            0, YOLTShaderLoadFromFile(sBinary.c_str(), nullptr, GL_FRAGMENT_SHADER_ARB, 7, &n, &sError, &m_Recording));
        EXPECT_STREQ("", sError.c_str());
        // Format 7 and the five bytes of the file, with no terminator counted. The creation is
        // logged first, hence back().
        EXPECT_EQ("binary 1 7 5", Calls().back());
    }
}
