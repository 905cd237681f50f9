// The post-export command of both exporter plug-ins runs only after an export that wrote its model: a failed export
// names the command it does not start.
#pragma once

#include <string>

// "The post-export command \"deploy.sh\" is not started: the export failed." The command is quoted printable.
std::string YOLPluginPostExportNotStarted(const std::string &sCommand);
