// CYOLTFormat: printf-style formatting into a fixed buffer.
#include "YOLTFormat.h"

#include <cstdio>

CYOLTFormat::CYOLTFormat(const char *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(m_ac, sizeof(m_ac), pszFormat, args);
    va_end(args);
}

CYOLTFormat::CYOLTFormat(const char *pszFormat, va_list args)
{
    vsnprintf(m_ac, sizeof(m_ac), pszFormat, args);
}
