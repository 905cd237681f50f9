// Control characters of printed names as escapes.
#include "YOLTPrintable.h"

#include <cstdio>

std::string YOLTPrintableText(const char *pszText)
{
    std::string s;
    for (const char *p = pszText; p && *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n')
            s += "\\n";
        else if (c == '\r')
            s += "\\r";
        else if (c == '\t')
            s += "\\t";
        else if (c < 0x20 || c == 0x7f)
        {
            char ac[8];
            snprintf(ac, sizeof(ac), "\\x%02x", c);
            s += ac;
        }
        else
            s += char(c);
    }
    return s;
}
