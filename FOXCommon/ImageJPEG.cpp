// JPEG images through libjpeg, RGB or CMYK scaled by K as ImageMagick reads them, with no output; libjpeg's
// failures in this project's words. A file whose scans are whole but which ends without its end marker is read:
// DecodeJPEG then returns true with sReason set to the warning ("ends without its end marker; every scan is whole").
#include <cstdio>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it needs its types.
#include <jerror.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ImageDecodeDetail.h"

namespace
{
    const uint64_t kJPEGMemoryPerByte = 8 * 64 * sizeof(JCOEF);
    const uint64_t kJPEGWorkingMemory = uint64_t(64) << 20;
    // Each scan passes over every block of its components, however few bytes it takes: the blocks all scans may
    // visit per byte of the file. A file as small as its blocks allow (a bit each) gets 32 whole-image scans;
    // encoders write about ten, most of them over one component.
    const uint64_t kJPEGBlockVisitsPerByte = 256;

    // libjpeg's error manager with the way back and everything the error path must release or report.
    struct SJPEGRead
    {
        jpeg_error_mgr mgr;
        jmp_buf jump;
        char acMessage[JMSG_LENGTH_MAX]; // libjpeg's words, or the reason of a refusal of ours
        int nCode;                       // libjpeg's message code; -1 for a refusal of ours
        // The bytes ran out: libjpeg goes on behind an end marker of its own, and any failure from here on is the
        // file's missing bytes.
        bool bEndReached;
        FXColor *pPixels;
        uint64_t nVisitBudget; // block visits left to the scans
        int nLastScan;
        // Per component and coefficient, the lowest bit the scans have coded so far; kNotCoded before the first
        // scan that codes it. A whole file ends with every coefficient of every component at bit 0.
        signed char anCodedTo[MAX_COMPONENTS][DCTSIZE2];
    };

    const signed char kNotCoded = -1;

    [[noreturn]] void OnError(j_common_ptr pInfo)
    {
        SJPEGRead *pRead = reinterpret_cast<SJPEGRead *>(pInfo->err);
        (*pInfo->err->format_message)(pInfo, pRead->acMessage);
        pRead->nCode = pInfo->err->msg_code;
        std::longjmp(pRead->jump, 1);
    }

    [[noreturn]] void Fail(SJPEGRead &read, const char *pszMessage)
    {
        std::snprintf(read.acMessage, sizeof(read.acMessage), "%s", pszMessage);
        read.nCode = -1;
        std::longjmp(read.jump, 1);
    }

    // Why libjpeg stopped, as the end of a sentence about the file.
    std::string ReasonOf(const SJPEGRead &read)
    {
        if (read.bEndReached)
            return "is cut short";
        switch (read.nCode)
        {
            case -1: return std::string("cannot be decoded: ") + read.acMessage;
            case JERR_NO_BACKING_STORE:
            case JERR_OUT_OF_MEMORY: return "cannot be decoded: it needs more memory than its bytes justify";
            case JERR_CONVERSION_NOTIMPL: return "cannot be decoded: its colour space is not read";
            case JERR_COMPONENT_COUNT: return "cannot be decoded: it has more colour components than are read";
            case JERR_BAD_HUFF_TABLE:
            case JERR_DHT_INDEX:
            case JERR_HUFF_CLEN_OVERFLOW:
            case JERR_HUFF_MISSING_CODE: return "is damaged: a Huffman table is not valid";
            case JERR_NO_HUFF_TABLE: return "is damaged: a scan uses a Huffman table the file does not define";
            case JERR_DQT_INDEX: return "is damaged: a quantisation table is not valid";
            case JERR_NO_QUANT_TABLE:
                return "is damaged: a component uses a quantisation table the file does not define";
            case JERR_BAD_LENGTH: return "is damaged: a marker segment has the wrong length";
            case JERR_SOF_DUPLICATE:
            case JERR_SOF_UNSUPPORTED: return "is damaged: it has a second frame header";
            case JERR_BAD_COMPONENT_ID: return "is damaged: a scan names a component the frame does not have";
            case JERR_BAD_MCU_SIZE: return "is damaged: a scan's sampling factors are too large";
            case JERR_BAD_SAMPLING: return "is damaged: its sampling factors are not valid";
            case JERR_BAD_PROGRESSION:
            case JWRN_BOGUS_PROGRESSION: return "is damaged: its scans do not follow the progression";
            case JERR_BAD_DCT_COEF: return "is damaged: its image data is not valid";
            case JERR_UNKNOWN_MARKER: return "is damaged: it has an unknown marker";
            case JERR_SOI_DUPLICATE:
            case JERR_SOS_NO_SOF:
            case JERR_SOF_NO_SOS:
            case JERR_NO_IMAGE:
            case JERR_EOI_EXPECTED: return "is damaged: its markers are out of order";
            default: return std::string("is damaged: libjpeg reports \"") + read.acMessage + "\"";
        }
    }

