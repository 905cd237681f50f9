// The extension loader: whole-word extension matching, the table loaded once, and the shader-capability test.
#include <GL/gl.h>

#include "GLTestHarness.h"
#include "GLTestSeams.h"
#include "OGLUtils.h"

namespace
{
    // Checks how extension names are matched, how the table of entry points is filled, and when
    // shaders count as usable. Scoped override objects replace the extension string or single
    // lookups, and act until their block ends. The table reads both while loading, so an override
    // has to exist before LoadExtensions is called. The tests without a fixture need no GL
    // context, because the extension string is supplied for them.
    TEST(GLExtensions, MatchesWholeBlankSeparatedWordsOnly)
    {
        const struct
        {
            const char *pszList;
            const char *pszName;
            bool bFound;
        } aCases[] = {
            {"GL_foo_bar GL_baz", "GL_foo", false},                  // prefix of a longer name only
            {"GL_EXT_GL_foo GL_baz", "GL_foo", false},               // suffix of a longer name only
            {"GL_foo_bar GL_xGL_foo GL_foo GL_baz", "GL_foo", true}, // a later whole word
            {"GL_baz GL_foo", "GL_foo", true},                       // the last word, no blank after it
            {"GL_foo GL_baz", "GL_foo", true},                       // the first word
            {"GL_fooGL_foo", "GL_foo", false},
            {"  GL_foo  ", "GL_foo", true},
            {"GL_foo", "", false},                     // empty name
            {"GL_foo GL_baz", "GL_foo GL_baz", false}, // a name with a blank
            {"", "GL_foo", false},
            {nullptr, "GL_foo", false},
            {"GL_foo", nullptr, false},
        };
        for (const auto &c : aCases)
        {
            // Every case runs twice, first on the bare matcher and then through the query that
            // fetches the list, so both must agree.
            EXPECT_EQ(c.bFound, CYOLTglExt::ExtensionListContains(c.pszList, c.pszName))
                << "'" << (c.pszName ? c.pszName : "(null)") << "' in '" << (c.pszList ? c.pszList : "(null)") << "'";
            gl_test::CExtensionOverride ext = gl_test::CExtensionOverride::Exactly(c.pszList);
            // A null list makes the query print a line, which is kept out of the test output. The
            // capture has to be closed in each round, as only one may be open at a time.
            testing::internal::CaptureStderr();
            EXPECT_EQ(c.bFound, CYOLTglExt::IsGLExtensionSupported(c.pszName));
            testing::internal::GetCapturedStderr();
        }
    }

    TEST(GLExtensions, ContextWithoutAnExtensionStringPrintsTheLineAndSaysNo)
    {
        gl_test::CExtensionOverride ext = gl_test::CExtensionOverride::Exactly(nullptr);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(CYOLTglExt::IsGLExtensionSupported("GL_ARB_vertex_shader"));
        EXPECT_EQ("glGetString(GL_EXTENSIONS) returned NULL pointer.\n", testing::internal::GetCapturedStderr());
        // A name refused on its own asks no context.
        testing::internal::CaptureStderr();
        // The list is still null here, so the silence shows that the empty name is refused before
        // the list is fetched.
        EXPECT_FALSE(CYOLTglExt::IsGLExtensionSupported(""));
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
    }

    class GLExtensionsLoaded : public gl_test::CGLTest
    {
    };

    TEST_F(GLExtensionsLoaded, TableIsFetchedOnceByName)
    {
        // With nothing faked, this only counts the lookups and lets the real entry points through.
        gl_test::CEntryPointOverride lookups;
        // A table of its own, because the fixture's has been loaded already.
        CYOLTglExt ext;
        EXPECT_FALSE(ext.IsLoaded());
        ext.LoadExtensions();
        EXPECT_TRUE(ext.IsLoaded());
        // The total of names looked up; adding an entry point to the table changes it here and
        // below.
        EXPECT_EQ(138, lookups.Lookups());
        EXPECT_EQ(1, lookups.Lookups("glCreateShaderObjectARB"));
        EXPECT_EQ(1, lookups.Lookups("glShaderBinaryTSL"));
        EXPECT_NE(nullptr, ext.glCreateShaderObjectARB);
        EXPECT_NE(nullptr, ext.glCompressedTexImage2DARB);
        // The second call sees a loaded table and looks nothing up, so the count stays.
        ext.LoadExtensions();
        EXPECT_EQ(138, lookups.Lookups());
    }

