// Output identity of the codecs and mesh optimisers on the benchmark inputs: hashes of the ETC1 blocks of each
// photograph in every mode, of the YOLTC levels at 4 and 2 bpp for every iteration setting, and of the triangle
// sorter's and stripper's results on every benchmark mesh, compared with the hashes recorded in
// bench/data/output_hashes.txt (--record prints them instead); the stripper's strips may change, but it must
// never need more strips on a benchmark mesh than before the speed work.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchIdentity.h"
#include "BenchImage.h"
#include "BenchMeshes.h"
#include "BenchOptions.h"
#include "YOLTestHash.h"
#include "etc_conversion.h"

using namespace yolbench;

namespace
{
    // The folder ends in a slash because the photograph names are appended to it directly. The
    // bare file name, without the folder, goes into the result names.
    const char *const kPhotographFolder = "/usr/share/doc/opencv-doc/examples/data/";
    const char *const kPhotographs[] = {"baboon.jpg",      "fruits.jpg",    "chicky_512.png",
                                        "opencv-logo.png", "HappyFish.jpg", "aloeL.jpg"};
    // Iteration settings for the YOLTC hashes. The value 8 has a second role: checkYOLTC adds the
    // chain variant only for it, so removing it here would also drop those results.
    const int kIterations[] = {0, 2, 4, 8};
    const size_t kMeshSizes[] = {10000, 100000, 1000000};

    struct Options
    {
        // Set by --record yes. Results are then printed for storing and not compared.
        bool record = false;
        // Searched for words as substrings, so the separator does not matter. Besides the three
        // names here, main also looks for "sorter" and "stripper", which select half of the mesh
        // work.
        std::string only = "etc,yoltc,meshes";
        std::string etcModes = "012345"; // ETC1 modes checked, by digit
        // YOL_SOURCE_DIR has to be a string literal, since it is joined to the path at compile
        // time.
        std::string expected = YOL_SOURCE_DIR "/bench/data/output_hashes.txt";
        // hardware_concurrency may return 0 when the number is unknown; the lower bound keeps at
        // least one thread.
        unsigned int threads = std::max(1u, std::thread::hardware_concurrency());
        // COLLADA files named on the command line. When it stays empty, main fills it with the
        // sample documents.
        std::vector<std::string> documents;
    };

    // Prints each result; compares it with the recorded hash of the same name unless recording.
    class Checker
    {
    public:
        // Reads the recorded hashes into a map. A usable line has 16 characters of hash, a space
        // at index 16 and a name of at least one character from index 17 on; other lines are
        // skipped, and for a repeated name the last line wins. A file that cannot be opened leaves
        // the map empty, which prints a message but does not stop the run.
        Checker(const Options &options) : m_record(options.record)
        {
            std::ifstream in(options.expected);
            std::string line;
            while (std::getline(in, line))
                if (line.size() > 17 && line[16] == ' ')
                    m_expected[line.substr(17)] = line.substr(0, 16);
            if (!m_record && m_expected.empty())
                std::fprintf(stderr, "no recorded hashes in %s\n", options.expected.c_str());
        }

        // The name is the key to the recorded hash, so it must be built exactly as it was when
        // recording. A changed name shows up as "not recorded", not as "DIFFERS".
        void check(const std::string &name, std::uint64_t hash)
        {
            const std::string text = yol_test::HashText(hash);
            if (m_record)
            {
                // Hash, one space, name: the same layout the constructor splits at index 16, so
                // the output can serve as the expected file.
                std::printf("%s %s\n", text.c_str(), name.c_str());
                // Flushed after each result so that progress shows at once even when the output
                // goes to a pipe or file.
                std::fflush(stdout);
                return;
            }
            const auto found = m_expected.find(name);
            const char *verdict = found == m_expected.end() ? "not recorded"
                                  : found->second == text   ? "same"
                                                            : "DIFFERS";
            if (found == m_expected.end())
                ++m_missing;
            else if (found->second == text)
                ++m_same;
            else
                ++m_differ;
            std::printf("%-12s %s %s\n", verdict, text.c_str(), name.c_str());
            std::fflush(stdout);
        }

        // Counts a result that breaks a bound the hashes cannot express.
        void fail(const std::string &what)
        {
            // Shares the counter of differing hashes, so a broken bound makes finish() return 1,
            // also while recording.
            ++m_differ;
            std::printf("%-12s %s\n", "FAILS", what.c_str());
            std::fflush(stdout);
        }

        // Returns the exit status: 1 if a hash differed or a bound was broken, otherwise 0.
        // Results without a recorded hash are listed in the summary but leave the status at 0.
        int finish() const
        {
            if (!m_record)
                std::printf("%d same, %d differ, %d not recorded\n", m_same, m_differ, m_missing);
            return m_differ > 0 ? 1 : 0;
        }

    private:
        bool m_record;
        // Result name to hash text, both exactly as they stand in the file.
        std::map<std::string, std::string> m_expected;
        int m_same = 0, m_differ = 0, m_missing = 0;
    };

