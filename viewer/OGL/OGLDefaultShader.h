// OGLDefaultShader: the built-in effect file of the default look, registered at start-up in the in-memory file
// table (copy false, size without the NUL) under c_pszFileName.
#pragma once

namespace OGLDefaultShader
{
    // "OGLDefaultShader.gobo". Naming it links the registration in.
    extern const char *const c_pszFileName;
}
