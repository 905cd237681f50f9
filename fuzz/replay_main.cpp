// Feeds every file of the given folders to the fuzz target once.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    int files = 0;
    for (int i = 1; i < argc; ++i)
    {
        // With ec the iterator's constructor reports an unreadable folder instead of throwing; the
        // loop then has no entries and the check after it ends the replay.
        std::error_code ec;
        for (const auto &entry : fs::recursive_directory_iterator(argv[i], ec))
        {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++files;
        }
        if (ec)
        {
            std::fprintf(stderr, "cannot read corpus %s: %s\n", argv[i], ec.message().c_str());
            return 1;
        }
    }
    std::printf("replayed %d inputs\n", files);
    // Folders without a regular file, or no arguments at all, exit with 1, so an empty corpus
    // cannot pass for a successful replay.
    return files > 0 ? 0 : 1;
}
