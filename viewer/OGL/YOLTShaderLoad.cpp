// Shader loading through the ARB shader-object entry points of a context.
#include "YOLTShaderLoad.h"

#include <string>
#include <vector>

#include "OGLUtils.h"
#include "YOLTResourceFile.h"

namespace
{
    const char *const c_pszNullContext = "Error: Unable to load shader, pContext or pgleseExt is Null.\n";
    const char *const c_pszNoShaders = "Error: Unable to load shader as shaders are unsupported.\n";

    // Sets *pError and returns false when the context cannot load shaders.
    bool CheckContext(const SYOLTContext *pContext, CYOLTString *pError)
    {
        // Callers dereference pContext->pglExt right after a true result, so both pointers are
        // tested before anything else. A failure writes through pError untested, so the string
        // must not be null.
        if (!pContext || !pContext->pglExt)
        {
            *pError = c_pszNullContext;
            return false;
        }
        if (!OGLUtils::CanRenderShaders(pContext))
        {
            *pError = c_pszNoShaders;
            return false;
        }
        return true;
    }

    // The object's info log (a shader's or a program's).
    std::string InfoLog(const CYOLTglExt &ext, GLuint nObject)
    {
        // A query that writes nothing leaves 0 here, which reads as an empty log.
        GLint nLength = 0;
        ext.glGetObjectParameterivARB(nObject, GL_OBJECT_INFO_LOG_LENGTH_ARB, &nLength);
        if (nLength <= 0)
            return std::string();
        // One zeroed byte beyond the reported length keeps the buffer terminated, since the string
        // is built up to the first NUL.
        std::vector<GLcharARB> vLog(size_t(nLength) + 1, '\0');
        ext.glGetInfoLogARB(nObject, nLength, nullptr, vLog.data());
        return std::string(vLog.data());
    }

    // The file's bytes through the resource file; false when it is neither on disk nor in the table.
    bool ReadResource(const char *pszFile, std::string &sBytes)
    {
        // A null name counts as an unreadable file, so YOLTShaderLoadFromFile reports it with its
        // usual line and an empty name.
        if (!pszFile)
            return false;
        CYOLTResourceFile file(pszFile);
        if (!file.IsOpen())
            return false;
        const char *p = static_cast<const char *>(file.DataPtr());
        // The copy outlives the local file object, and as it goes by size it keeps the NUL bytes a
        // binary may contain.
        sBytes.assign(p, p + file.Size());
        return true;
    }
}

int YOLTShaderLoadSourceFromMemory(const char *pszSource, GLenum eType, GLuint *pShader, CYOLTString *pError,
                                   const SYOLTContext *pContext)
{
    if (!CheckContext(pContext, pError))
        return 1;
    const CYOLTglExt &ext = *pContext->pglExt;
    *pShader = ext.glCreateShaderObjectARB(eType);
    // With a null length array GL reads the source up to its NUL.
    ext.glShaderSourceARB(*pShader, 1, &pszSource, nullptr);
    ext.glCompileShaderARB(*pShader);

    // Starting at 0 makes a query that writes nothing count as a failed compile.
    GLint nCompiled = 0;
    ext.glGetObjectParameterivARB(*pShader, GL_OBJECT_COMPILE_STATUS_ARB, &nCompiled);
    if (nCompiled)
        return 0;
    *pError = CYOLTString("Failed to compile shader: ") + InfoLog(ext, *pShader).c_str() + "\n";
    // The log has to be read before this call, while the object still exists.
    ext.glDeleteObjectARB(*pShader);
    *pShader = 0;
    return 1;
}

