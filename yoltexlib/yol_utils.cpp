// The millisecond clock and whole-file reading.
#include "yol_utils.h"

#include <sys/time.h>

#include <cstdio>
#include <memory>

namespace yoltexlib
{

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
        struct FileCloser
        {
            void operator()(FILE *f) const { std::fclose(f); }
        };
        std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
        if (!file)
            throw YOLException("Couldn't open file to load.");
        if (std::fseek(file.get(), 0, SEEK_END) != 0)
            throw YOLException("Couldn't open file to load.");
        const long lSize = std::ftell(file.get());
        if (lSize < 0)
            throw YOLException("Couldn't open file to load.");
        if (lSize == 0)
            throw YOLException("File appears to be empty.");
        if (static_cast<unsigned long>(lSize) > 0xFFFFFFFFul)
            throw YOLException("Couldn't perform memory allocation for SafeArray class.");
        std::rewind(file.get());
        SafeArray<std::uint8_t> contents(static_cast<std::uint32_t>(lSize));
        if (std::fread(contents.data, 1, contents.count, file.get()) != contents.count)
            throw YOLException("Couldn't open file to load.");
        out.swap(contents);
    }

} // namespace yoltexlib
