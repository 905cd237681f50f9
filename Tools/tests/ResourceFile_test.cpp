/*
 * Checks opening a resource by name, where a file on disk is tried first and a table of registered
 * memory blocks second, and checks that table on its own. The fixture gives each of its tests a
 * fresh temporary directory, so a name can be put on disk, in the table or in both, and the
 * pointer and bytes that come back tell which one answered. Table entries and the read path are
 * process-wide: the read path is cleared after each fixture test, while registrations stay, so the
 * tests use names that do not collide.
 */
#include "YOLTMemoryFileSystem.h"
#include "YOLTResourceFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// Declared without a length, so sizeof cannot be applied to it in this file; its size has to be
// checked against the text itself.
extern const unsigned char g_aStaticTuData[];
extern bool g_bOpenedDuringStaticInit;
extern uint32_t g_nSizeSeenDuringStaticInit;

namespace
{
    // Reaches the table's protected capacity.
    struct CTableProbe : CYOLTMemoryFileSystem
    {
        // The capacity is a static member, so deriving is enough to read it and no probe object is
        // ever created.
        static int32_t Capacity() { return s_i32Capacity; }
    };

    class ResourceFile : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // mkdtemp writes the chosen name over the X's, so this must be a writable array and
            // not a pointer to a literal.
            char templ[] = "/tmp/yolt_resource_XXXXXX";
            ASSERT_NE(mkdtemp(templ), nullptr);
            m_Dir = templ;
        }

        void TearDown() override
        {
            // The read path is static and would otherwise prefix the names opened by later tests.
            CYOLTResourceFile::s_ReadPath.clear();
            for (const std::string &file : m_Files)
                remove(file.c_str());
            // rmdir removes only an empty directory, so the files go first, and anything a test
            // creates there without Write must be added to m_Files by hand.
            rmdir(m_Dir.c_str());
        }

        // Creates the file in the test's directory, notes it for TearDown and returns its full
        // path. A failed open is reported but does not stop the test.
        std::string Write(const std::string &name, const std::string &content)
        {
            const std::string path = m_Dir + "/" + name;
            FILE *f = fopen(path.c_str(), "wb");
            EXPECT_NE(f, nullptr);
            if (f)
            {
                fwrite(content.data(), 1, content.size(), f);
                fclose(f);
            }
            m_Files.push_back(path);
            return path;
        }

        // Held without a trailing slash, so users add "/" before a file name.
        std::string m_Dir;
        std::vector<std::string> m_Files;
    };

    // Names registered without the copy flag must live as long as the table.
    const char *keepName(const std::string &name)
    {
        // A deque leaves existing elements where they are on push_back, so pointers handed out
        // earlier stay valid. A vector could move its strings when growing, and with them the
        // characters of short names.
        static std::deque<std::string> s_Names;
        s_Names.push_back(name);
        return s_Names.back().c_str();
    }

    std::string contents(const CYOLTResourceFile &file)
    {
        // Built from the size and not up to a terminator, so zero bytes inside the data are kept
        // and a block without a terminator is not overrun.
        return std::string(file.StringPtr(), file.Size());
    }
} // namespace

TEST_F(ResourceFile, registered_name_absent_from_disk_is_served_in_place)
{
    static const char s_aData[] = "memory bytes";
    const std::string name = m_Dir + "/only_in_table.bin";
    // Registers 5 of the array's 12 characters, so the contents read back as "memor": the
    // registered size sets the end, not the terminator.
    CYOLTMemoryFileSystem::RegisterMemoryFile(keepName(name), s_aData, 5);

    CYOLTResourceFile file(name.c_str());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), 5u);
    EXPECT_EQ(file.DataPtr(), static_cast<const void *>(s_aData));

    // Closing leaves the registered block alone; the next opener gets it again.
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Size(), 0u);
    EXPECT_EQ(file.DataPtr(), nullptr);
    // A second Close on a closed file must do no harm.
    file.Close();
    CYOLTResourceFile again(name.c_str());
    EXPECT_EQ(again.DataPtr(), static_cast<const void *>(s_aData));
    EXPECT_EQ(contents(again), "memor");
}

