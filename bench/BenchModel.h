// Building model records in memory for the model-file benchmarks: arrays in the C allocator (as the model frees
// them) and vertex channels.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "YOLTModelMEK.h"

namespace yolbench
{

    // nCount zero-filled elements; the program ends with a message when there is no memory.
    template<typename T>
    T *Alloc(size_t nCount)
    {
        T *p = nullptr;
        if (!SafeAlloc(p, nCount))
        {
            fprintf(stderr, "out of memory\n");
            exit(1);
        }
        return p;
    }

    // A channel of nComponents values of the type per vertex, at the offset of an interleaved vertex of nStride
    // bytes.
    inline void Channel(CMEKData &c, EYOLTDataType eType, uint32_t nComponents, uint32_t nOffset, uint32_t nStride)
    {
        c.eDataType = eType;
        c.nComponents = nComponents;
        c.nByteStride = nStride;
        YOLTModelMEKSetDataOffset(c, nOffset);
    }

} // namespace yolbench
