// 2D table allocation, power-of-two test, flushing formatted output and the debug stream.
#include "simutil_util.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

// Allocates and frees tables of separately allocated rows, tests for powers of two and prints with
// an immediate flush on the standard streams; a table from util_alloc_2d goes back to util_free_2d
// with the same Count.
extern "C"
{
    FILE *GlobDebugOutput = nullptr;

    void **util_alloc_2d(int Count, int n, int ElemSize, const void *FillElem)
    {
        if (Count <= 0 || n < 0 || ElemSize <= 0)
            return nullptr;
        void **Table = static_cast<void **>(calloc(static_cast<size_t>(Count), sizeof(void *)));
        if (!Table)
            return nullptr;
        const size_t BlockBytes = static_cast<size_t>(n) * static_cast<size_t>(ElemSize);
        for (int i = 0; i < Count; ++i)
        {
            // A row without elements still gets one byte, since malloc(0) may return null and
            // would look like a failure.
            Table[i] = malloc(BlockBytes ? BlockBytes : 1);
            if (!Table[i])
            {
                // Only rows 0 to i - 1 exist here, so i is the count to free.
                util_free_2d(i, n, Table);
                return nullptr;
            }
            if (FillElem)
            {
                unsigned char *p = static_cast<unsigned char *>(Table[i]);
                for (int e = 0; e < n; ++e)
                    memcpy(p + static_cast<size_t>(e) * ElemSize, FillElem, static_cast<size_t>(ElemSize));
            }
        }
        return Table;
    }

    void util_free_2d(int Count, int /*n*/, void **Table)
    {
        if (!Table)
            return;
        for (int i = 0; i < Count; ++i)
            free(Table[i]);
        free(Table);
    }

    int util_number_is_power_2(int n)
    {
        // n & (n - 1) clears the lowest set bit: 8 & 7 leaves 0, while 6 & 5 leaves 4.
        return (n > 0 && (n & (n - 1)) == 0) ? 1 : 0;
    }

    int fprintf_flush(FILE *Stream, const char *Format, ...)
    {
        va_list Args;
        va_start(Args, Format);
        const int Result = vfprintf(Stream, Format, Args);
        va_end(Args);
        if (Stream == stdout || Stream == stderr)
            fflush(Stream);
        return Result;
    }

} // extern "C"