    // Warnings are not printed. The end of the bytes is noted, and libjpeg goes on behind the end marker it puts
    // there: a file without its own end marker is whole when its scans are. Image data that ends before its last
    // block (at the end of the bytes, or at a marker), a restart marker that is not where the data needs it, or a
    // Huffman code that is not valid ends the reading at once: libjpeg would go on with made-up data for every block
    // left. So does a progressive scan that codes again what earlier scans coded: libjpeg would pass over every
    // block for nothing, as often as the file repeats it.
    void OnMessage(j_common_ptr pInfo, int nLevel)
    {
        if (nLevel >= 0)
            return;
        switch (pInfo->err->msg_code)
        {
            case JWRN_JPEG_EOF: reinterpret_cast<SJPEGRead *>(pInfo->err)->bEndReached = true; break;
            case JWRN_HIT_MARKER:
            case JWRN_MUST_RESYNC:
            case JWRN_HUFF_BAD_CODE:
            case JWRN_BOGUS_PROGRESSION: OnError(pInfo);
            default: break;
        }
    }

    // Called as libjpeg works through the input, before each scan's data with the scan's parameters set: each new
    // scan spends its blocks from the budget and takes note of the bits it codes. A progressive scan may refine what
    // earlier scans coded (Ah above 0, which libjpeg checks), but a first scan of a coefficient that a first scan
    // coded already repeats it: libjpeg would pass over every block again for nothing, as often as the file asks.
    void OnProgress(j_common_ptr pCommon)
    {
        j_decompress_ptr pInfo = reinterpret_cast<j_decompress_ptr>(pCommon);
        SJPEGRead *pRead = reinterpret_cast<SJPEGRead *>(pInfo->err);
        if (pInfo->input_scan_number == pRead->nLastScan)
            return;
        pRead->nLastScan = pInfo->input_scan_number;
        uint64_t nBlocks = 0;
        for (int c = 0; c < pInfo->comps_in_scan; ++c)
            nBlocks += uint64_t(pInfo->cur_comp_info[c]->width_in_blocks) * pInfo->cur_comp_info[c]->height_in_blocks;
        if (nBlocks > pRead->nVisitBudget)
            Fail(*pRead, "it holds more scans than its bytes justify");
        pRead->nVisitBudget -= nBlocks;
        for (int c = 0; c < pInfo->comps_in_scan; ++c)
        {
            signed char *pCodedTo = pRead->anCodedTo[pInfo->cur_comp_info[c]->component_index];
            if (!pInfo->progressive_mode)
            {
                std::fill(pCodedTo, pCodedTo + DCTSIZE2, 0); // a sequential scan codes the whole component
                continue;
            }
            for (int k = pInfo->Ss; k <= pInfo->Se && k < DCTSIZE2; ++k)
            {
                if (pInfo->Ah == 0 && pCodedTo[k] != kNotCoded)
                    Fail(*pRead, "a scan codes again what an earlier scan coded");
                pCodedTo[k] = static_cast<signed char>(pInfo->Al);
            }
        }
    }

    // True when the scans read have coded every coefficient of every component to its last bit.
    bool ScansAreWhole(const jpeg_decompress_struct &info, const SJPEGRead &read)
    {
        for (int c = 0; c < info.num_components && c < MAX_COMPONENTS; ++c)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (read.anCodedTo[c][k] != 0)
                    return false;
        return true;
    }

