// A plug-in module for the tests of the signal machinery: it holds its own copy of the tools library and saves a
// file through it, as an exporter plug-in does inside its host.
#include <cerrno>
#include <cstring>

#include "YOLTOutputFile.h"

// Writes the text to the path; 0, or the errno value of the failure.
extern "C" __attribute__((visibility("default"))) int YOLTestSaveThroughModule(const char *pszPath, const char *pszText)
{
    return YOLTWriteFile(pszPath, pszText, std::strlen(pszText)) ? 0 : errno;
}
