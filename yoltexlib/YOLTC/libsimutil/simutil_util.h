/* Small support functions of the YOLTC compressor: 2D tables, power-of-two test, debug stream. */
#pragma once

#include <stdio.h>

#ifdef __cplusplus
extern "C"
{
#endif

    /* The compressor's debug stream; null (nothing written) unless a program sets it. */
    extern FILE *GlobDebugOutput;

    /* Count pointers, each to n elements of ElemSize bytes, optionally filled with *FillElem; null on failure. */
    void **util_alloc_2d(int Count, int n, int ElemSize, const void *FillElem);
    void util_free_2d(int Count, int n, void **Table);
    /* 1 for 1, 2, 4, ...; 0 for 0, negative values and everything else. */
    int util_number_is_power_2(int n);
    /* fprintf that flushes stdout and stderr at once. */
    int fprintf_flush(FILE *Stream, const char *Format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

#ifdef __cplusplus
}
#endif
