// MPxCommand of the Maya stand-in: the base of MEL commands. By default a command cannot be undone
// and has no syntax; the host deletes it after doIt.
#pragma once

#include <maya/MArgList.h>
#include <maya/MStatus.h>

class MPxCommand
{
public:
    MPxCommand() = default;
    virtual ~MPxCommand();

    virtual MStatus doIt(const MArgList &sArgs) = 0;
    virtual MStatus undoIt();
    virtual MStatus redoIt();
    virtual bool isUndoable() const;
    virtual bool hasSyntax() const;

    MPxCommand(const MPxCommand &) = delete;
    MPxCommand &operator=(const MPxCommand &) = delete;
};
