// MGlobal of the Maya stand-in: MEL execution, the script output and the active selection.
#pragma once

#include <maya/MString.h>

class MSelectionList;

class MGlobal
{
public:
    // Hands MEL text to the host. The stand-in records every text, and runs a text only when it is
    // made of option-variable statements (optionVar -stringValue "name" "value"; optionVar -remove
    // "name";); other MEL is recorded, not run. Always succeeds.
    static MStatus executeCommand(const MString &sCommand, bool bDisplayEnabled = false, bool bUndoEnabled = false);
    // Writes a line to the script output; the stand-in records it as a call.
    static void displayInfo(const MString &sText);
    // Write a warning or an error to the script output, which Maya marks as such; the stand-in records
    // each as a call.
    static void displayWarning(const MString &sText);
    static void displayError(const MString &sText);
    // The scene's active selection, in selection order.
    static MStatus getActiveSelectionList(MSelectionList &sList, bool bOrderedSelectionIfAvailable = false);
};
