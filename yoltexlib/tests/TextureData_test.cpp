// Texture data buffer, texture, SafeArray, console log, clock and whole-file reading.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ConsoleLog.h"
#include "SafeArray.h"
#include "ThrownMessage.h"
#include "YOLTexture.h"
#include "YOLTextureUtilities.h"
#include "yol_utils.h"

using namespace yoltexlib;
using testutil::thrownMessage;

namespace
{

    // The length comes from strlen, so the terminator is not part of the data and the text must
    // not contain a zero byte.
    CYOLTextureData bytes(const char *text)
    {
        return CYOLTextureData(text, static_cast<unsigned int>(std::strlen(text)));
    }

    // Passes the size explicitly because the buffer has no terminator to stop at.
    std::string str(const CYOLTextureData &d)
    {
        return std::string(reinterpret_cast<const char *>(d.getData()), d.getDataSize());
    }

    // The process id keeps test runs that go on at the same time from overwriting each other's
    // files.
    std::string tempPath(const char *name)
    {
        return ::testing::TempDir() + "texcore_" + std::to_string(getpid()) + "_" + name;
    }

    // ConsoleLog::log takes a va_list, so this wrapper turns ordinary arguments into one. The list
    // is used once and then ended, as the standard requires.
    void logf(ConsoleLog &log, const char *format, ...)
    {
        va_list args;
        va_start(args, format);
        log.log(format, args);
        va_end(args);
    }

} // namespace

// Two objects must never share a buffer, otherwise a write through one would change the other. The
// test changes a byte in the copy and then looks at the source.
TEST(TextureData, construction_copy_and_assignment_are_deep)
{
    const CYOLTextureData empty;
    EXPECT_EQ(empty.getData(), nullptr);
    EXPECT_EQ(empty.getDataSize(), 0u);
    EXPECT_EQ(CYOLTextureData(12).getDataSize(), 12u);

    CYOLTextureData a = bytes("abcdef");
    CYOLTextureData b(a);
    EXPECT_NE(a.getData(), b.getData());
    EXPECT_EQ(str(b), "abcdef");
    b.getData()[0] = 'X';
    EXPECT_EQ(str(a), "abcdef");

    // Starts with contents of its own and a different length, so the assignment has to replace an
    // existing buffer and not just fill an empty object.
    CYOLTextureData c = bytes("zz");
    c = a;
    EXPECT_EQ(str(c), "abcdef");
    const uint8 *before = c.getData();
    // Self-assignment has to keep the buffer itself, not just equal bytes: releasing the old
    // buffer before copying would destroy the source.
    c = c;
    EXPECT_EQ(c.getData(), before);
    EXPECT_EQ(str(c), "abcdef");
    // Assigning an empty object has to bring back the state of a new one, with a null pointer as
    // well as a size of 0.
    c = empty;
    EXPECT_EQ(c.getDataSize(), 0u);
    EXPECT_EQ(c.getData(), nullptr);
}

TEST(TextureData, resize_keeps_leading_bytes)
{
    CYOLTextureData d = bytes("abcdef");
    const uint8 *before = d.getData();
    // The size is already 6, so the buffer must stay where it is and pointers to it remain valid.
    d.resizeBuffer(6);
    EXPECT_EQ(d.getData(), before);
    d.resizeBuffer(3);
    EXPECT_EQ(str(d), "abc");
    // Growing from 3 to 5 keeps the first three bytes. The two new ones are not compared, so
    // callers should write them before reading.
    d.resizeBuffer(5);
    EXPECT_EQ(d.getDataSize(), 5u);
    EXPECT_EQ(std::memcmp(d.getData(), "abc", 3), 0);
    // For a size of 0 only the size is checked; the null pointer is expected after clear().
    d.resizeBuffer(0);
    EXPECT_EQ(d.getDataSize(), 0u);
    d.clear();
    EXPECT_EQ(d.getData(), nullptr);
}