TEST_F(ResourceFile, disk_file_shadows_a_registered_block_of_the_same_name)
{
    static const char s_aData[] = "from the table";
    const std::string path = Write("shadowed.txt", "from disk");
    CYOLTMemoryFileSystem::RegisterMemoryFile(keepName(path), s_aData, sizeof(s_aData) - 1);

    CYOLTResourceFile file(path.c_str());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_NE(file.DataPtr(), static_cast<const void *>(s_aData));
    EXPECT_EQ(contents(file), "from disk");
    // The terminator lies just past Size() and is not counted in it, so text from disk can be used
    // as a C string.
    EXPECT_EQ(file.StringPtr()[file.Size()], '\0');
}

TEST_F(ResourceFile, empty_disk_file_opens_with_size_zero_and_a_terminator)
{
    const std::string path = Write("empty.txt", "");
    CYOLTResourceFile file(path.c_str());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), 0u);
    // A non-null pointer is what sets an empty file apart from one that failed to open, as both
    // report size 0.
    ASSERT_NE(file.StringPtr(), nullptr);
    EXPECT_STREQ(file.StringPtr(), "");
}

TEST_F(ResourceFile, binary_file_is_read_whole)
{
    // The length is above 65535, so a 16-bit size would show. As 7 is odd, i * 7 runs through all
    // 256 byte values every 256 steps, bringing in zeros and line ends that a text-mode or
    // string-based read could spoil.
    std::string data(70000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    const std::string path = Write("binary.bin", data);
    CYOLTResourceFile file(path.c_str());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(contents(file), data);
}

TEST_F(ResourceFile, name_neither_on_disk_nor_registered_stays_closed)
{
    CYOLTResourceFile file((m_Dir + "/missing.mek").c_str());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Size(), 0u);
    EXPECT_EQ(file.DataPtr(), nullptr);

    CYOLTResourceFile null(nullptr);
    EXPECT_FALSE(null.IsOpen());
}

TEST_F(ResourceFile, directory_cannot_be_sized_and_falls_through_to_the_table)
{
    // The test's temporary directory itself, under its own name.
    static const char s_aData[] = "dir";
    CYOLTResourceFile unregistered(m_Dir.c_str());
    EXPECT_FALSE(unregistered.IsOpen());

    // Registered only after the first open has failed, which shows that the second open gets its
    // data from the table and not from the directory.
    CYOLTMemoryFileSystem::RegisterMemoryFile(keepName(m_Dir), s_aData, 3);
    CYOLTResourceFile file(m_Dir.c_str());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.DataPtr(), static_cast<const void *>(s_aData));
}

TEST_F(ResourceFile, read_path_is_put_before_the_name_on_disk_but_not_in_the_table)
{
    static const char s_aData[] = "built-in";
    Write("__readpath_builtin.mek", "on disk");
    CYOLTMemoryFileSystem::RegisterMemoryFile("__readpath_builtin.mek", s_aData, sizeof(s_aData) - 1);
    CYOLTMemoryFileSystem::RegisterMemoryFile("__readpath_only_builtin.mek", s_aData, sizeof(s_aData) - 1);

    // Without the read path the name is looked for in the working directory: not there.
    {
        CYOLTResourceFile file("__readpath_builtin.mek");
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.DataPtr(), static_cast<const void *>(s_aData));
    }

    CYOLTResourceFile::SetReadPath((m_Dir + "/").c_str());
    CYOLTResourceFile shadowed("__readpath_builtin.mek");
    ASSERT_TRUE(shadowed.IsOpen());
    EXPECT_EQ(contents(shadowed), "on disk");

    // The prefixed path is not on disk, so this falls back to the table, which is searched by the
    // bare name; searching it with the prefix would find nothing.
    CYOLTResourceFile builtin("__readpath_only_builtin.mek");
    ASSERT_TRUE(builtin.IsOpen());
    EXPECT_EQ(builtin.DataPtr(), static_cast<const void *>(s_aData));
}

