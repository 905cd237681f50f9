// The millisecond clock and whole-file reading.
#include "yol_utils.h"

#include <sys/time.h>

#include <cstring>
#include <string>
#include <vector>

#include "YOLTInputFile.h"

namespace yoltexlib
{

    // Supplies a millisecond clock and loads whole files into a SafeArray. getTime multiplies in
    // unsigned arithmetic, so large second counts wrap instead of overflowing a signed type.
    // readFile reports each failed read as a YOLException before it touches out.
    std::int32_t getTime()
    {
        timeval tv;
        gettimeofday(&tv, nullptr);
        const std::uint32_t uMs =
            static_cast<std::uint32_t>(tv.tv_sec) * 1000u + static_cast<std::uint32_t>(tv.tv_usec / 1000);
        return static_cast<std::int32_t>(uMs);
    }

    void readFile(const CYOLTString &path, SafeArray<std::uint8_t> &out)
    {
        // Only a regular file is opened, and without waiting: a FIFO or a device is refused as it stands.
        std::vector<unsigned char> vBytes;
        const EYOLTInputFile eKind = YOLTReadInputFile(path.c_str(), vBytes, 0xFFFFFFFFu);
        // Tested ahead of the general check, which would otherwise catch TooLarge as well and
        // report it as a failure to open.
        if (eKind == EYOLTInputFile::TooLarge)
            throw YOLException(std::string("Couldn't perform memory allocation for SafeArray class.\n") +
                               YOLTFileProblem(path.c_str(), "is larger than the 4 GB a texture file can be"));
        if (eKind != EYOLTInputFile::Regular)
            throw YOLException(std::string("Couldn't open file to load.\n") +
                               YOLTFileProblem(path.c_str(), YOLTInputFileReason(eKind)));
        if (vBytes.empty())
            throw YOLException(std::string("File appears to be empty.\n") + YOLTFileProblem(path.c_str(), "is empty"));
        SafeArray<std::uint8_t> contents(static_cast<std::uint32_t>(vBytes.size()));
        std::memcpy(contents.data, vBytes.data(), vBytes.size());
        // Swapping comes last, so an exception while the new array is being built leaves out as it
        // was.
        out.swap(contents);
    }

} // namespace yoltexlib
