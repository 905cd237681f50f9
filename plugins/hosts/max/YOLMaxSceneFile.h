// Scene files of the 3ds Max stand-in: a JSON document (plugins/hosts/README.md) with the scene's
// settings, materials and nodes.
#pragma once

#include <string>

#include "YOLMaxScene.h"

// Reads the file into a new scene that replaces sScene. False, with a message naming the file and the
// fault, for a file that cannot be read, is not JSON, or breaks the format; sScene is unchanged then.
bool LoadMaxSceneFile(const std::string &sPath, CMaxScene &sScene, std::string &sError);

// The same for the text of a scene file; sName stands for the file in the message.
bool ReadMaxSceneText(const std::string &sText, const std::string &sName, CMaxScene &sScene, std::string &sError);
