// PNG image data counted with zlib's inflate, into one scratch buffer that every step overwrites.
#include "ImagePNGInflate.h"

#include <zlib.h>

#include <algorithm>

namespace
{
    const size_t kScratch = 16384;

    uint32_t BE32(const unsigned char *p)
    {
        // PNG stores integers most significant byte first; widening before the shift keeps a top
        // byte of 128 or more out of the sign bit.
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
}

EPNGInflate CountPNGImageData(const unsigned char *pData, size_t nBytes, size_t nOffset, uint64_t nNeeded,
                              std::string &sMessage)
{
    const uint32_t kIDAT = 0x49444154u, kIEND = 0x49454E44u;
    z_stream stream = {};
    // The window size the stream's header gives, as libpng reads it.
    if (inflateInit2(&stream, 0) != Z_OK)
    {
        sMessage = "out of memory";
        return EPNGInflate::Damaged;
    }
    unsigned char acScratch[kScratch];
    uint64_t nOut = 0;
    // Stands unless inflate fails: running out of chunks, reaching IEND or an early stream end all
    // leave it.
    EPNGInflate eResult = EPNGInflate::CutShort;
    // 12 bytes are a chunk's length, type and CRC; the subtraction cannot wrap as long as nOffset
    // is at most nBytes.
    for (size_t nChunk = nOffset; nOut < nNeeded && nBytes - nChunk >= 12;)
    {
        const uint32_t nLength = BE32(pData + nChunk), nType = BE32(pData + nChunk + 4);
        const size_t nNext = nChunk + 12 + nLength;
        if (nType == kIEND || nNext > nBytes)
            break;
        if (nType == kIDAT)
        {
            // Only the input is replaced: the inflate state carries over, since one zlib stream
            // may be split across IDAT chunks at any byte.
            stream.next_in = const_cast<Bytef *>(pData + nChunk + 8);
            stream.avail_in = nLength;
            int nStatus = Z_OK;
            while (nOut < nNeeded && nStatus == Z_OK && stream.avail_in > 0)
            {
                stream.next_out = acScratch;
                // Capped so the count never passes nNeeded: 20000 bytes take steps of at most
                // 16384, then 3616.
                stream.avail_out = uInt(std::min<uint64_t>(kScratch, nNeeded - nOut));
                const uInt nRoom = stream.avail_out;
                nStatus = inflate(&stream, Z_NO_FLUSH);
                nOut += nRoom - stream.avail_out;
            }
            if (nStatus == Z_STREAM_END)
                break;
            if (nStatus != Z_OK)
            {
                sMessage = stream.msg               ? stream.msg
                           : nStatus == Z_NEED_DICT ? "missing LZ dictionary"
                                                    : "damaged LZ stream";
                eResult = EPNGInflate::Damaged;
                break;
            }
        }
        nChunk = nNext;
    }
    inflateEnd(&stream);
    // Tested before eResult, so an error reported along with the last needed byte still counts as
    // Complete.
    if (nOut >= nNeeded)
        return EPNGInflate::Complete;
    return eResult;
}
