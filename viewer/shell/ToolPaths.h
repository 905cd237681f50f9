// Where the viewer finds the programs it starts: the converter Collada2MEK and the texture tool YOLMipsmith.
#pragma once

#include "TovanData.h"

#include <fx.h>

namespace ToolPaths
{
    // The stored path; else the default beside the start-up folder; else the program of that name in the viewer's
    // own folder, then in the build tree's folder for it; else on PATH (see FindSuiteProgram). A relative stored
    // path counts from the start-up folder. Empty when none is an executable file; the settings are not changed.
    FXString FindConverter(const CTovanData &settings);
    FXString FindTextureTool(const CTovanData &settings);
}
