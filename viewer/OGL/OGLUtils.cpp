// OGLUtils: GL error names, separate blend functions, enumeration conversions and the shader-capability test.
#include "OGLUtils.h"

#include <GL/glext.h>

#include <cstring>

#include "Scene.h"
#include "YOLTGOBOParser.h"

namespace
{
    // Shared by the whole process and not kept per context. Null selects the fallback in the
    // wrappers below.
    PFNGLBLENDFUNCSEPARATEPROC s_pfnBlendFuncSeparate = nullptr;
    PFNGLBLENDEQUATIONSEPARATEPROC s_pfnBlendEquationSeparate = nullptr;

    // The empty effect file; its blank line and the blank after [EFFECT] are part of it.
    const char c_pszTemplateEffectFile[] = R"([HEADER]
[/HEADER]

[TEXTURES]
[/TEXTURES]

[VERTEXSHADER]
	NAME
	[GLSL_CODE]
	[/GLSL_CODE]
[/VERTEXSHADER]

[FRAGMENTSHADER]
	NAME
	[GLSL_CODE]
	[/GLSL_CODE]
[/FRAGMENTSHADER]
 
[EFFECT] 
	NAME
	VERTEXSHADER
	FRAGMENTSHADER
[/EFFECT]
)";

    // Extensions a context must name for the shader effects.
    const char *const c_apszShaderExtensions[] = {"GL_ARB_shader_objects", "GL_ARB_vertex_shader",
                                                  "GL_ARB_fragment_shader"};

    // True when every shader-object, uniform and vertex-attribute entry point the effects call is there.
    bool HasShaderEntryPoints(const CYOLTglExt &ext)
    {
        // shader objects, vertex attributes and uniforms
        return ext.glDeleteObjectARB && ext.glGetHandleARB && ext.glDetachObjectARB && ext.glCreateShaderObjectARB &&
               ext.glShaderSourceARB && ext.glCompileShaderARB && ext.glCreateProgramObjectARB &&
               ext.glAttachObjectARB && ext.glLinkProgramARB && ext.glUseProgramObjectARB && ext.glValidateProgramARB &&
               ext.glGetObjectParameterivARB && ext.glGetInfoLogARB && ext.glBindAttribLocationARB &&
               ext.glGetAttribLocationARB && ext.glVertexAttribPointerARB && ext.glEnableVertexAttribArrayARB &&
               ext.glDisableVertexAttribArrayARB && ext.glGetUniformLocationARB && ext.glUniform1fARB &&
               ext.glUniform2fARB && ext.glUniform3fARB && ext.glUniform4fARB && ext.glUniform1iARB &&
               ext.glUniform3iARB && ext.glUniform4iARB && ext.glUniform3fvARB && ext.glUniformMatrix2fvARB &&
               ext.glUniformMatrix3fvARB && ext.glUniformMatrix4fvARB;
    }
}

// Searched by value, so the order of the rows is free. UBYTE4 and UnsignedByte share one GL type,
// which means the table cannot be read backwards without ambiguity. The flag marks integers that
// GL scales to fractions, such as a ShortNorm of 32767 becoming 1.0.
const OGLUtils::SDataType OGLUtils::c_pDataTypes[9] = {{EYOLTDataTypeFloat, GL_FLOAT, false},
                                                       {EYOLTDataTypeInt, GL_INT, false},
                                                       {EYOLTDataTypeUnsignedShort, GL_UNSIGNED_SHORT, false},
                                                       {EYOLTDataTypeUBYTE4, GL_UNSIGNED_BYTE, false},
                                                       {EYOLTDataTypeUnsignedByte, GL_UNSIGNED_BYTE, false},
                                                       {EYOLTDataTypeShort, GL_SHORT, false},
                                                       {EYOLTDataTypeShortNorm, GL_SHORT, true},
                                                       {EYOLTDataTypeByte, GL_BYTE, false},
                                                       {EYOLTDataTypeByteNorm, GL_BYTE, true}};

FX::FXString OGLUtils::GetGLErrorString(GLenum eError)
{
    switch (eError)
    {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
        case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        // Also taken for GL_NO_ERROR, so an empty string does not tell "no error" from an unknown
        // code.
        default: return "";
    }
}

// glGetError returns and clears one recorded error per call, and several can be waiting, hence the
// loop. GetScreenshotData calls it before reading so that the error it tests afterwards comes from
// the read itself.
void OGLUtils::PrintGLErrors(const char * /*pszText*/)
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// A name the lookup does not find leaves its pointer null. The two are independent, so one wrapper
// may use the driver's function while the other falls back.
void OGLUtils::LoadBlendFunctions()
{
    s_pfnBlendFuncSeparate = reinterpret_cast<PFNGLBLENDFUNCSEPARATEPROC>(CYOLTglExt::LookUp("glBlendFuncSeparate"));
    s_pfnBlendEquationSeparate =
        reinterpret_cast<PFNGLBLENDEQUATIONSEPARATEPROC>(CYOLTglExt::LookUp("glBlendEquationSeparate"));
}

// In the fallback the alpha factors are dropped and alpha is blended with the RGB ones. The ::
// reaches the GL function outside this namespace.
void OGLUtils::glBlendFuncSeparate(GLenum eSrcRGB, GLenum eDstRGB, GLenum eSrcAlpha, GLenum eDstAlpha)
{
    if (s_pfnBlendFuncSeparate)
        s_pfnBlendFuncSeparate(eSrcRGB, eDstRGB, eSrcAlpha, eDstAlpha);
    else
        ::glBlendFunc(eSrcRGB, eDstRGB);
}

