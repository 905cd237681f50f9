// MEL text the plug-in hands to Maya: string literals and the translator writer's statements.
#pragma once

#include <string>

// The MEL string literal of a text: in double quotes, with '\', '"', line ends and tabs escaped, so
// that MEL reads back exactly the text and runs nothing of it.
std::string MelString(const std::string &sText);

// The writer's MEL: five optionVar -stringValue statements, one a line, setting MEKFile (the file's full
// name), MEKBuild, MEKVersion, MEKMode (the access mode as a decimal number) and D3DPresent ("1").
std::string WriterMel(const std::string &sFullName, int nMode);
