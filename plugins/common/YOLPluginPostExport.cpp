// The message of a post-export command that a failed export does not start.
#include "YOLPluginPostExport.h"

#include "YOLTPrintable.h"

std::string YOLPluginPostExportNotStarted(const std::string &sCommand)
{
    return "The post-export command \"" + YOLTPrintableText(sCommand) + "\" is not started: the export failed.";
}
