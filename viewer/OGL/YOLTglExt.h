// CYOLTglExt: the OpenGL entry points beyond 1.x, fetched by name once a context is current, and the question
// whether the current context names an extension. SYOLTContext hands the table to effects and loaders.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <functional>

// The maker's binary-shader entry point, shaped like glShaderBinary. The table keeps it only where the context
// lists kShaderBinaryExtension.
typedef void(APIENTRYP PFNGLSHADERBINARYTSLPROC)(GLsizei n, const GLuint *shaders, GLenum binaryformat,
                                                 const void *binary, GLsizei length);

// Every entry point of the table in its order, as X(pointer type, GL name).
#define YOLT_GL_EXT_ENTRY_POINTS(X)                                                                                    \
    /* basic group */                                                                                                  \
    X(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB)                                                                   \
    X(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTextureARB)                                                       \
    X(PFNGLUNLOCKARRAYSEXTPROC, glUnlockArraysEXT)                                                                     \
    X(PFNGLLOCKARRAYSEXTPROC, glLockArraysEXT)                                                                         \
    X(PFNGLACTIVESTENCILFACEEXTPROC, glActiveStencilFaceEXT)                                                           \
    /* framebuffer objects */                                                                                          \
    X(PFNGLISRENDERBUFFEREXTPROC, glIsRenderbufferEXT)                                                                 \
    X(PFNGLBINDRENDERBUFFEREXTPROC, glBindRenderbufferEXT)                                                             \
    X(PFNGLDELETERENDERBUFFERSEXTPROC, glDeleteRenderbuffersEXT)                                                       \
    X(PFNGLGENRENDERBUFFERSEXTPROC, glGenRenderbuffersEXT)                                                             \
    X(PFNGLRENDERBUFFERSTORAGEEXTPROC, glRenderbufferStorageEXT)                                                       \
    X(PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC, glGetRenderbufferParameterivEXT)                                         \
    X(PFNGLISFRAMEBUFFEREXTPROC, glIsFramebufferEXT)                                                                   \
    X(PFNGLBINDFRAMEBUFFEREXTPROC, glBindFramebufferEXT)                                                               \
    X(PFNGLDELETEFRAMEBUFFERSEXTPROC, glDeleteFramebuffersEXT)                                                         \
    X(PFNGLGENFRAMEBUFFERSEXTPROC, glGenFramebuffersEXT)                                                               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, glCheckFramebufferStatusEXT)                                                 \
    X(PFNGLFRAMEBUFFERTEXTURE1DEXTPROC, glFramebufferTexture1DEXT)                                                     \
    X(PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, glFramebufferTexture2DEXT)                                                     \
    X(PFNGLFRAMEBUFFERTEXTURE3DEXTPROC, glFramebufferTexture3DEXT)                                                     \
    X(PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, glFramebufferRenderbufferEXT)                                               \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC, glGetFramebufferAttachmentParameterivEXT)                       \
    X(PFNGLGENERATEMIPMAPEXTPROC, glGenerateMipmapEXT)                                                                 \
    /* compressed textures */                                                                                          \
    X(PFNGLCOMPRESSEDTEXIMAGE2DARBPROC, glCompressedTexImage2DARB)                                                     \
    /* immediate vertex attributes, scalar forms */                                                                    \
    X(PFNGLVERTEXATTRIB1SARBPROC, glVertexAttrib1sARB)                                                                 \
    X(PFNGLVERTEXATTRIB1FARBPROC, glVertexAttrib1fARB)                                                                 \
    X(PFNGLVERTEXATTRIB1DARBPROC, glVertexAttrib1dARB)                                                                 \
    X(PFNGLVERTEXATTRIB2SARBPROC, glVertexAttrib2sARB)                                                                 \
    X(PFNGLVERTEXATTRIB2FARBPROC, glVertexAttrib2fARB)                                                                 \
    X(PFNGLVERTEXATTRIB2DARBPROC, glVertexAttrib2dARB)                                                                 \
    X(PFNGLVERTEXATTRIB3SARBPROC, glVertexAttrib3sARB)                                                                 \
    X(PFNGLVERTEXATTRIB3FARBPROC, glVertexAttrib3fARB)                                                                 \
    X(PFNGLVERTEXATTRIB3DARBPROC, glVertexAttrib3dARB)                                                                 \
    X(PFNGLVERTEXATTRIB4SARBPROC, glVertexAttrib4sARB)                                                                 \
    X(PFNGLVERTEXATTRIB4FARBPROC, glVertexAttrib4fARB)                                                                 \
    X(PFNGLVERTEXATTRIB4DARBPROC, glVertexAttrib4dARB)                                                                 \
    X(PFNGLVERTEXATTRIB4NUBARBPROC, glVertexAttrib4NubARB)                                                             \
    /* immediate vertex attributes, vector forms */                                                                    \
    X(PFNGLVERTEXATTRIB1SVARBPROC, glVertexAttrib1svARB)                                                               \
    X(PFNGLVERTEXATTRIB1FVARBPROC, glVertexAttrib1fvARB)                                                               \
    X(PFNGLVERTEXATTRIB1DVARBPROC, glVertexAttrib1dvARB)                                                               \
    X(PFNGLVERTEXATTRIB2SVARBPROC, glVertexAttrib2svARB)                                                               \
    X(PFNGLVERTEXATTRIB2FVARBPROC, glVertexAttrib2fvARB)                                                               \
    X(PFNGLVERTEXATTRIB2DVARBPROC, glVertexAttrib2dvARB)                                                               \
    X(PFNGLVERTEXATTRIB3SVARBPROC, glVertexAttrib3svARB)                                                               \
    X(PFNGLVERTEXATTRIB3FVARBPROC, glVertexAttrib3fvARB)                                                               \
    X(PFNGLVERTEXATTRIB3DVARBPROC, glVertexAttrib3dvARB)                                                               \
    X(PFNGLVERTEXATTRIB4BVARBPROC, glVertexAttrib4bvARB)                                                               \
    X(PFNGLVERTEXATTRIB4SVARBPROC, glVertexAttrib4svARB)                                                               \
    X(PFNGLVERTEXATTRIB4IVARBPROC, glVertexAttrib4ivARB)                                                               \
    X(PFNGLVERTEXATTRIB4UBVARBPROC, glVertexAttrib4ubvARB)                                                             \
    X(PFNGLVERTEXATTRIB4USVARBPROC, glVertexAttrib4usvARB)                                                             \
    X(PFNGLVERTEXATTRIB4UIVARBPROC, glVertexAttrib4uivARB)                                                             \
    X(PFNGLVERTEXATTRIB4FVARBPROC, glVertexAttrib4fvARB)                                                               \
    X(PFNGLVERTEXATTRIB4DVARBPROC, glVertexAttrib4dvARB)                                                               \
    X(PFNGLVERTEXATTRIB4NBVARBPROC, glVertexAttrib4NbvARB)                                                             \
    X(PFNGLVERTEXATTRIB4NSVARBPROC, glVertexAttrib4NsvARB)                                                             \
    X(PFNGLVERTEXATTRIB4NIVARBPROC, glVertexAttrib4NivARB)                                                             \
    X(PFNGLVERTEXATTRIB4NUBVARBPROC, glVertexAttrib4NubvARB)                                                           \
    X(PFNGLVERTEXATTRIB4NUSVARBPROC, glVertexAttrib4NusvARB)                                                           \
    X(PFNGLVERTEXATTRIB4NUIVARBPROC, glVertexAttrib4NuivARB)                                                           \
    /* vertex attribute arrays */                                                                                      \
    X(PFNGLVERTEXATTRIBPOINTERARBPROC, glVertexAttribPointerARB)                                                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYARBPROC, glEnableVertexAttribArrayARB)                                               \
    X(PFNGLDISABLEVERTEXATTRIBARRAYARBPROC, glDisableVertexAttribArrayARB)                                             \
    /* assembly programs */                                                                                            \
    X(PFNGLPROGRAMSTRINGARBPROC, glProgramStringARB)                                                                   \
    X(PFNGLBINDPROGRAMARBPROC, glBindProgramARB)                                                                       \
    X(PFNGLDELETEPROGRAMSARBPROC, glDeleteProgramsARB)                                                                 \
    X(PFNGLGENPROGRAMSARBPROC, glGenProgramsARB)                                                                       \
    X(PFNGLPROGRAMENVPARAMETER4DARBPROC, glProgramEnvParameter4dARB)                                                   \
    X(PFNGLPROGRAMENVPARAMETER4DVARBPROC, glProgramEnvParameter4dvARB)                                                 \
    X(PFNGLPROGRAMENVPARAMETER4FARBPROC, glProgramEnvParameter4fARB)                                                   \
    X(PFNGLPROGRAMENVPARAMETER4FVARBPROC, glProgramEnvParameter4fvARB)                                                 \
    X(PFNGLPROGRAMLOCALPARAMETER4DARBPROC, glProgramLocalParameter4dARB)                                               \
    X(PFNGLPROGRAMLOCALPARAMETER4DVARBPROC, glProgramLocalParameter4dvARB)                                             \
    X(PFNGLPROGRAMLOCALPARAMETER4FARBPROC, glProgramLocalParameter4fARB)                                               \
    X(PFNGLPROGRAMLOCALPARAMETER4FVARBPROC, glProgramLocalParameter4fvARB)                                             \
    X(PFNGLGETPROGRAMENVPARAMETERDVARBPROC, glGetProgramEnvParameterdvARB)                                             \
    X(PFNGLGETPROGRAMENVPARAMETERFVARBPROC, glGetProgramEnvParameterfvARB)                                             \
    X(PFNGLGETPROGRAMLOCALPARAMETERDVARBPROC, glGetProgramLocalParameterdvARB)                                         \
    X(PFNGLGETPROGRAMLOCALPARAMETERFVARBPROC, glGetProgramLocalParameterfvARB)                                         \
    X(PFNGLGETPROGRAMIVARBPROC, glGetProgramivARB)                                                                     \
    X(PFNGLGETPROGRAMSTRINGARBPROC, glGetProgramStringARB)                                                             \
    X(PFNGLGETVERTEXATTRIBDVARBPROC, glGetVertexAttribdvARB)                                                           \
    X(PFNGLGETVERTEXATTRIBFVARBPROC, glGetVertexAttribfvARB)                                                           \
    X(PFNGLGETVERTEXATTRIBIVARBPROC, glGetVertexAttribivARB)                                                           \
    X(PFNGLGETVERTEXATTRIBPOINTERVARBPROC, glGetVertexAttribPointervARB)                                               \
    X(PFNGLISPROGRAMARBPROC, glIsProgramARB)                                                                           \
    /* attribute binding */                                                                                            \
    X(PFNGLBINDATTRIBLOCATIONARBPROC, glBindAttribLocationARB)                                                         \
    /* buffer objects */                                                                                               \
    X(PFNGLBINDBUFFERARBPROC, glBindBufferARB)                                                                         \
    X(PFNGLDELETEBUFFERSARBPROC, glDeleteBuffersARB)                                                                   \
    X(PFNGLGENBUFFERSARBPROC, glGenBuffersARB)                                                                         \
    X(PFNGLISBUFFERARBPROC, glIsBufferARB)                                                                             \
    X(PFNGLBUFFERDATAARBPROC, glBufferDataARB)                                                                         \
    X(PFNGLBUFFERSUBDATAARBPROC, glBufferSubDataARB)                                                                   \
    X(PFNGLGETBUFFERSUBDATAARBPROC, glGetBufferSubDataARB)                                                             \
    X(PFNGLMAPBUFFERARBPROC, glMapBufferARB)                                                                           \
    X(PFNGLUNMAPBUFFERARBPROC, glUnmapBufferARB)                                                                       \
    X(PFNGLGETBUFFERPARAMETERIVARBPROC, glGetBufferParameterivARB)                                                     \
    X(PFNGLGETBUFFERPOINTERVARBPROC, glGetBufferPointervARB)                                                           \
    /* shader objects */                                                                                               \
    X(PFNGLDELETEOBJECTARBPROC, glDeleteObjectARB)                                                                     \
    X(PFNGLGETHANDLEARBPROC, glGetHandleARB)                                                                           \
    X(PFNGLDETACHOBJECTARBPROC, glDetachObjectARB)                                                                     \
    X(PFNGLCREATESHADEROBJECTARBPROC, glCreateShaderObjectARB)                                                         \
    X(PFNGLSHADERSOURCEARBPROC, glShaderSourceARB)                                                                     \
    X(PFNGLCOMPILESHADERARBPROC, glCompileShaderARB)                                                                   \
    X(PFNGLCREATEPROGRAMOBJECTARBPROC, glCreateProgramObjectARB)                                                       \
    X(PFNGLATTACHOBJECTARBPROC, glAttachObjectARB)                                                                     \
    X(PFNGLLINKPROGRAMARBPROC, glLinkProgramARB)                                                                       \
    X(PFNGLUSEPROGRAMOBJECTARBPROC, glUseProgramObjectARB)                                                             \
    X(PFNGLVALIDATEPROGRAMARBPROC, glValidateProgramARB)                                                               \
    /* uniforms */                                                                                                     \
    X(PFNGLUNIFORM1FARBPROC, glUniform1fARB)                                                                           \
    X(PFNGLUNIFORM2FARBPROC, glUniform2fARB)                                                                           \
    X(PFNGLUNIFORM3FARBPROC, glUniform3fARB)                                                                           \
    X(PFNGLUNIFORM4FARBPROC, glUniform4fARB)                                                                           \
    X(PFNGLUNIFORM1IARBPROC, glUniform1iARB)                                                                           \
    X(PFNGLUNIFORM2IARBPROC, glUniform2iARB)                                                                           \
    X(PFNGLUNIFORM3IARBPROC, glUniform3iARB)                                                                           \
    X(PFNGLUNIFORM4IARBPROC, glUniform4iARB)                                                                           \
    X(PFNGLUNIFORM1FVARBPROC, glUniform1fvARB)                                                                         \
    X(PFNGLUNIFORM2FVARBPROC, glUniform2fvARB)                                                                         \
    X(PFNGLUNIFORM3FVARBPROC, glUniform3fvARB)                                                                         \
    X(PFNGLUNIFORM4FVARBPROC, glUniform4fvARB)                                                                         \
    X(PFNGLUNIFORM1IVARBPROC, glUniform1ivARB)                                                                         \
    X(PFNGLUNIFORM2IVARBPROC, glUniform2ivARB)                                                                         \
    X(PFNGLUNIFORM3IVARBPROC, glUniform3ivARB)                                                                         \
    X(PFNGLUNIFORM4IVARBPROC, glUniform4ivARB)                                                                         \
    X(PFNGLUNIFORMMATRIX2FVARBPROC, glUniformMatrix2fvARB)                                                             \
    X(PFNGLUNIFORMMATRIX3FVARBPROC, glUniformMatrix3fvARB)                                                             \
    X(PFNGLUNIFORMMATRIX4FVARBPROC, glUniformMatrix4fvARB)                                                             \
    /* object queries */                                                                                               \
    X(PFNGLGETOBJECTPARAMETERFVARBPROC, glGetObjectParameterfvARB)                                                     \
    X(PFNGLGETOBJECTPARAMETERIVARBPROC, glGetObjectParameterivARB)                                                     \
    X(PFNGLGETINFOLOGARBPROC, glGetInfoLogARB)                                                                         \
    X(PFNGLGETATTACHEDOBJECTSARBPROC, glGetAttachedObjectsARB)                                                         \
    X(PFNGLGETUNIFORMLOCATIONARBPROC, glGetUniformLocationARB)                                                         \
    X(PFNGLGETACTIVEUNIFORMARBPROC, glGetActiveUniformARB)                                                             \
    X(PFNGLGETUNIFORMFVARBPROC, glGetUniformfvARB)                                                                     \
    X(PFNGLGETUNIFORMIVARBPROC, glGetUniformivARB)                                                                     \
    X(PFNGLGETACTIVEATTRIBARBPROC, glGetActiveAttribARB)                                                               \
    X(PFNGLGETATTRIBLOCATIONARBPROC, glGetAttribLocationARB)                                                           \
    /* binary shaders */                                                                                               \
    X(PFNGLSHADERBINARYTSLPROC, glShaderBinaryTSL)

