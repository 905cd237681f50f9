// Debug output of the tools library.
#include "YOLTError.h"

#include <cstdarg>
#include <cstdio>

void YOLTErrorOutputDebug(const char *pszFormat, ...)
{
    char szBuffer[1024];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szBuffer, sizeof(szBuffer), pszFormat, args);
    va_end(args);
    fprintf(stderr, "%s", szBuffer);
}
