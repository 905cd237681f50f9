// CYOLTglExt: entry points fetched by name through GLX, and the whole-word extension test.
#include "YOLTglExt.h"

#include <GL/glx.h>

#include <cstdio>
#include <cstring>

namespace
{
    // The hook lives in a function-local static, so it is built on first use and can be set even
    // from another file's static initialiser. The setter and LookUp share this one object through
    // the reference.
    CYOLTglExt::FProcLookup &ProcLookupHook()
    {
        static CYOLTglExt::FProcLookup s_fLookup;
        return s_fLookup;
    }

    CYOLTglExt::FExtensionString &ExtensionStringHook()
    {
        static CYOLTglExt::FExtensionString s_fString;
        return s_fString;
    }

// Each row turns into "+1", so the assertion below reads 0 +1 +1 ... and the compiler does the
// counting. Comments inside the table are gone before the macro expands and add nothing.
#define YOLT_GL_EXT_COUNT(type, name) +1
    // Adding or removing a row of the table stops the build here until the number is changed with
    // it.
    static_assert(0 YOLT_GL_EXT_ENTRY_POINTS(YOLT_GL_EXT_COUNT) == 138, "the table holds 138 entry points");
#undef YOLT_GL_EXT_COUNT
}

void CYOLTglExt::SetProcLookup(FProcLookup fLookup)
{
    ProcLookupHook() = std::move(fLookup);
}

void CYOLTglExt::SetExtensionString(FExtensionString fString)
{
    ExtensionStringHook() = std::move(fString);
}

CYOLTglExt::GLProc CYOLTglExt::LookUp(const char *pszName)
{
    // The condition tests whether the std::function holds a target. An empty one must fall through
    // to GLX, because calling it would throw std::bad_function_call.
    if (const FProcLookup &fLookup = ProcLookupHook())
        return fLookup(pszName);
    // GLX may return a non-null pointer even for a function the driver does not support, so a
    // non-null result alone does not prove that the entry point works.
    return glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(pszName));
}

const char *CYOLTglExt::ExtensionString()
{
    if (const FExtensionString &fString = ExtensionStringHook())
        return fString();
    // glGetString gives null when no context is current, and also in a core profile context, where
    // GL_EXTENSIONS is no longer a valid name for it.
    return reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
}

void CYOLTglExt::LoadExtensions()
{
    if (m_bLoaded)
        return;
// #name turns the member's own name into the string looked up, so glBindBufferARB is fetched as
// "glBindBufferARB". A misspelt row would still compile and simply look up the wrong name.
#define YOLT_GL_EXT_LOAD(type, name) name = reinterpret_cast<type>(LookUp(#name));
    YOLT_GL_EXT_ENTRY_POINTS(YOLT_GL_EXT_LOAD)
#undef YOLT_GL_EXT_LOAD
    if (!IsGLExtensionSupported(kShaderBinaryExtension))
        glShaderBinaryTSL = nullptr;
    // Set last: if a hook throws during the pass, the flag stays false and the next call starts
    // again from the first row.
    m_bLoaded = true;
}

bool CYOLTglExt::ExtensionListContains(const char *pszList, const char *pszName)
{
    // The empty name has to be refused here. In a list with a trailing blank, such as "GL_A ", the
    // last turn of the loop finds a word of length 0, which an empty name would match.
    if (!pszList || !pszName || !*pszName || std::strchr(pszName, ' '))
        return false;
    const size_t nName = std::strlen(pszName);
    for (const char *p = pszList; *p;)
    {
        while (*p == ' ')
            ++p;
        const char *pEnd = p;
        while (*pEnd && *pEnd != ' ')
            ++pEnd;
        // Comparing lengths first keeps a prefix from matching: "GL_EXT_texture" has 14 characters
        // and "GL_EXT_texture3D" has 16, so memcmp is not reached. It also keeps memcmp inside the
        // word.
        if (size_t(pEnd - p) == nName && std::memcmp(p, pszName, nName) == 0)
            return true;
        // p now stands on a blank or on the terminator, so each turn moves forward and the loop
        // ends.
        p = pEnd;
    }
    return false;
}

bool CYOLTglExt::IsGLExtensionSupported(const char *pszName)
{
    // The same test as in ExtensionListContains, made earlier so that a bad name returns before
    // the context is asked and before anything is written to standard error.
    if (!pszName || !*pszName || std::strchr(pszName, ' '))
        return false;
    const char *pszList = ExtensionString();
    if (!pszList)
    {
        std::fputs("glGetString(GL_EXTENSIONS) returned NULL pointer.\n", stderr);
        return false;
    }
    return ExtensionListContains(pszList, pszName);
}
