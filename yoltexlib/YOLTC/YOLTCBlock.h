// Block model of the alternative YOLTC coder and decoder (4 bits per texel).
#pragma once

#include "PixelType.h"

namespace yoltexlib
{

    // One stored block: modulation word, then colour word.
    struct RawYOLTCBlock
    {
        uint32 uModulation;
        uint32 uColour;
    };

    // Reads stored block i of a level (little-endian words).
    RawYOLTCBlock readRawYOLTCBlock(const unsigned char *pLevel, unsigned int i);
    void writeRawYOLTCBlock(unsigned char *pLevel, unsigned int i, const RawYOLTCBlock &block);

    // Colours A and B hold 8-bit colours in the coder, widened 5:5:5:4 values when built from a stored block.
    class YOLTCBlock
    {
    public:
        YOLTCBlock() : m_colA{0, 0, 0, 0}, m_colB{0, 0, 0, 0}, m_uModulation(0), m_bPunchThrough(false) {}
        explicit YOLTCBlock(const RawYOLTCBlock &raw);

        Pixel<uint8> getColourA() const { return m_colA; }
        Pixel<uint8> getColourB() const { return m_colB; }
        void setColA(const Pixel<uint8> &colour) { m_colA = colour; }
        void setColB(const Pixel<uint8> &colour) { m_colB = colour; }

        // Colour word of the 8-bit colours: opaque encodings, mode flag 0, alphas ignored.
        uint32 getColBlock() const;
        uint32 getModBlock() const { return m_uModulation; }
        void storeMod(unsigned int x, unsigned int y, unsigned int uValue);
        unsigned int getMod(unsigned int x, unsigned int y) const { return (m_uModulation >> (2 * (4 * y + x))) & 3u; }
        bool getPunchMode() const { return m_bPunchThrough; }

    private:
        Pixel<uint8> m_colA;
        Pixel<uint8> m_colB;
        uint32 m_uModulation;
        bool m_bPunchThrough;
    };

} // namespace yoltexlib
