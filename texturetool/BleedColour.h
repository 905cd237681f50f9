// Bleed colour channels of the four working channel types: parsing a typed value, formatting it, its byte for
// display. Widget-free.
#pragma once

#include <fx.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace texturetool
{

    // The largest value of a channel: the type's maximum, or 1 for float.
    template<typename T>
    constexpr T bleedChannelMax()
    {
        if constexpr (std::numeric_limits<T>::is_integer)
            return std::numeric_limits<T>::max();
        else
            return T(1);
    }

    // Parses a typed channel value into `value`; false (value unchanged) when the text starts with no number.
    // Integers are read in 64 bits: -1 gives the channel maximum, other values are clamped to 0 to the maximum.
    // Floats are clamped to 0 to 1.
    template<typename T>
    bool parseBleedChannel(const FXString &text, T &value)
    {
        const char *start = text.text();
        char *end = nullptr;
        errno = 0;
        if constexpr (std::numeric_limits<T>::is_integer)
        {
            const long long parsed = std::strtoll(start, &end, 10);
            if (end == start)
                return false;
            const long long largest = static_cast<long long>(bleedChannelMax<T>());
            if (parsed == -1)
                value = bleedChannelMax<T>();
            else
                value = static_cast<T>(parsed < 0 ? 0 : parsed > largest || errno == ERANGE ? largest : parsed);
        }
        else
        {
            const double parsed = std::strtod(start, &end);
            if (end == start || parsed != parsed)
                return false;
            value = static_cast<T>(parsed < 0.0 ? 0.0 : parsed > 1.0 ? 1.0 : parsed);
        }
        return true;
    }

    // The text of a channel: a signed 32-bit decimal for integers (the 32-bit maximum shows -1), "%1.2f" for floats.
    template<typename T>
    FXString formatBleedChannel(T value)
    {
        if constexpr (std::numeric_limits<T>::is_integer)
            return FXStringFormat("%d", static_cast<int>(static_cast<std::int32_t>(value)));
        else
            return FXStringFormat("%1.2f", double(value));
    }

    // The byte a channel shows in the colour square: the top byte of an integer, a float clamped to 0 to 1 times
    // 255, truncated.
    template<typename T>
    FXuchar bleedDisplayByte(T value)
    {
        if constexpr (std::numeric_limits<T>::is_integer)
            return static_cast<FXuchar>(value >> (8 * (sizeof(T) - 1)));
        else
            return static_cast<FXuchar>((value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value) * 255.0f);
    }

} // namespace texturetool
