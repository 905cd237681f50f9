// One step of the viewer's animation clock.
#pragma once

#include <cstdint>

// The frame after a tick: fCurrent + rate x elapsed seconds, the elapsed milliseconds taken as nNow - nLast in
// unsigned 32-bit arithmetic (so a clock that wrapped between the two still gives the true interval).
inline float AdvanceAnimationFrame(float fCurrent, unsigned nRate, uint32_t nNow, uint32_t nLast)
{
    const float fElapsed = float(uint32_t(nNow - nLast)) / 1000.0f;
    return fCurrent + float(nRate) * fElapsed;
}
