// Comparison of a texture's 8-bit display copy with the 8-bit preview of its encoded output: error metrics
// over one level of one surface, and the per-byte absolute difference the output panel shows scaled.
#pragma once

namespace yoltexlib
{
    class CYOLTextureHeader;
    class CYOLTextureData;
}

namespace texturetool
{

    // The compared texels: level `level` of surface `surface` of both display-layout buffers (DisplayLayout.h),
    // each located through its own header. The differences are d = input byte - output byte per channel.
    // When that level is missing from either side, lies outside either buffer, or has a different size on the
    // two sides, nothing is compared: no texel is read and every metric reports 0.
    struct ComparedTextures
    {
        const yoltexlib::CYOLTextureHeader &inputHeader;
        const yoltexlib::CYOLTextureData &input;
        const yoltexlib::CYOLTextureHeader &outputHeader;
        const yoltexlib::CYOLTextureData &output;
        unsigned int surface;
        unsigned int level;
    };

    // Every metric sets five values: red, green, blue, alpha and all. Sums are exact (64-bit integers) and
    // the results are rounded to float once at the end.

    // Mean of d per channel (signed: positive means the output is darker); all = the sum of every channel's
    // differences over 4N.
    void getMeanError(const ComparedTextures &compared, float &red, float &green, float &blue, float &alpha,
                      float &all);

    // Standard deviation of d around the means passed in red, green, blue and alpha (as getMeanError leaves
    // them); all = the average of the four deviations.
    void getDeviationError(const ComparedTextures &compared, float &red, float &green, float &blue, float &alpha,
                           float &all);

    // Root of the mean of d squared, in 8-bit levels; all = the average of the four channels.
    void getSquareError(const ComparedTextures &compared, float &red, float &green, float &blue, float &alpha,
                        float &all);

    // Peak signal-to-noise ratio: each of the five root-mean-square errors passed in becomes
    // 20 log10(255 / v) dB; 0 (identical channels) gives positive infinity. Reads no texels.
    void getDBError(float &red, float &green, float &blue, float &alpha, float &all);

    // Largest |d| per channel (0 to 255); all = the largest of the four.
    void getMaxDiffError(const ComparedTextures &compared, float &red, float &green, float &blue, float &alpha,
                         float &all);

    // Reserved: leaves the five values as they are.
    void getWeightedSquareError(const ComparedTextures &compared, float &red, float &green, float &blue, float &alpha,
                                float &all);

    // Replaces every byte of `output` by |output byte - input byte| over every surface of `inputHeader` and
    // levels 0 to `outputHeader`'s MIP count, each side located through its own header. A level or surface
    // that either buffer lacks (or whose size differs between the two) is left unchanged and not read.
    void computeDifference(const yoltexlib::CYOLTextureHeader &inputHeader, const yoltexlib::CYOLTextureData &input,
                           const yoltexlib::CYOLTextureHeader &outputHeader, yoltexlib::CYOLTextureData &output);

} // namespace texturetool