    // Strips the stripper needed on each benchmark mesh before the speed work: its strips may change since, but
    // never to more strips than these.
    const std::map<std::string, std::uint32_t> kStripCeilings = {
        {"mesh grid 10082 triangles", 71},
        {"mesh shuffled sphere 10092 triangles", 107},
        {"mesh 8 layers 10000 triangles", 200},
        {"mesh grid 100352 triangles", 224},
        {"mesh shuffled sphere 99372 triangles", 481},
        {"mesh 8 layers 99856 triangles", 632},
        {"mesh grid 999698 triangles", 707},
        {"mesh shuffled sphere 1002252 triangles", 3504},
        {"mesh 8 layers 1000000 triangles", 2000},
        {"mesh human.zae mesh 0 26756 triangles", 1604},
        {"mesh human.zae mesh 1 2040 triangles", 88},
        {"mesh duck.dae mesh 0 4212 triangles", 554},
        {"mesh COLLADA.dae mesh 0 2 triangles", 1},
        {"mesh COLLADA.dae mesh 1 6720 triangles", 792},
    };

    std::string sizeText(int width, int height)
    {
        return std::to_string(width) + "x" + std::to_string(height);
    }

    // Hashes one picture in each mode whose digit occurs in etcModes. The fast mode runs with
    // alpha kinds 0, 1 and 2, the others with kind 0 alone. The digit test sits in the inner
    // loop's condition, so an unselected mode runs no pass. The size is part of the name, which
    // keeps the full picture and its 1024 crop apart.
    void checkETC(const std::string &name, const BenchImage &source, const Options &options, Checker &checker)
    {
        for (int mode = yoltexlib::eETC_FAST; mode <= yoltexlib::eETC_SLOW_PERCEPTUAL; ++mode)
            for (int alphaKind = 0; options.etcModes.find(char('0' + mode)) != std::string::npos &&
                                    alphaKind <= (mode == yoltexlib::eETC_FAST ? 2 : 0);
                 ++alphaKind)
                checker.check("etc " + name + " " + sizeText(source.width, source.height) + " mode " +
                                  std::to_string(mode) + " alpha " + std::to_string(alphaKind),
                              hashETC(source, mode, alphaKind, options.threads));
    }

    void checkYOLTC(const std::string &name, const BenchImage &image, Checker &checker)
    {
        for (int size : {512, 1024})
        {
            // The 512 size is used for any picture, the 1024 size only if the shorter side reaches
            // it: an 800 x 600 photograph gets 512 alone.
            if (size > std::min(image.width, image.height) && size > 512)
                continue;
            std::string how;
            const BenchImage top = squareTopLevel(image, size, how);
            // Both bit rates with four iteration settings give 8 results per size. The chain
            // variant is added only at 512 with 8 iterations, so a picture has 10 results at 512
            // and 8 more if 1024 is used.
            for (int is2bpp = 0; is2bpp <= 1; ++is2bpp)
                for (int iterations : kIterations)
                    for (int chain = 0; chain <= (size == 512 && iterations == 8 ? 1 : 0); ++chain)
                    {
                        bool refused = false;
                        const std::uint64_t hash = hashYOLTC(top, is2bpp != 0, iterations, chain != 0, refused);
                        // A refusal becomes part of the name, so a case that changes between
                        // refused and encoded no longer matches its recorded entry, whatever the
                        // hash.
                        checker.check("yoltc " + name + " " + sizeText(size, size) + (is2bpp ? " 2bpp" : " 4bpp") +
                                          " it" + std::to_string(iterations) + (chain ? " chain" : " level") +
                                          (refused ? " refused" : ""),
                                      hash);
                    }
        }
    }

    // Runs the selected optimisers on one mesh. The sorter is hashed once with flags 3 and once
    // with flags 0; the stripper is hashed once and its strip count is also held against the
    // ceiling table.
    void checkMesh(const Mesh &m, bool sorter, bool stripper, Checker &checker)
    {
        // This text is also the key into kStripCeilings, so a change to its wording or to a mesh's
        // triangle count would silently switch the ceiling check off for that mesh.
        const std::string name = "mesh " + m.name + " " + std::to_string(m.Triangles()) + " triangles";
        for (unsigned int flags : {3u, 0u})
        {
            if (!sorter)
                break;
            bool refused = false;
            const std::uint64_t hash = hashSorter(m, flags, refused);
            checker.check(name + " sorter flags " + std::to_string(flags) + (refused ? " refused" : ""), hash);
        }
        if (!stripper)
            return;
        bool refused = false;
        std::uint32_t strips = 0;
        const std::uint64_t hash = hashStripper(m, strips, refused);
        // The strip count is in the name: other strips in the same number show as "DIFFERS", while
        // another number of strips looks up a different name.
        checker.check(name + " stripper" + (refused ? " refused" : "") + " (" + std::to_string(strips) + " strips)",
                      hash);
        // Looked up by the plain mesh name, without the stripper suffix. Meshes missing from the
        // table have no limit. The ceiling itself is allowed: the 10082-triangle grid passes with
        // 71 strips and fails with 72.
        const auto ceiling = kStripCeilings.find(name);
        if (ceiling != kStripCeilings.end() && strips > ceiling->second)
            checker.fail(name + " stripper: " + std::to_string(strips) + " strips, more than the " +
                         std::to_string(ceiling->second) + " before");
    }

