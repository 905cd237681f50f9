// CYOLTFormat: a printf-style text formatted into a fixed buffer of the object, the libraries' one
// formatting helper for messages; a longer text is cut to kMaxChars characters.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

class CYOLTFormat
{
public:
    static const size_t kMaxChars = 1023;

    explicit CYOLTFormat(const char *pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // The same from the values of a caller's variable argument list (which the caller started and ends).
    CYOLTFormat(const char *pszFormat, va_list args)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 0)))
#endif
        ;
    CYOLTFormat(const CYOLTFormat &) = delete;
    CYOLTFormat &operator=(const CYOLTFormat &) = delete;

    const char *c_str() const
    {
        return m_ac;
    }

private:
    char m_ac[kMaxChars + 1];
};

// The whole text of a printf-style format with the values of a caller's variable argument list (which the
// caller started and ends), of any length, for sinks that must not cut a message; empty for a null format or
// a formatting error.
std::string YOLTFormatText(const char *pszFormat, va_list args)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 0)))
#endif
    ;
