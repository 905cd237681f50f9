// ETC1 modifier tables shared by the encoder and the decoders, and the mode names.
#include "etc_conversion.h"

namespace yoltexlib
{

    // The perceptual names start at index 3 and repeat the three speeds in order, so index 1 and
    // index 4 are both Medium.
    const char *const kstrETCEncodingMode[6] = {
        "Fast", "Medium", "Slow", "Fast Perceptual", "Medium Perceptual", "Slow Perceptual"};

    const int mod[8][4] = {{2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},     {13, 42, -13, -42},
                           {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183}};

    // Rows 2t and 2t + 1 both hold mod[t] sorted upwards: row 5 is mod[2] as -29, -9, 9, 29.
    const int compressParams[16][4] = {
        {-8, -2, 2, 8},       {-8, -2, 2, 8},       {-17, -5, 5, 17},     {-17, -5, 5, 17},
        {-29, -9, 9, 29},     {-29, -9, 9, 29},     {-42, -13, 13, 42},   {-42, -13, 13, 42},
        {-60, -18, 18, 60},   {-60, -18, 18, 60},   {-80, -24, 24, 80},   {-80, -24, 24, 80},
        {-106, -33, 33, 106}, {-106, -33, 33, 106}, {-183, -47, 47, 183}, {-183, -47, 47, 183}};

    // Maps a sorted column of compressParams to the same modifier's column in mod, and unscramble
    // maps it back: row 0 starts with -8, scramble[0] is 3, and mod[0][3] is -8.
    const int scramble[4] = {3, 2, 0, 1};
    const int unscramble[4] = {2, 3, 1, 0};

    namespace
    {
        constexpr std::array<unsigned char, 256> makeReverseByte()
        {
            std::array<unsigned char, 256> table{};
            for (unsigned int n = 0; n < 256; ++n)
            {
                unsigned int r = 0;
                // Bit b lands on bit 7 - b, so 0x06 becomes 0x60.
                for (unsigned int bit = 0; bit < 8; ++bit)
                    r |= ((n >> bit) & 1u) << (7 - bit);
                table[n] = static_cast<unsigned char>(r);
            }
            return table;
        }
    } // namespace

    const std::array<unsigned char, 256> reverseByte = makeReverseByte();

    void readCompressParams()
    {
    }

} // namespace yoltexlib
