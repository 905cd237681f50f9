// MGlobal of the Maya stand-in.
#include <maya/MGlobal.h>

#include "YOLMayaHost.h"

MStatus MGlobal::executeCommand(const MString &sCommand, bool bDisplayEnabled, bool bUndoEnabled)
{
    return CMayaHost::Get().ExecuteMel(sCommand.asChar(), bDisplayEnabled, bUndoEnabled);
}