    TEST_F(GLExtensionsLoaded, MissingEntryPointsAreNull)
    {
        gl_test::CEntryPointOverride lookups;
        lookups.Fake("glUniform3fvARB", nullptr);
        CYOLTglExt ext;
        ext.LoadExtensions();
        // One missing entry leaves the rest of the table filled, so a caller has to test the
        // pointer it needs.
        EXPECT_EQ(nullptr, ext.glUniform3fvARB);
        EXPECT_NE(nullptr, ext.glUniform4fvARB);
    }

    // Has no body to run; only its address matters, to recognise it in the table.
    void APIENTRY FakeShaderBinary(GLsizei, const GLuint *, GLenum, const void *, GLsizei)
    {
    }

    TEST_F(GLExtensionsLoaded, BinaryShaderEntryPointOnlyWithItsExtension)
    {
        // The driver hands out a stub for the unknown name, which the table does not keep.
        EXPECT_NE(nullptr, gl_test::RealProc("glShaderBinaryTSL"));
        EXPECT_EQ(nullptr, m_Context.pglExt->glShaderBinaryTSL);

        gl_test::CEntryPointOverride lookups;
        // The fake stays in force for both tables below, so the claimed extension is the only
        // difference between them.
        lookups.Fake("glShaderBinaryTSL", &FakeShaderBinary);
        {
            CYOLTglExt ext;
            ext.LoadExtensions();
            EXPECT_EQ(nullptr, ext.glShaderBinaryTSL);
        }
        gl_test::CExtensionOverride claim({CYOLTglExt::kShaderBinaryExtension});
        // A new table is needed, as one that is already loaded would not look again.
        CYOLTglExt ext;
        ext.LoadExtensions();
        EXPECT_EQ(&FakeShaderBinary, ext.glShaderBinaryTSL);
    }

    TEST_F(GLExtensionsLoaded, ShadersNeedTheThreeExtensionsAndEveryEntryPoint)
    {
        // Makes sure that the extension is really there; otherwise the denials below would prove
        // nothing.
        EXPECT_TRUE(CYOLTglExt::IsGLExtensionSupported("GL_ARB_shader_objects"));
        EXPECT_TRUE(OGLUtils::CanRenderShaders(&m_Context));
        EXPECT_FALSE(OGLUtils::CanRenderShaders(nullptr));
        const SYOLTContext noTable{nullptr};
        EXPECT_FALSE(OGLUtils::CanRenderShaders(&noTable));

        for (const char *pszDenied : {"GL_ARB_shader_objects", "GL_ARB_vertex_shader", "GL_ARB_fragment_shader"})
        {
            // Denies one name at a time, so each of the three is shown to be required by itself.
            gl_test::CExtensionOverride deny({}, {pszDenied});
            EXPECT_FALSE(OGLUtils::CanRenderShaders(&m_Context)) << pszDenied;
        }
        {
            // Denying an unrelated extension must not matter, which shows that the override itself
            // does not cause the refusals.
            gl_test::CExtensionOverride other({}, {"GL_ARB_texture_float"});
            EXPECT_TRUE(OGLUtils::CanRenderShaders(&m_Context));
        }

        // Changes a copy, so the table that the fixture's context uses stays whole. All extensions
        // are present here, and the one null pointer decides.
        CYOLTglExt copy = *m_Context.pglExt;
        copy.glUniformMatrix4fvARB = nullptr;
        SYOLTContext context{&copy};
        EXPECT_FALSE(OGLUtils::CanRenderShaders(&context));
    }
}