int YOLTShaderLoadBinaryFromMemory(const void *pData, unsigned nSize, GLenum eType, GLenum eFormat, GLuint *pShader,
                                   CYOLTString *pError, const SYOLTContext *pContext)
{
    if (!CheckContext(pContext, pError))
        return 1;
    const CYOLTglExt &ext = *pContext->pglExt;
    // Tested before an object is created, so this failure leaves *pShader as the caller had it.
    if (!ext.glShaderBinaryTSL)
    {
        *pError = "Error: Unable to load binary shader as they are unsupported.\n";
        return 1;
    }
    // Errors left by earlier calls are not the upload's.
    OGLUtils::PrintGLErrors(nullptr);
    *pShader = ext.glCreateShaderObjectARB(eType);
    ext.glShaderBinaryTSL(1, pShader, eFormat, pData, GLsizei(nSize));
    // The GL error state alone decides here, as no status is queried. A stale error would reject a
    // usable binary.
    if (glGetError() == GL_NO_ERROR)
        return 0;
    // glGetError returns one recorded error; others may still be pending.
    OGLUtils::PrintGLErrors(nullptr);
    *pError = "Failed to load binary shader\n";
    ext.glDeleteObjectARB(*pShader);
    *pShader = 0;
    return 1;
}

// A source that fails to compile assigns *pError, so the binary's lines survive only a successful
// compile or a missing source.
int YOLTShaderLoadFromFile(const char *pszBinaryFile, const char *pszSourceFile, GLenum eType, GLenum eFormat,
                           GLuint *pShader, CYOLTString *pError, const SYOLTContext *pContext)
{
    *pError = "";
    if (!CheckContext(pContext, pError))
        return 1;

    std::string sBytes;
    // Format 0 means source only: the binary's name is not used and no line about it is added.
    if (eFormat != 0)
    {
        // The binary loader assigns its string rather than appending, hence a separate one. It
        // stays empty when the file could not be read.
        CYOLTString sBinaryError;
        if (ReadResource(pszBinaryFile, sBytes) &&
            YOLTShaderLoadBinaryFromMemory(sBytes.data(), unsigned(sBytes.size()), eType, eFormat, pShader,
                                           &sBinaryError, pContext) == 0)
            return 0;
        *pError += sBinaryError;
        *pError += CYOLTString("Failed to open shader ") + (pszBinaryFile ? pszBinaryFile : "") + "\n";
    }

    if (!ReadResource(pszSourceFile, sBytes))
    {
        *pError += CYOLTString("Failed to open shader ") + (pszSourceFile ? pszSourceFile : "") + "\n";
        return 1;
    }
    // On success the compile leaves the binary's lines in *pError.
    return YOLTShaderLoadSourceFromMemory(sBytes.c_str(), eType, pShader, pError, pContext);
}

int YOLTCreateProgram(GLuint *pProgram, GLuint nVertexShader, GLuint nFragmentShader, const char *const *ppszAttributes,
                      int nAttributes, CYOLTString *pError, const SYOLTContext *pContext)
{
    if (!CheckContext(pContext, pError))
        return 1;
    const CYOLTglExt &ext = *pContext->pglExt;
    *pProgram = ext.glCreateProgramObjectARB();
    ext.glAttachObjectARB(*pProgram, nFragmentShader);
    ext.glAttachObjectARB(*pProgram, nVertexShader);
    // Attribute locations take effect at the next link, so they are bound before it. Two names get
    // locations 0 and 1; with nAttributes 0 the array is not read.
    for (int i = 0; i < nAttributes; ++i)
        ext.glBindAttribLocationARB(*pProgram, GLuint(i), ppszAttributes[i]);
    ext.glLinkProgramARB(*pProgram);

    GLint nLinked = 0;
    ext.glGetObjectParameterivARB(*pProgram, GL_OBJECT_LINK_STATUS_ARB, &nLinked);
    if (nLinked)
    {
        // Uniform calls act on the current program, so the caller can set values right away. A
        // failed link leaves the current program unchanged.
        ext.glUseProgramObjectARB(*pProgram);
        return 0;
    }
    *pError = CYOLTString("Failed to link: ") + InfoLog(ext, *pProgram).c_str() + "\n";
    // Only the program is deleted; both shader objects remain the caller's, as they do on success.
    ext.glDeleteObjectARB(*pProgram);
    *pProgram = 0;
    return 1;
}