// As above, the fallback applies the RGB equation to alpha too.
void OGLUtils::glBlendEquationSeparate(GLenum eModeRGB, GLenum eModeAlpha)
{
    if (s_pfnBlendEquationSeparate)
        s_pfnBlendEquationSeparate(eModeRGB, eModeAlpha);
    else
        ::glBlendEquation(eModeRGB);
}

// Without the :: the name would find this function again and recurse without end.
void OGLUtils::glBlendColor(GLfloat fRed, GLfloat fGreen, GLfloat fBlue, GLfloat fAlpha)
{
    ::glBlendColor(fRed, fGreen, fBlue, fAlpha);
}

// n is the material's index in the scene. This sets the full blend state at once, so nothing is
// left over from the material drawn before; switching blending off again is up to the caller.
void OGLUtils::EnableMaterialBlending(const CScene &scene, unsigned n)
{
    glEnable(GL_BLEND);
    // The unqualified names resolve to this namespace's wrappers, so the fallbacks apply here as
    // well.
    glBlendFuncSeparate(ConvertBendFuncToGL(scene.GetMaterialBlendSourceRGB(n)),
                        ConvertBendFuncToGL(scene.GetMaterialBlendDestRGB(n)),
                        ConvertBendFuncToGL(scene.GetMaterialBlendSourceAlpha(n)),
                        ConvertBendFuncToGL(scene.GetMaterialBlendDestAlpha(n)));
    glBlendEquationSeparate(ConvertBendOpToGL(scene.GetMaterialBlendRGBOp(n)),
                            ConvertBendOpToGL(scene.GetMaterialBlendAlphaOp(n)));
    // Matters only to the constant-colour and constant-alpha factors; the other factors ignore it.
    const YOLTVec4 vColour = scene.GetMaterialBlendColour(n);
    glBlendColor(vColour.x, vColour.y, vColour.z, vColour.w);
}

// The model file stores the GL values themselves, so this checks and does not translate. The 0 for
// an unknown value is no blend equation: GL answers it with GL_INVALID_ENUM and keeps the equation
// it had.
GLenum OGLUtils::ConvertBendOpToGL(EMEKBlendOp eOp)
{
    switch (static_cast<GLenum>(eOp))
    {
        case GL_FUNC_ADD:
        case GL_MIN:
        case GL_MAX:
        case GL_FUNC_SUBTRACT:
        case GL_FUNC_REVERSE_SUBTRACT: return eOp;
        default: return 0;
    }
}

// A result of 0 is ambiguous, because GL_ZERO is itself 0: an unknown value ends up blending like
// GL_ZERO.
GLenum OGLUtils::ConvertBendFuncToGL(EMEKBlendFunc eFunc)
{
    const GLenum e = eFunc;
    // The GL factors form two unbroken ranges, 0x0300 to 0x0308 and 0x8001 to 0x8004, plus 0 and
    // 1. A value between them, such as 0x0309, is refused.
    const bool bValid = e == GL_ZERO || e == GL_ONE || (e >= GL_SRC_COLOR && e <= GL_SRC_ALPHA_SATURATE) ||
                        (e >= GL_CONSTANT_COLOR && e <= GL_ONE_MINUS_CONSTANT_ALPHA);
    return bValid ? e : 0;
}

GLenum OGLUtils::GetGLenumTypeFromMEKDataType(EYOLTDataType eType)
{
    for (const SDataType &row : c_pDataTypes)
        if (row.eType == eType)
            return row.eGLType;
    return 0;
}

// GL_FALSE also comes back for a type without a row, so a caller has to use
// GetGLenumTypeFromMEKDataType, which gives 0 then, to find out whether the type is known.
GLboolean OGLUtils::GetGLenumNormFromMEKDataType(EYOLTDataType eType)
{
    for (const SDataType &row : c_pDataTypes)
        if (row.eType == eType)
            return row.bNormalised ? GL_TRUE : GL_FALSE;
    return GL_FALSE;
}

// The tests run from cheap to costly and stop at the first failure. Both the names and the
// pointers are checked, since a driver may list an extension and still give no address for one of
// its functions.
bool OGLUtils::CanRenderShaders(const SYOLTContext *pContext)
{
    if (!pContext || !pContext->pglExt)
        return false;
    for (const char *pszExtension : c_apszShaderExtensions)
        if (!CYOLTglExt::IsGLExtensionSupported(pszExtension))
            return false;
    return HasShaderEntryPoints(*pContext->pglExt);
}

const char *OGLUtils::GetEffectFileTemplate()
{
    return c_pszTemplateEffectFile;
}

// Reads and parses the whole file at each call and keeps nothing of it.
bool OGLUtils::UtilIsValidEffectName(const char *pszFile, const char *pszEffect)
{
    if (!pszFile || !pszEffect)
        return false;
    CYOLTGOBOParser parser;
    CYOLTString sError;
    // ParseFromFile reports success as 0. The error text is required by the call and then dropped.
    if (parser.ParseFromFile(pszFile, &sError) != 0)
        return false;
    for (const SYOLTGOBOParserEffect &effect : parser.vEffects)
        if (std::strcmp(effect.sName.c_str(), pszEffect) == 0)
            return true;
    return false;
}