// A table of function pointers that are data members named after the GL functions, so a call reads
// pglExt->glBindBufferARB(...). The object holds the pointers and the loaded flag, while the hooks
// and the extension tests are static and shared by the whole process. The order of use is: install
// any hooks, make the context current, call LoadExtensions, then check the pointer you need for
// null before calling through it. Declaration, loading and the count check all expand the same
// macro list, so a new entry point needs one new row and a new count in the static_assert.
class CYOLTglExt
{
public:
    // Named by a context that offers glShaderBinaryTSL.
    static constexpr const char *kShaderBinaryExtension = "GL_TSL_shader_binary";

    // Every pointer null, not loaded.
    CYOLTglExt() = default;

    // With the owner's context current: fetches every entry point by name (null where the lookup gives none)
    // and sets the loaded flag. Later calls do nothing. glShaderBinaryTSL is nulled unless the context names
    // kShaderBinaryExtension, since a driver may hand out a do-nothing stub for any name.
    void LoadExtensions();
    // True means only that the lookup pass has run to its end, not that any particular pointer is
    // set. With a lookup hook that returns null for every name, LoadExtensions still finishes,
    // this returns true and all 138 pointers are null. Code that needs an entry point therefore
    // tests that pointer itself, and tests the extension as well through IsGLExtensionSupported,
    // since a driver may return a pointer for a function it does not support.
    bool IsLoaded() const { return m_bLoaded; }

