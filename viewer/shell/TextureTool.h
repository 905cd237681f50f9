// The texture tool's run: the texture's absolute path and the tool's argument vector. Widget-free.
#pragma once

#include "ChildProcess.h"

#include <string>

namespace TextureTool
{
    // The texture itself when absolute, else the model's folder, "/" and the name.
    std::string TexturePath(const std::string &sTexture, const std::string &sModelDirectory);
    // argv {tool, texture path}: no shell reads either, whatever characters they hold. The tool writes to the
    // viewer's own output.
    yol_process::SChildRequest Request(const std::string &sTool, const std::string &sTexturePath);
    // Whether the tool's run started it (RunChildWhileDrawing waits for its end); its exit status is not looked at.
    bool Started(const yol_process::SChildResult &result);
}
