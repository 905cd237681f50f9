// Test helpers for the texture-file readers and writers: textures with recognisable bytes, a scratch
// folder, whole-file byte access and the malformed-file sweeps.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "SafeArray.h"
#include "ThrownMessage.h"
#include "YOLException.h"
#include "YOLTexture.h"
#include "YOLTextureFile.h"

namespace filetest
{

    using namespace yoltexlib;
    using testutil::thrownMessage;
    using Bytes = std::vector<std::uint8_t>;

    // A texture whose byte i is a function of i and the seed, so misplaced bytes show.
    inline CYOLTexture makeTexture(PixelType eType, unsigned int w, unsigned int h, unsigned int mips,
                                   unsigned int surfaces, bool cube, unsigned int seed = 1)
    {
        CYOLTextureHeader header(w, h, mips, surfaces, false, false, cube, false, false, false, false, eType, 0.0f);
        CYOLTextureData data(header.getTotalTextureSize());
        for (unsigned int i = 0; i < data.getDataSize(); ++i)
            data.getData()[i] = static_cast<std::uint8_t>((i * 7 + (i >> 8) * 13 + seed * 31) & 0xFF);
        return CYOLTexture(header, data);
    }

    inline Bytes dataBytes(const CYOLTextureData &data)
    {
        return Bytes(data.getData(), data.getData() + data.getDataSize());
    }

    inline SafeArray<std::uint8_t> toArray(const Bytes &bytes)
    {
        SafeArray<std::uint8_t> array(static_cast<std::uint32_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(array.data, bytes.data(), bytes.size());
        return array;
    }

    inline std::uint32_t word(const Bytes &b, size_t offset)
    {
        return std::uint32_t(b.at(offset)) | (std::uint32_t(b.at(offset + 1)) << 8) |
               (std::uint32_t(b.at(offset + 2)) << 16) | (std::uint32_t(b.at(offset + 3)) << 24);
    }

    inline void setWord(Bytes &b, size_t offset, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.at(offset + i) = std::uint8_t(v >> (8 * i));
    }

    inline void appendWord(Bytes &b, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
    }

    // A copy of b with the word at offset replaced.
    inline Bytes withWord(Bytes b, size_t offset, std::uint32_t v)
    {
        setWord(b, offset, v);
        return b;
    }

    // A fresh folder per test program run, removed when the program ends.
    inline std::string scratchPath(const std::string &name)
    {
        struct ScratchFolder
        {
            std::filesystem::path path =
                std::filesystem::temp_directory_path() / ("yoltexfiles_test_" + std::to_string(::getpid()));
            ScratchFolder() { std::filesystem::create_directories(path); }
            ~ScratchFolder()
            {
                std::error_code error;
                std::filesystem::remove_all(path, error);
            }
        };
        static const ScratchFolder folder;
        return (folder.path / name).string();
    }

    inline Bytes readBytes(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    inline void writeBytes(const std::string &path, const Bytes &bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }

    // The bytes save writes to the scratch file name; the size save returns must be the file's size.
    inline Bytes savedFile(const std::string &name, const std::function<unsigned int(const std::string &)> &save)
    {
        const std::string path = scratchPath(name);
        const unsigned int uWritten = save(path);
        Bytes bytes = readBytes(path);
        EXPECT_EQ(uWritten, bytes.size());
        return bytes;
    }

    typedef std::function<void(CYOLTextureHeader &, CYOLTextureData &, SafeArray<std::uint8_t> &)> Loader;

    // Every proper prefix of a valid file fails with a clean message (when bPrefixesFail; a text format may
    // load a prefix that still holds every word); every single-byte corruption either loads consistently or
    // fails cleanly (the sanitizers watch the reads).
    inline void truncationAndCorruptionSweep(const Bytes &valid, const Loader &load, const std::string &label,
                                             bool bPrefixesFail = true)
    {
        for (size_t n = 0; n < valid.size(); ++n)
        {
            const Bytes prefix(valid.begin(), valid.begin() + n);
            const std::string message = thrownMessage(
                [&]
                {
                    CYOLTextureHeader header;
                    CYOLTextureData data;
                    SafeArray<std::uint8_t> array = toArray(prefix);
                    load(header, data, array);
                });
            if (bPrefixesFail)
            {
                ASSERT_NE(message, "") << label << ": a prefix of " << n << " bytes loaded";
            }
        }
        const std::uint8_t values[] = {0x00, 0xFF, 0x80, 0x01, 0x7F};
        for (size_t i = 0; i < valid.size(); ++i)
            for (std::uint8_t v : values)
            {
                Bytes corrupt = valid;
                corrupt[i] = v;
                thrownMessage(
                    [&]
                    {
                        CYOLTextureHeader header;
                        CYOLTextureData data;
                        SafeArray<std::uint8_t> array = toArray(corrupt);
                        load(header, data, array);
                        ASSERT_GE(std::uint64_t(data.getDataSize()), std::uint64_t(header.getTotalTextureSize()))
                            << label;
                    });
            }
    }

} // namespace filetest
