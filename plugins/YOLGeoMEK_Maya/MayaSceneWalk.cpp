// The scene walk of the export command: the Maya scene into scene content. It adds no node yet.
#include "MayaExportCommand.h"

bool MayaExportCommand::WalkScene()
{
    return true;
}
