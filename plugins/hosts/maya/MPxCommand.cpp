// MPxCommand of the Maya stand-in: the base behaviour.
#include <maya/MPxCommand.h>

MPxCommand::~MPxCommand() = default;

MStatus MPxCommand::undoIt()
{
    return MS::kFailure;
}

MStatus MPxCommand::redoIt()
{
    return MS::kFailure;
}

bool MPxCommand::isUndoable() const
{
    return false;
}

bool MPxCommand::hasSyntax() const
{
    return false;
}
