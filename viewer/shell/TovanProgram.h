// The viewer program's identity (name, vendor, version, settings name), the constants every unit of the shell
// shares, and the file-type tables of its file dialogs.
#pragma once

#include "ShaderFileFormats.h"
#include "TovanFileFormats.h"
#include "TovanTypes.h"

#include <fx.h>

#include <string>

namespace TovanProgram
{
    constexpr const char *kProgramName = "YOLTovan";
    constexpr const char *kVendorName = "Tessaline Technologies";
    constexpr int kMajorVersion = 1;
    constexpr int kMinorVersion = 7;
    constexpr const char *kVersionSuffix = "";
    // The about box's text, formatted with the major and minor numbers and the suffix.
    constexpr const char *kAboutFormat = "YOLTovan version %d.%d %s";
}

// The versioned name "YOLTovan v1.7 " (one trailing blank: the empty suffix follows it). It names the viewer's
// settings registry and starts every main-window title.
std::string GetAppName();

// The title suffix of an API type: " - OpenGLES2", " - OpenGLES1", " - OpenGL", " - DirectX9", " - DirectX10";
// " - ERROR" for any other value.
const char *GetAPITitleSuffix(int nAPIType);

// The API names of the desktop and ES 2 back ends, as the preferences page lists them.
extern const std::string c_aApiNames[4];
