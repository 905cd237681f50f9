// Shader loading: GLSL text or a precompiled binary into a GL shader object, and two shaders linked into a
// program, through the entry points of an SYOLTContext. Each returns 0 on success and 1 on failure, with the
// failure's text in the caller's string; nothing is thrown. Objects that fail are deleted and their handle is 0.
#pragma once

#include <GL/gl.h>

#include "YOLTString.h"
#include "YOLTglExt.h"

// Compiles the NUL-terminated source as a shader of the type. On success *pShader names it and *pError is left
// as it was; on failure *pError is "Failed to compile shader: " + the info log + "\n".
int YOLTShaderLoadSourceFromMemory(const char *pszSource, GLenum eType, GLuint *pShader, CYOLTString *pError,
                                   const SYOLTContext *pContext);

// Loads nSize bytes of a shader binary of the format through glShaderBinaryTSL. Without that entry point:
// "Error: Unable to load binary shader as they are unsupported.\n" and no object is made; a GL error after the
// upload: "Failed to load binary shader\n".
int YOLTShaderLoadBinaryFromMemory(const void *pData, unsigned nSize, GLenum eType, GLenum eFormat, GLuint *pShader,
                                   CYOLTString *pError, const SYOLTContext *pContext);

// Empties *pError, then with a non-zero format tries the binary file, and otherwise (or when that fails) compiles
// the source file. Files are read through CYOLTResourceFile (disk, then the in-memory file table). A binary that
// cannot be used appends "Failed to open shader " + its name + "\n" (after the binary loader's own text) and the
// source is compiled all the same; a missing source appends the same line for the source and fails.
int YOLTShaderLoadFromFile(const char *pszBinaryFile, const char *pszSourceFile, GLenum eType, GLenum eFormat,
                           GLuint *pShader, CYOLTString *pError, const SYOLTContext *pContext);

// Attaches the fragment shader, then the vertex shader, binds attribute i to ppszAttributes[i], links and makes the
// program current. On failure *pError is "Failed to link: " + the info log + "\n".
int YOLTCreateProgram(GLuint *pProgram, GLuint nVertexShader, GLuint nFragmentShader, const char *const *ppszAttributes,
                      int nAttributes, CYOLTString *pError, const SYOLTContext *pContext);

// Every function fails first with "Error: Unable to load shader, pContext or pgleseExt is Null.\n" for a null context
// or table, and then with "Error: Unable to load shader as shaders are unsupported.\n" where the context cannot run
// shaders (OGLUtils::CanRenderShaders).
