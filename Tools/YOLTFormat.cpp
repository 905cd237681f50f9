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

std::string YOLTFormatText(const char *pszFormat, va_list args)
{
    if (!pszFormat)
        return std::string();
    // Measuring uses up its argument list, so it works on a copy and leaves args for the second
    // pass.
    va_list copy;
    va_copy(copy, args);
    const int n = vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    // The extra byte takes vsnprintf's terminating zero: "abc" gives n = 3, a buffer of 4 and a
    // result of length 3.
    std::string s(size_t(n) + 1, '\0');
    vsnprintf(&s[0], s.size(), pszFormat, args);
    s.resize(size_t(n));
    return s;
}
