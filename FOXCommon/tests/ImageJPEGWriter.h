// libjpeg's own compressor for the JPEG tests, which writes what the toolkit's writer cannot: progressive scan
// scripts, restart markers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// jpeglib.h needs stdio's types first.
#include <jpeglib.h>

#include "ImageFileWriters.h"

namespace image_test
{
    // A JPEG of nWidth x nHeight pixels of nComponents samples each (1 grey, 3 RGB), rows top first in vSamples;
    // fnConfigure sets the compressor's parameters after libjpeg's defaults (progression, restart interval, ...).
    inline Bytes LibjpegEncoded(int nWidth, int nHeight, int nComponents, const std::vector<JSAMPLE> &vSamples,
                                const std::function<void(jpeg_compress_struct &)> &fnConfigure)
    {
        jpeg_compress_struct info = {};
        jpeg_error_mgr err;
        info.err = jpeg_std_error(&err);
        jpeg_create_compress(&info);
        unsigned char *pOut = nullptr;
        unsigned long nOut = 0;
        jpeg_mem_dest(&info, &pOut, &nOut);
        info.image_width = JDIMENSION(nWidth);
        info.image_height = JDIMENSION(nHeight);
        info.input_components = nComponents;
        info.in_color_space = nComponents == 1 ? JCS_GRAYSCALE : JCS_RGB;
        jpeg_set_defaults(&info);
        fnConfigure(info);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height)
        {
            JSAMPROW pRow = const_cast<JSAMPLE *>(vSamples.data()) + size_t(info.next_scanline) * nWidth * nComponents;
            jpeg_write_scanlines(&info, &pRow, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        Bytes v(pOut, pOut + nOut);
        std::free(pOut);
        return v;
    }
} // namespace image_test
