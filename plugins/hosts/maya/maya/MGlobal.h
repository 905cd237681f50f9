// MGlobal of the Maya stand-in: MEL execution.
#pragma once

#include <maya/MString.h>

class MGlobal
{
public:
    // Hands MEL text to the host. The stand-in records every text, and runs a text only when it is
    // made of option-variable statements (optionVar -stringValue "name" "value"; optionVar -remove
    // "name";); other MEL is recorded, not run. Always succeeds.
    static MStatus executeCommand(const MString &sCommand, bool bDisplayEnabled = false, bool bUndoEnabled = false);
};
