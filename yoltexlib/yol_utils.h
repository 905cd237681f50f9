// Small library utilities: the millisecond clock and whole-file reading.
#pragma once

#include <cstdint>

#include "SafeArray.h"
#include "YOLTString.h"

namespace yoltexlib
{

    // Wall-clock milliseconds: seconds * 1000 (wrapping in 32 bits) plus microseconds / 1000.
    std::int32_t getTime();

    // Replaces out's contents by the whole file at path; throws YOLException on failure (out unchanged). Only a
    // regular file is read, opened without waiting; for any other path the message "Couldn't open file to load."
    // has a second line that names the file and why ("'<path>' is not a regular file."), as have "File appears to
    // be empty." ("'<path>' is empty.") and, for a file beyond 4 GB, "Couldn't perform memory allocation for
    // SafeArray class.".
    void readFile(const CYOLTString &path, SafeArray<std::uint8_t> &out);

} // namespace yoltexlib
