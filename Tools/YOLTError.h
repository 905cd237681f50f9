// Debug output of the tools library.
#pragma once

// Formats one message (cut to 1023 characters) and writes it to standard error.
void YOLTErrorOutputDebug(const char *pszFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