    const char *const kUsage =
        "usage: identity_bench [--record yes] [--only etc,yoltc,meshes|sorter|stripper] [--etc-modes 012345] "
        "[--expected FILE]\n"
        "                      [--threads N] [DOCUMENT...]\n"
        "  Hashes the ETC1 and YOLTC results of the benchmark photographs (package opencv-doc) and the sorter's and\n"
        "  stripper's results on the benchmark meshes and the COLLADA documents (default: the human model, the duck\n"
        "  and COLLADA.dae of assimp-testmodels), and compares them with the recorded hashes.\n"
        "  --record yes: print the hashes in the recorded file's form instead of comparing\n"
        "  --etc-modes: the ETC1 modes checked, as digits\n"
        "  --threads: threads of the ETC1 encoder (the blocks do not depend on it)\n";

} // namespace

int main(int argc, char **argv)
{
    Options options;
    // A status of 0 or more means the program should end with it at once; a negative one lets the
    // run go on. The handlers write into options through references.
    const int status = parseCommandLine(argc, argv, kUsage,
                                        {{"--record",
                                          [&](const char *value)
                                          {
                                              options.record = std::string(value) == "yes";
                                              // Only "yes" and "no" are accepted; for other text
                                              // the handler returns false.
                                              return options.record || std::string(value) == "no";
                                          }},
                                         {"--only",
                                          [&](const char *value)
                                          {
                                              options.only = value;
                                              return true;
                                          }},
                                         {"--expected",
                                          [&](const char *value)
                                          {
                                              options.expected = value;
                                              return true;
                                          }},
                                         {"--etc-modes",
                                          [&](const char *value)
                                          {
                                              options.etcModes = value;
                                              return true;
                                          }},
                                         intOption("--threads", options.threads, 1, INT_MAX)},
                                        &options.documents, false);
    if (status >= 0)
        return status;
    // Must come after the command line is parsed, because the constructor copies the record flag
    // and reads the expected file straight away.
    Checker checker(options);
    int exitStatus = 0;

    // Substring searches work here because "yoltc" does not contain "etc", so asking for one codec
    // does not start the other.
    const bool etc = options.only.find("etc") != std::string::npos;
    const bool yoltc = options.only.find("yoltc") != std::string::npos;
    // Photographs are loaded only if a codec is selected, so a run on meshes alone does not need
    // them to be installed.
    if (etc || yoltc)
        for (const char *photograph : kPhotographs)
        {
            BenchImage image;
            std::string error;
            if (!loadImage(std::string(kPhotographFolder) + photograph, image, error))
            {
                std::fprintf(stderr, "%s: %s\n", photograph, error.c_str());
                // A photograph that cannot be loaded makes the final status 1, but the remaining
                // ones are still checked.
                exitStatus = 1;
                continue;
            }
            if (etc)
            {
                checkETC(photograph, centreCrop(image, image.width, image.height), options, checker);
                // Pictures with both sides of at least 1024 are hashed a second time as a central
                // 1024 x 1024 cut.
                if (image.width >= 1024 && image.height >= 1024)
                    checkETC(photograph, centreCrop(image, 1024, 1024), options, checker);
            }
            if (yoltc)
                checkYOLTC(photograph, image, checker);
        }

    const bool meshes = options.only.find("meshes") != std::string::npos;
    // The word "meshes" turns on both optimisers; "sorter" or "stripper" alone turns on just that
    // one.
    const bool sorter = meshes || options.only.find("sorter") != std::string::npos;
    const bool stripper = meshes || options.only.find("stripper") != std::string::npos;
    if (sorter || stripper)
    {
        for (size_t size : kMeshSizes)
        {
            checkMesh(makeGrid(size), sorter, stripper, checker);
            // The constant argument is the same on each run, as the recorded hashes need the same
            // mesh every time.
            checkMesh(makeShuffledSphere(size, 1234u), sorter, stripper, checker);
            checkMesh(makeLayeredLattice(size), sorter, stripper, checker);
        }
        // The sample documents are a fallback: naming one document replaces the whole default set.
        if (options.documents.empty())
            options.documents = sampleDocuments();
        for (const std::string &document : options.documents)
        {
            // Hides the outer flag of the same name inside this loop; here it is the list of
            // meshes read from the document.
            std::vector<Mesh> meshes;
            std::string error;
            // Loading goes through the converter program from the build tree, so that has to be
            // built first. A failed document is reported, sets the status to 1 and is skipped.
            if (!loadDocumentMeshes(document, buildTreeProgram("collada/Collada2MEK"), meshes, error))
            {
                std::fprintf(stderr, "%s\n", error.c_str());
                exitStatus = 1;
                continue;
            }
            for (const Mesh &m : meshes)
                checkMesh(m, sorter, stripper, checker);
        }
    }
    // Both values are 0 or 1, so the result is 1 if an input failed to load or a check failed,
    // even when the other part went well.
    return std::max(exitStatus, checker.finish());
}