TEST_F(ResourceFile, pipes_and_devices_are_not_read_and_do_not_block)
{
    // A pipe without a writer would block an ordinary open.
    const std::string fifo = m_Dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Made without Write, so it is listed here for TearDown to remove.
    m_Files.push_back(fifo);
    CYOLTResourceFile pipe(fifo.c_str());
    EXPECT_FALSE(pipe.IsOpen());
    // Reading this device to its end would never finish.
    CYOLTResourceFile device("/dev/zero");
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(ResourceFile, directory_form_reads_against_the_directory_then_the_table_by_the_name_as_given)
{
    static const char s_aData[] = "table";
    Write("against_dir.txt", "disk");
    CYOLTMemoryFileSystem::RegisterMemoryFile("__dirform_table.txt", s_aData, sizeof(s_aData) - 1);
    // The same name has "disk" in the directory and "table" here, so the contents alone show which
    // source answered.
    CYOLTMemoryFileSystem::RegisterMemoryFile("against_dir.txt", s_aData, sizeof(s_aData) - 1);
    // The read path plays no part.
    CYOLTResourceFile::SetReadPath("/nonexistent/");

    CYOLTResourceFile relative("against_dir.txt", m_Dir.c_str());
    ASSERT_TRUE(relative.IsOpen());
    EXPECT_FALSE(relative.IsFromMemory());
    EXPECT_EQ(contents(relative), "disk");

    // An absolute name is used as it stands: joined to the nonexistent directory it could not be
    // found on disk.
    CYOLTResourceFile absolute((m_Dir + "/against_dir.txt").c_str(), "/nonexistent");
    ASSERT_TRUE(absolute.IsOpen());
    EXPECT_EQ(contents(absolute), "disk");

    // Without a directory a relative name never reaches the disk (nor the working directory).
    CYOLTResourceFile noDirectory("against_dir.txt", "");
    ASSERT_TRUE(noDirectory.IsOpen());
    EXPECT_TRUE(noDirectory.IsFromMemory());
    EXPECT_EQ(contents(noDirectory), "table");

    CYOLTResourceFile table("__dirform_table.txt", m_Dir.c_str());
    ASSERT_TRUE(table.IsOpen());
    EXPECT_EQ(table.DataPtr(), static_cast<const void *>(s_aData));

    CYOLTResourceFile missing("missing.txt", m_Dir.c_str());
    EXPECT_FALSE(missing.IsOpen());
}

TEST(MemoryFileSystem, static_objects_of_another_unit_register_before_main)
{
    const void *pData = nullptr;
    uint32_t nSize = 0;
    ASSERT_TRUE(CYOLTMemoryFileSystem::GetFile("static_tu_file.txt", &pData, &nSize));
    EXPECT_EQ(pData, static_cast<const void *>(g_aStaticTuData));
    EXPECT_EQ(nSize, strlen("registered by a static object"));

    // An open made from a static initialiser, possibly before the read path is constructed.
    EXPECT_TRUE(g_bOpenedDuringStaticInit);
    // The size seen at start-up must equal the one found now, 29 bytes, the text without its
    // terminator.
    EXPECT_EQ(g_nSizeSeenDuringStaticInit, nSize);

    CYOLTResourceFile file("static_tu_file.txt");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.DataPtr(), static_cast<const void *>(g_aStaticTuData));
}

