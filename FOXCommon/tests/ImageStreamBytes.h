// The bytes a toolkit image writer put into a memory stream, for the image file tests and benchmarks.
#pragma once

#include <algorithm>

#include <fx.h>

#include "ImageFileWriters.h"

namespace image_test
{
    // Takes the bytes written so far out of the stream and closes it.
    inline Bytes StreamBytes(FXMemoryStream &stream)
    {
        const FXuval nUsed = FXuval(stream.position());
        FXuchar *pData = nullptr;
        FXuval nSize = 0;
        stream.takeBuffer(pData, nSize);
        stream.close();
        Bytes v(pData, pData + std::min(nUsed, nSize));
        FXFREE(&pData);
        return v;
    }
} // namespace image_test