TEST(TextureData, append_adds_bytes_at_the_end_also_to_itself)
{
    CYOLTextureData d = bytes("abc");
    d.append(CYOLTextureData());
    EXPECT_EQ(str(d), "abc");
    d.append(bytes("de"));
    EXPECT_EQ(str(d), "abcde");
    // Source and destination are the same buffer here. Its size and bytes have to be taken before
    // the buffer is replaced, or the second half would come from released memory or have the wrong
    // length.
    d.append(d);
    EXPECT_EQ(str(d), "abcdeabcde");
    CYOLTextureData e;
    e.append(bytes("xy"));
    EXPECT_EQ(str(e), "xy");
}

// Checks the returned byte counts and then the file itself. The empty object writes 0 bytes, so
// the file must hold just the five of "hello".
TEST(TextureData, write_to_file_writes_every_byte)
{
    const std::string path = tempPath("data.bin");
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(bytes("hello").writeToFile(f), 5u);
    EXPECT_EQ(CYOLTextureData().writeToFile(f), 0u);
    std::fclose(f);
    SafeArray<uint8> back;
    readFile(path.c_str(), back);
    ASSERT_EQ(back.count, 5u);
    EXPECT_EQ(std::memcmp(back.data, "hello", 5), 0);
    std::remove(path.c_str());
}

TEST(Texture, bundles_header_and_deep_copied_data)
{
    const CYOLTextureHeader header(2, 1, 0, 1, false, false, false, false, false, false, false, ePT_DX10_R8G8B8A8_UNORM,
                                   0.0f);
    // Eight bytes match the header: 2 x 1 texels at 4 bytes each.
    const CYOLTextureData data = bytes("12345678");
    CYOLTexture texture(header, data);
    EXPECT_EQ(texture.getWidth(), 2u);
    EXPECT_EQ(texture.getHeight(), 1u);
    EXPECT_NE(texture.getData().getData(), data.getData());
    EXPECT_EQ(str(texture.getData()), "12345678");
    CYOLTexture copy = texture;
    EXPECT_NE(copy.getData().getData(), texture.getData().getData());
    const CYOLTexture blank;
    EXPECT_EQ(blank.getHeader().getPixelType(), ePT_NONE);
    EXPECT_EQ(blank.getData().getDataSize(), 0u);
}

// A copy needs storage of its own, because two arrays that shared one pointer would both release
// it.
TEST(SafeArray, copies_own_their_elements)
{
    SafeArray<uint8> a(3);
    a.data[0] = 1, a.data[1] = 2, a.data[2] = 3;
    SafeArray<uint8> b(a);
    EXPECT_NE(a.data, b.data);
    ASSERT_EQ(b.count, 3u);
    EXPECT_EQ(b.data[2], 3);
    SafeArray<uint8> c;
    EXPECT_EQ(c.data, nullptr);
    EXPECT_EQ(c.count, 0u);
    c = a;
    EXPECT_EQ(c.count, 3u);
    // Assigning an empty array over a filled one has to reset the pointer and the count together;
    // a count of 3 beside a null pointer would mislead the next reader.
    c = SafeArray<uint8>();
    EXPECT_EQ(c.data, nullptr);
    EXPECT_EQ(c.count, 0u);
}

// A message adds two elements: a prefix that starts with a newline and contains " : ", then the
// formatted text. Message n, counted from 0, therefore has its text at index 2n + 1.
TEST(ConsoleLog, records_two_elements_per_message_only_while_enabled)
{
    ConsoleLog log;
    EXPECT_FALSE(log.getEnabled());
    logf(log, "ignored %d", 1);
    EXPECT_TRUE(log.getLog().empty());
    log.clearLog();
    EXPECT_TRUE(log.getLog().empty());

    log.setEnabled(true);
    logf(log, "Time to compress %s %d\n", "R8 UNORM", 12);
    ASSERT_EQ(log.getLog().size(), 2u);
    EXPECT_EQ(log.getLog()[0].c_str()[0], '\n');
    EXPECT_NE(std::strstr(log.getLog()[0].c_str(), " : "), nullptr);
    EXPECT_STREQ(log.getLog()[1].c_str(), "Time to compress R8 UNORM 12\n");
    // The percent sign comes in as an argument. If the finished text were used as a format once
    // more, the sign would be taken for the start of a conversion.
    logf(log, "%s", "100%");
    EXPECT_EQ(log.getLog().size(), 4u);
    EXPECT_STREQ(log.getLog()[3].c_str(), "100%");

    const std::string longText(5000, 'x');
    // Longer messages are cut to 4095 characters, which with the terminator make 4096, so 5000
    // characters must neither overflow nor fail.
    logf(log, "%s", longText.c_str());
    EXPECT_EQ(log.getLog().back().size(), 4095u);
    log.clearLog();
    EXPECT_TRUE(log.getLog().empty());
}

