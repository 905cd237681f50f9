// Debug output of the tools library.
#include "YOLTError.h"

#include <cstdarg>
#include <cstdio>

#include "YOLTFormat.h"

void YOLTErrorOutputDebug(const char *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const CYOLTFormat sText(pszFormat, args);
    va_end(args);
    fputs(sText.c_str(), stderr);
}