    void OnOutput(j_common_ptr)
    {
    }
}

bool ImageDecodeDetail::DecodeJPEG(const unsigned char *pData, size_t nBytes, uint32_t nWidth, uint32_t nHeight,
                                   FXColor **ppPixels, std::string &sReason)
{
    *ppPixels = nullptr;
    jpeg_decompress_struct info = {};
    SJPEGRead read = {};
    std::memset(read.anCodedTo, kNotCoded, sizeof(read.anCodedTo));
    info.err = jpeg_std_error(&read.mgr);
    read.mgr.error_exit = OnError;
    read.mgr.emit_message = OnMessage;
    read.mgr.output_message = OnOutput;
    // Nothing with a destructor lives between here and the last libjpeg call.
    if (setjmp(read.jump))
    {
        jpeg_destroy_decompress(&info);
        std::free(read.pPixels);
        sReason = ReasonOf(read);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_progress_mgr progress = {};
    progress.progress_monitor = OnProgress;
    info.progress = &progress;
    read.nVisitBudget = kJPEGBlockVisitsPerByte * nBytes;
    // libjpeg's own memory, the whole image's coefficients for a progressive file included: what the check let
    // the file's bytes hold (each block a bit or more: 128 bytes of coefficients per bit, 1 KiB per byte) and
    // working rows. Past it libjpeg stops with an error instead of allocating.
    info.mem->max_memory_to_use = long(std::min<uint64_t>(kJPEGMemoryPerByte * nBytes + kJPEGWorkingMemory, LONG_MAX));
    jpeg_mem_src(&info, pData, static_cast<unsigned long>(nBytes));
    jpeg_read_header(&info, TRUE);
    switch (info.jpeg_color_space)
    {
        case JCS_GRAYSCALE:
        case JCS_RGB:
        case JCS_YCbCr: info.out_color_space = JCS_RGB; break;
        case JCS_CMYK:
        case JCS_YCCK: info.out_color_space = JCS_CMYK; break;
        default: ERREXIT(&info, JERR_CONVERSION_NOTIMPL);
    }
    jpeg_start_decompress(&info);
    if (info.output_width != nWidth || info.output_height != nHeight ||
        info.output_components != (info.out_color_space == JCS_RGB ? 3 : 4))
        Fail(read, "its size changed after the header");

    read.pPixels = static_cast<FXColor *>(std::malloc(size_t(nWidth) * nHeight * sizeof(FXColor)));
    if (!read.pPixels)
        Fail(read, "out of memory");
    JSAMPARRAY ppRow = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                 JDIMENSION(nWidth) * JDIMENSION(info.output_components), 1);
    while (info.output_scanline < info.output_height)
    {
        FXuchar *pOut = reinterpret_cast<FXuchar *>(read.pPixels + size_t(info.output_scanline) * nWidth);
        jpeg_read_scanlines(&info, ppRow, 1);
        const JSAMPLE *pIn = ppRow[0];
        for (uint32_t x = 0; x < nWidth; ++x, pOut += 4)
        {
            if (info.out_color_space == JCS_RGB)
            {
                pOut[0] = pIn[0], pOut[1] = pIn[1], pOut[2] = pIn[2];
                pIn += 3;
            }
            else
            {
                // Each channel scaled by K (libjpeg gives both inverted, as Adobe writes them), rounded.
                const unsigned k = pIn[3];
                for (int c = 0; c < 3; ++c)
                    pOut[c] = FXuchar((pIn[c] * k + 127) / 255);
                pIn += 4;
            }
            pOut[3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    // Past the end of the bytes, only a file whose scans are all there is whole.
    if (read.bEndReached && !ScansAreWhole(info, read))
        Fail(read, "its scans end before its last");
    jpeg_destroy_decompress(&info);
    *ppPixels = read.pPixels;
    sReason = read.bEndReached ? "ends without its end marker; every scan is whole" : "";
    return true;
}
