// OGLUtils: OpenGL helpers of the effects: error names, the separate blend functions with their fallback, the
// model file's blend and vertex-data enumerations as GL enumerations, and whether shaders can run.
#pragma once

#include <GL/gl.h>

#include <fx.h>

#include "YOLTModelMEK.h"
#include "YOLTglExt.h"

class CScene;

namespace OGLUtils
{
    // A model-file vertex data type with its GL component type and normalised flag.
    struct SDataType
    {
        EYOLTDataType eType;
        GLenum eGLType;
        bool bNormalised;
    };
    // The 9 data types with a GL equivalent.
    extern const SDataType c_pDataTypes[9];

    // "GL_INVALID_ENUM" to "GL_OUT_OF_MEMORY" for 0x500 to 0x505; empty for any other code.
    FX::FXString GetGLErrorString(GLenum eError);
    // Empties the GL error queue; prints nothing (the text is ignored).
    void PrintGLErrors(const char *pszText);

    // Fetches the separate blend functions through the extension seam's lookup, with a context current. The
    // back end calls it once in APIInit.
    void LoadBlendFunctions();
    // The separate blend calls; where the driver gave no entry point (or before LoadBlendFunctions) they fall
    // back to glBlendFunc (srcRGB, dstRGB) and glBlendEquation (modeRGB).
    void glBlendFuncSeparate(GLenum eSrcRGB, GLenum eDstRGB, GLenum eSrcAlpha, GLenum eDstAlpha);
    void glBlendEquationSeparate(GLenum eModeRGB, GLenum eModeAlpha);
    void glBlendColor(GLfloat fRed, GLfloat fGreen, GLfloat fBlue, GLfloat fAlpha);
    // Enables blending with the material's separate blend functions and equations and its blend colour.
    void EnableMaterialBlending(const CScene &scene, unsigned nMaterial);

    // Model-file values to GL enumerations: the identity on the valid values, 0 for anything else.
    GLenum ConvertBendOpToGL(EMEKBlendOp eOp);
    GLenum ConvertBendFuncToGL(EMEKBlendFunc eFunc);
    // From c_pDataTypes: the GL component type and the normalised flag; 0 (false) for a type without a row.
    GLenum GetGLenumTypeFromMEKDataType(EYOLTDataType eType);
    GLboolean GetGLenumNormFromMEKDataType(EYOLTDataType eType);

    // True when the context can run the shader effects: it names GL_ARB_shader_objects, GL_ARB_vertex_shader and
    // GL_ARB_fragment_shader, and every shader-object, uniform and vertex-attribute entry point the effects call
    // is in its table. Otherwise the fixed-function effects are used, and no null entry point is ever called.
    // False for a null context or table. Needs the context current.
    bool CanRenderShaders(const SYOLTContext *pContext);

    // The empty effect file the add-material dialog writes: 235 characters, line feeds, the names left empty so
    // it does not read until the user fills them in. A constant text; the caller must not free it.
    const char *GetEffectFileTemplate();
    // True when the effect file reads without error and one of its effects is named exactly pszEffect
    // (case-sensitive). False for a file that cannot be read or parsed, or a null argument; no message.
    bool UtilIsValidEffectName(const char *pszFile, const char *pszEffect);
}
