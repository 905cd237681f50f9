// The viewer program's identity, shared constants and file-type tables.
#include "TovanProgram.h"

#include <cstdio>

// Supplies the texts that identify the program: its versioned name, put together from the
// constants of TovanProgram, the title suffix of each API type and a table of API names.
std::string GetAppName()
{
    return std::string(TovanProgram::kProgramName) + " v" + std::to_string(TovanProgram::kMajorVersion) + "." +
           std::to_string(TovanProgram::kMinorVersion) + " " + TovanProgram::kVersionSuffix;
}

// Returns string literals, so the caller may keep the pointer and must not free it.
const char *GetAPITitleSuffix(int nAPIType)
{
    switch (nAPIType)
    {
        case eAPIOGLES2: return " - OpenGLES2";
        case eAPIOGLES1: return " - OpenGLES1";
        case eAPIOGL: return " - OpenGL";
        case eAPIDX9: return " - DirectX9";
        case eAPIDX10: return " - DirectX10";
        default: return " - ERROR";
    }
}

const std::string c_aApiNames[4] = {"OGLES2", "OGL", "DX9", "DX10"};
