// Where the viewer finds the programs it starts.
#include "ToolPaths.h"

#include "PathUtils.h"

namespace ToolPaths
{
    // Both searches pass FindSuiteProgram the stored path, the default, the start-up folder and
    // the program name. The default is joined without adding a separator, so the constant has to
    // bring any that is needed.
    FXString FindConverter(const CTovanData &settings)
    {
        const FXString sStart = settings.GetStartupDirectory();
        return FindSuiteProgram(settings.GetPathCollada2MEK(), sStart + CTovanData::c_pszCollada2MEKFromStartup, sStart,
                                "Collada2MEK");
    }

    FXString FindTextureTool(const CTovanData &settings)
    {
        const FXString sStart = settings.GetStartupDirectory();
        return FindSuiteProgram(settings.GetPathMipsmithGUI(), sStart + CTovanData::c_pszMipsmithFromStartup, sStart,
                                "YOLMipsmith");
    }
}
