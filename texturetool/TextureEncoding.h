// The encode of a working texture into its output, and the 8-bit preview of an output, without widgets.
#pragma once

#include "PixelType.h"

namespace yoltexlib
{
    class CYOLTextureHeader;
    class CYOLTextureData;
    class YOLTextureUtilities;
}

namespace texturetool
{

    // What the encoding dialog chose.
    struct EncodeChoice
    {
        yoltexlib::PixelType pixelType = yoltexlib::ePT_NONE;
        unsigned int mipMapCount = 0; // levels below the top
        bool flipped = false;
        int etcMode = 0;         // E_ETC_ENCODING_MODE, read for the ETC type only
        int yoltcMode = 0;       // E_YOLTC_ENCODING_MODE, read for the YOLTC types only
        int yoltcIterations = 0; // 0 to 8, read for the YOLTC types only
    };

    // The mode CompressYOL gets: the ETC method for the ETC type, 3 for every other type.
    int encodeModeOf(const EncodeChoice &choice);

    // The output header for a working texture: a copy of `input` with the twiddle flag cleared and the MIP
    // count, pixel type and vertical flip chosen.
    yoltexlib::CYOLTextureHeader outputHeaderFor(const yoltexlib::CYOLTextureHeader &input, const EncodeChoice &choice);

    // Encodes the working texture (`inputHeader`, `inputData`, left as they were) into `outputHeader`'s pixel
    // type with the library's CompressYOL. The YOLTC parameters of `choice` are handed to the library just
    // before it and taken back on every exit. A working texture of another precision than the output format's
    // is encoded from a copy. `outputHeader` and `outputData` are replaced only when the encode succeeded;
    // a failure throws (YOLException from the library) and leaves them as they were.
    void encodeTexture(yoltexlib::YOLTextureUtilities &library, yoltexlib::CYOLTextureHeader &inputHeader,
                       yoltexlib::CYOLTextureData &inputData, yoltexlib::CYOLTextureHeader &outputHeader,
                       yoltexlib::CYOLTextureData &outputData, const EncodeChoice &choice);

    // Decodes every surface and level of an output with the library's DecompressYOL and makes it 8-bit RGBA in
    // the display layout (DisplayLayout.h). `preview` is replaced only on success; a failure throws.
    void decodePreview(yoltexlib::YOLTextureUtilities &library, const yoltexlib::CYOLTextureHeader &outputHeader,
                       const yoltexlib::CYOLTextureData &outputData, yoltexlib::CYOLTextureData &preview);

} // namespace texturetool