TEST(MemoryFileSystem, table_grows_by_ten_and_keeps_registered_addresses)
{
    // Fill up to a multiple of ten, then register eleven more.
    while (CYOLTMemoryFileSystem::GetNumFiles() % 10 != 0)
        CYOLTMemoryFileSystem::RegisterMemoryFile("__filler", "", 0);
    const int32_t first = CYOLTMemoryFileSystem::GetNumFiles();
    // At a multiple of ten the table is exactly full, so the next registration must grow it. For
    // example, one registered block takes nine fillers to reach ten.
    ASSERT_EQ(CTableProbe::Capacity(), first);

    // Static because the table keeps these addresses after the test ends, the copy flag not being
    // given.
    static char s_aNames[11][16];
    static unsigned char s_aData[11][4];
    for (int i = 0; i < 11; ++i)
    {
        snprintf(s_aNames[i], sizeof(s_aNames[i]), "__grow%02d", i);
        CYOLTMemoryFileSystem::RegisterMemoryFile(s_aNames[i], s_aData[i], sizeof(s_aData[i]));
        // The first new entry (i = 0) raises the capacity by 10, which lasts through i = 9; the
        // eleventh (i = 10) raises it to first + 20.
        EXPECT_EQ(CTableProbe::Capacity(), first + (i < 10 ? 10 : 20)) << i;
    }
    ASSERT_EQ(CYOLTMemoryFileSystem::GetNumFiles(), first + 11);
    for (int i = 0; i < 11; ++i)
    {
        // Compares addresses, not text: the table must hand back the caller's own name pointer,
        // even after growing twice.
        EXPECT_EQ(CYOLTMemoryFileSystem::GetFilename(first + i), s_aNames[i]);
        const void *pData = nullptr;
        ASSERT_TRUE(CYOLTMemoryFileSystem::GetFile(s_aNames[i], &pData, nullptr));
        EXPECT_EQ(pData, static_cast<const void *>(s_aData[i]));
    }
    // Valid indexes run from 0 to the count less one; the count itself and negative values give
    // null.
    EXPECT_EQ(CYOLTMemoryFileSystem::GetFilename(CYOLTMemoryFileSystem::GetNumFiles()), nullptr);
    EXPECT_EQ(CYOLTMemoryFileSystem::GetFilename(-1), nullptr);
}

TEST(MemoryFileSystem, lookups_are_exact_and_the_first_registration_wins)
{
    static const char s_aFirst[] = "first", s_aSecond[] = "second";
    CYOLTMemoryFileSystem::RegisterMemoryFile("__dup.txt", s_aFirst, 5);
    CYOLTMemoryFileSystem::RegisterMemoryFile("__dup.txt", s_aSecond, 6);

    const void *pData = nullptr;
    uint32_t nSize = 0;
    ASSERT_TRUE(CYOLTMemoryFileSystem::GetFile("__dup.txt", &pData, &nSize));
    EXPECT_EQ(pData, static_cast<const void *>(s_aFirst));
    EXPECT_EQ(nSize, 5u);

    // Null outputs only report presence; a miss leaves the outputs untouched.
    EXPECT_TRUE(CYOLTMemoryFileSystem::GetFile("__dup.txt", nullptr, nullptr));
    // Marker values that no lookup of "__dup.txt" would give, so a miss that wrote to the outputs
    // would show below.
    pData = s_aSecond;
    nSize = 77;
    // The three misses cover a difference in case, a name that is only a prefix of the registered
    // one, and a null name.
    EXPECT_FALSE(CYOLTMemoryFileSystem::GetFile("__DUP.txt", &pData, &nSize));
    EXPECT_FALSE(CYOLTMemoryFileSystem::GetFile("__dup.tx", &pData, &nSize));
    EXPECT_FALSE(CYOLTMemoryFileSystem::GetFile(nullptr, &pData, &nSize));
    EXPECT_EQ(pData, static_cast<const void *>(s_aSecond));
    EXPECT_EQ(nSize, 77u);

    // A null name registers nothing.
    const int32_t before = CYOLTMemoryFileSystem::GetNumFiles();
    CYOLTMemoryFileSystem::RegisterMemoryFile(nullptr, s_aFirst, 5);
    EXPECT_EQ(CYOLTMemoryFileSystem::GetNumFiles(), before);
}

TEST(MemoryFileSystem, copy_flag_keeps_private_copies_of_name_and_data)
{
    char name[] = "__copied.bin";
    unsigned char data[] = {1, 2, 3, 4};
    CYOLTMemoryFileSystem::RegisterMemoryFile(name, data, sizeof(data), true);
    // Changing both buffers after registration shows whether the table still refers to them: the
    // lookup must work under the old name and the first byte must still be 1, not 99.
    name[2] = 'X';
    data[0] = 99;

    CYOLTResourceFile file("__copied.bin");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_NE(file.DataPtr(), static_cast<const void *>(data));
    ASSERT_EQ(file.Size(), 4u);
    const unsigned char *p = static_cast<const unsigned char *>(file.DataPtr());
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[3], 4);
    EXPECT_FALSE(CYOLTMemoryFileSystem::GetFile("__Xopied.bin", nullptr, nullptr));
}
