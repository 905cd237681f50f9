// Small library utilities: the millisecond clock and whole-file reading.
#pragma once

#include <cstdint>

#include "SafeArray.h"
#include "YOLTString.h"

namespace yoltexlib
{

    // Wall-clock milliseconds: seconds * 1000 (wrapping in 32 bits) plus microseconds / 1000.
    std::int32_t getTime();

    // Replaces out's contents by the whole file at path; throws YOLException on failure (out unchanged).
    void readFile(const CYOLTString &path, SafeArray<std::uint8_t> &out);

} // namespace yoltexlib