    // True when the current context's extension string holds pszName as a whole blank-separated word. False
    // for a null or empty name, a name with a blank, or a context without an extension string (then
    // "glGetString(GL_EXTENSIONS) returned NULL pointer." goes to standard error).
    static bool IsGLExtensionSupported(const char *pszName);
    // The same test over a given extension string (null holds nothing).
    static bool ExtensionListContains(const char *pszList, const char *pszName);

    // Seams for drivers that cannot be had here. Both hooks are process-wide; an empty function restores the
    // driver's own (glXGetProcAddressARB, glGetString(GL_EXTENSIONS)).
    using GLProc = void (*)();
    using FProcLookup = std::function<GLProc(const char *pszName)>;
    using FExtensionString = std::function<const char *()>;
    // Install the hook before LoadExtensions: a table already loaded keeps the pointers it has,
    // and only tables loaded later, or direct calls of LookUp, go through the new function. The
    // hook receives the GL name exactly as the table spells it, such as "glActiveTextureARB", and
    // may return null. What it returns is cast to the row's pointer type without a check, so the
    // function behind it must really have that signature and calling convention; calling it
    // through a different type is undefined. There is no lock, so do not replace the hook while
    // another thread may be looking names up.
    static void SetProcLookup(FProcLookup fLookup);
    // The string is not cached, so a new hook takes effect at the next IsGLExtensionSupported. A
    // table already loaded does not change, though: whether glShaderBinaryTSL is kept was decided
    // during LoadExtensions. The pointer returned must stay valid after the hook returns, because
    // the list is scanned afterwards; c_str() of a string local to the hook would dangle. A hook
    // returning "GL_A GL_TSL_shader_binary" keeps the entry point that the lookup found, while
    // "GL_TSL_shader_binary2" clears it, because words are compared whole. Returning null counts
    // as a context without extensions and is reported on standard error.
    static void SetExtensionString(FExtensionString fString);
    // An entry point by name through the lookup hook.
    static GLProc LookUp(const char *pszName);
    // The current context's extension string through the hook; may be null.
    static const char *ExtensionString();

// Each row becomes one data member with its own initialiser, for example PFNGLBINDBUFFERARBPROC
// glBindBufferARB = nullptr. This initialiser is what lets the defaulted constructor leave each
// pointer null, so a null test is meaningful even before LoadExtensions has run.
#define YOLT_GL_EXT_DECLARE(type, name) type name = nullptr;
    // The members stand in the order of the rows, so adding, removing or moving a row changes the
    // layout of the class, and everything that includes this header must be rebuilt together. The
    // pointers are public and not const, so any holder of the table can overwrite one, and the
    // change is seen by everyone who shares the object. Inside the class's own member functions
    // these names hide global GL functions of the same name.
    YOLT_GL_EXT_ENTRY_POINTS(YOLT_GL_EXT_DECLARE)
#undef YOLT_GL_EXT_DECLARE

private:
    // Set at the end of LoadExtensions and not cleared anywhere, so one object is filled at most
    // once. The decision about glShaderBinaryTSL comes from the context that was current at that
    // moment; for a context with other extensions, use a new object rather than calling
    // LoadExtensions again. Copying a table copies this flag together with the pointers, so a copy
    // of a loaded table counts as loaded and a copy of an unloaded one can still be loaded by
    // itself.
    bool m_bLoaded = false;
};

// What effects, shader loading and texture loading reach the entry points through; valid while the back end
// that returned it lives.
struct SYOLTContext
{
    // A plain pointer that the struct neither creates nor deletes, so the table must outlive each
    // use of it. It has no initialiser: whoever builds the struct must set it, as in
    // SYOLTContext{&table}, since a local declared without braces would hold an indeterminate
    // pointer. Because it points to the table and does not copy it, entry points loaded after the
    // struct was built are visible through it. A const SYOLTContext fixes only the pointer; the
    // table behind it can still be changed, including by LoadExtensions.
    CYOLTglExt *pglExt;
};
