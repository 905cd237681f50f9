// Colours the start-up samples share: the sky-blue background, the pale-yellow triangle, and the clear
// colour of the two clearing samples, which changes every 64 frames.
#pragma once

namespace yol_embedded
{
    using Rgba = float[4];

    constexpr Rgba kSkyBlue = {0.6f, 0.8f, 1.0f, 1.0f};
    constexpr Rgba kPaleYellow = {1.0f, 1.0f, 0.66f, 1.0f};

    // Pale yellow for frames 0 to 63, sky blue for 64 to 127, and so on (bit 6 of the frame number).
    inline const Rgba &AlternatingClearColour(int nFrame)
    {
        return (nFrame & 64) ? kSkyBlue : kPaleYellow;
    }
} // namespace yol_embedded