// The log belongs to the shared library object, so this holds as long as no earlier test in the
// same process has enabled it.
TEST(ConsoleLog, singleton_log_starts_disabled)
{
    YOLTextureUtilities *lib = YOLTextureUtilities::getPointer();
    EXPECT_FALSE(lib->getConsoleLog().getEnabled());
    lib->log("nothing %d", 1);
    EXPECT_TRUE(lib->getLog().empty());
}

TEST(Clock, milliseconds_advance_with_time)
{
    const std::int32_t t0 = getTime();
    usleep(50000);
    const std::int32_t t1 = getTime();
    // Unsigned difference, so a wrap of the 32-bit count does not matter.
    const std::uint32_t dt = static_cast<std::uint32_t>(t1) - static_cast<std::uint32_t>(t0);
    // After a sleep of 50 ms the lower limit leaves one millisecond for the clock's
    // whole-millisecond steps. The upper limit is wide so that a busy machine does not fail the
    // test.
    EXPECT_GE(dt, 49u);
    EXPECT_LT(dt, 5000u);
}

TEST(ReadFile, reads_whole_files_and_refuses_missing_or_empty_ones)
{
    const std::string path = tempPath("read.bin");
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The byte count is given explicitly because the data begins with a zero byte, which string
    // functions would take for the end.
    std::fwrite("\x00\x01\x02\xff", 1, 4, f);
    std::fclose(f);
    SafeArray<uint8> out;
    readFile(path.c_str(), out);
    ASSERT_EQ(out.count, 4u);
    EXPECT_EQ(out.data[3], 0xff);

    const std::string emptyPath = tempPath("empty.bin");
    std::fclose(std::fopen(emptyPath.c_str(), "wb"));
    // Remembers the buffer of the successful read. A failed read has to leave both the pointer and
    // the count alone, so the caller keeps the old contents.
    const uint8 *before = out.data;
    EXPECT_EQ(thrownMessage([&] { readFile(emptyPath.c_str(), out); }),
              "File appears to be empty.\n'" + emptyPath + "' is empty.");
    EXPECT_EQ(out.data, before);
    EXPECT_EQ(out.count, 4u);

    const std::string missing = tempPath("missing.bin");
    EXPECT_EQ(thrownMessage([&] { readFile(missing.c_str(), out); }),
              "Couldn't open file to load.\n'" + missing + "' does not exist.");
    // A directory and a FIFO without a writer are refused as they stand, without waiting.
    const std::string folder = ::testing::TempDir();
    EXPECT_EQ(thrownMessage([&] { readFile(folder.c_str(), out); }),
              "Couldn't open file to load.\n'" + folder + "' is a folder, not a file.");
    const std::string fifo = tempPath("pipe.yol");
    // mkfifo fails if the name exists, so a leftover from an interrupted run is removed first.
    // Opening a FIFO for reading normally blocks until a writer appears, so the file's kind has to
    // be checked before a blocking open.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(thrownMessage([&] { readFile(fifo.c_str(), out); }),
              "Couldn't open file to load.\n'" + fifo + "' is not a regular file.");
    std::remove(fifo.c_str());
    EXPECT_EQ(out.count, 4u);
    std::remove(path.c_str());
    std::remove(emptyPath.c_str());
}

// Comparing a char pointer with EXPECT_EQ compares addresses, not text. The exception keeps the
// pointer it was given, so a message must outlive the exception, as this static array does.
TEST(YOLException, what_returns_the_thrown_pointer)
{
    static const char kMessage[] = "Some failure.";
    try
    {
        throw YOLException(kMessage);
    }
    catch (const YOLException &e)
    {
        EXPECT_EQ(e.what(), kMessage);
    }
}
