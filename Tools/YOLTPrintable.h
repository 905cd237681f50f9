// Texts from files (names in a document, a model, a source) made safe to print on one line.
#pragma once

#include <string>

// The text with every control character escaped: line feed, carriage return and tab as \n, \r and \t, the
// others as \xNN. A null text gives "". Other bytes (UTF-8 included) stay as they are.
std::string YOLTPrintableText(const char *pszText);
inline std::string YOLTPrintableText(const std::string &sText)
{
    return YOLTPrintableText(sText.c_str());
}
