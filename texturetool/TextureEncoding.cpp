// The encode of a working texture and the preview of its output through the texture library.
#include "TextureEncoding.h"

#include "PFParams.h"
#include "YOLTextureData.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

using yoltexlib::CYOLTextureData;
using yoltexlib::CYOLTextureHeader;
using yoltexlib::YOLTextureUtilities;

namespace texturetool
{

    namespace
    {
        // The mode of every encode but ETC's.
        const int kDefaultEncodeMode = 3;

        // The encoder parameters handed to the library for one call, taken back on every way out.
        class LentParameters
        {
        public:
            LentParameters(YOLTextureUtilities &library, yoltexlib::PFParams *parameters) : library(library)
            {
                library.setPFParams(parameters);
            }
            ~LentParameters() { library.setPFParams(nullptr); }
            LentParameters(const LentParameters &) = delete;
            LentParameters &operator=(const LentParameters &) = delete;

        private:
            YOLTextureUtilities &library;
        };
    } // namespace

    int encodeModeOf(const EncodeChoice &choice)
    {
        return choice.pixelType == yoltexlib::ePT_ETC_RGB_4BPP ? choice.etcMode : kDefaultEncodeMode;
    }

    CYOLTextureHeader outputHeaderFor(const CYOLTextureHeader &input, const EncodeChoice &choice)
    {
        CYOLTextureHeader output = input;
        output.setTwiddled(false);
        output.setMipMapCount(choice.mipMapCount);
        output.setPixelType(choice.pixelType);
        output.setFlipped(choice.flipped);
        return output;
    }

    void encodeTexture(YOLTextureUtilities &library, CYOLTextureHeader &inputHeader, CYOLTextureData &inputData,
                       CYOLTextureHeader &outputHeader, CYOLTextureData &outputData, const EncodeChoice &choice)
    {
        CYOLTextureHeader header = outputHeader;
        CYOLTextureData data;
        yoltexlib::YOLTCPFParams yoltc(choice.pixelType, yoltexlib::E_YOLTC_ENCODING_MODE(choice.yoltcMode),
                                       choice.yoltcIterations);
        const bool withYOLTC = YOLTextureUtilities::isYOLTC(choice.pixelType);
        const int mode = encodeModeOf(choice);

        // The library converts its input to the format's precision in place: a working texture of another
        // precision goes in as a copy.
        if (library.GetPrecMode(header.getPixelType()) == inputHeader.getPrecMode())
        {
            LentParameters lent(library, withYOLTC ? &yoltc : nullptr);
            library.CompressYOL(inputHeader, inputData, header, data, mode);
        }
        else
        {
            CYOLTextureHeader headerCopy = inputHeader;
            CYOLTextureData dataCopy = inputData;
            LentParameters lent(library, withYOLTC ? &yoltc : nullptr);
            library.CompressYOL(headerCopy, dataCopy, header, data, mode);
        }
        outputHeader = header;
        outputData.swap(data);
    }

    void decodePreview(YOLTextureUtilities &library, const CYOLTextureHeader &outputHeader,
                       const CYOLTextureData &outputData, CYOLTextureData &preview)
    {
        CYOLTextureHeader header = outputHeader;
        CYOLTextureData data = outputData;
        CYOLTextureHeader decodedHeader;
        CYOLTextureData decoded;
        library.DecompressYOL(header, data, decodedHeader, decoded, 0);
        decoded.convertToPrecMode(yoltexlib::ePREC_INT8, decodedHeader);
        preview.swap(decoded);
    }

} // namespace texturetool
