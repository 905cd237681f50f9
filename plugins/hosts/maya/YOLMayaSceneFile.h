// Scene files of the Maya stand-in: a JSON document (plugins/hosts/README.md) with the scene's nodes
// and option variables to preset.
#pragma once

#include <map>
#include <string>

#include "YOLMayaScene.h"

// Reads the file into the scene (added to the nodes it has) and the option variables (set, replacing
// values of the same names). False, with a message naming the file and the fault, for a file that
// cannot be read, is not JSON, or breaks the format; nothing is changed then.
bool LoadMayaSceneFile(const std::string &sPath, CMayaScene &sScene, std::map<std::string, std::string> &OptionVars,
                       std::string &sError);

// The same for the text of a scene file; sName stands for the file in the message.
bool ReadMayaSceneText(const std::string &sText, const std::string &sName, CMayaScene &sScene,
                       std::map<std::string, std::string> &OptionVars, std::string &sError);
